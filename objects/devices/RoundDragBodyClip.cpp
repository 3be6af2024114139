#include "objects/devices/RoundDragBodyClip.h"

#include "config/ChapterStyle.h"
#include "content/catalog/ClipCatalog.h"
#include "world/LevelScene.h"
#include "world/physics/Box2DConfig.h"

#include <box2d/box2d.h>

namespace lumbrix {

// Keeps a dragged body within a disc around its start instead of a rail. The touch centre offset
// is in pixels and converted to physics units.
tarvel2d::Vector2 RoundDragBodyClip::PositionVec() const {
    const b2Vec2 position = Body()->GetPosition();
    return tarvel2d::Vector2{position.x, position.y} + TouchCentreOffset * Box2DConfig::DefaultConfig().Scale;
}

void RoundDragBodyClip::CreateBoundsClip(float scaleX) {
    LevelScene& game = Game();
    auto frame = ClipCatalog::Create(game.ChapterIndex() == Chapters::NewFriend ? "McRoundDragFrameView_7"
                                                                                : "McRoundDragFrameView");
    // Half of a 200-pixel frame, scaled by scaleX and converted to physics units.
    radius_ = scaleX * 200.0f * 0.5f * Box2DConfig::DefaultConfig().Scale;
    frame->SetScale(scaleX);
    if (view_)
        frame->SetPosition(view_->Position());
    // Layer −1 of the content node, placed at the view's position.
    game.ContentNode()->AddChild(frame, -1);
    boundsClip_ = frame;
}

tarvel2d::Vector2 RoundDragBodyClip::TargetFor(tarvel2d::Vector2 offset) const {
    const float length = offset.Length();
    // Offsets longer than the radius are shortened to it, keeping their direction, so there is no
    // per-axis rail or clamp.
    if (length > radius_ && length > 0.0f)
        offset = offset * (radius_ / length);
    return StartPosition() + offset;
}

std::string RoundDragBodyClip::ViewName() const {
    const LevelScene& game = Game();
    if (game.ChapterIndex() == Chapters::NewFriend)
        return "McRoundDragView_7";
    if (game.ChapterIndex() == Chapters::Last)
        return "McRoundDragView_5";
    if (game.IsWhite())
        return "McRoundDragViewWhite";
    // Other styles, including black, keep the level's own view.
    return "";
}

} // namespace lumbrix
