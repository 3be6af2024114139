#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace tarvel2d {
class Sprite;
}

namespace lumbrix {

// Cross-fades the menu's seven chapter backgrounds by the carousel's fractional index. A
// background the carousel leaves is handed to the hidden action, which may give its picture back
// (it is loaded again when it next shows).
class BackgroundChanger {
public:
    using HiddenAction = std::function<void(tarvel2d::Sprite&)>;

    explicit BackgroundChanger(std::vector<std::shared_ptr<tarvel2d::Sprite>> backgrounds,
                               HiddenAction hidden = {});

    float CurrentIndex() const { return currentIndex_; }
    void SetCurrentIndex(float v) { currentIndex_ = v; }
    int LowerIndex() const { return lowerIndex_; }
    int UpperIndex() const { return upperIndex_; }
    float Weight() const { return weight_; }

    void RefreshOpacity();
    // Opacity 1 - weight; visible only when that shows at all.
    void SetBackgroundOpacity(int index, float weight);

private:
    std::vector<std::shared_ptr<tarvel2d::Sprite>> backgrounds_;
    HiddenAction hidden_;
    std::vector<bool> shown_; // after the last refresh
    int lowerIndex_ = 0;
    int upperIndex_ = 1;
    float weight_ = 0.0f;
    float currentIndex_ = 0.0f;
};

} // namespace lumbrix
