/*
 * Drives the application under the test fixture and checks its observable behaviour. It covers how
 * the root scales to the window and adds bars on screens wider than 16:9, how a screen change
 * fades, disposes, saves and builds, and which screen follows a level. It also covers when the
 * level intro is pending, focus loss, unloadable levels and missing audio, the saved sound
 * switches, the first and second start, and that repeated screen changes leave a single child.
 * Each test brings the fixture up with Start, advances simulated time with Seconds or Frames, and
 * ends with Stop.
 */
#include "tests/flow/app/AppFixture.h"

#include "engine/Tarvel2DGame.h"
#include "engine/content/IGraphicsLoader.h"
#include "engine/scene/RootNode.h"
#include "engine/scene/Sprite.h"
#include "progress/LevelTable.h"
#include "flow/menu/PlanetsSpinner.h"
#include "level/PausePanel.h"

namespace lumbrix::test::app {

using namespace tarvel2d;

// The scale is the window height over the root height. For 2560x1080 it is 1080/600 = 1.8, so the
// 1066.67-wide root covers 1920 pixels and the 640 left over become two 320-pixel bars. The root
// is then shifted 320 to the right.
TEST_F(AppTest, TheRootFitsTheClientAreaWithBarsBeyondSixteenByNine) {
    struct Case {
        int Width;
        int Height;
        float Scale;
        std::size_t Bars;
        Vector2 RootSize;
        float SpriteScale;
    };
    // For 1024x768 the scale is 768/800 = 0.96, and 1066.67 * 0.96 = 1024, so the root height
    // grows to 800 and no bars are needed. Only this case expects a sprite scale factor of 1.
    const Case cases[] = {
        {2560, 1080, 1.8f, 2, {1066.67f, 600.0f}, 0.5f},
        {1920, 1080, 1.8f, 0, {1066.67f, 600.0f}, 0.5f},
        {1024, 768, 0.96f, 0, {1066.67f, 800.0f}, 1.0f},
        {1200, 900, 1.125f, 0, {1066.67f, 800.0f}, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.Width) + "x" + std::to_string(c.Height));
        Start(c.Width, c.Height);
        EXPECT_NEAR(App->Switcher()->ScaleX(), c.Scale, 1e-4f);
        EXPECT_NEAR(App->Switcher()->ScaleY(), c.Scale, 1e-4f);
        EXPECT_NEAR(LumbrixConfig::RootSize().X, c.RootSize.X, 0.01f);
        EXPECT_NEAR(LumbrixConfig::RootSize().Y, c.RootSize.Y, 0.01f);
        EXPECT_FLOAT_EQ(App->Config()->Loader->PrefferedScaleFactor(), c.SpriteScale);
        ASSERT_EQ(App->Bars().size(), c.Bars);
        // The bars sit one on each side of the root, each 320 by 1080 in drawn size once its scale
        // is applied.
        if (c.Bars == 2) {
            EXPECT_NEAR(App->Root()->Position().X, 320.0f, 1e-3f);
            for (std::size_t i = 0; i < 2; ++i) {
                const Sprite& bar = *App->Bars()[i];
                EXPECT_EQ(bar.Position(), Vector2(i == 0 ? -320.0f : 1920.0f, 1080.0f));
                EXPECT_NEAR(bar.Size().X * bar.ScaleX(), 320.0f, 1e-3f);
                EXPECT_NEAR(bar.Size().Y * bar.ScaleY(), 1080.0f, 1e-3f);
                EXPECT_EQ(bar.GetColor(), Color(0, 0, 0));
            }
        }
        // Each case starts its own run, so it must be stopped before the next Start.
        Stop();
    }
}

namespace {

// A screen that writes down its building and disposal.
class StubScreen : public Node {
public:
    // The log is held by reference and must outlive the screen, because disposal still writes into
    // it.
    StubScreen(std::vector<std::string>& log, std::string name) : log_(log), name_(std::move(name)) {}

protected:
    void Dispose(bool disposing) override {
        log_.push_back(name_ + " disposed");
        Node::Dispose(disposing);
    }

private:
    std::vector<std::string>& log_;
    std::string name_;
};

// The factory runs only when the container builds its screen, so "built" is logged at build time
// and not when the container is made. The log is captured by reference; the name is copied.
std::shared_ptr<NodeContainer> StubContainer(std::vector<std::string>& log, const std::string& name) {
    return std::make_shared<NodeContainer>([&log, name] {
        log.push_back(name + " built");
        return std::make_shared<StubScreen>(log, name);
    });
}

} // namespace

