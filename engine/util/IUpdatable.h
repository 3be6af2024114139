#pragma once

namespace tarvel2d {

// Something advanced once per frame; dt is in seconds.
class IUpdatable {
public:
    virtual ~IUpdatable() = default;
    virtual void Update(float dt) = 0;
};

} // namespace tarvel2d
