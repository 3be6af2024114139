/*
 * Builds the game object for a level item from its class name, choosing for each name a maker that
 * matches that class's constructor and any setup step. Each maker calls BodyClip::Make with the
 * builder, the item's physics data, the view and the config. The physics data is passed in the
 * form the class takes: a body, rope data, liana data, an outline or the whole item. Most makers
 * then call the class's setup step on the already shared object. The makers live in one static map
 * that Create reads and that Register, Knows and Names edit or list. GameBuilder and AsSprite
 * narrow the builder and view, throwing when the types do not match.
 */
#include "content/BodyClipFactory.h"

#include "content/BodyClip.h"
#include "content/builder/LumbrixLevelBuilder.h"
#include "flow/hints/BridgeHideHint.h"
#include "flow/hints/BridgeHint.h"
#include "flow/hints/FadeHint.h"
#include "flow/hints/LightsHint.h"
#include "flow/hints/MoveCharHint.h"
#include "flow/hints/PellowHint.h"
#include "flow/hints/SpringBridgeHint.h"
#include "flow/hints/MoveHint.h"
#include "flow/hints/MultitouchHint.h"
#include "flow/hints/Portal2Hint.h"
#include "flow/hints/PortalHint.h"
#include "flow/hints/RelsHint.h"
#include "flow/hints/RotatableSpringHint.h"
#include "flow/hints/SlingshotHint.h"
#include "flow/hints/SnotLinkHint.h"
#include "flow/hints/SnotReleaseHint.h"
#include "engine/scene/Sprite.h"
#include "engine/util/Exceptions.h"
#include "level/hero/HeroBodyClip.h"
#include "level/physics/PhysicsWorld.h"
#include "level/springs/JoinableSpringBodyClip.h"
#include "level/springs/MovableSpringBodyClip.h"
#include "level/springs/RotatableSpringBodyClip.h"
#include "level/springs/SpringBodyClip.h"
#include "level/suckers/SpringSuckerBodyClip.h"
#include "level/suckers/SuckerBodyClip.h"
#include "level/trampolines/TrampolineBodyClip.h"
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
#include "objects/plasticine/PlasticineBodyClip.h"
#include "objects/scenery/foregrounds/AlphaForeground.h"
#include "objects/scenery/foregrounds/KaktusForeground.h"
#include "objects/scenery/plants/KaktusBodyClip.h"
#include "objects/scenery/plants/LeafBodyClip.h"
#include "objects/scenery/plants/LianaBodyClip.h"
#include "objects/scenery/plants/LianaData.h"
#include "objects/teleports/TeleportBodyClip.h"
#include "level/ropes/BackSnotBodyClip.h"
#include "level/ropes/SnotPoint.h"
#include "level/ropes/StrongSnotBodyClip.h"

// The object classes, stand-ins until their own work registers the real ones.

#include <algorithm>
#include <type_traits>
#include <unordered_map>

