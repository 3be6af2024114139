#pragma once

#include <string>

#include "engine/util/Rectangle.h"
#include "engine/util/Vector2.h"

namespace tarvel2d {

// One frame of a texture atlas as the file gives it.
struct AtlasFrame {
    // The frame key without its ".png" ending.
    std::string Key;
    // The frame number of a clip frame, 0 for a sprite.
    int Number = 0;
    Rectangle Rect;
    // Where the trimmed rectangle lies within the source rectangle.
    int OffsetX = 0;
    int OffsetY = 0;
    int SourceWidth = 0;
    int SourceHeight = 0;
    // Fractions of the source size.
    Vector2 Pivot{0.5f, 0.5f};
    // The image the frame lies on, without folder or extension, when it is not the atlas's own: a
    // page of the atlas loaded only when something on it is drawn.
    std::string Image;

    bool IsTrimmed() const {
        return OffsetX != 0 || OffsetY != 0 || SourceWidth != Rect.Width || SourceHeight != Rect.Height;
    }

    friend bool operator==(const AtlasFrame&, const AtlasFrame&) = default;

    std::string ToString() const;
};

} // namespace tarvel2d
