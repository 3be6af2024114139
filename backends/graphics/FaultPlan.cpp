/*
 * Parses "KIND:POINT#N" fault specs into a plan and hands each new device of a kind a callback
 * that throws when that device reaches a listed point on the listed attempt. Copies of a plan
 * share one State behind a mutex, so attempt counts and fired flags are common to all of them;
 * each fault fires at most once.
 */
#include "backends/graphics/FaultPlan.h"

#include "engine/util/Exceptions.h"
#include "backends/graphics/GraphicsBackendNames.h"

#include <climits>

namespace lumbrix {

std::optional<int> FaultPlan::ParseCount(const std::string& text) {
    if (text.empty()) {
        return std::nullopt;
    }
    // Kept in long long so one more digit cannot overflow before the INT_MAX check.
    long long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        // Leading zeros add nothing; a value past the 32-bit range stops the count at once.
        value = value * 10 + (c - '0');
        if (value > INT_MAX) {
            return std::nullopt;
        }
    }
    // All zeros, such as "0" or "000", reach here as 0 and are refused.
    if (value < 1) {
        return std::nullopt;
    }
    return static_cast<int>(value);
}

const std::array<std::string, 3>& FaultPlan::Points() {
    static const std::array<std::string, 3> points = {"after-device", "before-surface", "after-surface"};
    return points;
}

FaultPlan::FaultPlan() : state_(std::make_shared<State>()) {}

std::optional<GraphicsBackendKind> FaultPlan::ParseKind(const std::string& name) {
    GraphicsBackendKind kind{};
    if (!GraphicsBackendNames::TryParse(name, kind)) {
        return std::nullopt;
    }
    return kind;
}

std::string FaultPlan::Malformed(const std::string& spec) {
    const auto& points = Points();
    return "Could not read the fault '" + spec +
           "'. Expected KIND:POINT or KIND:POINT#N, with KIND metal, vulkan, angle, gl, opengl or software "
           "and POINT " +
           points[0] + ", " + points[1] + ", " + points[2] + ".";
}

FaultPlan::Fault FaultPlan::ParseOne(const std::string& spec) {
    Fault fault;
    std::string rest = spec;
    // Only the first '#' splits off the count; everything after it must be digits, so
    // "gl:after-device#2#3" is malformed.
    size_t hash = rest.find('#');
    if (hash != std::string::npos) {
        std::optional<int> count = ParseCount(rest.substr(hash + 1));
        if (!count) {
            throw tarvel2d::ArgumentException(Malformed(spec));
        }
        fault.Occurrence = *count;
        rest = rest.substr(0, hash);
    }
    // The first ':' separates kind from point, so a later colon stays in the point and then fails
    // the exact, case-sensitive name check.
    size_t colon = rest.find(':');
    if (colon == std::string::npos) {
        throw tarvel2d::ArgumentException(Malformed(spec));
    }
    std::optional<GraphicsBackendKind> kind = ParseKind(rest.substr(0, colon));
    std::string point = rest.substr(colon + 1);
    bool known = false;
    for (const std::string& name : Points()) {
        known = known || name == point;
    }
    // A spec without a count keeps Occurrence 1, the first device of that kind.
    if (!kind || !known) {
        throw tarvel2d::ArgumentException(Malformed(spec));
    }
    fault.Kind = *kind;
    fault.Point = point;
    return fault;
}

FaultPlan FaultPlan::Parse(const std::vector<std::string>& specs) {
    FaultPlan plan;
    for (const std::string& spec : specs) {
        plan.state_->Faults.push_back(ParseOne(spec));
    }
    return plan;
}

FaultPlan::Callback FaultPlan::For(GraphicsBackendKind kind) const {
    int attempt = 0;
    {
        std::lock_guard guard(state_->Lock);
        // The attempt number is fixed when the device is counted: the second Vulkan device gets 2
        // and so matches "vulkan:before-surface#2".
        attempt = ++state_->Counts[kind];
    }
    // The callback holds the shared state, so it stays valid after this plan object is gone.
    std::shared_ptr<State> state = state_;
    return [state, kind, attempt](const std::string& point) {
        std::lock_guard guard(state->Lock);
        for (Fault& fault : state->Faults) {
            // Marked fired before throwing, so the same point reached again on that attempt
            // passes.
            if (!fault.Fired && fault.Kind == kind && fault.Occurrence == attempt && fault.Point == point) {
                fault.Fired = true;
                throw tarvel2d::InvalidOperationException("Injected failure at " +
                                                          GraphicsBackendKindName(kind) + ":" + point + "#" +
                                                          std::to_string(attempt) + ".");
            }
        }
    };
}

bool FaultPlan::Empty() const {
    std::lock_guard guard(state_->Lock);
    return state_->Faults.empty();
}

std::vector<FaultPlan::Fault> FaultPlan::Faults() const {
    std::lock_guard guard(state_->Lock);
    return state_->Faults;
}

} // namespace lumbrix
