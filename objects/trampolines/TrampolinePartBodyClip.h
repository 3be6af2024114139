#pragma once

#include "world/LumbrixBodyClip.h"
#include "world/capabilities/IClickable.h"

#include <memory>

namespace lumbrix {

class SnotData;
class TrampolineBodyClip;

// The game object on one plank of a trampoline's band. A plank that knows its trampoline starts a
// drag when touched and reports its contacts to it; the planks next to the ends know none and
// refuse touches.
class TrampolinePartBodyClip : public LumbrixBodyClip, public IClickable {
public:
    using LumbrixBodyClip::LumbrixBodyClip;

    // The band this plank belongs to; the band keeps its planks, so the plank refers to it weakly.
    std::shared_ptr<SnotData> Data() const { return data_.lock(); }
    void SetData(const std::shared_ptr<SnotData>& data) { data_ = data; }
    std::shared_ptr<TrampolineBodyClip> Trampoline() const { return trampoline_.lock(); }
    void SetTrampoline(const std::shared_ptr<TrampolineBodyClip>& trampoline) { trampoline_ = trampoline; }

    // IClickable.
    int32_t Priority(tarvel2d::Vector2) override { return 0; }
    float TouchDistance(tarvel2d::Vector2 point) override;
    bool AcceptFreeTouches() override { return true; }
    // Refused without a trampoline or while it is being pulled; else the pull starts.
    bool TouchBegan(tarvel2d::Touch& touch) override;
    // After a pull: the launch, then the pull ends.
    void TouchEnd(tarvel2d::Touch& touch) override;
    void TouchMove(tarvel2d::Touch&) override {}

    void OnCollisionStartPoint(b2Body* other, b2Contact* contact) override;

private:
    std::weak_ptr<SnotData> data_;
    std::weak_ptr<TrampolineBodyClip> trampoline_;
};

} // namespace lumbrix
