/*
 * Splits a fractional carousel index into two neighbouring backgrounds, wrapping around the list,
 * and cross-fades them by the fractional part. After each refresh it compares every background's
 * visibility with the previous refresh and passes each one that went from visible to hidden to the
 * hidden action.
 */
#include "flow/menu/BackgroundChanger.h"

#include "engine/scene/Sprite.h"

#include <cmath>

namespace lumbrix {

BackgroundChanger::BackgroundChanger(std::vector<std::shared_ptr<tarvel2d::Sprite>> backgrounds,
                                     HiddenAction hidden)
    : backgrounds_(std::move(backgrounds)), hidden_(std::move(hidden)), shown_(backgrounds_.size(), false) {}

void BackgroundChanger::RefreshOpacity() {
    const int count = static_cast<int>(backgrounds_.size());
    if (count == 0)
        return;
    // Negative indices wrap too: with 7 backgrounds, -0.25 becomes 6.75, giving lower 6, weight
    // 0.75 and upper 0.
    float wrapped = std::fmod(currentIndex_, static_cast<float>(count));
    if (wrapped < 0.0f)
        wrapped += static_cast<float>(count);
    // The modulo keeps the index in range when adding the count to a tiny negative remainder
    // rounds up to exactly the count.
    lowerIndex_ = static_cast<int>(wrapped) % count;
    weight_ = wrapped - std::floor(wrapped);
    upperIndex_ = (lowerIndex_ + 1) % count;
    // Hiding everything first leaves at most the two neighbours visible.
    for (const auto& background : backgrounds_)
        background->SetVisible(false);
    SetBackgroundOpacity(lowerIndex_, weight_);
    // With weight 0.75 the lower background gets opacity 0.25 and the upper one 0.75.
    SetBackgroundOpacity(upperIndex_, 1.0f - weight_);
    for (std::size_t i = 0; i < backgrounds_.size(); ++i) {
        const bool shown = backgrounds_[i]->Visible();
        if (shown_[i] && !shown && hidden_)
            hidden_(*backgrounds_[i]);
        shown_[i] = shown;
    }
}

void BackgroundChanger::SetBackgroundOpacity(int index, float weight) {
    tarvel2d::Sprite& background = *backgrounds_[static_cast<std::size_t>(index)];
    background.SetOpacityFloat(1.0f - weight);
    // Truncating to 0..255 hides a background whose opacity is below 1/255.
    background.SetVisible(static_cast<int>(background.OpacityFloat() * 255.0f) > 0);
}

} // namespace lumbrix
