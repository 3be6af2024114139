#pragma once

#include "engine/graphics/DrawState.h"
#include "engine/graphics/IFontFace.h"
#include "engine/graphics/ITexture.h"
#include "engine/graphics/SizedTexture.h"
#include "engine/graphics/TextureRequest.h"
#include "engine/graphics/Vertex.h"
#include "engine/util/Color.h"
#include "engine/util/Matrix4x4.h"

#include <cstddef>
#include <cstdint>
#include <istream>
#include <memory>
#include <span>
#include <string>

namespace tarvel2d {

// The one abstract renderer the engine draws through; the platform implements it. All calls come
// from the main thread during the platform's frame.
//
// What every implementation must meet in DrawTriangles, per member of the DrawState:
// - ColorMode::Sprite: a texture is required; each pixel is the texture sampled at the
//   interpolated texture coordinate, multiplied channel by channel by the interpolated vertex
//   colour (whose alpha carries the node's opacity). Opacity is 1 in every sprite draw.
// - ColorMode::Primitive: the texture is optional; the vertex colour multiplied by Opacity on all
//   four channels gives the pixel, multiplied by the sampled texel when a texture is present.
// - SamplerMode::LinearClamp: bilinear filtering; coordinates outside 0..1 take the edge texel.
//   SamplerMode::LinearWrap: bilinear filtering; coordinates repeat every 1.
// - BlendMode::AlphaBlend: normal source-over compositing. BlendMode::Additive: the source is
//   added to what is already drawn. BlendMode::NonPremultiplied: source-over of straight-alpha
//   vertex colours; every primitive draw uses it.
// - Refusals: a sprite draw without a texture, a primitive draw with AlphaBlend, and a draw with
//   a disposed texture fail with an error and draw nothing. The engine never asks for the first
//   two.
class IRenderer {
public:
    virtual ~IRenderer() = default;

    // Reads a whole image file from the stream (positioned at its start) before returning; the
    // caller disposes the stream afterwards. A stream without a known image header fails. The
    // texture knows its size at once; a renderer may decode its pixels later, and until they are
    // there a draw with the texture draws nothing.
    virtual std::shared_ptr<ITexture> CreateTexture(std::istream& stream) = 0;
    // The same, for an image a screen may never show (a background not on screen, a page of an
    // atlas another screen uses): a renderer may leave it undecoded, taking no pixel memory, until
    // the first draw with it.
    virtual std::shared_ptr<ITexture> CreateTextureOnDemand(std::istream& stream) { return CreateTexture(stream); }
    // The same with what is known of the file: an image the request's bound does not admit fails
    // (an InvalidDataException saying why) before any of its pixels is made. A renderer that decodes
    // later reads the request's fallback when the pixels turn out damaged. This default checks the
    // size of the texture made, which suits renderers that make no pixels.
    virtual std::shared_ptr<ITexture> CreateRequestedTexture(std::istream& stream, const TextureRequest& request) {
        std::shared_ptr<ITexture> texture = request.OnDemand ? CreateTextureOnDemand(stream) : CreateTexture(stream);
        CheckBound(request, texture->Width(), texture->Height());
        return texture;
    }
    // A texture of the size for an image that could not be read: it draws nothing.
    virtual std::shared_ptr<ITexture> CreateMissingTexture(int width, int height) {
        return std::make_shared<SizedTexture>(width, height);
    }

    // Textures made and not yet ready to draw (decoding or waiting for their upload); 0 where they
    // are ready at once. A screen change waits for them before it shows the new screen.
    virtual size_t PendingImages() const { return 0; }

    // A face from a font file (faceIndex picks one of a collection's faces; 0 for a single font),
    // ready for any size when it returns. An unsupported font or a face it lacks fails.
    virtual std::shared_ptr<IFontFace> CreateFontFace(std::istream& stream, int faceIndex) = 0;

    // Draws indexCount / 3 triangles. The indices, read three at a time as unsigned 16-bit
    // numbers, select among the first vertexCount vertices; the spans may be longer than the
    // counts. Each position, as the row vector (x, y, z, 1), times transform gives device
    // coordinates, x and y from -1 to 1 with y up. Positions, colours and texture coordinates are
    // interpolated linearly over each triangle. Fewer than three indices draw nothing.
    virtual void DrawTriangles(std::span<const Vertex> vertices, int vertexCount,
                               std::span<const uint16_t> indices, int indexCount, const Matrix4x4& transform,
                               const DrawState& state) = 0;

    // quad: exactly four vertices in Quad order (top-left, top-right, bottom-left, bottom-right),
    // positions in back-buffer pixels and texture coordinates into the mask texture; transform is
    // the screen matrix. Until the matching EndAlphaMask everything drawn is multiplied by the
    // mask texture's alpha as mapped onto the quad, and nothing shows outside the quad. Masks
    // nest. The caller flushes the sprite batcher before this call and before EndAlphaMask.
    virtual void BeginAlphaMask(std::span<const Vertex> quad, ITexture* texture,
                                const Matrix4x4& transform) = 0;

    // Ends the innermost open mask.
    virtual void EndAlphaMask() = 0;

    // One line of text in the colour. Glyph geometry is in pixels, origin at the left end of the
    // baseline, x right and y down, then multiplied by transform to device coordinates. The face
    // came from this renderer's CreateFontFace; the text is never empty; the caller flushes the
    // sprite batcher first.
    virtual void DrawText(IFontFace& face, const std::string& text, float size, const Matrix4x4& transform,
                          Color color) = 0;

    // Releases everything the renderer holds; the platform calls it at shutdown.
    virtual void Dispose() = 0;

protected:
    // Fails with an InvalidDataException when the request's bound does not admit the size.
    static void CheckBound(const TextureRequest& request, int width, int height);
};

} // namespace tarvel2d
