#pragma once

#include <memory>
#include <string>

namespace tarvel2d {
class ISpriteData;
class Node;
class Sprite;
} // namespace tarvel2d

namespace lumbrix {

// The menu planets' art by content path ("group/name"). A name the pack lacks gives an empty
// sprite or node and one "Cannot find <name>" trace per name, so the menu still runs.
class PlanetArt {
public:
    static std::shared_ptr<const tarvel2d::ISpriteData> SpriteData(const std::string& name);
    static std::shared_ptr<tarvel2d::Sprite> Sprite(const std::string& name);
    // Through the clip factory: sprites, movie clips and generated clips.
    static std::shared_ptr<tarvel2d::Node> Clip(const std::string& name);
    // Traces the name once.
    static void Missing(const std::string& name);
};

} // namespace lumbrix
