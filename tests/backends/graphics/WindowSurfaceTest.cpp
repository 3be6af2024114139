/*
 * Checks that when a software SDL device draws straight into its window surface, the X window
 * shows each frame exactly, even after many small rectangles change at once. The test starts a
 * virtual 24-bit X server, forces SDL onto x11, then clears and presents a first frame. For three
 * frames it then paints forty 12-pixel squares, presents their rectangles, and compares the
 * device's own pixels with what WindowPixels reads back from the server. WindowPixels finds the X
 * display and window through SDL's window-manager info and copies them out with XGetImage.
 */
#include "backends/canvas/Canvas.h"
#include "backends/canvas/Paint.h"
#include "backends/graphics/SdlSoftwareDevice.h"

#include "tests/support/Needs.h"
#include "tests/support/XvfbDisplay.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

// Last: Xlib's macros would rename words of the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// What the X server shows in the window, as RGBA bytes; empty when it cannot be read.
std::vector<uint8_t> WindowPixels(SDL_Window* window, int width, int height) {
    SDL_SysWMinfo info;
    // SDL_GetWindowWMInfo needs the version field filled in by SDL_VERSION first; the subsystem
    // check leaves the result empty on any window that is not an X11 one.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return {};
    ::Display* display = info.info.x11.display;
    // XSync waits until the server has handled every earlier request, so the image holds what the
    // last present sent and not an older frame.
    XSync(display, False);
    XImage* image = XGetImage(display, info.info.x11.window, 0, 0, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (image == nullptr)
        return {};
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const unsigned long p = XGetPixel(image, x, y);
            uint8_t* to = &pixels[(static_cast<size_t>(y) * width + x) * 4];
            // Red is taken from bits 16..23, green from 8..15 and blue from 0..7, the layout of
            // the 24-bit display the test starts; the server keeps no alpha, so every pixel is
            // written opaque.
            to[0] = static_cast<uint8_t>(p >> 16);
            to[1] = static_cast<uint8_t>(p >> 8);
            to[2] = static_cast<uint8_t>(p);
            to[3] = 0xFF;
        }
    }
    XDestroyImage(image);
    return pixels;
}

// Too many changed rectangles to send one by one go to the window gathered around them: after
// each frame the window shows every pixel of it, the changed ones new and the others as before.
TEST(WindowSurfaceTest, TheWindowShowsEachFrameWhenManySmallPartsChange) {
    // The dummy audio driver keeps SDL from needing a sound device, and the x11 video driver makes
    // the window one that WindowPixels can read.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    XvfbDisplay display("1280x1024x24");
    LUMBRIX_NEEDS(display.Running(), "an X server: " << display.Problem());
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    {
        lumbrix::SdlSoftwareDevice device([](const std::string&) {});
        device.Initialize();
        SDL_ShowWindow(device.Window());
        ASSERT_TRUE(device.AcquireFrame());
        // Without the window-surface path the test would be checking a different way of
        // presenting, so it stops here.
        ASSERT_TRUE(device.DrawsIntoWindowSurface());
        const int width = device.Width(), height = device.Height();
        device.Canvas().Clear(0xFF204060u);
        device.PresentChanged({});
        device.FinishFrame();
        for (int frame = 0; frame < 3; ++frame) {
            ASSERT_TRUE(device.AcquireFrame());
            std::vector<lumbrix::canvas::IRect> changed;
            for (int k = 0; k < 40; ++k) {
                // Taking the offset modulo width - 12 and height - 12 keeps each 12 by 12 square
                // inside the frame; k = 0 in frame 0 lands at (0, 0).
                const int x = (k * 97 + frame * 31) % (width - 12), y = (k * 61 + frame * 17) % (height - 12);
                changed.push_back({x, y, x + 12, y + 12});
                lumbrix::canvas::Paint paint;
                // OR-ing in 0xFF000000 keeps every square opaque even where the sum runs past 24
                // bits, as k = 39 in frame 2 does with 0x143B547.
                paint.Color = 0xFF000000u | static_cast<uint32_t>(k * 0x050301 + frame * 0x402010);
                device.Canvas().DrawRect(
                    {static_cast<float>(x), static_cast<float>(y), static_cast<float>(x + 12), static_cast<float>(y + 12)},
                    paint);
            }
            device.PresentChanged(changed);
            device.FinishFrame();
            const std::vector<uint8_t> drawn = device.ReadPixels();
            const std::vector<uint8_t> shown = WindowPixels(device.Window(), width, height);
            // An empty read from the window fails here rather than in the comparison below.
            ASSERT_EQ(shown.size(), drawn.size()) << "frame " << frame;
            size_t differing = 0;
            // Only red, green and blue are compared, since WindowPixels writes alpha as 255 for
            // every pixel.
            for (size_t i = 0; i < drawn.size(); i += 4)
                differing += drawn[i] != shown[i] || drawn[i + 1] != shown[i + 1] || drawn[i + 2] != shown[i + 2];
            EXPECT_EQ(differing, 0u) << "frame " << frame << ": pixels the window shows unlike the frame";
        }
        // The device is disposed inside its own scope so it is gone before SDL_Quit shuts the
        // video subsystem down.
        device.Dispose();
    }
    SDL_Quit();
}

} // namespace
