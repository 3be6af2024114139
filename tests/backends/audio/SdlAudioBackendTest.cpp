/*
 * Tests SdlAudioBackend on SDL's dummy audio driver with a RecordingMixLayer under it, so each
 * test can check both what the mixer was asked to do and what SDL_mixer reports afterwards. The
 * fixture gives each test its own temporary directory, in which it writes generated 16-bit WAV
 * tones. Real FLAC songs are read from the built program's content. Opening failures are driven by
 * FailingMixLayer, which never touches SDL, so every step of TryOpen and its undoing can be
 * checked.
 */
#include "backends/audio/SdlAudioBackend.h"

#include "engine/sound/NullAudioBackend.h"
#include "engine/util/Exceptions.h"
#include "backends/audio/WavFile.h"
#include "tests/backends/audio/RecordingMixLayer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <typeinfo>

namespace {

namespace fs = std::filesystem;
using lumbrix::SdlAudioBackend;
using lumbrix::WavFile;
using lumbrix::test::RecordingMixLayer;

// Songs shipped with the built program, for the tests that need real FLAC data.
const std::string MusicDir = std::string(LUMBRIX_BUILD_DIR) + "/Assets/Content/Music/";

void WriteBytes(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A 16-bit tone of the given length.
std::vector<std::uint8_t> Tone(int rate, int channels, double seconds) {
    // The frame count is truncated: 22050 Hz for 0.2 s gives 4410 frames.
    const int frames = static_cast<int>(rate * seconds);
    std::vector<std::uint8_t> pcm;
    for (int i = 0; i < frames; ++i) {
        // An amplitude of 8000 stays well inside the 16-bit range. Each frame writes the same
        // sample to every channel, low byte first.
        const auto s = static_cast<std::int16_t>(8000 * std::sin(i * 0.05));
        for (int c = 0; c < channels; ++c) {
            pcm.push_back(static_cast<std::uint8_t>(s & 0xFF));
            pcm.push_back(static_cast<std::uint8_t>((s >> 8) & 0xFF));
        }
    }
    return WavFile::Wrap16Bit(channels, rate, pcm);
}

// Waits for what the test checks; the bound only keeps a broken mixer from hanging the run.
template <typename F> bool WaitUntil(F done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        // Polls every 5 ms, so a channel that has finished is noticed soon after the mixer ends
        // it.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

class SdlAudioBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The dummy driver is set before TryOpen so SDL opens a device that needs no sound
        // hardware.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        auto layer = std::make_unique<RecordingMixLayer>();
        // Taken before the layer is moved into the back end, which owns it; the pointer is valid
        // until backend_ is reset.
        layer_ = layer.get();
        std::string reason;
        backend_ = SdlAudioBackend::TryOpen(std::move(layer), reason);
        ASSERT_NE(backend_, nullptr) << reason;
        // The process id and the test name keep parallel runs, and the tests in this file, from
        // sharing files.
        dir_ = fs::temp_directory_path() / ("lumbrix-audio-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }

    void TearDown() override {
        // Songs are streamed from their files, so the back end is released before the directory it
        // may still read from is removed.
        backend_.reset();
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    // Tones are written into the test's own directory, so TearDown removes them with it.
    std::string ToneFile(const std::string& name, int rate, int channels, double seconds) {
        const fs::path path = dir_ / name;
        WriteBytes(path, Tone(rate, channels, seconds));
        return path.string();
    }

    RecordingMixLayer* layer_ = nullptr;
    std::unique_ptr<SdlAudioBackend> backend_;
    fs::path dir_;
};

// Never touches SDL: the step named in failAt fails with "boom" as SDL's error.
class FailingMixLayer : public lumbrix::MixLayer {
public:
    FailingMixLayer(std::string failAt, std::vector<std::string>& calls)
        : failAt_(std::move(failAt)), calls_(calls) {}

    // Each start step records itself and fails only when it is the named one; the stop steps only
    // record, so the test can see which steps were undone.
    bool StartAudio() override { return Step("StartAudio"); }
    void StopAudio() override { calls_.push_back("StopAudio"); }
    bool StartMixer() override { return Step("StartMixer"); }
    void StopMixer() override { calls_.push_back("StopMixer"); }
    bool OpenDevice() override { return Step("OpenDevice"); }
    // Every step gives the same error text, so the expected reasons differ only in their prefixes.
    std::string LastError() override { return "boom"; }

private:
    bool Step(const std::string& name) {
        calls_.push_back(name);
        return name != failAt_;
    }

    std::string failAt_;
    std::vector<std::string>& calls_;
};

TEST(SdlAudioBackendOpenTest, EachFailedStepGivesItsReasonAndUndoesTheStepsBefore) {
    struct Case {
        std::string failAt;
        std::string reason;
        std::vector<std::string> calls;
    };
    // Each case lists the expected calls: the steps up to the failing one, then the stops of the
    // steps that succeeded, in reverse order.
    const Case cases[] = {
        {"StartAudio", "could not start SDL audio: boom", {"StartAudio"}},
        {"StartMixer", "could not start SDL_mixer: boom", {"StartAudio", "StartMixer", "StopAudio"}},
        {"OpenDevice",
         "could not open the default playback device: boom",
         {"StartAudio", "StartMixer", "OpenDevice", "StopMixer", "StopAudio"}},
    };
    for (const Case& c : cases) {
        // calls is declared before the back end, so the layer's reference to it stays valid until
        // the back end is destroyed at the end of the iteration.
        std::vector<std::string> calls;
        std::string reason;
        auto backend = SdlAudioBackend::TryOpen(std::make_unique<FailingMixLayer>(c.failAt, calls), reason);
        EXPECT_EQ(backend, nullptr) << c.failAt;
        EXPECT_EQ(reason, c.reason);
        EXPECT_EQ(calls, c.calls);
    }
}

TEST(SdlAudioBackendOpenTest, NoUsableAudioDriverGivesNoBackEndAndAReason) {
    // Saved so the variable can be put back right after TryOpen; a variable that was unset comes
    // back as an empty one.
    const char* before = std::getenv("SDL_AUDIODRIVER");
    const std::string saved = before != nullptr ? before : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    std::string reason;
    auto backend = SdlAudioBackend::TryOpen(reason);
    setenv("SDL_AUDIODRIVER", saved.c_str(), 1);

    EXPECT_EQ(backend, nullptr);
    // The reason must start with the step's prefix and carry a non-empty message from SDL after
    // it.
    EXPECT_EQ(reason.rfind("could not start SDL audio: ", 0), 0u) << reason;
    EXPECT_GT(reason.size(), std::string("could not start SDL audio: ").size());
}

// The file is read and decoded once: the samples SDL read are handed to the mixer from memory,
// converted to its rate where they differ.
TEST_F(SdlAudioBackendTest, EffectsAreDecodedOnceAndHeldAtTheMixerRate) {
    struct Case {
        int rate;
        int channels;
        bool converted;
    };
    const Case cases[] = {
        {22050, 1, true}, {44100, 1, true}, {44100, 2, true}, {48000, 2, true}, {8000, 1, true}};
    const double seconds = 0.2;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rate) + " Hz, " + std::to_string(c.channels) + " channels");
        // Cleared so that each case checks only its own load.
        layer_->loads.clear();
        const std::string path =
            ToneFile("tone" + std::to_string(c.rate) + "x" + std::to_string(c.channels) + ".wav", c.rate,
                     c.channels, seconds);
        auto effect = backend_->LoadEffect(path);

        ASSERT_EQ(layer_->loads.size(), 1u);
        const auto& load = layer_->loads[0];
        EXPECT_EQ(load.FromMemory, c.converted);
        EXPECT_FALSE(load.MusicType.has_value());
        // Whatever rate the file had, the mixer is given a 16-bit WAV at 44,100 Hz with the tone's
        // own channel count.
        EXPECT_EQ(load.Rate, 44100);
        EXPECT_EQ(load.Bits, 16);
        EXPECT_EQ(load.Channels, c.channels);
        // Held in the mixer's format (32-bit float stereo at 44,100 Hz), so the length is the same for all.
        auto& clip = dynamic_cast<SdlAudioBackend::Clip&>(*effect);
        ASSERT_NE(clip.Chunk(), nullptr);
        // A frame takes eight bytes, two channels of four-byte floats. So 0.2 s is 8820 frames, or
        // 70,560 bytes, and the check allows 1% either way.
        EXPECT_NEAR(clip.Chunk()->alen / 8.0, 44100 * seconds, 44100 * seconds * 0.01);
    }
}

TEST_F(SdlAudioBackendTest, MissingAndUnreadableFilesFailWithTheirMessages) {
    const std::string missing = (dir_ / "missing.wav").string();
    const std::string text = (dir_ / "text.wav").string();
    // Nine bytes of plain text, too short to hold any audio header.
    WriteBytes(text, {'n', 'o', 't', ' ', 'a', 'u', 'd', 'i', 'o'});

    try {
        backend_->LoadEffect(missing);
        ADD_FAILURE() << "no error";
    } catch (const tarvel2d::FileNotFoundException& e) {
        EXPECT_STREQ(e.what(), ("Audio file not found: " + missing).c_str());
    }
    // Songs check that the file exists just as effects do, and give the same message.
    try {
        backend_->Load(missing, false);
        ADD_FAILURE() << "no error";
    } catch (const tarvel2d::FileNotFoundException& e) {
        EXPECT_STREQ(e.what(), ("Audio file not found: " + missing).c_str());
    }
    // Random bytes named .flac: the decoder would read past them and play silence.
    std::vector<unsigned char> noise(50000);
    for (std::size_t i = 0; i < noise.size(); ++i)
        noise[i] = static_cast<unsigned char>((i * 2654435761u) >> 13);
    const std::string damaged = (dir_ / "damaged.flac").string();
    WriteBytes(damaged, noise);
    try {
        backend_->Load(damaged, false);
        ADD_FAILURE() << "no error";
    } catch (const tarvel2d::InvalidDataException& e) {
        EXPECT_EQ(std::string(e.what()), "Could not load audio '" + damaged + "': not a FLAC stream.");
    }
    // A tag before the stream is read past.
    std::vector<unsigned char> tagged = {'I', 'D', '3', 4, 0, 0, 0, 0, 0, 5, 'x', 'x', 'x', 'x', 'x'};
    // A real song from the build follows the tag bytes, so the load must still give music.
    std::ifstream menu(MusicDir + "menu.flac", std::ios::binary);
    tagged.insert(tagged.end(), std::istreambuf_iterator<char>(menu), std::istreambuf_iterator<char>());
    const std::string withTag = (dir_ / "tagged.flac").string();
    WriteBytes(withTag, tagged);
    EXPECT_NE(dynamic_cast<SdlAudioBackend::Clip&>(*backend_->Load(withTag, false)).Music(), nullptr);

    // Both loaders refuse the text file with the shared prefix and a non-empty reason after it;
    // the wording of the reason is left to the decoder.
    for (bool song : {false, true}) {
        try {
            if (song) {
                backend_->Load(text, false);
            } else {
                backend_->LoadEffect(text);
            }
            ADD_FAILURE() << "no error";
        } catch (const tarvel2d::InvalidDataException& e) {
            const std::string prefix = "Could not load audio '" + text + "': ";
            EXPECT_EQ(std::string(e.what()).rfind(prefix, 0), 0u) << e.what();
            EXPECT_GT(std::string(e.what()).size(), prefix.size());
        }
    }
}

TEST_F(SdlAudioBackendTest, SongsAreStreamedWithTheFlacDecoderForcedOnlyForFlacFiles) {
    // Copied under an upper-case name, to show that the extension is matched without regard to
    // case.
    fs::copy_file(MusicDir + "menu.flac", dir_ / "LOUD.FLAC");
    struct Case {
        std::string path;
        Mix_MusicType type;
    };
    // The FLAC decoder is forced for both .flac names; a WAV song gets MUS_NONE, which leaves
    // SDL_mixer to tell the type from the data.
    const Case cases[] = {
        {MusicDir + "menu.flac", MUS_FLAC},
        {(dir_ / "LOUD.FLAC").string(), MUS_FLAC},
        {ToneFile("song.wav", 44100, 2, 0.5), MUS_NONE},
    };
    for (const Case& c : cases) {
        layer_->loads.clear();
        auto song = backend_->Load(c.path, false);
        ASSERT_EQ(layer_->loads.size(), 1u) << c.path;
        EXPECT_EQ(layer_->loads[0].MusicType, c.type) << c.path;
        EXPECT_NE(dynamic_cast<SdlAudioBackend::Clip&>(*song).Music(), nullptr);
    }
    auto song = backend_->Load(MusicDir + "menu.flac", false);
    backend_->PlaySong(*song);
    EXPECT_TRUE(Mix_PlayingMusic());
}

TEST_F(SdlAudioBackendTest, OverlappingEffectsTakeNewChannelsAndAFinishedChannelIsReused) {
    auto effect = backend_->LoadEffect(ToneFile("short.wav", 44100, 1, 0.05));
    for (int i = 0; i < 3; ++i) {
        backend_->PlaySound(*effect, 1.0f);
    }
    // Each overlapping play adds one channel before playing on it, so after three plays channels
    // 0, 1 and 2 are busy.
    EXPECT_EQ(layer_->calls, (std::vector<std::string>{"AllocateChannels 0", "AllocateChannels 1",
                                                       "PlayChannel 0", "AllocateChannels 2", "PlayChannel 1",
                                                       "AllocateChannels 3", "PlayChannel 2"}));
    EXPECT_EQ(Mix_Playing(-1), 3);

    ASSERT_TRUE(WaitUntil([] { return Mix_Playing(-1) == 0; }));
    layer_->calls.clear();
    // Once the 0.05 s tone has finished everywhere, channel 0 is free again and is reused without
    // any allocation.
    backend_->PlaySound(*effect, 1.0f);
    EXPECT_EQ(layer_->calls, (std::vector<std::string>{"PlayChannel 0"}));
}

TEST_F(SdlAudioBackendTest, MutingSilencesEveryVoiceAndUnmutingRestoresEachVoicesOwnVolume) {
    auto effect = backend_->LoadEffect(ToneFile("long.wav", 44100, 1, 2.0));
    struct Case {
        float volume;
        int mixVolume;
    };
    // Volumes are scaled to SDL_mixer's 0..128 and clamped. For example, 0.5 gives 64, 0.3 gives
    // 38 (38.4 cut down), 2.0 gives 128 and -0.5 gives 0.
    const Case cases[] = {{1.0f, 128}, {0.5f, 64}, {0.3f, 38}, {2.0f, 128}, {-0.5f, 0}};
    for (const Case& c : cases) {
        backend_->PlaySound(*effect, c.volume);
    }
    // Each two-second tone took the next channel, so channel i holds case i.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(Mix_Volume(i, -1), cases[i].mixVolume) << "volume " << cases[i].volume;
    }

