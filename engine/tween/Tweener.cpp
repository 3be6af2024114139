/*
 * Drives a list of tagged tweens under one recursive mutex. UpdateActive walks the list once per
 * update. A tween that finishes is freed and removed during the walk, and its pointer is noted in
 * doneInWalk_ so that later visits in the same walk skip it. Because the lock is re-entrant, Stop
 * and Clean can be called from inside a tween's update; they then free through Free and mark the
 * tween instead of returning it directly. A TweenPools::WalkScope keeps every freed tween out of
 * its pool until the walk has fully ended.
 */
#include "engine/tween/Tweener.h"

#include "engine/tween/Sequence.h"
#include "engine/tween/TweenObject.h"
#include "engine/tween/TweenPools.h"

#include <algorithm>

namespace tarvel2d {

Tweener::Tweener(DisposableBase* owner) : owner_(owner) {
    doneInWalk_.reserve(16);
}

Tweener::~Tweener() {
    DisposeOnDestruction();
}

// Runs for both explicit disposal and destruction, whatever the value of the flag.
void Tweener::Dispose(bool disposing) {
    // Also on destruction: the pools must get their tweens back.
    Clean();
}

int Tweener::Count() const {
    std::lock_guard lock(lock_);
    return entries_.Count();
}

void Tweener::Start(ITween* tween, std::optional<int> tag) {
    std::lock_guard lock(lock_);
    entries_.Add({tween, tag});
    // The release store pairs with the acquire load in Update, so a thread that sees the flag also
    // sees the added entry.
    active_.store(true, std::memory_order_release);
}

TweenObject& Tweener::Start(float duration, std::optional<int> tag, DisposableBase* target) {
    TweenObject* tween = TweenPools::NewTweenObject(duration, target != nullptr ? target : owner_);
    Start(tween, tag);
    return *tween;
}

Sequence& Tweener::StartSequence() {
    Sequence* sequence = TweenPools::NewSequence(owner_);
    Start(sequence);
    return *sequence;
}

Sequence& Tweener::StartSequence(float duration, std::optional<int> tag, DisposableBase* target) {
    Sequence* sequence = TweenPools::NewSequence(target != nullptr ? target : owner_);
    sequence->Add(duration);
    Start(sequence, tag);
    return *sequence;
}

void Tweener::UpdateActive(float dt) {
    std::lock_guard lock(lock_);
    Walk(dt);
    // A nested walk may still be iterating even when the list is empty; clearing the flag then
    // would stop updates that are still due.
    if (entries_.Count() == 0 && !entries_.IsIterating()) {
        active_.store(false, std::memory_order_relaxed);
    }
}

void Tweener::Walk(float dt) {
    // Declared first, so it ends last: what the walk frees goes back to its pools after the walk.
    TweenPools::WalkScope returnsAfterWalk;
    entries_.BeginForEach();
    updating_ = true;
    cleanedInWalk_ = false;
    // Its destructor runs before the WalkScope's, so doneInWalk_ is cleared and iteration ends
    // before the pools take anything back. This also happens if an update throws.
    struct WalkEnd {
        Tweener* self;
        ~WalkEnd() { self->FinishWalk(); }
    } walkEnd{this};

    // The count is read once, before the loop starts.
    const int count = entries_.Count();
    for (int i = 0; i < count && !cleanedInWalk_; ++i) {
        // The entry is copied because Remove may change the collection while this entry is still
        // being used.
        const TweenAndTag entry = entries_[i];
        if (IsDone(entry.Tween)) {
            continue;
        }
        entry.Tween->Update(dt);
        if (cleanedInWalk_ || IsDone(entry.Tween)) {
            // Stopped or cleaned by its own update, and freed then.
            continue;
        }
        // Only a finished tween that was not already freed by its own update reaches this point,
        // so no tween is freed twice.
        if (entry.Tween->Finished()) {
            Free(entry.Tween);
            entries_.Remove(entry);
        }
    }
}

void Tweener::FinishWalk() {
    doneInWalk_.clear();
    updating_ = false;
    entries_.EndForEach();
}

void Tweener::Stop(int tag) {
    std::lock_guard lock(lock_);
    for (int i = entries_.Count() - 1; i >= 0; --i) {
        const TweenAndTag entry = entries_[i];
        if (!entry.Tag || *entry.Tag != tag) {
            continue;
        }
        // Inside a walk, a tween that was already freed in this walk has been removed, so it is
        // skipped.
        if (updating_) {
            if (!IsDone(entry.Tween)) {
                Free(entry.Tween);
                entries_.Remove(entry);
            }
        } else {
            entries_.Remove(entry);
            TweenPools::Free(entry.Tween);
        }
    }
}

void Tweener::Clean() {
    std::lock_guard lock(lock_);
    // Sets cleanedInWalk_ so the running loop stops after the current tween instead of reading
    // cleared entries.
    if (updating_) {
        // Finished and stopped tweens of this walk are freed already.
        for (const TweenAndTag& entry : entries_) {
            if (!IsDone(entry.Tween)) {
                Free(entry.Tween);
            }
        }
        cleanedInWalk_ = true;
        entries_.Clear();
        return;
    }
    // Entries are copied and the list is emptied before freeing, so any re-entrant call made while
    // freeing sees an empty list.
    std::vector<TweenAndTag> entries(entries_.begin(), entries_.end());
    entries_.Clear();
    for (const TweenAndTag& entry : entries) {
        TweenPools::Free(entry.Tween);
    }
}

void Tweener::Free(ITween* tween) {
    // Cleaned now, so its remaining setters and completion actions are dropped at once; back in
    // its pool when the walk ends.
    TweenPools::Free(tween);
    doneInWalk_.push_back(tween);
}

// A linear search, which is cheap for the few tweens that finish within one walk.
bool Tweener::IsDone(const ITween* tween) const {
    return std::find(doneInWalk_.begin(), doneInWalk_.end(), tween) != doneInWalk_.end();
}

} // namespace tarvel2d
