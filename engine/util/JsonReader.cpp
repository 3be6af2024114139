#include "engine/util/JsonReader.h"

#include "engine/util/Invariant.h"

#include <charconv>
#include <iterator>
#include <string_view>
#include <system_error>

namespace tarvel2d {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The end of the number token at start as the JSON lexer reads it, or npos when the text there
// is not a whole number token (the parser reports that as a syntax error).
std::size_t NumberEnd(const std::string& text, std::size_t start) {
    std::size_t i = start;
    auto digits = [&] {
        std::size_t first = i;
        while (i < text.size() && IsDigit(text[i]))
            ++i;
        return i > first;
    };
    if (i < text.size() && text[i] == '-')
        ++i;
    if (i < text.size() && text[i] == '0')
        ++i;
    else if (!digits())
        return std::string::npos;
    if (i < text.size() && text[i] == '.') {
        ++i;
        if (!digits())
            return std::string::npos;
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            ++i;
        if (!digits())
            return std::string::npos;
    }
    return i;
}

// Whether a well-formed number token lies beyond double range (too large, not too small).
bool Overflows(std::string_view token) {
    double value = 0.0;
    auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
    return error == std::errc::result_out_of_range && Invariant::DecimalMagnitude(token) > 0;
}

} // namespace

void JsonReader::ClampHugeNumbers(std::string& text) {
    std::size_t i = 0;
    while (i < text.size()) {
        char c = text[i];
        if (c == '"') {
            for (++i; i < text.size() && text[i] != '"'; ++i)
                if (text[i] == '\\')
                    ++i;
            ++i;
            continue;
        }
        if (c != '-' && !IsDigit(c)) {
            ++i;
            continue;
        }
        std::size_t end = NumberEnd(text, i);
        if (end == std::string::npos) {
            ++i;
            continue;
        }
        std::string_view token(text.data() + i, end - i);
        if (Overflows(token)) {
            // Every number beyond double range is at least as long as its replacement.
            std::string replacement = token.front() == '-' ? "-1e308" : "1e308";
            replacement.resize(token.size(), ' ');
            text.replace(i, token.size(), replacement);
        }
        i = end;
    }
}

nlohmann::ordered_json JsonReader::Parse(std::istream& stream) {
    return Parse(std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()));
}

nlohmann::ordered_json JsonReader::Parse(std::istream& stream, const std::string& source) {
    try {
        return Parse(stream);
    } catch (const nlohmann::ordered_json::parse_error& error) {
        // "[json.exception.parse_error.101] parse error at line 1, column 2: syntax error ..."
        std::string detail = error.what();
        constexpr std::string_view lead = "parse error";
        if (const std::size_t at = detail.find(lead); at != std::string::npos)
            detail.erase(0, at + lead.size());
        if (detail.starts_with(" at "))
            detail.erase(0, 4);
        else if (detail.starts_with(": "))
            detail.erase(0, 2);
        throw nlohmann::ordered_json::parse_error::create(error.id, error.byte, source + ", " + detail, nullptr);
    }
}

nlohmann::ordered_json JsonReader::Parse(std::string text) {
    try {
        return nlohmann::ordered_json::parse(text);
    } catch (const nlohmann::ordered_json::out_of_range& error) {
        // 406: a number beyond double range; anything else is not ours to hide.
        if (error.id != 406)
            throw;
    }
    ClampHugeNumbers(text);
    return nlohmann::ordered_json::parse(text);
}

} // namespace tarvel2d
