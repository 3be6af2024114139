/*
 * Runs one rope's end: grabbing it with a finger, snapping it to a nearby linkable body with a
 * revolute joint, releasing it, and the rope's start eye, tail, highlight and blinking. A grab
 * needs an active, unjoined rope; it makes the end static and removes the start joint unless the
 * joint chain reaches a non-dynamic body. Each Update then eases the end toward the clamped finger
 * point, and finding a linkable non-static body within SnapRadius joins it and ends the drag.
 * EndDrag makes the end dynamic again and rebuilds the start joint from the definition captured in
 * Initialize. A release caused by the linked object's removal is deferred to the next Update
 * through releaseRequested_.
 */
#include "objects/ropes/SnotBodyClip.h"

#include "config/ChapterStyle.h"
#include "content/ClipFactory.h"
#include "content/levels/Hashtable.h"
#include "engine/input/Touch.h"
#include "engine/scene/Node.h"
#include "engine/sound/SoundManager.h"
#include "engine/util/Invariant.h"
#include "engine/util/Maths.h"
#include "engine/util/TypeName.h"
#include "progress/Achievements.h"
#include "world/LevelScene.h"
#include "world/capabilities/ISnotLinked.h"
#include "objects/eyes/MonsterEye.h"
#include "objects/hero/BlackTail.h"
#include "objects/hero/HeroBodyClip.h"
#include "world/physics/PhysicsUtil.h"
#include "world/physics/Vectors.h"
#include "objects/ropes/BlackSnotSprite.h"
#include "objects/ropes/MovableSnotEye.h"
#include "objects/ropes/SnotData.h"
#include "objects/ropes/SnotEye.h"
#include "objects/ropes/SnotPoint.h"
#include "objects/ropes/SpringSnotSprite.h"
#include "objects/devices/DragableBodyClip.h"
#include "world/scene/LevelTouches.h"
#include "world/scene/ScreenToWorld.h"

#include <box2d/b2_joint.h>
#include <box2d/b2_revolute_joint.h>

#include <cmath>

