#pragma once

#include "engine/util/Exceptions.h"
#include "backends/graphics/GraphicsBackendKind.h"

#include <exception>
#include <string>
#include <vector>

namespace lumbrix {

// No candidate replaced a lost device; the run cannot go on drawing.
class GraphicsRecoveryFailedException : public tarvel2d::Exception {
public:
    GraphicsRecoveryFailedException(std::vector<GraphicsBackendKind> tried, std::exception_ptr inner)
        : tarvel2d::Exception(MessageFor(tried)), tried_(std::move(tried)), inner_(std::move(inner)) {}

    const std::vector<GraphicsBackendKind>& Tried() const { return tried_; }
    const std::exception_ptr& Inner() const { return inner_; }

    // "No renderer replaced the lost device (tried OpenGL, Software)."
    static std::string MessageFor(const std::vector<GraphicsBackendKind>& tried) {
        std::string names;
        for (size_t i = 0; i < tried.size(); ++i) {
            names += (i > 0 ? ", " : "") + GraphicsBackendKindName(tried[i]);
        }
        return "No renderer replaced the lost device (tried " + names + ").";
    }

private:
    std::vector<GraphicsBackendKind> tried_;
    std::exception_ptr inner_;
};

} // namespace lumbrix