namespace lumbrix {

namespace {

using Maker = BodyClipFactory::Maker;
using NodePtr = std::shared_ptr<tarvel2d::Node>;
using ConfigPtr = std::shared_ptr<Hashtable>;

// The shapes of the constructors: what each takes of the builder, the physics item and the view.
template <class T> Maker OnBody() {
    // Plain construction on the item's body with the base builder. Nothing runs afterwards.
    return [](LevelBuilderBase& builder, const PhysicsItem& item, NodePtr view, ConfigPtr config) {
        return std::static_pointer_cast<BodyClip>(
            BodyClip::Make<T>(&builder, item.AsBody(), std::move(view), std::move(config)));
    };
}
// Set up once shared (it registers with its running level or makes what circles it).
template <class T> Maker InitOnBody() {
    // Init is called on the object that Make returns, so it always runs on an instance already
    // held by a shared_ptr.
    return [](LevelBuilderBase& builder, const PhysicsItem& item, NodePtr view, ConfigPtr config) {
        auto object = BodyClip::Make<T>(&builder, item.AsBody(), std::move(view), std::move(config));
        object->Init();
        return std::static_pointer_cast<BodyClip>(object);
    };
}
template <class T> Maker GameOnBody() {
    // Passes the builder narrowed to LumbrixLevelBuilder. GameBuilder throws InvalidCastException
    // for any other builder, so no object is made.
    return [](LevelBuilderBase& builder, const PhysicsItem& item, NodePtr view, ConfigPtr config) {
        return std::static_pointer_cast<BodyClip>(BodyClip::Make<T>(
            BodyClipFactory::GameBuilder(builder), item.AsBody(), std::move(view), std::move(config)));
    };
}
template <class T> Maker GameSpriteOnBody() {
    // Both narrowings are evaluated before Make is called. A wrong builder or a non-sprite view
    // therefore throws before anything is constructed.
    return [](LevelBuilderBase& builder, const PhysicsItem& item, NodePtr view, ConfigPtr config) {
        return std::static_pointer_cast<BodyClip>(
            BodyClip::Make<T>(BodyClipFactory::GameBuilder(builder), item.AsBody(),
                              BodyClipFactory::AsSprite(view), std::move(config)));
    };
}
template <class T> Maker SpriteOnBody() {
    // Uses the base builder with the view narrowed to a sprite. A null view reaches the
    // constructor as a null sprite.
    return [](LevelBuilderBase& builder, const PhysicsItem& item, NodePtr view, ConfigPtr config) {
        return std::static_pointer_cast<BodyClip>(
            BodyClip::Make<T>(&builder, item.AsBody(), BodyClipFactory::AsSprite(view), std::move(config)));
    };
}
// A sprite view, set up once shared.
template <class T> Maker InitSpriteOnBody() {
    // Like SpriteOnBody, followed by Init on the shared object.
    return [](LevelBuilderBase& builder, const PhysicsItem& item, NodePtr view, ConfigPtr config) {
        auto object =
            BodyClip::Make<T>(&builder, item.AsBody(), BodyClipFactory::AsSprite(view), std::move(config));
        object->Init();
        return std::static_pointer_cast<BodyClip>(object);
    };
}
template <class T> Maker GameWithoutBody() {
    // Passes the whole PhysicsItem instead of its body, so the class reads whatever it needs from
    // the item itself.
    return [](LevelBuilderBase& builder, const PhysicsItem& item, NodePtr view, ConfigPtr config) {
        return std::static_pointer_cast<BodyClip>(BodyClip::Make<T>(
            BodyClipFactory::GameBuilder(builder), item, std::move(view), std::move(config)));
    };
}
template <class T> Maker GameSpriteWithoutBody() {
    // Like GameWithoutBody, with the view narrowed to a sprite.
    return [](LevelBuilderBase& builder, const PhysicsItem& item, NodePtr view, ConfigPtr config) {
        return std::static_pointer_cast<BodyClip>(BodyClip::Make<T>(
            BodyClipFactory::GameBuilder(builder), item, BodyClipFactory::AsSprite(view), std::move(config)));
    };
}
// A decoration without body that joins the running level's foregrounds once shared.
template <class T, class View> Maker Foreground() {
    // View chooses the view type at compile time. A Node view is passed on as is; for any other
    // View the view goes through AsSprite and can throw.
    return [](LevelBuilderBase& builder, const PhysicsItem& item, NodePtr view, ConfigPtr config) {
        std::shared_ptr<View> typed;
        if constexpr (std::is_same_v<View, tarvel2d::Node>)
            typed = std::move(view);
        else
            typed = BodyClipFactory::AsSprite(view);
        auto decoration =
            BodyClip::Make<T>(BodyClipFactory::GameBuilder(builder), item, std::move(typed), std::move(config));
        // JoinForegrounds runs on the shared decoration before it is returned, so the returned
        // object has already joined.
        decoration->JoinForegrounds();
        return std::static_pointer_cast<BodyClip>(decoration);
    };
}
template <class T> Maker Rope() {
    // The item is read as SnotData rather than as a body.
    return [](LevelBuilderBase& builder, const PhysicsItem& item, NodePtr view, ConfigPtr config) {
        return std::static_pointer_cast<BodyClip>(
            BodyClip::Make<T>(&builder, item.As<SnotData>(), std::move(view), std::move(config)));
    };
}
// Ropes set up their parts once shared.
template <class T> Maker RopeObject() {
    return [](LevelBuilderBase& builder, const PhysicsItem& item, NodePtr view, ConfigPtr config) {
        // Ropes use Initialize, not Init, as their step after construction.
        auto rope = BodyClip::Make<T>(&builder, item.As<SnotData>(), std::move(view), std::move(config));
        rope->Initialize();
        return std::static_pointer_cast<BodyClip>(rope);
    };
}
// Lianas make their strip and join the level's updates once shared.
template <class T> Maker Liana() {
    return [](LevelBuilderBase& builder, const PhysicsItem& item, NodePtr view, ConfigPtr config) {
        // Reads the item as LianaData, then runs Init once the object is shared.
        auto liana = BodyClip::Make<T>(&builder, item.As<LianaData>(), std::move(view), std::move(config));
        liana->Init();
        return std::static_pointer_cast<BodyClip>(liana);
    };
}
template <class T> Maker Outline() {
    return [](LevelBuilderBase& builder, const PhysicsItem& item, NodePtr view, ConfigPtr config) {
        // The item is read as its outline, a vector of points.
        return std::static_pointer_cast<BodyClip>(BodyClip::Make<T>(
            &builder, item.As<std::vector<tarvel2d::Vector2>>(), std::move(view), std::move(config)));
    };
}

// The classes with a step after construction.
Maker Plasticine() {
    // Built through PlasticineBodyClip's own Make with the item's outline, not through
    // BodyClip::Make, and no separate setup call follows here.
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
        // Init runs once the object is shared. This is the only step after construction for the
        // plain sucker.
        sucker->Init();
        return std::static_pointer_cast<BodyClip>(sucker);
    };
}
Maker SpringSucker() {
    return [](LevelBuilderBase& builder, const PhysicsItem& item, NodePtr view, ConfigPtr config) {
        auto sucker =
            BodyClip::Make<SpringSuckerBodyClip>(&builder, item.AsBody(), std::move(view), std::move(config));
        sucker->Init();
        // AutoCreate comes after Init, so it acts on a sucker whose base body and views already
        // exist.
        sucker->AutoCreate();
        return std::static_pointer_cast<BodyClip>(sucker);
    };
}
// Tutorial hints read their texts, then register with the running level once shared.
template <class T> Maker Hint() {
    return [](LevelBuilderBase& builder, const PhysicsItem& item, NodePtr view, ConfigPtr config) {
        // Hints get the game builder, the whole item and a sprite view. The narrowings can throw
        // before construction.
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
        // Box2D's kinematic type moves by velocity only and ignores forces. The change goes
        // through the body's PhysicsWorld; an object with no body is left unchanged.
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
        // Init runs on the shared hero. The comment above the maker tells what it sets up.
        hero->Init();
        return std::static_pointer_cast<BodyClip>(hero);
    };
}
// The spring replaces its view and makes its smoke once shared.
Maker Spring() {
    return [](LevelBuilderBase& builder, const PhysicsItem& item, NodePtr view, ConfigPtr config) {
        auto spring =
            BodyClip::Make<SpringBodyClip>(&builder, item.AsBody(), std::move(view), std::move(config));
        // Init runs on the shared spring, after construction with the item's body.
        spring->Init();
        return std::static_pointer_cast<BodyClip>(spring);
    };
}
// The trampoline makes its band's parts and preview once shared.
Maker Trampoline() {
    return [](LevelBuilderBase& builder, const PhysicsItem& item, NodePtr view, ConfigPtr config) {
        // The trampoline reads SnotData like the ropes, and Initialize runs once it is shared.
        auto trampoline = BodyClip::Make<TrampolineBodyClip>(&builder, item.As<SnotData>(), std::move(view),
                                                             std::move(config));
        trampoline->Initialize();
        return std::static_pointer_cast<BodyClip>(trampoline);
    };
}
// On a point, a rope point makes its own body there.
Maker SnotPoint() {
    return [](LevelBuilderBase& builder, const PhysicsItem& item, NodePtr view, ConfigPtr config) {
        // Made without a body, because the point's body only comes from Create or CreateOnBody,
        // called afterwards on the shared object.
        auto point = BodyClip::Make<lumbrix::SnotPoint>(&builder, nullptr, std::move(view), std::move(config));
        // A point item gets a new body at that point. Any other item with a body gets the point
        // placed on that body. An item with neither leaves the point without a body.
        if (item.GetKind() == PhysicsItem::Kind::Point)
            point->Create(item.AsPoint());
        else if (b2Body* body = item.AsBody())
            point->CreateOnBody(body);
        return std::static_pointer_cast<BodyClip>(point);
    };
}

std::unordered_map<std::string, Maker>& ObjectMakers() {
    // Initialised once, on the first call. The keys are the clipType names that Create looks up,
    // and Register can add, replace or remove entries at run time.
    static std::unordered_map<std::string, Maker> registry{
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
    return registry;
}

} // namespace

// Returns the new object, or nullptr for a name that is not registered.
std::shared_ptr<BodyClip> BodyClipFactory::Create(const std::optional<std::string>& clipType,
                                                  LevelBuilderBase& builder, const PhysicsItem& item,
                                                  std::shared_ptr<tarvel2d::Node> view,
                                                  std::shared_ptr<Hashtable> config) {
    // With no class name, a plain BodyClip is made on the item's body.
    if (!clipType)
        return BodyClip::Make<BodyClip>(&builder, item.AsBody(), std::move(view), std::move(config));
    auto found = ObjectMakers().find(*clipType);
    // An unknown name returns nullptr instead of throwing, so callers must check the result.
    if (found == ObjectMakers().end())
        return nullptr;
    // A copy: a constructor may register makers.
    const Maker maker = found->second;
    return maker(builder, item, std::move(view), std::move(config));
}

// Same contract as the background registry: returns the displaced maker, or an empty one if the
// name was new. An empty maker removes the name.
BodyClipFactory::Maker BodyClipFactory::Register(const std::string& name, Maker maker) {
    Maker previous;
    if (auto found = ObjectMakers().find(name); found != ObjectMakers().end()) {
        previous = std::move(found->second);
        ObjectMakers().erase(found);
    }
    // Only a non-empty maker is stored, so Knows stays false for a name that was removed.
    if (maker)
        ObjectMakers().emplace(name, std::move(maker));
    return previous;
}

// True for any name currently in the map, including names added through Register.
bool BodyClipFactory::Knows(const std::string& name) {
    return ObjectMakers().contains(name);
}

// The keys are sorted because the map is unordered.
std::vector<std::string> BodyClipFactory::Names() {
    std::vector<std::string> names;
    for (const auto& [name, maker] : ObjectMakers())
        names.push_back(name);
    std::sort(names.begin(), names.end());
    return names;
}

LumbrixLevelBuilder* BodyClipFactory::GameBuilder(LevelBuilderBase& builder) {
    // dynamic_cast gives null when the builder is not a LumbrixLevelBuilder. That case is turned
    // into an exception rather than returned.
    auto* game = dynamic_cast<LumbrixLevelBuilder*>(&builder);
    if (game == nullptr)
        throw tarvel2d::InvalidCastException("Unable to cast the level builder to the game's level builder.");
    return game;
}

std::shared_ptr<tarvel2d::Sprite> BodyClipFactory::AsSprite(const std::shared_ptr<tarvel2d::Node>& view) {
    // A null view passes through as null. A view that exists but is not a Sprite throws.
    if (!view)
        return nullptr;
    auto sprite = std::dynamic_pointer_cast<tarvel2d::Sprite>(view);
    if (!sprite)
        throw tarvel2d::InvalidCastException("Unable to cast the view to a Sprite.");
    return sprite;
}

} // namespace lumbrix
