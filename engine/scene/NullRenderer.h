#pragma once

#include "engine/graphics/IRenderer.h"

namespace tarvel2d {

// A renderer that draws nothing, for runs without a picture (headless levels, tests, fuzzing):
// those only say how textures and faces are made.
class NullRenderer : public IRenderer {
public:
    void DrawTriangles(std::span<const Vertex>, int, std::span<const uint16_t>, int, const Matrix4x4&,
                       const DrawState&) override {}
    void BeginAlphaMask(std::span<const Vertex>, ITexture*, const Matrix4x4&) override {}
    void EndAlphaMask() override {}
    void DrawText(IFontFace&, const std::string&, float, const Matrix4x4&, Color) override {}
    void Dispose() override {}
};

} // namespace tarvel2d
