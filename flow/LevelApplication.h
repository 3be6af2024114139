#pragma once

#include "engine/Tarvel2DGame.h"
#include "flow/ILevelScriptView.h"

#include <cstdint>
#include <memory>
#include <string>

namespace tarvel2d {
class Node;
}

namespace lumbrix {

class LumbrixGame;

// The program with one level and nothing around it (the --level option): the content set up as
// the game does, the screen fitted to the window, and a running level of the level's chapter.
// A hard restart builds the level anew; back and next end the run; a level that cannot be loaded is
// logged with its file and error and ends the run as a failure.
class LevelApplication : public tarvel2d::Tarvel2DGame, public ILevelScriptView {
public:
    static constexpr const char* LogCategory = "Lumbrix.Level";

    // A level file number that LevelNumbers::ChapterOf knows; the content is read below
    // contentRoot (relative to the program's folder unless absolute).
    explicit LevelApplication(int32_t level, std::string contentRoot = "Assets/Content");
    ~LevelApplication() override;

    void Initialize(tarvel2d::ApplicationController* controller) override;
    void Update(float seconds) override;
    // The window lost focus: the level pauses.
    void OnDeactivated() override;
    bool Settling() const override;

    // The level could not be loaded; the program ends with 1.
    bool Failed() const { return failed_; }
    int32_t LevelNumber() const { return level_; }
    int32_t Chapter() const { return chapter_; }
    // None after a failed load.
    LumbrixGame* Level() const { return running_.get(); }
    LumbrixGame* ScriptLevel() const override { return running_.get(); }
    const LevelScriptClock& ScriptClock() const override { return scriptClock_; }

protected:
    std::shared_ptr<tarvel2d::RootNode> CreateRootNode() override;

private:
    void StartLevel();
    void DropLevel();
    void End(const std::string& how);

    int32_t level_;
    std::string contentRoot_;
    int32_t chapter_ = 0;
    std::shared_ptr<tarvel2d::Node> screen_;
    std::shared_ptr<LumbrixGame> running_;
    float margin_ = 0.0f;
    LevelScriptClock scriptClock_;
    bool rebuild_ = false;
    bool failed_ = false;
};

} // namespace lumbrix
