/*
 * Runs a trampoline band of planks on spring links. The constructor puts a TrampolinePartBodyClip
 * on every plank; Initialize links the parts to this object and derives the rest centre, normal
 * and stretch limits from the band's ends, and the parts then pass touches and contacts back.
 * While dragged, a mouse joint on the middle plank chases the finger each Update. Launch impulses
 * the band and its load toward the rest centre, and OnCollisionStart carries late landings the
 * same way.
 */
#include "objects/trampolines/TrampolineBodyClip.h"

#include "engine/util/Maths.h"
#include "world/builder/ItemValues.h"
#include "world/builder/LumbrixLevelBuilder.h"
#include "content/levels/Hashtable.h"
#include "engine/Tarvel2DGame.h"
#include "engine/input/Touch.h"
#include "engine/scene/Node.h"
#include "engine/sound/SoundManager.h"
#include "engine/util/Exceptions.h"
#include "world/LevelScene.h"
#include "objects/hero/HeroBodyClip.h"
#include "world/physics/Box2DConfig.h"
#include "world/physics/PhysicsUtil.h"
#include "world/physics/PhysicsWorld.h"
#include "objects/ropes/SnotData.h"
#include "objects/ropes/SnotSprite.h"
#include "objects/ropes/Trajectory.h"
#include "objects/trampolines/TrampolinePartBodyClip.h"
#include "objects/trampolines/TrampolineSprites.h"
#include "world/scene/LevelFlow.h"
#include "world/scene/LevelTouches.h"
#include "world/scene/ScreenToWorld.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace lumbrix {

namespace {

tarvel2d::Vector2 TrampolineVec(const b2Vec2& v) {
    return {v.x, v.y};
}

b2Vec2 TrampolineB2(tarvel2d::Vector2 v) {
    return {v.X, v.Y};
}

// The preview's dots load through the running game; a level built by a tool has none.
bool TrampolineCanLoadArt() {
    tarvel2d::Tarvel2DGame* game = tarvel2d::Tarvel2DGame::Instance();
    return game != nullptr && game->Config() != nullptr;
}

// Prints with the given decimals, turning anything that would round to zero into plain zero so no
// negative zero shows: -0.004 at 2 decimals is below 0.005 and prints "0.00".
std::string TrampolineNumber(float value, int decimals) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals,
                  static_cast<double>(std::abs(value) < 0.5f * std::pow(10.0f, -decimals) ? 0.0f : value));
    return text;
}

std::string TrampolineVelocity(const b2Body* body) {
    const b2Vec2 v = body->GetLinearVelocity();
    return "(" + TrampolineNumber(v.x, 2) + ", " + TrampolineNumber(v.y, 2) + ")";
}

} // namespace

TrampolineBodyClip::TrampolineBodyClip(LevelBuilderBase* builder, std::shared_ptr<SnotData> data,
                                       std::shared_ptr<tarvel2d::Node> view,
                                       std::shared_ptr<Hashtable> config)
    : SnotBodyClipBase(builder, std::move(data), std::move(view), std::move(config)) {
    // Every plank carries a part of this kind (a part made by another kind of builder is replaced);
    // the last plank's part gives its body up to the trampoline.
    SnotData& band = *Data();
    for (std::size_t i = 0; i < band.Bodies.size(); ++i) {
        b2Body* plank = band.Bodies[i];
        std::shared_ptr<BodyClip> existing = PhysicsWorld::TryObjectOf(plank);
        auto part = std::dynamic_pointer_cast<TrampolinePartBodyClip>(existing);
        if (!part) {
            // A foreign object lets go of the plank, and the new part takes its slot in Segments,
            // or is appended when that object had no slot or there was no object.
            if (existing)
                existing->SetBody(nullptr);
            part = BodyClip::Make<TrampolinePartBodyClip>(builder, plank, nullptr, nullptr);
            auto slot = std::find(band.Segments.begin(), band.Segments.end(), existing);
            if (existing && slot != band.Segments.end())
                *slot = part;
            else
                band.Segments.push_back(part);
        }
        part->SetData(Data());
        if (i + 1 == band.Bodies.size()) {
            part->SetBody(nullptr);
            endPart_ = part;
        }
    }
}

