#pragma once

#include "engine/util/DisposableBase.h"
#include "engine/util/Pool.h"

namespace tarvel2d {

class ITween;
class TweenObject;
class Sequence;
class RepeatForever;
class ValueSetter;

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

    // Cleans the tween and gives it back to the pool of its kind; tweens of other kinds are only
    // cleaned. Inside a walk the return waits for the walk's end.
    static void Free(ITween* tween);
    // A value setter back to its pool, cleaned; inside a walk, when the walk ends.
    static void FreeSetter(ValueSetter* setter);

    // Brackets a walk that runs tweens (a tweener's update). Tweens freed on this thread meanwhile
    // are cleaned at once (their setters and completion actions dropped), but they and the value
    // setters freed with them go back to their pools only when the outermost walk ends: nothing
    // is lent out again while its own update, setter or completion action is still running.
    class WalkScope {
    public:
        WalkScope();
        ~WalkScope();
        WalkScope(const WalkScope&) = delete;
        WalkScope& operator=(const WalkScope&) = delete;
    };

private:
    static void Return(ITween* tween);
};

} // namespace tarvel2d