namespace lumbrix {

namespace {

// An optional true/false setting of the item; absent or unreadable reads false.
bool SnotClipFlag(const Hashtable& config, const char* key) {
    if (!config.ContainsKey(key))
        return false;
    const LevelValue value = config.GetObject(key, false);
    const std::string* text = AsString(value);
    if (text == nullptr)
        return false;
    // ParseBool throwing on text it cannot read is caught here and counts as false.
    try {
        return tarvel2d::Invariant::ParseBool(*text);
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

SnotBodyClip::~SnotBodyClip() {
    // A joined object outlives the rope only in a level being torn down; it must not call back.
    if (ISnotLinked* linked = Linkable(); linked != nullptr && removalHandler_)
        linked->RemovalEvent().RemoveListener(removalHandler_);
}

void SnotBodyClip::Initialize() {
    // Before the parts are made: a start that can be carried has a clip of its own.
    movable_ = SnotClipFlag(*Config(), "movable");
    SnotBodyClipBase::Initialize();
    // The length is copied once the base has built the parts. GetDragTarget scales it by DragReach
    // to limit how far the end can be pulled from the start.
    length_ = Data()->Length;
    dynamicDrag_ = SnotClipFlag(*Config(), "dynamicDrag");
    if (Plain())
        SetDamping(0.5f);

    auto self = std::dynamic_pointer_cast<SnotBodyClip>(shared_from_this());
    b2Body* startBody = Data()->StartBody();
    // A movable start gets its own SnotPoint at the start body's position, already occupied, so
    // the MovableSnotEye has a point to return to. Otherwise a fixed SnotEye sits on the start.
    if (movable_ && startBody != nullptr) {
        ownPoint_ = BodyClip::Make<SnotPoint>(BodyClip::Builder(), nullptr, nullptr, nullptr);
        ownPoint_->Create(ToVector2(startBody->GetPosition()));
        ownPoint_->SetOccupied(true);
        startEye_ = BodyClip::Make<MovableSnotEye>(BodyClip::Builder(), startBody, self, ownPoint_);
    } else if (startBody != nullptr) {
        startEye_ = BodyClip::Make<SnotEye>(BodyClip::Builder(), startBody, self);
    }

    // Captured before any grab, so RebuildStartJoint can recreate the joint after TryRemoveJoint
    // destroys it.
    startJointDef_ = RevoluteJointDef(Data()->World(), Data()->StartJoint.As<b2RevoluteJoint>());
    Game().Touches().AddPositionProvider({std::dynamic_pointer_cast<IVectorPositionProvider>(self), 1.0f});

    if (Plain() && (Game().IsBlack() || Game().ChapterIndex() == Chapters::Bonus) && Body() != nullptr) {
        tail_ = std::make_shared<BlackTail>(Body(), BodyClip::Builder(),
                                            Game().IsBlack() ? "snotTailTextureBlack" : "McTailTextureGreen");
        tail_->Width = 20.0f;
        Game().ContentNode()->AddChild(tail_, 3);
    }

    // The first blink comes after 1 + r, or after 5 + 3r when the level index is 169 (r = 0.5
    // gives 1.5 or 6.5). Later blinks are rescheduled by Blink itself. The weak capture makes the
    // action do nothing once the rope is gone.
    const float r = static_cast<float>(tarvel2d::Maths::NextDouble());
    const float firstBlink = Game().LevelIndex() == 169 ? 5.0f + 3.0f * r : 1.0f + r;
    std::weak_ptr<SnotBodyClip> weak = self;
    Schedule(tarvel2d::Action([weak] {
                 if (auto rope = weak.lock())
                     rope->Blink();
             }),
             firstBlink);

    // When the start's anchor belongs to a DragableBodyClip, it is kept as the platform and its
    // clip's layer is given to the container. The layer changes in TouchBegan, JoinToPosition,
    // ReleaseSnot and EndDrag are guarded by Platform().
    if (b2Body* anchor = Data()->AnchorBody()) {
        std::shared_ptr<BodyClip> holder = PhysicsWorld::TryObjectOf(anchor);
        if (holder && dynamic_cast<DragableBodyClip*>(holder.get()) != nullptr) {
            platform_ = holder;
            const std::shared_ptr<tarvel2d::Node>& platformClip = holder->Clip();
            if (platformClip && platformClip->Parent() != nullptr) {
                const int layer = platformClip->Layer();
                platformClip->Parent()->ChangeChildLayer(platformClip, layer);
                SetContainerLayer(layer);
            }
        }
    }
}

// The chapter checks come before the colour checks, so the bonus and last chapters pick their
// names whatever the colour. A movable start in a black level outside those chapters gives
// McSnotCarryStartBlack.
std::string SnotBodyClip::BaseClipName() const {
    LevelScene& game = Game();
    // A start that can be carried wears a ring, so that it reads apart from a fixed one.
    const std::string start = movable_ ? "McSnotCarryStart" : "McSnotStart";
    if (game.ChapterIndex() == Chapters::Bonus)
        return start + "_6";
    if (game.ChapterIndex() == Chapters::Last)
        return start;
    if (game.IsBlack())
        return start + "Black";
    if (game.IsWhite())
        return start + "White";
    return start;
}

// Same order of checks as BaseClipName, without a movable variant.
std::string SnotBodyClip::BaseEndClipName() const {
    LevelScene& game = Game();
    if (game.ChapterIndex() == Chapters::Bonus)
        return "McSnotEnd_6";
    if (game.ChapterIndex() == Chapters::Last)
        return "McSnotEnd";
    if (game.IsBlack())
        return "McSnotEndBlack";
    if (game.IsWhite())
        return "McSnotEndWhite";
    return "McSnotEnd";
}

// Same order: bonus chapter first, then black, then white. The last chapter fails both colour
// tests, so it always gets the spring sprite.
std::shared_ptr<LongNeckSprite> SnotBodyClip::CreateClip() {
    LevelScene& game = Game();
    auto self = std::dynamic_pointer_cast<SnotBodyClipBase>(shared_from_this());
    if (game.ChapterIndex() == Chapters::Bonus)
        return std::make_shared<GreenSnotSprite>(game, self, StartWidth(), Width(), EndWidth());
    if (game.ChapterIndex() != Chapters::Last && game.IsBlack())
        return std::make_shared<BlackSnotSprite>(game, self, StartWidth(), Width(), EndWidth());
    if (game.ChapterIndex() != Chapters::Last && game.IsWhite())
        return std::make_shared<WhiteSnotSprite>(game, self, StartWidth(), Width(), EndWidth());
    return std::make_shared<SpringSnotSprite>(game, self, StartWidth(), Width(), EndWidth());
}

// The highlight exists only for plain ropes outside black levels. Its pulse speed is 0.05 plus up
// to 0.05 times NextDouble, picked once. The container goes to layer 4, the same value EndDrag and
// ReleaseSnot later pass to SetContainerLayer.
void SnotBodyClip::AddClipsToStage() {
    LevelScene& game = Game();
    if (Plain() && !game.IsBlack()) {
        highlight_ = ClipFactory::Create(game.ChapterIndex() == Chapters::NewFriend
                                             ? ChapterStyle::Art(Chapters::NewFriend, "McSnotEndHighlite_7")
                                             : "common/McSnotEndHighlite");
        const float speed = 0.05f + 0.05f * static_cast<float>(tarvel2d::Maths::NextDouble());
        highlightPulse_.emplace(0.0f, 1.0f, speed);
    }
    const std::shared_ptr<tarvel2d::Node>& container = Container();
    if (highlight_)
        container->AddChild(highlight_, 0);
    container->AddChild(Sprite(), 0);
    container->AddChild(EndClip(), 0);
    container->AddChild(BaseClip(), 0);
    if (Eye())
        container->AddChild(Eye(), 0);
    game.ContentNode()->AddChild(container, 4);
}

void SnotBodyClip::Report(const std::string& line) const {
    Game().LogEvent(line);
}

tarvel2d::Vector2 SnotBodyClip::TouchPoint(const tarvel2d::Touch& touch) const {
    return ScreenToWorld(*Game().ContentNode(), touch.Position());
}

// Always the base end position, even while joined. EndPosition instead reads the link joint's
// anchor at that time.
tarvel2d::Vector2 SnotBodyClip::PositionVec() const {
    return SnotBodyClipBase::EndPosition();
}

tarvel2d::Vector2 SnotBodyClip::EndPosition() const {
    if (joined_) {
        if (b2Joint* joint = linkJoint_.Get())
            return ToVector2(joint->GetAnchorB());
    }
    return SnotBodyClipBase::EndPosition();
}

// A movable start follows the start body's live position.
tarvel2d::Vector2 SnotBodyClip::StartPosition() const {
    if (movable_) {
        if (b2Body* start = Data()->StartBody())
            return ToVector2(start->GetPosition());
    }
    return SnotBodyClipBase::StartPosition();
}

// Null when the linked object is gone or does not implement ISnotLinked.
ISnotLinked* SnotBodyClip::Linkable() const {
    std::shared_ptr<BodyClip> object = linkedObject_.lock();
    return object ? dynamic_cast<ISnotLinked*>(object.get()) : nullptr;
}

const std::vector<std::string>& SnotBodyClip::JoinSounds() const {
    static const std::vector<std::string> sounds{"leapOn1", "newClip"};
    return sounds;
}

// Parts are woken so that sleeping ones start moving under the new damping.
void SnotBodyClip::SetDamping(float damping) {
    for (b2Body* part : Data()->Bodies) {
        part->SetAwake(true);
        part->SetLinearDamping(damping);
    }
}

void SnotBodyClip::SetPlainDamping(float damping) {
    if (Plain())
        SetDamping(damping);
}

void SnotBodyClip::StopParts() {
    for (b2Body* part : Data()->Bodies)
        part->SetLinearVelocity(0.2f * part->GetLinearVelocity());
}

// Refused while another touch drags, while joined or inactive, or with no end body. On a movable
// rope, a touch nearer the start than the end is left to the start eye. dragTouch_ is set before
// TryRemoveJoint, which lets the connectivity walk skip this held end. The end is placed on the
// drag target straight away.
bool SnotBodyClip::TouchBegan(tarvel2d::Touch& touch) {
    b2Body* end = Body();
    if (dragTouch_ != nullptr || joined_ || !active_ || end == nullptr)
        return false;
    const tarvel2d::Vector2 p = TouchPoint(touch);
    if (movable_) {
        b2Body* start = Data()->StartBody();
        if (start != nullptr &&
            (p - ToVector2(start->GetPosition())).Length() < (p - ToVector2(end->GetPosition())).Length())
            return false;
    }
    if (!Platform())
        SetContainerLayer(5);
    dragTouch_ = &touch;
    Data()->World().SetType(end, b2_staticBody);
    SetPlainDamping(3.0f);
    TryRemoveJoint();
    const BodyAndPoint target = GetDragTarget();
    Data()->World().SetTransform(end, target.Point, end->GetAngle());
    tarvel2d::SoundManager::PlaySound("leapOn1", 0.5f);
    Report("rope grabbed");
    return true;
}

void SnotBodyClip::TouchEnd(tarvel2d::Touch& touch) {
    if (&touch == dragTouch_)
        EndDrag();
}

// The finger point, or the end's base position without a drag, is clamped to a circle of length_ *
// DragReach() around the start. With length 10, a factor of 1.5 and the finger 20 from the start
// along x, p lands 15 along x. The distance > 0 test keeps a zero offset from being divided.
BodyAndPoint SnotBodyClip::GetDragTarget() const {
    tarvel2d::Vector2 p = dragTouch_ != nullptr ? TouchPoint(*dragTouch_) : SnotBodyClipBase::EndPosition();
    if (b2Body* start = Data()->StartBody()) {
        const tarvel2d::Vector2 centre = ToVector2(start->GetPosition());
        const float reach = length_ * DragReach();
        const tarvel2d::Vector2 offset = p - centre;
        const float distance = offset.Length();
        if (distance > reach && distance > 0.0f)
            p = centre + offset / distance * reach;
    }
    return GetDragTarget(p);
}

// Only non-static bodies within SnapRadius whose clip is ISnotLinked with SnotEnabled are
// accepted. The nearest one wins, and on ties the first found is kept; its position becomes the
// point. With no match, Body is null and the point is the input, which callers read as no snap.
BodyAndPoint SnotBodyClip::GetDragTarget(tarvel2d::Vector2 point) const {
    const float radius = SnapRadius();
    const auto accepts = [radius](BodyClip& candidate, const std::any& argument) {
        b2Body* body = candidate.Body();
        if (body == nullptr || body->GetType() == b2_staticBody)
            return false;
        const auto at = std::any_cast<tarvel2d::Vector2>(argument);
        if ((ToVector2(body->GetPosition()) - at).Length() >= radius)
            return false;
        auto* linkable = dynamic_cast<ISnotLinked*>(&candidate);
        return linkable != nullptr && linkable->SnotEnabled();
    };
    BodyAndPoint best{nullptr, point};
    float bestDistance = 0.0f;
    for (const std::shared_ptr<BodyClip>& candidate :
         PhysicsUtil::Query(Data()->World(), point, radius, accepts, std::any(point))) {
        b2Body* body = candidate->Body();
        const float distance = (ToVector2(body->GetPosition()) - point).Length();
        if (best.Body == nullptr || distance < bestDistance) {
            best = {body, ToVector2(body->GetPosition())};
            bestDistance = distance;
        }
    }
    return best;
}

// A release asked for by OnLinkedRemoved runs here, outside the removal event. For 0.3 of level
// time after a drag ends, the free end still snaps to a linkable body it passes over. releaseTime_
// is cleared once joined so the window does not reopen.
void SnotBodyClip::Update(float dt) {
    if (releaseRequested_) {
        ReleaseSnot();
        releaseRequested_ = false;
    }
    if (dragTouch_ != nullptr) {
        for (b2Body* part : Data()->Bodies)
            part->SetAwake(true);
    }
    if (!joined_) {
        std::optional<BodyAndPoint> target;
        if (dragTouch_ != nullptr) {
            target = GetDragTarget();
        } else if (releaseTime_ > 0.0f && Game().LevelTime() - releaseTime_ <= 0.3f && Body() != nullptr) {
            const BodyAndPoint found = GetDragTarget(ToVector2(Body()->GetPosition()));
            if (found.Body != nullptr)
                target = found;
        }
        if (target)
            UpdateDragBodyPosition(*target, dt / 3.0f);
    }
    if (joined_)
        releaseTime_ = 0.0f;
    if (auto* spring = dynamic_cast<SpringSnotSprite*>(Sprite().get()))
        spring->SetGlowOn(dragTouch_ != nullptr || joined_ || blinking_);

    SnotBodyClipBase::Update(dt);

    // The opacity is the pulse value times 80 plus 80, truncated, over 255; a value of 0.5 gives
    // 120/255.
    if (highlight_ && highlightPulse_) {
        highlight_->SetPosition(EndClip()->Position());
        highlight_->SetOpacityFloat(
            static_cast<float>(static_cast<int>(highlightPulse_->Value() * 80.0f + 80.0f)) / 255.0f);
        highlightPulse_->Update(dt);
    }
    // A movable start's base clip and eye follow the start body each frame.
    if (movable_ && startEye_ && startEye_->Body() != nullptr) {
        BaseClip()->SetPosition(ToPixels(ToVector2(startEye_->Body()->GetPosition())));
        if (Eye())
            Eye()->SetPosition(BaseClip()->Position());
    }
    if (tail_)
        tail_->UpdateNode(dt);
    // Opacity steps 0.05 per update toward 1 for an active rope and toward 0.5 for an inactive
    // one, snapping when within 0.05. From 0.62 it goes 0.57, 0.52, then 0.5. The end clip is
    // white scaled by the same value.
    const float target = active_ ? 1.0f : 0.5f;
    const float opacity = Sprite()->OpacityFloat();
    const float next =
        std::abs(opacity - target) <= 0.05f ? target : opacity + (target > opacity ? 0.05f : -0.05f);
    Sprite()->SetOpacityFloat(next);
    EndClip()->SetColor(tarvel2d::Color::White() * next);
}

// The end is moved through PhysicsUtil::Move. A target carrying a body joins at once and ends the
// drag, so one frame in reach is enough to snap.
void SnotBodyClip::UpdateDragBodyPosition(const BodyAndPoint& target, float dt) {
    b2Body* end = Body();
    if (end == nullptr)
        return;
    PhysicsUtil::Move(end, target.Point, end->GetAngle(), 0.5f, dt);
    if (target.Body != nullptr) {
        JoinToPosition(target.Body, target.Point);
        EndDrag();
    }
}

// Refuses null bodies and a join to the end itself. The end is placed on the point and stopped
// before the joint is made, so anchor A is the end's centre, anchor B is the same world point in
// the other body's frame, and the reference angle keeps the current relative rotation. Only
// ISnotLinked objects get their rope count raised and a removal listener; other bodies are joined
// but never tracked.
void SnotBodyClip::JoinToPosition(b2Body* body, tarvel2d::Vector2 point) {
    b2Body* end = Body();
    if (end == nullptr || body == nullptr || body == end)
        return;
    std::shared_ptr<BodyClip> object = PhysicsWorld::TryObjectOf(body);
    std::string name = "-";
    int32_t count = 0;
    if (auto* linkable = dynamic_cast<ISnotLinked*>(object.get())) {
        linkedObject_ = object;
        count = linkable->RopeCount() + 1;
        linkable->SetRopeCount(count);
        if (dynamic_cast<HeroBodyClip*>(object.get()) != nullptr && count >= 6) {
            Achievements::AwardAchievement(Achievements::Spider);
            Report(std::string("achievement ") + Achievements::Spider);
        }
        std::weak_ptr<SnotBodyClip> weak = std::dynamic_pointer_cast<SnotBodyClip>(shared_from_this());
        removalHandler_ = tarvel2d::Action([weak] {
            if (auto rope = weak.lock())
                rope->OnLinkedRemoved();
        });
        linkable->RemovalEvent().AddListener(removalHandler_);
        name = tarvel2d::ShortTypeName(typeid(*object));
    }
    tarvel2d::SoundManager::PlayRandomSound(JoinSounds(), 0.5f);
    SetPlainDamping(0.0f);
    PhysicsWorld& world = Data()->World();
    world.SetTransform(end, point, end->GetAngle());
    end->SetLinearVelocity(b2Vec2_zero);
    end->SetAngularVelocity(0.0f);
    b2RevoluteJointDef def;
    def.bodyA = end;
    def.bodyB = body;
    def.localAnchorA = b2Vec2_zero;
    def.localAnchorB = body->GetLocalPoint(ToB2(point));
    def.referenceAngle = body->GetAngle() - end->GetAngle();
    def.collideConnected = false;
    linkJoint_ = world.CreateJoint(def);
    joined_ = true;
    if (Eye())
        Eye()->SetOpen(true);
    if (!Platform())
        SetContainerLayer(5);
    Report("rope joined " + name + " RopeCount " + std::to_string(count));
    linked_.SendEvent();
}

// This only sets a flag; the release happens at the start of the next Update.
void SnotBodyClip::OnLinkedRemoved() {
    releaseRequested_ = true;
}

// The unjoin runs only when joined, but any drag is always ended. The linked object's rope count
// drops by one, and the hero check runs again on the lowered count. A plain rope's end gets a push
// of 10 toward the start.
void SnotBodyClip::ReleaseSnot() {
    if (joined_) {
        static const std::vector<std::string> sounds{"leapOn2", "leapOn3", "newClip1"};
        tarvel2d::SoundManager::PlayRandomSound(sounds, 0.5f);
        SetPlainDamping(0.5f);
        std::string name = "-";
        int32_t count = 0;
        std::shared_ptr<BodyClip> object = linkedObject_.lock();
        if (auto* linkable = object ? dynamic_cast<ISnotLinked*>(object.get()) : nullptr) {
            count = linkable->RopeCount() - 1;
            linkable->SetRopeCount(count);
            if (dynamic_cast<HeroBodyClip*>(object.get()) != nullptr && count >= 6) {
                Achievements::AwardAchievement(Achievements::Spider);
                Report(std::string("achievement ") + Achievements::Spider);
            }
            if (removalHandler_)
                linkable->RemovalEvent().RemoveListener(removalHandler_);
            name = tarvel2d::ShortTypeName(typeid(*object));
        }
        removalHandler_ = {};
        linkedObject_.reset();
        // A joint gone with one of its bodies reads null and is not removed again.
        if (linkJoint_)
            Data()->World().DestroyJoint(linkJoint_);
        linkJoint_.Reset();
        joined_ = false;
        if (Eye())
            Eye()->SetOpen(false);
        if (b2Body* end = Body(); end != nullptr && Plain()) {
            const tarvel2d::Vector2 toStart = StartPosition() - ToVector2(end->GetPosition());
            const float distance = toStart.Length();
            if (distance > 0.0f)
                end->ApplyForceToCenter(ToB2(toStart / distance * 10.0f), true);
        }
        if (!Platform())
            SetContainerLayer(4);
        Report("rope released " + name + " RopeCount " + std::to_string(count));
        released_.SendEvent();
    }
    EndDrag();
}

// Does nothing without a drag touch, so ReleaseSnot can call it when no drag is running. It stamps
// releaseTime_ to open Update's snap window, and rebuilds the start joint only if this drag
// removed it.
void SnotBodyClip::EndDrag() {
    if (dragTouch_ == nullptr)
        return;
    releaseTime_ = Game().LevelTime();
    SetPlainDamping(0.5f);
    if (b2Body* end = Body())
        Data()->World().SetType(end, b2_dynamicBody);
    if (!Platform())
        SetContainerLayer(4);
    dragTouch_ = nullptr;
    if (jointRemoved_) {
        jointRemoved_ = false;
        RebuildStartJoint();
    }
}

// The start body is stopped first. B's stored local anchor, taken to world space, gives A's local
// anchor, so the pin lands where B's anchor point is now. The reference angle becomes the current
// relative angle. Missing or identical bodies leave the rope without a start joint.
void SnotBodyClip::RebuildStartJoint() {
    b2Body* start = Data()->StartBody();
    if (start != nullptr) {
        start->SetLinearVelocity(b2Vec2_zero);
        start->SetAngularVelocity(0.0f);
    }
    b2Body* a = startJointDef_.BodyA();
    b2Body* b = startJointDef_.BodyB();
    if (a == nullptr || b == nullptr || a == b)
        return;
    const b2Vec2 world = b->GetWorldPoint(ToB2(startJointDef_.LocalAnchorB()));
    b2RevoluteJointDef def;
    def.bodyA = a;
    def.bodyB = b;
    def.localAnchorA = a->GetLocalPoint(world);
    def.localAnchorB = ToB2(startJointDef_.LocalAnchorB());
    def.referenceAngle = b->GetAngle() - a->GetAngle();
    def.collideConnected = false;
    Data()->StartJoint = Data()->World().CreateJoint(def);
}

// Keeps the start joint when the joint chain reaches a non-dynamic body. jointRemoved_ stops a
// second removal before EndDrag rebuilds the joint.
void SnotBodyClip::TryRemoveJoint() {
    if (jointRemoved_ || IsConnectedToStatic())
        return;
    if (Data()->StartJoint)
        Data()->World().DestroyJoint(Data()->StartJoint);
    Data()->StartJoint.Reset();
    jointRemoved_ = true;
}

// Ropes with dynamicDrag always count as unconnected, so a grab always removes their start joint.
// The walk starts at the start body, which is already marked visited.
bool SnotBodyClip::IsConnectedToStatic() const {
    if (dynamicDrag_)
        return false;
    b2Body* start = Data()->StartBody();
    if (start == nullptr)
        return false;
    std::unordered_set<const b2Body*> visited{start};
    return Walk(start, visited);
}

// Used when a walk passes into another rope: that rope's start is searched, and its end too unless
// it is being held.
bool SnotBodyClip::ConnectedToStatic(std::unordered_set<const b2Body*>& visited) const {
    if (b2Body* start = Data()->StartBody(); start != nullptr && Walk(start, visited))
        return true;
    b2Body* end = Body();
    // A held end is static, so searching it would make every grab find itself connected.
    return dragTouch_ == nullptr && end != nullptr && Walk(end, visited);
}

// A non-dynamic body counts as connected at once. Otherwise each jointed neighbour not yet visited
// is followed. A neighbour belonging to a rope hands over to that rope's ConnectedToStatic, so the
// search crosses ropes through their far ends. visited stops joint cycles from looping.
bool SnotBodyClip::Walk(const b2Body* body, std::unordered_set<const b2Body*>& visited) {
    if (body->GetType() != b2_dynamicBody)
        return true;
    // A snapshot: the walk must not depend on the list it walks staying as it is.
    std::vector<const b2Body*> others;
    for (const b2JointEdge* edge = body->GetJointList(); edge != nullptr; edge = edge->next)
        others.push_back(edge->other);
    for (const b2Body* other : others) {
        if (!visited.insert(other).second)
            continue;
        std::shared_ptr<BodyClip> object = PhysicsWorld::TryObjectOf(other);
        if (auto* rope = dynamic_cast<SnotBodyClip*>(object.get())) {
            if (rope->ConnectedToStatic(visited))
                return true;
        } else if (Walk(other, visited)) {
            return true;
        }
    }
    return false;
}

// Reschedules itself first, after 10 plus up to 15 times NextDouble, so the cycle continues even
// when this blink is skipped. A joined rope skips it because joining already opened the eye.
// Otherwise the eye stays open for 2 plus up to 3 times NextDouble.
void SnotBodyClip::Blink() {
    std::weak_ptr<SnotBodyClip> weak = std::dynamic_pointer_cast<SnotBodyClip>(shared_from_this());
    Schedule(tarvel2d::Action([weak] {
                 if (auto rope = weak.lock())
                     rope->Blink();
             }),
             10.0f + 15.0f * static_cast<float>(tarvel2d::Maths::NextDouble()));
    if (joined_)
        return;
    blinking_ = true;
    if (Eye())
        Eye()->SetOpen(true);
    Schedule(tarvel2d::Action([weak] {
                 if (auto rope = weak.lock())
                     rope->EndBlink();
             }),
             2.0f + 3.0f * static_cast<float>(tarvel2d::Maths::NextDouble()));
}

// Leaves the eye open if the rope joined in the meantime.
void SnotBodyClip::EndBlink() {
    blinking_ = false;
    if (!joined_ && Eye())
        Eye()->SetOpen(false);
}

} // namespace lumbrix
