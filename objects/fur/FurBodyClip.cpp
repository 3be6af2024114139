/*
 * Builds a ball body with a base disc and a ring of fur strands, and keeps the strands moving. The
 * constructor checks the strand count and derives the angular step. Init, called once after
 * construction, loads the disc, the ring and one RotatorGrass per ring particle. On a rotator
 * body, each Update reads the body's touching contacts, bends the strands near each contact away
 * from it, and logs every object that newly starts bending the fur. Every strand then sways with
 * the body's spin.
 */
#include "objects/fur/FurBodyClip.h"

#include "world/builder/ItemValues.h"
#include "world/builder/LevelBuilderBase.h"
#include "content/levels/Hashtable.h"
#include "engine/Tarvel2DGame.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "engine/util/Exceptions.h"
#include "engine/util/Maths.h"
#include "world/GameBase.h"
#include "world/LevelScene.h"
#include "world/physics/PhysicsWorld.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace lumbrix {

namespace {

// FurSign(0) is 0, so a contact lying exactly on a strand's angle gives that strand no bend.
float FurSign(float v) {
    return v > 0.0f ? 1.0f : (v < 0.0f ? -1.0f : 0.0f);
}

// Names an object for the log by its item "id", or "?" when it has none.
std::string FurObjectName(const BodyClip& object) {
    if (auto id = ItemValues::String(*object.Config(), "id"))
        return *id;
    return "?";
}

// The given view, or a plain node in its place scaled by the item's "scale".
std::shared_ptr<tarvel2d::Node> FurViewOrNew(LevelBuilderBase* builder, std::shared_ptr<tarvel2d::Node> view,
                                             const std::shared_ptr<Hashtable>& config) {
    // Without a builder there is no game to add a node to, so a null view is passed on unchanged.
    if (view || builder == nullptr)
        return view;
    const Hashtable empty;
    const tarvel2d::Vector2 scale = ItemValues::Point(config ? *config : empty, "scale");
    auto node = std::make_shared<tarvel2d::Node>();
    node->SetScaleVec(scale);
    builder->Game().ContentNode()->AddChild(node, 0);
    return node;
}

std::shared_ptr<const tarvel2d::ISpriteData> FurLoadSprite(const std::string& name) {
    // Sprite data comes from the running game; with no game running, this throws instead of
    // returning nothing.
    tarvel2d::Tarvel2DGame* game = tarvel2d::Tarvel2DGame::Instance();
    if (game == nullptr)
        throw tarvel2d::InvalidOperationException(
            "Fur images are loaded through the game, which is not running.");
    return game->LoadSpriteData(name);
}

} // namespace

FurBodyClip::FurBodyClip(LevelBuilderBase* builder, b2Body* body, std::shared_ptr<tarvel2d::Node> view,
                         std::shared_ptr<Hashtable> config, FurSettings settings)
    : LumbrixBodyClip(builder, body, FurViewOrNew(builder, std::move(view), config), config),
      settings_(std::move(settings)) {
    // The check comes before the division below. With the default 20 strands, the step is 2π/20 ≈
    // 0.314 rad, and a contact reaches 4 steps, about 1.257 rad, to either side.
    if (settings_.StrandCount <= 0)
        throw tarvel2d::ArgumentOutOfRangeException("StrandCount", settings_.StrandCount,
                                                    "A fur ring needs strands.");
    strandStep_ = tarvel2d::Maths::TwoPi / static_cast<float>(settings_.StrandCount);
    contactSpread_ = 4.0f * strandStep_;
}

void FurBodyClip::Init() {
    // SetBaseWidth returns early without a sprite, so it must follow this line.
    baseSprite_ = std::make_shared<tarvel2d::Sprite>(FurLoadSprite(settings_.BaseSpriteName));
    SetBaseWidth(settings_.BaseWidth);
    if (Clip())
        Clip()->AddChild(baseSprite_, 0);
    fur_ = CreateFur();
    // CreateGrass reads fur_, so the ring must be stored first.
    CreateGrass();
}

std::shared_ptr<FurCircle> FurBodyClip::CreateFur() {
    auto fur = ParticleSystem::Make<FurCircle>(FurLoadSprite("chapter5/McRotatorGrassAll"));
    fur->AddParticles(settings_.StrandCount);
    fur->SetAngleStep(1.0f / static_cast<float>(settings_.StrandCount) * 2.0f * tarvel2d::Maths::Pi);
    fur->SetRadius(settings_.FurRadius);
    if (Clip())
        Clip()->AddChild(fur, 0);
    return fur;
}

void FurBodyClip::CreateGrass() {
    strands_.clear();
    if (!fur_)
        return;
    const auto& particles = fur_->LiveParticles();
    // A ring with fewer live particles than StrandCount gets only that many strands; extra
    // particles are ignored.
    const std::size_t count = std::min(particles.size(), static_cast<std::size_t>(settings_.StrandCount));
    strands_.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        RotatorGrass strand(particles[i], !settings_.IsRotator);
        // Strand i sits at i × AngleStep; for example, strand 5 of 20 sits at π/2.
        strand.SetInitialAngle(static_cast<float>(i) * fur_->AngleStep());
        strands_.push_back(std::move(strand));
    }
}

