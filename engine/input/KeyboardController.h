#pragma once

#include "engine/input/IInputSource.h"
#include "engine/input/KeyState.h"
#include "engine/util/Callback.h"
#include "engine/util/EventSender.h"
#include "engine/util/ForEachCollection.h"
#include "engine/util/IUpdatable.h"

#include <functional>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace tarvel2d {

class KeyboardDelayListener;

// Tracks which keys are down and raises their changes, with key repeat through its delay listener
// (0.65 s before the first repeat, then every 0.06 s). The game base makes one but the frame does
// not update it.
class KeyboardController : public IUpdatable {
public:
    using InputProvider = std::function<IInputSource*()>;
    using StateHandler = Callback<Key, bool>;
    using PressHandler = Callback<Key>;

    // Reads the game controller's input source.
    KeyboardController();
    explicit KeyboardController(InputProvider provider);
    ~KeyboardController() override;
    KeyboardController(const KeyboardController&) = delete;
    KeyboardController& operator=(const KeyboardController&) = delete;

    void Update(float seconds) override;

    EventSender<KeyState>& KeyStateChangedEvent() { return keyStateChanged_; }
    // Raised for the first press and every repeat, before the per-key handlers.
    EventSender<Key>& DelayedPressEvent() { return delayedPress_; }
    void AddKeyStateHandler(Key key, const StateHandler& handler);
    void AddDelayedPressHandler(Key key, const PressHandler& handler);
    // A delayed-press handler sets it to stop the handlers after it; the next press clears it.
    void Stop() { *stop_ = true; }

    bool IsKeyDown(Key key) const { return keysDown_.contains(key); }
    KeyboardDelayListener& DelayListener() { return *delayListener_; }

    void DispatchKeyboardEvents(IInputSource& input);
    void DispatchKeyEvent(Key key, bool down);
    void OnKeyPressedWithDelay(Key key);

private:
    std::unordered_set<Key> held_;
    std::unordered_set<Key> released_;
    std::unordered_set<Key> pressed_;
    std::unordered_map<Key, std::vector<StateHandler>> stateHandlers_;
    std::unordered_map<Key, std::unique_ptr<ForEachCollection<PressHandler>>> pressHandlers_;
    std::vector<StateHandler> stateScratch_;
    std::unique_ptr<KeyboardDelayListener> delayListener_;
    std::shared_ptr<bool> stop_ = std::make_shared<bool>(false);
    std::unordered_set<Key> keysDown_;
    std::vector<Key> keyScratch_;
    EventSender<KeyState> keyStateChanged_;
    EventSender<Key> delayedPress_;
    InputProvider provider_;
};

} // namespace tarvel2d
