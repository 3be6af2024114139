/*
 * Formats an atlas frame's fields as readable text, with the pivot's floats written through
 * Invariant::FormatFloat.
 */
#include "engine/content/AtlasFrame.h"

#include <sstream>

#include "engine/util/Invariant.h"

namespace tarvel2d {

std::string AtlasFrame::ToString() const {
    std::ostringstream text;
    text << "Frame { Key = " << Key << ", Number = " << Number << ", Rect = " << Rect
         << ", OffsetX = " << OffsetX << ", OffsetY = " << OffsetY << ", SourceWidth = " << SourceWidth
         << ", SourceHeight = " << SourceHeight << ", Pivot = <" << Invariant::FormatFloat(Pivot.X) << ", "
         << Invariant::FormatFloat(Pivot.Y) << "> }";
    return text.str();
}

} // namespace tarvel2d
