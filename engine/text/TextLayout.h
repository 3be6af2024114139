#pragma once

#include "engine/text/TextAlign.h"
#include "engine/text/TextLine.h"
#include "engine/util/Vector2.h"

#include <string>
#include <vector>

namespace tarvel2d {

class IFontFace;

// Breaks text into lines at line feeds (there is no automatic wrapping) and measures them within a
// place: a line wider than the place is cut and ends with an ellipsis, and the lines below the
// place's height are left out, the last one kept ending with an ellipsis. The text past the place
// is neither measured nor kept, so the cost follows the place, never the text's length.
class TextLayout {
public:
    // U+2026 in UTF-8.
    static constexpr const char* Ellipsis = "\xE2\x80\xA6";
    // The place of a text given none: wider and taller than any screen's text.
    static constexpr Vector2 DefaultPlace{4096.0f, 4096.0f};
    // The most code points a line keeps per em of the place's width, so that marks which take no
    // width cannot make a line endless.
    static constexpr float CodePointsPerEm = 8.0f;

    // Fills lines and returns the size of the text with its margins; place is the most room the
    // text may take, margins included (at least one line is always kept).
    static Vector2 Build(const std::string& text, const IFontFace& face, float emSize, float lineHeight,
                         float lineSpacing, Vector2 margin, std::vector<TextLine>& lines,
                         Vector2 place = DefaultPlace);
    // Where a line of width lineWidth starts in a box of the given width.
    static float LineOffset(TextAlign align, float width, float lineWidth);
};

} // namespace tarvel2d
