#pragma once

#include "engine/util/Invariant.h"

#include <string>

namespace tarvel2d {

// One laid-out line: its text without the line feed, and its width with both margins.
struct TextLine {
    std::string Text;
    float Width = 0.0f;

    friend bool operator==(const TextLine&, const TextLine&) = default;

    std::string ToString() const {
        return "TextLine { Text = " + Text + ", Width = " + Invariant::FormatFloat(Width) + " }";
    }
};

} // namespace tarvel2d
