/*
 * IoGameFixture builds a real ApplicationController over a fake host, scripted input, in-memory
 * files, silent audio and a recording renderer, and puts an IoGame on top. Order matters: the
 * process-wide mouse and cursor state is reset first, then the controller is made, and the game is
 * initialised against it and updated once so its root exists. Tests change Input between calls and
 * drive frames with Step.
 */
#pragma once

#include "engine/ApplicationController.h"
#include "engine/IGameHost.h"
#include "engine/Tarvel2DGame.h"
#include "engine/content/IFileLoader.h"
#include "engine/input/CursorPointsFiller.h"
#include "engine/input/IInputSource.h"
#include "engine/scene/MouseController.h"
#include "engine/scene/RootNode.h"
#include "engine/sound/NullAudioBackend.h"
#include "engine/util/Exceptions.h"
#include "tests/support/FakeServices.h"
#include "tests/support/RecordingRenderer.h"

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace lumbrix::test::io {

using namespace tarvel2d;

using IoHost = test::FakeHost;
using ScriptedInput = test::ScriptedInput;
using MemoryFiles = test::MemoryFiles;

class IoGame : public Tarvel2DGame {
protected:
    // The root takes the host's client size.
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
    // The game is released before the controller it was initialised with is disposed.
    ~IoGameFixture() {
        MouseController::Reset();
        Game.reset();
        Controller->Dispose();
    }

    RootNode& Root() { return *Game->Root(); }
    void Step(float seconds = 1.0f / 60.0f) { Game->Update(seconds); }
};

} // namespace lumbrix::test::io
