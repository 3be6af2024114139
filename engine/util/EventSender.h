#pragma once

#include "engine/util/Callback.h"

#include <cstddef>
#include <deque>
#include <memory>
#include <type_traits>
#include <vector>

namespace tarvel2d {

template <typename T = void> class EventSender;

// Calls its listeners in subscription order. Listeners are removed by identity: keep a copy of
// the callback passed to AddListener and pass that copy to RemoveListener.
//
// A dispatch calls a copy of the listener list, so listeners may subscribe or unsubscribe while
// it runs. Each nesting level of SendEvent has its own copy, so a listener that sends the same
// event again does not disturb the dispatch under way. The copies belong to the dispatch, not to
// the sender: a listener may destroy the sender (its owner going away), which ends the dispatch.
template <> class EventSender<void> {
public:
    // No room is made ahead: every node has several senders, most never get a listener, and a
    // level makes thousands of nodes in one update.
    EventSender() = default;
    EventSender(const EventSender&) = delete;
    EventSender& operator=(const EventSender&) = delete;
    virtual ~EventSender() {
        if (plain_)
            plain_->Alive = false;
    }

    void AddListener(Action listener) { listeners_.push_back(std::move(listener)); }

    // Removes the first equal listener; a listener that is not there is ignored.
    void RemoveListener(const Action& listener) { RemoveFirst(listeners_, listener); }

    virtual void SendEvent() {
        if (!enabled_)
            return;
        Dispatch(listeners_, plain_);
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

    // The copies of one kind of listener, one per nesting level, reused across dispatches (a deque
    // keeps outer levels in place when a nested send adds a level). A dispatch holds them, so they
    // outlive a sender destroyed by one of its listeners.
    template <typename L> struct Copies {
        std::deque<std::vector<L>> Levels;
        std::size_t Depth = 0;
        bool Alive = true;
    };

    // Made on the first dispatch.
    template <typename L, typename... Args>
    static void Dispatch(const std::vector<L>& listeners, std::shared_ptr<Copies<L>>& copies,
                         const Args&... args) {
        if (listeners.empty())
            return;
        if (!copies)
            copies = std::make_shared<Copies<L>>();
        std::shared_ptr<Copies<L>> held = copies;
        if (held->Levels.size() <= held->Depth) {
            held->Levels.emplace_back();
            held->Levels.back().reserve(64);
        }
        std::vector<L>& copy = held->Levels[held->Depth];
        copy.assign(listeners.begin(), listeners.end());
        struct Level {
            Copies<L>& copies;
            std::vector<L>& copy;
            ~Level() {
                copy.clear();
                --copies.Depth;
            }
        } level{*held, copy};
        ++held->Depth;
        for (const L& listener : copy) {
            if (!held->Alive) {
                break;
            }
            listener(args...);
        }
    }

private:
    std::vector<Action> listeners_;
    std::shared_ptr<Copies<Action>> plain_;
    bool enabled_ = true;
};

// An event that also carries a value to its object listeners.
template <typename T> class EventSender : public EventSender<void> {
public:
    EventSender() = default;
    ~EventSender() override {
        if (objects_)
            objects_->Alive = false;
    }

    using EventSender<void>::AddListener;
    using EventSender<void>::RemoveListener;

    void AddListener(Callback<T> listener) { objectListeners_.push_back(std::move(listener)); }
    void RemoveListener(const Callback<T>& listener) { RemoveFirst(objectListeners_, listener); }

    // Ignores Enabled: owners that disable an event test it before sending a value.
    void SendObject(const T& value) { Dispatch(objectListeners_, objects_, value); }

    // The plain listeners (only while enabled), then the object listeners with T's default value.
    void SendEvent() override {
        // The object listeners are only reached when the plain ones left the sender alive.
        if (!objects_)
            objects_ = std::make_shared<Copies<Callback<T>>>();
        std::shared_ptr<Copies<Callback<T>>> objects = objects_;
        EventSender<void>::SendEvent();
        if (objects->Alive)
            SendObject(T{});
    }

    void Clear() override {
        EventSender<void>::Clear();
        objectListeners_.clear();
    }

    int ObjectListenerCount() const { return static_cast<int>(objectListeners_.size()); }

private:
    std::vector<Callback<T>> objectListeners_;
    std::shared_ptr<Copies<Callback<T>>> objects_;
};

} // namespace tarvel2d
