#pragma once

#include "flow/menu/planets/ChapterScenes.h"

#include <memory>
#include <string>

namespace tarvel2d {
class Node;
}

namespace lumbrix {

class ChapterItem;
class RotatingSprite;

// What a scene adds to the builder: its own elements and what it keeps of the others.
class SceneHooks {
public:
    virtual ~SceneHooks() = default;
    // An element only the scene knows (snots, eyes, springs, smoke, lianas, leaves), added by the
    // scene itself; the node returned, if any, fades with the depth when its row says so.
    virtual std::shared_ptr<tarvel2d::Node> MakeOwn(const SceneRow& row) { return nullptr; }
    // Every element once made.
    virtual void Made(const SceneRow& row, const std::shared_ptr<tarvel2d::Node>& node) {}
};

// Builds a planet's scene from its table, row by row, into the planet's content.
class SceneBuilder {
public:
    static void Build(ChapterItem& planet, SceneTable rows, SceneHooks& hooks);
    // A gear turning at degrees per second at the position, in the planet's content and updated by
    // the planet.
    static std::shared_ptr<RotatingSprite> AddShesterna(ChapterItem& planet, const std::string& name,
                                                        float speed, tarvel2d::Vector2 position);

private:
    static std::shared_ptr<tarvel2d::Node> MakeRow(ChapterItem& planet, const SceneRow& row,
                                                   SceneHooks& hooks);
};

} // namespace lumbrix
