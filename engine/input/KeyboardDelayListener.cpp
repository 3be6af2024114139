/*
 * Gives held keys a first press and then repeats. A key down takes a pooled timer and raises a
 * press at once. Update adds time and raises a press each time the timer passes the delay. A key
 * up frees the timer.
 */
#include "engine/input/KeyboardDelayListener.h"

#include "engine/input/KeyboardController.h"
#include "engine/util/Exceptions.h"

#include <algorithm>

namespace tarvel2d {

Pool<KeyData>& KeyboardDelayListener::DataPool() {
    static Pool<KeyData> pool;
    return pool;
}

KeyboardDelayListener::KeyboardDelayListener(KeyboardController& controller, float delay, float interval)
    : delay_(delay), interval_(interval) {
    held_.reserve(16);
    controller.KeyStateChangedEvent().AddListener(
        Callback<KeyState>([this](KeyState state) { OnKeyStateChanged(state.Key, state.Down); }));
}

KeyboardDelayListener::~KeyboardDelayListener() {
    for (auto& [key, data] : data_) {
        DataPool().Free(data);
    }
}

void KeyboardDelayListener::OnKeyStateChanged(Key key, bool down) {
    if (down) {
        if (data_.contains(key)) {
            // A second down for a key that is already held throws instead of resetting its timer.
            throw ArgumentException("An item with the same key has already been added.", "key");
        }
        KeyData* data = DataPool().New();
        data->Time = 0.0f;
        data_.emplace(key, data);
        held_.push_back(key);
        keyPressed_.SendObject(key);
        return;
    }
    auto found = data_.find(key);
    if (found == data_.end()) {
        return;
    }
    DataPool().Free(found->second);
    data_.erase(found);
    std::erase(held_, key);
}

void KeyboardDelayListener::Update(float seconds) {
    // Index walk: a press handler may release keys meanwhile.
    for (std::size_t i = 0; i < held_.size(); ++i) {
        const Key key = held_[i];
        auto found = data_.find(key);
        if (found == data_.end()) {
            continue;
        }
        KeyData& data = *found->second;
        data.Time += seconds;
        // Subtracting the interval instead of zeroing keeps the timer just under the delay. With
        // delay 0.65 and interval 0.06, a timer of 0.66 repeats and drops to 0.60, so the next
        // repeat comes about 0.06 s later.
        if (data.Time > delay_) {
            data.Time -= interval_;
            keyPressed_.SendObject(key);
        }
    }
}

} // namespace tarvel2d