TrampolineBodyClip::~TrampolineBodyClip() = default;

void TrampolineBodyClip::Initialize() {
    // Rotation is checked before the base Initialize, so an invalid item fails before any base
    // setup is done.
    if (!Config()->ContainsKey("rotation"))
        throw tarvel2d::InvalidDataException("A trampoline needs its \"rotation\" (degrees).");
    const float rotation = Config()->GetFloat("rotation");
    if (!std::isfinite(rotation))
        throw tarvel2d::InvalidDataException("A trampoline's \"rotation\" must be finite.");
    SnotBodyClipBase::Initialize();

    auto self = std::static_pointer_cast<TrampolineBodyClip>(shared_from_this());
    const std::vector<b2Body*>& planks = Data()->Bodies;
    const int n = static_cast<int>(planks.size());
    // Only planks 2 through n-3, plus the last plank through endPart_, learn the trampoline; with
    // n = 9 that is planks 2 to 6 and 8, while 0, 1 and 7 know none and refuse touches.
    for (int i = 2; i <= n - 3; ++i) {
        if (auto part =
                std::dynamic_pointer_cast<TrampolinePartBodyClip>(PhysicsWorld::TryObjectOf(planks[i])))
            part->SetTrampoline(self);
    }
    if (endPart_)
        endPart_->SetTrampoline(self);

    // a is the band's start and b the last plank's body; their midpoint is the point launches aim
    // at.
    const tarvel2d::Vector2 a = StartPosition();
    const tarvel2d::Vector2 b = TrampolineVec(Body()->GetPosition());
    restCentre_ = (a + b) / 2.0f;
    span_ = tarvel2d::Vector2::Distance(a, b);
    const tarvel2d::Vector2 along = b - a;
    const float length = along.Length();
    // The band's direction turned a quarter counter-clockwise: along (6, 0) gives (0, 1); a
    // zero-length band falls back to (0, 1).
    normal_ = length > 0.0f ? tarvel2d::Vector2(-along.Y / length, along.X / length)
                            : tarvel2d::Vector2(0.0f, 1.0f);
    // Limits grow with band length: a band twice UnitSpan gives launchScale 2, minStretch 3.243,
    // maxStretch 10 and range 6.757.
    launchScale_ = span_ / UnitSpan;
    minStretch_ = RestStretch * launchScale_;
    maxStretch_ = 5.0f * launchScale_;
    stretchRange_ = maxStretch_ - minStretch_;

    if (TrampolineCanLoadArt()) {
        trajectory_ = ParticleSystem::Make<lumbrix::Trajectory>(Game());
        trajectory_->SetPower(launchScale_);
        Game().ContentNode()->AddChild(trajectory_, 11);
        trajectory_->SetPosition(restCentre_ / Scale());
        trajectory_->SetAngle(tarvel2d::Maths::Radians(rotation) + tarvel2d::Maths::Pi / 2.0f);
    }
    // Starting at CarryWindow means no landing is carried before the first launch.
    carryTime_ = CarryWindow;
    SetJointsDamping(1.0f);
}

void TrampolineBodyClip::InitSizes() {
    SnotBodyClipBase::InitSizes();
    SetStartWidth(14.0f * Scale());
    SetEndWidth(14.0f * Scale());
    SetWidth(6.0f * Scale());
}

std::string TrampolineBodyClip::BaseEndClipName() const {
    return Game().IsBlack()   ? "McTrampolineEndBlack"
           : Game().IsWhite() ? "McTrampolineEndWhite"
                              : "McTrampolineEnd";
}

std::string TrampolineBodyClip::BaseClipName() const {
    return BaseEndClipName();
}

std::shared_ptr<LongNeckSprite> TrampolineBodyClip::CreateClip() {
    auto self = std::static_pointer_cast<SnotBodyClipBase>(shared_from_this());
    if (Game().IsWhite())
        return std::make_shared<WhiteTrampolineSprite>(Game(), self, StartWidth(), Width(), EndWidth());
    if (Game().IsBlack())
        return std::make_shared<BlackTrampolineSprite>(Game(), self, StartWidth(), Width(), EndWidth());
    return std::make_shared<SnotSprite>(self, StartWidth(), Width(), EndWidth());
}

