/*
 * Shifts a background picture by its "moveOffset" once, at construction. The text is parsed into a
 * vector and added to the placed position. With the intro pending, a 60-second position tween
 * carries the node there. Otherwise the node jumps there at once.
 */
#include "objects/scenery/backgrounds/MoveBackground.h"

#include "content/levels/Hashtable.h"
#include "engine/animation/NodeValues.h"
#include "engine/scene/Node.h"
#include "engine/scene/primitives/GraphUtil.h"
#include "engine/tween/TweenObject.h"
#include "world/LevelScene.h"
#include "world/builder/ItemValues.h"
#include "world/scene/LevelFlow.h"

namespace lumbrix {

namespace {
constexpr float kMoveBackgroundIntroSeconds = 60.0f;
}

MoveBackground::MoveBackground(std::shared_ptr<tarvel2d::Node> clip, std::shared_ptr<Hashtable> config,
                               LevelScene& game)
    : BackgroundBase(std::move(clip), std::move(config), game) {
    // An offset that is no text gives no vector: the picture stays where it was placed.
    const std::optional<std::string> offset = ItemValues::String(*Config(), "moveOffset");
    if (!offset)
        return;
    moveOffset_ = tarvel2d::GraphUtil::StringToVector(*offset);
    tarvel2d::Node& node = *Clip();
    // For example, a picture placed at (100, 50) with "20,-10" ends at (120, 40).
    const tarvel2d::Vector2 target = node.Position() + moveOffset_;
    if (!Game().Flow().IntroPending())
        node.SetPosition(target);
    else
        node.GetTweener().Start(kMoveBackgroundIntroSeconds).Tween(tarvel2d::NodeValues::Position, target);
}

} // namespace lumbrix
