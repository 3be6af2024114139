/*
 * Turns a chapter's table of SceneRow values into nodes inside the planet's content. Build walks
 * the rows in order and asks MakeRow for each node. It records the depth-faded ones on the planet,
 * then reports each row to the hooks through Made, even when no node came out. MakeRow handles the
 * shared elements itself, writes the planet's background_ and blur_, and registers per-frame
 * updaters with the planet. Any element without a case goes to the hooks' MakeOwn. Children are
 * added in row order, so table order is also content order.
 */
#include "flow/menu/SceneBuilder.h"

#include "engine/animation/IAnimatedNode.h"
#include "engine/animation/NodeValues.h"
#include "engine/scene/Sprite.h"
#include "engine/tween/RepeatForever.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TweenPools.h"
#include "engine/util/Color.h"
#include "flow/menu/ChapterItem.h"
#include "flow/menu/planets/PlanetArt.h"
#include "flow/menu/planets/PlanetEnergy.h"
#include "flow/menu/planets/PlanetSatellite.h"
#include "flow/menu/planets/PlanetSurround.h"
#include "objects/grass/MovingRotatingSprite.h"
#include "objects/grass/RotatingSprite.h"
#include "objects/particles/ParticleSystem.h"

#include <optional>

namespace lumbrix {

namespace {

void SceneBuilderPlace(tarvel2d::Node& node, const SceneRow& row) {
    node.SetPosition(row.Position);
    node.SetRotation(row.Rotation);
    node.SetScaleVec(row.Scale);
    // Tint packs four bytes, with the highest byte becoming the first Color argument. A Tint of
    // zero leaves the node's colour as it was.
    if (row.Tint != 0)
        node.SetColor(tarvel2d::Color(
            static_cast<int>((row.Tint >> 24) & 0xFF), static_cast<int>((row.Tint >> 16) & 0xFF),
            static_cast<int>((row.Tint >> 8) & 0xFF), static_cast<int>(row.Tint & 0xFF)));
}

// A particle system over one sprite, or none when the pack lacks it.
std::shared_ptr<ParticleSystem> SceneBuilderSystem(const SceneRow& row) {
    std::shared_ptr<const tarvel2d::ISpriteData> data = PlanetArt::SpriteData(row.Name);
    if (!data)
        return nullptr;
    auto system = ParticleSystem::Make<ParticleSystem>(data);
    SceneBuilderPlace(*system, row);
    return system;
}

} // namespace

// When the pack lacks the sprite, this yields an empty RotatingSprite rather than nothing. The
// gear is registered with the planet for updates in every case.
std::shared_ptr<RotatingSprite> SceneBuilder::AddShesterna(ChapterItem& planet, const std::string& name,
                                                           float speed, tarvel2d::Vector2 position) {
    std::shared_ptr<const tarvel2d::ISpriteData> data = PlanetArt::SpriteData(name);
    auto gear = data ? std::make_shared<RotatingSprite>(data) : std::make_shared<RotatingSprite>();
    gear->SetRotationSpeed(speed);
    gear->SetPosition(position);
    planet.content_->AddChild(gear, 0);
    planet.AddUpdating(gear);
    return gear;
}

void SceneBuilder::Build(ChapterItem& planet, SceneTable rows, SceneHooks& hooks) {
    for (const SceneRow& row : rows) {
        std::shared_ptr<tarvel2d::Node> node = MakeRow(planet, row, hooks);
        // A null node never joins depthFaded_. This happens when the pack lacks particle art, when
        // MakeOwn keeps its default, or when PlaceBackground comes before any background.
        if (node && row.DepthFaded)
            planet.depthFaded_.push_back(node);
        // Made runs for every row, with a null node when nothing was made.
        hooks.Made(row, node);
    }
}

std::shared_ptr<tarvel2d::Node> SceneBuilder::MakeRow(ChapterItem& planet, const SceneRow& row,
                                                      SceneHooks& hooks) {
    tarvel2d::Node& content = *planet.content_;
    switch (row.Element) {
    case SceneElement::Background:
    case SceneElement::MakeBackground: {
        // Both cases store the sprite as the planet's background, but only Background adds it now.
        // MakeBackground waits for a later PlaceBackground row, so the rows between them enter the
        // content first.
        planet.background_ = PlanetArt::Sprite(row.Name);
        SceneBuilderPlace(*planet.background_, row);
        if (row.Element == SceneElement::Background)
            content.AddChild(planet.background_, 0);
        return planet.background_;
    }
    case SceneElement::PlaceBackground:
        // Adds the stored background. If no background row came before, it does nothing and
        // returns null.
        if (planet.background_)
            content.AddChild(planet.background_, 0);
        return planet.background_;
    case SceneElement::Blur:
        // The blur is kept on the planet and placed, but it is not added to the content here.
        planet.blur_ = PlanetArt::Sprite(row.Name);
        SceneBuilderPlace(*planet.blur_, row);
        return planet.blur_;
    case SceneElement::Sprite:
    case SceneElement::Foreground:
    case SceneElement::Ocean: {
        std::shared_ptr<tarvel2d::Sprite> sprite = PlanetArt::Sprite(row.Name);
        SceneBuilderPlace(*sprite, row);
        content.AddChild(sprite, 0);
        return sprite;
    }
    case SceneElement::Light: {
        std::shared_ptr<tarvel2d::Sprite> light = PlanetArt::Sprite(row.Name);
        SceneBuilderPlace(*light, row);
        content.AddChild(light, 0);
        tarvel2d::Sequence* pulse = tarvel2d::TweenPools::NewSequence(light.get());
        // Two steps repeat forever: Extra[0] and Extra[2] are the opacities, and Extra[1] and
        // Extra[3] go to Add. The rose light alternates between 50/255 and 155/255, with 3 for
        // each step.
        pulse->Add(row.Extra[1]).Tween(tarvel2d::NodeValues::Opacity, row.Extra[0]);
        pulse->Add(row.Extra[3]).Tween(tarvel2d::NodeValues::Opacity, row.Extra[2]);
        light->GetTweener().Start(tarvel2d::TweenPools::NewRepeatForever(pulse));
        return light;
    }
    case SceneElement::Gear: {
        // AddShesterna already set the position; Place sets it again and adds the row's rotation,
        // scale and tint.
        std::shared_ptr<RotatingSprite> gear = AddShesterna(planet, row.Name, row.Speed, row.Position);
        SceneBuilderPlace(*gear, row);
        return gear;
    }
    case SceneElement::BobbingGear: {
        std::shared_ptr<const tarvel2d::ISpriteData> data = PlanetArt::SpriteData(row.Name);
        auto gear =
            data ? std::make_shared<MovingRotatingSprite>(data) : std::make_shared<MovingRotatingSprite>();
        SceneBuilderPlace(*gear, row);
        gear->SetRotationSpeed(row.Speed);
        gear->Initialize(row.Extra[0], row.Extra[1]);
        content.AddChild(gear, 0);
        // Unlike a Gear row, this node is updated by the planet only when its row asks for it.
        if (row.PlanetUpdated)
            planet.AddUpdating(gear);
        return gear;
    }
    case SceneElement::Stick: {
        std::shared_ptr<tarvel2d::Node> stick = PlanetArt::Clip(row.Name);
        SceneBuilderPlace(*stick, row);
        // A clip that is not an IAnimatedNode keeps its own speed.
        if (auto* animated = dynamic_cast<tarvel2d::IAnimatedNode*>(stick.get()))
            animated->SetSpeed(row.Speed);
        content.AddChild(stick, 0);
        if (row.PlanetUpdated)
            planet.AddUpdating(stick);
        return stick;
    }
    case SceneElement::Energy: {
        std::shared_ptr<ParticleSystem> system = SceneBuilderSystem(row);
        if (!system)
            return nullptr;
        content.AddChild(system, 0);
        std::optional<tarvel2d::RandomRange> range;
        // When Extra[2] is above zero, Extra[2] and Extra[3] become a random range, such as the
        // green planet's {0.16, 0.06}. Otherwise PlanetEnergy gets no range.
        if (row.Extra[2] > 0.0f)
            range = tarvel2d::RandomRange{row.Extra[2], row.Extra[3]};
        auto energy =
            std::make_shared<PlanetEnergy>(system, tarvel2d::Vector2(row.Extra[0], row.Extra[1]), range);
        if (row.PlanetUpdated)
            planet.AddUpdating(energy);
        // The row's node is the particle system, not the PlanetEnergy, so depth fading and Made
        // act on the system.
        return system;
    }
    case SceneElement::Satellite: {
        auto satellite = std::make_shared<PlanetSatellite>();
        SceneBuilderPlace(*satellite, row);
        content.AddChild(satellite, 0);
        if (row.PlanetUpdated)
            planet.AddUpdating(satellite);
        return satellite;
    }
    case SceneElement::Swarm: {
        std::shared_ptr<ParticleSystem> system = SceneBuilderSystem(row);
        if (!system)
            return nullptr;
        content.AddChild(system, 0);
        auto swarm = std::make_shared<PlanetSurround>(system);
        if (row.PlanetUpdated)
            planet.AddUpdating(swarm);
        // As with Energy, the particle system is returned, not its PlanetSurround.
        return system;
    }
    case SceneElement::Hole: {
        std::shared_ptr<tarvel2d::Node> hole = PlanetArt::Clip(row.Name);
        SceneBuilderPlace(*hole, row);
        content.AddChild(hole, 0);
        return hole;
    }
    default:
        // Snot, Eye, Spring, Smoke, Lianas, Leaves and any other element without a case here are
        // made by the scene's hooks.
        return hooks.MakeOwn(row);
    }
}

} // namespace lumbrix