    backend_->SetSoundsMuted(true);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(Mix_Volume(i, -1), 0);
    }
    EXPECT_EQ(Mix_Playing(-1), 5) << "muting does not stop anything";
    backend_->PlaySound(*effect, 1.0f);
    EXPECT_EQ(Mix_Volume(5, -1), 0) << "an effect started while muted is silent";

    backend_->SetSoundsMuted(false);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(Mix_Volume(i, -1), cases[i].mixVolume);
    }
    // The effect started while muted gets its own volume of 1.0 once sounds are unmuted.
    EXPECT_EQ(Mix_Volume(5, -1), 128);
}

TEST_F(SdlAudioBackendTest, SongsAreCutWithoutFadeAndFadeOutAsksForMilliseconds) {
    // With no song played yet, fading out asks nothing of the mixer.
    backend_->FadeOutSong(0.5f);
    EXPECT_EQ(layer_->Count("FadeOutMusic 500"), 0) << "nothing before the first song";

    auto a = backend_->Load(MusicDir + "menu.flac", false);
    auto b = backend_->Load(MusicDir + "chapter1.flac", false);
    backend_->PlaySong(*a);
    backend_->PlaySong(*b);
    // PlaySong halts the current music before starting, once for each song, the first one
    // included.
    EXPECT_EQ(layer_->Count("HaltMusic"), 2);
    EXPECT_EQ(layer_->Count("FadeOutMusic 500"), 0);
    EXPECT_EQ(Mix_FadingMusic(), MIX_NO_FADING);

    backend_->FadeOutSong(0.5f);
    EXPECT_EQ(layer_->calls.back(), "FadeOutMusic 500");
    // 0.5 s becomes 500 ms, and SDL_mixer reports the fade until the music ends.
    EXPECT_EQ(Mix_FadingMusic(), MIX_FADING_OUT);
    ASSERT_TRUE(WaitUntil([] { return !Mix_PlayingMusic(); }));
}

