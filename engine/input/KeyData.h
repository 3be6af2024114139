#pragma once

#include "engine/util/ICleanable.h"

namespace tarvel2d {

// How long a key has been held, in seconds; pooled.
class KeyData : public ICleanable {
public:
    float Time = 0.0f;

    void Clean() override { Time = 0.0f; }
};

} // namespace tarvel2d
