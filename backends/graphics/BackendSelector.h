#pragma once

#include "engine/util/Exceptions.h"
#include "backends/graphics/CandidateLifetime.h"
#include "backends/graphics/CpuDriverRefusedException.h"
#include "backends/graphics/GraphicsSelection.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lumbrix {

// Which back ends are tried, in which order, and the loop that tries them.
class BackendSelector {
public:
    template <typename T> using CreateStep = std::function<T*(GraphicsBackendKind, CandidateLifetime&)>;
    template <typename T> using ValidateStep = std::function<void(T&)>;

    // "linux", "windows" or "macos": the platform this program was built for.
    static std::string CurrentPlatform();

    // The forced kind alone, else the platform's order; an unknown platform is a
    // PlatformNotSupportedException whose message is the name.
    static std::vector<GraphicsBackendKind> PreferenceOrder(const std::string& platform,
                                                            const std::optional<GraphicsBackendKind>& forced);

    // "No desktop renderer completed its validation frame. Passed over: Vulkan (...), OpenGL (...)".
    static std::string PassedOverMessage(const std::vector<RendererFailure>& failures);

    // One line for a kind asked for with --renderer that did not start: why, and what to do (install
    // its driver, or start without the option) unless the reason says so already.
    static std::string ForcedRefusal(GraphicsBackendKind kind, const std::string& reason);

    // Tries each kind in a fresh lifetime: create, then validate. The first that passes is
    // returned with the failures before it; a rejected one is released before the next starts.
    // A kind refused for its CPU driver is tried once more, as a last resort, after all the others
    // failed (its refusal then leaves the list). When none passes: an AggregateException of every
    // failure.
    template <typename T>
    static std::unique_ptr<GraphicsSelection<T>>
    Attempt(const std::vector<GraphicsBackendKind>& order, const CreateStep<T>& create,
            const ValidateStep<T>& validate, const std::function<void()>& absolve = {}) {
        if (!create) {
            throw tarvel2d::ArgumentNullException("create");
        }
        if (!validate) {
            throw tarvel2d::ArgumentNullException("validate");
        }
        std::vector<RendererFailure> failures;
        std::vector<RendererFailure> slow;
        auto attemptOne = [&](GraphicsBackendKind kind, bool lastResort) -> std::unique_ptr<GraphicsSelection<T>> {
            auto lifetime = std::make_unique<CandidateLifetime>(lastResort);
            try {
                T* device = create(kind, *lifetime);
                validate(*device);
                return std::make_unique<GraphicsSelection<T>>(std::move(lifetime), device, failures, kind);
            } catch (const CpuDriverRefusedException&) {
                failures.push_back({kind, std::current_exception()});
                if (!lastResort) {
                    slow.push_back(failures.back());
                }
            } catch (...) {
                failures.push_back({kind, std::current_exception()});
            }
            try {
                lifetime->Dispose();
            } catch (...) {
                failures.push_back({kind, std::current_exception()});
            }
            if (absolve) {
                absolve();
            }
            return nullptr;
        };
        for (GraphicsBackendKind kind : order) {
            if (auto selection = attemptOne(kind, false)) {
                return selection;
            }
        }
        for (const RendererFailure& refused : slow) {
            failures.erase(std::find(failures.begin(), failures.end(), refused));
            if (auto selection = attemptOne(refused.Kind, true)) {
                return selection;
            }
        }
        std::vector<std::exception_ptr> inner;
        for (const RendererFailure& failure : failures) {
            inner.push_back(failure.Failure);
        }
        throw tarvel2d::AggregateException(PassedOverMessage(failures), std::move(inner));
    }
};

} // namespace lumbrix