// The fade-out takes 0.5 s: halfway through, the overlay is at half opacity. The fade-in then
// takes 1 s: after 0.5 s the overlay is at half opacity again, and a couple of frames past its end
// it is hidden.
TEST_F(AppTest, AScreenChangeFadesOutDisposesSavesBuildsAndFadesIn) {
    PutLevel(0, 1005);
    UserData::Instance();
    Start();
    Seconds(2.0f);
    std::vector<std::string> log;
    std::shared_ptr<NodeContainer> first = StubContainer(log, "first");
    App->Switcher()->SetCurrentView(first);
    Seconds(2.0f);
    ASSERT_EQ(log, std::vector<std::string>{"first built"});
    ASSERT_FALSE(App->Overlay()->Visible());

    // A change that is not saved yet: the save follows the change.
    UserData::Instance().SettingsFile().Set("TEST_MARK", 7);
    Frames(1);
    // The write count is taken after the setting was changed and a frame has run, so only writes
    // caused by the screen change raise it above this baseline.
    const int writes = Store->Writes;
    std::shared_ptr<NodeContainer> second = StubContainer(log, "second");
    App->Switcher()->SetCurrentView(second);
    Frames(FramesFor(0.25f));
    EXPECT_NEAR(App->Overlay()->OpacityFloat(), 0.5f, 0.03f);
    // Two frames short of the fade-out's end, the old screen is still built and nothing has been
    // saved.
    Frames(FramesFor(0.25f) - 2);
    EXPECT_EQ(log.size(), 1u);
    EXPECT_EQ(Store->Writes, writes);
    Frames(3);
    // The old screen went before the new one was built, and the save was written in that update.
    EXPECT_EQ(log, (std::vector<std::string>{"first built", "first disposed", "second built"}));
    EXPECT_GT(Store->Writes, writes);
    EXPECT_NE(Store->Files["lumbrix_preferences.json"].find("TEST_MARK"), std::string::npos);
    EXPECT_NEAR(App->Overlay()->OpacityFloat(), 1.0f, 0.03f);

    // The fade-in starts from full opacity.
    Frames(FramesFor(0.5f));
    EXPECT_NEAR(App->Overlay()->OpacityFloat(), 0.5f, 0.03f);
    EXPECT_TRUE(App->Overlay()->Visible());
    Frames(FramesFor(0.5f) + 2);
    EXPECT_FALSE(App->Overlay()->Visible());

    // Setting the view it holds does nothing.
    App->Switcher()->SetCurrentView(second);
    Seconds(1.0f);
    EXPECT_FALSE(App->Overlay()->Visible());
    EXPECT_EQ(log.size(), 3u);
    EXPECT_EQ(second->Parent(), App->Switcher().get());
    // The screens write into the log: end the run while it lives.
    Stop();
}

