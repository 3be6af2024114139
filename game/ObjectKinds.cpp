#include "world/BodyClipFactory.h"

#include "world/BodyClip.h"
#include "world/builder/LevelLimits.h"
#include "world/builder/LumbrixLevelBuilder.h"
#include "objects/hints/BridgeHideHint.h"
#include "objects/hints/BridgeHint.h"
#include "objects/hints/FadeHint.h"
#include "objects/hints/LightsHint.h"
#include "objects/hints/MoveCharHint.h"
#include "objects/hints/PellowHint.h"
#include "objects/hints/SpringBridgeHint.h"
#include "objects/hints/MoveHint.h"
#include "objects/hints/MultitouchHint.h"
#include "objects/hints/Portal2Hint.h"
#include "objects/hints/PortalHint.h"
#include "objects/hints/RelsHint.h"
#include "objects/hints/RotatableSpringHint.h"
#include "objects/hints/SlingshotHint.h"
#include "objects/hints/SnotLinkHint.h"
#include "objects/hints/SnotReleaseHint.h"
#include "engine/scene/Sprite.h"
#include "engine/util/Exceptions.h"
#include "objects/hero/HeroBodyClip.h"
#include "world/physics/PhysicsWorld.h"
#include "objects/springs/JoinableSpringBodyClip.h"
#include "objects/springs/MovableSpringBodyClip.h"
#include "objects/springs/RotatableSpringBodyClip.h"
#include "objects/springs/SpringBodyClip.h"
#include "objects/suckers/SpringSuckerBodyClip.h"
#include "objects/suckers/SuckerBodyClip.h"
#include "objects/trampolines/TrampolineBodyClip.h"
#include "objects/balloon/BaloonBodyClip.h"
#include "objects/devices/DragableBodyClip.h"
#include "objects/devices/RotatorBodyClip.h"
#include "objects/devices/RoundDragBodyClip.h"
#include "objects/devices/StickyBodyClip.h"
#include "objects/exits/EndLastLevelBodyClip.h"
#include "objects/exits/EndLevelBodyClip.h"
#include "objects/exits/EnergyBodyClip.h"
#include "objects/flies/FlyBodyClip.h"
#include "objects/ending/EndHeroBodyClip.h"
#include "objects/ending/EndRoseBodyClip.h"
#include "objects/ending/RoseBodyClip.h"
#include "objects/hazards/DestroyOnHitClip.h"
#include "objects/hazards/SimpleSpikesBodyClip.h"
#include "objects/hazards/SpikesFlowerBodyClip.h"
#include "objects/hazards/StoneBodyClip.h"
#include "objects/grass/GrassController.h"
#include "objects/grass/WhiteGrassController.h"
#include "objects/plasticine/PlasticineBodyClip.h"
#include "objects/plasticine/PlasticineGrass.h"
#include "objects/scenery/foregrounds/AlphaForeground.h"
#include "objects/scenery/foregrounds/KaktusForeground.h"
#include "objects/scenery/plants/KaktusBodyClip.h"
#include "objects/scenery/plants/LeafBodyClip.h"
#include "objects/scenery/plants/LianaBodyClip.h"
#include "objects/scenery/plants/LianaData.h"
#include "objects/teleports/TeleportBodyClip.h"
#include "objects/ropes/BackSnotBodyClip.h"
#include "objects/ropes/SnotPoint.h"
#include "objects/ropes/StrongSnotBodyClip.h"

#include <string_view>
#include <type_traits>

// Every kind of object a level file names, with the way each is made.

