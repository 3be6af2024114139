/*
 * Sets up a game for text tests. TextsGame gives it a fixed-size root node, and LanguageScope sets
 * LC_ALL for one test and makes the label utilities read the language again. TextsTest builds the
 * controller over in-memory files and a recording renderer, loads the default font and points
 * Messages at those files; a test that changes tables or locale calls Messages::Reset(&Files)
 * again.
 */
#pragma once

#include "engine/ApplicationController.h"
#include "engine/Tarvel2DGame.h"
#include "engine/scene/RootNode.h"
#include "engine/sound/NullAudioBackend.h"
#include "widgets/text/LumbrixLabelUtil.h"
#include "widgets/text/Messages.h"
#include "tests/support/FakeServices.h"
#include "tests/support/RecordingRenderer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

namespace lumbrix::test::texts {

using namespace tarvel2d;

class TextsGame : public Tarvel2DGame {
protected:
    std::shared_ptr<RootNode> CreateRootNode() override {
        return std::make_shared<RootNode>(1280, 720, Vector2(1.0f, -1.0f));
    }
};

// The language from LC_ALL for the test, restored afterwards; texts and labels read it afresh.
class LanguageScope {
public:
    explicit LanguageScope(const char* locale) {
        if (const char* old = std::getenv("LC_ALL")) {
            old_ = old;
        }
        setenv("LC_ALL", locale, 1);
        // ResetLanguage follows each change of LC_ALL, here and on restoring, so the label
        // utilities take the language now set.
        LumbrixLabelUtil::ResetLanguage();
    }
    ~LanguageScope() {
        if (old_) {
            setenv("LC_ALL", old_->c_str(), 1);
        } else {
            unsetenv("LC_ALL");
        }
        LumbrixLabelUtil::ResetLanguage();
    }
    LanguageScope(const LanguageScope&) = delete;
    LanguageScope& operator=(const LanguageScope&) = delete;

private:
    std::optional<std::string> old_;
};

// A game with a font face, string tables in memory, and fresh text statics.
class TextsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A default entry and a non-empty face file must be in Files before LoadFonts; the
        // recording renderer takes any non-empty stream as a font.
        Files.Files["Content/fonts/fonts.json"] = R"({"default": {"file": "f.ttf", "scale": 1}})";
        Files.Files["Content/fonts/f.ttf"] = "face";
        Controller = std::make_unique<ApplicationController>(Host, Input, Files, Audio, Renderer,
                                                             ContentFormats::Default());
        Game = std::make_unique<TextsGame>();
        Game->Initialize(Controller.get());
        Game->LoadFonts("default");
        Messages::Reset(&Files);
    }
    // Messages lets go of the fixture's files first, then the game goes, before the controller it
    // was initialised with is disposed.
    void TearDown() override {
        Messages::Reset();
        Game.reset();
        Controller->Dispose();
    }

    test::FakeHost Host;
    test::ScriptedInput Input;
    test::MemoryFiles Files;
    NullAudioBackend Audio;
    RecordingRenderer Renderer;
    // Declared after the services it is given, so it is destroyed before them.
    std::unique_ptr<ApplicationController> Controller;
    std::unique_ptr<TextsGame> Game;
};

} // namespace lumbrix::test::texts
