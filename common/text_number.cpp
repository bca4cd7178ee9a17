// to_number, in a file of its own: it brings the C library's reading of decimal numbers, which a
// program that reads no fractional number need not carry.
#include <cstdlib>
#include <string>

#include "common/text.h"
#include "common/text_chars.h"

namespace mt {
namespace {

// The C library's reading of a decimal number, correctly rounded, infinity or 0 out of range. On
// Windows the MinGW run-time's own, as msvcrt's strtod may miss the last bit.
double read_decimal(const std::string& digits) {
#ifdef __MINGW32__
    return __mingw_strtod(digits.c_str(), nullptr);
#else
    return std::strtod(digits.c_str(), nullptr);
#endif
}

}  // namespace

double to_number(const GbkText& text) {
    std::string t = fold_full_width(text.view());
    std::size_t p = 0;
    while (p < t.size() && is_blank(static_cast<unsigned char>(t[p]))) ++p;
    bool negative = false;
    if (p < t.size() && (t[p] == '+' || t[p] == '-')) negative = t[p++] == '-';

    std::size_t begin = p;
    std::size_t int_digits = 0, frac_digits = 0;
    while (p < t.size() && is_digit(static_cast<unsigned char>(t[p]))) ++p, ++int_digits;
    if (p < t.size() && t[p] == '.') {
        ++p;
        while (p < t.size() && is_digit(static_cast<unsigned char>(t[p]))) ++p, ++frac_digits;
    }
    if (int_digits + frac_digits == 0) return 0.0;
    if (p < t.size() && (t[p] == 'e' || t[p] == 'E')) {
        std::size_t q = p + 1;
        if (q < t.size() && (t[q] == '+' || t[q] == '-')) ++q;
        if (q < t.size() && is_digit(static_cast<unsigned char>(t[q]))) {
            while (q < t.size() && is_digit(static_cast<unsigned char>(t[q]))) ++q;
            p = q;
        }
    }

    // Not from_chars, which would bring the C++ library's exception machinery into a Windows
    // program.
    double value = read_decimal(t.substr(begin, p - begin));
    return negative ? -value : value;
}

}  // namespace mt
