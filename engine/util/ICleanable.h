#pragma once

namespace tarvel2d {

// A pooled object that resets itself before it is reused.
class ICleanable {
public:
    virtual ~ICleanable() = default;
    virtual void Clean() = 0;
};

} // namespace tarvel2d
