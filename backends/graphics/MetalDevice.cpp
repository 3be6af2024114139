/*
 * Makes every Metal call fail after the thread check. Initialize and AcquireFrame throw
 * NotSupportedException with one shared text, and Present throws InvalidOperationException.
 */
#include "backends/graphics/MetalDevice.h"

#include "engine/util/Exceptions.h"

namespace lumbrix {

namespace {
const char* const Refusal = "Metal is only available on macOS; use OpenGL or Software on this platform.";
}

void MetalDevice::Initialize() {
    CheckThread();
    throw tarvel2d::NotSupportedException(Refusal);
}

bool MetalDevice::AcquireFrame() {
    CheckThread();
    throw tarvel2d::NotSupportedException(Refusal);
}

void MetalDevice::Present() {
    CheckThread();
    throw tarvel2d::InvalidOperationException("No Metal drawable to present.");
}

} // namespace lumbrix
