#pragma once

#include <string_view>

#include "engine/util/Color.h"
#include "engine/util/Rectangle.h"
#include "engine/util/Vector2.h"

namespace tarvel2d {

// The value syntaxes of attribute text in view settings and animation files (invariant culture).
// Malformed text throws FormatException, missing vector or rectangle parts IndexOutOfRangeException,
// integers out of range OverflowException.
struct ValueSyntax {
    // Blanks, sign, ',' group separators, fraction and exponent allowed.
    static float ToSingle(std::string_view text);
    // "#" and hexadecimal digits (a 32-bit pattern), else a decimal integer.
    static int ToInt(std::string_view text);
    // "x,y"; "null" is (0, 0); parts after the second are ignored.
    static Vector2 VectorFromString(std::string_view text);
    // "x,y WxH" (x and y truncated toward zero); "null" is all zeros.
    static Rectangle RectFromString(std::string_view text);
    // The integer syntax taken as 0xRRGGBB, always opaque.
    static Color ColorFromString(std::string_view text);
    // "True"/"False" in any letter case, blanks around allowed.
    static bool ToBool(std::string_view text);
};

} // namespace tarvel2d
