/*
 * Fakes for the engine's host, input and file services, plus a fixture that builds an
 * ApplicationController over them and initialises a TestGame with it, the way the platform would.
 * FakeInput writes each poll into the fixture's shared CallLog, so a test can read the order in
 * which the engine queries input. MemoryFiles serves file contents from a map and throws
 * FileNotFoundException when a path is missing. The fixture's member order matters: the log exists
 * before the input that binds to it, and teardown drops the game before it disposes the
 * controller.
 */
#pragma once

#include "engine/ApplicationController.h"
#include "engine/IGameHost.h"
#include "engine/Tarvel2DGame.h"
#include "engine/content/IFileLoader.h"
#include "engine/input/IInputSource.h"
#include "engine/scene/RootNode.h"
#include "engine/sound/NullAudioBackend.h"
#include "tests/support/RecordingRenderer.h"

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace lumbrix::test {

using namespace tarvel2d;

// Every poll the engine makes lands in one shared log, so tests can read the frame order.
struct CallLog {
    // Entries are kept in call order, one per poll.
    std::vector<std::string> Entries;
    void Add(std::string entry) { Entries.push_back(std::move(entry)); }
};

// Reports a fixed 1280 x 720 client area. Each setter stores its value in a public field so tests
// can read it, and size-changed handlers are kept so a test can fire them by hand.
class FakeHost : public IGameHost {
public:
    Point ClientSize() const override { return {1280, 720}; }
    bool IsActive() const override { return Active; }
    void SetIsMouseVisible(bool visible) override { MouseVisible = visible; }
    void SetTargetElapsedTime(int64_t ticks) override { TargetTicks = ticks; }
    bool IsFullScreen() const override { return FullScreen; }
    void SetIsFullScreen(bool fullScreen) override { FullScreen = fullScreen; }
    void ApplyGraphicsChanges() override {}
    void AddClientSizeChanged(const Action& handler) override { SizeHandlers.push_back(handler); }
    // std::erase removes every stored handler that compares equal to the one given, not just the
    // first.
    void RemoveClientSizeChanged(const Action& handler) override { std::erase(SizeHandlers, handler); }
    // Active-changed subscriptions are discarded, so flipping Active never notifies anyone.
    void AddActiveChanged(const Callback<bool>&) override {}

    bool Active = true;
    bool MouseVisible = false;
    bool FullScreen = false;
    int64_t TargetTicks = 0;
    std::vector<Action> SizeHandlers;
};

class FakeInput : public IInputSource {
public:
    // Holds a reference, so the log must outlive this object.
    explicit FakeInput(CallLog& log) : log_(log) {}
    bool IsBackPressed() const override { return false; }
    // Returns a default snapshot; only the fact that it was polled is recorded.
    MouseSnapshot GetMouse() const override {
        log_.Add("mouse");
        return {};
    }
    void SetMousePosition(int32_t, int32_t) override {}
    void GetPressedKeys(std::vector<Key>& list) const override {
        log_.Add("keys");
        // The poll is logged, but the list is always emptied, so no key is ever down.
        list.clear();
    }
    void GetTouches(std::vector<TouchPoint>& list) const override {
        log_.Add("touches");
        list.clear();
    }

private:
    CallLog& log_;
};

// Files held in memory by path.
class MemoryFiles : public IFileLoader {
public:
    std::unique_ptr<std::istream> OpenFile(const std::string& path) override {
        auto found = Files.find(path);
        if (found == Files.end()) {
            throw FileNotFoundException("Could not find file '" + path + "'.");
        }
        // Each open gets its own stream over a copy of the stored string, so reads never touch the
        // map.
        return std::make_unique<std::istringstream>(found->second);
    }
    std::map<std::string, std::string> Files;
};

// The engine half of a game: the root is the back buffer with y growing upward.
class TestGame : public Tarvel2DGame {
public:
    // Counts calls to CreateRootNode, so tests can tell when the root was rebuilt.
    int RootsMade = 0;

protected:
    std::shared_ptr<RootNode> CreateRootNode() override {
        ++RootsMade;
        // Needs Controller() to be set, so it only works after Initialize. With FakeHost the size
        // is 1280 x 720.
        const Point size = Controller()->Host().ClientSize();
        return std::make_shared<RootNode>(size.X, size.Y, Vector2(1.0f, -1.0f));
    }
};

// A game with its services, initialised as the platform would.
struct GameFixture {
    // Must be declared before Input, because Input binds to it in its initialiser and members are
    // built in declaration order.
    CallLog Log;
    FakeHost Host;
    FakeInput Input{Log};
    MemoryFiles Files;
    NullAudioBackend Audio;
    RecordingRenderer Renderer;
    std::unique_ptr<ApplicationController> Controller;
    std::unique_ptr<TestGame> Game;

    GameFixture() {
        Controller = std::make_unique<ApplicationController>(Host, Input, Files, Audio, Renderer,
                                                             ContentFormats::Default());
        Game = std::make_unique<TestGame>();
        Game->Initialize(Controller.get());
    }
    // The game goes first so it can release what it holds while the controller and its services
    // are still live.
    ~GameFixture() {
        Game.reset();
        Controller->Dispose();
    }
};

} // namespace lumbrix::test
