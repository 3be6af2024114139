/*
 * Parses and formats numbers and booleans in one culture-independent text form. Real numbers first
 * pass through Normalise, which strips blanks and ',' separators and reduces the sign, infinity
 * and NaN spellings to a compact text that std::from_chars can read. Results out of range are then
 * sorted into infinity or zero with DecimalMagnitude. Whole numbers skip normalisation: the
 * trimmed text, with any '+' dropped, goes straight to from_chars, and the throwing variant
 * converts again only to tell overflow from bad format. Formatting takes to_chars' shortest form
 * and rewrites the exponent as upper-case 'E' with at least two digits.
 */
#include "engine/util/Invariant.h"

#include "engine/util/Exceptions.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

namespace tarvel2d::Invariant {
namespace {

// A fixed set of six ASCII whitespace characters; unlike std::isspace, it does not change with the
// C locale.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

std::string FormatError(std::string_view text) {
    return "The input string '" + std::string(text) + "' was not in a correct format.";
}

// Removes blanks around the number and the group separators inside its integer part; checks the shape.
bool Normalise(std::string_view text, std::string& out) {
    std::string_view t = Trim(text);
    out.clear();
    size_t i = 0;
    // Only '-' is copied into out; a '+' is consumed and dropped, because from_chars accepts no
    // leading '+'.
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
        if (t[i] == '-')
            out.push_back('-');
        ++i;
    }
    std::string_view rest = t.substr(i);
    // The special words must match the whole remainder in any letter case, so "-Infinity" gives
    // "-inf", while "Infinityx" falls through to the digit scan and fails.
    if (EqualsIgnoreCase(rest, "infinity") || rest == "\xE2\x88\x9E") {
        out += "inf";
        return true;
    }
    // NaN overwrites out, so any sign written before it is discarded.
    if (EqualsIgnoreCase(rest, "nan")) {
        out = "nan";
        return true;
    }
    bool digits = false;
    // Commas are accepted anywhere among the integer digits, even leading or repeated: "1,,2"
    // becomes "12" and ",5" becomes "5".
    for (; i < t.size() && (std::isdigit(static_cast<unsigned char>(t[i])) || t[i] == ','); ++i) {
        if (t[i] == ',')
            continue;
        digits = true;
        out.push_back(t[i]);
    }
    // The fraction may stand alone or trail, because either part can set digits: ".5" and "5."
    // both pass here.
    if (i < t.size() && t[i] == '.') {
        out.push_back('.');
        for (++i; i < t.size() && std::isdigit(static_cast<unsigned char>(t[i])); ++i) {
            digits = true;
            out.push_back(t[i]);
        }
    }
    // Text with no digit in either part is rejected, such as "", "-", "." or "e5".
    if (!digits)
        return false;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        out.push_back('e');
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-'))
            out.push_back(t[i++]);
        bool expDigits = false;
        for (; i < t.size() && std::isdigit(static_cast<unsigned char>(t[i])); ++i) {
            expDigits = true;
            out.push_back(t[i]);
        }
        // An exponent marker needs at least one digit, so "1e" and "1e+" fail.
        if (!expDigits)
            return false;
    }
    return i == t.size();
}

template <typename T> bool TryParseReal(std::string_view text, T& value) {
    std::string clean;
    if (!Normalise(text, clean))
        return false;
    const char* first = clean.data();
    const char* last = clean.data() + clean.size();
    bool negative = false;
    // clean holds at least one character here, because Normalise succeeds only after writing a
    // digit or a special word.
    if (*first == '-') {
        negative = true;
        ++first;
    }
    std::string_view body(first, static_cast<size_t>(last - first));
    if (body == "inf") {
        value = negative ? -std::numeric_limits<T>::infinity() : std::numeric_limits<T>::infinity();
        return true;
    }
    if (body == "nan") {
        value = std::numeric_limits<T>::quiet_NaN();
        return true;
    }
    T parsed{};
    // The sign was removed beforehand, so from_chars reads only the magnitude and the sign is
    // reapplied at the end; "-0" therefore gives a negative zero.
    auto [end, ec] = std::from_chars(first, last, parsed);
    if (end != last)
        return false;
    // Example for double: "1e400" is out of range with DecimalMagnitude 400, so it becomes
    // infinity; "1e-400" has magnitude 1-1-400 = -400, so it becomes zero.
    if (ec == std::errc::result_out_of_range) {
        // Too large becomes infinity and too small becomes zero, as the usual parsers do.
        parsed = DecimalMagnitude(body) > 0 ? std::numeric_limits<T>::infinity() : T(0);
    } else if (ec != std::errc()) {
        return false;
    }
    value = negative ? -parsed : parsed;
    return true;
}

template <typename T> std::string FormatReal(T value) {
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "Infinity" : "-Infinity";
    if (value == 0)
        return std::signbit(value) ? "-0" : "0";
    char buffer[64];
    // Called without a format, to_chars picks the shortest text that reads back to the same value,
    // in fixed or exponent form.
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string s(buffer, end);
    const size_t e = s.find('e');
    if (e == std::string::npos)
        return s;
    // "1e+20" -> "1E+20", "1e-05" keeps two exponent digits.
    std::string mantissa = s.substr(0, e);
    char sign = s[e + 1];
    std::string digits = s.substr(e + 2);
    while (digits.size() < 2)
        digits.insert(digits.begin(), '0');
    return mantissa + "E" + sign + digits;
}

