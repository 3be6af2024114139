/*
 * Keeps one pool for each tween kind. Tweens and setters freed while a walk is under way on the
 * current thread are held and returned to their pools later. A WalkScope raises a per-thread depth
 * counter. Free and FreeSetter clean at once, but while the depth is above zero they only queue
 * the object. The outermost scope's destructor hands the queued objects to their pools. Return
 * picks the pool by the object's dynamic type.
 */
#include "engine/tween/TweenPools.h"

#include "engine/tween/RepeatForever.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Setters.h"
#include "engine/tween/TweenObject.h"

#include <vector>

namespace tarvel2d {

// A function-local static, so the pool is built on first use and its construction is thread-safe.
Pool<TweenObject>& TweenPools::TweenObjects() {
    static Pool<TweenObject> pool;
    return pool;
}

Pool<Sequence>& TweenPools::Sequences() {
    static Pool<Sequence> pool;
    return pool;
}

Pool<RepeatForever>& TweenPools::Repeaters() {
    static Pool<RepeatForever> pool;
    return pool;
}

// Only tween objects are reset here; the sequence and the repeater are set up without a Reset
// call.
TweenObject* TweenPools::NewTweenObject(float duration, DisposableBase* target) {
    TweenObject* tween = TweenObjects().New();
    tween->Reset();
    tween->SetDuration(duration);
    tween->SetTarget(target);
    return tween;
}

Sequence* TweenPools::NewSequence(DisposableBase* target) {
    Sequence* sequence = Sequences().New();
    sequence->SetTarget(target);
    return sequence;
}

RepeatForever* TweenPools::NewRepeatForever(ITween* inner) {
    RepeatForever* repeater = Repeaters().New();
    repeater->SetInner(inner);
    return repeater;
}

namespace {

// What the walks under way on this thread have freed, waiting for the outermost one to end.
struct PendingReturns {
    int Depth = 0;
    std::vector<ITween*> Tweens;
    std::vector<ValueSetter*> Setters;
};

PendingReturns& Pending() {
    // thread_local, so a walk on one thread never delays returns made on another thread.
    thread_local PendingReturns pending = [] {
        PendingReturns made;
        made.Tweens.reserve(16);
        made.Setters.reserve(16);
        return made;
    }();
    return pending;
}

} // namespace

TweenPools::WalkScope::WalkScope() {
    ++Pending().Depth;
}

TweenPools::WalkScope::~WalkScope() {
    PendingReturns& pending = Pending();
    // Nested scopes only lower the depth. For example, with depth 2 the inner scope's end leaves 1
    // and returns, and the queue stays for the outer scope.
    if (--pending.Depth > 0) {
        return;
    }
    // Out of every walk now, so what these returns free in turn goes back at once.
    for (std::size_t i = 0; i < pending.Tweens.size(); ++i) {
        Return(pending.Tweens[i]);
    }
    pending.Tweens.clear();
    for (std::size_t i = 0; i < pending.Setters.size(); ++i) {
        Setters::Free(pending.Setters[i]);
    }
    pending.Setters.clear();
}

void TweenPools::Free(ITween* tween) {
    // Cleaned outside the pool's lock first: a sequence frees its steps, which may be sequences.
    tween->Clean();
    PendingReturns& pending = Pending();
    if (pending.Depth > 0) {
        pending.Tweens.push_back(tween);
        return;
    }
    Return(tween);
}

void TweenPools::FreeSetter(ValueSetter* setter) {
    PendingReturns& pending = Pending();
    if (pending.Depth > 0) {
        pending.Setters.push_back(setter);
        return;
    }
    Setters::Free(setter);
}

// The casts are tried in order, and a tween of none of the three kinds matches no branch.
void TweenPools::Return(ITween* tween) {
    if (auto* object = dynamic_cast<TweenObject*>(tween)) {
        TweenObjects().Free(object);
    } else if (auto* sequence = dynamic_cast<Sequence*>(tween)) {
        Sequences().Free(sequence);
    } else if (auto* repeater = dynamic_cast<RepeatForever*>(tween)) {
        Repeaters().Free(repeater);
    }
}

} // namespace tarvel2d
