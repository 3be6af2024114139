#pragma once

#include "engine/util/Vector2.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace tarvel2d {
class Node;
} // namespace tarvel2d

namespace lumbrix {

class BackgroundBase;
class Hashtable;
class LevelScene;

// A level's backgrounds: the clips of its "backgrounds" list placed behind (or, marked so, in front
// of) its content in the chapter's way, and the background objects that move them, updated each
// frame.
class LevelBackgrounds {
public:
    // Adds a made node to a parent at a layer, so that a failed build can take it away again.
    using Place = std::function<void(const std::shared_ptr<tarvel2d::Node>&, tarvel2d::Node&, int)>;

    // The level outlives this.
    explicit LevelBackgrounds(LevelScene& level) : level_(level) {}

    // Every item of the level's "backgrounds" list; an error names the item ("Background #2: ").
    void ProcessList(const Hashtable& levelProperties, const Place& place);
    void Update(float dt);
    const std::vector<std::shared_ptr<BackgroundBase>>& Objects() const { return objects_; }
    // Drops the background objects made after the first count (a failed build).
    void Truncate(std::size_t count) { objects_.resize(count); }

    // The place a background item's node takes in the new-friend chapter: scaled up to cover the
    // view and centred in it. Returns (position, scale).
    static std::pair<tarvel2d::Vector2, tarvel2d::Vector2>
    FitNewFriendBackground(tarvel2d::Vector2 size, tarvel2d::Vector2 anchor, tarvel2d::Vector2 scale,
                           tarvel2d::Vector2 viewOrigin, tarvel2d::Vector2 viewSize, float rotation);

private:
    void ProcessItem(const Hashtable& item, const Place& place);

    LevelScene& level_;
    std::vector<std::shared_ptr<BackgroundBase>> objects_;
};

} // namespace lumbrix
