#pragma once

#include "engine/util/Vector2.h"
#include "objects/grass/GrassAndPosition.h"
#include "objects/grass/WindData.h"
#include "objects/plasticine/PlasticineGrass.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace lumbrix {

class BodyClip;
class FlyController;
class LevelScene;
class Particle;
class PlasticinePartBodyClip;

// The tuft on one top-facing ground segment: a large blade and three small ones that lean with the
// level wind and the segment's turn, bend away from a body touching the ground next to them, and
// the decorative flies that hover over them and flee when the grass is touched.
class GrassController : public PlasticineGrass {
public:
    // Builds the tuft at once: blades from the level's grass particles, flies from its fly particles
    // unless the ground's item sets "disableFlyes". The segment owns the tuft and outlives it.
    explicit GrassController(PlasticinePartBodyClip& part);
    ~GrassController() override;

    // After the segment has moved.
    void Update(float dt) override;
    // A body touches the ground offset units from this segment's centre along the surface; the
    // nearer of two bodies bends the grass.
    void OnTouchWith(float offset, const std::shared_ptr<BodyClip>& clip) override;
    // Every fly flees away from direction's side (a random side for 0).
    void ScareFlyes(float direction) override;
    void KeepFliesClearOf(tarvel2d::Vector2 centre, float radius) override;

    // Root of the tuft on the segment's outer face, local to the segment body (units).
    tarvel2d::Vector2 LocalGrassCenter() const;

    PlasticinePartBodyClip& Part() const { return *part_; }
    const std::shared_ptr<Particle>& MainGrass() const { return mainGrass_; }
    const std::vector<GrassAndPosition>& SmallGrasses() const { return smallGrasses_; }
    const WindData& Wind() const { return wind_; }
    const std::vector<std::shared_ptr<FlyController>>& Flies() const { return flies_; }
    float BaseAngle() const { return baseAngle_; }
    // The body bending the grass, or none.
    std::shared_ptr<BodyClip> TouchingClip() const;
    float TouchStart() const { return touchStart_; }
    float TouchOffset() const { return touchOffset_; }
    int32_t FramesSinceTouch() const { return framesSinceTouch_; }
    bool Touched() const { return touched_; }
    // Degrees.
    float SmallAngle() const { return smallAngle_; }
    bool IsWhite() const { return white_; }

protected:
    // The white kind: fewer frames, smaller lean and bend, slower blades, fixed small-blade offsets.
    GrassController(PlasticinePartBodyClip& part, bool white);

    std::vector<GrassAndPosition>& SmallGrassesMutable() { return smallGrasses_; }
    void UpdateGrassPosition();
    // "tuft <k> ..." for the level's event log.
    void Report(const char* what) const;
    // Small blade x offset (units) by the kind's rule.
    float SmallGrassOffset(int32_t index) const;

private:
    void Create();
    void CreateSmallGrass();
    void CreateFlyes();
    void UpdateGrassRotation(float dt);
    // Ends a touch that stopped or moved off; whether a body still bends the grass.
    bool UpdateTouch();
    void EndTouch();
    tarvel2d::Vector2 WorldPixels(tarvel2d::Vector2 local) const;
    LevelScene& Game() const;

    PlasticinePartBodyClip* part_;
    bool white_;
    std::shared_ptr<Particle> mainGrass_;
    std::vector<GrassAndPosition> smallGrasses_;
    WindData wind_;
    std::vector<std::shared_ptr<FlyController>> flies_;
    float baseAngle_;
    std::weak_ptr<BodyClip> touchingClip_;
    bool bent_ = false;
    float touchStart_ = 0.0f;
    float touchOffset_ = 0.0f;
    int32_t framesSinceTouch_ = 0;
    bool touched_ = false;
    float smallAngle_ = 0.0f;
};

} // namespace lumbrix
