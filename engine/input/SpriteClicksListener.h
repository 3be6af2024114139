#pragma once

namespace tarvel2d {

class TouchController;

// Forwards touches to the clickable nodes under them; clickable sprites register here.
class SpriteClicksListener {
public:
    explicit SpriteClicksListener(TouchController& touches) : touches_(touches) {}

    TouchController& Touches() const { return touches_; }

private:
    TouchController& touches_;
};

} // namespace tarvel2d
