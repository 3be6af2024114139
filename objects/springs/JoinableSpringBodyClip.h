#pragma once

#include "engine/util/Vector2.h"
#include "objects/springs/RotatableSpringBase.h"

#include <memory>

namespace lumbrix {

class RotatorBodyClip;

// A spring fixed to a rotator wheel: it keeps its place and angle on the wheel as the wheel turns
// and moves, its smoke turning with it. The wheel is the first rotator within 50 pixels when the
// spring is set up; without one the spring logs a warning once and stays where it is.
class JoinableSpringBodyClip : public RotatableSpringBase {
public:
    using RotatableSpringBase::RotatableSpringBase;

    // Physics units: half the side of the box searched for the wheel (50 pixels).
    static constexpr float RotatorReach = 1.6666666f;

    // The spring's set-up, then the wheel and the spring's place on it.
    void Init() override;
    void Update(float dt) override;
    // Puts the spring at its place on the wheel (ignoring contacts, pairs updated).
    void FixPosition();

    // The wheel turns now; false without one.
    bool IsMoving() const;
    // The wheel, or none (not found or gone).
    std::shared_ptr<RotatorBodyClip> Rotator() const { return rotator_.lock(); }
    float AngleOffset() const { return angleOffset_; }
    tarvel2d::Vector2 LocalPosition() const { return localPosition_; }

private:
    std::weak_ptr<RotatorBodyClip> rotator_;
    float angleOffset_ = 0.0f;
    tarvel2d::Vector2 localPosition_;
};

} // namespace lumbrix
