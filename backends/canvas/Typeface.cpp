/*
 * Wraps one FreeType library and one face per typeface, loaded from bytes the typeface keeps alive
 * itself. Metrics, advances and bitmaps all come from that face, which holds one size at a time,
 * so Advance and Render set the size through SetSize before loading a glyph. It also decodes UTF-8
 * for Font::MeasureText, which sums the advances.
 */
#include "backends/canvas/Typeface.h"

#include "engine/util/Exceptions.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <atomic>
#include <cmath>
#include <cstring>

namespace lumbrix::canvas {

namespace {

// Starts at 1, so no typeface that is handed out keeps id_'s default of 0.
std::atomic<uint64_t> nextTypefaceId{1};

} // namespace

struct Typeface::FreeTypeState {
    FT_Library Library = nullptr;
    FT_Face Face = nullptr;
    // The face is released before the library that created it, as FreeType requires.
    ~FreeTypeState() {
        if (Face != nullptr) {
            FT_Done_Face(Face);
        }
        if (Library != nullptr) {
            FT_Done_FreeType(Library);
        }
    }
};

std::shared_ptr<Typeface> Typeface::MakeFromData(std::span<const uint8_t> bytes, int faceIndex) {
    // FreeType reads the low 16 bits of the index as the face number within a collection, hence
    // the upper limit.
    if (bytes.empty() || faceIndex < 0 || faceIndex > 0xFFFF) {
        return nullptr;
    }
    // The copy serves both as the bytes FreeType reads and as their owner, so the face keeps its
    // own data alive.
    auto copy = std::make_shared<const std::vector<uint8_t>>(bytes.begin(), bytes.end());
    return MakeFromShared(*copy, copy, faceIndex);
}

std::shared_ptr<Typeface> Typeface::MakeFromShared(std::span<const uint8_t> bytes,
                                                   std::shared_ptr<const void> owner, int faceIndex) {
    if (bytes.empty() || faceIndex < 0 || faceIndex > 0xFFFF) {
        return nullptr;
    }
    std::shared_ptr<Typeface> face(new Typeface());
    face->bytes_ = std::move(owner);
    face->ft_ = std::make_unique<FreeTypeState>();
    // On any early return the partly built typeface is dropped, and its state releases whatever
    // FreeType objects it created.
    if (FT_Init_FreeType(&face->ft_->Library) != 0) {
        return nullptr;
    }
    if (FT_New_Memory_Face(face->ft_->Library, bytes.data(), static_cast<FT_Long>(bytes.size()), faceIndex,
                           &face->ft_->Face) != 0 ||
        !FT_IS_SCALABLE(face->ft_->Face)) {
        return nullptr;
    }
    face->id_ = nextTypefaceId++;
    return face;
}

Typeface::~Typeface() = default;

void Typeface::SetSize(float size) const {
    if (size != size_) {
        // The size is in 26.6 fixed point at 72 dpi, so one point is one pixel: 12.5 becomes 800.
        // Skipping an unchanged size avoids resizing the face for each glyph of a run.
        FT_Set_Char_Size(ft_->Face, 0, static_cast<FT_F26Dot6>(std::lround(size * 64.0f)), 72, 72);
        size_ = size;
    }
}

uint32_t Typeface::GlyphIndex(char32_t codePoint) const {
    return FT_Get_Char_Index(ft_->Face, codePoint);
}

float Typeface::Ascent(float size) const {
    // Scales design units to pixels without setting a face size: an ascender of 800 in a 1000-unit
    // em at size 20 gives -16.
    return -static_cast<float>(ft_->Face->ascender) * size / static_cast<float>(ft_->Face->units_per_EM);
}

float Typeface::Descent(float size) const {
    return -static_cast<float>(ft_->Face->descender) * size / static_cast<float>(ft_->Face->units_per_EM);
}

float Typeface::Advance(uint32_t glyph, float size) const {
    SetSize(size);
    if (FT_Load_Glyph(ft_->Face, glyph, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) {
        return 0.0f;
    }
    // linearHoriAdvance is unhinted and in 16.16 fixed point. A glyph that fails to load advances
    // 0.
    return static_cast<float>(ft_->Face->glyph->linearHoriAdvance) / 65536.0f;
}

Typeface::GlyphBitmap Typeface::Render(uint32_t glyph, float size) const {
    SetSize(size);
    GlyphBitmap out;
    if (FT_Load_Glyph(ft_->Face, glyph, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP | FT_LOAD_RENDER) != 0) {
        return out;
    }
    const FT_GlyphSlot slot = ft_->Face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    // Only 8-bit grey bitmaps are copied. Any other format, like a failed load, gives an empty
    // bitmap.
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) {
        return out;
    }
    out.Width = static_cast<int>(bitmap.width);
    out.Height = static_cast<int>(bitmap.rows);
    out.Left = slot->bitmap_left;
    out.Top = slot->bitmap_top;
    out.Coverage.resize(static_cast<size_t>(out.Width) * out.Height);
    // Copied row by row because a FreeType row may be padded to a pitch wider than the bitmap.
    for (int row = 0; row < out.Height; ++row) {
        std::memcpy(out.Coverage.data() + static_cast<size_t>(row) * out.Width,
                    bitmap.buffer + row * bitmap.pitch, out.Width);
    }
    return out;
}

std::vector<char32_t> Typeface::DecodeUtf8(const std::string& text) {
    std::vector<char32_t> out;
    out.reserve(text.size());
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    for (size_t i = 0; i < n;) {
        const unsigned char c = s[i];
        // The lead byte decides the length: 0xxxxxxx is one byte, 110xxxxx two, 1110xxxx three and
        // 11110xxx four. Anything else, such as a lone continuation byte, is invalid. Example: C3
        // A9 gives (0x03 << 6) | 0x29 = U+00E9.
        int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        char32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
        // A sequence cut off by the end of the text fails here, before any byte past the end is
        // read.
        bool ok = extra >= 0 && i + static_cast<size_t>(extra) < n;
        for (int k = 1; ok && k <= extra; ++k) {
            const unsigned char next = s[i + k];
            ok = (next & 0xC0) == 0x80;
            cp = (cp << 6) | (next & 0x3F);
        }
        if (!ok) {
            out.push_back(U'\uFFFD');
            // Only the lead byte is consumed on error, so the bytes after it are decoded afresh.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += 1 + extra;
    }
    return out;
}

Font::Font(std::shared_ptr<const Typeface> typeface, float size)
    : typeface_(std::move(typeface)), size_(size) {
    if (!typeface_) {
        throw tarvel2d::ArgumentNullException("typeface");
    }
}

float Font::MeasureText(const std::string& text) const {
    float width = 0.0f;
    // Decodes the text once and sums the unhinted advances; each glyph is loaded through FreeType,
    // with no caching here.
    for (char32_t cp : Typeface::DecodeUtf8(text)) {
        width += typeface_->Advance(typeface_->GlyphIndex(cp), size_);
    }
    return width;
}

} // namespace lumbrix::canvas
