#pragma once

#include "engine/ApplicationController.h"
#include "engine/IGameHost.h"
#include "engine/Tarvel2DGame.h"
#include "engine/content/IFileLoader.h"
#include "engine/input/CursorPointsFiller.h"
#include "engine/input/IInputSource.h"
#include "engine/input/MouseController.h"
#include "engine/scene/RootNode.h"
#include "engine/sound/NullAudioBackend.h"
#include "engine/util/Exceptions.h"
#include "tests/support/RecordingRenderer.h"

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace lumbrix::test::io {

using namespace tarvel2d;

class IoHost : public IGameHost {
public:
    Point ClientSize() const override { return {1280, 720}; }
    bool IsActive() const override { return Active; }
    void SetIsMouseVisible(bool) override {}
    void SetTargetElapsedTime(int64_t) override {}
    bool IsFullScreen() const override { return FullScreen; }
    void SetIsFullScreen(bool) override {}
    void ApplyGraphicsChanges() override {}
    void AddClientSizeChanged(const Action&) override {}
    void RemoveClientSizeChanged(const Action&) override {}
    void AddActiveChanged(const Callback<bool>&) override {}

    bool Active = true;
    bool FullScreen = false;
};

// Input the test sets by hand between updates.
class ScriptedInput : public IInputSource {
public:
    bool IsBackPressed() const override { return Back; }
    MouseSnapshot GetMouse() const override { return Mouse; }
    void SetMousePosition(int32_t x, int32_t y) override {
        Mouse.Position = Vector2(static_cast<float>(x), static_cast<float>(y));
    }
    void GetPressedKeys(std::vector<Key>& list) const override { list = Keys; }
    void GetTouches(std::vector<TouchPoint>& list) const override { list = Touches; }

    bool Back = false;
    MouseSnapshot Mouse;
    std::vector<Key> Keys;
    std::vector<TouchPoint> Touches;
};

class MemoryFiles : public IFileLoader {
public:
    std::unique_ptr<std::istream> OpenFile(const std::string& path) override {
        auto found = Files.find(path);
        if (found == Files.end()) {
            throw FileNotFoundException("Could not find file '" + path + "'.", path);
        }
        return std::make_unique<std::istringstream>(found->second);
    }
    std::map<std::string, std::string> Files;
};

class IoGame : public Tarvel2DGame {
protected:
    std::shared_ptr<RootNode> CreateRootNode() override {
        const Point size = Controller()->Host().ClientSize();
        return std::make_shared<RootNode>(size.X, size.Y, Vector2(1.0f, -1.0f));
    }
};

// A game over scripted input, with its root made; the process-wide mouse state starts fresh.
struct IoGameFixture {
    IoHost Host;
    ScriptedInput Input;
    MemoryFiles Files;
    NullAudioBackend Audio;
    RecordingRenderer Renderer;
    std::unique_ptr<ApplicationController> Controller;
    std::unique_ptr<IoGame> Game;

    IoGameFixture() {
        MouseController::Reset();
        CursorPointsFiller::Reset();
        Controller = std::make_unique<ApplicationController>(Host, Input, Files, Audio, Renderer,
                                                             ContentFormats::Default());
        Game = std::make_unique<IoGame>();
        Game->Initialize(Controller.get());
        Game->Update(0.0f);
    }
    ~IoGameFixture() {
        MouseController::Reset();
        Game.reset();
        Controller->Dispose();
    }

    RootNode& Root() { return *Game->Root(); }
    void Step(float seconds = 1.0f / 60.0f) { Game->Update(seconds); }
};

} // namespace lumbrix::test::io
