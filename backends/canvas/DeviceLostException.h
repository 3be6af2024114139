#pragma once

#include "engine/util/Exceptions.h"

namespace lumbrix::canvas {

// The one signal of a lost device or context, raised by a canvas or its device: the shell replaces
// the device when a frame raises it.
class DeviceLostException : public tarvel2d::Exception {
public:
    using tarvel2d::Exception::Exception;
};

} // namespace lumbrix::canvas
