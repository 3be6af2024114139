/*
 * Turns the input source's polled key list into key-down and key-up events on each update, then
 * drives the delay listener. The listener's first presses and repeats come back through
 * OnKeyPressedWithDelay to the per-key press handlers. held_ keeps the key state between updates,
 * while keysDown_ follows the dispatched events.
 */
#include "engine/input/KeyboardController.h"

#include "engine/input/GameInput.h"
#include "engine/input/KeyboardDelayListener.h"

namespace tarvel2d {

KeyboardController::KeyboardController() : KeyboardController(&GameInputSource) {}

KeyboardController::KeyboardController(InputProvider provider) : provider_(std::move(provider)) {
    keyScratch_.reserve(16);
    stateScratch_.reserve(16);
    // The listener subscribes to this controller's key-state event, so it sees every change
    // DispatchKeyEvent sends.
    delayListener_ = std::make_unique<KeyboardDelayListener>(*this, 0.65f, 0.06f);
    delayListener_->KeyPressedEvent().AddListener(
        Callback<Key>([this](Key key) { OnKeyPressedWithDelay(key); }));
}

KeyboardController::~KeyboardController() = default;

void KeyboardController::Update(float seconds) {
    // With no provider or no source, no changes are read, but repeats of keys still held go on.
    if (IInputSource* input = provider_ ? provider_() : nullptr) {
        DispatchKeyboardEvents(*input);
    }
    delayListener_->Update(seconds);
}

void KeyboardController::DispatchKeyboardEvents(IInputSource& input) {
    // released_ starts as every held key, and each key still reported is removed from it, so what
    // remains was let go. New keys go into pressed_. Releases are sent before presses.
    released_ = held_;
    pressed_.clear();
    input.GetPressedKeys(keyScratch_);
    for (Key key : keyScratch_) {
        if (held_.contains(key)) {
            released_.erase(key);
        } else {
            held_.insert(key);
            pressed_.insert(key);
        }
    }
    for (Key key : released_) {
        held_.erase(key);
    }
    for (Key key : released_) {
        DispatchKeyEvent(key, false);
    }
    for (Key key : pressed_) {
        DispatchKeyEvent(key, true);
    }
}

void KeyboardController::DispatchKeyEvent(Key key, bool down) {
    if (down) {
        keysDown_.insert(key);
    } else {
        keysDown_.erase(key);
    }
    auto found = stateHandlers_.find(key);
    if (found != stateHandlers_.end()) {
        // The handlers are copied first, so one added for this key during the loop cannot disturb
        // it.
        stateScratch_.assign(found->second.begin(), found->second.end());
        for (const StateHandler& handler : stateScratch_) {
            handler(key, down);
        }
        stateScratch_.clear();
    }
    keyStateChanged_.SendObject({key, down});
}

void KeyboardController::OnKeyPressedWithDelay(Key key) {
    delayedPress_.SendObject(key);
    // A stop that is already set, for example by a DelayedPressEvent listener, skips every handler
    // for this press and is then cleared.
    if (*stop_) {
        *stop_ = false;
        return;
    }
    auto found = pressHandlers_.find(key);
    if (found == pressHandlers_.end()) {
        return;
    }
    ForEachCollection<PressHandler>& handlers = *found->second;
    handlers.BeginForEach();
    for (const PressHandler& handler : handlers) {
        handler(key);
        if (*stop_) {
            *stop_ = false;
            break;
        }
    }
    handlers.EndForEach();
}

void KeyboardController::AddKeyStateHandler(Key key, const StateHandler& handler) {
    stateHandlers_[key].push_back(handler);
}

void KeyboardController::AddDelayedPressHandler(Key key, const PressHandler& handler) {
    auto& handlers = pressHandlers_[key];
    if (!handlers) {
        handlers = std::make_unique<ForEachCollection<PressHandler>>();
    }
    handlers->Add(handler);
}

} // namespace tarvel2d
