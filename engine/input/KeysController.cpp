/*
 * Polls an input source each update and turns presses into calls. A new press of the back control
 * runs the back handlers in their sorted order until one sets BackHandled, and each key newly down
 * this frame runs its registered actions. Handlers may add or remove listeners while they run, so
 * each dispatch walks a scratch copy. Back-handler removals wait in pendingRemovals_ until the
 * update ends, and key-action removals are recorded so the copy passes over them. The scratch
 * vectors are reserved once and reused every frame.
 */
#include "engine/input/KeysController.h"

#include "engine/input/GameInput.h"

#include <algorithm>

namespace tarvel2d {

KeysController::KeysController() : KeysController(&GameInputSource) {}

KeysController::KeysController(InputProvider provider)
    : backHandlers_(64, &ActionPriority::Compare), provider_(std::move(provider)) {
    // Reserving up front lets the per-frame reuse of these vectors avoid allocating in the common
    // case.
    pendingRemovals_.reserve(64);
    keyScratch_.reserve(16);
    actionScratch_.reserve(16);
    backScratch_.reserve(64);
    removedActions_.reserve(16);
}

void KeysController::Update(float seconds) {
    if (!enabled_) {
        return;
    }
    // With no provider, or a provider returning null, the frame is skipped whole; wasBackPressed_
    // and heldKeys_ keep their values, so a press held across such frames does not count as new.
    IInputSource* input = provider_ ? provider_() : nullptr;
    if (input == nullptr) {
        return;
    }
    // Set before any handler runs, so RemoveBackKeyListener defers and RemoveKeyListener records
    // instead of changing the list being walked.
    dispatching_ = true;
    const bool backPressed = input->IsBackPressed();
    // Edge detection: a back control held for several frames fires only on the frame it goes from
    // up to down.
    if (backPressed && !wasBackPressed_) {
        // A copy: handlers may add handlers while they run.
        backScratch_.assign(backHandlers_.begin(), backHandlers_.end());
        for (const ActionPriority& handler : backScratch_) {
            // A handler removed by an earlier one (its screen closed) is not called any more.
            if (std::find(pendingRemovals_.begin(), pendingRemovals_.end(), handler) !=
                pendingRemovals_.end()) {
                continue;
            }
            handler.Action();
            if (backHandled_) {
                break;
            }
        }
        backScratch_.clear();
    }
    wasBackPressed_ = backPressed;
    // Cleared on every update, pressed or not, so a flag set outside a dispatch does not swallow
    // the next press.
    backHandled_ = false;
    DispatchKeyPresses(*input);
    dispatching_ = false;
    // Deferred removals run only once dispatching_ is false, so RemoveNow changes backHandlers_
    // outside any walk of it.
    for (const ActionPriority& item : pendingRemovals_) {
        RemoveNow(item);
    }
    pendingRemovals_.clear();
}

void KeysController::DispatchKeyPresses(IInputSource& input) {
    input.GetPressedKeys(keyScratch_);
    for (Key key : keyScratch_) {
        // Keys that were already down last frame are skipped: Space held for three frames runs its
        // actions on the first frame only.
        if (heldKeys_.contains(key)) {
            continue;
        }
        auto found = keyActions_.find(key);
        if (found != keyActions_.end()) {
            // Actions are gathered before any of them runs, so an action that adds key listeners
            // does not change this frame's calls.
            actionScratch_.insert(actionScratch_.end(), found->second.begin(), found->second.end());
        }
    }
    // Replaced with exactly this frame's keys, so a key missing from one frame's report counts as
    // newly pressed when it returns.
    heldKeys_.clear();
    heldKeys_.insert(keyScratch_.begin(), keyScratch_.end());
    removedActions_.clear();
    for (const Action& action : actionScratch_) {
        // An action removed by an earlier one is not called any more.
        if (std::find(removedActions_.begin(), removedActions_.end(), action) != removedActions_.end()) {
            continue;
        }
        // Matching is by Action equality, so one removal makes the loop pass over every queued
        // copy equal to the removed action.
        action();
    }
    actionScratch_.clear();
    removedActions_.clear();
}

void KeysController::AddBackKeyListener(const Action& action, int priority) {
    // Each registration gets a distinct, increasing number, so two registrations of the same
    // action and priority stay distinguishable.
    backHandlers_.Add({action, priority, nextSequence_++});
}

std::optional<ActionPriority> KeysController::FindItem(const Action& action) const {
    for (const ActionPriority& item : backHandlers_) {
        if (item.Action == action) {
            return item;
        }
    }
    return std::nullopt;
}

void KeysController::RemoveBackKeyListener(const Action& action) {
    for (const ActionPriority& item : backHandlers_) {
        if (!(item.Action == action)) {
            continue;
        }
        // Outside a dispatch the handler goes at once; returning right away matters, since
        // RemoveNow changes the collection this loop walks.
        if (!dispatching_) {
            RemoveNow(item);
            return;
        }
        // Skip items already waiting, so a second removal takes a second registration.
        if (std::find(pendingRemovals_.begin(), pendingRemovals_.end(), item) == pendingRemovals_.end()) {
            pendingRemovals_.push_back(item);
            return;
        }
    }
}

void KeysController::RemoveNow(const ActionPriority& item) {
    // By the exact item: its registration number tells it from others of the same priority.
    const int index = backHandlers_.IndexOf(item);
    // A missing item is ignored rather than treated as an error.
    if (index >= 0) {
        backHandlers_.RemoveAt(index);
    }
}

void KeysController::AddKeyListener(Key key, const Action& action) {
    // Duplicates are kept: an action added twice to a key runs twice per press and needs two
    // removals.
    keyActions_[key].push_back(action);
}

void KeysController::RemoveKeyListener(Key key, const Action& action) {
    auto found = keyActions_.find(key);
    if (found == keyActions_.end()) {
        return;
    }
    auto it = std::find(found->second.begin(), found->second.end(), action);
    if (it != found->second.end()) {
        found->second.erase(it);
        // Recorded only during a dispatch, because only then is a copy of the old list being
        // walked; removedActions_ is cleared at the start and end of each dispatch.
        if (dispatching_) {
            removedActions_.push_back(action);
        }
    }
}

} // namespace tarvel2d
