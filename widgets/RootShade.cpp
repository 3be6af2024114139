/*
 * Builds the shade from the white pixel: tinted, centred and scaled to cover size plus Spare on
 * each side. Follow then positions it at size/2 minus the parent's offset.
 */
#include "widgets/RootShade.h"

#include "engine/Tarvel2DGame.h"
#include "engine/util/Exceptions.h"

namespace lumbrix {

namespace {

std::shared_ptr<const tarvel2d::ISpriteData> ShadePixel() {
    tarvel2d::Tarvel2DGame* game = tarvel2d::Tarvel2DGame::Instance();
    if (game == nullptr)
        throw tarvel2d::InvalidOperationException("A shade needs a running game to load 'menu/whitePixel'.");
    return game->LoadSpriteData("menu/whitePixel");
}

} // namespace

RootShade::RootShade(tarvel2d::Color color, tarvel2d::Vector2 size) : SolidSprite(ShadePixel()), size_(size) {
    SetColor(color);
    // Held by its centre, so the root's mirrored axis does not matter.
    SetAnchor({0.5f, 0.5f});
    const tarvel2d::Vector2 pixel = Size();
    const tarvel2d::Vector2 covered = size + tarvel2d::Vector2(Spare, Spare) * 2.0f;
    // A zero-sized pixel uses the covered size as the scale directly; otherwise, e.g. a 1×1 pixel
    // with a size of 800×480 gives a scale of 820×500.
    SetScaleVec({pixel.X > 0.0f ? covered.X / pixel.X : covered.X, pixel.Y > 0.0f ? covered.Y / pixel.Y : covered.Y});
    Follow({0.0f, 0.0f});
}

void RootShade::Follow(tarvel2d::Vector2 parentOffset) {
    // E.g. a size of 800×480 with the parent offset by (100, 0) puts the centre at (300, 240).
    SetPosition(size_ / 2.0f - parentOffset);
}

} // namespace lumbrix
