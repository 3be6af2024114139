#pragma once

#include "engine/graphics/BlendMode.h"
#include "engine/graphics/SamplerMode.h"

namespace tarvel2d {

// The key on which sprite batches split: quads with different keys never share a draw call.
struct SpriteBatchProperties {
    tarvel2d::BlendMode BlendMode = BlendMode::AlphaBlend;
    tarvel2d::SamplerMode SamplerMode = SamplerMode::LinearClamp;

    constexpr SpriteBatchProperties() = default;
    constexpr SpriteBatchProperties(tarvel2d::BlendMode blend, tarvel2d::SamplerMode sampler)
        : BlendMode(blend), SamplerMode(sampler) {}

    friend constexpr bool operator==(const SpriteBatchProperties&, const SpriteBatchProperties&) = default;
};

} // namespace tarvel2d
