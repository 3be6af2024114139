#pragma once

#include "platform/canvas/GlFunctions.h"
#include "platform/canvas/GlyphShelves.h"
#include "platform/canvas/Typeface.h"

#include <cstdint>
#include <optional>
#include <unordered_map>

namespace lumbrix::canvas {

// Rendered glyphs of one context packed into a single 8-bit texture, shelf by shelf. When it is
// full it starts over; draws already made are not affected.
class GlyphAtlas {
public:
    // Room for every letter of a CJK string table at every size the game's labels use (4 MiB).
    static constexpr int Side = 2048;

    struct Entry {
        float U0 = 0, V0 = 0, U1 = 0, V1 = 0;
        int Width = 0;
        int Height = 0;
        int Left = 0;
        int Top = 0;
    };

    explicit GlyphAtlas(const GlFunctions& gl) : gl_(gl) {}
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    // The glyph's place, rendering and packing it on first request; none when the atlas is full.
    std::optional<Entry> Find(const Typeface& typeface, float size, uint32_t glyph);
    // Forgets every glyph.
    void Reset();
    GLuint Texture();

private:
    struct Key {
        uint64_t Typeface;
        uint32_t SizeBits;
        uint32_t Glyph;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const {
            return std::hash<uint64_t>()(k.Typeface * 1000003u ^ (static_cast<uint64_t>(k.SizeBits) << 21) ^
                                         k.Glyph);
        }
    };

    const GlFunctions& gl_;
    GLuint texture_ = 0;
    std::unordered_map<Key, Entry, KeyHash> entries_;
    GlyphShelves shelves_{Side};
};

} // namespace lumbrix::canvas