// Starts at index 1, so the first link keeps its spring; null entries are passed over.
void TrampolineBodyClip::SetJointsDamping(float damping) {
    SnotData& band = *Data();
    for (std::size_t i = 1; i < band.Joints.size(); ++i) {
        if (band.Joints[i])
            band.World().SetSpring(band.Joints[i], 4.5f, damping);
    }
}

// Middle by index: five planks give index 2, four give index 2, the upper of the two middles; an
// empty band gives nullptr, which the drag and launch code check.
b2Body* TrampolineBodyClip::CenterBody() const {
    const std::vector<b2Body*>& planks = Data()->Bodies;
    return planks.empty() ? nullptr : planks[planks.size() / 2];
}

tarvel2d::Vector2 TrampolineBodyClip::DragTarget() const {
    if (auto* joint = mouseJoint_.As<b2MouseJoint>())
        return TrampolineVec(joint->GetTarget());
    return restCentre_;
}

void TrampolineBodyClip::Update(float dt) {
    SnotBodyClipBase::Update(dt);
    std::shared_ptr<BodyClip> self = shared_from_this();
    if (endPart_)
        endPart_->Update(dt);
    // The clock runs every frame, dragged or not; Launch sets it to 0 to open the carry window.
    carryTime_ += dt;
    if (!dragging_ || dragTouch_ == nullptr)
        return;
    LevelScene& game = Game();
    const tarvel2d::Vector2 finger =
        ScreenToWorld(*game.ContentNode(), dragTouch_->Position());
    const tarvel2d::Vector2 offset = finger - restCentre_;
    // The dot product is the finger's signed distance across the band's line; a pull counts only
    // past -RestStretch, so a dot of -1.0 ends the drag without any launch.
    if (tarvel2d::Vector2::Dot(offset, normal_) > -RestStretch) {
        // Back over the band's line: the touch is free again (a plank under it may take it anew).
        game.Touches().FreeTouch(*dragTouch_);
        StopDrag();
        return;
    }
    UpdateDragPositionTime(offset, dt);
}

void TrampolineBodyClip::UpdateDragPositionTime(tarvel2d::Vector2 offset, float dt) {
    float length = offset.Length();
    // The pull is clamped to maxStretch_ keeping its direction: (0, -12) with maxStretch 10
    // becomes (0, -10).
    if (length > maxStretch_) {
        offset = offset * (maxStretch_ / length);
        length = maxStretch_;
    }
    if (trajectory_) {
        trajectory_->SetAngle(std::atan2(offset.Y, offset.X) + tarvel2d::Maths::Pi);
        trajectory_->SetPower(std::max(length - RestStretch, 0.0f) * launchScale_);
    }
    // The preview shows once the pull exceeds RestStretch by more than 1 (any positive launchScale
    // cancels out): a pull of 2.0 stays hidden, one of 3.0 shows.
    const bool show = std::max(length - RestStretch, 0.0f) * launchScale_ > launchScale_;
    if (show != previewShown_) {
        previewShown_ = show;
        if (trajectory_) {
            if (show)
                trajectory_->Show();
            else
                trajectory_->Hide();
        }
    }

    b2Body* centre = CenterBody();
    if (centre == nullptr)
        return;
    const tarvel2d::Vector2 middle = TrampolineVec(centre->GetWorldCenter());
    // The joint's target is the finger point but never more than TargetLead beyond the middle
    // plank: a lead of 3.0 is cut to 1.667 along the same line.
    tarvel2d::Vector2 target = restCentre_ + offset;
    const tarvel2d::Vector2 lead = target - middle;
    const float leadLength = lead.Length();
    if (leadLength > TargetLead)
        target = middle + lead * (TargetLead / leadLength);
    if (auto* joint = mouseJoint_.As<b2MouseJoint>())
        joint->SetTarget(TrampolineB2(target));

    // What lies on the band is drawn toward its middle.
    for (b2Body* plank : Data()->Bodies) {
        for (b2ContactEdge* edge = plank->GetContactList(); edge != nullptr; edge = edge->next) {
            b2Body* other = edge->other;
            // Only touching contacts with a body whose first fixture is not a sensor are drawn;
            // later fixtures are not checked.
            if (!edge->contact->IsTouching() || other->GetFixtureList() == nullptr ||
                other->GetFixtureList()->IsSensor())
                continue;
            const tarvel2d::Vector2 toward = middle - TrampolineVec(other->GetWorldCenter());
            const float distance = toward.Length();
            if (distance <= 0.0f)
                continue;
            // Force is mass × 3 × dt × 30, e.g. 3 N on a 2 kg body at dt = 1/60; a body touching
            // several planks is pulled once per contact.
            const float force = other->GetMass() * 3.0f * dt * 30.0f;
            other->ApplyForce(TrampolineB2(toward * (force / distance)), other->GetWorldCenter(), true);
        }
    }
}

