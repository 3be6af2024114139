#pragma once

#include "widgets/text/LumbrixLabel.h"

#include <string>

namespace lumbrix {

// A label that counts a number up from 0 to its target, one step per frame: 0 on its first
// update, the target on update Steps + 1.
class ProgressLabel : public LumbrixLabel {
public:
    using LumbrixLabel::LumbrixLabel;

    // Shown with "{0}" replaced by the current value.
    const std::string& Format() const { return format_; }
    void SetFormat(std::string format) { format_ = std::move(format); }
    int Steps() const { return steps_; }
    // At least 1.
    void SetSteps(int steps) { steps_ = steps < 1 ? 1 : steps; }
    int Step() const { return step_; }
    void SetStep(int step) { step_ = step; }
    int Target() const { return target_; }
    void SetTarget(int target) { target_ = target; }

    // Target x Step / Steps, truncated toward zero.
    int CurrentValue() const;
    void Update(float seconds) override;

private:
    std::string format_ = "{0}";
    int steps_ = 1;
    int step_ = 0;
    int target_ = 0;
};

} // namespace lumbrix
