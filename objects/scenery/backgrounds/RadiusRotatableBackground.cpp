/*
 * Makes a turning picture also orbit. It is built as a rotatable background with the fixed speed
 * 0.2, after checking that the item has "speed". Each update first lets the base turn the node. It
 * then places the node on a 40-pixel circle around a centre, at twice the node's rotation angle.
 */
#include "objects/scenery/backgrounds/RadiusRotatableBackground.h"

#include "content/levels/Hashtable.h"
#include "engine/scene/Node.h"

#include <cmath>

namespace lumbrix {

namespace {
constexpr float kCirclingBackgroundSpeed = 0.2f;
constexpr float kCirclingBackgroundRadius = 40.0f;

// The required "speed", read before anything is built from the item.
std::shared_ptr<Hashtable> WithRequiredSpeed(std::shared_ptr<Hashtable> config) {
    // The value is dropped. The read is kept only for the check GetFloat makes on the key.
    static_cast<void>(config->GetFloat("speed"));
    return config;
}
} // namespace

RadiusRotatableBackground::RadiusRotatableBackground(std::shared_ptr<tarvel2d::Node> clip,
                                                     std::shared_ptr<Hashtable> config, LevelScene& game)
    : RotatableBackground(std::move(clip), WithRequiredSpeed(std::move(config)), game,
                          kCirclingBackgroundSpeed),
      radius_(kCirclingBackgroundRadius) {
    // Taken after the base constructor, so it is measured from the position MoveBackground set. At
    // rotation 0 the first update puts the node at centre + (40, 0), 80 pixels right of that
    // position.
    centre_ = Clip()->Position() + tarvel2d::Vector2(kCirclingBackgroundRadius, 0.0f);
}

void RadiusRotatableBackground::Update(float dt) {
    RotatableBackground::Update(dt);
    const float twice = 2.0f * Clip()->Rotation();
    Clip()->SetPosition(centre_ + tarvel2d::Vector2(std::cos(twice), std::sin(twice)) * radius_);
}

} // namespace lumbrix
