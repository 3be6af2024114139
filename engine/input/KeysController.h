#pragma once

#include "engine/input/ActionPriority.h"
#include "engine/input/IInputSource.h"
#include "engine/util/IUpdatable.h"
#include "engine/util/SortedCollection.h"

#include <functional>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace tarvel2d {

// Calls the back handlers once per press of the back control, in ascending priority, and each
// key's actions once per press of the key.
class KeysController : public IUpdatable {
public:
    using InputProvider = std::function<IInputSource*()>;

    // Reads the game controller's input source.
    KeysController();
    explicit KeysController(InputProvider provider);

    // The time is not used.
    void Update(float seconds) override;

    // Handlers of equal priority run in the order they were added.
    void AddBackKeyListener(const Action& action, int priority);
    // Removes the first handler holding this very action (a copy of the one added); an action that
    // is not registered does nothing. During a dispatch the removal waits for its end, and the
    // handler is not called by it any more.
    void RemoveBackKeyListener(const Action& action);
    void AddKeyListener(Key key, const Action& action);
    // Removes the first occurrence of this very action from the key's actions; during a dispatch the
    // action is not called by it any more.
    void RemoveKeyListener(Key key, const Action& action);

    // The first back handler holding the action, or none.
    std::optional<ActionPriority> FindItem(const Action& action) const;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool v) { enabled_ = v; }
    bool WasBackPressed() const { return wasBackPressed_; }
    bool Dispatching() const { return dispatching_; }
    // A back handler sets it to stop the handlers after it; cleared after each dispatch.
    bool BackHandled() const { return backHandled_; }
    void SetBackHandled(bool v) { backHandled_ = v; }
    int BackListenerCount() const { return backHandlers_.Count(); }

private:
    void DispatchKeyPresses(IInputSource& input);
    void RemoveNow(const ActionPriority& item);

    SortedCollection<ActionPriority> backHandlers_;
    std::vector<ActionPriority> pendingRemovals_;
    std::unordered_map<Key, std::vector<Action>> keyActions_;
    std::unordered_set<Key> heldKeys_;
    std::vector<Key> keyScratch_;
    std::vector<Action> actionScratch_;
    std::vector<ActionPriority> backScratch_;
    // Key actions removed during the current dispatch of key presses.
    std::vector<Action> removedActions_;
    InputProvider provider_;
    int64_t nextSequence_ = 0;
    bool wasBackPressed_ = false;
    bool dispatching_ = false;
    bool backHandled_ = false;
    bool enabled_ = true;
};

} // namespace tarvel2d
