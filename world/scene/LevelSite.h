#pragma once

#include <cstdint>
#include <memory>

namespace tarvel2d {
class Node;
}

namespace lumbrix {

class LevelLight;

// What the level builder reads of a running level: its chapter and style, the layer for its
// backgrounds and its light. The running level (LevelScene) is one.
class LevelSite {
public:
    virtual int32_t ChapterIndex() const = 0;
    virtual bool IsBlack() const = 0;
    // The content node's child at layer -10 that holds the level's backgrounds.
    virtual const std::shared_ptr<tarvel2d::Node>& BackgroundLayer() const = 0;
    virtual LevelLight& Lighting() = 0;
    virtual const LevelLight& Lighting() const = 0;

protected:
    ~LevelSite() = default;
};

} // namespace lumbrix
