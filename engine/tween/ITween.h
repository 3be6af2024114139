#pragma once

#include "engine/util/ICleanable.h"
#include "engine/util/IUpdatable.h"

#include <functional>

namespace tarvel2d {

// Something a Tweener runs until it is finished.
class ITween : public ICleanable, public IUpdatable {
public:
    virtual bool Finished() const = 0;
    // Makes a finished tween ready to play again (used by sequences and repeaters).
    virtual void Reset() = 0;
};

// A tween that runs parameterless actions when it finishes.
class ICompletableTween : public ITween {
public:
    virtual ICompletableTween& OnComplete(std::function<void()> action) = 0;
};

} // namespace tarvel2d
