/*
 * Builds the first chapter's planet from its scene table and supplies two hooks. MakeOwn creates
 * snot containers and the planet eye for their rows and returns nullptr for every other element.
 * Made keeps the foreground sprite that is reported back. Snots are registered as depth
 * dependents, so RefreshDepth passes them the planet's depth. The eye's random animations run only
 * while the depth is within 0.0001 of 1.
 */
#include "flow/menu/Chapter1.h"

#include "engine/scene/Sprite.h"
#include "engine/util/Maths.h"
#include "flow/menu/planets/PlanetArt.h"
#include "flow/menu/planets/PlanetEye.h"
#include "flow/menu/planets/PlanetSnotContainer.h"

#include <cmath>

namespace lumbrix {

void Chapter1::CreateSprites() {
    SceneBuilder::Build(*this, ChapterScenes::Scene(Chapter()), *this);
}

std::shared_ptr<PlanetSnotContainer> Chapter1::CreateSnotRotationScale(tarvel2d::Vector2 position,
                                                                       float degrees, float scale) {
    auto snot = std::make_shared<PlanetSnotContainer>();
    snot->SetPosition(position);
    snot->SetRotation(tarvel2d::Maths::Radians(degrees));
    snot->SetScale(scale);
    content_->AddChild(snot, 0);
    // ChapterItem::RefreshDepth forwards the planet's depth to every entry in this list.
    depthDependents_.push_back(snot);
    return snot;
}

std::shared_ptr<tarvel2d::Node> Chapter1::MakeOwn(const SceneRow& row) {
    switch (row.Element) {
    case SceneElement::Snot:
        // The row's rotation is converted to degrees because the creator takes degrees and
        // converts them back to radians. Only the X scale is used.
        return CreateSnotRotationScale(row.Position, tarvel2d::Maths::Degrees(row.Rotation), row.Scale.X);
    case SceneElement::Eye: {
        // Kept in a member so that SetDepth can switch its random animations.
        planetEye_ = EyeBase::Make<PlanetEye>();
        planetEye_->SetPosition(row.Position);
        planetEye_->SetScaleVec(row.Scale);
        planetEye_->SetLookPoint({0.0f, 0.0f});
        // Loaded now so that the first blink does not stall a frame.
        PlanetArt::Clip("planets/McPlanetEyeBlink");
        PlanetArt::Clip("planets/McPlanetEyeBlinkOneTime");
        planetEye_->SetIsUpdating(true);
        content_->AddChild(planetEye_, 0);
        return planetEye_;
    }
    default:
        return nullptr;
    }
}

void Chapter1::Made(const SceneRow& row, const std::shared_ptr<tarvel2d::Node>& node) {
    // The cast yields null when the made node is not a Sprite.
    if (row.Element == SceneElement::Foreground)
        foreground_ = std::dynamic_pointer_cast<tarvel2d::Sprite>(node);
}

void Chapter1::SetDepth(float value) {
    ChapterItem::SetDepth(value);
    // The 0.0001 tolerance counts depths such as 0.99995 as centred.
    if (planetEye_)
        planetEye_->SetRandomAnimationsEnabled(std::fabs(value - 1.0f) < 0.0001f);
}

} // namespace lumbrix
