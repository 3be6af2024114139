#pragma once

#include "engine/util/Scheduler.h"
#include "engine/util/Vector2.h"
#include "level/GameBase.h"

#include <cstdint>
#include <memory>
#include <string>

namespace lumbrix {

class LumbrixLevelBuilder;

// One level being played: its chapter's style, its level-time scheduler, its light point and the
// layer behind the level's objects. Each frame runs the scheduler and then the builder's physics
// step and object updates.
class LumbrixGame : public GameBase {
public:
    // 0-based chapter: 1 is the black style, 3 the white style, 5 has views and a step of its own.
    explicit LumbrixGame(int32_t chapterIndex);
    ~LumbrixGame() override;

    // Loads and builds the level, then sets the builder's time scale to 1.2.
    void LoadLevel(const std::string& name);
    void UpdateGame(float dt) override;

    // The current builder as the game's builder; none before the first level.
    LumbrixLevelBuilder* GameBuilder() const;

    int32_t ChapterIndex() const { return chapterIndex_; }
    bool IsBlack() const { return isBlack_; }
    bool IsWhite() const { return isWhite_; }
    // Level-time actions: advanced by UpdateGame, so they wait while the level is paused. Shared, so
    // that what was scheduled can tell whether the scheduler is still there.
    const std::shared_ptr<tarvel2d::Scheduler>& Scheduler() const { return scheduler_; }
    // Physics units.
    tarvel2d::Vector2 LightPoint() const { return lightPoint_; }
    void SetLightPoint(tarvel2d::Vector2 point) { lightPoint_ = point; }
    // The content node's child at layer -10 that holds the level's backgrounds.
    const std::shared_ptr<tarvel2d::Node>& BackgroundLayer() const { return backgroundLayer_; }
    int32_t FrameCount() const { return frameCount_; }

private:
    std::shared_ptr<tarvel2d::Scheduler> scheduler_;
    bool isBlack_;
    bool isWhite_;
    std::shared_ptr<tarvel2d::Node> backgroundLayer_;
    int32_t frameCount_ = 0;
    int32_t chapterIndex_;
    tarvel2d::Vector2 lightPoint_;
};

} // namespace lumbrix
