/*
 * Drives one segment of a plasticine ground. On its first Update the segment links to its
 * neighbours in the ring. It then glides its body toward the target pose set by
 * SetTargetPositionAngle, and ticks its grass and dust puffs. Moving or turning spreads dirty
 * marks to the neighbours, and UpdateWideBorderAndFill and the highlite read those marks to
 * rewrite the band, top-edge and fill vertices. Contacts feed the item's touch bookkeeping and
 * raise dust under dusty objects. A segment hanging overhead drops crumbs while it moves, and
 * touches are forwarded to the parent ground.
 */
#include "objects/plasticine/PlasticinePartBodyClip.h"

#include "config/ChapterStyle.h"
#include "world/builder/ItemValues.h"
#include "content/levels/Hashtable.h"
#include "engine/util/Maths.h"
#include "engine/util/VectorUtil.h"
#include "world/LevelScene.h"
#include "world/physics/Box2DConfig.h"
#include "world/physics/PhysicsWorld.h"
#include "world/physics/Vectors.h"
#include "objects/particles/GravityParticle.h"
#include "objects/particles/GroundFall.h"
#include "objects/plasticine/PlasticineBodyClip.h"
#include "objects/plasticine/PlasticineConstants.h"
#include "objects/plasticine/PlasticineGrass.h"
#include "objects/plasticine/PlasticineItem.h"
#include "objects/plasticine/PlasticinePartHighlite.h"
#include "objects/plasticine/PlasticineSprite.h"
#include "objects/plasticine/PlasticineWideBorder.h"
#include "objects/particles/LevelParticles.h"
#include "world/scene/LevelTouches.h"

#include <box2d/b2_body.h>
#include <box2d/b2_collision.h>
#include <box2d/b2_contact.h>

#include <algorithm>
#include <cmath>

