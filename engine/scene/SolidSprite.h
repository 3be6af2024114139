#pragma once

#include "engine/scene/Sprite.h"

namespace tarvel2d {

// A frame of one colour stretched over any rectangle (a shade, a bar, a plate). Every corner
// samples the frame's centre, so filtering never blends in the texels around the frame in its
// atlas: the colour is the same up to every edge at any scale and on either atlas.
class SolidSprite : public Sprite {
public:
    explicit SolidSprite(std::shared_ptr<const ISpriteData> data);

protected:
    std::unique_ptr<IQuad> CreateQuad() override;
};

} // namespace tarvel2d
