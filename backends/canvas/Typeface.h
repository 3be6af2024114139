#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace lumbrix::canvas {

// One face of a font file (a collection holds several) held in memory, scaled to any size on request.
class Typeface {
public:
    // Null when the bytes are no font the rasteriser knows, or a collection without that face.
    static std::shared_ptr<Typeface> MakeFromData(std::span<const uint8_t> bytes, int faceIndex = 0);
    // As above without a copy: the bytes stay where they are (a mapped file), kept by owner.
    static std::shared_ptr<Typeface> MakeFromShared(std::span<const uint8_t> bytes,
                                                    std::shared_ptr<const void> owner, int faceIndex = 0);
    ~Typeface();
    Typeface(const Typeface&) = delete;
    Typeface& operator=(const Typeface&) = delete;

    // Process-unique; glyph atlases key on it.
    uint64_t Id() const { return id_; }

    uint32_t GlyphIndex(char32_t codePoint) const;
    // Unhinted metrics in pixels at size: ascent negative (above the baseline), descent positive.
    float Ascent(float size) const;
    float Descent(float size) const;
    // Unhinted advance of the glyph at size, without kerning.
    float Advance(uint32_t glyph, float size) const;

    // An 8-bit coverage bitmap of the glyph at size; Left and Top place it from the pen position
    // (Top is the distance from the baseline up to the first row).
    struct GlyphBitmap {
        int Width = 0;
        int Height = 0;
        int Left = 0;
        int Top = 0;
        std::vector<uint8_t> Coverage; // Width·Height bytes, top row first
    };
    GlyphBitmap Render(uint32_t glyph, float size) const;

    // Code points of UTF-8 text; malformed bytes become U+FFFD.
    static std::vector<char32_t> DecodeUtf8(const std::string& text);

private:
    Typeface() = default;
    void SetSize(float size) const;

    struct FreeTypeState;
    // Before the face that reads them, so they outlive it.
    std::shared_ptr<const void> bytes_;
    std::unique_ptr<FreeTypeState> ft_;
    uint64_t id_ = 0;
    mutable float size_ = -1.0f;
};

// A typeface at one size in pixels.
class Font {
public:
    Font(std::shared_ptr<const Typeface> typeface, float size);

    const std::shared_ptr<const Typeface>& GetTypeface() const { return typeface_; }
    float Size() const { return size_; }
    float Ascent() const { return typeface_->Ascent(size_); }
    float Descent() const { return typeface_->Descent(size_); }
    // The advance width of the UTF-8 text: the sum of its glyph advances.
    float MeasureText(const std::string& text) const;

private:
    std::shared_ptr<const Typeface> typeface_;
    float size_;
};

} // namespace lumbrix::canvas
