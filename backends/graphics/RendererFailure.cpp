/*
 * Turns a stored failure into text by rethrowing it and reading what() when it is a
 * std::exception.
 */
#include "backends/graphics/RendererFailure.h"

namespace lumbrix {

std::string RendererFailure::MessageOf(const std::exception_ptr& error) {
    // A null failure gives an empty message rather than "Unknown error".
    if (!error) {
        return {};
    }
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& caught) {
        return caught.what();
    } catch (...) {
        return "Unknown error";
    }
}

std::string RendererFailure::ToString() const {
    return "RendererFailure { Kind = " + GraphicsBackendKindName(Kind) + ", Failure = " + Message() + " }";
}

} // namespace lumbrix
