/*
 * Converts attribute text into floats, integers, vectors, rectangles, colours and booleans. The
 * public conversions build on one another: RectFromString hands its corner to VectorFromString,
 * and ColorFromString goes through ToInt. The unnamed-namespace helpers split the text, fetch
 * parts with a bounds check, truncate floats with a range check and parse hexadecimal. Bad input
 * throws rather than falling back to a default.
 */
#include "engine/content/ValueSyntax.h"

#include <cctype>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/util/Exceptions.h"
#include "engine/util/Invariant.h"

namespace tarvel2d {

namespace {

// Empty parts are kept, so "1,,2" gives "1", "", "2". Text without the separator, including empty
// text, gives a single part.
std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        std::size_t at = text.find(separator, start);
        if (at == std::string_view::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

// A missing part throws here, so "5" passed to VectorFromString fails on index 1 instead of
// reading past the end.
std::string_view Part(const std::vector<std::string_view>& parts, std::size_t index) {
    if (index >= parts.size())
        throw IndexOutOfRangeException();
    return parts[index];
}

// The range is checked before the cast because casting an out-of-range float to int is undefined.
// The cast truncates toward zero, so 3.9 gives 3 and -3.9 gives -3. -2147483648 is admitted;
// 2147483648 is rejected.
int ToTruncatedInt(float value) {
    if (!std::isfinite(value) || value >= 2147483648.0f || value < -2147483648.0f)
        throw OverflowException("Value was either too large or too small for an Int32.");
    return static_cast<int>(value);
}

int ParseHex(std::string_view digits) {
    std::string_view t = Invariant::Trim(digits);
    if (t.empty())
        throw FormatException("Input string was not in a correct format.");
    std::uint64_t value = 0;
    for (char c : t) {
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            throw FormatException("Input string was not in a correct format.");
        value = value * 16 + static_cast<std::uint64_t>(digit);
        // Checking after every digit keeps the value within 32 bits plus one digit, so the uint64
        // never wraps. Leading zeros add nothing.
        if (value > 0xFFFFFFFFull)
            throw OverflowException("Value was either too large or too small for a UInt32.");
    }
    // The 32-bit pattern is reinterpreted, so "FFFFFFFF" gives -1.
    return static_cast<int>(static_cast<std::uint32_t>(value));
}

} // namespace

float ValueSyntax::ToSingle(std::string_view text) {
    return Invariant::ParseFloat(text);
}

int ValueSyntax::ToInt(std::string_view text) {
    // Only a '#' in the very first character selects hexadecimal. ParseHex trims what follows, so
    // "# FF" is accepted.
    if (!text.empty() && text.front() == '#')
        return ParseHex(text.substr(1));
    return Invariant::ParseInt(text);
}

Vector2 ValueSyntax::VectorFromString(std::string_view text) {
    if (text == "null")
        return {};
    auto parts = Split(text, ',');
    float x = ToSingle(Part(parts, 0));
    float y = ToSingle(Part(parts, 1));
    return {x, y};
}

Rectangle ValueSyntax::RectFromString(std::string_view text) {
    if (text == "null")
        return {};
    auto parts = Split(text, ' ');
    Vector2 corner = VectorFromString(Part(parts, 0));
    auto size = Split(Part(parts, 1), 'x');
    Rectangle rect;
    rect.X = ToTruncatedInt(corner.X);
    rect.Y = ToTruncatedInt(corner.Y);
    rect.Width = Invariant::ParseInt(Part(size, 0));
    rect.Height = Invariant::ParseInt(Part(size, 1));
    return rect;
}

Color ValueSyntax::ColorFromString(std::string_view text) {
    // "#FF8000" gives 0xFF8000, which is red 255, green 128, blue 0. Any top byte is dropped, and
    // alpha is always 255.
    auto rgb = static_cast<std::uint32_t>(ToInt(text));
    return Color(static_cast<int>((rgb >> 16) & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
                 static_cast<int>(rgb & 0xFF), 255);
}

bool ValueSyntax::ToBool(std::string_view text) {
    return Invariant::ParseBool(text);
}

} // namespace tarvel2d
