/*
 * Glues a body to the nearest other body on its first update with a non-zero step, then moves it
 * on each update to keep a fixed offset from that body. Join searches a square around the body's
 * circle fixture with a Box2D AABB query. It picks the body whose origin is closest, falls back to
 * the builder's ground body, and records the offset. Update checks the followed body against the
 * world's body list before reading it, rewrites the transform from the offset, and then runs the
 * base update.
 */
#include "objects/devices/StickyBodyClip.h"

#include "world/builder/ItemValues.h"
#include "world/builder/LevelBuilderBase.h"
#include "world/builder/LumbrixLevelBuilder.h"
#include "engine/util/Exceptions.h"
#include "world/LevelScene.h"
#include "world/physics/PhysicsWorld.h"

#include <box2d/box2d.h>

#include <vector>

namespace lumbrix {

namespace {

// Collects the bodies whose fixtures overlap the box.
class StickyQuery : public b2QueryCallback {
public:
    // Returning true keeps the query going, so every overlapping fixture is reported; a body with
    // several fixtures is pushed once per fixture, which the nearest search below does not mind.
    bool ReportFixture(b2Fixture* fixture) override {
        Bodies.push_back(fixture->GetBody());
        return true;
    }
    std::vector<b2Body*> Bodies;
};

} // namespace

void StickyBodyClip::Update(float dt) {
    // A zero step does not join. joined_ is set before Join is called, so Join runs at most once.
    if (!joined_ && dt != 0.0f) {
        joined_ = true;
        Join();
    }
    b2Body* body = Body();
    if (joined_ && body != nullptr && joinedBody_ != nullptr) {
        // The followed body may have left the world since: only a body still in it is read.
        bool present = false;
        // A linear walk over the world's bodies on every update, stopping at the first match.
        for (b2Body* b = body->GetWorld()->GetBodyList(); b != nullptr && !present; b = b->GetNext())
            present = b == joinedBody_;
        if (!present) {
            joinedBody_ = nullptr;
        } else {
            const b2Vec2 target = joinedBody_->GetPosition() + b2Vec2(offset_.X, offset_.Y);
            // Only the position follows; the angle is this body's own, so it never turns with the
            // followed body.
            PhysicsWorld::Of(body).SetTransform(body, {target.x, target.y}, body->GetAngle(), true);
        }
    }
    LumbrixBodyClip::Update(dt);
}

void StickyBodyClip::Join() {
    b2Body* body = Body();
    if (body == nullptr)
        return;
    // The ground body is the default when the search finds nothing, so the body keeps its place
    // relative to the ground.
    joinedBody_ = Builder()->GroundBody();
    if (Clip() && Clip()->Parent() != nullptr)
        Clip()->Parent()->ChangeChildLayer(Clip(), -1);

    const b2Fixture* circle = nullptr;
    for (const b2Fixture* f = body->GetFixtureList(); f != nullptr && circle == nullptr; f = f->GetNext())
        if (f->GetType() == b2Shape::e_circle)
            circle = f;
    if (circle == nullptr) {
        const auto id = ItemValues::String(*Config(), "id");
        throw tarvel2d::InvalidDataException(
            "Item `" + (id ? *id : std::string("?")) +
            "`: a sticky body needs a circle fixture (Hashtable key `shapes`).");
    }
    // The search is centred on the circle's local centre m_p carried into world space, not on the
    // body origin.
    const b2Vec2 centre = body->GetWorldPoint(static_cast<const b2CircleShape*>(circle->GetShape())->m_p);
    // Example: SearchSize 1.6666666 gives half 0.8333333, so the box spans the centre ± 0.833 on
    // each axis.
    const b2Vec2 half(SearchSize * 0.5f, SearchSize * 0.5f);
    b2AABB box;
    box.lowerBound = centre - half;
    box.upperBound = centre + half;
    StickyQuery query;
    body->GetWorld()->QueryAABB(&query, box);
    // nearest holds squared distances, which order the same as distances. On a tie the earlier
    // reported body wins, and bodies are compared by their origins, not their fixtures.
    float nearest = 0.0f;
    b2Body* found = nullptr;
    for (b2Body* other : query.Bodies) {
        if (other == body)
            continue;
        const float distance = (other->GetPosition() - centre).LengthSquared();
        if (found == nullptr || distance < nearest) {
            found = other;
            nearest = distance;
        }
    }
    if (found != nullptr)
        joinedBody_ = found;
    if (joinedBody_ != nullptr) {
        // The offset is origin to origin in world axes. Update adds it to the followed body's
        // position unrotated, so a turning followed body does not carry this one round.
        const b2Vec2 offset = body->GetPosition() - joinedBody_->GetPosition();
        offset_ = {offset.x, offset.y};
    }
    // With sleeping disallowed, the body is never put to sleep and stays awake.
    body->SetSleepingAllowed(false);
    body->SetAwake(true);
    // Only a found body other than the ground is logged.
    if (joinedBody_ != nullptr && joinedBody_ != Builder()->GroundBody()) {
        auto other = PhysicsWorld::TryObjectOf(joinedBody_);
        const auto otherId = other ? ItemValues::String(*other->Config(), "id") : std::nullopt;
        const auto id = ItemValues::String(*Config(), "id");
        Game().LogEvent("sticky " + (id ? *id : std::string("?")) + " joined " +
                        (otherId ? *otherId : std::string("?")));
    }
}

} // namespace lumbrix
