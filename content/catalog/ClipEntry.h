#pragma once

#include "content/catalog/ClipKind.h"

#include <functional>
#include <memory>
#include <string>

namespace tarvel2d {
class AnimationData;
class MovieClip;
class Node;
class Sprite;
} // namespace tarvel2d

namespace lumbrix {

using NodeFactory = std::function<std::shared_ptr<tarvel2d::Node>()>;

// One catalog row: the resource path it makes, what kind of node, and for generated classes the
// function that constructs the class.
class ClipEntry {
public:
    ClipEntry(std::string path, ClipKind kind, NodeFactory factory = {});

    const std::string& Path() const { return path_; }
    ClipKind Kind() const { return kind_; }
    const NodeFactory& Factory() const { return factory_; }

    // A new node of the row. The content manager's failure to load passes out unchanged; a kind
    // outside the three is an InvalidOperationException.
    std::shared_ptr<tarvel2d::Node> Create() const;

    // What rows and generated classes are made of, loaded through the running game by full path.
    static std::shared_ptr<tarvel2d::Sprite> NewSprite(const std::string& path);
    static std::shared_ptr<tarvel2d::MovieClip> NewMovieClip(const std::string& path);
    static std::shared_ptr<const tarvel2d::AnimationData> LoadKeyframes(const std::string& path);

private:
    std::string path_;
    ClipKind kind_;
    NodeFactory factory_;
};

} // namespace lumbrix
