/*
 * Runs one teleport of a colour-matched pair. Init reads the settings, swaps the level's view for
 * particle rings and links the teleport to its twin through the level registry. A contact start
 * shrinks an allowed object into this teleport and schedules MoveHero. MoveHero places the object
 * on the twin's body, re-enables its snot, keeps or caps its velocity and grows it back. Each side
 * keeps a weak Inside list, so an object that has just arrived is not sent back until its contact
 * ends. Delayed steps hold weak links, so a teleport or object that is gone by then is skipped.
 */
#include "objects/teleports/TeleportBodyClip.h"

#include "config/ChapterStyle.h"
#include "objects/particles/Portal.h"
#include "objects/teleports/TeleportPortal.h"

#include "config/LumbrixConstants.h"
#include "content/levels/Hashtable.h"
#include "engine/Tarvel2DGame.h"
#include "engine/animation/TweeningExtensions.h"
#include "engine/scene/Node.h"
#include "engine/sound/SoundManager.h"
#include "engine/tween/TweenObject.h"
#include "engine/util/Exceptions.h"
#include "engine/util/Maths.h"
#include "objects/hero/HeroBodyClip.h"
#include "objects/springs/ILaunchableBalloon.h"
#include "world/LevelScene.h"
#include "world/builder/ItemValues.h"
#include "world/capabilities/ITeleportable.h"
#include "world/physics/Box2DConfig.h"
#include "world/physics/PhysicsUtil.h"
#include "world/physics/PhysicsWorld.h"
#include "world/scene/LevelRegistry.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cstdio>

