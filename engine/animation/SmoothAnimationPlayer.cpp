/*
 * Interpolates an AnimationNode's children between two keyframes chosen from a fractional frame.
 * ApplyFrameData picks the pair from the player's direction, repeat setting and frame range, and
 * wraps the indices into the keyframe list. It then hands each named child, with its matching
 * entries from both keyframes, to ApplyChildFrameData. That method mixes position, rotation,
 * opacity, scale and colour, except where the child opts out.
 */
#include "engine/animation/SmoothAnimationPlayer.h"

#include <cmath>

#include "engine/animation/AnimationNode.h"
#include "engine/animation/AnimationUtil.h"
#include "engine/util/Exceptions.h"
#include "engine/util/Maths.h"

namespace tarvel2d {

namespace {

// Linear mix: t 0 gives x and t 1 gives y; for example x 2, y 6 and t 0.25 give 3.
float Mix(float x, float y, float t) {
    return y * t + (1.0f - t) * x;
}

Vector2 Mix(Vector2 x, Vector2 y, float t) {
    return {Mix(x.X, y.X, t), Mix(x.Y, y.Y, t)};
}

const AnimationData::Keyframe& KeyframeAt(const AnimationNode& node, long long index) {
    const auto& frames = node.Data()->Frames();
    if (index < 0 || index >= static_cast<long long>(frames.size()))
        throw IndexOutOfRangeException();
    return frames[static_cast<std::size_t>(index)];
}

} // namespace

SmoothAnimationPlayer& SmoothAnimationPlayer::Instance() {
    static SmoothAnimationPlayer instance;
    return instance;
}

void SmoothAnimationPlayer::ApplyFrameData(AnimationNode& node, float f) {
    const AnimationPlayer& player = node.Player();
    const auto n = static_cast<long long>(node.Data()->Frames().size());
    const bool rewind = player.Rewind();

    bool edge;
    // edge marks frames where tweening across the wrap is unwanted: every frame when
    // TweenEdgeFrames is off, else the last frame without repeat or the first frame with repeat.
    if (!node.TweenEdgeFrames())
        edge = true;
    else if (!player.Repeat())
        edge = std::trunc(f) == std::trunc(player.MaxFrame());
    else
        edge = std::trunc(f) == std::trunc(player.MinFrame());

    // The base keyframe is floor(f) when playing forwards and ceil(f) when rewinding, and next is
    // one step in the playing direction: f 2.3 gives 2 and 3 forwards, or 3 and 2 backwards.
    auto base = static_cast<long long>(rewind ? std::ceil(static_cast<double>(f))
                                              : std::floor(static_cast<double>(f)));
    long long next = rewind ? base - 1 : base + 1;
    if (edge && static_cast<double>(base) > player.MaxFrame())
        base = static_cast<long long>(player.MaxFrame());

    // Checked before the modulo, which would otherwise divide by zero on an empty keyframe list.
    if (n == 0)
        throw DivideByZeroException();
    // Wraps base into [0, n) even when it is negative: base -1 with n 4 gives 3.
    long long a = base % n;
    if (a < 0)
        a += n;
    // next is wrapped into the keyframe count, then clamped into the player's frame range before
    // truncation.
    float wrapped = Maths::ModPositive(static_cast<float>(next), static_cast<float>(n));
    wrapped = std::fmin(std::fmax(wrapped, player.MinFrame()), player.MaxFrame());
    auto b = static_cast<long long>(wrapped);
    if (edge) {
        // No tweening across the wrap at an edge.
        if (rewind && b > a)
            b = a;
        if (!rewind && b < a)
            b = a;
    }
    const auto& first = KeyframeAt(node, a);
    const auto& second = KeyframeAt(node, b);

    // Backwards the weight flips: f 2.3 mixes keyframe 3 toward 2 at t 0.7, which lands 0.3 past
    // keyframe 2, just as playing forwards would.
    float t = std::fmod(f, 1.0f);
    if (rewind)
        t = 1.0f - t;

    std::shared_ptr<Node> child;
    // Entries are paired by index, and names are looked up only in the first keyframe, so the
    // second keyframe must have at least as many entries.
    for (std::size_t i = 0; i < first.size(); ++i) {
        if (!node.NamedChildren().TryGetValue(first[i].Name, child))
            continue;
        if (i >= second.size())
            throw IndexOutOfRangeException();
        ApplyChildFrameData(node, *child, first[i], second[i], t);
    }
}

void SmoothAnimationPlayer::ApplyChildFrameData(AnimationNode& node, Node& child, const AnimationFrameData& a,
                                                const AnimationFrameData& b, float t) {
    // Visibility is not mixed; it takes the first keyframe's value.
    if (!child.IgnoreAnimationVisible)
        child.SetVisible(a.Visible);
    // AxisSigns flips the position per axis and the rotation by their product; the rotation is
    // then converted from degrees to radians.
    Vector2 signs = AnimationUtil::AxisSigns(node);
    if (!child.IgnoreAnimationPosition)
        child.SetPosition(Mix(a.Position, b.Position, t) * signs);
    if (!child.IgnoreAnimationRotation) {
        // b's angle brought within half a turn of a's, so the turn takes the shorter way.
        float target = Maths::SimplifyAngle(b.Rotation, a.Rotation - 180.0f, 360.0f);
        child.SetRotation(Mix(a.Rotation, target, t) * signs.X * signs.Y * Maths::Pi /
                          180.0f);
    }
    if (!child.IgnoreAnimationOpacity)
        child.SetOpacityFloat(Mix(a.Alpha, b.Alpha, t));
    if (!child.IgnoreAnimationScale)
        child.SetScaleVec(Mix(a.Scale, b.Scale, t));
    if (!child.IgnoreAnimationColor) {
        child.SetColor(Color::Lerp(a.Color, b.Color, t));
        child.SetColorRatio(a.ColorRatio + (b.ColorRatio - a.ColorRatio) * t);
    }
}

} // namespace tarvel2d
