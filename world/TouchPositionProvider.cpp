/*
 * Follows a touch in the level's physics space and converts it afresh on each read. Until Release
 * it keeps the latest converted position, so any later read still has an answer.
 */
#include "world/TouchPositionProvider.h"

#include "world/builder/LevelBuilderBase.h"
#include "engine/input/Touch.h"
#include "engine/scene/Node.h"
#include "world/GameBase.h"
#include "world/scene/ScreenToWorld.h"

namespace lumbrix {

TouchPositionProvider::TouchPositionProvider(const std::shared_ptr<LevelBuilderBase>& builder,
                                             tarvel2d::Touch& touch)
    : builder_(builder), touch_(&touch) {
    // Seeds last_ at once, so a read after a failed conversion or an early release still returns a
    // converted point.
    PositionVec();
}

tarvel2d::Vector2 TouchPositionProvider::PositionVec() const {
    std::shared_ptr<LevelBuilderBase> builder = builder_.lock();
    // A released touch or a builder that is already destroyed gives the stored position instead of
    // touching freed state.
    if (touch_ == nullptr || !builder)
        return last_;
    const std::shared_ptr<tarvel2d::Node>& content = builder->Game().ContentNode();
    // Off the stage there is no conversion; the last position stands.
    if (content->Root() == nullptr)
        return last_;
    last_ = ScreenToWorld(*content, touch_->Position());
    return last_;
}

void TouchPositionProvider::Release() {
    // Records where the finger was when it lifted before the touch is dropped, so later reads
    // return that spot.
    PositionVec();
    touch_ = nullptr;
}

} // namespace lumbrix