TEST_F(SdlAudioBackendTest, SuspendingPausesEverythingOnceAndKeepsTheGamesOwnPause) {
    auto effect = backend_->LoadEffect(ToneFile("long.wav", 44100, 1, 2.0));
    auto song = backend_->Load(MusicDir + "menu.flac", false);
    backend_->PlaySound(*effect, 1.0f);
    backend_->PlaySong(*song);
    layer_->calls.clear();

    backend_->SetSuspended(true);
    backend_->SetSuspended(true);
    // The second call changes nothing: there is one pause for all channels (-1) and one for the
    // music.
    EXPECT_EQ(layer_->calls, (std::vector<std::string>{"PauseChannel -1", "PauseMusic"}));
    EXPECT_TRUE(backend_->Suspended());
    EXPECT_TRUE(Mix_Paused(0));
    EXPECT_TRUE(Mix_PausedMusic());

    layer_->calls.clear();
    backend_->SetSuspended(false);
    backend_->SetSuspended(false);
    EXPECT_EQ(layer_->calls, (std::vector<std::string>{"ResumeChannel -1", "ResumeMusic"}));
    EXPECT_FALSE(Mix_Paused(0));
    EXPECT_FALSE(Mix_PausedMusic());

    // A song the game paused stays paused when the window comes back.
    backend_->PauseSong();
    backend_->SetSuspended(true);
    backend_->SetSuspended(false);
    EXPECT_TRUE(Mix_PausedMusic());
    EXPECT_FALSE(Mix_Paused(0));

    // A song the game resumes while the window is away waits for the window.
    backend_->SetSuspended(true);
    backend_->ResumeSong();
    EXPECT_TRUE(Mix_PausedMusic());
    // Lifting the suspension starts the song that the game resumed in the meantime.
    backend_->SetSuspended(false);
    EXPECT_FALSE(Mix_PausedMusic());
}