namespace lumbrix {

using tarvel2d::Maths;
using tarvel2d::Vector2;
using tarvel2d::VectorUtil;

namespace {

float PartRandom() {
    return static_cast<float>(Maths::NextDouble());
}

// Divisor that turns physics points into the drawing units used by vertices and particles.
float PartScale() {
    return Box2DConfig::DefaultConfig().Scale;
}

// "hasDust" as a level value: a boolean text; anything else reads false.
bool PartHasDust(const BodyClip& object) {
    const std::shared_ptr<Hashtable>& config = object.Config();
    if (!config || !config->ContainsKey("hasDust"))
        return false;
    // The read sits inside a try because this runs for each contact point, not at load time, so a
    // bad value must not escape.
    try {
        return ItemValues::Bool(*config, "hasDust");
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

PlasticinePartBodyClip::PlasticinePartBodyClip(LevelBuilderBase* builder, b2Body* body,
                                               PlasticineBodyClip* parent, float width, bool decorate)
    : LumbrixBodyClip(builder, body, nullptr, nullptr), parent_(parent), width_(width) {
    // Reserved so that puffs added during contacts seldom reallocate.
    dusts_.reserve(64);
    const float angle = body->GetAngle();
    // The angle is reduced into a 2π window starting at -π/2, so each facing test below is a
    // single range check.
    const float reduced =
        Maths::SimplifyAngle(angle, -tarvel2d::Maths::Pi / 2.0f, 2.0f * tarvel2d::Maths::Pi);
    // The rest pose is kept for OffRest. The target starts at the rest pose, so the first
    // MoveToTargetPosition sees no move.
    restPosition_ = targetPosition_ = ToVector2(body->GetPosition());
    restAngle_ = targetAngle_ = angle;
    // The white style accepts a wider tilt before a segment stops counting as top-facing. Only
    // top-facing segments may grow grass or raise dust.
    const float grassLimit = Game().IsWhite() ? 1.0471976f : 0.62831855f;
    if (-grassLimit <= reduced && reduced <= grassLimit) {
        topFacing_ = true;
        wantsGrass_ = decorate;
    }
    dirty_ = true;
    // The interval falls between 0.205 and 0.41, so neighbouring segments do not crumb in step.
    // The timer starts at zero, so the first eligible FallGround may drop at once.
    crumbInterval_ = 0.205f + 0.205f * PartRandom();
    crumbTimer_ = 0.0f;
    // Reduced angles from π/2 to 3π/2 mean the surface faces down. FallGround only drops crumbs
    // for such segments.
    upsideDown_ = tarvel2d::Maths::Pi / 2.0f <= reduced && reduced <= 4.712389f;
    // Both vectors are fixed at construction and are not refreshed as the body turns.
    surfaceNormal_ = ToVector2(body->GetWorldVector(b2Vec2(0.0f, 0.58333331f)));
    tangent_ = ToVector2(body->GetWorldVector(b2Vec2(1.0f, 0.0f)));
    PlasticineConstants::ApplyStaticBodiesFilter(body);
}

Vector2 PlasticinePartBodyClip::WorldPoint(float x, float y) const {
    return ToVector2(Body()->GetWorldPoint(b2Vec2(x, y)));
}

Vector2 PlasticinePartBodyClip::GetLeftOffset(float y) const {
    return WorldPoint(-width_ / 2.0f, y);
}

// Dirty marks

void PlasticinePartBodyClip::SetDirtyNoSibling() {
    dirty_ = true;
    if (highlite_ != nullptr)
        highlite_->SetDirty(true);
}

// The neighbours are marked too because a segment's strip vertices are computed from the next
// segment's centre. The previous segment's vertices therefore depend on this body.
void PlasticinePartBodyClip::SetDirty() {
    SetDirtyNoSibling();
    if (nextPart_ != nullptr)
        nextPart_->SetDirtyNoSibling();
    if (previousPart_ != nullptr)
        previousPart_->SetDirtyNoSibling();
}

// The neighbours also get rotationDirty_, so each sends one more full SetDirty once it has settled
// in MoveToTargetPosition.
void PlasticinePartBodyClip::SetRotationDirty() {
    SetDirty();
    rotationDirty_ = true;
    if (previousPart_ != nullptr)
        previousPart_->rotationDirty_ = true;
    if (nextPart_ != nullptr)
        nextPart_->rotationDirty_ = true;
}

// Motion

void PlasticinePartBodyClip::SetTargetPositionAngle(Vector2 position, float angle) {
    b2Body* body = Body();
    // Non-finite input is dropped, so a NaN pose never reaches the body.
    if (body == nullptr || !IsFinite(position) || !std::isfinite(angle))
        return;
    const Vector2 current = ToVector2(body->GetPosition());
    // An exact position match with the angle within 0.0001 counts as no move, and the velocity and
    // targets keep their old values.
    if (position == current && std::abs(angle - body->GetAngle()) < 0.0001f)
        return;
    // Before the first frame there is no frame time to turn the move into a speed.
    requestedVelocity_ = lastDt_ > 0.0f ? (position - current) / lastDt_ : Vector2();
    // The target angle is taken within π of the current angle, so the turn goes the short way
    // rather than through a full circle.
    targetAngle_ =
        Maths::SimplifyAngle(angle, body->GetAngle() - tarvel2d::Maths::Pi, 2.0f * tarvel2d::Maths::Pi);
    targetPosition_ = position;
    // A request above speed 2 tries a crumb at once. For example, 0.06 moved over a 0.02 s frame
    // gives 3 and qualifies. FallGround still checks that the segment hangs upside down.
    if (requestedVelocity_.Length() > 2.0f)
        FallGround();
}

bool PlasticinePartBodyClip::OffRest() const {
    const b2Body* body = Body();
    if (body == nullptr)
        return false;
    const Vector2 position = ToVector2(body->GetPosition());
    return std::abs(position.X - restPosition_.X) >= 0.01f || std::abs(position.Y - restPosition_.Y) >= 0.01f ||
           std::abs(body->GetAngle() - restAngle_) >= 0.0001f;
}

void PlasticinePartBodyClip::PlaceBody(Vector2 position, float angle) {
    PhysicsWorld::Of(Body()).SetTransform(Body(), position, angle, true);
}

void PlasticinePartBodyClip::Update(float dt) {
    LumbrixBodyClip::Update(dt);
    lastDt_ = dt;
    // Neighbours are linked on the first Update rather than in the constructor, so SetItem must
    // have been called and the ring's items must exist by then. SetDirty then marks the newly
    // linked neighbours.
    if (!linked_) {
        linked_ = true;
        previousPart_ = &item_->Previous()->Part();
        nextPart_ = &item_->Next()->Part();
        SetDirty();
    }
    if (Body() != nullptr)
        MoveToTargetPosition(dt);
    if (grass_)
        grass_->Update(dt);
    // While dragged, each puff is stopped but still updated so it can finish. Finished puffs are
    // erased after the loop, not during it.
    for (const std::shared_ptr<DustData>& dust : dusts_) {
        if (isDragged_)
            dust->SetStopped(true);
        dust->Update(dt);
    }
    std::erase_if(dusts_, [](const std::shared_ptr<DustData>& dust) { return dust->Finished(); });
}

void PlasticinePartBodyClip::MoveToTargetPosition(float dt) {
    b2Body* body = Body();
    // The angle snaps straight to the target, while the position only closes part of the gap each
    // frame.
    if (std::abs(targetAngle_ - body->GetAngle()) >= 0.0001f)
        PlaceBody(ToVector2(body->GetPosition()), targetAngle_);
    const Vector2 position = ToVector2(body->GetPosition());
    if (std::abs(targetPosition_.X - position.X) < 0.01f &&
        std::abs(targetPosition_.Y - position.Y) < 0.01f) {
        // rotationDirty_ is cleared only once the body has no velocity, so redraw marks keep
        // coming until the segment is fully at rest.
        if (body->GetLinearVelocity() == b2Vec2(0.0f, 0.0f)) {
            if (rotationDirty_) {
                SetDirty();
                rotationDirty_ = false;
                pendingDirty_ = true;
            }
        } else {
            // On the first frame at the target, the velocity is zeroed. The rotation mark makes
            // the next settled frame redraw once more.
            body->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
            SetRotationDirty();
        }
    } else {
        const Vector2 delta = targetPosition_ - position;
        // A frame without time gives no speed to hand to what lies on the segment.
        if (dt > 0.0f) {
            // The speed is half the gap per frame, capped at 4.5. For example, a gap of 0.3 with
            // dt 0.02 gives 7.5, which is scaled down to 4.5.
            Vector2 velocity = delta * (0.5f / dt);
            const float speed = velocity.Length();
            if (speed > 4.5f)
                velocity = velocity * (4.5f / speed);
            if (IsFinite(velocity))
                body->SetLinearVelocity(ToB2(velocity));
        }
        // The body is placed 40% of the way along, so a gap of 1.0 becomes 0.6 before any motion
        // the physics step adds from the velocity.
        PlaceBody(position + delta * 0.4f, body->GetAngle());
        SetRotationDirty();
        if (upsideDown_)
            FallGround();
    }
    if (pendingDirty_) {
        SetDirty();
        pendingDirty_ = false;
    }
}

void PlasticinePartBodyClip::FallGround() {
    // The timer counts down on every call, including calls that return early below.
    crumbTimer_ -= lastDt_;
    // No crumb when the segment is not upside down, while the interval still runs, or when the
    // requested Y is -5 or less (a NaN Y also fails).
    if (!upsideDown_ || crumbTimer_ > 0.0f || !(requestedVelocity_.Y > -5.0f) || Body() == nullptr)
        return;
    // Even when a crumb is due, 30% of tries drop nothing and leave the timer as it is, so the
    // next call tries again.
    if (!(PartRandom() < 0.7f))
        return;
    crumbTimer_ = crumbInterval_;
    const float scale = PartScale();
    // The point comes from VectorUtil::Random over the left end at local height 0.6666667 and the
    // right end at height 0, in drawing units.
    Vector2 p = VectorUtil::Random(WorldPoint(-width_ / 2.0f, 0.6666667f) / scale,
                                   WorldPoint(width_ / 2.0f, 0.0f) / scale);
    const std::shared_ptr<GroundFall>& crumbs = LevelParticles::Of(Game()).GroundFallSystem;
    if (!crumbs)
        return;
    std::shared_ptr<Particle> crumb = crumbs->AddOrGetInvisible();
    // When the request moves down, a gravity crumb gets 1.3 times its Y velocity, and its Y is
    // shifted by the requested Y, clamped at -35. For example, -2 shifts it by -2.
    if (requestedVelocity_.Y < 0.0f) {
        if (auto* falling = dynamic_cast<GravityParticle*>(crumb.get()))
            falling->Velocity.Y *= 1.3f;
        p.Y += std::max(requestedVelocity_.Y, -35.0f);
    }
    crumb->SetPosition(p);
}

// Contacts and dust

void PlasticinePartBodyClip::OnCollisionPoint(b2Body* other, b2Contact* contact) {
    // Only bodies that map to a BodyClip count, and the segment must still have its body and its
    // item.
    std::shared_ptr<BodyClip> object = PhysicsWorld::TryObjectOf(other);
    if (!object || Body() == nullptr || item_ == nullptr)
        return;
    b2WorldManifold manifold;
    contact->GetWorldManifold(&manifold);
    // The first manifold point is taken in segment-local coordinates. Its X goes with the object
    // to the item's touch bookkeeping.
    Vector2 p = ToVector2(Body()->GetLocalPoint(manifold.points[0]));
    item_->UpdateTouchesBodyClipDistance(p.X, object, 1.3333334f);
    // Dust starts 0.2 above the contact in local Y, and only on top-facing segments that are not
    // being dragged.
    p.Y += 0.2f;
    if (topFacing_ && !isDragged_ && PartHasDust(*object))
        AddDustPointPosition(other, p);
}

void PlasticinePartBodyClip::AddDustPointPosition(b2Body* other, Vector2 p) {
    const Vector2 velocity = ToVector2(other->GetLinearVelocity());
    const float speed = velocity.Length();
    // Bodies slower than 1 raise nothing, and two in three faster contacts are skipped, since this
    // runs once per contact point.
    if (speed < 1.0f)
        return;
    if (!(PartRandom() < 0.33f))
        return;
    // Kind 2 is used in the white style and kind 1 otherwise. The position is converted to drawing
    // units.
    const int kind = Game().IsWhite() ? 2 : 1;
    dusts_.push_back(
        std::make_shared<DustData>(Game(), velocity, WorldPoint(p.X, p.Y) / PartScale(), speed, kind));
}

// Touches and restart

void PlasticinePartBodyClip::Restart() {
    // Every segment receives Restart, but only the one flagged first passes it on, so the ground
    // restarts once.
    if (isFirst_)
        parent_->Restart();
}

bool PlasticinePartBodyClip::TouchBegan(tarvel2d::Touch& touch) {
    // Passes its own item so the ground knows which segment was grabbed.
    return parent_->StartDragItemTouch(*item_, touch);
}

void PlasticinePartBodyClip::TouchMove(tarvel2d::Touch& touch) {
    parent_->TouchMove(touch);
}

void PlasticinePartBodyClip::TouchEnd(tarvel2d::Touch& touch) {
    parent_->StopDragTouch(touch);
}

void PlasticinePartBodyClip::Free(tarvel2d::Touch& touch) {
    parent_->StopDragTouch(touch);
    // The drag is stopped before the touch goes back to the level's touch list.
    Game().Touches().FreeTouch(touch);
}

void PlasticinePartBodyClip::CreateGrass() {
    LevelScene& game = Game();
    // Any second call returns early, because grass_ is already set.
    if (!wantsGrass_ || grass_ || Body() == nullptr || game.IsBlack() || !LevelParticles::Of(game).Grass)
        return;
    grass_ = PlasticineGrass::Make(*this, game.IsWhite() || ChapterStyle::HasOwnLook(game.ChapterIndex()));
}

void PlasticinePartBodyClip::ScareFlyes(int32_t count) {
    if (grass_)
        grass_->ScareFlyes(static_cast<float>(count));
}

// Drawing

void PlasticinePartBodyClip::SetBezierPointsOffsetIndexOffset(std::span<tarvel2d::Vertex> vertices, float y,
                                                              int32_t row) const {
    const float scale = PartScale();
    const Vector2 a = WorldPoint(0.0f, y) / scale;
    const Vector2 b = item_->Next()->Part().WorldPoint(0.0f, y) / scale;
    const Vector2 c = WorldPoint(width_ / 2.0f, y) / scale;
    const std::size_t index = static_cast<std::size_t>(borderVertexIndex_ + row);
    // The first vertex averages this segment's right end with the midpoint of both centres. For
    // example, centres (0,0) and (4,0) with right end (1,0) give (1.5,0). The second vertex is the
    // next centre. Colours are kept.
    vertices[index] = tarvel2d::Vertex((c + (a + b) / 2.0f) / 2.0f, vertices[index].Color);
    vertices[index + 2] = tarvel2d::Vertex(b, vertices[index + 2].Color);
}

void PlasticinePartBodyClip::UpdateWideBorderAndFill() {
    // Runs only while dirty, and clears the flag at the end.
    if (wideBorder_ == nullptr || !dirty_ || Body() == nullptr)
        return;
    const float scale = PartScale();
    std::vector<tarvel2d::Vertex>& band = wideBorder_->Band();
    std::vector<tarvel2d::Vertex>& top = wideBorder_->TopEdge();
    auto place = [](tarvel2d::Vertex& vertex, Vector2 position) {
        vertex.Position = {position.X, position.Y, 0.0f};
    };
    // Only segment 0 writes vertices 0 and 1, which no segment's index or index+2 reaches. Segment
    // n writes 4n+2 through 4n+5.
    if (segmentIndex_ == 0) {
        const Vector2 surface = WorldPoint(0.0f, 0.58333331f) / scale;
        place(band[0], surface);
        place(band[1], WorldPoint(0.0f, -0.41666666f) / scale);
        place(top[0], surface);
        place(top[1], WorldPoint(0.0f, 0.65f) / scale);
    }
    // Band rows sit at the surface and the box bottom, and top-edge rows at the surface and 0.65.
    // Row 1 writes index+1 and index+3.
    SetBezierPointsOffsetIndexOffset(band, 0.58333331f, 0);
    SetBezierPointsOffsetIndexOffset(band, -0.41666666f, 1);
    SetBezierPointsOffsetIndexOffset(top, 0.58333331f, 0);
    SetBezierPointsOffsetIndexOffset(top, 0.65f, 1);
    // The fill vertex is written only once its index is assigned, that is, not -1.
    if (fillVertexIndex_ >= 0 && fillSprite_ != nullptr)
        fillSprite_->SetVertexPosition(fillVertexIndex_, WorldPoint(0.0f, -0.10416666f) / scale);
    dirty_ = false;
}

} // namespace lumbrix
