/*
 * Tests SoundManager's static state against a RecordingAudioBackend that records each backend call
 * as a string, with Take returning the calls made since the last Take. Delayed song starts are
 * driven by stepping a game's scheduler, and every log entry is captured so tests can count
 * warnings. SetUp resets the manager, installs the log, folder and backend in that order and drops
 * whatever installing the backend recorded. Table tests call SetUp again per case so each case
 * starts from a reset manager.
 */
#include "engine/sound/SoundManager.h"

#include "engine/Tarvel2DGame.h"
#include "engine/scene/RootNode.h"
#include "engine/util/Exceptions.h"
#include "engine/util/Log.h"
#include "tests/support/RecordingAudioBackend.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace {

using lumbrix::test::RecordingAudioBackend;
using tarvel2d::SoundManager;
using Calls = std::vector<std::string>;

// Supplies a small root node; the tests use only this game's scheduler.
class SchedulerOnlyGame : public tarvel2d::Tarvel2DGame {
protected:
    std::shared_ptr<tarvel2d::RootNode> CreateRootNode() override {
        return std::make_shared<tarvel2d::RootNode>(16, 16, tarvel2d::Vector2(1, -1));
    }
};

class CapturingLog : public tarvel2d::ILoggerFactory {
public:
    // Every category and level is enabled, so the tests see every entry the manager writes.
    bool IsEnabled(const std::string&, tarvel2d::LogLevel) const override { return true; }
    void Write(const tarvel2d::LogEntry& entry) override { Entries.push_back(entry); }
    std::vector<tarvel2d::LogEntry> Entries;
};

class SoundManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        SoundManager::Reset();
        tarvel2d::Log::SetFactory(log_);
        SoundManager::SetFolder("Music");
        SoundManager::SetBackend(backend_);
        // Drops the calls made while installing the backend, so a test's first Take holds only its
        // own calls.
        backend_.Take();
    }

    void TearDown() override {
        // The manager is static, so it is reset here as well, keeping one test's songs and handles
        // out of the next.
        SoundManager::Reset();
        tarvel2d::Log::SetFactory(nullptr);
    }

    // Game time passes in the engine's scheduler, in quarter seconds so the sums stay exact.
    void Advance(float seconds) {
        // The loop runs once per started quarter: 0.5 gives two updates, 0.75 three; 0.25 is exact
        // in binary, so t accumulates without drift.
        for (float t = 0; t < seconds; t += 0.25f) {
            game_.Scheduler().Update(0.25f);
        }
    }

    SchedulerOnlyGame game_;
    RecordingAudioBackend backend_;
    std::shared_ptr<CapturingLog> log_ = std::make_shared<CapturingLog>();
};

TEST_F(SoundManagerTest, TheFirstSongStartsAtOnceAndTheSameSongAgainChangesNothing) {
    SoundManager::PlayMusic("menu");
    EXPECT_EQ(backend_.Take(), (Calls{"Load Music/menu.flac False", "PlaySong Music/menu.flac"}));
    EXPECT_TRUE(SoundManager::IsPlaying());

    // The repeat request schedules nothing: two seconds later there are still no calls.
    SoundManager::PlayMusic("menu");
    Advance(2.0f);
    EXPECT_EQ(backend_.Take(), Calls{});
}

TEST_F(SoundManagerTest, ChangingSongsFadesOutAtOnceAndStartsOnlyTheLastAskedOneSecondLater) {
    // Preloading keeps Load calls out of the rest of the trace.
    SoundManager::PreloadSongs({"a", "b", "c"});
    SoundManager::PlayMusic("a");
    backend_.Take();

    SoundManager::PlayMusic("b");
    EXPECT_EQ(backend_.Take(), Calls{"FadeOutSong 1"});
    Advance(0.5f);
    EXPECT_EQ(backend_.Take(), Calls{}) << "nothing plays while the old song fades";

    // Asked 0.5 s after b, c fades the song again and moves the pending start: nothing 0.75 s
    // after it, c at 1 s after it, and b never.
    SoundManager::PlayMusic("c");
    EXPECT_EQ(backend_.Take(), Calls{"FadeOutSong 1"});
    Advance(0.75f);
    EXPECT_EQ(backend_.Take(), Calls{}) << "b's start was replaced";
    Advance(0.25f);
    EXPECT_EQ(backend_.Take(), Calls{"PlaySong Music/c.flac"});
    Advance(2.0f);
    EXPECT_EQ(backend_.Take(), Calls{});
}