void TrampolineBodyClip::StartDrag(tarvel2d::Touch& touch) {
    dragTouch_ = &touch;
    std::shared_ptr<BodyClip> self = shared_from_this();
    dragStarted_.SendEvent();
    dragging_ = true;
    b2Body* centre = CenterBody();
    if (centre != nullptr) {
        PhysicsWorld& world = Data()->World();
        // The joint ties the middle plank to the builder's ground body with its target first at
        // the plank's own centre; Update then moves the target toward the finger.
        mouseJoint_ =
            PhysicsUtil::CreateMouseJoint(world, Builder()->GroundBody(), centre,
                                          TrampolineVec(centre->GetWorldCenter()), 500.0f, 100.0f, 0.7f);
    }
    Game().Flow().ChangeDraggedCount(1);
}

void TrampolineBodyClip::StopDrag() {
    // A second call leaves the dragged count and joint alone, since dragging_ is already false.
    if (dragging_) {
        Game().Flow().ChangeDraggedCount(-1);
        dragging_ = false;
        if (mouseJoint_)
            Data()->World().DestroyJoint(mouseJoint_);
        mouseJoint_.Reset();
    }
    if (previewShown_) {
        previewShown_ = false;
        if (trajectory_)
            trajectory_->Hide();
    }
}

void TrampolineBodyClip::Launch() {
    tarvel2d::SoundManager::PlaySound("landing3", 0.4f);
    b2Body* centre = CenterBody();
    if (centre == nullptr)
        return;
    // v runs from the middle plank back to the rest centre; its length s is the pull.
    const tarvel2d::Vector2 v = restCentre_ - TrampolineVec(centre->GetWorldCenter());
    const float s = v.Length();
    // A band of no length has no stretch range to scale the power by.
    if (s <= RestStretch || !(stretchRange_ > 0.0f))
        return;
    const std::vector<b2Body*> band = Data()->Bodies;
    launched_.clear();
    // A body counts as lying on the band when it touches a plank and is nearer the rest centre
    // than that plank; it may be listed once per such plank.
    for (b2Body* plank : band) {
        const float plankDistance =
            tarvel2d::Vector2::Distance(TrampolineVec(plank->GetWorldCenter()), restCentre_);
        for (b2ContactEdge* edge = plank->GetContactList(); edge != nullptr; edge = edge->next) {
            if (!edge->contact->IsTouching())
                continue;
            b2Body* other = edge->other;
            if (tarvel2d::Vector2::Distance(TrampolineVec(other->GetWorldCenter()), restCentre_) <
                plankDistance)
                launched_.push_back(other);
        }
    }
    const tarvel2d::Vector2 direction = v / s;
    // Power grows from 0 at minStretch_ to launchScale_ at maxStretch_: with launchScale 1 and s =
    // 3.31 it is 1.688 / 3.378 ≈ 0.5.
    const float power = (s - minStretch_) / stretchRange_ * launchScale_;
    Report("launch stretch " + TrampolineNumber(s, 4) + " power " + TrampolineNumber(power, 4) + " scale " +
           TrampolineNumber(launchScale_, 4));
    // Planks get BandImpulse and loads LoadImpulse per unit of power; the loads' per-mass impulse
    // is kept in carryImpulse_ for bodies landing in the carry window.
    LaunchBodiesImpulseDirection(band, power * BandImpulse, direction);
    LaunchBodiesImpulseDirection(launched_, power * LoadImpulse, direction);
    carryImpulse_ = direction * (power * LoadImpulse);
    carryTime_ = 0.0f;
    std::vector<b2Body*> reported;
    for (b2Body* body : launched_) {
        if (std::find(reported.begin(), reported.end(), body) != reported.end() ||
            body->GetType() == b2_staticBody)
            continue;
        reported.push_back(body);
        Report("flung " + BodyName(body) + " velocity " + TrampolineVelocity(body));
    }
}

