/*
 * Parses a solution's text line by line, keeping every line's raw text and, for lines of the form
 * frame:x,y:rest, the frame, point and remaining text as a touch. Move shifts the kept points,
 * either all of them or those in a frame range, and Touches hands them out in line order. Text
 * rebuilds the whole text, writing touch lines from their possibly moved points and copying every
 * other line unchanged, so comments and unknown lines keep their places.
 */
#include "BucketSolution.h"

#include <charconv>
#include <cstdio>
#include <sstream>

namespace lumbrix::levelbuckets {

namespace {

// Two decimals at most, no trailing zeros: solutions are written in whole or half pixels.
std::string Number(float value) {
    // Two decimals, then trailing zeros and a bare point are cut: 12.50 gives "12.5", 3.00 gives
    // "3", and -0.001 prints "-0.00", is cut to "-0" and written "0".
    char text[48];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(value));
    std::string result = text;
    while (result.back() == '0')
        result.pop_back();
    if (result.back() == '.')
        result.pop_back();
    return result == "-0" ? "0" : result;
}

} // namespace

BucketSolution::BucketSolution(const std::string& text) {
    std::istringstream lines(text);
    std::string raw;
    for (int number = 1; std::getline(lines, raw); ++number) {
        Line line;
        line.Raw = raw;
        const std::size_t first = raw.find_first_not_of(" \t\r");
        const std::size_t colon = raw.find(':');
        // A touch needs a first non-blank character other than '#' and a colon; the frame is read
        // from that character, so leading blanks are skipped.
        if (first != std::string::npos && raw[first] != '#' && colon != std::string::npos) {
            const std::size_t second = raw.find(':', colon + 1);
            const std::string frame = raw.substr(first, colon - first);
            const std::string point =
                raw.substr(colon + 1, second == std::string::npos ? std::string::npos : second - colon - 1);
            int value = 0;
            const auto [end, error] = std::from_chars(frame.data(), frame.data() + frame.size(), value);
            const std::optional<Offset> at = ParseOffset(point);
            // "12:@box:begin" fails here because "@box" is no x,y pair, so it stays a raw line
            // copied as it is and never moves.
            if (error == std::errc() && end == frame.data() + frame.size() && at && second != std::string::npos) {
                line.IsTouch = true;
                line.Step = {value, *at, number, false};
                // Rest keeps everything from the second colon on, such as ":begin:1", so Text can
                // append it after the rewritten point.
                line.Rest = raw.substr(second);
                // levelrun skips trailing blanks; so does the copy.
                while (!line.Rest.empty() && (line.Rest.back() == ' ' || line.Rest.back() == '\t' ||
                                              line.Rest.back() == '\r'))
                    line.Rest.pop_back();
                // rfind from position 0 only matches at the start: ":begin:1" is a begin, ":move"
                // is not.
                line.Step.Begin = line.Rest.rfind(":begin", 0) == 0;
            }
        }
        lines_.push_back(line);
    }
}

void BucketSolution::Move(Offset by) {
    for (Line& line : lines_)
        if (line.IsTouch)
            line.Step.At = {line.Step.At.X + by.X, line.Step.At.Y + by.Y};
}

// Both frame bounds are inclusive.
void BucketSolution::Move(Offset by, int first, int last) {
    for (Line& line : lines_)
        if (line.IsTouch && line.Step.Frame >= first && line.Step.Frame <= last)
            line.Step.At = {line.Step.At.X + by.X, line.Step.At.Y + by.Y};
}

std::vector<BucketSolution::Touch> BucketSolution::Touches() const {
    std::vector<Touch> touches;
    for (const Line& line : lines_)
        if (line.IsTouch)
            touches.push_back(line.Step);
    return touches;
}

std::string BucketSolution::Text() const {
    std::string text;
    for (const Line& line : lines_) {
        if (line.IsTouch)
            text += std::to_string(line.Step.Frame) + ":" + Number(line.Step.At.X) + "," + Number(line.Step.At.Y) +
                    line.Rest;
        else
            text += line.Raw;
        // Every line, the last included, ends in a newline, even when the input's last line had
        // none.
        text += '\n';
    }
    return text;
}

} // namespace lumbrix::levelbuckets
