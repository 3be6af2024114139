/*
 * A cache of rendered glyphs in one GL texture. Find looks a glyph up by typeface, size and glyph
 * index. On a miss it renders the glyph through the typeface, reserves room with the shelf packer,
 * uploads the coverage bytes and stores texture coordinates with the bitmap's metrics. The texture
 * is created lazily, and Reset forgets the entries and the packing.
 */
#include "platform/canvas/GlyphAtlas.h"

#include <bit>
#include <vector>

namespace lumbrix::canvas {

GlyphAtlas::~GlyphAtlas() {
    if (texture_ != 0) {
        gl_.DeleteTextures(1, &texture_);
    }
}

GLuint GlyphAtlas::Texture() {
    // The texture is created on first need and filled with zeros, so unwritten texels sample as no
    // coverage. It uses one red byte per texel, linear filtering and clamped edges so filtering
    // does not wrap across the atlas border.
    if (texture_ == 0) {
        gl_.GenTextures(1, &texture_);
        gl_.BindTexture(GL_TEXTURE_2D, texture_);
        std::vector<uint8_t> zeros(static_cast<size_t>(Side) * Side, 0);
        gl_.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
        gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_R8, Side, Side, 0, GL_RED, GL_UNSIGNED_BYTE, zeros.data());
        gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    return texture_;
}

void GlyphAtlas::Reset() {
    entries_.clear();
    shelves_.Reset();
}

std::optional<GlyphAtlas::Entry> GlyphAtlas::Find(const Typeface& typeface, float size, uint32_t glyph) {
    // The size is keyed by its bit pattern, so only sizes with identical floats share entries.
    const Key key{typeface.Id(), std::bit_cast<uint32_t>(size), glyph};
    if (auto found = entries_.find(key); found != entries_.end()) {
        return found->second;
    }
    const Typeface::GlyphBitmap bitmap = typeface.Render(glyph, size);
    Entry entry;
    entry.Width = bitmap.Width;
    entry.Height = bitmap.Height;
    entry.Left = bitmap.Left;
    entry.Top = bitmap.Top;
    // Empty bitmaps are still cached, with zero texture coordinates, but take no atlas room.
    if (bitmap.Width > 0 && bitmap.Height > 0) {
        const std::optional<GlyphShelves::Place> place = shelves_.Add(bitmap.Width, bitmap.Height);
        // A full atlas caches nothing, so the glyph is rendered again on the next request.
        if (!place) {
            return std::nullopt;
        }
        gl_.BindTexture(GL_TEXTURE_2D, Texture());
        // Glyph rows are bitmap.Width bytes long, which is not always a multiple of 4. The
        // alignment must therefore be 1, or GL would skip bytes between rows.
        gl_.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
        gl_.TexSubImage2D(GL_TEXTURE_2D, 0, place->X, place->Y, bitmap.Width, bitmap.Height, GL_RED,
                          GL_UNSIGNED_BYTE, bitmap.Coverage.data());
        // Pixel places divided by the atlas side give texture coordinates. A glyph at X 100 that
        // is 20 wide spans U 100/2048 to 120/2048.
        entry.U0 = static_cast<float>(place->X) / Side;
        entry.V0 = static_cast<float>(place->Y) / Side;
        entry.U1 = static_cast<float>(place->X + bitmap.Width) / Side;
        entry.V1 = static_cast<float>(place->Y + bitmap.Height) / Side;
    }
    entries_.emplace(key, entry);
    return entry;
}

} // namespace lumbrix::canvas
