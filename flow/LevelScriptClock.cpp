/*
 * Keeps the frame count behind LevelScriptClock: Before notices a new level and opens a new build,
 * After counts the update when the started level advanced, and Next predicts the Count that the
 * next Before and After will produce without changing any state.
 */
#include "flow/LevelScriptClock.h"

#include "level/LumbrixGame.h"

namespace lumbrix {

bool LevelScriptClock::IsNew(const LumbrixGame* level) const {
    // A new level may take the old one's address; its frame count starts again below the old one's.
    return level != level_ || (level != nullptr && level->FrameCount() < frameCount_);
}

LevelScriptClock::Count LevelScriptClock::Next(const LumbrixGame* level) const {
    const bool fresh = IsNew(level);
    Count count;
    count.Build = fresh ? build_ + 1 : build_;
    count.Frames = fresh ? 0 : frames_;
    count.Started = level != nullptr && ((!fresh && started_) || level->HintsAllowed());
    return count;
}

void LevelScriptClock::Before(const LumbrixGame* level) {
    if (IsNew(level)) {
        level_ = level;
        frames_ = 0;
        started_ = false;
        ++build_;
    }
    if (level == nullptr)
        return;
    started_ = started_ || level->HintsAllowed();
    frameCount_ = level->FrameCount();
}

void LevelScriptClock::After(const LumbrixGame* level, float seconds) {
    if (level == nullptr || level != level_)
        return;
    // Only updates with positive time in which FrameCount moved are counted, so a paused level or
    // a zero-length update adds nothing.
    if (started_ && seconds > 0.0f && level->FrameCount() > frameCount_)
        ++frames_;
    frameCount_ = level->FrameCount();
}

} // namespace lumbrix
