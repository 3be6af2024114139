#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace lumbrix {

// A table text with numbered placeholders, parsed once: "{0}", "{1}" ... take the values in
// order, "{{" and "}}" are single braces. Anything else stays as written: a placeholder without a
// value ("{2}" with two values), one that is not closed or not a plain number ("{", "{0",
// "{x}", "{0:N0}"). Table text never reaches a printf-style formatter.
class TextFormat {
public:
    TextFormat() = default;
    explicit TextFormat(std::string_view text);

    std::string Apply(const std::vector<std::string>& values) const;
    // The common case of whole numbers, written in decimal.
    std::string Apply(std::initializer_list<long long> values) const;

private:
    struct Placeholder {
        size_t Index;
        std::string Written;
    };
    std::vector<std::variant<std::string, Placeholder>> parts_;
};

} // namespace lumbrix
