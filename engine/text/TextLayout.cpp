#include "engine/text/TextLayout.h"

#include "engine/graphics/IFontFace.h"
#include "engine/util/Exceptions.h"

#include <algorithm>

namespace tarvel2d {

Vector2 TextLayout::Build(const std::string& text, const IFontFace& face, float emSize, float lineHeight,
                          float lineSpacing, Vector2 margin, std::vector<TextLine>& lines) {
    lines.clear();
    Vector2 size(0.0f, 2.0f * margin.Y + lineHeight + lineSpacing);
    std::string line;
    auto endLine = [&](bool last) {
        if (!last) {
            size.Y += lineHeight + lineSpacing;
        }
        const float width = 2.0f * margin.X + (line.empty() ? 0.0f : face.MeasureText(line, emSize));
        size.X = std::max(size.X, width);
        lines.push_back({line, width});
        line.clear();
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r') {
            continue;
        }
        // U+00A0 in UTF-8.
        if (static_cast<unsigned char>(c) == 0xC2 && i + 1 < text.size() &&
            static_cast<unsigned char>(text[i + 1]) == 0xA0) {
            line += ' ';
            ++i;
            continue;
        }
        if (c == '\n') {
            endLine(i + 1 == text.size());
            continue;
        }
        line += c;
    }
    endLine(true);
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
