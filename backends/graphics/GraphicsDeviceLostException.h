#pragma once

#include "backends/canvas/DeviceLostException.h"

namespace lumbrix {

// A canvas that submits its own work (Vulkan) finds the loss first, so the signal is the canvas's.
using GraphicsDeviceLostException = canvas::DeviceLostException;

} // namespace lumbrix
