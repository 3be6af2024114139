/*
 * Makes the first level's rose clips through the clip catalog and looks up their named members; a
 * clip that cannot be made as an animation throws, while a member that cannot be found comes back
 * as null.
 */
#include "objects/ending/RoseClips.h"

#include "content/catalog/ClipCatalog.h"
#include "engine/animation/AnimationNode.h"
#include "engine/util/Exceptions.h"

namespace lumbrix {

std::shared_ptr<tarvel2d::AnimationNode> RoseClips::Make(const std::string& name) {
    // A catalog clip that is not an AnimationNode casts to null here, so it reaches the same
    // exception as a null result.
    auto clip = std::dynamic_pointer_cast<tarvel2d::AnimationNode>(ClipCatalog::Create(name));
    if (!clip)
        throw tarvel2d::InvalidDataException("The rose's clip `level1/" + name +
                                             "` is missing from the content or is not an animation.");
    return clip;
}

std::shared_ptr<tarvel2d::Node> RoseClips::Member(const tarvel2d::AnimationNode& clip,
                                                  const std::string& name) {
    std::shared_ptr<tarvel2d::Node> member;
    // A lookup miss returns null instead of throwing.
    if (clip.NamedChildren().TryGetValue(name, member))
        return member;
    return nullptr;
}

} // namespace lumbrix