void FurBodyClip::SetBaseWidth(float width) {
    if (!baseSprite_)
        return;
    const float texture = baseSprite_->Size().X;
    // A texture of zero width keeps scale 1 instead of dividing by zero. For example, width 30 on
    // a 60-pixel texture gives 0.5 on both axes.
    const float scale = texture > 0.0f ? width / texture : 1.0f;
    baseSprite_->SetScaleVec({scale, scale});
}

float FurBodyClip::Spin() const {
    if (!settings_.IsRotator || Body() == nullptr)
        return 0.0f;
    // Angular velocity times 10, clamped to ±65 and negated: a body turning at 2 rad/s gives -20,
    // and one at 10 rad/s is held at -65.
    return -std::clamp(Body()->GetAngularVelocity() * 10.0f, -65.0f, 65.0f);
}

void FurBodyClip::Update(float dt) {
    LumbrixBodyClip::Update(dt);
    const float spin = Spin();
    // Bends are set before the strands update their angles, so this frame's contacts show in this
    // frame.
    if (settings_.IsRotator)
        UpdateContactAngles();
    for (RotatorGrass& strand : strands_)
        strand.UpdateAngle(dt, spin);
}

void FurBodyClip::UpdateContactAngles() {
    for (RotatorGrass& strand : strands_)
        strand.SetBend(0.0f);
    b2Body* body = Body();
    if (body == nullptr || strands_.empty())
        return;
    // Box2D keeps the newest contact first.
    std::vector<b2Contact*> contacts;
    for (b2ContactEdge* edge = body->GetContactList(); edge != nullptr; edge = edge->next)
        contacts.push_back(edge->contact);
    bendersNow_.clear();
    // Walking the list backwards visits contacts oldest first, so a later contact's bend
    // overwrites an earlier one on a shared strand.
    for (auto it = contacts.rbegin(); it != contacts.rend(); ++it) {
        b2Contact* contact = *it;
        // Only solid contacts that are touching count; a sensor on either side never bends the
        // fur.
        if (!contact->IsTouching() || contact->GetFixtureA()->IsSensor() ||
            contact->GetFixtureB()->IsSensor())
            continue;
        b2Body* other = contact->GetFixtureA()->GetBody() == body ? contact->GetFixtureB()->GetBody()
                                                                  : contact->GetFixtureA()->GetBody();
        std::shared_ptr<BodyClip> object = PhysicsWorld::TryObjectOf(other);
        if (!object || contact->GetManifold()->pointCount < 1)
            continue;
        b2WorldManifold manifold;
        contact->GetWorldManifold(&manifold);
        // Only the first manifold point is used. It is taken into the body's frame so the angle
        // turns with the body.
        const b2Vec2 local = body->GetLocalPoint(manifold.points[0]);
        float angle = std::atan2(local.y, local.x);
        // atan2 gives (-π, π], and adding 2π maps negatives into [0, 2π); for example, (0, -1)
        // gives -π/2, which becomes 3π/2. A sum that rounds up to 2π, or a NaN, is set to 0.
        if (angle < 0.0f)
            angle += tarvel2d::Maths::TwoPi;
        if (!(angle < tarvel2d::Maths::TwoPi))
            angle = 0.0f;
        AddContactAngle(angle);
        const std::string who = FurObjectName(*object);
        // An object touching at several contacts is listed only once.
        if (std::find(bendersNow_.begin(), bendersNow_.end(), who) == bendersNow_.end())
            bendersNow_.push_back(who);
    }
    for (const std::string& who : bendersNow_) {
        // Only ids absent from the previous update are logged, so a continuous touch is logged
        // once.
        if (std::find(benders_.begin(), benders_.end(), who) == benders_.end() && Builder() != nullptr)
            Game().LogEvent("fur " + FurObjectName(*this) + " bent by " + who);
    }
    // After the swap, bendersNow_ holds stale names until it is cleared at the next call.
    benders_.swap(bendersNow_);
}

void FurBodyClip::AddContactAngle(float angle) {
    if (strands_.empty() || !std::isfinite(angle))
        return;
    // s is the strand at or before the angle. The offsets cover the six strands around it, with
    // the extra one on the upper side. For example, with 20 strands an angle of 1.0 gives s = 3,
    // which bends strands 3, 4, 2, 5, 1 and 6.
    const int s = static_cast<int>(std::floor(angle / strandStep_));
    for (int k : {0, 1, -1, 2, -2, 3})
        AddContactAngleIndex(angle, s + k);
}

void FurBodyClip::AddContactAngleIndex(float angle, int index) {
    const int count = static_cast<int>(strands_.size());
    // C++ % keeps the left operand's sign, so -1 % 20 is -1; adding count wraps it to 19.
    index %= count;
    if (index < 0)
        index += count;
    RotatorGrass& strand = strands_[static_cast<std::size_t>(index)];
    const float initial = strand.InitialAngle();
    // The contact angle is moved into a 2π range starting half a turn below the strand, so angles
    // on either side of 0 compare as close rather than a full turn apart.
    const float nearAngle =
        tarvel2d::Maths::SimplifyAngle(angle, initial - tarvel2d::Maths::Pi, tarvel2d::Maths::TwoPi);
    // For example, with spread 1.257, a strand 0.3 rad past the contact bends (1.257 − 0.3) × 1.3
    // ≈ 1.24, which is positive because initial is greater than the contact angle.
    strand.SetBend((contactSpread_ - std::abs(nearAngle - initial)) * 1.3f * FurSign(initial - nearAngle));
}

} // namespace lumbrix