TEST_F(SdlAudioBackendTest, StopAllSoundsLeavesTheMusicPlaying) {
    auto effect = backend_->LoadEffect(ToneFile("long.wav", 44100, 1, 2.0));
    auto song = backend_->Load(MusicDir + "menu.flac", false);
    backend_->PlaySong(*song);
    backend_->PlaySound(*effect, 1.0f);
    backend_->PlaySound(*effect, 1.0f);

    // Only effect channels are halted; the song keeps playing.
    backend_->StopAllSounds();
    EXPECT_EQ(Mix_Playing(-1), 0);
    EXPECT_TRUE(Mix_PlayingMusic());
}

TEST_F(SdlAudioBackendTest, ForeignClipsAndDisposedBackEndsAreRefused) {
    tarvel2d::NullAudioBackend other;
    auto foreign = other.LoadEffect("x.wav");
    // A clip from another back end fails the cast to SdlAudioBackend::Clip, and a failed cast to a
    // reference throws std::bad_cast.
    EXPECT_THROW(backend_->PlaySound(*foreign, 1.0f), std::bad_cast);
    EXPECT_THROW(backend_->PlaySong(*other.Load("x.flac", false)), std::bad_cast);

    auto effect = backend_->LoadEffect(ToneFile("short.wav", 44100, 1, 0.05));
    backend_->Dispose();
    // A second Dispose is allowed and does nothing further.
    backend_->Dispose();
    // After disposal, both playing and loading throw ObjectDisposedException, and clips loaded
    // earlier lose their chunk.
    EXPECT_THROW(backend_->PlaySound(*effect, 1.0f), tarvel2d::ObjectDisposedException);
    EXPECT_THROW(backend_->LoadEffect(MusicDir + "click.wav"), tarvel2d::ObjectDisposedException);
    EXPECT_EQ(dynamic_cast<SdlAudioBackend::Clip&>(*effect).Chunk(), nullptr) << "released with the back end";
}

} // namespace
