#include "flow/menu/planets/PlanetSnotContainer.h"

#include "engine/scene/Sprite.h"
#include "flow/menu/planets/PlanetArt.h"
#include "flow/menu/planets/PlanetSnot.h"
#include "flow/menu/planets/PlanetSnotEye.h"

namespace lumbrix {

PlanetSnotContainer::PlanetSnotContainer() : eye_(EyeBase::Make<PlanetSnotEye>()) {
    eye_->SetLookPoint({0.0f, 0.0f});
    // Loaded now so that the first blink does not stall a frame.
    PlanetArt::Clip("planets/McPlanetEyeBlink");
    PlanetArt::Clip("planets/McPlanetEyeBlinkOneTime");
    eye_->SetIsUpdating(true);
    snot_ = std::make_shared<PlanetSnot>(eye_);
    AddChild(snot_, 0);
    AddChild(snot_->Head(), 0);
    AddChild(eye_, 0);
}

void PlanetSnotContainer::SetDepth(float depth) {
    snot_->SetDepth(depth);
}

} // namespace lumbrix
