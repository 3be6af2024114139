#pragma once

#include "world/BackgroundBase.h"
#include "engine/util/Vector2.h"

namespace lumbrix {

// A picture that moves by its "moveOffset" ("x,y" pixels, relative to its place): at once, or
// during the intro over a minute.
class MoveBackground : public BackgroundBase {
public:
    MoveBackground(std::shared_ptr<tarvel2d::Node> clip, std::shared_ptr<Hashtable> config,
                   LevelScene& game);

    tarvel2d::Vector2 MoveOffset() const { return moveOffset_; }

private:
    tarvel2d::Vector2 moveOffset_;
};

} // namespace lumbrix
