/*
 * Splits a table text into literal and placeholder parts once, in order; Apply joins them, putting
 * in a value for each placeholder whose index has one.
 */
#include "widgets/text/TextFormat.h"

namespace lumbrix {

namespace {
// More digits than any table has values; longer numbers stay as text.
constexpr size_t MaxIndexDigits = 6;
} // namespace

TextFormat::TextFormat(std::string_view text) {
    std::string literal;
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        // Doubled braces are checked before placeholders, so "{{0}}" reads as the literal "{0}".
        if ((c == '{' || c == '}') && i + 1 < text.size() && text[i + 1] == c) {
            literal += c;
            i += 2;
            continue;
        }
        if (c == '{') {
            size_t end = i + 1;
            while (end < text.size() && text[end] >= '0' && text[end] <= '9') {
                ++end;
            }
            const size_t digits = end - (i + 1);
            // At most six digits keeps std::stoul within range; the closing brace must follow the
            // digits directly.
            if (digits > 0 && digits <= MaxIndexDigits && end < text.size() && text[end] == '}') {
                // The pending literal is stored first, keeping the parts in text order.
                if (!literal.empty()) {
                    parts_.emplace_back(std::move(literal));
                    literal.clear();
                }
                parts_.emplace_back(Placeholder{std::stoul(std::string(text.substr(i + 1, digits))),
                                                std::string(text.substr(i, end + 1 - i))});
                i = end + 1;
                continue;
            }
        }
        // Anything else, a lone "}" or an unfinished "{", is kept as a literal character.
        literal += c;
        ++i;
    }
    if (!literal.empty()) {
        parts_.emplace_back(std::move(literal));
    }
}

std::string TextFormat::Apply(const std::vector<std::string>& values) const {
    std::string out;
    for (const auto& part : parts_) {
        if (const auto* literal = std::get_if<std::string>(&part)) {
            out += *literal;
            continue;
        }
        const auto& placeholder = std::get<Placeholder>(part);
        // For example "{2}" with two values stays "{2}".
        out += placeholder.Index < values.size() ? values[placeholder.Index] : placeholder.Written;
    }
    return out;
}

std::string TextFormat::Apply(std::initializer_list<long long> values) const {
    std::vector<std::string> texts;
    texts.reserve(values.size());
    for (long long value : values) {
        // Written by std::to_string: plain decimal, a minus sign for negatives, no grouping.
        texts.push_back(std::to_string(value));
    }
    return Apply(texts);
}

} // namespace lumbrix
