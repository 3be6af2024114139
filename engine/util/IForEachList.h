#pragma once

namespace tarvel2d {

// A list whose changes made during a walk are held until the walk ends.
class IForEachList {
public:
    virtual ~IForEachList() = default;
    virtual void BeginForEach() = 0;
    virtual void EndForEach() = 0;
};

} // namespace tarvel2d
