#pragma once

#include "engine/input/TouchArguments.h"
#include "engine/util/Callback.h"
#include "engine/util/EventSender.h"
#include "widgets/MovieStripesView.h"

#include <memory>

namespace tarvel2d {
class ClickableLayer;
} // namespace tarvel2d

namespace lumbrix {

class Button;

// The letterbox of the final level's ending with a back button in the pause button's place, which
// fades in over 2 s. Releasing the button sends BackEvent once.
class BackMovieStripes : public MovieStripesView {
public:
    BackMovieStripes();
    ~BackMovieStripes() override;

    // Shows the button and fades it to full opacity over 2.0 s.
    void ShowBack();

    tarvel2d::EventSender<>& BackEvent() { return backEvent_; }
    const std::shared_ptr<Button>& BackButton() const { return backButton_; }
    const std::shared_ptr<tarvel2d::ClickableLayer>& ButtonLayer() const { return buttonLayer_; }

    void OnBackClick();

private:
    tarvel2d::EventSender<> backEvent_;
    std::shared_ptr<Button> backButton_;
    std::shared_ptr<tarvel2d::ClickableLayer> buttonLayer_;
    tarvel2d::Callback<tarvel2d::TouchArguments> clickHandler_;
};

} // namespace lumbrix
