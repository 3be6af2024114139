/*
 * Shows a number counting up to its target, rewriting its text from the format on each update
 * until the last step.
 */
#include "widgets/text/ProgressLabel.h"

#include "widgets/text/TextFormat.h"

namespace lumbrix {

int ProgressLabel::CurrentValue() const {
    // Computed in double so Target x Step cannot overflow an int: target 1000 in 3 steps shows 0,
    // 333, 666, 1000.
    return static_cast<int>(static_cast<double>(target_) * step_ / steps_);
}

void ProgressLabel::Update(float seconds) {
    LumbrixLabel::Update(seconds);
    // Once past Steps the text stays as last written.
    if (step_ <= steps_) {
        ClearText();
        Append(TextFormat(format_).Apply({CurrentValue()}));
        step_ += 1;
    }
}

} // namespace lumbrix
