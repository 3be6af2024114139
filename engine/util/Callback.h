#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace tarvel2d {

// A callable with identity. Wrapping a lambda makes a new callback; copies share it, and two
// callbacks are equal only when they are copies of the same one (or both empty). Code that must
// later cancel or unsubscribe "the same" callback keeps a copy of what it passed in.
template <typename... Args> class Callback {
public:
    Callback() = default;
    Callback(std::nullptr_t) {}

    template <typename F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, Callback> && std::is_invocable_v<F&, Args...>)
        Callback(F&& f)
        : fn_(std::make_shared<const std::function<void(Args...)>>(std::forward<F>(f))) {}

    // Calling an empty callback throws std::bad_function_call.
    void operator()(Args... args) const {
        if (!fn_)
            throw std::bad_function_call();
        (*fn_)(std::forward<Args>(args)...);
    }

    explicit operator bool() const { return fn_ != nullptr; }

    friend bool operator==(const Callback& a, const Callback& b) { return a.fn_ == b.fn_; }
    friend bool operator!=(const Callback& a, const Callback& b) { return a.fn_ != b.fn_; }

private:
    std::shared_ptr<const std::function<void(Args...)>> fn_;
};

// A parameterless action.
using Action = Callback<>;

} // namespace tarvel2d
