#include "objects/scenery/plants/LeafBodyClip.h"

#include "world/builder/LumbrixLevelBuilder.h"
#include "content/levels/Hashtable.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

namespace lumbrix {

namespace {

constexpr float LeafPi = 3.1415927f;

float LeafAmplitude(const std::shared_ptr<Hashtable>& config) {
    return config && config->ContainsKey("angleOffset") ? config->GetFloat("angleOffset") : 0.0f;
}

float LeafSpeed(const std::shared_ptr<Hashtable>& config) {
    const Hashtable empty;
    return (config ? *config : empty).GetFloat("rotationSpeed") / 30.0f;
}

} // namespace

LeafBodyClip::LeafBodyClip(LumbrixLevelBuilder* builder, const PhysicsItem&,
                           std::shared_ptr<tarvel2d::Sprite> view, std::shared_ptr<Hashtable> config)
    : ForegroundBase(builder, std::move(view), config),
      swing_(-LeafAmplitude(config), LeafAmplitude(config), LeafSpeed(config)) {
    if (Clip()) {
        placedRotation_ = Clip()->Rotation();
        baseRotation_ = placedRotation_ * 180.0f / LeafPi;
    }
}

void LeafBodyClip::Update(float dt) {
    swing_.Update(dt);
    if (Clip())
        Clip()->SetRotation(placedRotation_ + swing_.Value() * LeafPi / 180.0f);
}

} // namespace lumbrix
