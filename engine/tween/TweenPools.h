#pragma once

#include "engine/util/DisposableBase.h"
#include "engine/util/Pool.h"

namespace tarvel2d {

class ITween;
class TweenObject;
class Sequence;
class RepeatForever;

// The process-wide pools of tweens, sequences and repeaters.
class TweenPools {
public:
    static Pool<TweenObject>& TweenObjects();
    static Pool<Sequence>& Sequences();
    static Pool<RepeatForever>& Repeaters();

    // A fresh step of that duration on the target.
    static TweenObject* NewTweenObject(float duration, DisposableBase* target);
    static Sequence* NewSequence(DisposableBase* target);
    static RepeatForever* NewRepeatForever(ITween* inner);

    // Cleans the tween and gives it back to the pool of its kind; tweens of other kinds are only cleaned.
    static void Free(ITween* tween);
};

} // namespace tarvel2d
