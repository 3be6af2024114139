#pragma once

#include "backends/graphics/BackendSelector.h"
#include "backends/graphics/GraphicsRecoveryFailedException.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lumbrix {

// Replaces a lost device: the lost kind first, then the rest of the platform's order (the forced
// kind alone when the renderer was forced). Counts replacements since the last drawn frame.
class GraphicsRecoveryCoordinator {
public:
    // More replacements than this in a row without a drawn frame end the run.
    static constexpr int MaxReplacements = 4;

    GraphicsRecoveryCoordinator(std::string platform, std::optional<GraphicsBackendKind> forced);

    std::vector<GraphicsBackendKind> OrderAfter(GraphicsBackendKind lost) const;

    int ReplacementsWithoutFrame() const { return replacements_; }
    // One more replacement; true when that is more than the run allows.
    bool AddReplacement() { return ++replacements_ > MaxReplacements; }
    // A drawn frame ends the run of replacements.
    void FrameDrawn() { replacements_ = 0; }
    int Recoveries() const { return recoveries_; }

    // "The graphics device was replaced 4 times without drawing a frame."
    static std::string TooManyReplacements();

    // Releases the lost selection, then selects anew; GraphicsRecoveryFailedException when no
    // candidate passes (with the release failure, if any, after the candidates' failures).
    template <typename T>
    std::unique_ptr<GraphicsSelection<T>> Recover(std::unique_ptr<GraphicsSelection<T>> lost,
                                                  const typename BackendSelector::CreateStep<T>& create,
                                                  const typename BackendSelector::ValidateStep<T>& validate) {
        if (lost == nullptr) {
            throw tarvel2d::ArgumentNullException("lost");
        }
        std::vector<GraphicsBackendKind> order = OrderAfter(lost->Kind());
        std::exception_ptr releaseFailure;
        try {
            lost->Dispose();
        } catch (...) {
            releaseFailure = std::current_exception();
        }
        lost.reset();
        try {
            auto selection = BackendSelector::Attempt<T>(order, create, validate);
            ++recoveries_;
            return selection;
        } catch (const tarvel2d::AggregateException& failed) {
            if (!releaseFailure) {
                throw GraphicsRecoveryFailedException(order, std::current_exception());
            }
            std::vector<std::exception_ptr> inner = failed.InnerExceptions();
            inner.push_back(releaseFailure);
            auto combined = std::make_exception_ptr(
                tarvel2d::AggregateException("One or more errors occurred.", std::move(inner)));
            throw GraphicsRecoveryFailedException(order, combined);
        }
    }

private:
    std::string platform_;
    std::optional<GraphicsBackendKind> forced_;
    int replacements_ = 0;
    int recoveries_ = 0;
};

} // namespace lumbrix
