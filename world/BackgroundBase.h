#pragma once

#include "world/capabilities/Updatable.h"

#include <memory>

namespace tarvel2d {
class Node;
}

namespace lumbrix {

class Hashtable;
class LevelScene;

// A level background the running level updates each frame: its node, its settings and the level.
// The kinds of background derive from it.
class BackgroundBase : public Updatable {
public:
    BackgroundBase(std::shared_ptr<tarvel2d::Node> clip, std::shared_ptr<Hashtable> config, LevelScene& game)
        : clip_(std::move(clip)), config_(std::move(config)), game_(game) {}

    const std::shared_ptr<tarvel2d::Node>& Clip() const { return clip_; }
    const std::shared_ptr<Hashtable>& Config() const { return config_; }
    LevelScene& Game() const { return game_; }

private:
    std::shared_ptr<tarvel2d::Node> clip_;
    std::shared_ptr<Hashtable> config_;
    LevelScene& game_;
};

} // namespace lumbrix
