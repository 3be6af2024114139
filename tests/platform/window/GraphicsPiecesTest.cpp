/*
 * Tests the graphics backend's helpers. CandidateLifetime must release in reverse order, run every
 * release even when one throws, and report the failure afterwards. GlHintScope works through
 * injected Get, Set and Reset functions backed by a map, and it must put back each hint's earlier
 * value or reset a hint that had none. The tests also check the window title format, and they
 * compare SdlSoftwareDevice::ConvertPixels byte for byte with SDL_ConvertPixels.
 */
#include "backends/graphics/CandidateLifetime.h"
#include "backends/graphics/GlHintScope.h"
#include "backends/graphics/SdlGraphicsDevice.h"
#include "backends/graphics/SdlSoftwareDevice.h"

#include "engine/util/Exceptions.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

using namespace lumbrix;

namespace {

TEST(CandidateLifetimeTest, ReleasesLastFirstOnceAndCollectsFailures) {
    std::vector<std::string> order;
    CandidateLifetime lifetime;
    lifetime.OwnRelease([&] { order.push_back("window"); });
    lifetime.OwnRelease([&] {
        order.push_back("context");
        // The middle release throws, so the test can show that the releases before and after it
        // still run.
        throw tarvel2d::InvalidOperationException("context would not go");
    });
    lifetime.OwnRelease([&] { order.push_back("surface"); });
    try {
        lifetime.Dispose();
        FAIL() << "a failed release must be reported";
    } catch (const tarvel2d::InvalidOperationException& error) {
        // The single reported error is a fixed message, not the text thrown by the failing
        // release.
        EXPECT_STREQ(error.what(), "Releasing a graphics candidate failed.");
    }
    // Every resource went, in reverse order, despite the failure in the middle.
    EXPECT_EQ(order, (std::vector<std::string>{"surface", "context", "window"}));
    // A second Dispose releases nothing again, so order keeps its three entries.
    lifetime.Dispose();
    EXPECT_EQ(order.size(), 3u);
    EXPECT_THROW(lifetime.OwnRelease([] {}), tarvel2d::ObjectDisposedException);
}

TEST(GlHintScopeTest, RestoresPreviousValuesAndResetsUnsetOnes) {
    // One hint already has a value, so the test covers both restoring a value and resetting an
    // unset hint.
    std::map<std::string, std::string> hints{{"SDL_VIDEO_X11_FORCE_EGL", "0"}};
    std::vector<std::string> resets;
    bool refuse = false;
    GlHintScope::Functions functions;
    functions.Get = [&](const std::string& name) -> std::optional<std::string> {
        auto found = hints.find(name);
        return found == hints.end() ? std::nullopt : std::optional<std::string>(found->second);
    };
    functions.Set = [&](const std::string& name, const std::string& value) {
        // Setting refuse makes Set report failure, which the scope must turn into an exception.
        if (refuse) {
            return false;
        }
        hints[name] = value;
        return true;
    };
    functions.Reset = [&](const std::string& name) {
        resets.push_back(name);
        hints.erase(name);
    };
    {
        GlHintScope scope(functions);
        scope.Set("SDL_VIDEO_X11_FORCE_EGL", "1");
        scope.Set("SDL_OPENGL_ES_DRIVER", "1");
        // Setting the same hint twice in one scope; the walk back at the end still leaves it
        // unset, as if neither Set had happened.
        scope.Set("SDL_OPENGL_ES_DRIVER", "2");
        EXPECT_EQ(hints["SDL_OPENGL_ES_DRIVER"], "2");
        refuse = true;
        try {
            // The message must start with this prefix; rfind from 0 checks only the start, so
            // whatever follows the colon is not compared.
            scope.Set("SDL_FRAMEBUFFER_ACCELERATION", "0");
            FAIL();
        } catch (const tarvel2d::InvalidOperationException& error) {
            EXPECT_EQ(std::string(error.what())
                          .rfind("SDL would not set the hint 'SDL_FRAMEBUFFER_ACCELERATION': ", 0),
                      0u);
        }
        refuse = false;
        // An empty hint name is refused as a bad argument before anything reaches SDL.
        EXPECT_THROW(scope.Set("", "1"), tarvel2d::ArgumentException);
    }
    // Walked back last first: "1" put back over "2", then the unset hint reset, not set to "".
    EXPECT_EQ(hints.count("SDL_OPENGL_ES_DRIVER"), 0u);
    EXPECT_EQ(resets, (std::vector<std::string>{"SDL_OPENGL_ES_DRIVER"}));
    // The hint that had a value is put back through Set rather than Reset, so resets holds only
    // the one unset name.
    EXPECT_EQ(hints["SDL_VIDEO_X11_FORCE_EGL"], "0");

    // After Dispose the scope refuses any further Set.
    GlHintScope disposed(functions);
    disposed.Dispose();
    EXPECT_THROW(disposed.Set("SDL_OPENGL_ES_DRIVER", "1"), tarvel2d::ObjectDisposedException);
}

TEST(GraphicsDeviceTitle, NamesVersionAndKind) {
    // The title is the product name, "v" followed by the version string as given, then " | " and
    // the backend kind.
    EXPECT_EQ(SdlGraphicsDevice::TitleFor(GraphicsBackendKind::OpenGL, "0.1.0"), "Lumbrix v0.1.0 | OpenGL");
    EXPECT_EQ(SdlGraphicsDevice::TitleFor(GraphicsBackendKind::Software, "unknown"),
              "Lumbrix vunknown | Software");
    EXPECT_EQ(SdlGraphicsDevice::TitleFor(GraphicsBackendKind::Metal, "2"), "Lumbrix v2 | Metal");
}

} // namespace

// The frame converted for the window as SDL converts it, byte for byte: into XRGB (its unused byte
// left as it was), ARGB and a format left to SDL; rows of every length up to two steps and more, the
// bytes between rows untouched.
TEST(SoftwareDevicePixels, ConvertAsSdlDoes) {
    // A fixed seed gives the same bytes on every run, so a failure can be repeated.
    uint32_t seed = 12345;
    const auto next = [&seed] {
        // Linear congruential step; the top byte is taken as the next pseudo-random byte.
        seed = seed * 1664525u + 1013904223u;
        return static_cast<uint8_t>(seed >> 24);
    };
    for (const uint32_t format : {SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_BGR888}) {
        for (int width = 1; width <= 19; ++width) {
            // Each row carries 12 bytes past its pixels, so writes between rows show up as
            // differences.
            const int height = 3, pitch = width * 4 + 12;
            std::vector<uint8_t> from(static_cast<size_t>(pitch) * height), ours(from.size());
            for (uint8_t& b : from)
                b = next();
            for (uint8_t& b : ours)
                b = next();
            // Both destinations start from the same random bytes, so any byte one converter leaves
            // alone and the other overwrites is caught.
            std::vector<uint8_t> sdl = ours;
            lumbrix::SdlSoftwareDevice::ConvertPixels(width, height, from.data(), pitch, format, ours.data(), pitch);
            // The source is ABGR8888 in both calls; SDL_ConvertPixels returns 0 on success.
            ASSERT_EQ(SDL_ConvertPixels(width, height, SDL_PIXELFORMAT_ABGR8888, from.data(), pitch, format, sdl.data(),
                                        pitch),
                      0);
            EXPECT_EQ(ours, sdl) << SDL_GetPixelFormatName(format) << ", " << width << " pixels a row";
        }
    }
}
