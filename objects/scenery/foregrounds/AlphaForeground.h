#pragma once

#include "world/builder/PhysicsItem.h"
#include "engine/scene/effects/CosChanger.h"
#include "objects/scenery/foregrounds/ForegroundBase.h"

namespace lumbrix {

// A decoration whose opacity swings between "minimumAlpha" and "maximumAlpha" at "alphaStep"
// radians a second, from a random phase.
class AlphaForeground : public ForegroundBase {
public:
    // The physics item is not used: the decoration has no body.
    AlphaForeground(LumbrixLevelBuilder* builder, const PhysicsItem& physicsItem,
                    std::shared_ptr<tarvel2d::Node> clip, std::shared_ptr<Hashtable> config);

    void Update(float dt) override;

    const tarvel2d::CosChanger& Changer() const { return changer_; }

private:
    tarvel2d::CosChanger changer_;
};

} // namespace lumbrix
