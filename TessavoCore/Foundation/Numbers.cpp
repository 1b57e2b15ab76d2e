/*
 * Both overloads feed one template, which takes the shortest digits and exponent from
 * std::to_chars and then lays out the text itself. Zero and non-finite values return before that
 * step. The overloads differ in the type, which decides the digits, and in the threshold for
 * exponent form.
 */
#include "Foundation/Numbers.h"

#include <charconv>
#include <cstdlib>
#include <limits>

namespace tessavo {

namespace {

template <typename T>
std::string formatShortest(T value, double exponentThreshold) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    // Zero must leave here: its magnitude is below 1e-4, so it would come out as "0e+00".
    if (value == 0) return std::signbit(value) ? "-0.0" : "0.0";

    // Shortest round-trip digits and decimal exponent, from the scientific form "d.ddde+XX".
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    std::string sci(buffer, result.ptr);
    const bool negative = sci[0] == '-';
    if (negative) sci.erase(0, 1);
    const auto ePos = sci.find('e');
    const int exponent = std::atoi(sci.c_str() + ePos + 1);
    std::string digits;
    for (std::size_t i = 0; i < ePos; ++i)
        if (sci[i] != '.') digits.push_back(sci[i]);

    std::string out = negative ? "-" : "";
    const double magnitude = std::fabs(static_cast<double>(value));
    // Both comparisons are strict, so a value equal to the threshold still gets positional form.
    if (magnitude < 1e-4 || magnitude > exponentThreshold) {
        out += digits[0];
        if (digits.size() > 1) {
            out += '.';
            out += digits.substr(1);
        }
        out += 'e';
        out += exponent < 0 ? '-' : '+';
        const int absExp = std::abs(exponent);
        if (absExp < 10) out += '0';
        out += std::to_string(absExp);
        return out;
    }
    if (exponent < 0) {
        out += "0.";
        // 0.00075 has digits "75" and exponent -4, so three zeros precede the digits.
        out.append(static_cast<std::size_t>(-exponent - 1), '0');
        out += digits;
        return out;
    }
    const auto integerDigits = static_cast<std::size_t>(exponent) + 1;
    // 100000 has the single digit "1" and exponent 5: six integer digits, so five zeros are
    // padded.
    if (digits.size() <= integerDigits) {
        out += digits;
        out.append(integerDigits - digits.size(), '0');
        out += ".0";
    } else {
        out += digits.substr(0, integerDigits);
        out += '.';
        out += digits.substr(integerDigits);
    }
    return out;
}

} // namespace

std::string formatReal(double value) { return formatShortest(value, 0x1.0p53); }

std::string formatReal(float value) { return formatShortest(value, 0x1.0p24); }

} // namespace tessavo
