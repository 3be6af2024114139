#pragma once

#include "objects/suckers/SuckerNeckSprite.h"

#include <string>

namespace lumbrix {

// A neck drawn with a stand-alone texture in white, without the soft edge: each stretch of the
// strip shows the texture's whole width once.
class TexturedSuckerNeck : public SuckerNeckSprite {
public:
    // The texture by name through the running game's content.
    explicit TexturedSuckerNeck(const std::string& textureName);

protected:
    void DrawBorder() override {}
};

} // namespace lumbrix
