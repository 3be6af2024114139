#pragma once

#include "engine/util/Exceptions.h"

namespace lumbrix {

// A back end whose only driver draws on the CPU, passed over while a faster one may start; the
// selection tries it again, accepting the driver, only when every other kind has failed.
class CpuDriverRefusedException : public tarvel2d::PlatformNotSupportedException {
public:
    using PlatformNotSupportedException::PlatformNotSupportedException;
};

} // namespace lumbrix
