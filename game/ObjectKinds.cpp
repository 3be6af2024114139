/*
 * Builds the table of object kinds a level file names and hands it to BodyClipFactory. Each kind
 * pairs a class name with a maker lambda and the factory's data for it: whether a finger takes it,
 * the parts a touch may hit, body counts, words and whether it needs a physics item. The makers
 * differ in what they pull from the PhysicsItem (a body, a point, rope data, liana data or a point
 * list), in which builder and view type they pass, and in the set-up call they make after
 * BodyClip::Make. Tutorial hints are appended with a shared limit, and the plasticine's grass
 * maker is installed last.
 */
#include "game/Kinds.h"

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

#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

// Every kind of object a level file names, with the way each is made.

namespace lumbrix {

namespace {

using Maker = BodyClipFactory::Maker;
using NodePtr = std::shared_ptr<tarvel2d::Node>;
using ConfigPtr = std::shared_ptr<Hashtable>;

// The shapes of the constructors: what each takes of the builder, the physics item and the view.
template <class T> Maker OnBody() {
    // The plainest shape takes the raw builder's address, the item's body and the untouched view,
    // and runs nothing after the constructor, so these kinds need no set-up once shared.
    return [](LevelBuilderBase& builder, const PhysicsItem& item, NodePtr view, ConfigPtr config) {
        return std::static_pointer_cast<BodyClip>(
            BodyClip::Make<T>(&builder, item.AsBody(), std::move(view), std::move(config)));
    };
}
// Set up once shared (it registers with its running level or makes what circles it).
template <class T> Maker InitOnBody() {
    // This shape takes the same arguments as OnBody; the difference is the Init call, which must
    // stay after Make because the set-up it does needs the object already shared.
    return [](LevelBuilderBase& builder, const PhysicsItem& item, NodePtr view, ConfigPtr config) {
        auto object = BodyClip::Make<T>(&builder, item.AsBody(), std::move(view), std::move(config));
        object->Init();
        return std::static_pointer_cast<BodyClip>(object);
    };
}
// This differs from OnBody in two arguments: the builder goes through BodyClipFactory::GameBuilder
// instead of being passed by address, and the view is narrowed with AsSprite, for constructors
// that take those types.
template <class T> Maker GameSpriteOnBody() {
    return [](LevelBuilderBase& builder, const PhysicsItem& item, NodePtr view, ConfigPtr config) {
        return std::static_pointer_cast<BodyClip>(
            BodyClip::Make<T>(BodyClipFactory::GameBuilder(builder), item.AsBody(),
                              BodyClipFactory::AsSprite(view), std::move(config)));
    };
}
// A sprite view, set up once shared.
template <class T> Maker InitSpriteOnBody() {
    // This is like InitOnBody but with the view narrowed by AsSprite; unlike GameSpriteOnBody, it
    // keeps the raw builder pointer.
    return [](LevelBuilderBase& builder, const PhysicsItem& item, NodePtr view, ConfigPtr config) {
        auto object =
            BodyClip::Make<T>(&builder, item.AsBody(), BodyClipFactory::AsSprite(view), std::move(config));
        object->Init();
        return std::static_pointer_cast<BodyClip>(object);
    };
}
// A decoration without body that joins the running level's foregrounds once shared.
template <class T, class View> Maker Foreground() {
    // View is the view type the decoration's constructor takes: AlphaForeground uses Node, while
    // KaktusForeground and LeafBodyClip use Sprite.
    return [](LevelBuilderBase& builder, const PhysicsItem& item, NodePtr view, ConfigPtr config) {
        std::shared_ptr<View> typed;
        // The choice is made at compile time: a Node view is moved in as it is, and any other View
        // type is converted with AsSprite.
        if constexpr (std::is_same_v<View, tarvel2d::Node>)
            typed = std::move(view);
        else
            typed = BodyClipFactory::AsSprite(view);
        // The whole item goes in rather than item.AsBody(), since these decorations have no body;
        // JoinForegrounds follows, so the object is already shared when it joins.
        auto decoration =
            BodyClip::Make<T>(BodyClipFactory::GameBuilder(builder), item, std::move(typed), std::move(config));
        decoration->JoinForegrounds();
        return std::static_pointer_cast<BodyClip>(decoration);
    };
}
// Ropes set up their parts once shared.
template <class T> Maker RopeObject() {
    return [](LevelBuilderBase& builder, const PhysicsItem& item, NodePtr view, ConfigPtr config) {
        // Rope kinds read SnotData from the item instead of a body, and call Initialize rather
        // than Init.
        auto rope = BodyClip::Make<T>(&builder, item.As<SnotData>(), std::move(view), std::move(config));
        rope->Initialize();
        return std::static_pointer_cast<BodyClip>(rope);
    };
}
// Lianas make their strip and join the level's updates once shared.
template <class T> Maker Liana() {
    return [](LevelBuilderBase& builder, const PhysicsItem& item, NodePtr view, ConfigPtr config) {
        // Here the item carries LianaData, and Init then builds the strip and joins the level's
        // updates.
        auto liana = BodyClip::Make<T>(&builder, item.As<LianaData>(), std::move(view), std::move(config));
        liana->Init();
        return std::static_pointer_cast<BodyClip>(liana);
    };
}

// The classes with a step after construction.
Maker Plasticine() {
    return [](LevelBuilderBase& builder, const PhysicsItem& item, NodePtr view, ConfigPtr config) {
        // Plasticine goes through its own PlasticineBodyClip::Make with the item's list of points,
        // and no set-up call follows here.
        return std::static_pointer_cast<BodyClip>(PlasticineBodyClip::Make(
            &builder, item.As<std::vector<tarvel2d::Vector2>>(), std::move(view), std::move(config)));
    };
}
// The suckers make their base body and views once shared; the spring sucker may then start stuck.
Maker Sucker() {
    return [](LevelBuilderBase& builder, const PhysicsItem& item, NodePtr view, ConfigPtr config) {
        auto sucker =
            BodyClip::Make<SuckerBodyClip>(&builder, item.AsBody(), std::move(view), std::move(config));
        // Init builds the base body and the views, and the sucker uses that base body in place of
        // the item's body.
        sucker->Init();
        return std::static_pointer_cast<BodyClip>(sucker);
    };
}
Maker SpringSucker() {
    return [](LevelBuilderBase& builder, const PhysicsItem& item, NodePtr view, ConfigPtr config) {
        auto sucker =
            BodyClip::Make<SpringSuckerBodyClip>(&builder, item.AsBody(), std::move(view), std::move(config));
        sucker->Init();
        // AutoCreate comes after Init, so the base body and views exist when the spring sucker may
        // start stuck.
        sucker->AutoCreate();
        return std::static_pointer_cast<BodyClip>(sucker);
    };
}
// Tutorial hints read their texts, then register with the running level once shared.
template <class T> Maker Hint() {
    return [](LevelBuilderBase& builder, const PhysicsItem& item, NodePtr view, ConfigPtr config) {
        // Hints get the game builder, the whole item and a sprite view; Init then reads their
        // texts and registers them.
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
        // Only the body's type changes, through the world that owns it, to Box2D's kinematic type,
        // which moves by its set velocity and is not pushed by forces or contacts. A clip without
        // a body is left as made.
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
        // Init must follow Make, because it is what registers the hero with its running level and
        // schedules the first respawn.
        hero->Init();
        return std::static_pointer_cast<BodyClip>(hero);
    };
}
// The spring replaces its view and makes its smoke once shared.
Maker Spring() {
    return [](LevelBuilderBase& builder, const PhysicsItem& item, NodePtr view, ConfigPtr config) {
        auto spring =
            BodyClip::Make<SpringBodyClip>(&builder, item.AsBody(), std::move(view), std::move(config));
        // Init swaps in the spring's own view and makes its smoke.
        spring->Init();
        return std::static_pointer_cast<BodyClip>(spring);
    };
}
// The trampoline makes its band's parts and preview once shared.
Maker Trampoline() {
    return [](LevelBuilderBase& builder, const PhysicsItem& item, NodePtr view, ConfigPtr config) {
        auto trampoline = BodyClip::Make<TrampolineBodyClip>(&builder, item.As<SnotData>(), std::move(view),
                                                             std::move(config));
        // Like the ropes, the trampoline reads SnotData from the item and uses Initialize.
        trampoline->Initialize();
        return std::static_pointer_cast<BodyClip>(trampoline);
    };
}
// On a point, a rope point makes its own body there.
Maker RopePoint() {
    return [](LevelBuilderBase& builder, const PhysicsItem& item, NodePtr view, ConfigPtr config) {
        // The point is made with no body, and the item then decides. A Point item gets a new body
        // there through Create, an item with a body gets the point attached by CreateOnBody, and
        // any other item leaves the point without a body.
        auto point = BodyClip::Make<lumbrix::SnotPoint>(&builder, nullptr, std::move(view), std::move(config));
        if (item.GetKind() == PhysicsItem::Kind::Point)
            point->Create(item.AsPoint());
        else if (b2Body* body = item.AsBody())
            point->CreateOnBody(body);
        return std::static_pointer_cast<BodyClip>(point);
    };
}

} // namespace

// Each entry's first Count number matches the bodies its comment lists, such as the balloon's
// sensor and solid circle plus three tail bodies, 5 in all. The energy entry and every hint
// instead carry a LevelLimits cap and a name for it. Entries that leave out FingerTakes,
// NeedsItem, IdeaWords or TouchedParts take the Kind defaults.
void RegisterObjectKinds() {
    using Kind = BodyClipFactory::Kind;
    using Count = BodyClipFactory::KindCount;
    // These are the touchable parts listed by the three rope kinds: rope, strong rope and rope
    // creature.
    const std::vector<std::string> ropeParts{"SnotEye", "MovableSnotEye"};
    // This is the one touchable part both sucker kinds list.
    const std::vector<std::string> suckerParts{"SuckerEndBodyClip"};
    // In the order the factory always had them; the idea words' order follows it.
    std::vector<Kind> kinds{
        {.Name = "HeroBodyClip", .Make = Hero(), .Word = "hero", .NeedsItem = true},
        {.Name = "SpringBodyClip", .Make = Spring(), .FingerTakes = true, .Word = "spring",
         .IdeaWords = {"spring"}, .NeedsItem = true},
        {.Name = "MovableSpringBodyClip", .Make = InitOnBody<MovableSpringBodyClip>(), .FingerTakes = true,
         .Word = "movable spring", .IdeaWords = {"spring"}, .NeedsItem = true},
        {.Name = "JoinableSpringBodyClip", .Make = InitOnBody<JoinableSpringBodyClip>(), .FingerTakes = true,
         .Word = "joinable spring", .IdeaWords = {"spring"}, .NeedsItem = true},
        {.Name = "RotatableSpringBodyClip", .Make = InitOnBody<RotatableSpringBodyClip>(), .FingerTakes = true,
         .Word = "rotatable spring", .IdeaWords = {"spring"}, .NeedsItem = true},
        {.Name = "SnotBodyClip", .Make = RopeObject<SnotBodyClip>(), .FingerTakes = true, .Word = "rope",
         .IdeaWords = {"rope"}, .TouchedParts = ropeParts, .NeedsItem = true},
        {.Name = "StrongSnotBodyClip", .Make = RopeObject<StrongSnotBodyClip>(), .FingerTakes = true,
         .Word = "strong rope", .IdeaWords = {"rope"}, .TouchedParts = ropeParts, .NeedsItem = true},
        {.Name = "BackSnotBodyClip", .Make = RopeObject<BackSnotBodyClip>(), .FingerTakes = true,
         .Word = "rope creature", .IdeaWords = {"rope"}, .TouchedParts = ropeParts, .NeedsItem = true},
        {.Name = "TrampolineBodyClip", .Make = Trampoline(), .FingerTakes = true, .Word = "trampoline",
         .IdeaWords = {"trampoline", "band"}, .TouchedParts = {"TrampolinePartBodyClip"}, .NeedsItem = true},
        // A body of its own.
        {.Name = "SnotPoint", .Make = RopePoint(), .Count = {1, 0, ""}, .Word = "rope point"},
        // Its base (in place of the item's body), its end once stuck and its neck's bar.
        {.Name = "SuckerBodyClip", .Make = Sucker(), .Count = {3, 0, ""}, .FingerTakes = true, .Word = "sucker",
         .IdeaWords = {"sucker"}, .TouchedParts = suckerParts, .NeedsItem = true},
        // A sucker whose bar bounces, not a spring.
        {.Name = "SpringSuckerBodyClip", .Make = SpringSucker(), .Count = {3, 0, ""}, .FingerTakes = true,
         .Word = "spring sucker", .IdeaWords = {"sucker", "spring sucker"}, .TouchedParts = suckerParts,
         .NeedsItem = true},
        {.Name = "PlasticineBodyClip", .Make = Plasticine(), .FingerTakes = true, .Word = "plasticine",
         .IdeaWords = {"plasticine"}, .TouchedParts = {"PlasticinePartBodyClip"}, .NeedsItem = true},
        {.Name = "AlphaForeground", .Make = Foreground<AlphaForeground, tarvel2d::Node>(),
         .Word = "glowing decoration", .NeedsItem = true},
        {.Name = "KaktusForeground", .Make = Foreground<KaktusForeground, tarvel2d::Sprite>(),
         .Word = "cactus decoration"},
        // A sensor and a solid circle on its body, and its tail's three bodies.
        {.Name = "BaloonBodyClip", .Make = InitOnBody<BaloonBodyClip>(), .Count = {5, 0, ""}, .FingerTakes = true,
         .Word = "balloon", .IdeaWords = {"balloon"}, .TouchedParts = {"TailTouchClip"}, .NeedsItem = true},
        {.Name = "FlyBodyClip", .Make = InitOnBody<FlyBodyClip>(), .Word = "fly", .NeedsItem = true},
        {.Name = "KaktusBodyClip", .Make = GameSpriteOnBody<KaktusBodyClip>(), .Word = "cactus",
         .IdeaWords = {"cactus"}},
        {.Name = "LeafBodyClip", .Make = Foreground<LeafBodyClip, tarvel2d::Sprite>(), .Word = "leaves",
         .NeedsItem = true},
        {.Name = "EndLevelBodyClip", .Make = InitOnBody<EndLevelBodyClip>(), .Word = "exit"},
        {.Name = "EndLastLevelBodyClip", .Make = InitOnBody<EndLastLevelBodyClip>(), .Word = "last exit"},
        {.Name = "EnergyBodyClip", .Make = InitOnBody<EnergyBodyClip>(),
         .Count = {0, LevelLimits::Energies, "energies"}, .Word = "energy"},
        {.Name = "TeleportBodyClip", .Make = InitOnBody<TeleportBodyClip>(), .Word = "teleport",
         .IdeaWords = {"teleport", "portal"}, .NeedsItem = true},
        {.Name = "SimpleSpikesBodyClip", .Make = InitOnBody<SimpleSpikesBodyClip>(), .Word = "spikes",
         .IdeaWords = {"spikes"}, .NeedsItem = true},
        // The dead eye it drops.
        {.Name = "SpikesFlowerBodyClip", .Make = InitOnBody<SpikesFlowerBodyClip>(), .Count = {1, 0, ""},
         .Word = "carnivorous flower", .IdeaWords = {"flower"}, .NeedsItem = true},
        {.Name = "DestroyOnHitClip", .Make = OnBody<DestroyOnHitClip>(), .Word = "breakable block",
         .IdeaWords = {"block"}},
        {.Name = "StoneBodyClip", .Make = OnBody<StoneBodyClip>(), .Word = "stone"},
        {.Name = "DragableBodyClip", .Make = InitOnBody<DragableBodyClip>(), .FingerTakes = true, .Word = "rail",
         .IdeaWords = {"rail", "platform"}, .NeedsItem = true},
        {.Name = "RoundDragBodyClip", .Make = InitOnBody<RoundDragBodyClip>(), .FingerTakes = true,
         .Word = "round drag", .IdeaWords = {"knob"}, .NeedsItem = true},
        {.Name = "RotatorBodyClip", .Make = InitOnBody<RotatorBodyClip>(), .FingerTakes = true, .Word = "rotator",
         .IdeaWords = {"rotator", "wheel"}, .NeedsItem = true},
        {.Name = "StickyBodyClip", .Make = Sticky(), .Word = "sticky block"},
        {.Name = "RoseBodyClip", .Make = InitOnBody<RoseBodyClip>(), .Word = "rose"},
        {.Name = "EndHeroBodyClip", .Make = InitOnBody<EndHeroBodyClip>(), .Word = "ending", .NeedsItem = true},
        {.Name = "EndRoseBodyClip", .Make = InitSpriteOnBody<EndRoseBodyClip>(), .Word = "ending",
         .NeedsItem = true},
        {.Name = "LianaBodyClip", .Make = Liana<LianaBodyClip>(), .Word = "liana"},
    };
    // Tutorial hints: each is one of the "hints" a level may list.
    const std::pair<const char*, Maker> hints[] = {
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
    // Hints are appended after the main table, so they register after every other kind. Each
    // shares Count{0, LevelLimits::Hints, "hints"} and leaves the remaining fields at their
    // defaults.
    for (const auto& [name, maker] : hints) {
        // This view over the literal is used only to cut the name for the word.
        const std::string_view kind(name);
        // The word drops the last four characters, the "Hint" suffix every name in the table ends
        // with: "FadeHint" gives "hint Fade", and "MoveCharHint" gives "hint MoveChar".
        kinds.push_back({.Name = name, .Make = maker, .Count = Count{0, LevelLimits::Hints, "hints"},
                         .Word = "hint " + std::string(kind.substr(0, kind.size() - 4))});
    }
    // Each kind is moved into the factory, and nothing reads the local table afterwards.
    for (Kind& kind : kinds)
        BodyClipFactory::RegisterKind(std::move(kind));

    // The grass maker captures nothing and builds grass on the plasticine part it is given.
    PlasticineGrass::SetMaker([](PlasticinePartBodyClip& part, bool white) -> std::shared_ptr<PlasticineGrass> {
        // The white flag alone picks the controller: WhiteGrassController when it is set,
        // GrassController otherwise.
        if (white)
            return std::make_shared<WhiteGrassController>(part);
        return std::make_shared<GrassController>(part);
    });
}

} // namespace lumbrix
