#pragma once

#include <string>

namespace tarvel2d {

// A node that knows the resource path it was made from; a sprite without data reloads by it.
class IId {
public:
    virtual ~IId() = default;

    virtual std::string Id() const = 0;
};

} // namespace tarvel2d
