/*
 * Converts between hex text or packed integers and Color, and does per-channel arithmetic on
 * colours. ToColor strips an optional leading '#' and parses the rest as hexadecimal. It then
 * reads the digits as RGB or ARGB depending on their count. Sub returns signed per-channel
 * differences, and Add applies a difference back with clamping.
 */
#include "engine/util/ColorExtensions.h"

#include "engine/util/Exceptions.h"

#include <cctype>
#include <cmath>

namespace tarvel2d::ColorExtensions {

namespace {

bool IsBlank(char c) {
    // Space, plus tab through carriage return, the same set used by the trim loops.
    return c == ' ' || (c >= '\t' && c <= '\r');
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Unsigned 32-bit hexadecimal, blanks allowed around it, no prefix.
std::uint32_t ParseHex(std::string_view text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && IsBlank(text[begin]))
        ++begin;
    while (end > begin && IsBlank(text[end - 1]))
        --end;
    if (begin == end)
        throw FormatException("Input string was not in a correct format.");
    std::uint64_t value = 0;
    bool overflow = false;
    // A 64-bit accumulator that keeps only its low 32 bits after an overflow. The loop carries on
    // after an overflow, so a bad digit later in the text still gives a FormatException rather
    // than an OverflowException.
    for (std::size_t i = begin; i < end; ++i) {
        int digit = HexDigit(text[i]);
        if (digit < 0)
            throw FormatException("Input string was not in a correct format.");
        value = value * 16 + static_cast<std::uint64_t>(digit);
        if (value > 0xFFFFFFFFu) {
            overflow = true;
            value &= 0xFFFFFFFFu;
        }
    }
    if (overflow)
        throw OverflowException("Value was either too large or too small for a UInt32.");
    return static_cast<std::uint32_t>(value);
}

} // namespace

Color ToColor(std::string_view text) {
    if (!text.empty() && text.front() == '#')
        text.remove_prefix(1);
    std::uint32_t value = ParseHex(text);
    // The length counts any blanks ParseHex skipped. Eight characters read the top byte as alpha,
    // and six characters give an opaque colour.
    if (text.size() == 8)
        return ToARGBColor(value);
    if (text.size() == 6)
        return ToRGBColor(value);
    throw InvalidOperationException("Invald hex representation of an ARGB or RGB color value.");
}

Color ToRGBColor(std::uint32_t value) {
    // The low three bytes are read as red, green and blue, with the highest of the three as red.
    return {static_cast<int>((value >> 16) & 0xFF), static_cast<int>((value >> 8) & 0xFF),
            static_cast<int>(value & 0xFF), 255};
}

Color ToARGBColor(std::uint32_t value) {
    return {static_cast<int>((value >> 16) & 0xFF), static_cast<int>((value >> 8) & 0xFF),
            static_cast<int>(value & 0xFF), static_cast<int>((value >> 24) & 0xFF)};
}

Color ChangeAlpha(Color c, float alpha) {
    // Alpha 0.5 gives 127.5, stored as 127. Alpha 2.0 gives 510, whose low byte is 254, because
    // the result is masked and not clamped.
    float scaled = alpha * 255.0f;
    // Out of the int range (or NaN) the conversion yields the smallest int, whose low byte is 0.
    std::int32_t whole = std::fabs(scaled) < 2147483648.0f ? static_cast<std::int32_t>(scaled) : INT32_MIN;
    c.SetA(static_cast<std::uint8_t>(static_cast<std::uint32_t>(whole) & 0xFF));
    return c;
}

ColorDiff Sub(Color a, Color b) {
    // Each difference lies in -255..255.
    return {a.R() - b.R(), a.G() - b.G(), a.B() - b.B(), a.A() - b.A()};
}

Color Add(Color c, const ColorDiff& d) {
    // 64-bit sums: a difference near the int limits must not overflow before clamping.
    auto channel = [](int value, std::int32_t diff) {
        long long sum = static_cast<long long>(value) + diff;
        return static_cast<int>(sum < 0 ? 0 : (sum > 255 ? 255 : sum));
    };
    return {channel(c.R(), d.R), channel(c.G(), d.G), channel(c.B(), d.B), channel(c.A(), d.A)};
}

Color Mult(Color a, Color b) {
    // The product is at most 65025, so it fits in an int. Channels 200 and 100 give 20000 divided
    // by 255, about 78.4, stored as 78.
    auto channel = [](int x, int y) { return static_cast<int>(static_cast<float>(x * y) / 255.0f); };
    return {channel(a.R(), b.R()), channel(a.G(), b.G()), channel(a.B(), b.B()), channel(a.A(), b.A())};
}

} // namespace tarvel2d::ColorExtensions
