#include "engine/tween/Tweener.h"

#include "engine/tween/Sequence.h"
#include "engine/tween/TweenObject.h"
#include "engine/tween/TweenPools.h"

#include <algorithm>

namespace tarvel2d {

Tweener::Tweener(DisposableBase* owner) : owner_(owner) {
    deferredFrees_.reserve(16);
    freedInWalk_.reserve(16);
}

Tweener::~Tweener() {
    DisposeOnDestruction();
}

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

void Tweener::Update(float dt) {
    std::lock_guard lock(lock_);
    entries_.BeginForEach();
    updating_ = true;
    cleanedInWalk_ = false;
    struct WalkEnd {
        Tweener* self;
        ~WalkEnd() { self->FinishWalk(); }
    } walkEnd{this};

    const int count = entries_.Count();
    for (int i = 0; i < count && !cleanedInWalk_; ++i) {
        const TweenAndTag entry = entries_[i];
        if (IsDeferred(entry.Tween)) {
            continue;
        }
        entry.Tween->Update(dt);
        if (cleanedInWalk_ || IsDeferred(entry.Tween)) {
            // Stopped or cleaned by its own update; freed when the walk ends.
            continue;
        }
        if (entry.Tween->Finished()) {
            TweenPools::Free(entry.Tween);
            freedInWalk_.push_back(entry.Tween);
            entries_.Remove(entry);
        }
    }
}

void Tweener::FinishWalk() {
    for (ITween* tween : deferredFrees_) {
        TweenPools::Free(tween);
    }
    deferredFrees_.clear();
    freedInWalk_.clear();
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
        if (updating_) {
            if (!IsDeferred(entry.Tween)) {
                DeferFree(entry.Tween);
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
    if (updating_) {
        // Finished tweens of this walk are back in their pools already; the rest follow at its end.
        for (const TweenAndTag& entry : entries_) {
            if (!IsDeferred(entry.Tween)) {
                DeferFree(entry.Tween);
            }
        }
        cleanedInWalk_ = true;
        entries_.Clear();
        return;
    }
    std::vector<TweenAndTag> entries(entries_.begin(), entries_.end());
    entries_.Clear();
    for (const TweenAndTag& entry : entries) {
        TweenPools::Free(entry.Tween);
    }
}

void Tweener::DeferFree(ITween* tween) {
    // Cleaned now, so its remaining setters and completion actions are dropped at once.
    tween->Clean();
    deferredFrees_.push_back(tween);
}

bool Tweener::IsDeferred(const ITween* tween) const {
    // A tween freed earlier in the walk may already be lent out again; its old entry is passed over.
    return std::find(deferredFrees_.begin(), deferredFrees_.end(), tween) != deferredFrees_.end() ||
           std::find(freedInWalk_.begin(), freedInWalk_.end(), tween) != freedInWalk_.end();
}

} // namespace tarvel2d
