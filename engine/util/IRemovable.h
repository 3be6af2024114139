#pragma once

namespace tarvel2d {

// An entry that asks its owner's list to drop it.
class IRemovable {
public:
    virtual ~IRemovable() = default;
    virtual bool ShouldRemove() const = 0;
};

} // namespace tarvel2d
