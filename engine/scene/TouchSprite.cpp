/*
 * Each constructor matches a Sprite constructor and only turns the clickable flag on.
 */
#include "engine/scene/TouchSprite.h"

namespace tarvel2d {

TouchSprite::TouchSprite() {
    SetClickable(true);
}

TouchSprite::TouchSprite(std::shared_ptr<const ISpriteData> data) : Sprite(std::move(data)) {
    SetClickable(true);
}

} // namespace tarvel2d
