#pragma once

#include <istream>
#include <string>

#include <nlohmann/json.hpp>

namespace tarvel2d {

// Reads content JSON (standard JSON, members in document order). Syntax errors are the JSON
// library's parse_error. A number beyond the range of a double does not fail the document: it
// reads as 1e308 of its sign, a finite number that no float and no integer member accepts, so
// the member that holds it reports its own error and an ignored member costs nothing.
class JsonReader {
public:
    static nlohmann::ordered_json Parse(std::istream& stream);
    // As above; a syntax error stays a parse_error and names the source (a file's path) first.
    static nlohmann::ordered_json Parse(std::istream& stream, const std::string& source);
    static nlohmann::ordered_json Parse(std::string text);

    // Rewrites each number token beyond double range as 1e308 (or -1e308), padded with blanks to
    // its length so later syntax errors keep their positions. Strings are left alone.
    static void ClampHugeNumbers(std::string& text);
};

} // namespace tarvel2d
