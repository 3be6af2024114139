#include "objects/scenery/foregrounds/AlphaForeground.h"

#include "content/levels/Hashtable.h"
#include "engine/scene/Node.h"

namespace lumbrix {

namespace {
tarvel2d::CosChanger AlphaForegroundChanger(const Hashtable& config) {
    // Read in this order so a missing key is named as the item lists them.
    const float from = config.GetFloat("minimumAlpha");
    const float to = config.GetFloat("maximumAlpha");
    const float speed = config.GetFloat("alphaStep");
    return tarvel2d::CosChanger(from, to, speed);
}
} // namespace

AlphaForeground::AlphaForeground(LumbrixLevelBuilder* builder, const PhysicsItem&,
                                 std::shared_ptr<tarvel2d::Node> clip, std::shared_ptr<Hashtable> config)
    : ForegroundBase(builder, std::move(clip), std::move(config)),
      changer_(AlphaForegroundChanger(*Config())) {}

void AlphaForeground::Update(float dt) {
    changer_.Update(dt);
    if (Clip())
        Clip()->SetOpacityFloat(changer_.Value());
}

} // namespace lumbrix
