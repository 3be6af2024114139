#pragma once

#include "backends/graphics/SdlGraphicsDevice.h"

namespace lumbrix {

// Proves a device draws: the check frame, flushed, read back at the centre; then a black frame
// is presented, so the first frame the player sees is black.
class ValidationFrame {
public:
    static void Check(SdlGraphicsDevice& device);
};

} // namespace lumbrix
