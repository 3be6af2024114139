/*
 * Packs four 8-bit channels into one 32-bit value, with red in the low byte and alpha in the high
 * byte. Equality compares the packed value and the hash returns it. Constructors and arithmetic
 * saturate each channel to 0..255, while the byte setters replace a single channel in place.
 */
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <ostream>

namespace tarvel2d {

// Four bytes in one 32-bit value: red in bits 0-7, green 8-15, blue 16-23, alpha 24-31.
class Color {
public:
    constexpr Color() = default;
    // Channels outside 0..255 are clamped.
    constexpr Color(int r, int g, int b) : Color(r, g, b, 255) {}
    // Color(300, -5, 0) stores red 255, green 0 and blue 0, with alpha 255 from the three-argument
    // form.
    constexpr Color(int r, int g, int b, int a)
        : packed_(static_cast<uint32_t>(Clamp(r)) | static_cast<uint32_t>(Clamp(g)) << 8 |
                  static_cast<uint32_t>(Clamp(b)) << 16 | static_cast<uint32_t>(Clamp(a)) << 24) {}

    // Stores the bits as given, with no clamping, in the same channel order as PackedValue.
    static constexpr Color FromPacked(uint32_t packed) {
        Color c;
        c.packed_ = packed;
        return c;
    }

    // Every channel is at its maximum.
    static constexpr Color White() { return FromPacked(0xFFFFFFFFu); }
    // Only alpha is set, so the colour is opaque black.
    static constexpr Color Black() { return FromPacked(0xFF000000u); }
    // All channels are zero, including alpha.
    static constexpr Color Transparent() { return {}; }

    constexpr uint32_t PackedValue() const { return packed_; }
    constexpr uint8_t R() const { return static_cast<uint8_t>(packed_); }
    constexpr uint8_t G() const { return static_cast<uint8_t>(packed_ >> 8); }
    constexpr uint8_t B() const { return static_cast<uint8_t>(packed_ >> 16); }
    constexpr uint8_t A() const { return static_cast<uint8_t>(packed_ >> 24); }
    // Each mask clears only its own byte before the new byte is ORed in, so the other three
    // channels are kept.
    constexpr void SetR(uint8_t v) { packed_ = (packed_ & 0xFFFFFF00u) | v; }
    constexpr void SetG(uint8_t v) { packed_ = (packed_ & 0xFFFF00FFu) | static_cast<uint32_t>(v) << 8; }
    constexpr void SetB(uint8_t v) { packed_ = (packed_ & 0xFF00FFFFu) | static_cast<uint32_t>(v) << 16; }
    constexpr void SetA(uint8_t v) { packed_ = (packed_ & 0x00FFFFFFu) | static_cast<uint32_t>(v) << 24; }

    // t is clamped to 0..1; each channel is interpolated in floats and truncated toward zero.
    static constexpr Color Lerp(Color a, Color b, float t) {
        // Red 0 to 255 at t 0.5 gives 127.5, stored as 127. A t of 1.5 is treated as 1 and gives
        // 255.
        t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
        auto channel = [t](int x, int y) { return static_cast<int>(static_cast<float>(x) + (y - x) * t); };
        return {channel(a.R(), b.R()), channel(a.G(), b.G()), channel(a.B(), b.B()), channel(a.A(), b.A())};
    }

    // Every channel times k, truncated toward zero and clamped.
    friend constexpr Color operator*(Color c, float k) {
        // A channel of 200 times 1.5 gives 300, stored as 255. A negative factor gives 0.
        auto channel = [k](int x) { return ToInt(static_cast<float>(x) * k); };
        return {channel(c.R()), channel(c.G()), channel(c.B()), channel(c.A())};
    }
    friend constexpr Color operator*(float k, Color c) { return c * k; }

    friend constexpr bool operator==(Color a, Color b) { return a.packed_ == b.packed_; }
    friend constexpr bool operator!=(Color a, Color b) { return a.packed_ != b.packed_; }

    friend std::ostream& operator<<(std::ostream& os, Color c) {
        return os << "{R:" << int(c.R()) << " G:" << int(c.G()) << " B:" << int(c.B()) << " A:" << int(c.A())
                  << '}';
    }

private:
    // Used by the four-channel constructor, so every channel fits its byte.
    static constexpr int Clamp(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }
    // Float to int with saturation, so huge factors do not overflow.
    static constexpr int ToInt(float f) { return f >= 255.0f ? 255 : (f <= 0.0f ? 0 : static_cast<int>(f)); }

    uint32_t packed_ = 0;
};

} // namespace tarvel2d

// The packed value is the hash, so distinct colours always hash differently.
template <> struct std::hash<tarvel2d::Color> {
    size_t operator()(const tarvel2d::Color& c) const noexcept { return c.PackedValue(); }
};
