#pragma once

namespace tarvel2d {

// A loaded song: an opaque handle, only ever given back to the back end that made it.
class ISong {
public:
    virtual ~ISong() = default;
};

} // namespace tarvel2d
