#pragma once

#include "engine/scene/Node.h"
#include "engine/util/EventSender.h"

#include <memory>

namespace tarvel2d {
class Sprite;
} // namespace tarvel2d

namespace lumbrix {

class RootShade;

// Black letterbox stripes that slide in from the top and bottom edges over a light (or, tinted,
// dark blue) veil.
class MovieStripesView : public tarvel2d::Node {
public:
    MovieStripesView(bool tinted, bool withFade);

    void Show();
    tarvel2d::EventSender<>& RestartEvent() { return restartEvent_; }
    tarvel2d::EventSender<>& MenuEvent() { return menuEvent_; }
    float ShowTime() const { return showTime_; }
    bool Tinted() const { return tinted_; }
    const std::shared_ptr<tarvel2d::Sprite>& TopStripe() const { return topStripe_; }
    const std::shared_ptr<tarvel2d::Sprite>& BottomStripe() const { return bottomStripe_; }
    const std::shared_ptr<RootShade>& FadeLayer() const { return fadeLayer_; }

protected:
    tarvel2d::EventSender<> restartEvent_;
    tarvel2d::EventSender<> menuEvent_;

private:
    std::shared_ptr<tarvel2d::Sprite> topStripe_;
    std::shared_ptr<tarvel2d::Sprite> bottomStripe_;
    std::shared_ptr<RootShade> fadeLayer_;
    float showTime_ = 0.8f;
    bool tinted_;
};

} // namespace lumbrix
