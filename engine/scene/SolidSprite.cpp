#include "engine/scene/SolidSprite.h"

#include "engine/scene/Quad.h"

namespace tarvel2d {

namespace {

// A quad whose four corners all take the frame's centre.
class CentredQuad : public Quad {
public:
    void RefreshTextureRect(const Rectangle& rect, Vector2 textureSize) override {
        RefreshTextureCentre(rect, textureSize);
    }
};

} // namespace

SolidSprite::SolidSprite(std::shared_ptr<const ISpriteData> data) : Sprite(std::move(data)) {}

std::unique_ptr<IQuad> SolidSprite::CreateQuad() {
    return std::make_unique<CentredQuad>();
}

} // namespace tarvel2d
