#pragma once

#include "engine/text/TextAlign.h"
#include "engine/text/TextLine.h"
#include "engine/util/Vector2.h"

#include <string>
#include <vector>

namespace tarvel2d {

class IFontFace;

// Breaks text into lines at line feeds (there is no automatic wrapping) and measures them.
class TextLayout {
public:
    // Fills lines and returns the size of the text with its margins.
    static Vector2 Build(const std::string& text, const IFontFace& face, float emSize, float lineHeight,
                         float lineSpacing, Vector2 margin, std::vector<TextLine>& lines);
    // Where a line of width lineWidth starts in a box of the given width.
    static float LineOffset(TextAlign align, float width, float lineWidth);
};

} // namespace tarvel2d