namespace lumbrix {

namespace {

// Particle images load through the running game; a level built by a tool has none.
bool TeleportCanDrawRings() {
    tarvel2d::Tarvel2DGame* game = tarvel2d::Tarvel2DGame::Instance();
    return game != nullptr && game->Config() != nullptr;
}

// The item's "id" setting for log lines, or "?" when there is none.
std::string TeleportObjectName(const BodyClip& object) {
    if (auto id = ItemValues::String(*object.Config(), "id"))
        return *id;
    return "?";
}

std::string TeleportVelocityText(const b2Vec2& v) {
    // Values smaller than 0.005 in size print as 0.00, so the log never shows -0.00. For example,
    // -0.003 prints as 0.00 and 1.237 prints as 1.24.
    auto clean = [](float x) { return std::abs(x) < 0.005f ? 0.0f : x; };
    char text[64];
    std::snprintf(text, sizeof text, "(%.2f, %.2f)", static_cast<double>(clean(v.x)),
                  static_cast<double>(clean(v.y)));
    return text;
}

} // namespace

TeleportBodyClip::~TeleportBodyClip() = default;

void TeleportBodyClip::Init() {
    LevelScene& game = Game();
    const Hashtable& config = *Config();
    // Without the key, limitSpeed keeps its default of false.
    if (config.ContainsKey("limitSpeed"))
        limitSpeed_ = ItemValues::Bool(config, "limitSpeed");
    if (!config.ContainsKey("color"))
        throw tarvel2d::InvalidDataException(ItemValues::Where("color") + " is required for a teleport.");
    const LevelValue color = config.GetObject("color", false);
    const std::string* text = AsString(color);
    // A colour that is not text is read as "0", so it pairs with any other such colour and with
    // "0".
    color_ = text != nullptr ? *text : "0";

    const std::shared_ptr<tarvel2d::Node>& view = LumbrixBodyClip::Clip();
    // Scale turns pixels into physics units, so its inverse turns the body's position back into
    // pixels. The centre is the view's position, else the body's, else the origin.
    const float pixels = 1.0f / Box2DConfig::DefaultConfig().Scale;
    const tarvel2d::Vector2 centre = view                ? view->Position()
                                     : Body() != nullptr ? PositionVec() * pixels
                                                         : tarvel2d::Vector2{};
    // The view leaves the scene and Clip() returns none, so the rings are the only look.
    if (view)
        view->RemoveFromParent();
    if (TeleportCanDrawRings()) {
        // Colour "0" on a level that is not black uses the plain spark image. Every other colour,
        // and any colour on a black level, uses the blue one.
        const char* sprite =
            color_ == "0" && !game.IsBlack() ? "common/McTeleportPart" : "common/McTeleportPartBlue";
        portal_ = ParticleSystem::Make<lumbrix::Portal>(&game, tarvel2d::Vector2{0.0f, 0.0f}, sprite);
        portal_->SetPosition(centre);
        if (game.ChapterIndex() == Chapters::Bonus)
            portal_->SetColor(LumbrixConstants::Green);
        portal_->SetTargetScale(1.0f);
        // The ring's speed is picked once per teleport, between 20 and 35.
        portal_->SetSpeedValue(20.0f + 15.0f * static_cast<float>(tarvel2d::Maths::NextDouble()));
        portal_->SetScaleSpeed(0.2f);
        shadow_ = ParticleSystem::Make<TeleportPortal>(portal_);
        shadow_->SetPosition(centre);
        // The dark copy goes in first, so that it is drawn behind the sparks it copies.
        if (const std::shared_ptr<tarvel2d::Node>& content = game.ContentNode()) {
            content->AddChild(shadow_, -2);
            content->AddChild(portal_, -2);
        }
    }

    // The registry keeps the first teleport of each colour. A later one links to it, and the
    // first's twin is overwritten to point back. With three of one colour, the second still points
    // at the first, which now points at the third.
    auto self = std::static_pointer_cast<TeleportBodyClip>(shared_from_this());
    auto first = std::dynamic_pointer_cast<TeleportBodyClip>(game.Registry().GetTeleport(color_));
    twin_ = first;
    if (!first)
        game.Registry().AddTeleport(color_, self);
    else
        first->twin_ = self;
    inside_.clear();
}

// Always the same empty pointer, so whatever view the base class still holds is hidden from
// callers.
const std::shared_ptr<tarvel2d::Node>& TeleportBodyClip::Clip() const {
    static const std::shared_ptr<tarvel2d::Node> none;
    return none;
}

// Only teleportables can be sent: the hero when it may teleport, or a balloon with snot enabled
// that can die. Any other teleportable is refused.
bool TeleportBodyClip::MaySend(BodyClip& object) {
    if (dynamic_cast<ITeleportable*>(&object) == nullptr)
        return false;
    if (auto* hero = dynamic_cast<HeroBodyClip*>(&object))
        return hero->CanTeleport();
    if (auto* balloon = dynamic_cast<ILaunchableBalloon*>(&object))
        return balloon->SnotEnabled() && balloon->CanDie();
    return false;
}

// Above 200 px/s the time is what it takes to cover 20 pixels, otherwise 0.1 s, with a floor of
// 0.01 s. So 400 px/s gives 0.05 s, 5000 px/s gives 0.004 s raised to 0.01 s, and 150 px/s gives
// 0.1 s.
float TeleportBodyClip::ShrinkTime(float pixelsPerSecond) {
    const float time = pixelsPerSecond > 200.0f ? 20.0f / pixelsPerSecond : 0.1f;
    return std::max(time, 0.01f);
}

void TeleportBodyClip::OnCollisionStartPoint(b2Body* other, b2Contact* contact) {
    if (other == nullptr || Twin() == nullptr)
        return;
    // A contact between two sensors sends nothing.
    if (contact != nullptr && contact->GetFixtureA()->IsSensor() && contact->GetFixtureB()->IsSensor())
        return;
    std::shared_ptr<BodyClip> object = PhysicsWorld::TryObjectOf(other);
    // An object already inside is not sent again, and that includes one that has just arrived from
    // the twin.
    if (!object || IsInside(*object) || !MaySend(*object))
        return;
    // The object's hooks may let go of this teleport.
    std::shared_ptr<BodyClip> self = shared_from_this();
    auto* traveller = dynamic_cast<ITeleportable*>(object.get());
    // It is marked inside before its hooks run, so another contact start during the shrink is
    // ignored.
    inside_.push_back(object);
    traveller->Teleport(*this);
    tarvel2d::SoundManager::PlaySound("teleport", 0.5f);
    // Snot stays off during the trip; MoveHero turns it back on.
    traveller->SetSnotEnabled(false);

    // Speed in pixels per second. Since 700 px/s equals 23.33 units, Scale is 1/30: 10 units/s is
    // 300 px/s and shrinks in about 0.067 s.
    const float speed = other->GetLinearVelocity().Length() / Box2DConfig::DefaultConfig().Scale;
    const float time = ShrinkTime(speed);
    // The hero shrinks through its own scale timing. Other objects tween their view to zero.
    if (dynamic_cast<HeroBodyClip*>(object.get()) != nullptr) {
        traveller->SetScaleTime(0.0f, time);
    } else if (const std::shared_ptr<tarvel2d::Node>& view = object->Clip()) {
        tarvel2d::TweeningExtensions::ScaleTo(*view, time, 0.0f);
    }
    SetPortalScale(0.2f);
    // Weak links: if the teleport or the object is gone when the shrink ends, the move is dropped.
    std::weak_ptr<BodyClip> weakSelf = self;
    std::weak_ptr<BodyClip> weakObject = object;
    Schedule(
        [weakSelf, weakObject] {
            auto teleport = std::static_pointer_cast<TeleportBodyClip>(weakSelf.lock());
            std::shared_ptr<BodyClip> travelling = weakObject.lock();
            if (teleport && travelling)
                teleport->MoveHero(travelling);
        },
        time);
    Game().LogEvent("teleport " + Name() + " sent " + TeleportObjectName(*object));
    usedEvent_.SendEvent();
}

// A contact end with either teleport takes the object off its Inside list.
void TeleportBodyClip::OnCollisionEndPoint(b2Body* other, b2Contact*) {
    if (other == nullptr)
        return;
    if (std::shared_ptr<BodyClip> object = PhysicsWorld::TryObjectOf(other))
        RemoveInside(*object);
}

void TeleportBodyClip::MoveHero(const std::shared_ptr<BodyClip>& object) {
    std::shared_ptr<TeleportBodyClip> twin = Twin();
    auto* traveller = dynamic_cast<ITeleportable*>(object.get());
    if (!twin || traveller == nullptr)
        return;
    // The object is listed inside the twin before it moves there, so the twin's contact start on
    // arrival finds it inside and does not send it back.
    twin->inside_.push_back(object);
    if (const std::shared_ptr<tarvel2d::Node>& view = object->Clip()) {
        // The view starts again from zero scale with its tweener cleaned, so ScaleHero's growth
        // starts from nothing.
        view->SetScaleVec({0.0f, 0.0f});
        view->GetTweener().Clean();
    }
    b2Body* body = object->Body();
    b2Body* exit = twin->Body();
    if (body != nullptr && exit != nullptr) {
        // The new place's contacts are found at once, so the twin sees the arrival next step.
        PhysicsWorld::Of(body).SetTransform(body, {exit->GetPosition().x, exit->GetPosition().y},
                                            body->GetAngle(), true);
    }
    traveller->AfterTeleport();
    traveller->SetSnotEnabled(true);
    // The sending ring swells to 1.2 and settles at 1.0 after 0.1 s.
    SetPortalScale(1.2f);
    ScheduleSelf(&TeleportBodyClip::RestoreScale, 0.1f);
    traveller->ForceClipPosition();
    ScaleHero(*object);
    // The twin raises UsedEvent and its ring drops to 0.2, swells to 1.2 at 1/30 s and settles at
    // 1.0 at 0.1 s.
    twin->Use();
    // Without a body there is no velocity to keep or log.
    if (body == nullptr)
        return;
    b2Vec2 velocity = body->GetLinearVelocity();
    if (limitSpeed_) {
        const float speed = velocity.Length();
        // Capping scales the vector and keeps its direction: 35 units/s becomes 23.33 units/s on
        // the same heading.
        if (speed > SpeedLimit)
            velocity *= SpeedLimit / speed;
    }
    body->SetLinearVelocity(velocity);
    body->SetAwake(true);
    Game().LogEvent("teleport " + twin->Name() + " received " + TeleportObjectName(*object) + " velocity " +
                    TeleportVelocityText(velocity));
}

void TeleportBodyClip::ScaleHero(BodyClip& object) {
    auto* traveller = dynamic_cast<ITeleportable*>(&object);
    if (traveller == nullptr)
        return;
    const float speed = object.Body() != nullptr ? object.Body()->GetLinearVelocity().Length() : 0.0f;
    // A body at rest grows over 0.1 s.
    traveller->SetScaleTime(1.0f, speed > 0.0f ? std::min(1.0f / speed, 0.1f) : 0.1f);
}

void TeleportBodyClip::Use() {
    // Keeps this teleport alive while the event's handlers run.
    std::shared_ptr<BodyClip> self = shared_from_this();
    usedEvent_.SendEvent();
    SetPortalScale(0.2f);
    ScheduleSelf(&TeleportBodyClip::RestoreScale, 0.1f);
    ScheduleSelf(&TeleportBodyClip::SetMaxScale, 1.0f / 30.0f);
}

void TeleportBodyClip::SetMaxScale() {
    SetPortalScale(1.2f);
}

void TeleportBodyClip::RestoreScale() {
    SetPortalScale(1.0f);
}

bool TeleportBodyClip::IsInside(const BodyClip& object) const {
    return std::any_of(inside_.begin(), inside_.end(), [&object](const std::weak_ptr<BodyClip>& entry) {
        // Compared by address; an entry whose object has expired never matches.
        return entry.lock().get() == &object;
    });
}

void TeleportBodyClip::RemoveInside(const BodyClip& object) {
    std::erase_if(inside_, [&object](const std::weak_ptr<BodyClip>& entry) {
        std::shared_ptr<BodyClip> live = entry.lock();
        // Also drops entries whose object is gone.
        return !live || live.get() == &object;
    });
}

void TeleportBodyClip::SetPortalScale(float scale) {
    // Nothing to do in a level without rings.
    if (portal_)
        portal_->SetTargetScale(scale);
}

void TeleportBodyClip::ScheduleSelf(void (TeleportBodyClip::*member)(), float delay) {
    // A teleport destroyed before the delay is skipped.
    std::weak_ptr<BodyClip> weak = weak_from_this();
    Schedule(
        [weak, member] {
            if (auto self = std::static_pointer_cast<TeleportBodyClip>(weak.lock()))
                ((*self).*member)();
        },
        delay);
}

std::string TeleportBodyClip::Name() const {
    return TeleportObjectName(*this);
}

} // namespace lumbrix
