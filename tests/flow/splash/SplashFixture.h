#pragma once

// The application from its first frame (the splash is its first screen) on services that draw
// nothing and a recording audio back end, over a private copy of the build folder's content,
// progress in memory, one fixed frame of 1/60 s at a time. Audio calls are kept with their frame.

#include "engine/ApplicationController.h"
#include "engine/content/ContentFormats.h"
#include "engine/input/TouchPoint.h"
#include "engine/scene/RootNode.h"
#include "engine/sound/SoundManager.h"
#include "progress/Preferences.h"
#include "progress/UserData.h"
#include "flow/app/LumbrixApplication.h"
#include "flow/splash/Splash.h"
#include "widgets/text/LumbrixLabelUtil.h"
#include "widgets/text/Messages.h"
#include "config/LumbrixConfig.h"
#include "game/headless/HarnessServices.h"
#include "tests/support/RecordingAudioBackend.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace lumbrix::test::splash {

constexpr float SplashFrame = 1.0f / 60.0f;

// The language from LC_ALL for a test, restored afterwards.
class SplashLanguage {
public:
    explicit SplashLanguage(const char* locale) {
        if (const char* old = std::getenv("LC_ALL"))
            old_ = old;
        setenv("LC_ALL", locale, 1);
        LumbrixLabelUtil::ResetLanguage();
    }
    ~SplashLanguage() {
        if (old_)
            setenv("LC_ALL", old_->c_str(), 1);
        else
            unsetenv("LC_ALL");
        LumbrixLabelUtil::ResetLanguage();
    }
    SplashLanguage(const SplashLanguage&) = delete;
    SplashLanguage& operator=(const SplashLanguage&) = delete;

private:
    std::optional<std::string> old_;
};

class SplashTest : public ::testing::Test {
protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        const fs::path build(LUMBRIX_BUILD_DIR);
        const fs::path content = folder_.Path() / "Assets" / "Content";
        fs::create_directories(content);
        for (const char* linked : {"Graphics", "Music", "fonts", "Levels"})
            fs::create_directory_symlink(build / "Assets" / "Content" / linked, content / linked);
        fs::create_directory_symlink(build / "Resources", folder_.Path() / "Resources");
        previousRoot_ = LumbrixConfig::RootSize();
    }

    void TearDown() override {
        Stop();
        LumbrixConfig::SetRootSize(previousRoot_);
    }

    // A start; before runs once the progress is there (to switch the sound off...).
    void Start(const std::function<void()>& before = {}) {
        Preferences::Reset();
        Preferences::SetStore(std::make_unique<MemoryPreferenceStore>());
        UserData::ResetInstance();
        UserData::Instance();
        if (before)
            before();
        Messages::Reset();
        host_ = std::make_unique<HarnessHost>(1280, 720);
        files_ = std::make_unique<HarnessFiles>(folder_.Path().string());
        controller_ = std::make_unique<tarvel2d::ApplicationController>(
            *host_, Input, *files_, Audio, renderer_, tarvel2d::ContentFormats::Default());
        App = std::make_unique<LumbrixApplication>();
        App->Initialize(controller_.get());
        frame_ = 0;
        calls_.clear();
        Audio.Take();
    }

    void Stop() {
        if (!App)
            return;
        App->OnExiting();
        App.reset();
        controller_->Dispose();
        controller_.reset();
        tarvel2d::SoundManager::Reset();
        Preferences::Reset();
        UserData::ResetInstance();
        Messages::Reset();
    }

    // One frame; what the audio back end was asked in it is kept with the frame's number.
    void Frame() {
        ++frame_;
        App->Update(SplashFrame);
        for (std::string& call : Audio.Take())
            calls_.emplace_back(frame_, std::move(call));
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i)
            Frame();
    }
    // Runs until the frame is reached.
    void ToFrame(int frame) {
        while (frame_ < frame)
            Frame();
    }
    static int FrameAt(float seconds) { return static_cast<int>(std::lround(seconds / SplashFrame)); }
    int Now() const { return frame_; }

    // The frames in which an audio call containing the text was made.
    std::vector<int> CallFrames(const std::string& text) const {
        std::vector<int> frames;
        for (const auto& [frame, call] : calls_)
            if (call.find(text) != std::string::npos)
                frames.push_back(frame);
        return frames;
    }

    // The frames in which the sound was played.
    std::vector<int> PlayFrames(const std::string& sound) const {
        std::vector<int> frames;
        for (const auto& [frame, call] : calls_)
            if (call.rfind("PlaySound ", 0) == 0 && call.find(sound) != std::string::npos)
                frames.push_back(frame);
        return frames;
    }

    Splash* CurrentSplash() const { return dynamic_cast<Splash*>(App->CurrentView().get()); }

    // A finger down for one frame, then up.
    void Tap() {
        Input.Touches = {tarvel2d::TouchPoint{1, {640.0f, 360.0f}}};
        Frame();
        Input.Touches.clear();
    }

    RecordingAudioBackend Audio;
    HarnessInput Input;
    std::unique_ptr<LumbrixApplication> App;

private:
    TempFolder folder_;
    std::unique_ptr<HarnessHost> host_;
    std::unique_ptr<HarnessFiles> files_;
    HarnessRenderer renderer_;
    std::unique_ptr<tarvel2d::ApplicationController> controller_;
    std::vector<std::pair<int, std::string>> calls_;
    int frame_ = 0;
    tarvel2d::Vector2 previousRoot_;
};

} // namespace lumbrix::test::splash
