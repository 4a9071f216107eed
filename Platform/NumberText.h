#pragma once
#include <string>
#include <string_view>

namespace platform {

// printf-style number text that never depends on the process locale: the point is always ".".

// "%f": fixed notation with six digits after the point; infinities and NaN as "inf", "-inf", "nan".
std::string FormatFloat(double value);
// "%.*f" with the given number of digits after the point.
std::string FormatFixed(double value, int digits);

// Reads a number the way atof/strtod do in the "C" locale: leading blanks, an optional sign, the longest
// valid prefix. Returns true and sets value when a number was read, sets end to the index after it.
bool ParseDouble(std::string_view text, double &value, std::size_t *end = nullptr);
// The decimal integer at the start of a text: leading blanks, an optional sign, digits. The one scanner behind every
// integer the engine reads.
struct IntegerText {
    bool negative = false;
    unsigned long long magnitude = 0; // meaningless when overflow is set
    bool overflow = false;            // the digits make more than the largest magnitude asked for
    std::size_t end = 0;              // the index after the last digit
};
// False when no digit follows the blanks and the sign.
bool ScanInteger(std::string_view text, unsigned long long largest, IntegerText &out);
// Reads an integer the way strtol does with base 10 (clamped to the range of long long on overflow).
bool ParseInteger(std::string_view text, long long &value, std::size_t *end = nullptr);

// atof / atoi forms: 0 when nothing could be read.
double Atof(std::string_view text);
int Atoi(std::string_view text);

} // namespace platform
