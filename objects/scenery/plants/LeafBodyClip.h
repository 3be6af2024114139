#pragma once

#include "world/builder/PhysicsItem.h"
#include "engine/scene/effects/CosChanger.h"
#include "objects/scenery/foregrounds/ForegroundBase.h"

#include <memory>

namespace tarvel2d {
class Sprite;
}

namespace lumbrix {

// A leaf in front of the scene that swings to and fro about its placed angle: "angleOffset"
// degrees either side (none when absent), its phase advancing "rotationSpeed" / 30 radians a second
// from a random start.
class LeafBodyClip : public ForegroundBase {
public:
    // The physics item is not used: the leaf has no body.
    LeafBodyClip(LumbrixLevelBuilder* builder, const PhysicsItem& physicsItem,
                 std::shared_ptr<tarvel2d::Sprite> view, std::shared_ptr<Hashtable> config);

    void Update(float dt) override;

    const tarvel2d::CosChanger& Swing() const { return swing_; }
    // Degrees: the view's rotation as placed.
    float BaseRotation() const { return baseRotation_; }

private:
    tarvel2d::CosChanger swing_;
    float baseRotation_ = 0.0f;
    // Radians, kept as placed so a leaf that does not swing keeps exactly its angle.
    float placedRotation_ = 0.0f;
};

} // namespace lumbrix
