#pragma once

#include <memory>
#include <string>

namespace tarvel2d {
class AnimationNode;
class Node;
} // namespace tarvel2d

namespace lumbrix {

// The first level's rose clips, made through the clip catalog.
class RoseClips {
public:
    // A generated clip class of the level-1 group ("McRoseHeadDown"). An InvalidDataException
    // naming the clip when the content has no such animation.
    static std::shared_ptr<tarvel2d::AnimationNode> Make(const std::string& name);
    // The named member of a clip class, or none.
    static std::shared_ptr<tarvel2d::Node> Member(const tarvel2d::AnimationNode& clip,
                                                  const std::string& name);
};

} // namespace lumbrix
