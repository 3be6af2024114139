#include "engine/tween/TweenPools.h"

#include "engine/tween/RepeatForever.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TweenObject.h"

namespace tarvel2d {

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

void TweenPools::Free(ITween* tween) {
    // Cleaned outside the pool's lock first: a sequence frees its steps, which may be sequences.
    tween->Clean();
    if (auto* object = dynamic_cast<TweenObject*>(tween)) {
        TweenObjects().Free(object);
    } else if (auto* sequence = dynamic_cast<Sequence*>(tween)) {
        Sequences().Free(sequence);
    } else if (auto* repeater = dynamic_cast<RepeatForever*>(tween)) {
        Repeaters().Free(repeater);
    }
}

} // namespace tarvel2d