void TrampolineBodyClip::LaunchBodiesImpulseDirection(const std::vector<b2Body*>& bodies, float factor,
                                                      tarvel2d::Vector2 direction) {
    // Zeroing first means each body ends with velocity direction × factor whatever its mass or
    // prior motion, so a body listed twice ends the same as once.
    for (b2Body* body : bodies) {
        body->SetLinearVelocity({0.0f, 0.0f});
        body->ApplyLinearImpulse(TrampolineB2(direction * (factor * body->GetMass())), body->GetWorldCenter(),
                                 true);
    }
}

void TrampolineBodyClip::OnCollisionStart(b2Body* other) {
    if (other == nullptr)
        return;
    std::shared_ptr<BodyClip> object = PhysicsWorld::TryObjectOf(other);
    if (heroTouched_.Enabled() && dynamic_cast<HeroBodyClip*>(object.get()) != nullptr)
        heroTouched_.SendEvent();
    // Nothing happens outside the window, for static bodies or for a body already launched: a
    // landing 0.2 s after launch is carried, one at 0.3 s is not.
    if (carryTime_ >= CarryWindow || other->GetType() == b2_staticBody ||
        std::find(launched_.begin(), launched_.end(), other) != launched_.end())
        return;
    // Listing it keeps a later contact of the same body in this window from carrying it again.
    launched_.push_back(other);
    other->SetLinearVelocity({0.0f, 0.0f});
    other->ApplyLinearImpulse(TrampolineB2(carryImpulse_ * other->GetMass()), other->GetWorldCenter(), true);
    Report("carried " + BodyName(other) + " velocity " + TrampolineVelocity(other));
}

void TrampolineBodyClip::OnCollisionStartPoint(b2Body* other, b2Contact* contact) {
    if (endPart_)
        endPart_->OnCollisionStartPoint(other, contact);
}

int32_t TrampolineBodyClip::Priority(tarvel2d::Vector2 point) {
    return endPart_ ? endPart_->Priority(point) : 0;
}

bool TrampolineBodyClip::AcceptFreeTouches() {
    return endPart_ && endPart_->AcceptFreeTouches();
}

bool TrampolineBodyClip::TouchBegan(tarvel2d::Touch& touch) {
    return endPart_ && endPart_->TouchBegan(touch);
}

void TrampolineBodyClip::TouchEnd(tarvel2d::Touch& touch) {
    if (endPart_)
        endPart_->TouchEnd(touch);
}

void TrampolineBodyClip::TouchMove(tarvel2d::Touch& touch) {
    if (endPart_)
        endPart_->TouchMove(touch);
}

// Falls back from the object's "id" to the builder's physics item id for that body, then to "?".
std::string TrampolineBodyClip::BodyName(const b2Body* body) const {
    if (std::shared_ptr<BodyClip> object = PhysicsWorld::TryObjectOf(body)) {
        if (auto id = ItemValues::String(*object->Config(), "id"))
            return *id;
    }
    for (const auto& [id, item] : Builder()->PhysicsItems()) {
        if (item.GetKind() == PhysicsItem::Kind::Body && item.AsBody() == body)
            return id;
    }
    return "?";
}

void TrampolineBodyClip::Report(const std::string& line) const {
    std::string id = "?";
    if (auto text = ItemValues::String(*Config(), "id"))
        id = *text;
    Game().LogEvent("trampoline " + id + " " + line);
}

} // namespace lumbrix
