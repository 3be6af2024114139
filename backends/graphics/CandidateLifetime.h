#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace lumbrix {

// Owns every native resource one graphics candidate makes and releases them last-first.
// A release that fails does not stop the others; the failures are raised together afterwards.
class CandidateLifetime {
public:
    // lastResort: every other kind has failed, so a slow driver (drawing on the CPU) is taken.
    explicit CandidateLifetime(bool lastResort = false) : lastResort_(lastResort) {}
    CandidateLifetime(const CandidateLifetime&) = delete;
    CandidateLifetime& operator=(const CandidateLifetime&) = delete;
    ~CandidateLifetime();

    // Takes ownership of a resource; it is destroyed (and so released) at Dispose.
    template <typename T> T* Own(std::unique_ptr<T> resource) {
        T* raw = resource.get();
        Push(raw ? std::function<void()>(
                       [held = std::shared_ptr<T>(std::move(resource))]() mutable { held.reset(); })
                 : std::function<void()>());
        return raw;
    }

    // Registers a release action, run once at Dispose.
    void OwnRelease(std::function<void()> release);

    bool LastResort() const { return lastResort_; }
    bool IsDisposed() const { return disposed_; }
    void Dispose();

private:
    void Push(std::function<void()> release);

    std::vector<std::function<void()>> releases_;
    bool disposed_ = false;
    bool lastResort_ = false;
};

} // namespace lumbrix
