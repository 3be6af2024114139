/*
 * Loads the neck's texture by name from the game's content and leaves it untinted white.
 */
#include "objects/suckers/TexturedSuckerNeck.h"

#include "content/ClipFactory.h"

namespace lumbrix {

TexturedSuckerNeck::TexturedSuckerNeck(const std::string& textureName) {
    SetNeckTexture(ClipFactory::GetTexture(textureName));
    SetNeckColor(tarvel2d::Color::White());
}

} // namespace lumbrix
