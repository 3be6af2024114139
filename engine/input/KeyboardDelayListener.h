#pragma once

#include "engine/input/Key.h"
#include "engine/input/KeyData.h"
#include "engine/input/KeyState.h"
#include "engine/util/EventSender.h"
#include "engine/util/Pool.h"

#include <unordered_map>
#include <vector>

namespace tarvel2d {

class KeyboardController;

// Raises a key press when a key goes down, and again while it is held: after the delay, then
// once per interval.
class KeyboardDelayListener {
public:
    // Subscribes to the controller's key-state changes.
    KeyboardDelayListener(KeyboardController& controller, float delay, float interval);
    ~KeyboardDelayListener();
    KeyboardDelayListener(const KeyboardDelayListener&) = delete;
    KeyboardDelayListener& operator=(const KeyboardDelayListener&) = delete;

    EventSender<Key>& KeyPressedEvent() { return keyPressed_; }
    void Update(float seconds);
    // InvalidOperationException for a second down of a key already held.
    void OnKeyStateChanged(Key key, bool down);

    float Delay() const { return delay_; }
    float Interval() const { return interval_; }

private:
    static Pool<KeyData>& DataPool();

    std::vector<Key> held_;
    std::unordered_map<Key, KeyData*> data_;
    EventSender<Key> keyPressed_;
    float delay_;
    float interval_;
};

} // namespace tarvel2d
