/*
 * A moon sprite swinging from -150 to 150 in x, scaled and faded by the swing's phase, while the
 * node turns 20 degrees per second. It moves in front of or behind the planet by changing its own
 * layer in its parent.
 */
#include "flow/menu/planets/PlanetSatellite.h"

#include "engine/scene/Sprite.h"
#include "engine/util/Maths.h"
#include "flow/menu/planets/PlanetArt.h"

namespace lumbrix {

PlanetSatellite::PlanetSatellite()
    : sprite_(PlanetArt::Sprite("menu/McSatellite")),
      swing_(0.0f, 1.0f, 0.03f + 0.005f * static_cast<float>(tarvel2d::Maths::NextDouble())) {
    // The swing is built over 0..1 and then widened; Update(0) gives it a value before the first
    // frame.
    swing_.SetFirstValue(-150.0f);
    swing_.SetSecondValue(150.0f);
    swing_.Update(0.0f);
    AddChild(sprite_, 0);
}

void PlanetSatellite::Update(float dt) {
    swing_.Update(dt);
    sprite_->SetPosition({swing_.Value(), 0.0f});
    // s runs from 0.5 to 1 on the swing's phase shifted back a quarter turn; it drives scale and
    // opacity alike.
    const float s = tarvel2d::CosChanger::GetValue(0.5f, 1.0f, swing_.Phase() - tarvel2d::Maths::Pi / 2.0f);
    sprite_->SetScale(s);
    sprite_->SetOpacityFloat(s);
    SetRotation(Rotation() + tarvel2d::Maths::Radians(20.0f) * dt);
    // s of 0.8 gives layer 1, in front; s of 0.6 gives layer -1, behind.
    const int layer = s >= FrontScale ? 1 : -1;
    // The layer changes only when it differs, so the parent reorders its children only on a
    // crossing.
    if (Parent() != nullptr && Layer() != layer)
        Parent()->ChangeChildLayer(std::static_pointer_cast<tarvel2d::Node>(shared_from_this()), layer);
}

} // namespace lumbrix
