/*
 * Builds a shake as one tween sequence on the node's own tweener. Each of count steps tweens
 * position, and scale when scaleDiff is not 0, toward a target, and Add(step) is called after
 * every step but the last. The targets are random points around position, and the last step goes
 * back to exactly position and scale 1.
 */
#include "widgets/Actions.h"

#include "engine/animation/NodeValues.h"
#include "engine/scene/Node.h"
#include "engine/tween/Sequence.h"
#include "engine/util/Maths.h"

#include <algorithm>

namespace lumbrix {

using namespace tarvel2d;

namespace {

// Maps a draw d to 2·d·offset − offset, so a d in 0..1 lands in −offset..offset.
float ShakeOffsetDraw(float offset) {
    return static_cast<float>(Maths::NextDouble()) * 2.0f * offset - offset;
}

} // namespace

void Actions::ShakeWithDurationPositionOffsetCountScaleDiff(Node& node, float duration, Vector2 position,
                                                            float offset, int count, float scaleDiff) {
    // A count of 0 or less becomes 1, which makes the only step the last one: a single tween back
    // to position and scale 1.
    count = std::max(1, count);
    const float step = duration / static_cast<float>(count);
    Sequence& sequence = node.GetTweener().StartSequence(step);
    for (int i = 0; i < count; ++i) {
        const bool last = i == count - 1;
        Vector2 target = position;
        if (!last) {
            const float x = ShakeOffsetDraw(offset);
            const float y = ShakeOffsetDraw(offset);
            target = position + Vector2(x, y);
        }
        sequence.Tween(NodeValues::Position, target);
        if (scaleDiff != 0.0f) {
            float scale = 1.0f;
            if (!last) {
                const float pulse = i % 2 == 1 ? 0.05f : -0.05f;
                // The scale grows with i and alternates ±0.05 around that growth; e.g. count 4,
                // scaleDiff 0.4 gives 0.95, then 1.15, then 1.15, then 1 on the last step.
                scale = 1.0f + static_cast<float>(i) / static_cast<float>(count) * scaleDiff + pulse;
            }
            sequence.Tween(NodeValues::Scale, scale);
        }
        if (!last)
            sequence.Add(step);
    }
}

} // namespace lumbrix
