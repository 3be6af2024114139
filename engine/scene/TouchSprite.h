#pragma once

#include "engine/scene/Sprite.h"

namespace tarvel2d {

// A sprite that is clickable from the start: it takes the touches on it through the game's
// sprite-clicks listener while it is on stage. The base of the game's buttons.
class TouchSprite : public Sprite {
public:
    TouchSprite();
    explicit TouchSprite(std::shared_ptr<const ISpriteData> data);
};

} // namespace tarvel2d
