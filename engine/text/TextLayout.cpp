#include "engine/text/TextLayout.h"

#include "engine/graphics/IFontFace.h"
#include "engine/util/Exceptions.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace tarvel2d {

namespace {

// Widths that differ by rounding alone still fit: a place made from a measured size holds its text.
constexpr float Slack = 0.01f;
// However tall the place, no more lines than this are laid out.
constexpr float MostLines = 4096.0f;

// The bytes of the code point at `at`, read as the faces read UTF-8: a malformed byte is a code
// point of its own.
std::size_t CodePointLength(std::string_view text, std::size_t at) {
    const auto c = static_cast<unsigned char>(text[at]);
    const std::size_t extra = c < 0x80           ? 0
                              : (c >> 5) == 0x6  ? 1
                              : (c >> 4) == 0xE  ? 2
                              : (c >> 3) == 0x1E ? 3
                                                 : 0;
    if (extra == 0 || at + extra >= text.size()) {
        return 1;
    }
    for (std::size_t k = 1; k <= extra; ++k) {
        if ((static_cast<unsigned char>(text[at + k]) & 0xC0) != 0x80) {
            return 1;
        }
    }
    return 1 + extra;
}

// The line's text as shown: carriage returns dropped, no-break spaces as spaces, and no more than
// the most code points a line keeps. `cut` tells whether anything was left out.
std::string CleanLine(std::string_view raw, std::size_t mostCodePoints, bool& cut) {
    const std::size_t mostBytes = mostCodePoints * 4;
    std::string line;
    line.reserve(std::min(raw.size(), mostBytes));
    std::size_t i = 0;
    for (; i < raw.size() && line.size() < mostBytes; ++i) {
        const char c = raw[i];
        if (c == '\r') {
            continue;
        }
        // U+00A0 in UTF-8.
        if (static_cast<unsigned char>(c) == 0xC2 && i + 1 < raw.size() &&
            static_cast<unsigned char>(raw[i + 1]) == 0xA0) {
            line += ' ';
            ++i;
            continue;
        }
        line += c;
    }
    cut = i < raw.size();
    std::size_t at = 0;
    for (std::size_t count = 0; at < line.size() && count < mostCodePoints; ++count) {
        at += CodePointLength(line, at);
    }
    if (at < line.size()) {
        line.resize(at);
        cut = true;
    }
    return line;
}

// The longest start of the line that fits the room with an ellipsis after it, and the ellipsis,
// measured code point by code point up to the first that does not fit.
std::string WithEllipsis(const std::string& line, const IFontFace& face, float emSize, float room) {
    room -= face.MeasureText(TextLayout::Ellipsis, emSize);
    float used = 0.0f;
    std::size_t keep = 0;
    for (std::size_t at = 0; at < line.size();) {
        const std::size_t length = CodePointLength(line, at);
        used += face.MeasureText(line.substr(at, length), emSize);
        if (used > room + Slack) {
            break;
        }
        at += length;
        keep = at;
    }
    std::string shown = line.substr(0, keep);
    while (!shown.empty() && shown.back() == ' ') {
        shown.pop_back();
    }
    return shown + TextLayout::Ellipsis;
}

} // namespace

Vector2 TextLayout::Build(const std::string& text, const IFontFace& face, float emSize, float lineHeight,
                          float lineSpacing, Vector2 margin, std::vector<TextLine>& lines, Vector2 place) {
    lines.clear();
    const float step = lineHeight + lineSpacing;
    const float room = place.X - 2.0f * margin.X;
    // At least one line of one code point, whatever the place (a place that is no number too).
    const float rows = std::floor((place.Y - 2.0f * margin.Y) / std::max(step, 1.0f) + Slack);
    const std::size_t mostLines = rows >= 1.0f ? static_cast<std::size_t>(std::min(rows, MostLines)) : 1;
    const float codePoints = emSize > 0.0f ? std::ceil(place.X / emSize * CodePointsPerEm) : 1.0f;
    const std::size_t mostCodePoints =
        codePoints >= 1.0f ? static_cast<std::size_t>(std::min(codePoints, 1.0e6f)) : 1;

    Vector2 size(0.0f, 2.0f * margin.Y + step);
    auto addLine = [&](std::string line) {
        const float width = 2.0f * margin.X + (line.empty() ? 0.0f : face.MeasureText(line, emSize));
        size.X = std::max(size.X, width);
        lines.push_back({std::move(line), width});
    };
    std::size_t start = 0;
    for (std::size_t counted = 1;; ++counted) {
        const std::size_t feed = text.find('\n', start);
        const std::size_t end = feed == std::string::npos ? text.size() : feed;
        // A line feed that ends the text adds an empty line of no height.
        const bool more = feed != std::string::npos && feed + 1 < text.size();
        const bool full = more && counted == mostLines;
        bool cut = false;
        std::string line = CleanLine(std::string_view(text).substr(start, end - start), mostCodePoints, cut);
        if (cut || full || (!line.empty() && face.MeasureText(line, emSize) > room + Slack)) {
            line = WithEllipsis(line, face, emSize, room);
        }
        addLine(std::move(line));
        if (full || feed == std::string::npos) {
            break;
        }
        start = feed + 1;
        if (start == text.size()) {
            addLine(std::string());
            break;
        }
        size.Y += step;
    }
    return size;
}

float TextLayout::LineOffset(TextAlign align, float width, float lineWidth) {
    switch (align) {
    case TextAlign::Left:
        return 0.0f;
    case TextAlign::Right:
        return width - lineWidth;
    case TextAlign::Center:
        return (width - lineWidth) * 0.5f;
    }
    throw InvalidOperationException("Unknown text alignment.");
}

} // namespace tarvel2d
