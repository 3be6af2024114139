#pragma once

#include "progress/PreferenceFile.h"

#include <string>
#include <string_view>

namespace lumbrix {

// The text form of a preference file.
class PreferenceJson {
public:
    // "{", one "  \"KEY\": value" line per entry in key order (commas between), "}"; "{}" when
    // empty. Strings and keys escape controls, non-ASCII and <>&'"+ as upper-case \uXXXX.
    static std::string Write(const PreferenceFile::ValueMap& values);

    // The members of a JSON document, in order: strings, whole numbers that fit 32 or 64 bits and
    // booleans; a later member replaces an earlier one of the same key, other members (null,
    // arrays, objects, fractions, exponents, larger numbers) are skipped. A root that is not an
    // object gives nothing. A document that is not JSON (comments, trailing commas, empty text
    // included) throws InvalidDataException.
    static PreferenceFile::ValueMap Read(std::string_view text);

    // A JSON string literal of text, quotes included.
    static std::string Quote(std::string_view text);
};

} // namespace lumbrix
