#pragma once

#include "engine/graphics/BlendMode.h"
#include "engine/graphics/ColorMode.h"
#include "engine/graphics/ITexture.h"
#include "engine/graphics/SamplerMode.h"

namespace tarvel2d {

// Everything about one triangle draw besides its geometry. The texture is not owned and may be
// absent for primitive draws.
struct DrawState {
    ITexture* Texture = nullptr;
    tarvel2d::BlendMode BlendMode = BlendMode::AlphaBlend;
    tarvel2d::SamplerMode SamplerMode = SamplerMode::LinearClamp;
    tarvel2d::ColorMode ColorMode = ColorMode::Sprite;
    float Opacity = 1.0f; // the renderer clamps it to 0..1

    friend constexpr bool operator==(const DrawState&, const DrawState&) = default;
};

} // namespace tarvel2d
