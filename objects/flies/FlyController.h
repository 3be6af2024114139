#pragma once

#include "objects/flies/FlyBase.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace lumbrix {

// A fly hovering over one grass tuft: blown sideways by the wind, bobbing, riding up and down with
// its ground, and darting aside and up for a while when its grass is touched.
class FlyController : public FlyBase {
public:
    // The wind at a wave phase (the level wind's GetWind): between 0 and the wind's strength.
    using WindSampler = std::function<float(float phase)>;
    // The height of the holder's grass (the y of its tuft's main blade), pixels.
    using GrassHeight = std::function<float()>;

    // Empty sources read as no wind and still grass. Without a scale 0.8 to 1.2, without a spread
    // 0.5 (the wind phase is drawn in [-spread, spread)).
    FlyController(WindSampler windSource, GrassHeight grassHolder, std::shared_ptr<Particle> particle,
                  std::optional<float> scale = std::nullopt, std::optional<float> spread = std::nullopt);

    void Update(float dt) override;
    // The flight's clock alone: a fleeing fly's scare runs out and it may be scared anew. Update does
    // it too; a tuft that draws nothing calls only this.
    void CountDownScare(float dt);
    // Over home: the wind's push, the bob and how far the grass has moved since the first update.
    tarvel2d::Vector2 ChooseTarget() const;
    // The grass was touched toward direction's side: flee the other way (a fleeing fly keeps its
    // side) for 0.5 to 2.5 s from now.
    void Scare(float direction);
    // Keeps the fly off a round thing it must not hide (an energy): the fly stays at least radius
    // plus its half width from centre (pixels). Its home and targets inside are moved sideways to
    // the side its home lies on; the fly itself, when a step cuts the edge, straight out.
    void KeepClearOf(tarvel2d::Vector2 centre, float radius);
    // The point moved sideways out of every circle the fly keeps clear of.
    tarvel2d::Vector2 OutOfClearings(tarvel2d::Vector2 point) const;
    // The half width of a fly drawn at scale 1, pixels: its body and most of its wings.
    static constexpr float HalfWidth = 16.0f;

    float WindFactor() const { return windFactor_; }
    float BaseGrassY() const { return baseGrassY_; }
    float ScareTime() const { return scareTime_; }
    void SetScareTime(float seconds) { scareTime_ = seconds; }
    int32_t FleeSide() const { return fleeSide_; }
    void SetFleeSide(int32_t side) { fleeSide_ = side; }
    float BobAmplitude() const { return bobAmplitude_; }
    float WindPhase() const { return windPhase_; }
    tarvel2d::Vector2 FleeStep() const { return fleeStep_; }

    struct Clearing {
        tarvel2d::Vector2 Centre;
        float Radius;
        // -1 or 1: the side of the centre the fly keeps to.
        float Side;
    };
    const std::vector<Clearing>& Clearings() const { return clearings_; }

private:
    static constexpr int MaxClearingPasses = 8;

    float GrassNow() const;
    // The point put on the nearest edge straight out from each circle's centre it lies inside.
    tarvel2d::Vector2 OntoClearingEdges(tarvel2d::Vector2 at) const;
    static bool Inside(tarvel2d::Vector2 fromCentre, float radius);
    // The point moved along y (direction 1 or -1) until it is outside every circle.
    tarvel2d::Vector2 Vertically(tarvel2d::Vector2 at, float direction) const;

    WindSampler windSource_;
    GrassHeight grassHolder_;
    float windFactor_;
    float baseGrassY_ = -1.0f;
    float scareTime_ = 0.0f;
    int32_t fleeSide_ = 0;
    float bobAmplitude_;
    float windPhase_;
    tarvel2d::Vector2 fleeStep_;
    std::vector<Clearing> clearings_;
};

} // namespace lumbrix
