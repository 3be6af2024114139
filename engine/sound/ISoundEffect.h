#pragma once

namespace tarvel2d {

// A loaded sound effect: an opaque handle, only ever given back to the back end that made it.
class ISoundEffect {
public:
    virtual ~ISoundEffect() = default;
};

} // namespace tarvel2d
