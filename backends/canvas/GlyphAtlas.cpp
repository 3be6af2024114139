/*
 * Caches where each rendered glyph sits in one square coverage page, keyed by typeface id, exact
 * size bits and glyph index. Find renders a glyph on its first request, asks GlyphShelves for a
 * spot, and passes its coverage to store_; later requests are answered from entries_. Layout turns
 * a line of code points into quads by calling Find per glyph. The GL constructor's store writes
 * into a texture that Texture creates on first use. Reset clears entries and shelves but not the
 * texture, so new glyphs overwrite old texels.
 */
#include "backends/canvas/GlyphAtlas.h"

#include <bit>
#include <vector>

namespace lumbrix::canvas {

GlyphAtlas::GlyphAtlas(const GlFunctions& gl) : gl_(&gl) {
    // Captures this, which the deleted copy operations keep from being duplicated into another
    // atlas.
    store_ = [this](int x, int y, int width, int height, const uint8_t* coverage) {
        gl_->BindTexture(GL_TEXTURE_2D, Texture());
        // Coverage rows are width bytes, not padded to four.
        gl_->PixelStorei(GL_UNPACK_ALIGNMENT, 1);
        gl_->TexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, GL_RED, GL_UNSIGNED_BYTE, coverage);
    };
}

GlyphAtlas::~GlyphAtlas() {
    // An atlas built from a Store has no gl_, so Texture never made a texture for it.
    if (texture_ != 0) {
        gl_->DeleteTextures(1, &texture_);
    }
}

GLuint GlyphAtlas::Texture() {
    // On a Store atlas this stays 0.
    if (texture_ == 0 && gl_ != nullptr) {
        const GlFunctions& gl = *gl_;
        gl.GenTextures(1, &texture_);
        gl.BindTexture(GL_TEXTURE_2D, texture_);
        // Zeroed so texels not yet written sample as no coverage; 2048 × 2048 bytes.
        std::vector<uint8_t> zeros(static_cast<size_t>(Side) * Side, 0);
        gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
        gl.TexImage2D(GL_TEXTURE_2D, 0, GL_R8, Side, Side, 0, GL_RED, GL_UNSIGNED_BYTE, zeros.data());
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    return texture_;
}

void GlyphAtlas::Reset() {
    entries_.clear();
    shelves_.Reset();
}

bool GlyphAtlas::Layout(const Typeface& typeface, float size, std::span<const char32_t> codePoints, float x, float y,
                        std::vector<Placed>& placed) {
    // On a false return placed keeps the glyphs laid out before the failing one.
    placed.clear();
    float pen = x;
    for (char32_t cp : codePoints) {
        const uint32_t glyph = typeface.GlyphIndex(cp);
        const auto entry = Find(typeface, size, glyph);
        if (!entry) {
            return false;
        }
        // A glyph without coverage, such as a space, adds no quad but still moves the pen.
        if (entry->Width > 0 && entry->Height > 0) {
            const float l = pen + static_cast<float>(entry->Left);
            // Top counts upward from the baseline in a y-down space: y 100 and Top 12 give 88.
            const float t = y - static_cast<float>(entry->Top);
            placed.push_back({l, t, l + static_cast<float>(entry->Width), t + static_cast<float>(entry->Height),
                              entry->U0, entry->V0, entry->U1, entry->V1});
        }
        pen += typeface.Advance(glyph, size);
    }
    return true;
}

std::optional<GlyphAtlas::Entry> GlyphAtlas::Find(const Typeface& typeface, float size, uint32_t glyph) {
    // Size compared by its bits, so 12.0f and 12.000001f are separate entries.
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
    if (bitmap.Width > 0 && bitmap.Height > 0) {
        const std::optional<GlyphShelves::Place> place = shelves_.Add(bitmap.Width, bitmap.Height);
        if (!place) {
            // Nothing is cached, so a later call renders the glyph again.
            return std::nullopt;
        }
        store_(place->X, place->Y, bitmap.Width, bitmap.Height, bitmap.Coverage.data());
        // X 100 and width 20 give U0 100/2048 ≈ 0.0488 and U1 120/2048 ≈ 0.0586.
        entry.U0 = static_cast<float>(place->X) / Side;
        entry.V0 = static_cast<float>(place->Y) / Side;
        entry.U1 = static_cast<float>(place->X + bitmap.Width) / Side;
        entry.V1 = static_cast<float>(place->Y + bitmap.Height) / Side;
    }
    // Glyphs without coverage are cached too, with zero texture coordinates.
    entries_.emplace(key, entry);
    return entry;
}

} // namespace lumbrix::canvas
