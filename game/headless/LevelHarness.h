#pragma once

#include "engine/input/Key.h"
#include "engine/util/Vector2.h"
#include "progress/PreferenceFile.h"
#include "game/headless/HarnessServices.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tarvel2d {
class ApplicationController;
class Node;
class Tarvel2DGame;
} // namespace tarvel2d

class b2Body;

namespace lumbrix {

class BodyClip;
class LumbrixGame;
struct AspectRatio;
struct Level;

// A running level from a level file, without a window: the engine game over services that draw and
// play nothing, fitted as the game fits a window, stepped one fixed frame time at a time. Touches
// are given in level pixels and go through the engine's input like a finger's; keys and the back
// control are pressed for one frame. What the level does is written down as events, one a line,
// "frame <n>: <event>": the level's own lines, "restart hard", "back" and "next" when it sends
// those, "sound <name> <volume>" per sound played, "stat <KEY> <value>" per statistic and
// "progress <KEY> <value>" per other saved value that changed. Progress lives in memory only.
//
// A hard restart builds the level anew after the frame, as the game does. One harness at a time.
class LevelHarness {
public:
    enum class TouchPhase { Begin, Move, End };

    struct Options {
        std::string File;
        // The file's chapter when absent (a sample's from its number, a table number's place).
        std::optional<int32_t> Chapter;
        float FrameTime = 1.0f / 60.0f;
        // The folder holding Assets/Content; the program's folder when empty.
        std::string BaseFolder;
        int Width = 1280;
        int Height = 720;
        // The first build is entered fresh, as a first start enters level 0 (its intro plays);
        // hard restarts build without it.
        bool IntroPending = false;
        // Off when nothing looks at the level's nodes, only at what happens: updates that only feed
        // the picture are then skipped (Tarvel2DGame::Drawn). Events and bodies are the same.
        bool Drawn = true;
    };

    // Starts the game; the level is read and built by Load.
    explicit LevelHarness(Options options);
    ~LevelHarness();
    LevelHarness(const LevelHarness&) = delete;
    LevelHarness& operator=(const LevelHarness&) = delete;

    // Reads the file and builds it in a new running level. Errors name the file (LevelFileError).
    void Load();
    // Builds a level already read as the file of that name, whose number picks the level's place
    // and chapter (unless the options fix the chapter), in place of the running level.
    void Load(std::shared_ptr<lumbrix::Level> level, const std::string& file);
    // One frame: before runs first (what the frame is to do, logged as this frame), then the input
    // set for the frame, one update, and the frame's events.
    void Step(const std::function<void()>& before = {});
    // The frame last stepped (0 before the first).
    int32_t Frame() const { return frame_; }

    // Input for the next frame. A finger that begins stays down, moving where it is moved, until it
    // ends.
    void SetTouch(int32_t finger, tarvel2d::Vector2 levelPixels, TouchPhase phase);
    void PressKey(tarvel2d::Key key);
    void PressBack();

    // The events since the last call.
    std::vector<std::string> TakeEvents();
    // Level pixels (the content node's coordinates) to the engine's touch coordinates.
    tarvel2d::Vector2 ToScreen(tarvel2d::Vector2 levelPixels);
    // The body made for an item id, when it is still in the world.
    b2Body* BodyOf(const std::string& id);

    LumbrixGame& Level() const { return *level_; }
    tarvel2d::Tarvel2DGame& Game() const;
    HarnessInput& Input() { return input_; }
    const Options& GetOptions() const { return options_; }
    int32_t LevelIndex() const { return levelIndex_; }
    int32_t Chapter() const { return chapter_; }
    int32_t HardRestarts() const { return hardRestarts_; }

private:
    class Engine;

    void Build();
    // The place and chapter of the level of that file.
    void Place(const std::string& file);
    void Event(const std::string& line);
    void CollectSaves();

    Options options_;
    HarnessHost host_;
    HarnessInput input_;
    HarnessFiles files_;
    HarnessRenderer renderer_;
    HarnessAudio audio_;
    std::unique_ptr<tarvel2d::ApplicationController> controller_;
    std::unique_ptr<Engine> game_;
    std::shared_ptr<tarvel2d::Node> screen_;
    std::shared_ptr<LumbrixGame> level_;
    std::shared_ptr<lumbrix::Level> file_;
    std::vector<std::string> events_;
    PreferenceFile::ValueMap saved_;
    tarvel2d::Vector2 previousRootSize_;
    std::string previousBucket_;
    int32_t frame_ = 0;
    int32_t levelIndex_ = 0;
    int32_t chapter_ = 0;
    int32_t hardRestarts_ = 0;
    bool rebuild_ = false;
};

} // namespace lumbrix
