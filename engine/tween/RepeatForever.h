#pragma once

#include "engine/tween/ITween.h"

namespace tarvel2d {

// Plays its inner tween again each time it finishes; ends only by Stop or Clean.
class RepeatForever : public ITween {
public:
    void SetInner(ITween* inner) { inner_ = inner; }
    ITween* Inner() const { return inner_; }

    void Update(float dt) override;
    void Clean() override;
    void Reset() override {}
    bool Finished() const override { return false; }

private:
    ITween* inner_ = nullptr;
};

} // namespace tarvel2d