// A case names either a level, whose file is placed beforehand and which must start with its intro
// pending and the given song, or a chapter index that the menu's carousel must come to rest on.
// Menu cases place no target file.
TEST_F(AppTest, NextLevelFollowsTheChapterTableWithItsMusic) {
    struct Case {
        const char* Name;
        int32_t From;
        int32_t UnlockedChapters;
        // A level, or the menu's chapter.
        std::optional<int32_t> Level;
        std::optional<int32_t> MenuChapter;
        const char* Song;
    };
    const Case cases[] = {
        {"last of chapter index 4", 134, 1, LevelTable::FinalLevelFile, std::nullopt, "finalLevel"},
        {"a middle slot", 0, 1, 45, std::nullopt, "chapter1"},
        {"last of chapter index 5", 309, 1, std::nullopt, 5, ""},
        {"last of chapter index 2", 55, 1, std::nullopt, 3, ""},
        {"bonus slot 3 of 5 open", 172, 2, 190, std::nullopt, "chapter7"},
        {"bonus slot 4 of 5 open", 190, 2, std::nullopt, 6, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        PutLevel(c.From, 1005);
        if (c.Level)
            PutLevel(*c.Level, 1005);
        Start(1280, 720, c.From);
        // The unlocked chapter count is set after Start, before NextLevel reads it.
        UserData::Instance().SetUnlockedChapters(c.UnlockedChapters);
        ASSERT_NE(Level(), nullptr);
        Seconds(1.2f);
        App->NextLevel();
        Seconds(0.6f);
        if (c.Level) {
            ASSERT_NE(Level(), nullptr);
            EXPECT_EQ(Level()->LevelIndex(), *c.Level);
            EXPECT_TRUE(Level()->IntroPending());
            EXPECT_EQ(Song(), c.Song);
        } else {
            ASSERT_NE(Menu(), nullptr);
            // The carousel glides to the chapter.
            Seconds(2.0f);
            ASSERT_NE(Menu(), nullptr);
            EXPECT_EQ(Menu()->Spinner()->CurrentIndex(), static_cast<float>(*c.MenuChapter));
        }
        Stop();
    }
}

// A level entered directly at start and a hard restart leave the intro not pending. Entering from
// the menu or skipping to the next level (0 to 45) makes it pending.
TEST_F(AppTest, IntroIsPendingAfterBackAndNextButNotAfterRestart) {
    PutLevel(0, 1005);
    PutLevel(45, 1005);
    // Entered as with --level: without the intro, which belongs to the first start.
    Start(1280, 720, 0);
    ASSERT_NE(Level(), nullptr);
    EXPECT_FALSE(Level()->IntroPending());
    EXPECT_EQ(Song(), "chapter1");

    Level()->HardRestart();
    Seconds(0.6f);
    ASSERT_NE(Level(), nullptr);
    EXPECT_EQ(Level()->LevelIndex(), 0);
    EXPECT_FALSE(Level()->IntroPending());

    Seconds(1.0f);
    Level()->Back();
    Seconds(0.6f);
    ASSERT_NE(Menu(), nullptr);
    EXPECT_EQ(Menu()->Spinner()->CurrentIndex(), 0.0f);
    Seconds(1.0f);
    Menu()->LevelSelectEvent().SendObject(0);
    Seconds(0.6f);
    ASSERT_NE(Level(), nullptr);
    EXPECT_TRUE(Level()->IntroPending());

    Seconds(1.0f);
    Level()->HardRestart();
    Seconds(1.6f);
    Level()->Skip();
    Seconds(0.6f);
    ASSERT_NE(Level(), nullptr);
    EXPECT_EQ(Level()->LevelIndex(), 45);
    EXPECT_TRUE(Level()->IntroPending());
}

TEST_F(AppTest, FocusLossPausesALevelButNotTheMenu) {
    PutLevel(0, 1005);
    Start(1280, 720, 0);
    Seconds(1.2f);
    ASSERT_NE(Level(), nullptr);
    // Deactivation pauses a level and shows its pause panel at once, with no time advanced.
    App->OnDeactivated();
    EXPECT_TRUE(Level()->Paused());
    EXPECT_TRUE(Level()->PausePanel()->Shown());

    Level()->Back();
    Seconds(1.6f);
    ASSERT_NE(Menu(), nullptr);
    // On the menu, deactivation must not replace or remove the menu.
    App->OnDeactivated();
    Seconds(0.5f);
    EXPECT_NE(Menu(), nullptr);
}

// Level 12's file is never placed. The level is absent after two frames, the menu appears after
// the switch, and the application marks the intro as pending.
TEST_F(AppTest, ALevelThatCannotBeLoadedReturnsToTheMenu) {
    Start(1280, 720, 12);
    Frames(2);
    EXPECT_EQ(Level(), nullptr);
    Seconds(0.6f);
    ASSERT_NE(Menu(), nullptr);
    EXPECT_TRUE(App->IntroPending());
}

// Music never decides whether a level loads, nor a sound whether the game goes on.
TEST_F(AppTest, ALevelWhoseSongAndSoundsCannotBeReadLoadsInSilence) {
    PutLevel(45, 1005);
    // Every song and sound this run would use is reported missing, so no song is ever set. Playing
    // a sound and finishing the level must still let the run go on.
    for (const char* file : {"chapter1.flac", "menu.flac", "begin5.wav", "bell.wav", "end.wav"})
        Audio.Missing.insert(std::string("Assets/Content/Music/") + file);
    Start(1280, 720, 45);
    ASSERT_NE(Level(), nullptr);
    EXPECT_EQ(Level()->LevelIndex(), 45);
    EXPECT_EQ(Song(), "");
    Seconds(1.0f);
    tarvel2d::SoundManager::PlaySound("bell", 1.0f);
    Level()->Finish(Level()->LevelSize() / 2.0f);
    Seconds(3.0f);
    ASSERT_NE(Level(), nullptr);
    Level()->Back();
    Seconds(1.0f);
    EXPECT_NE(Menu(), nullptr);
    EXPECT_EQ(Song(), "");
}

// The player's switches reach the sound manager before the first screen, whichever it is.
TEST_F(AppTest, TheSavedSoundAndMusicSwitchesHoldFromTheStart) {
    // A first run saves both switches as disabled. Each following start, into level 45 or the
    // splash, must apply them before its first screen. Audio.Take clears the recorded calls before
    // each start.
    PutLevel(45, 1005);
    Start();
    UserData::Instance().SetSoundDisabled(true);
    UserData::Instance().SetMusicDisabled(true);
    Stop();
    for (const std::optional<int32_t> first : {std::optional<int32_t>(45), std::optional<int32_t>()}) {
        SCOPED_TRACE(first ? "a level" : "the splash");
        Audio.Take();
        Start(1280, 720, first);
        EXPECT_FALSE(tarvel2d::SoundManager::SoundEnabled());
        EXPECT_FALSE(tarvel2d::SoundManager::MusicEnabled());
        const std::vector<std::string> calls = Audio.Take();
        EXPECT_NE(std::find(calls.begin(), calls.end(), "SoundsMuted True"), calls.end());
        if (first) {
            // The level's song starts paused.
            const auto song = std::find(calls.begin(), calls.end(), "PlaySong Assets/Content/Music/chapter1.flac");
            ASSERT_NE(song, calls.end());
            EXPECT_NE(std::find(song, calls.end(), "PauseSong"), calls.end());
        }
        Stop();
    }
}

TEST_F(AppTest, TheFirstStartEntersLevelZeroWithItsIntroAndTheSecondOpensTheMenu) {
    PutLevel(0, 1005);
    Start();
    // The splash ends 7.1 s after the start.
    Seconds(7.0f);
    EXPECT_FALSE(UserData::Instance().SettingsFile().GetBool(LumbrixApplication::IntroWatchedKey, false));
    Seconds(0.2f);
    EXPECT_TRUE(UserData::Instance().SettingsFile().GetBool(LumbrixApplication::IntroWatchedKey, false));
    Seconds(0.6f);
    ASSERT_NE(Level(), nullptr);
    EXPECT_EQ(Level()->LevelIndex(), 0);
    EXPECT_TRUE(Level()->IntroPending());
    Stop();
    // Checked after Stop, so the flag is read from the file written to the store.
    EXPECT_NE(Saved("lumbrix_preferences.json").find("\"PREFS_INTRO_WATCHED\": true"), std::string::npos)
        << Saved("lumbrix_preferences.json");

    // With the flag saved, a second start past the splash opens the menu and no level.
    Start();
    Seconds(7.8f);
    EXPECT_EQ(Level(), nullptr);
    EXPECT_NE(Menu(), nullptr);
}

TEST_F(AppTest, ThirtyScreenChangesLeaveNothingBehind) {
    PutLevel(0, 1005);
    Start(1280, 720, 0);
    // The changes cycle through back to the menu, selecting level 0, and a hard restart. Change 29
    // is a restart, so the run ends on a level, and the switcher must then hold exactly one child.
    for (int change = 0; change < 30; ++change) {
        SCOPED_TRACE(change);
        Seconds(0.7f);
        if (change % 3 == 0) {
            ASSERT_NE(Level(), nullptr);
            Level()->Back();
        } else if (change % 3 == 1) {
            ASSERT_NE(Menu(), nullptr);
            Menu()->LevelSelectEvent().SendObject(0);
        } else {
            ASSERT_NE(Level(), nullptr);
            Level()->HardRestart();
        }
    }
    Seconds(1.0f);
    EXPECT_EQ(App->Switcher()->Children().Count(), 1);
}

} // namespace lumbrix::test::app
