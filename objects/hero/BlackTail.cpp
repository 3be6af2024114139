/*
 * Draws a fading ribbon behind a body as a triangle strip. Update reads the head from the live
 * body, or from a fixed head once the body is gone or released. It adds smoothed Bezier points to
 * the front of points_, each stamped with its frame, and rebuilds the strip so that it narrows
 * toward the old end. RemoveTail then drops points older than MaxAge frames. Shift moves
 * everything by an offset, and DrawPrimitives recolours the vertices only after the opacity has
 * changed.
 */
#include "objects/hero/BlackTail.h"

#include "config/ChapterStyle.h"
#include "world/BodyClip.h"
#include "content/ClipFactory.h"
#include "world/builder/LevelBuilderBase.h"
#include "world/builder/LumbrixLevelBuilder.h"
#include "engine/scene/primitives/GraphUtil.h"
#include "engine/util/BezierUtil.h"
#include "world/LevelScene.h"
#include "world/physics/Box2DConfig.h"
#include "world/physics/PhysicsWorld.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

namespace lumbrix {

namespace {

std::string BlackTailTextureFor(const BodyClip& object) {
    auto* builder = dynamic_cast<LumbrixLevelBuilder*>(object.Builder());
    // Only a LumbrixLevelBuilder in the Bonus chapter gives the green texture; any other builder
    // gets the plain one.
    const bool green = builder != nullptr && builder->GetGame().ChapterIndex() == Chapters::Bonus;
    return green ? "McTailTextureGreen" : "McTailTexture";
}

} // namespace

BlackTail::BlackTail(const BodyClip& object)
    : BlackTail(object.Body(), object.Builder(), BlackTailTextureFor(object)) {}

BlackTail::BlackTail(b2Body* body, LevelBuilderBase* builder, const std::string& textureName)
    : builder_(builder), body_(body) {
    // The serial lets LiveBody ask the world whether this exact body still lives.
    if (body_ != nullptr)
        bodySerial_ = PhysicsWorld::Of(body_).RefOf(body_).Serial;
    SetTexture(ClipFactory::GetTexture(textureName));
    SetIsUpdating(false);
}

// Without a body or a builder, the stored pointer is returned as it is. Once Resolve fails, the
// last head_ divided by 30 becomes fixedHead_, which Update scales like a body position.
b2Body* BlackTail::LiveBody() {
    if (body_ == nullptr || builder_ == nullptr)
        return body_;
    b2Body* live = builder_->World().Resolve({body_, bodySerial_});
    if (live == nullptr) {
        body_ = nullptr;
        fixedHead_ = head_ / 30.0f;
    }
    return live;
}

void BlackTail::Release(tarvel2d::Vector2 head) {
    // From now on the head is fixed, in the same units as a body position.
    body_ = nullptr;
    fixedHead_ = head;
}

void BlackTail::Shift(tarvel2d::Vector2 offset) {
    // offset is in physics units. Divided by the scale it moves the drawn points in pixels, while
    // fixedHead_ takes offset as it is.
    const tarvel2d::Vector2 by = offset / builder_->Config().Scale;
    // A zero head or mid means none recorded yet; it stays none.
    const auto move = [&by](tarvel2d::Vector2& p) {
        // A zero point is the marker for no history yet, so it must stay zero.
        if (p != tarvel2d::Vector2{0.0f, 0.0f})
            p = p + by;
    };
    for (tarvel2d::Vector2& point : points_)
        point = point + by;
    for (tarvel2d::Vertex& vertex : vertices_) {
        vertex.Position.X += by.X;
        vertex.Position.Y += by.Y;
    }
    move(head_);
    move(prevHead_);
    move(mid_);
    move(prevMid_);
    if (body_ == nullptr)
        fixedHead_ = fixedHead_ + offset;
}

void BlackTail::SetOpacityFloat(float value) {
    // The opacity is clamped to the range 0 to 1 and flags the vertices for recolouring at the
    // next draw.
    tarvel2d::PrimitivesNode::SetOpacityFloat(std::clamp(value, 0.0f, 1.0f));
    colourDirty_ = true;
}

tarvel2d::Color BlackTail::GetTailColor() const {
    // Opacity becomes a grey with a matching alpha: 0.5 gives floor(127.5) = 127 in all four
    // channels.
    const int c = static_cast<int>(std::floor(OpacityFloat() * 255.0f));
    return {c, c, c, c};
}

void BlackTail::Update(float dt) {
    const float scale = 1.0f / builder_->Config().Scale;
    if (b2Body* body = LiveBody())
        head_ = tarvel2d::Vector2(body->GetPosition().x, body->GetPosition().y) * scale;
    else
        head_ = fixedHead_ * scale;
    bool recorded = false;
    // On the first frame only prevHead_ is recorded; no points or vertices are made.
    if (prevHead_ == tarvel2d::Vector2{0.0f, 0.0f}) {
        recorded = true;
    } else {
        // mid_ is halfway between this head and the last one, and the curve runs between such
        // midpoints.
        mid_ = (head_ + prevHead_) / 2.0f;
        if (prevMid_ == tarvel2d::Vector2{0.0f, 0.0f}) {
            // On the second frame, prevHead_ seeds the point list.
            points_.insert(points_.begin(), prevHead_);
            frames_.insert(frames_.begin(), frameCount_);
            recorded = true;
        } else {
            const float distance = tarvel2d::Vector2::Distance(mid_, prevMid_);
            // Moves of 1 pixel or less add nothing and leave prevHead_ and prevMid_ as they were,
            // so small movements add up until they pass 1.
            if (distance > 1.0f) {
                // One point per 3 pixels, rounded up: a distance of 7 gives n = 3, each stamped
                // with this frame.
                const int n = static_cast<int>(std::ceil(distance / 3.0f));
                bezier_.clear();
                // The curve runs from prevMid_ to mid_, with prevHead_ as its control point.
                tarvel2d::BezierUtil::GetBezierPoints(prevMid_, prevHead_, mid_, n, false, bezier_);
                frames_.insert(frames_.begin(), static_cast<std::size_t>(n), frameCount_);
                // A trail that aged out entirely starts again with a point of its own frame.
                if (points_.empty()) {
                    points_.push_back(head_);
                    frames_.push_back(frameCount_);
                }
                // Index 0 is reset to the current head, and the curve points go in reversed just
                // after it, so points_ runs from newest to oldest.
                points_[0] = head_;
                points_.insert(points_.begin() + 1, bezier_.rbegin(), bezier_.rend());
                recorded = true;
            }
        }
        // From the second frame on, the vertices are rebuilt every update, even when nothing new
        // was recorded.
        const std::vector<tarvel2d::Pair<tarvel2d::Vector2>> pairs = CreatePairs();
        const tarvel2d::Color colour = GetTailColor();
        vertices_.resize(pairs.size() * 2);
        for (std::size_t i = 0; i < pairs.size(); ++i) {
            const auto u = static_cast<float>(i);
            vertices_[2 * i] = tarvel2d::Vertex(pairs[i].First, colour, {u, 0.0f});
            vertices_[2 * i + 1] = tarvel2d::Vertex(pairs[i].Second, colour, {u, 1.0f});
        }
        colourDirty_ = false;
    }
    if (recorded) {
        prevMid_ = mid_;
        prevHead_ = head_;
    }
    // A point stamped with frame f is removed once frameCount_ reaches f + MaxAge; the counter is
    // advanced after the pruning.
    RemoveTail();
    ++frameCount_;
}

std::vector<tarvel2d::Pair<tarvel2d::Vector2>> BlackTail::CreatePairs() const {
    std::vector<tarvel2d::Pair<tarvel2d::Vector2>> pairs;
    const int count = static_cast<int>(points_.size());
    pairs.reserve(points_.size());
    // Walks from the oldest point to the newest, so the strip runs from the tail to the head.
    for (int i = count - 1; i >= 0; --i) {
        const tarvel2d::Vector2 point = points_[static_cast<std::size_t>(i)];
        const tarvel2d::Vector2 next = i == count - 1 ? point : points_[static_cast<std::size_t>(i + 1)];
        const tarvel2d::Vector2 previous = i == 0 ? head_ : points_[static_cast<std::size_t>(i - 1)];
        // The width tapers in a straight line: with 4 points, the newest gets Width·4/5 and the
        // oldest Width·1/5. Pairs of width 1 or less are skipped.
        const float w = Width * (1.0f - static_cast<float>(i + 1) / static_cast<float>(count + 1));
        if (w <= 1.0f)
            continue;
        // The direction runs from the older neighbour to the newer one, with the head standing in
        // for i = 0 and the point itself at the oldest end. Its unit perpendicular offsets both
        // edges.
        const tarvel2d::Vector2 d = previous - next;
        const float length = d.Length();
        // Neighbours that coincide give no direction, so that pair is skipped.
        if (length == 0.0f)
            continue;
        const tarvel2d::Vector2 n = tarvel2d::Vector2(-d.Y, d.X) / length;
        pairs.push_back({point + n * (w / 2.0f), point - n * (w / 2.0f)});
    }
    return pairs;
}

void BlackTail::RemoveTail() {
    while (!frames_.empty() && frames_.back() <= frameCount_ - MaxAge) {
        // Pops from the oldest end while the oldest stamp has aged MaxAge frames, and drops the
        // matching point as well.
        frames_.pop_back();
        if (!points_.empty())
            points_.pop_back();
    }
}

void BlackTail::DrawPrimitives() {
    if (colourDirty_) {
        tarvel2d::GraphUtil::SetColor(vertices_, GetTailColor());
        colourDirty_ = false;
    }
    // A strip needs at least four vertices, that is two pairs, before it is drawn.
    if (vertices_.size() > 3)
        tarvel2d::GraphUtil::DrawTriangleStrip(vertices_);
}

} // namespace lumbrix
