#pragma once

// The application on services that draw nothing, over a private copy of the build folder's content
// (links to its art, music and fonts; its own levels folder, so a test can put a table level in),
// progress in memory, one fixed frame at a time.

#include "engine/ApplicationController.h"
#include "engine/content/ContentFormats.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/ViewSwitcher.h"
#include "engine/sound/SoundManager.h"
#include "progress/Preferences.h"
#include "progress/UserData.h"
#include "flow/app/LumbrixApplication.h"
#include "flow/app/NodeContainer.h"
#include "flow/menu/MainMenu.h"
#include "widgets/text/Messages.h"
#include "config/LumbrixConfig.h"
#include "level/LumbrixGame.h"
#include "game/headless/HarnessServices.h"
#include "tests/support/RecordingAudioBackend.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lumbrix::test::app {

constexpr float AppFrame = 1.0f / 60.0f;

// A store in memory whose files a test can read.
class VisibleStore : public IPreferenceStore {
public:
    std::string TypeName() const override { return "VisibleStore"; }
    const std::string& Directory() const override { return directory_; }
    std::optional<std::string> Read(const std::string& fileName) override {
        auto found = Files.find(fileName);
        if (found == Files.end())
            return std::nullopt;
        return found->second;
    }
    void Write(const std::string& fileName, const std::string& text) override {
        Files[fileName] = text;
        ++Writes;
    }
    void KeepDamaged(const std::string&) override {}

    std::map<std::string, std::string> Files;
    int Writes = 0;

private:
    std::string directory_ = "memory";
};

class AppTest : public ::testing::Test {
protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        const fs::path build(LUMBRIX_BUILD_DIR);
        const fs::path content = folder_.Path() / "Assets" / "Content";
        fs::create_directories(content);
        for (const char* linked : {"Graphics", "Music", "fonts"})
            fs::create_directory_symlink(build / "Assets" / "Content" / linked, content / linked);
        fs::copy(build / "Assets" / "Content" / "Levels", content / "Levels", fs::copy_options::recursive);
        fs::create_directory_symlink(build / "Resources", folder_.Path() / "Resources");
        previousRoot_ = LumbrixConfig::RootSize();
    }

    void TearDown() override {
        Stop();
        LumbrixConfig::SetRootSize(previousRoot_);
    }

    // A copy of the sample level's source as a file of the game, in every aspect folder.
    void PutLevel(int file, int sample) {
        namespace fs = std::filesystem;
        const fs::path source = fs::path(LUMBRIX_SOURCE_DIR) / "tools" / "levels" /
                                ("level" + std::to_string(sample) + "iPhone.xml");
        const fs::path levels = folder_.Path() / "Assets" / "Content" / "Levels";
        for (const char* aspect : {"", "16X9", "4X3"}) {
            fs::create_directories(levels / aspect);
            fs::copy_file(source, levels / aspect / ("level" + std::to_string(file) + "iPhone.xml"),
                          fs::copy_options::overwrite_existing);
        }
    }

    // Progress in memory; settings may be given before the start.
    void Start(int width = 1280, int height = 720, std::optional<int32_t> level = std::nullopt) {
        Preferences::Reset();
        auto store = std::make_unique<VisibleStore>();
        Store = store.get();
        Store->Files = savedFiles_;
        Preferences::SetStore(std::move(store));
        UserData::ResetInstance();
        UserData::Instance();
        Messages::Reset();
        MainMenu::SetLastLevel(-1);
        host_ = std::make_unique<HarnessHost>(width, height);
        files_ = std::make_unique<HarnessFiles>(folder_.Path().string());
        Controller = std::make_unique<tarvel2d::ApplicationController>(
            *host_, Input, *files_, Audio, renderer_, tarvel2d::ContentFormats::Default());
        App = std::make_unique<LumbrixApplication>();
        App->SetStartLevel(level);
        App->Initialize(Controller.get());
    }

    // Ends the run as the program does; the files written stay for the next start.
    void Stop() {
        if (!App)
            return;
        App->OnExiting();
        savedFiles_ = Store->Files;
        App.reset();
        Controller->Dispose();
        Controller.reset();
        tarvel2d::SoundManager::Reset();
        Preferences::Reset();
        UserData::ResetInstance();
        Messages::Reset();
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i)
            App->Update(AppFrame);
    }
    static int FramesFor(float seconds) { return static_cast<int>(std::lround(seconds / AppFrame)); }
    void Seconds(float seconds) { Frames(FramesFor(seconds)); }

    LumbrixGame* Level() const { return App->Level(); }
    MainMenu* Menu() const { return App->Menu(); }
    // The song playing, by file name without folder and extension; "" for none.
    static std::string Song() {
        auto* clip = dynamic_cast<RecordingAudioBackend::Clip*>(tarvel2d::SoundManager::CurrentSong().get());
        if (clip == nullptr)
            return "";
        return std::filesystem::path(clip->Path).stem().string();
    }
    std::string Saved(const char* file) const { return savedFiles_.count(file) ? savedFiles_.at(file) : ""; }
    // The next start is a player's with no saves: a save merges with what is on disk, so a case
    // that sets its own progress starts from none.
    void ForgetSaves() { savedFiles_.clear(); }

    RecordingAudioBackend Audio;
    HarnessInput Input;
    VisibleStore* Store = nullptr;
    std::unique_ptr<tarvel2d::ApplicationController> Controller;
    std::unique_ptr<LumbrixApplication> App;

private:
    TempFolder folder_;
    std::unique_ptr<HarnessHost> host_;
    std::unique_ptr<HarnessFiles> files_;
    HarnessRenderer renderer_;
    std::map<std::string, std::string> savedFiles_;
    tarvel2d::Vector2 previousRoot_;
};

} // namespace lumbrix::test::app
