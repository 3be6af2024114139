#pragma once

#include "engine/util/Rectangle.h"
#include "engine/util/Vector2.h"

namespace tarvel2d {

// One frame of a movie clip.
struct FrameData {
    // Where the trimmed frame's top-left corner lies in the source rectangle, as negative
    // fractions of the source size.
    Vector2 Offset;
    // The frame's rectangle in the atlas texture, in pixels.
    Rectangle Rect;

    friend bool operator==(const FrameData&, const FrameData&) = default;
};

} // namespace tarvel2d
