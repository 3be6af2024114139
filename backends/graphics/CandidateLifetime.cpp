/*
 * Collects release actions for one graphics candidate and runs them last-first on Dispose, which
 * does its work at most once.
 */
#include "backends/graphics/CandidateLifetime.h"

#include "engine/util/Exceptions.h"

namespace lumbrix {

CandidateLifetime::~CandidateLifetime() {
    try {
        Dispose();
    } catch (...) {
        // A destructor cannot report; Dispose is called explicitly where failures matter.
    }
}

void CandidateLifetime::Push(std::function<void()> release) {
    if (disposed_) {
        throw tarvel2d::ObjectDisposedException("CandidateLifetime");
    }
    // An empty action, which Own passes for a null resource, is refused.
    if (!release) {
        throw tarvel2d::ArgumentNullException("resource");
    }
    releases_.push_back(std::move(release));
}

void CandidateLifetime::OwnRelease(std::function<void()> release) {
    Push(std::move(release));
}

void CandidateLifetime::Dispose() {
    if (disposed_) {
        return;
    }
    // Marked first, so a second call returns at once and Push refuses new actions even when a
    // release throws.
    disposed_ = true;
    int failureCount = 0;
    while (!releases_.empty()) {
        auto release = std::move(releases_.back());
        releases_.pop_back();
        try {
            release();
        } catch (const std::exception&) {
            ++failureCount;
        }
    }
    // Each std::exception from a release is counted while the rest still run; one exception then
    // reports them together.
    if (failureCount > 0) {
        throw tarvel2d::InvalidOperationException("Releasing a graphics candidate failed.");
    }
}

} // namespace lumbrix
