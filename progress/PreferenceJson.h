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
    // The same, noting in passedOver each root member skipped whose key ends with no value read,
    // described for a log line: "null", "an array", "an object", or the number as written.
    static PreferenceFile::ValueMap Read(std::string_view text, PreferenceFile::DescriptionMap* passedOver);

    // At most limit bytes of text, cut before a character rather than within one.
    static std::string_view Head(std::string_view text, size_t limit);
    // A value for a log line: short text whole, longer text its head, "..." and its length in bytes.
    static std::string Excerpt(std::string_view text, size_t limit = ExcerptBytes);
    static constexpr size_t ExcerptBytes = 64;

    // A JSON string literal of text, quotes included.
    static std::string Quote(std::string_view text);
};

} // namespace lumbrix
