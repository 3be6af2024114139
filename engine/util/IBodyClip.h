#pragma once

#include <memory>

class b2Body;

namespace tarvel2d {

class Node;

// A physics-backed object: a display node kept on a body.
class IBodyClip {
public:
    virtual ~IBodyClip() = default;

    virtual const std::shared_ptr<Node>& Clip() const = 0;
    virtual b2Body* Body() const = 0;
    // Moves the clip to the body at once.
    virtual void UpdatePosition() = 0;
};

} // namespace tarvel2d