namespace lumbrix {

namespace {

using Maker = BodyClipFactory::Maker;
using NodePtr = std::shared_ptr<tarvel2d::Node>;
using ConfigPtr = std::shared_ptr<Hashtable>;

// The shapes of the constructors: what each takes of the builder, the physics item and the view.
template <class T> Maker OnBody() {
    return [](LevelBuilderBase& builder, const PhysicsItem& item, NodePtr view, ConfigPtr config) {
        return std::static_pointer_cast<BodyClip>(
            BodyClip::Make<T>(&builder, item.AsBody(), std::move(view), std::move(config)));
    };
}
// Set up once shared (it registers with its running level or makes what circles it).
template <class T> Maker InitOnBody() {
    return [](LevelBuilderBase& builder, const PhysicsItem& item, NodePtr view, ConfigPtr config) {
        auto object = BodyClip::Make<T>(&builder, item.AsBody(), std::move(view), std::move(config));
        object->Init();
        return std::static_pointer_cast<BodyClip>(object);
    };
}
template <class T> Maker GameSpriteOnBody() {
    return [](LevelBuilderBase& builder, const PhysicsItem& item, NodePtr view, ConfigPtr config) {
        return std::static_pointer_cast<BodyClip>(
            BodyClip::Make<T>(BodyClipFactory::GameBuilder(builder), item.AsBody(),
                              BodyClipFactory::AsSprite(view), std::move(config)));
    };
}
// A sprite view, set up once shared.
template <class T> Maker InitSpriteOnBody() {
    return [](LevelBuilderBase& builder, const PhysicsItem& item, NodePtr view, ConfigPtr config) {
        auto object =
            BodyClip::Make<T>(&builder, item.AsBody(), BodyClipFactory::AsSprite(view), std::move(config));
        object->Init();
        return std::static_pointer_cast<BodyClip>(object);
    };
}
// A decoration without body that joins the running level's foregrounds once shared.
template <class T, class View> Maker Foreground() {
    return [](LevelBuilderBase& builder, const PhysicsItem& item, NodePtr view, ConfigPtr config) {
        std::shared_ptr<View> typed;
        if constexpr (std::is_same_v<View, tarvel2d::Node>)
            typed = std::move(view);
        else
            typed = BodyClipFactory::AsSprite(view);
        auto decoration =
            BodyClip::Make<T>(BodyClipFactory::GameBuilder(builder), item, std::move(typed), std::move(config));
        decoration->JoinForegrounds();
        return std::static_pointer_cast<BodyClip>(decoration);
    };
}
// Ropes set up their parts once shared.
template <class T> Maker RopeObject() {
    return [](LevelBuilderBase& builder, const PhysicsItem& item, NodePtr view, ConfigPtr config) {
        auto rope = BodyClip::Make<T>(&builder, item.As<SnotData>(), std::move(view), std::move(config));
        rope->Initialize();
        return std::static_pointer_cast<BodyClip>(rope);
    };
}
// Lianas make their strip and join the level's updates once shared.
template <class T> Maker Liana() {
    return [](LevelBuilderBase& builder, const PhysicsItem& item, NodePtr view, ConfigPtr config) {
        auto liana = BodyClip::Make<T>(&builder, item.As<LianaData>(), std::move(view), std::move(config));
        liana->Init();
        return std::static_pointer_cast<BodyClip>(liana);
    };
}

// The classes with a step after construction.
Maker Plasticine() {
    return [](LevelBuilderBase& builder, const PhysicsItem& item, NodePtr view, ConfigPtr config) {
        return std::static_pointer_cast<BodyClip>(PlasticineBodyClip::Make(
            &builder, item.As<std::vector<tarvel2d::Vector2>>(), std::move(view), std::move(config)));
    };
}
// The suckers make their base body and views once shared; the spring sucker may then start stuck.
Maker Sucker() {
    return [](LevelBuilderBase& builder, const PhysicsItem& item, NodePtr view, ConfigPtr config) {
        auto sucker =
            BodyClip::Make<SuckerBodyClip>(&builder, item.AsBody(), std::move(view), std::move(config));
        sucker->Init();
        return std::static_pointer_cast<BodyClip>(sucker);
    };
}
Maker SpringSucker() {
    return [](LevelBuilderBase& builder, const PhysicsItem& item, NodePtr view, ConfigPtr config) {
        auto sucker =
            BodyClip::Make<SpringSuckerBodyClip>(&builder, item.AsBody(), std::move(view), std::move(config));
        sucker->Init();
        sucker->AutoCreate();
        return std::static_pointer_cast<BodyClip>(sucker);
    };
}
// Tutorial hints read their texts, then register with the running level once shared.
template <class T> Maker Hint() {
    return [](LevelBuilderBase& builder, const PhysicsItem& item, NodePtr view, ConfigPtr config) {
        auto hint = BodyClip::Make<T>(BodyClipFactory::GameBuilder(builder), item, BodyClipFactory::AsSprite(view),
                                      std::move(config));
        hint->Init();
        return std::static_pointer_cast<BodyClip>(hint);
    };
}
Maker Sticky() {
    return [](LevelBuilderBase& builder, const PhysicsItem& item, NodePtr view, ConfigPtr config) {
        auto sticky = BodyClip::Make<StickyBodyClip>(&builder, item.AsBody(), std::move(view),
                                                              std::move(config));
        if (b2Body* body = sticky->Body())
            PhysicsWorld::Of(body).SetType(body, b2_kinematicBody);
        return std::static_pointer_cast<BodyClip>(sticky);
    };
}
// The hero is made, shared, then set up (it registers with its running level and schedules its
// first respawn).
Maker Hero() {
    return [](LevelBuilderBase& builder, const PhysicsItem& item, NodePtr view, ConfigPtr config) {
        auto hero =
            BodyClip::Make<HeroBodyClip>(&builder, item.AsBody(), std::move(view), std::move(config));
        hero->Init();
        return std::static_pointer_cast<BodyClip>(hero);
    };
}
// The spring replaces its view and makes its smoke once shared.
Maker Spring() {
    return [](LevelBuilderBase& builder, const PhysicsItem& item, NodePtr view, ConfigPtr config) {
        auto spring =
            BodyClip::Make<SpringBodyClip>(&builder, item.AsBody(), std::move(view), std::move(config));
        spring->Init();
        return std::static_pointer_cast<BodyClip>(spring);
    };
}
// The trampoline makes its band's parts and preview once shared.
Maker Trampoline() {
    return [](LevelBuilderBase& builder, const PhysicsItem& item, NodePtr view, ConfigPtr config) {
        auto trampoline = BodyClip::Make<TrampolineBodyClip>(&builder, item.As<SnotData>(), std::move(view),
                                                             std::move(config));
        trampoline->Initialize();
        return std::static_pointer_cast<BodyClip>(trampoline);
    };
}
// On a point, a rope point makes its own body there.
Maker SnotPoint() {
    return [](LevelBuilderBase& builder, const PhysicsItem& item, NodePtr view, ConfigPtr config) {
        auto point = BodyClip::Make<lumbrix::SnotPoint>(&builder, nullptr, std::move(view), std::move(config));
        if (item.GetKind() == PhysicsItem::Kind::Point)
            point->Create(item.AsPoint());
        else if (b2Body* body = item.AsBody())
            point->CreateOnBody(body);
        return std::static_pointer_cast<BodyClip>(point);
    };
}

// The table, registered once at start-up.
[[maybe_unused]] const bool objectKindsRegistered = [] {
    const std::pair<const char*, Maker> kinds[] = {
        {"HeroBodyClip", Hero()},
        {"SpringBodyClip", Spring()},
        {"MovableSpringBodyClip", InitOnBody<MovableSpringBodyClip>()},
        {"JoinableSpringBodyClip", InitOnBody<JoinableSpringBodyClip>()},
        {"RotatableSpringBodyClip", InitOnBody<RotatableSpringBodyClip>()},
        {"SnotBodyClip", RopeObject<SnotBodyClip>()},
        {"StrongSnotBodyClip", RopeObject<StrongSnotBodyClip>()},
        {"BackSnotBodyClip", RopeObject<BackSnotBodyClip>()},
        {"TrampolineBodyClip", Trampoline()},
        {"SnotPoint", SnotPoint()},
        {"SuckerBodyClip", Sucker()},
        {"SpringSuckerBodyClip", SpringSucker()},
        {"PlasticineBodyClip", Plasticine()},
        {"AlphaForeground", Foreground<AlphaForeground, tarvel2d::Node>()},
        {"KaktusForeground", Foreground<KaktusForeground, tarvel2d::Sprite>()},
        {"BaloonBodyClip", InitOnBody<BaloonBodyClip>()},
        {"FlyBodyClip", InitOnBody<FlyBodyClip>()},
        {"KaktusBodyClip", GameSpriteOnBody<KaktusBodyClip>()},
        {"LeafBodyClip", Foreground<LeafBodyClip, tarvel2d::Sprite>()},
        {"EndLevelBodyClip", InitOnBody<EndLevelBodyClip>()},
        {"EndLastLevelBodyClip", InitOnBody<EndLastLevelBodyClip>()},
        {"EnergyBodyClip", InitOnBody<EnergyBodyClip>()},
        {"TeleportBodyClip", InitOnBody<TeleportBodyClip>()},
        {"SimpleSpikesBodyClip", InitOnBody<SimpleSpikesBodyClip>()},
        {"SpikesFlowerBodyClip", InitOnBody<SpikesFlowerBodyClip>()},
        {"DestroyOnHitClip", OnBody<DestroyOnHitClip>()},
        {"StoneBodyClip", OnBody<StoneBodyClip>()},
        {"DragableBodyClip", InitOnBody<DragableBodyClip>()},
        {"RoundDragBodyClip", InitOnBody<RoundDragBodyClip>()},
        {"RotatorBodyClip", InitOnBody<RotatorBodyClip>()},
        {"StickyBodyClip", Sticky()},
        {"RoseBodyClip", InitOnBody<RoseBodyClip>()},
        {"EndHeroBodyClip", InitOnBody<EndHeroBodyClip>()},
        {"EndRoseBodyClip", InitSpriteOnBody<EndRoseBodyClip>()},
        {"LianaBodyClip", Liana<LianaBodyClip>()},
        {"FadeHint", Hint<FadeHint>()},
        {"RotatableSpringHint", Hint<RotatableSpringHint>()},
        {"SpringBridgeHint", Hint<SpringBridgeHint>()},
        {"SnotReleaseHint", Hint<SnotReleaseHint>()},
        {"MultitouchHint", Hint<MultitouchHint>()},
        {"BridgeHideHint", Hint<BridgeHideHint>()},
        {"SlingshotHint", Hint<SlingshotHint>()},
        {"MoveCharHint", Hint<MoveCharHint>()},
        {"SnotLinkHint", Hint<SnotLinkHint>()},
        {"Portal2Hint", Hint<Portal2Hint>()},
        {"BridgeHint", Hint<BridgeHint>()},
        {"LightsHint", Hint<LightsHint>()},
        {"PortalHint", Hint<PortalHint>()},
        {"MoveHint", Hint<MoveHint>()},
        {"RelsHint", Hint<RelsHint>()},
        {"PellowHint", Hint<PellowHint>()},
    };
    for (const auto& [name, maker] : kinds)
        BodyClipFactory::Register(name, maker);

    // Shapes some kinds make beyond their item's, and the kinds with a bound of their own: {shapes,
    // bound, plural}.
    const std::pair<const char*, BodyClipFactory::KindCount> counts[] = {
        {"EnergyBodyClip", {0, LevelLimits::Energies, "energies"}},
        // A sensor and a solid circle on its body, and its tail's three bodies.
        {"BaloonBodyClip", {5, 0, ""}},
        // Its base (in place of the item's body), its end once stuck and its neck's bar.
        {"SuckerBodyClip", {3, 0, ""}},
        {"SpringSuckerBodyClip", {3, 0, ""}},
        // A body of its own.
        {"SnotPoint", {1, 0, ""}},
        // The dead eye it drops.
        {"SpikesFlowerBodyClip", {1, 0, ""}},
    };
    for (const auto& [name, count] : counts)
        BodyClipFactory::RegisterCount(name, count);
    for (const auto& [name, maker] : kinds) {
        if (std::string_view(name).ends_with("Hint"))
            BodyClipFactory::RegisterCount(name, {0, LevelLimits::Hints, "hints"});
    }

    PlasticineGrass::SetMaker([](PlasticinePartBodyClip& part, bool white) -> std::shared_ptr<PlasticineGrass> {
        if (white)
            return std::make_shared<WhiteGrassController>(part);
        return std::make_shared<GrassController>(part);
    });
    return true;
}();

} // namespace

} // namespace lumbrix
