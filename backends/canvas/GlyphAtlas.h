#pragma once

#include "backends/canvas/GlFunctions.h"
#include "backends/canvas/GlyphShelves.h"
#include "backends/canvas/Typeface.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

namespace lumbrix::canvas {

// Rendered glyphs of one context packed into a single 8-bit texture, shelf by shelf. When it is
// full it starts over; draws already made are not affected. A GL canvas's atlas keeps its texture
// itself; another canvas hands it the place each new glyph's coverage goes.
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

    // A new glyph's coverage (width × height bytes, rows top first) for the texture at (x, y).
    using Store = std::function<void(int x, int y, int width, int height, const uint8_t* coverage)>;

    explicit GlyphAtlas(const GlFunctions& gl);
    explicit GlyphAtlas(Store store) : store_(std::move(store)) {}
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    // A glyph of a laid-out line that has coverage: its rectangle in the line's units and in the
    // atlas's texture coordinates.
    struct Placed {
        float Left, Top, Right, Bottom;
        float U0, V0, U1, V1;
    };

    // The glyph's place, rendering and packing it on first request; none when the atlas is full.
    std::optional<Entry> Find(const Typeface& typeface, float size, uint32_t glyph);
    // One line of code points laid out from its baseline's start (x, y), each glyph packed; false
    // when the atlas filled up on the way, leaving the line incomplete.
    bool Layout(const Typeface& typeface, float size, std::span<const char32_t> codePoints, float x, float y,
                std::vector<Placed>& placed);
    // Forgets every glyph.
    void Reset();
    // The GL texture (a GL canvas's atlas only).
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

    const GlFunctions* gl_ = nullptr;
    GLuint texture_ = 0;
    Store store_;
    std::unordered_map<Key, Entry, KeyHash> entries_;
    GlyphShelves shelves_{Side};
};

} // namespace lumbrix::canvas
