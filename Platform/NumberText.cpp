/*
 * Formats and reads numbers with std::to_chars and std::from_chars, which ignore the locale.
 * ParseDouble handles blanks, sign, infinity and NaN itself and leaves the digits to from_chars.
 * Integers pass through layers: ScanInteger collects sign and magnitude, ParseInteger clamps them
 * to long long, and Atoi clamps once more to int. Nothing is kept between calls, and a failed
 * ParseDouble or ParseInteger leaves value and end untouched.
 */
#include "Platform/NumberText.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace platform {

namespace {

// A fixed list instead of isspace, whose answer can follow the locale.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

std::size_t SkipBlanks(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) {
        ++i;
    }
    return i;
}

// Only the text is folded to lower case, so word must be given in lower case. The index at must
// not exceed the text's size, or the unsigned subtraction wraps.
bool StartsWithNoCase(std::string_view text, std::size_t at, std::string_view word) {
    if (text.size() - at < word.size()) {
        return false;
    }
    for (std::size_t k = 0; k < word.size(); ++k) {
        char c = text[at + k];
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
        if (c != word[k]) {
            return false;
        }
    }
    return true;
}

} // namespace

std::string FormatFixed(double value, int digits) {
    if (std::isnan(value)) {
        return std::signbit(value) ? "-nan" : "nan";
    }
    if (std::isinf(value)) {
        return value < 0 ? "-inf" : "inf";
    }
    // The largest double has 309 digits before the point, so about 200 more fit behind it. Text
    // that does not fit comes back as "0".
    char buffer[512];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, digits);
    if (result.ec != std::errc()) {
        return "0";
    }
    return std::string(buffer, result.ptr);
}

std::string FormatFloat(double value) {
    return FormatFixed(value, 6);
}

bool ParseDouble(std::string_view text, double &value, std::size_t *end) {
    std::size_t i = SkipBlanks(text);
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // from_chars has no sign of its own beyond '-', and no "inf"/"nan" spellings with a '+'.
    if (StartsWithNoCase(text, i, "inf")) {
        // The short spelling is enough: "info" reads as infinity and ends after three characters,
        // while the full "infinity" moves the end to eight.
        std::size_t stop = i + 3;
        if (StartsWithNoCase(text, i, "infinity")) {
            stop = i + 8;
        }
        value = negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
        if (end) {
            *end = stop;
        }
        return true;
    }
    if (StartsWithNoCase(text, i, "nan")) {
        value = std::numeric_limits<double>::quiet_NaN();
        if (end) {
            *end = i + 3;
        }
        return true;
    }
    // from_chars would accept a minus of its own, so without this test "+-5" would read as a
    // number.
    if (i >= text.size() || !((text[i] >= '0' && text[i] <= '9') || text[i] == '.')) {
        return false;
    }
    double parsed = 0.0;
    const char *first = text.data() + i;
    const auto result = std::from_chars(first, text.data() + text.size(), parsed, std::chars_format::general);
    if (result.ec == std::errc::invalid_argument) {
        return false;
    }
    if (result.ec == std::errc::result_out_of_range) {
        // strtod gives HUGE_VAL for an overflow; an underflow reads as 0.
        std::size_t k = static_cast<std::size_t>(result.ptr - text.data());
        bool tiny = false;
        // from_chars leaves parsed unset when out of range, so the exponent's sign chooses the
        // result: "1e-999" gives 0 and "1e999" gives infinity.
        for (std::size_t e = i; e < k; ++e) {
            if (text[e] == 'e' || text[e] == 'E') {
                tiny = e + 1 < k && text[e + 1] == '-';
                break;
            }
        }
        parsed = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    }
    // The sign is applied last, so "-0" gives a negative zero.
    value = negative ? -parsed : parsed;
    if (end) {
        *end = static_cast<std::size_t>(result.ptr - text.data());
    }
    return true;
}

// largest must be at least 9, so that subtracting a digit from it cannot wrap.
bool ScanInteger(std::string_view text, unsigned long long largest, IntegerText &out) {
    out = IntegerText{};
    std::size_t i = SkipBlanks(text);
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        out.negative = text[i] == '-';
        ++i;
    }
    if (i >= text.size() || text[i] < '0' || text[i] > '9') {
        return false;
    }
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        const unsigned digit = static_cast<unsigned>(text[i] - '0');
        // Tests whether the next digit still fits without computing a product that could overflow.
        // With largest 255 and magnitude 25, digit 5 passes (250 / 10 = 25) and digit 6 does not
        // (249 / 10 = 24).
        if (out.overflow || out.magnitude > (largest - digit) / 10) {
            // The loop goes on after an overflow, so that end still lands behind the last digit.
            out.overflow = true;
        } else {
            out.magnitude = out.magnitude * 10 + digit;
        }
    }
    out.end = i;
    return true;
}

bool ParseInteger(std::string_view text, long long &value, std::size_t *end) {
    IntegerText scanned;
    if (!ScanInteger(text, std::numeric_limits<unsigned long long>::max(), scanned)) {
        return false;
    }
    const bool negative = scanned.negative;
    const unsigned long long magnitude = scanned.magnitude;
    const bool overflow = scanned.overflow;
    const std::size_t k = scanned.end;
    // The negative range reaches one further: 9223372036854775808 is valid only with a minus.
    const unsigned long long limit = negative
                                         ? static_cast<unsigned long long>(std::numeric_limits<long long>::max()) + 1
                                         : static_cast<unsigned long long>(std::numeric_limits<long long>::max());
    if (overflow || magnitude > limit) {
        value = negative ? std::numeric_limits<long long>::min() : std::numeric_limits<long long>::max();
    } else if (negative) {
        // The magnitude of the minimum does not fit in long long, so it is returned directly
        // instead of negated.
        value = magnitude == limit ? std::numeric_limits<long long>::min() : -static_cast<long long>(magnitude);
    } else {
        value = static_cast<long long>(magnitude);
    }
    if (end) {
        *end = k;
    }
    return true;
}

double Atof(std::string_view text) {
    double value = 0.0;
    return ParseDouble(text, value) ? value : 0.0;
}

// Clamps in two steps: "3000000000" fits long long and is then cut to 2147483647.
int Atoi(std::string_view text) {
    long long value = 0;
    if (!ParseInteger(text, value)) {
        return 0;
    }
    if (value > std::numeric_limits<int>::max()) {
        return std::numeric_limits<int>::max();
    }
    if (value < std::numeric_limits<int>::min()) {
        return std::numeric_limits<int>::min();
    }
    return static_cast<int>(value);
}

} // namespace platform
