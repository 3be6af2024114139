/*
 * Proves that a device really draws. It acquires a frame, draws the check picture, flushes, and
 * reads back the centre pixel, throwing if that pixel still holds the colour it was cleared to. It
 * then clears the frame to opaque black and presents it.
 */
#include "backends/graphics/ValidationFrame.h"

#include "engine/util/Exceptions.h"
#include "backends/graphics/DrawCheck.h"

namespace lumbrix {

void ValidationFrame::Check(SdlGraphicsDevice& device) {
    if (!device.AcquireFrame()) {
        throw tarvel2d::InvalidOperationException("The window has nothing to draw into.");
    }
    int width = device.Width();
    int height = device.Height();
    DrawCheck::Draw(&device.Canvas(), width, height);
    device.Flush();
    // The centre comes from integer halving, so a 640 x 480 frame is sampled at 320,240.
    int x = width / 2;
    int y = height / 2;
    uint32_t color = DrawCheck::PixelAt(device.ReadPixels(), width, x, y);
    if (!DrawCheck::Drew(color)) {
        throw tarvel2d::InvalidOperationException("The renderer accepted a shaded draw but read back " +
                                                  DrawCheck::Hex(color) + " at " + std::to_string(x) + "," +
                                                  std::to_string(y) + ", the color it was cleared to.");
    }
    device.Canvas().Clear(0xFF000000u);
    device.Flush();
    device.Present();
}

} // namespace lumbrix
