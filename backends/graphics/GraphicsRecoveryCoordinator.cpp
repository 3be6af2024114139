/*
 * Builds the order in which a lost device's replacements are tried, and the message used when
 * replacements run past the limit.
 */
#include "backends/graphics/GraphicsRecoveryCoordinator.h"

#include <algorithm>

namespace lumbrix {

GraphicsRecoveryCoordinator::GraphicsRecoveryCoordinator(std::string platform,
                                                         std::optional<GraphicsBackendKind> forced)
    : platform_(std::move(platform)), forced_(forced) {}

std::vector<GraphicsBackendKind> GraphicsRecoveryCoordinator::OrderAfter(GraphicsBackendKind lost) const {
    if (forced_) {
        return BackendSelector::PreferenceOrder(platform_, forced_);
    }
    // Example: losing OpenGL on a platform whose order is Vulkan, OpenGL, Software gives OpenGL,
    // Vulkan, Software, so the lost kind is retried first.
    std::vector<GraphicsBackendKind> order{lost};
    for (GraphicsBackendKind kind : BackendSelector::PreferenceOrder(platform_, std::nullopt)) {
        if (kind != lost) {
            order.push_back(kind);
        }
    }
    return order;
}

std::string GraphicsRecoveryCoordinator::TooManyReplacements() {
    return "The graphics device was replaced " + std::to_string(MaxReplacements) +
           " times without drawing a frame.";
}

} // namespace lumbrix
