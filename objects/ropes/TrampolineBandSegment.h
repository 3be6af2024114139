#pragma once

#include "world/LumbrixBodyClip.h"

#include <memory>

namespace lumbrix {

class SnotData;

// The game object on one plank of a trampoline's band as the band's processor builds it, knowing
// its trampoline (the trampoline's own parts, TrampolinePartBodyClip, are made by the trampoline).
class TrampolineBandSegment : public LumbrixBodyClip {
public:
    using LumbrixBodyClip::LumbrixBodyClip;

    // The trampoline keeps its segments, so a segment refers to it weakly.
    std::shared_ptr<SnotData> Trampoline() const { return trampoline_.lock(); }
    void SetTrampoline(const std::shared_ptr<SnotData>& trampoline) { trampoline_ = trampoline; }

private:
    std::weak_ptr<SnotData> trampoline_;
};

} // namespace lumbrix
