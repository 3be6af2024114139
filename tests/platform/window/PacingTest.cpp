#include "platform/host/FramePacer.h"
#include "platform/host/SdlApplication.h"
#include "backends/graphics/SdlCompat.h"

#include <gtest/gtest.h>

#include <vector>

using namespace lumbrix;

namespace {

constexpr int64_t Ms = 1'000'000;

// A clock that moves only when the pacer sleeps or a frame "works".
struct FakeTime {
    int64_t Now = 1000 * Ms;
    std::vector<int64_t> Sleeps;
    FramePacer Pacer(int hertz) {
        return FramePacer(
            hertz, [this] { return Now; },
            [this](int64_t nanos) {
                Sleeps.push_back(nanos);
                Now += nanos;
            });
    }
};

TEST(FramePacerTest, HoldsFastFramesToTheRefreshRate) {
    struct Case {
        int hertz;
        int64_t period;
    };
    for (const Case& c : {Case{0, 16'666'666}, Case{-3, 16'666'666}, Case{144, 6'944'444}}) {
        FakeTime time;
        FramePacer pacer = time.Pacer(c.hertz);
        EXPECT_EQ(pacer.PeriodNanos(), c.period) << c.hertz;
        const int64_t start = time.Now;
        pacer.Wait(); // the first frame starts the schedule
        for (int frame = 0; frame < 10; ++frame) {
            time.Now += 2 * Ms; // drawing and presenting
            pacer.Presented(Ms / 2);
            pacer.Wait();
        }
        // Ten frames take ten periods, whatever the work took.
        EXPECT_EQ(time.Now - start, 10 * c.period) << c.hertz;
        EXPECT_EQ(pacer.SleptNanos(), 10 * (c.period - 2 * Ms)) << c.hertz;
    }
}

TEST(FramePacerTest, ALateFrameStartsANewScheduleInsteadOfHurrying) {
    FakeTime time;
    FramePacer pacer = time.Pacer(60);
    pacer.Wait();
    time.Now += 50 * Ms; // a slow frame: three periods
    pacer.Wait();
    EXPECT_TRUE(time.Sleeps.empty());
    time.Now += Ms;
    pacer.Wait();
    ASSERT_EQ(time.Sleeps.size(), 1u);
    EXPECT_EQ(time.Sleeps[0], pacer.PeriodNanos() - Ms); // one period after the late frame
    // After an idle pause the schedule starts again too.
    pacer.Restart();
    time.Now += Ms;
    pacer.Wait();
    EXPECT_EQ(time.Sleeps.size(), 1u);
}

TEST(FramePacerTest, StandsAsideWhilePresentingWaitsForTheDisplay) {
    FakeTime time;
    FramePacer pacer = time.Pacer(60);
    pacer.Wait();
    // Vertical sync: presenting blocks for most of each period, so the pacer does not sleep too.
    for (int frame = 0; frame < 40; ++frame) {
        time.Now += 2 * Ms;
        pacer.Presented(14 * Ms);
        time.Now += 14 * Ms;
        pacer.Wait();
    }
    EXPECT_TRUE(pacer.PresentPaces());
    EXPECT_LE(time.Sleeps.size(), 8u) << "only while the average was building up";
    // Presents that stop waiting hand the pace back to the pacer.
    const size_t before = time.Sleeps.size();
    for (int frame = 0; frame < 40; ++frame) {
        time.Now += 2 * Ms;
        pacer.Presented(0);
        pacer.Wait();
    }
    EXPECT_FALSE(pacer.PresentPaces());
    EXPECT_GT(time.Sleeps.size(), before + 30);
}

// A window whose flags and size follow a script of rounds.
struct ScriptedWindow {
    int Rounds = 0;
    int SizeArrivesAt = 1 << 30; // the round the window manager makes it cover the display
    bool Managed = true;         // false: no window manager, so no display size to wait for
    SdlCompat::WindowProbe Probe() {
        SdlCompat::WindowProbe probe;
        probe.Flags = [] { return static_cast<uint32_t>(SDL_WINDOW_FULLSCREEN | SDL_WINDOW_SHOWN); };
        probe.Size = [this] {
            return Rounds >= SizeArrivesAt ? std::pair<int, int>{1920, 1080} : std::pair<int, int>{1536, 864};
        };
        probe.DisplaySize = [this] {
            return Managed ? std::optional<std::pair<int, int>>({1920, 1080}) : std::nullopt;
        };
        probe.PumpAndWait = [this] { ++Rounds; };
        return probe;
    }
};

TEST(SyncWindowTest, AFullScreenWindowWaitsForItsRealSizeOnlyBriefly) {
    struct Case {
        const char* name;
        int sizeArrivesAt;
        int roundsAtMost;
        int roundsAtLeast;
        bool managed = true;
    };
    const Case cases[] = {
        // SDL2 sets the flag at once; the size follows when the window manager gets to it.
        {"size after five rounds", 5, 8, 8},
        // No window manager: the window never covers the display; the wait ends after ~200 ms,
        // not a whole second.
        {"never covers", 1 << 30, SdlCompat::FullScreenRounds, SdlCompat::FullScreenRounds},
        // A bare X server (Xvfb): nothing will resize the window, so three quiet rounds settle it.
        {"no window manager", 1 << 30, 3, 3, false},
    };
    for (const Case& c : cases) {
        ScriptedWindow window;
        window.SizeArrivesAt = c.sizeArrivesAt;
        window.Managed = c.managed;
        EXPECT_TRUE(SdlCompat::SyncWindow(window.Probe())) << c.name;
        EXPECT_LE(window.Rounds, c.roundsAtMost) << c.name;
        EXPECT_GE(window.Rounds, c.roundsAtLeast) << c.name;
    }
}

TEST(LetterboxTest, CoversTheTargetOnlyWithoutBars) {
    using tarvel2d::Letterbox;
    using tarvel2d::Vector2;
    struct Case {
        const char* name;
        Vector2 logical, pixels;
        bool covers;
    };
    const Case cases[] = {
        {"same size", {1280, 1024}, {1280, 1024}, true},
        {"same aspect, half size", {1280, 1024}, {640, 512}, true},
        {"bars left and right", {1280, 1024}, {800, 600}, false},
        {"bars above and below", {1536, 864}, {800, 600}, false},
        {"same aspect, larger", {1280, 720}, {1920, 1080}, true},
        {"a bar of one pixel", {1536, 864}, {1538, 864}, false},
    };
    for (const Case& c : cases) {
        const Letterbox box(c.logical, c.pixels, c.pixels);
        EXPECT_EQ(SdlApplication::LetterboxCoversTarget(box, static_cast<int>(c.pixels.X),
                                                        static_cast<int>(c.pixels.Y)),
                  c.covers)
            << c.name;
    }
}

} // namespace
