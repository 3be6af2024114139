#pragma once

#include "engine/tween/EaseFunction.h"
#include "engine/util/ICleanable.h"
#include "engine/util/Pool.h"

namespace tarvel2d {

// A pooled holder of an ease, so that starting an eased tween allocates nothing new.
class EasingData : public ICleanable {
public:
    // None when f is empty, otherwise pooled data holding f.
    static EasingData* NewOrNull(EaseFunction f);
    static Pool<EasingData>& SharedPool();

    void Initialize(EaseFunction f) { function_ = std::move(f); }
    float Ease(float t) const { return function_(t); }
    void Clean() override { function_ = nullptr; }

private:
    EaseFunction function_;
};

} // namespace tarvel2d
