/*
 * Applies whole keyframes of an AnimationNode's data to its named children, through one shared
 * Instance.
 */
#include "engine/animation/SafeDiscreteNodePlayer.h"

#include "engine/animation/AnimationNode.h"
#include "engine/animation/AnimationUtil.h"
#include "engine/util/Exceptions.h"

namespace tarvel2d {

SafeDiscreteNodePlayer& SafeDiscreteNodePlayer::Instance() {
    static SafeDiscreteNodePlayer instance;
    return instance;
}

void SafeDiscreteNodePlayer::ApplyFrameData(AnimationNode& node, float frame) {
    const auto& frames = node.Data()->Frames();
    // Truncation toward zero picks the keyframe: 2.7 gives keyframe 2, and -0.5 gives 0 rather
    // than throwing; anything outside [0, size) throws IndexOutOfRangeException.
    auto k = static_cast<long long>(frame);
    if (k < 0 || k >= static_cast<long long>(frames.size()))
        throw IndexOutOfRangeException();
    std::shared_ptr<Node> child;
    for (const AnimationFrameData& entry : frames[static_cast<std::size_t>(k)]) {
        // Entries that name no existing child are skipped.
        if (node.NamedChildren().TryGetValue(entry.Name, child))
            AnimationUtil::ApplyChildFrameData(node, *child, entry);
    }
}

} // namespace tarvel2d
