#pragma once

#include "engine/util/Callback.h"

#include <cstddef>
#include <deque>
#include <type_traits>
#include <vector>

namespace tarvel2d {

template <typename T = void> class EventSender;

// Calls its listeners in subscription order. Listeners are removed by identity: keep a copy of
// the callback passed to AddListener and pass that copy to RemoveListener.
//
// A dispatch calls a copy of the listener list, so listeners may subscribe or unsubscribe while
// it runs. Each nesting level of SendEvent has its own copy, so a listener that sends the same
// event again does not disturb the dispatch under way.
template <> class EventSender<void> {
public:
    EventSender() { listeners_.reserve(64); }
    EventSender(const EventSender&) = delete;
    EventSender& operator=(const EventSender&) = delete;
    virtual ~EventSender() = default;

    void AddListener(Action listener) { listeners_.push_back(std::move(listener)); }

    // Removes the first equal listener; a listener that is not there is ignored.
    void RemoveListener(const Action& listener) { RemoveFirst(listeners_, listener); }

    virtual void SendEvent() {
        if (!enabled_)
            return;
        Dispatch(listeners_, plainCopies_, plainDepth_);
    }

    // Drops every listener.
    virtual void Clear() { listeners_.clear(); }

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled) { enabled_ = enabled; }

    int ListenerCount() const { return static_cast<int>(listeners_.size()); }

protected:
    template <typename L> static void RemoveFirst(std::vector<L>& list, const L& item) {
        for (auto it = list.begin(); it != list.end(); ++it) {
            if (*it == item) {
                list.erase(it);
                return;
            }
        }
    }

    // The copies are reused across dispatches; a deque keeps outer levels in place when a nested
    // send adds a level.
    template <typename L, typename... Args>
    static void Dispatch(const std::vector<L>& listeners, std::deque<std::vector<L>>& copies,
                         std::size_t& depth, const Args&... args) {
        if (copies.size() <= depth) {
            copies.emplace_back();
            copies.back().reserve(64);
        }
        std::vector<L>& copy = copies[depth];
        copy.assign(listeners.begin(), listeners.end());
        struct Level {
            std::vector<L>& copy;
            std::size_t& depth;
            ~Level() {
                copy.clear();
                --depth;
            }
        } level{copy, ++depth};
        for (const L& listener : copy)
            listener(args...);
    }

private:
    std::vector<Action> listeners_;
    std::deque<std::vector<Action>> plainCopies_;
    std::size_t plainDepth_ = 0;
    bool enabled_ = true;
};

// An event that also carries a value to its object listeners.
template <typename T> class EventSender : public EventSender<void> {
public:
    EventSender() { objectListeners_.reserve(64); }

    using EventSender<void>::AddListener;
    using EventSender<void>::RemoveListener;

    void AddListener(Callback<T> listener) { objectListeners_.push_back(std::move(listener)); }
    void RemoveListener(const Callback<T>& listener) { RemoveFirst(objectListeners_, listener); }

    // Ignores Enabled: owners that disable an event test it before sending a value.
    void SendObject(const T& value) { Dispatch(objectListeners_, objectCopies_, objectDepth_, value); }

    // The plain listeners (only while enabled), then the object listeners with T's default value.
    void SendEvent() override {
        EventSender<void>::SendEvent();
        SendObject(T{});
    }

    void Clear() override {
        EventSender<void>::Clear();
        objectListeners_.clear();
    }

    int ObjectListenerCount() const { return static_cast<int>(objectListeners_.size()); }

private:
    std::vector<Callback<T>> objectListeners_;
    std::deque<std::vector<Callback<T>>> objectCopies_;
    std::size_t objectDepth_ = 0;
};

} // namespace tarvel2d