TEST_F(SoundManagerTest, StopScheduledMusicCancelsThePendingStart) {
    // b fades out a and leaves its start pending; StopScheduledMusic drops it and the current song
    // is cleared, so nothing plays.
    SoundManager::PlayMusic("a");
    SoundManager::PlayMusic("b");
    backend_.Take();
    SoundManager::StopScheduledMusic();
    SoundManager::SetCurrentSong(nullptr);
    Advance(2.0f);
    EXPECT_EQ(backend_.Take(), Calls{});
}

TEST_F(SoundManagerTest, TheMusicSwitchAndControlPauseAndResumeTheSong) {
    struct Case {
        std::string name;
        std::function<void()> steps;
        Calls expected;
    };
    // A song started with music off is paused at once; re-enabling resumes it with control and
    // plays it again without; pause and resume are only sent when control changes and a song
    // exists.
    const std::vector<Case> cases = {
        {"music off: a new song starts and pauses at once",
         [] {
             SoundManager::SetHasControl(true);
             SoundManager::SetMusicEnabled(false);
             SoundManager::PlayMusic("a");
         },
         {"Load Music/a.flac False", "PlaySong Music/a.flac", "PauseSong"}},
        {"music back on with control resumes where it paused",
         [] {
             SoundManager::SetHasControl(true);
             SoundManager::SetMusicEnabled(false);
             SoundManager::PlayMusic("a");
             SoundManager::SetMusicEnabled(true);
         },
         {"Load Music/a.flac False", "PlaySong Music/a.flac", "PauseSong", "ResumeSong"}},
        {"music back on without control starts the song again",
         [] {
             SoundManager::SetMusicEnabled(false);
             SoundManager::PlayMusic("a");
             SoundManager::SetMusicEnabled(true);
         },
         {"Load Music/a.flac False", "PlaySong Music/a.flac", "PauseSong", "PlaySong Music/a.flac"}},
        {"losing control pauses, regaining it resumes, the same value twice does nothing",
         [] {
             SoundManager::SetHasControl(true);
             SoundManager::PlayMusic("a");
             SoundManager::SetHasControl(false);
             SoundManager::SetHasControl(false);
             SoundManager::SetHasControl(true);
             SoundManager::SetHasControl(true);
         },
         {"Load Music/a.flac False", "PlaySong Music/a.flac", "PauseSong", "ResumeSong"}},
        {"nothing to pause before any song started",
         [] {
             SoundManager::SetHasControl(true);
             SoundManager::SetMusicEnabled(false);
             SoundManager::SetMusicEnabled(true);
             SoundManager::SetHasControl(false);
         },
         {}},
    };
    for (const Case& c : cases) {
        // TEST_F ran SetUp only once; calling it here gives each case a reset manager and an empty
        // trace.
        SetUp();
        c.steps();
        EXPECT_EQ(backend_.Take(), c.expected) << c.name;
    }
}

TEST_F(SoundManagerTest, EffectsLoadOnceByFileNameAndPlayAtTheirVolume) {
    SoundManager::PlaySound("click", 0.5f, 0, 0);
    // The second play of click reuses the loaded effect; the volume prints as given, 1.0 as 1.
    SoundManager::PlaySound("click", 1.0f);
    // The dot in a.b is taken as an extension and replaced, so this loads a.wav.
    SoundManager::PlaySound("a.b", 0.25f);
    EXPECT_EQ(backend_.Take(),
              (Calls{"LoadEffect Music/click.wav", "PlaySound Music/click.wav 0.5",
                     "PlaySound Music/click.wav 1", "LoadEffect Music/a.wav", "PlaySound Music/a.wav 0.25"}));
}

TEST_F(SoundManagerTest, FilePathReplacesOnlyTheExtensionOfTheLastSegment) {
    struct Case {
        std::string folder, name, extension, expected;
    };
    // The folder gets one separator whether or not it ends in one, an empty folder adds none, the
    // name's extension is replaced whatever its case, and a dot in the folder is left alone.
    const Case cases[] = {
        {"", "click", ".wav", "click.wav"},
        {"Music", "a.b", ".wav", "Music/a.wav"},
        {"Assets/Content/Music", "menu", ".flac", "Assets/Content/Music/menu.flac"},
        {"Music/", "song.FLAC", ".flac", "Music/song.flac"},
        {"old.v2", "click", ".wav", "old.v2/click.wav"},
    };
    for (const Case& c : cases) {
        SoundManager::SetFolder(c.folder);
        EXPECT_EQ(SoundManager::FilePath(c.name, c.extension), c.expected) << c.folder << " + " << c.name;
    }
}

