#pragma once

#include "engine/util/Exceptions.h"

namespace lumbrix {

// SDL refused the window or the context for the requested GL version.
class GlContextRefusedException : public tarvel2d::InvalidOperationException {
public:
    using tarvel2d::InvalidOperationException::InvalidOperationException;
};

} // namespace lumbrix
