#pragma once

#include <string>
#include <string_view>

namespace tarvel2d::Invariant {

// Numbers and booleans in content and settings text are culture-independent: '.' is the
// decimal point, ',' may group thousands, blanks around the number are allowed, and so
// are a leading sign and an exponent. Failures throw FormatException.
float ParseFloat(std::string_view text);
double ParseDouble(std::string_view text);
bool TryParseFloat(std::string_view text, float& value);
bool TryParseDouble(std::string_view text, double& value);

// The power of ten of the first significant digit of a decimal number written as digits, an
// optional fraction and exponent, with an optional sign ("-12.5e3" gives 4, "0.05" gives -2); 0
// when every digit is zero. Tells an out-of-range number too large from one too small.
long long DecimalMagnitude(std::string_view number);

// Whole numbers: blanks and one optional sign allowed; throws FormatException, or OverflowException when out
// of range.
int ParseInt(std::string_view text);
long long ParseLong(std::string_view text);
bool TryParseInt(std::string_view text, int& value);

// "True"/"False" in any letter case, blanks around allowed.
bool ParseBool(std::string_view text);
bool TryParseBool(std::string_view text, bool& value);

// Shortest text that reads back to the same value ("0.1", "1E+20", "NaN", "-Infinity").
std::string FormatFloat(float value);
std::string FormatDouble(double value);
inline const char* FormatBool(bool value) {
    return value ? "True" : "False";
}

std::string ToLower(std::string_view text);
bool EqualsIgnoreCase(std::string_view a, std::string_view b);
std::string_view Trim(std::string_view text);

} // namespace tarvel2d::Invariant
