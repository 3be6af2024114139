#pragma once

#include "world/LumbrixBodyClip.h"

#include <memory>

namespace lumbrix {
class SnotData;
} // namespace lumbrix

namespace lumbrix::standin {

// Stand-in for a trampoline band segment: the game object on one plank, knowing its trampoline.
class TrampolinePartBodyClip : public LumbrixBodyClip {
public:
    using LumbrixBodyClip::LumbrixBodyClip;

    // The trampoline keeps its segments, so a segment refers to it weakly.
    std::shared_ptr<SnotData> Trampoline() const { return trampoline_.lock(); }
    void SetTrampoline(const std::shared_ptr<SnotData>& trampoline) { trampoline_ = trampoline; }

private:
    std::weak_ptr<SnotData> trampoline_;
};

} // namespace lumbrix::standin
