#pragma once

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace tarvel2d {

// Tweens, events and key lists may call back after the object whose `this` they captured is gone:
// an owner keeps one of these as a member and wraps such callbacks so they then do nothing.
class LifeToken {
public:
    // Tells, without touching the owner, whether it still lives: for checks after a call that may
    // have destroyed it.
    class Watcher {
    public:
        bool Alive() const { return !token_.expired(); }

    private:
        friend class LifeToken;
        explicit Watcher(std::weak_ptr<const bool> token) : token_(std::move(token)) {}
        std::weak_ptr<const bool> token_;
    };

    LifeToken() = default;
    LifeToken(const LifeToken&) = delete;
    LifeToken& operator=(const LifeToken&) = delete;

    // Silences every callback wrapped so far or later. Destructors call it first, so nothing their
    // members do while going down reaches the owner.
    void Drop() { alive_.reset(); }

    Watcher Watch() const { return Watcher(alive_); }

    // f, run with the arguments forwarded while the owner lives; once it is gone, a value-made
    // result (nullptr, false, 0) or nothing.
    template <typename F> auto Guard(F f) const {
        return [token = std::weak_ptr<const bool>(alive_),
                f = std::move(f)](auto&&... args) -> std::invoke_result_t<const F&, decltype(args)...> {
            using Result = std::invoke_result_t<const F&, decltype(args)...>;
            if (token.expired()) {
                if constexpr (std::is_void_v<Result>)
                    return;
                else
                    return Result{};
            }
            return std::invoke(f, std::forward<decltype(args)>(args)...);
        };
    }

    // The same, and the owner is kept alive through the call, which may end in whoever holds it
    // letting it go. Taken at call time: a guard made in a constructor has nothing to hold yet.
    template <typename Owner, typename F> auto GuardHolding(Owner* owner, F f) const {
        return Guard(
            [owner, f = std::move(f)](auto&&... args) -> std::invoke_result_t<const F&, decltype(args)...> {
                [[maybe_unused]] const auto held = owner->weak_from_this().lock();
                return std::invoke(f, std::forward<decltype(args)>(args)...);
            });
    }

private:
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace tarvel2d
