#pragma once

#include "config/ChapterStyle.h"
#include "engine/util/RectangleFloat.h"
#include "engine/util/Scheduler.h"
#include "engine/util/Vector2.h"
#include "world/GameBase.h"
#include "world/scene/LevelSite.h"

#include <cstdint>
#include <memory>
#include <string>

namespace lumbrix {

class LevelFlow;
class LevelHud;
class LevelLight;
class LevelRegistry;
class LevelTouches;
class LumbrixLevelBuilder;

// What a level's objects see of the running level: the level node, its style and state, and its
// parts, each with one job: the flow's steps, the HUD, the touches, the registry objects find each
// other in, and the light. The running level implements it; objects never reach past it.
class LevelScene : public GameBase, public LevelSite {
public:
    LevelScene* RunningLevel() override { return this; }
    LevelSite* RunningSite() override { return this; }
    virtual LevelFlow& Flow() = 0;
    virtual LevelHud& Hud() = 0;
    virtual LevelTouches& Touches() = 0;
    virtual LevelRegistry& Registry() = 0;
    virtual const LevelRegistry& Registry() const = 0;
    LevelLight& Lighting() override = 0;
    const LevelLight& Lighting() const override = 0;

    // The value for the level's style: the bonus chapter's, the last chapter's, white, black, else
    // normal; a null choice falls back to normal.
    template <class T> T Choose(T normal, T black, T white, T last, T bonus) const {
        const T* chosen = &normal;
        if (ChapterIndex() == Chapters::Bonus)
            chosen = &bonus;
        else if (ChapterIndex() == Chapters::Last)
            chosen = &last;
        else if (IsWhite())
            chosen = &white;
        else if (IsBlack())
            chosen = &black;
        return IsNull(*chosen) ? normal : *chosen;
    }
    virtual LumbrixLevelBuilder* GameBuilder() const = 0;
    int32_t ChapterIndex() const override = 0;
    virtual int32_t LevelIndex() const = 0;
    bool IsBlack() const override = 0;
    virtual bool IsWhite() const = 0;
    // Level-time actions: they wait while the level is paused. Shared, so that what was scheduled
    // can tell whether the scheduler is still there.
    virtual const std::shared_ptr<tarvel2d::Scheduler>& Scheduler() const = 0;
    // The content node's child at layer -10 that holds the level's backgrounds.
    const std::shared_ptr<tarvel2d::Node>& BackgroundLayer() const override = 0;
    virtual int32_t FrameCount() const = 0;
    // The visible part of the level, physics units.
    virtual tarvel2d::RectangleFloat LevelBounds() const = 0;
    // Pixels, from the level file.
    virtual tarvel2d::Vector2 LevelSize() const = 0;
    // A line for the level's event log, for probes ("rope grabbed").
    virtual void LogEvent(const std::string& line) const = 0;

private:
    template <class T> static bool IsNull(const T& value) {
        if constexpr (requires { value == nullptr; })
            return value == nullptr;
        else
            return false;
    }
};

} // namespace lumbrix
