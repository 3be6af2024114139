/*
 * Test support for the canvas renderer: colours with a tolerant comparison, PNG helpers, and a
 * gtest fixture that renders through a CanvasRenderer onto a GL canvas over an offscreen OSMesa
 * context of W × H pixels. Tests build textures with Texture or SolidTexture, lay quads out with
 * QuadVertices, draw them with DrawQuad through the screen matrix, and read single pixels back
 * with At, which finishes the canvas first.
 */
#pragma once

#include "backends/canvas/gl/GlCanvas.h"
#include "backends/canvas/OsMesaContext.h"
#include "backends/render/CanvasRenderer.h"

#include "engine/scene/MatrixCache.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace render_test {

struct Rgba {
    int R = 0, G = 0, B = 0, A = 0;
    friend bool operator==(const Rgba&, const Rgba&) = default;
    friend std::ostream& operator<<(std::ostream& os, const Rgba& c) {
        return os << "(" << c.R << ", " << c.G << ", " << c.B << ", " << c.A << ")";
    }
};

// Each channel may differ by at most tolerance. With tolerance 2, (10, 20, 30, 255) is near (12,
// 18, 30, 255) but not near (13, 20, 30, 255).
inline bool Near(Rgba a, Rgba b, int tolerance) {
    return std::abs(a.R - b.R) <= tolerance && std::abs(a.G - b.G) <= tolerance &&
           std::abs(a.B - b.B) <= tolerance && std::abs(a.A - b.A) <= tolerance;
}

// PNG bytes of straight RGBA pixels, top row first.
std::string EncodePng(int width, int height, const std::vector<uint8_t>& rgba);
// Writes the pixels (premultiplied RGBA, top row first) as a PNG file.
void WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);
// Decodes a PNG file to straight RGBA.
std::vector<uint8_t> ReadPng(const std::string& path, int& width, int& height);

// A renderer drawing on an offscreen software context of W × H pixels.
class RenderFixture : public testing::Test {
protected:
    static constexpr int W = 64;
    static constexpr int H = 64;

    // Members are built in declaration order, so the context exists before the GL functions are
    // loaded and the canvas is built on them; this order must stay.
    lumbrix::canvas::OsMesaContext context{W, H};
    lumbrix::canvas::GlFunctions gl =
        lumbrix::canvas::GlFunctions::Load(lumbrix::canvas::OsMesaContext::Lookup);
    lumbrix::canvas::GlCanvas canvas{gl, W, H};
    lumbrix::CanvasRenderer renderer;
    tarvel2d::Matrix4x4 screen = tarvel2d::MatrixCache::CreateScreenMatrix({W, H});

    RenderFixture() {
        renderer.SetTarget(&canvas, W, H);
        // Every test starts from the same cleared canvas.
        canvas.Clear(0xFF000000u);
    }

    Rgba At(int x, int y) {
        // Finish comes first so that queued draws have reached the pixels read back. The offset is
        // (y * W + x) * 4, so (2, 1) gives (64 + 2) * 4 = 264.
        canvas.Finish();
        const auto pixels = canvas.ReadPixels();
        const size_t i = (static_cast<size_t>(y) * W + x) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
    }

    std::shared_ptr<tarvel2d::ITexture> Texture(int width, int height,
                                                const std::vector<uint8_t>& straightRgba) {
        std::istringstream stream(EncodePng(width, height, straightRgba));
        auto texture = renderer.CreateTexture(stream);
        renderer.FinishImages(); // decoded on a worker; the draws below want it there
        return texture;
    }

    std::shared_ptr<tarvel2d::ITexture> SolidTexture(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
        std::vector<uint8_t> pixels;
        for (int i = 0; i < 4; ++i) {
            // Four copies of one texel make a 2 × 2 texture of a single colour.
            pixels.insert(pixels.end(), {r, g, b, a});
        }
        return Texture(2, 2, pixels);
    }

    // A quad over the pixel rectangle, texture coordinates 0..uvMax, in Quad order.
    static std::vector<tarvel2d::Vertex> QuadVertices(float l, float t, float r, float b,
                                                      tarvel2d::Color color, float uvMax = 1.0f) {
        using tarvel2d::Vector2;
        return {tarvel2d::Vertex(Vector2(l, t), color, Vector2(0, 0)),
                tarvel2d::Vertex(Vector2(r, t), color, Vector2(uvMax, 0)),
                tarvel2d::Vertex(Vector2(l, b), color, Vector2(0, uvMax)),
                tarvel2d::Vertex(Vector2(r, b), color, Vector2(uvMax, uvMax))};
    }

    // Two triangles, 0-1-2 and 3-2-1, sharing the edge from the top right to the bottom left
    // vertex of QuadVertices.
    static constexpr uint16_t QuadIndices[6] = {0, 1, 2, 3, 2, 1};

    void DrawQuad(const std::vector<tarvel2d::Vertex>& quad, const tarvel2d::DrawState& state) {
        renderer.DrawTriangles(quad, 4, QuadIndices, 6, screen, state);
    }
};

} // namespace render_test
