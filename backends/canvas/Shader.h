#pragma once

#include "backends/canvas/BlendMode.h"
#include "backends/canvas/ColorMatrix.h"
#include "backends/canvas/Geometry.h"
#include "backends/canvas/Image.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace lumbrix::canvas {

class RuntimeEffect;

// What fills a draw: a function from local coordinates to a premultiplied colour. Shaders are
// immutable trees; the canvas turns each tree shape into one GL program and keeps it.
class Shader {
public:
    enum class Kind { Image, LinearGradient, Runtime, Blend, ColorFilter, GlTexture };

    // Samples the image without mipmaps, bilinearly or (Nearest) at the nearest texel. localMatrix
    // maps image pixels to local coordinates (a scale by 1/width, 1/height makes 0..1 span the image).
    static std::shared_ptr<const Shader> MakeImage(std::shared_ptr<const Image> image, TileMode tileX,
                                                   TileMode tileY, const Affine& localMatrix,
                                                   FilterMode filter = FilterMode::Linear);
    // Two colours (ARGB) spread evenly from p0 to p1, clamped outside; interpolated unpremultiplied.
    static std::shared_ptr<const Shader> MakeLinearGradient(Point p0, Point p1, uint32_t color0,
                                                            uint32_t color1);
    // src and dst combined by mode, with src as the source.
    static std::shared_ptr<const Shader> MakeBlend(BlendMode mode, std::shared_ptr<const Shader> src,
                                                   std::shared_ptr<const Shader> dst);
    // This shader's colours through a colour matrix (applied to unpremultiplied colour).
    static std::shared_ptr<const Shader> MakeColorFilter(std::shared_ptr<const Shader> child,
                                                         const ColorMatrix& matrix);

    Kind GetKind() const { return kind_; }

    // Internal pieces read by the canvas.
    struct Data {
        std::shared_ptr<const canvas::Image> Image;
        TileMode TileX = TileMode::Clamp;
        TileMode TileY = TileMode::Clamp;
        FilterMode Filter = FilterMode::Linear;
        Affine LocalMatrix;
        Point P0, P1;
        uint32_t Color0 = 0, Color1 = 0;
        BlendMode Mode = BlendMode::Modulate;
        std::shared_ptr<const Shader> Src, Dst;
        ColorMatrix Matrix;
        std::shared_ptr<const RuntimeEffect> Effect;
        std::vector<float> Uniforms;
        unsigned GlTexture = 0; // a texture of the canvas's own context (layers, glyphs)
        bool Coverage = false;  // the texture's red channel is coverage
    };
    const Data& GetData() const { return data_; }

    // A texture name of the current context: the canvas's layers and glyph atlas.
    static std::shared_ptr<const Shader> MakeGlTexture(unsigned texture, bool coverage);

    Shader(Kind kind, Data data) : kind_(kind), data_(std::move(data)) {}

private:
    Kind kind_;
    Data data_;
};

} // namespace lumbrix::canvas
