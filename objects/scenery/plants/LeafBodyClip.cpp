/*
 * Swings a body-less leaf about its placed angle. A changer running between -"angleOffset" and
 * +"angleOffset" degrees is built from the config. Each update advances it and sets the view's
 * rotation to the placed radians plus the changer's value converted to radians.
 */
#include "objects/scenery/plants/LeafBodyClip.h"

#include "engine/util/Maths.h"
#include "world/builder/LumbrixLevelBuilder.h"
#include "content/levels/Hashtable.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

namespace lumbrix {

namespace {

float LeafAmplitude(const std::shared_ptr<Hashtable>& config) {
    // A missing config or key gives 0, so both bounds are 0 and the leaf holds its placed angle.
    return config && config->ContainsKey("angleOffset") ? config->GetFloat("angleOffset") : 0.0f;
}

float LeafSpeed(const std::shared_ptr<Hashtable>& config) {
    const Hashtable empty;
    // For example, a "rotationSpeed" of 6 gives the changer a speed of 0.2.
    return (config ? *config : empty).GetFloat("rotationSpeed") / 30.0f;
}

} // namespace

LeafBodyClip::LeafBodyClip(LumbrixLevelBuilder* builder, const PhysicsItem&,
                           std::shared_ptr<tarvel2d::Sprite> view, std::shared_ptr<Hashtable> config)
    : ForegroundBase(builder, std::move(view), config),
      swing_(-LeafAmplitude(config), LeafAmplitude(config), LeafSpeed(config)) {
    if (Clip()) {
        // The radians drive the swing, while the degree copy only feeds BaseRotation.
        placedRotation_ = Clip()->Rotation();
        baseRotation_ = tarvel2d::Maths::Degrees(placedRotation_);
    }
}

void LeafBodyClip::Update(float dt) {
    swing_.Update(dt);
    if (Clip())
        Clip()->SetRotation(placedRotation_ + tarvel2d::Maths::Radians(swing_.Value()));
}

} // namespace lumbrix
