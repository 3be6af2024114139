#pragma once

#include "engine/util/Exceptions.h"

namespace lumbrix {

// The one signal of a lost device: the shell replaces the device when a frame raises it.
class GraphicsDeviceLostException : public tarvel2d::Exception {
public:
    using tarvel2d::Exception::Exception;
};

} // namespace lumbrix