// The text to convert: blanks trimmed and one optional sign, '+' dropped (the conversion takes
// only '-'). "+-5" has two signs and gives nothing.
std::string_view WholeBody(std::string_view text) {
    std::string_view t = Trim(text);
    if (!t.empty() && t.front() == '+') {
        t.remove_prefix(1);
        if (!t.empty() && t.front() == '-')
            return {};
    }
    return t;
}

// Unlike the real parsers, this takes no grouping, fraction or exponent: from_chars stops at the
// ',' of "1,000", and the end check then fails it. An empty body fails before conversion.
template <typename T> bool TryParseWhole(std::string_view text, T& value) {
    std::string_view t = WholeBody(text);
    if (t.empty())
        return false;
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
    return ec == std::errc() && end == t.data() + t.size();
}

// The Try path runs first. Only on failure is the text converted again, to choose
// OverflowException for a full-length token out of range (such as "99999999999" for int) over
// FormatException.
template <typename T> T ParseWhole(std::string_view text) {
    T value{};
    if (TryParseWhole(text, value))
        return value;
    std::string_view t = WholeBody(text);
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
    if (ec == std::errc::result_out_of_range && end == t.data() + t.size())
        throw OverflowException(sizeof(T) == 4 ? "Value was either too large or too small for an Int32."
                                               : "Value was either too large or too small for an Int64.");
    throw FormatException(FormatError(text));
}

} // namespace

// Counts the significant integer digits and adds the exponent. When the integer part is all zero,
// it instead subtracts the zeros that lead the fraction. Example: "00.0031e5" has no significant
// integer digit, two leading fraction zeros and exponent 5, giving 5-2-1 = 2 (the value 310);
// "450" has three integer digits, giving 2. An all-zero number returns 0 before the exponent is
// read, so "0e999" gives 0.
long long DecimalMagnitude(std::string_view number) {
    size_t i = !number.empty() && (number.front() == '-' || number.front() == '+') ? 1 : 0;
    long long integerDigits = 0;
    long long leadingZeros = 0;
    bool significant = false;
    for (; i < number.size() && std::isdigit(static_cast<unsigned char>(number[i])); ++i) {
        significant = significant || number[i] != '0';
        integerDigits += significant ? 1 : 0;
    }
    if (i < number.size() && number[i] == '.') {
        for (++i; i < number.size() && std::isdigit(static_cast<unsigned char>(number[i])); ++i) {
            if (!significant && number[i] == '0')
                ++leadingZeros;
            significant = significant || number[i] != '0';
        }
    }
    if (!significant)
        return 0;
    long long exponent = 0;
    if (i < number.size() && (number[i] == 'e' || number[i] == 'E')) {
        ++i;
        const bool negative = i < number.size() && number[i] == '-';
        if (i < number.size() && (number[i] == '+' || number[i] == '-'))
            ++i;
        // Far beyond any floating-point range already; saturating keeps the sum from overflowing.
        for (; i < number.size() && std::isdigit(static_cast<unsigned char>(number[i])); ++i)
            exponent = std::min(exponent * 10 + (number[i] - '0'), 1'000'000'000'000LL);
        if (negative)
            exponent = -exponent;
    }
    return integerDigits > 0 ? integerDigits - 1 + exponent : exponent - leadingZeros - 1;
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::string ToLower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

bool TryParseFloat(std::string_view text, float& value) {
    return TryParseReal(text, value);
}
bool TryParseDouble(std::string_view text, double& value) {
    return TryParseReal(text, value);
}

float ParseFloat(std::string_view text) {
    float value = 0;
    // Text out of range does not throw here, because TryParseReal has already turned it into
    // infinity or zero; only malformed text raises FormatException.
    if (!TryParseReal(text, value))
        throw FormatException(FormatError(text));
    return value;
}

double ParseDouble(std::string_view text) {
    double value = 0;
    if (!TryParseReal(text, value))
        throw FormatException(FormatError(text));
    return value;
}

bool TryParseInt(std::string_view text, int& value) {
    return TryParseWhole(text, value);
}
int ParseInt(std::string_view text) {
    return ParseWhole<int>(text);
}
long long ParseLong(std::string_view text) {
    return ParseWhole<long long>(text);
}

bool TryParseBool(std::string_view text, bool& value) {
    // Only the two whole words count once trimmed, so "1", "yes" and "t" fail.
    std::string_view t = Trim(text);
    if (EqualsIgnoreCase(t, "true")) {
        value = true;
        return true;
    }
    if (EqualsIgnoreCase(t, "false")) {
        value = false;
        return true;
    }
    return false;
}

bool ParseBool(std::string_view text) {
    bool value = false;
    if (!TryParseBool(text, value))
        throw FormatException("String '" + std::string(text) + "' was not recognized as a valid Boolean.");
    return value;
}

std::string FormatFloat(float value) {
    return FormatReal(value);
}
std::string FormatDouble(double value) {
    return FormatReal(value);
}

} // namespace tarvel2d::Invariant
