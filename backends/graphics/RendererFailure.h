#pragma once

#include "backends/graphics/GraphicsBackendKind.h"

#include <exception>
#include <string>

namespace lumbrix {

// A candidate that was passed over, and the error that rejected it.
struct RendererFailure {
    GraphicsBackendKind Kind = GraphicsBackendKind::Software;
    std::exception_ptr Failure;

    // The error's message ("Unknown error" for an error that is not a std::exception).
    std::string Message() const { return MessageOf(Failure); }
    // "RendererFailure { Kind = OpenGL, Failure = <message> }".
    std::string ToString() const;

    static std::string MessageOf(const std::exception_ptr& error);

    bool operator==(const RendererFailure& other) const {
        return Kind == other.Kind && Failure == other.Failure;
    }
};

} // namespace lumbrix
