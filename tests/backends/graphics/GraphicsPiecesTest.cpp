#include "backends/graphics/CandidateLifetime.h"
#include "backends/graphics/GlHintScope.h"
#include "backends/graphics/SdlGraphicsDevice.h"
#include "backends/graphics/SdlSoftwareDevice.h"

#include "engine/util/Exceptions.h"

#include <gtest/gtest.h>

#include <algorithm>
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
        throw tarvel2d::InvalidOperationException("context would not go");
    });
    lifetime.OwnRelease([&] { order.push_back("surface"); });
    try {
        lifetime.Dispose();
        FAIL() << "a failed release must be reported";
    } catch (const tarvel2d::InvalidOperationException& error) {
        EXPECT_STREQ(error.what(), "Releasing a graphics candidate failed.");
    }
    // Every resource went, in reverse order, despite the failure in the middle.
    EXPECT_EQ(order, (std::vector<std::string>{"surface", "context", "window"}));
    lifetime.Dispose();
    EXPECT_EQ(order.size(), 3u);
    EXPECT_THROW(lifetime.OwnRelease([] {}), tarvel2d::ObjectDisposedException);
}

TEST(GlHintScopeTest, RestoresPreviousValuesAndResetsUnsetOnes) {
    std::map<std::string, std::string> hints{{"SDL_VIDEO_X11_FORCE_EGL", "0"}};
    std::vector<std::string> resets;
    bool refuse = false;
    GlHintScope::Functions functions;
    functions.Get = [&](const std::string& name) -> std::optional<std::string> {
        auto found = hints.find(name);
        return found == hints.end() ? std::nullopt : std::optional<std::string>(found->second);
    };
    functions.Set = [&](const std::string& name, const std::string& value) {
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
        scope.Set("SDL_OPENGL_ES_DRIVER", "2");
        EXPECT_EQ(hints["SDL_OPENGL_ES_DRIVER"], "2");
        refuse = true;
        try {
            scope.Set("SDL_FRAMEBUFFER_ACCELERATION", "0");
            FAIL();
        } catch (const tarvel2d::InvalidOperationException& error) {
            EXPECT_EQ(std::string(error.what())
                          .rfind("SDL would not set the hint 'SDL_FRAMEBUFFER_ACCELERATION': ", 0),
                      0u);
        }
        refuse = false;
        EXPECT_THROW(scope.Set("", "1"), tarvel2d::ArgumentException);
    }
    // Walked back last first: "1" put back over "2", then the unset hint reset, not set to "".
    EXPECT_EQ(hints.count("SDL_OPENGL_ES_DRIVER"), 0u);
    EXPECT_EQ(resets, (std::vector<std::string>{"SDL_OPENGL_ES_DRIVER"}));
    EXPECT_EQ(hints["SDL_VIDEO_X11_FORCE_EGL"], "0");

    GlHintScope disposed(functions);
    disposed.Dispose();
    EXPECT_THROW(disposed.Set("SDL_OPENGL_ES_DRIVER", "1"), tarvel2d::ObjectDisposedException);
}

TEST(GraphicsDeviceTitle, NamesVersionAndKind) {
    EXPECT_EQ(SdlGraphicsDevice::TitleFor(GraphicsBackendKind::OpenGL, "0.1.0"), "Lumbrix v0.1.0 | OpenGL");
    EXPECT_EQ(SdlGraphicsDevice::TitleFor(GraphicsBackendKind::Software, "unknown"),
              "Lumbrix vunknown | Software");
    EXPECT_EQ(SdlGraphicsDevice::TitleFor(GraphicsBackendKind::Metal, "2"), "Lumbrix v2 | Metal");
}

} // namespace

// Many changed rectangles are sent as at most so many: every changed pixel is inside one, none
// reaches out of the window, and changes within one band of rows go as the one rectangle around them.
TEST(SoftwareDevicePixels, ChangesGatheredIntoFewRectangles) {
    constexpr int Width = 320, Height = 200;
    constexpr size_t Most = 16;
    struct Case {
        const char* name;
        std::vector<SDL_Rect> changed;
        size_t expected; // 0: any count up to Most
    };
    std::vector<SDL_Rect> scattered;
    for (int k = 0; k < 60; ++k)
        scattered.push_back({(k * 37) % (Width - 8), (k * 53) % (Height - 8), 8, 8});
    const std::vector<Case> cases{
        {"scattered squares", scattered, 0},
        {"one band", {{0, 0, 4, 4}, {100, 2, 10, 5}, {300, 1, 20, 3}}, 1},
        {"a column through every band", {{10, 0, 5, Height}}, Most},
        {"bottom row only", {{0, Height - 1, Width, 1}}, 1},
    };
    for (const Case& c : cases) {
        const std::vector<SDL_Rect> sent = lumbrix::SdlSoftwareDevice::GatherRects(c.changed, Height, Most);
        EXPECT_LE(sent.size(), Most) << c.name;
        if (c.expected != 0)
            EXPECT_EQ(sent.size(), c.expected) << c.name;
        std::vector<int> covered(static_cast<size_t>(Width) * Height, 0);
        for (const SDL_Rect& r : sent) {
            ASSERT_TRUE(r.x >= 0 && r.y >= 0 && r.w > 0 && r.h > 0 && r.x + r.w <= Width && r.y + r.h <= Height)
                << c.name;
            for (int y = r.y; y < r.y + r.h; ++y)
                for (int x = r.x; x < r.x + r.w; ++x)
                    ++covered[static_cast<size_t>(y) * Width + x];
        }
        for (const SDL_Rect& r : c.changed)
            for (int y = r.y; y < r.y + r.h; ++y)
                for (int x = r.x; x < r.x + r.w; ++x)
                    ASSERT_GT(covered[static_cast<size_t>(y) * Width + x], 0) << c.name << " at " << x << ", " << y;
        // Each pixel goes once: the bands do not overlap.
        EXPECT_LE(*std::max_element(covered.begin(), covered.end()), 1) << c.name;
    }
    // Squares in one band of rows go as the rectangle around them, not the whole window.
    const std::vector<SDL_Rect> one = lumbrix::SdlSoftwareDevice::GatherRects(cases[1].changed, Height, Most);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].x, 0);
    EXPECT_EQ(one[0].y, 0);
    EXPECT_EQ(one[0].w, 320);
    EXPECT_EQ(one[0].h, 7);
}

// The frame converted for the window as SDL converts it, byte for byte: into XRGB (its unused byte
// left as it was), ARGB and a format left to SDL; rows of every length up to two steps and more, the
// bytes between rows untouched.
TEST(SoftwareDevicePixels, ConvertAsSdlDoes) {
    uint32_t seed = 12345;
    const auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<uint8_t>(seed >> 24);
    };
    for (const uint32_t format : {SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_BGR888}) {
        for (int width = 1; width <= 19; ++width) {
            const int height = 3, pitch = width * 4 + 12;
            std::vector<uint8_t> from(static_cast<size_t>(pitch) * height), ours(from.size());
            for (uint8_t& b : from)
                b = next();
            for (uint8_t& b : ours)
                b = next();
            std::vector<uint8_t> sdl = ours;
            lumbrix::SdlSoftwareDevice::ConvertPixels(width, height, from.data(), pitch, format, ours.data(), pitch);
            ASSERT_EQ(SDL_ConvertPixels(width, height, SDL_PIXELFORMAT_ABGR8888, from.data(), pitch, format, sdl.data(),
                                        pitch),
                      0);
            EXPECT_EQ(ours, sdl) << SDL_GetPixelFormatName(format) << ", " << width << " pixels a row";
        }
    }
}
