#pragma once

#include "world/BodyClip.h"
#include "engine/util/Callback.h"
#include "engine/util/EventSender.h"

#include <functional>
#include <memory>
#include <utility>

namespace lumbrix {

// One handler of a hint on one event of a level object. The handler itself is the token that
// removes it, and the object is held weakly: an object destroyed or disposed first leaves nothing
// behind to remove, and a new subscription always drops the old one, so a hint never holds two
// handlers on one event however often it subscribes.
class HintSubscription {
public:
    HintSubscription() = default;
    HintSubscription(const HintSubscription&) = delete;
    HintSubscription& operator=(const HintSubscription&) = delete;
    HintSubscription(HintSubscription&& other) noexcept { *this = std::move(other); }
    HintSubscription& operator=(HintSubscription&& other) noexcept {
        if (this != &other) {
            Cancel();
            remove_ = std::exchange(other.remove_, nullptr);
            token_ = std::exchange(other.token_, nullptr);
        }
        return *this;
    }
    ~HintSubscription() { Cancel(); }

    // Adds the handler to the object's event, after removing any earlier one of this subscription.
    template <class T>
    void Listen(const std::shared_ptr<T>& object, tarvel2d::EventSender<>& (T::*event)(),
                tarvel2d::Action handler) {
        Cancel();
        if (!object || !handler)
            return;
        ((*object).*event)().AddListener(handler);
        std::weak_ptr<T> weakObject = object;
        remove_ = [weakObject, event](const tarvel2d::Action& token) {
            if (std::shared_ptr<T> owner = weakObject.lock())
                ((*owner).*event)().RemoveListener(token);
        };
        token_ = std::move(handler);
    }

    // Removes the handler when its object is still there; nothing when not subscribed.
    void Cancel() {
        if (!token_)
            return;
        auto remove = std::exchange(remove_, nullptr);
        tarvel2d::Action token = std::exchange(token_, nullptr);
        if (remove)
            remove(token);
    }

    bool Active() const { return static_cast<bool>(token_); }

private:
    std::function<void(const tarvel2d::Action&)> remove_;
    tarvel2d::Action token_;
};

} // namespace lumbrix
