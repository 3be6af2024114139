/*
 * Reads the corrections table: each line, with everything from '#' on dropped, splits into words
 * "<level> <bucket> <kind> ..." and becomes one Correction, or throws a runtime_error naming the
 * source and the line. ParseNumber and ParseOffset are also used to read solutions and level
 * attributes, and accept only a whole string that is a finite number. Load reads a file and passes
 * its text to Parse; For then returns one level's corrections for one bucket.
 */
#include "BucketTable.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace lumbrix::levelbuckets {

std::optional<float> ParseNumber(const std::string& text) {
    float value = 0.0f;
    const char* begin = text.data();
    const char* end = begin + text.size();
    // "+1" is refused outright; a minus sign is accepted by from_chars.
    if (begin != end && *begin == '+')
        return std::nullopt;
    const auto [at, error] = std::from_chars(begin, end, value);
    // The whole text must be read and the value finite: "1.5" gives 1.5, while "", "1.5px", "inf"
    // and "nan" give none.
    if (error != std::errc() || at != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<Offset> ParseOffset(const std::string& text) {
    // Split at the first comma: "3,-4" gives {3, -4}; "3,4,5" fails because "4,5" is no number,
    // and "3," fails on its empty side.
    const std::size_t comma = text.find(',');
    if (comma == std::string::npos)
        return std::nullopt;
    const std::optional<float> x = ParseNumber(text.substr(0, comma));
    const std::optional<float> y = ParseNumber(text.substr(comma + 1));
    if (!x || !y)
        return std::nullopt;
    return Offset{*x, *y};
}

namespace {

std::optional<int> WholeNumber(const std::string& text) {
    int value = 0;
    const auto [at, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Negative, empty, partly numeric ("7a") or out-of-range text gives none.
    if (error != std::errc() || at != text.data() + text.size() || value < 0)
        return std::nullopt;
    return value;
}

} // namespace

BucketTable BucketTable::Parse(const std::string& text, const std::string& source) {
    BucketTable table;
    std::istringstream lines(text);
    std::string raw;
    for (int number = 1; std::getline(lines, raw); ++number) {
        // Words split on whitespace, so a '\r' left by a CRLF file does not become part of a word,
        // and a line with no words is skipped without error.
        const std::string line = raw.substr(0, raw.find('#'));
        std::istringstream words(line);
        std::vector<std::string> parts;
        for (std::string word; words >> word;)
            parts.push_back(word);
        if (parts.empty())
            continue;
        const std::string where = source + ", line " + std::to_string(number);
        const auto fail = [&](const std::string& why) { throw std::runtime_error(where + ": " + why); };
        // Only a ceiling may have three words; the exact count for each kind is checked below.
        if (parts.size() < 3 || (parts.size() < 4 && parts[2] != "ceiling"))
            fail("a correction is '<level> <bucket> shift|move|touches|ceiling ...'");
        Correction correction;
        correction.Where = where;
        const std::optional<int> level = WholeNumber(parts[0]);
        if (!level)
            fail("'" + parts[0] + "' is no level number");
        correction.Level = *level;
        // "base" leaves Bucket as default-constructed, so base corrections carry that value.
        if (parts[1] == "16X9" || parts[1] == "4X3")
            correction.Bucket = parts[1];
        else if (parts[1] != "base")
            fail("the bucket is 16X9, 4X3 or base, not '" + parts[1] + "'");
        const std::string& kind = parts[2];
        if (kind == "shift" && parts.size() == 4) {
            const std::optional<float> dy = ParseNumber(parts[3]);
            if (!dy)
                fail("'" + parts[3] + "' is no number of pixels");
            correction.What = Correction::Kind::Shift;
            correction.By = {0.0f, *dy};
        } else if (kind == "move" && parts.size() == 5) {
            const std::optional<Offset> by = ParseOffset(parts[4]);
            if (!by)
                fail("'" + parts[4] + "' is no offset dx,dy");
            correction.What = Correction::Kind::Move;
            correction.Item = parts[3];
            correction.By = *by;
        } else if (kind == "touches" && parts.size() == 5) {
            // "5-9" gives frames 5 to 9 and "7" gives 7 to 7; "9-5" and "5-" fail.
            const std::size_t dash = parts[3].find('-');
            const std::optional<int> first = WholeNumber(parts[3].substr(0, dash));
            const std::optional<int> last =
                dash == std::string::npos ? first : WholeNumber(parts[3].substr(dash + 1));
            const std::optional<Offset> by = ParseOffset(parts[4]);
            if (!first || !last || *last < *first)
                fail("'" + parts[3] + "' is no frame range first-last");
            if (!by)
                fail("'" + parts[4] + "' is no offset dx,dy");
            correction.What = Correction::Kind::Touches;
            correction.First = *first;
            correction.Last = *last;
            correction.By = *by;
        } else if (kind == "ceiling" && parts.size() == 3) {
            correction.What = Correction::Kind::Ceiling;
        } else {
            fail("'" + kind + "' with " + std::to_string(parts.size() - 3) +
                 " values is no correction: shift <dy>, move <id> <dx>,<dy>, touches <first>-<last> <dx>,<dy> "
                 "or ceiling");
        }
        // Only a second shift for the same level and bucket is refused; any number of moves and
        // touches may be given, and the layout applies them in table order.
        for (const Correction& earlier : table.corrections_)
            if (earlier.Level == correction.Level && earlier.Bucket == correction.Bucket &&
                earlier.What == Correction::Kind::Shift && correction.What == Correction::Kind::Shift)
                fail("level " + parts[0] + " already has a shift in this bucket (" + earlier.Where + ")");
        table.corrections_.push_back(correction);
    }
    return table;
}

BucketTable BucketTable::Load(const std::string& path) {
    // Binary mode keeps the bytes as they are; the file's name becomes the source in every
    // message.
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw std::runtime_error(path + " cannot be read");
    std::ostringstream text;
    text << file.rdbuf();
    return Parse(text.str(), path);
}

// Returned in table order, which is the order the layout applies them.
std::vector<Correction> BucketTable::For(int level, const std::string& bucket) const {
    std::vector<Correction> found;
    for (const Correction& correction : corrections_)
        if (correction.Level == level && correction.Bucket == bucket)
            found.push_back(correction);
    return found;
}

} // namespace lumbrix::levelbuckets