// Wherever a sound is played from, a file that cannot be read is silence: one warning for the name,
// naming the file once, no error and no second attempt.
TEST_F(SoundManagerTest, AnUnreadableEffectIsOneWarningAndSilenceWhereverItIsPlayed) {
    struct Case {
        std::string name;
        std::function<void()> play;
        Calls expected;
    };
    // Each case expects gone to be loaded once and never played, while other names still load and
    // play.
    const std::vector<Case> cases = {
        {"played by name",
         [] {
             SoundManager::PlaySound("gone", 1.0f);
             SoundManager::PlaySound("gone", 0.5f, 0, 0);
             SoundManager::PlaySound("click", 1.0f);
         },
         {"LoadEffect Music/gone.wav", "LoadEffect Music/click.wav", "PlaySound Music/click.wav 1"}},
        {"played at random",
         [] {
             for (int i = 0; i < 20; ++i)
                 SoundManager::PlayRandomSound({"gone"}, 1.0f);
         },
         {"LoadEffect Music/gone.wav"}},
        {"preloaded, then played",
         [] {
             SoundManager::PreloadSounds({"gone", "click"});
             SoundManager::PreloadSound("gone");
             SoundManager::PlaySound("gone", 1.0f);
         },
         {"LoadEffect Music/gone.wav", "LoadEffect Music/click.wav"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // Entries from SetUp and the previous case are cleared so only this case's warnings are
        // counted.
        log_->Entries.clear();
        backend_.Missing = {"Music/gone.wav"};
        EXPECT_NO_THROW(c.play());
        EXPECT_EQ(backend_.Take(), c.expected);

        std::vector<tarvel2d::LogEntry> warnings;
        for (const auto& entry : log_->Entries) {
            // Counting Warning and above means an error entry would also break the single-warning
            // check.
            if (entry.Level >= tarvel2d::LogLevel::Warning)
                warnings.push_back(entry);
        }
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_EQ(warnings[0].Level, tarvel2d::LogLevel::Warning);
        EXPECT_EQ(warnings[0].Category, "Lumbrix.Audio");
        EXPECT_EQ(warnings[0].Event.Name, "AudioFailed");
        EXPECT_EQ(warnings[0].Message, "Audio stays silent: Audio file not found: Music/gone.wav");
        // The message carries the failure text itself, with no exception attached to the entry.
        EXPECT_FALSE(warnings[0].Exception.has_value()) << "one line";
    }
}

TEST_F(SoundManagerTest, AnUnreadableSongIsSilenceAndTheNextSongStartsAtOnce) {
    backend_.Missing = {"Music/gone.flac"};
    SoundManager::PreloadSongs({"gone", "menu"});
    // The unreadable song is tried at preload, and this is the only time it is loaded.
    EXPECT_EQ(backend_.Take(), (Calls{"Load Music/gone.flac False", "Load Music/menu.flac False"}));

    SoundManager::PlayMusic("menu");
    backend_.Take();
    // The song before fades out and none takes its place.
    SoundManager::PlayMusic("gone");
    Advance(2.0f);
    EXPECT_EQ(backend_.Take(), Calls{"FadeOutSong 1"});
    EXPECT_EQ(SoundManager::CurrentSong(), nullptr);
    // A pending start is cancelled too.
    SoundManager::PlayMusic("menu");
    SoundManager::PlayMusic("a");
    SoundManager::PlayMusic("gone");
    Advance(2.0f);
    EXPECT_EQ(backend_.Take(), (Calls{"PlaySong Music/menu.flac", "Load Music/a.flac False", "FadeOutSong 1",
                                      "FadeOutSong 1"}));

    // No song is current, so menu starts without a fade; the one warning counted is the preload
    // failure of gone.
    SoundManager::PlayMusic("menu");
    EXPECT_EQ(backend_.Take(), Calls{"PlaySong Music/menu.flac"});
    int warnings = 0;
    for (const auto& entry : log_->Entries)
        warnings += entry.Level >= tarvel2d::LogLevel::Warning ? 1 : 0;
    EXPECT_EQ(warnings, 1);
}

TEST_F(SoundManagerTest, ANewBackEndTriesAnUnreadableFileAgain) {
    // The failure of gone is remembered per backend: the new one loads and plays it.
    backend_.Missing = {"Music/gone.wav"};
    SoundManager::PlaySound("gone", 1.0f);
    RecordingAudioBackend next;
    SoundManager::SetBackend(next);
    next.Take();
    SoundManager::PlaySound("gone", 1.0f);
    EXPECT_EQ(next.Take(), (Calls{"LoadEffect Music/gone.wav", "PlaySound Music/gone.wav 1"}));
    // Reset runs here while next still exists, not only in TearDown after next has gone out of
    // scope.
    SoundManager::Reset();
}

TEST_F(SoundManagerTest, PreloadsLoadEachNameOnceAndLogIt) {
    // The repeated click and the PreloadSong after PreloadSongs load nothing more; each load
    // writes one Information entry, the song's being the third.
    SoundManager::PreloadSounds({"click", "bell", "click"});
    SoundManager::PreloadSongs({"menu"});
    SoundManager::PreloadSong("menu");
    EXPECT_EQ(backend_.Take(), (Calls{"LoadEffect Music/click.wav", "LoadEffect Music/bell.wav",
                                      "Load Music/menu.flac False"}));
    ASSERT_EQ(log_->Entries.size(), 3u);
    EXPECT_EQ(log_->Entries[2].Message, "Loaded audio Music/menu.flac");
    EXPECT_EQ(log_->Entries[2].Level, tarvel2d::LogLevel::Information);
    EXPECT_EQ(log_->Entries[2].Event.Name, "AudioLoaded");
}

TEST_F(SoundManagerTest, TheSoundSwitchMutesThroughEveryInstalledBackEnd) {
    SoundManager::SetSoundEnabled(false);
    SoundManager::SetSoundEnabled(true);
    EXPECT_EQ(backend_.Take(), (Calls{"SoundsMuted True", "SoundsMuted False"}));

    SoundManager::SetSoundEnabled(false);
    RecordingAudioBackend next;
    SoundManager::SetBackend(next);
    // The new backend is muted as soon as it is installed, because sound is still off.
    EXPECT_EQ(next.Take(), Calls{"SoundsMuted True"});
}

TEST_F(SoundManagerTest, ANewBackEndForgetsHandlesAndTheCurrentSong) {
    SoundManager::PlayMusic("a");
    SoundManager::PlaySound("click", 1.0f);

    RecordingAudioBackend next;
    // After the switch no song is current, and click loads again on the new backend.
    SoundManager::SetBackend(next);
    next.Take();
    EXPECT_EQ(SoundManager::CurrentSong(), nullptr);
    EXPECT_FALSE(SoundManager::IsPlaying());

    SoundManager::PlayMusic("b");
    SoundManager::PlaySound("click", 1.0f);
    EXPECT_EQ(next.Take(), (Calls{"Load Music/b.flac False", "PlaySong Music/b.flac",
                                  "LoadEffect Music/click.wav", "PlaySound Music/click.wav 1"}));
    SoundManager::Reset();
}

TEST_F(SoundManagerTest, RandomSoundsPickAmongTheNamesAndNeedAtLeastOne) {
    // An empty list throws IndexOutOfRangeException rather than playing nothing.
    EXPECT_THROW(SoundManager::PlayRandomSound({}, 1.0f), tarvel2d::IndexOutOfRangeException);

    const std::vector<std::string> names = {"rope2", "rope3", "rope5"};
    std::set<std::string> played;
    // 200 draws from three names; the set only checks that each name was played at least once, and
    // the prefix filter leaves out the LoadEffect lines.
    for (int i = 0; i < 200; ++i) {
        SoundManager::PlayRandomSound(names, 0.75f);
    }
    for (const auto& call : backend_.Take()) {
        if (call.starts_with("PlaySound ")) {
            played.insert(call);
        }
    }
    EXPECT_EQ(played,
              (std::set<std::string>{"PlaySound Music/rope2.wav 0.75", "PlaySound Music/rope3.wav 0.75",
                                     "PlaySound Music/rope5.wav 0.75"}));
}

} // namespace
