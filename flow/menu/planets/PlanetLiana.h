#pragma once

#include "engine/scene/Node.h"
#include "engine/scene/effects/CosChanger.h"
#include "objects/scenery/plants/ILianaDrawData.h"

#include <memory>
#include <vector>

namespace lumbrix {

class LianaSprite;

// A liana hanging from a planet, its middle swaying to and fro along one direction. Its points are
// what its strip draws; the node draws nothing itself. Make it with Create.
class PlanetLiana : public tarvel2d::Node, public ILianaDrawData {
public:
    // Pixels, in the planet's coordinates.
    static std::shared_ptr<PlanetLiana> Create(tarvel2d::Vector2 start, tarvel2d::Vector2 middle,
                                               tarvel2d::Vector2 end);
    PlanetLiana(tarvel2d::Vector2 start, tarvel2d::Vector2 middle, tarvel2d::Vector2 end);

    void Update(float dt) override;
    // Halves both ends of the sway.
    void ReduceRange();

    // Physics units.
    const std::vector<tarvel2d::Vector2>& Points() const override { return points_; }
    tarvel2d::Vector2 MiddleRest() const { return middleRest_; }
    const tarvel2d::CosChanger& Sway() const { return sway_; }
    float SwayAngle() const { return swayAngle_; }
    const std::shared_ptr<LianaSprite>& LianaView() const { return view_; }
    bool Frozen() const { return frozen_; }
    void SetFrozen(bool frozen) { frozen_ = frozen; }

private:
    static tarvel2d::CosChanger MakeSway();
    void CreateView();

    std::vector<tarvel2d::Vector2> points_;
    tarvel2d::Vector2 middleRest_;
    std::shared_ptr<LianaSprite> view_;
    float swayAngle_ = 0.0f;
    tarvel2d::CosChanger sway_;
    bool frozen_ = false;
};

} // namespace lumbrix
