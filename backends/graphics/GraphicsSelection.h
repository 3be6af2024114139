#pragma once

#include "backends/graphics/CandidateLifetime.h"
#include "backends/graphics/GraphicsBackendKind.h"
#include "backends/graphics/RendererFailure.h"

#include <memory>
#include <utility>
#include <vector>

namespace lumbrix {

// The candidate that passed its validation frame: its lifetime (which owns the device and its
// window), the device, the candidates passed over before it, and its kind.
template <typename T> class GraphicsSelection {
public:
    GraphicsSelection(std::unique_ptr<CandidateLifetime> lifetime, T* device,
                      std::vector<RendererFailure> failures, GraphicsBackendKind kind)
        : lifetime_(std::move(lifetime)), device_(device), failures_(std::move(failures)), kind_(kind) {}

    CandidateLifetime& Lifetime() const { return *lifetime_; }
    T& Device() const { return *device_; }
    const std::vector<RendererFailure>& Failures() const { return failures_; }
    GraphicsBackendKind Kind() const { return kind_; }

    // Releases the device and everything the candidate made, last first.
    void Dispose() { lifetime_->Dispose(); }

private:
    std::unique_ptr<CandidateLifetime> lifetime_;
    T* device_;
    std::vector<RendererFailure> failures_;
    GraphicsBackendKind kind_;
};

} // namespace lumbrix
