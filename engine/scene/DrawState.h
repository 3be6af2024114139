#pragma once

#include "engine/scene/BlendMode.h"
#include "engine/scene/ColorMode.h"
#include "engine/scene/ITexture.h"
#include "engine/scene/SamplerMode.h"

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
