/*
 * Adds a springy bar to the sucker. When a hero starts touching the bar fixture, its velocity is
 * mirrored about the bar and the across-bar part is scaled by NormalFactor. It then gets an
 * impulse along the bar's normal toward its own side. An "auto" sucker sticks its end at once,
 * Reach toward negative x, and a restart rebuilds it only after the player has dragged it.
 */
#include "objects/suckers/SpringSuckerBodyClip.h"

#include "engine/util/Maths.h"
#include "world/builder/ItemValues.h"
#include "content/levels/Hashtable.h"
#include "objects/hero/HeroBodyClip.h"
#include "world/physics/PhysicsWorld.h"
#include "objects/suckers/SuckerNeckSprite.h"

#include <box2d/box2d.h>

#include <cmath>

namespace lumbrix {

namespace {

// Into [-pi, pi).
float SpringSuckerWrap(float angle) {
    return tarvel2d::Maths::SimplifyAngle(angle, -tarvel2d::Maths::Pi, tarvel2d::Maths::TwoPi);
}

} // namespace

SpringSuckerBodyClip::SpringSuckerBodyClip(LevelBuilderBase* builder, b2Body* body,
                                           std::shared_ptr<tarvel2d::Node> view,
                                           std::shared_ptr<Hashtable> config)
    : SuckerBodyClip(Kind::Spring, builder, body, std::move(view), std::move(config)) {}

bool SpringSuckerBodyClip::CanAutocreate() const {
    if (Dragging() || !Config()->ContainsKey("auto"))
        return false;
    return ItemValues::Bool(*Config(), "auto");
}

void SpringSuckerBodyClip::AutoCreate() {
    autoCreated_ = CanAutocreate();
    if (!autoCreated_)
        return;
    // Holds a shared reference so the sucker stays alive through the cancel and the body creation.
    std::shared_ptr<BodyClip> self = shared_from_this();
    // The auto end replaces whatever a pending re-stick would have made.
    CancelRestick();
    ShadowContainer()->SetVisible(false);
    // Reach is half the Width in physics units, so the end lands that far to the left of the
    // sucker.
    SetStickPoint(PositionVec() - tarvel2d::Vector2(Reach(), 0.0f));
    CreateBodies();
}

void SpringSuckerBodyClip::OnBodiesCreated() {
    // Runs after the bar's angle is set; the normal is the direction turned a quarter turn
    // counterclockwise.
    neckDirection_ = {std::cos(NeckAngle()), std::sin(NeckAngle())};
    neckNormal_ = {-std::sin(NeckAngle()), std::cos(NeckAngle())};
}

void SpringSuckerBodyClip::Restart() {
    if (CanAutocreate()) {
        // An untouched auto sucker keeps its auto end; a touched one is retracted by the base
        // restart and then rebuilt.
        if (!touched_)
            return;
        SuckerBodyClip::Restart();
        AutoCreate();
        return;
    }
    SuckerBodyClip::Restart();
}

void SpringSuckerBodyClip::OnCollisionStartPoint(b2Body* other, b2Contact* contact) {
    // The base reaction (bounce and sound) runs first for every contact; the rest applies only to
    // the bar fixture while an end exists.
    SuckerBodyClip::OnCollisionStartPoint(other, contact);
    if (!EndClip() || other == nullptr || contact == nullptr || NeckFixture() == nullptr)
        return;
    if (contact->GetFixtureA() != NeckFixture() && contact->GetFixtureB() != NeckFixture())
        return;
    auto* hero = dynamic_cast<HeroBodyClip*>(PhysicsWorld::TryObjectOf(other).get());
    if (hero == nullptr)
        return;
    std::shared_ptr<BodyClip> self = shared_from_this();

    const b2Vec2 v = other->GetLinearVelocity();
    const float speed = v.Length();
    const float a = std::atan2(v.y, v.x);
    // Reflects the heading about the bar at the same speed. Example: with the bar at angle 0 and
    // the hero at (0, -4), a is -pi/2, mirror is pi/2 and u is (0, 4); w then becomes (0, 3) with
    // NormalFactor 0.75.
    const float mirror = 2.0f * NeckAngle() - a;
    const tarvel2d::Vector2 u(speed * std::cos(mirror), speed * std::sin(mirror));
    const tarvel2d::Vector2 w = neckDirection_ * tarvel2d::Vector2::Dot(u, neckDirection_) +
                                neckNormal_ * (NormalFactor * tarvel2d::Vector2::Dot(u, neckNormal_));
    if (other->GetType() != b2_staticBody)
        other->SetLinearVelocity({w.X, w.Y});

    const b2Vec2 from = other->GetPosition() - Body()->GetPosition();
    // Negative when the hero lies clockwise from the bar as seen from the base, so the kick then
    // points along minus the normal.
    const float side = SpringSuckerWrap(std::atan2(from.y, from.x) - NeckAngle());
    // Example: three ropes give 1 + 3 × 0.2 = 1.6; this impulse adds to the velocity just set.
    float k = BaseImpulse + static_cast<float>(hero->RopeCount()) * ImpulsePerRope;
    if (side < 0.0f)
        k = -k;
    other->ApplyLinearImpulse({k * neckNormal_.X, k * neckNormal_.Y}, other->GetWorldCenter(), true);

    Neck()->Bounce();
    // Bounced listeners run while self holds the sucker.
    bounced_.SendEvent();
    PlayBounceSound();
    const b2Vec2 after = other->GetLinearVelocity();
    Report("bounced " + Name(*hero) + " velocity " + SuckerPairText({after.x, after.y}));
}

} // namespace lumbrix
