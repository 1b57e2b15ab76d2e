#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace tessavo {

// Halves away from zero, as std::round, without the library call: every grid conversion rounds several times.
// Below 2^52 in magnitude the truncation and the remainder are exact; larger values, infinities and NaN take
// the library's path.
inline double roundedHalfAwayFromZero(double value) {
    const double magnitude = std::fabs(value);
    if (!(magnitude < 0x1p52)) return std::round(value);
    // Adding 2^52 rounds the magnitude to the nearest integer, ties to even; a tie rounded down is moved up.
    // Both steps are exact below 2^52, and none branches.
    const double nearest = (magnitude + 0x1p52) - 0x1p52;
    return std::copysign(nearest + static_cast<double>(nearest - magnitude == -0.5), value);
}

// Grid rounding: halves go away from zero (2.5 -> 3, -2.5 -> -3).
inline std::int64_t roundHalfAwayFromZero(double value) {
    if (!(std::fabs(value) < 0x1p52)) return std::llround(value);
    return static_cast<std::int64_t>(roundedHalfAwayFromZero(value));
}

// Floor division and its matching remainder (C++ '/' truncates toward zero). divisor must not be 0.
constexpr std::int64_t floorDiv(std::int64_t dividend, std::int64_t divisor) {
    const std::int64_t q = dividend / divisor;
    return (dividend % divisor != 0 && ((dividend < 0) != (divisor < 0))) ? q - 1 : q;
}
constexpr std::int64_t floorMod(std::int64_t dividend, std::int64_t divisor) {
    return dividend - floorDiv(dividend, divisor) * divisor;
}

// Sums and differences that stop at the 64-bit limits instead of overflowing: for numbers other clients send,
// and for sums over an unbounded number of values.
constexpr std::int64_t saturatingAdd(std::int64_t a, std::int64_t b) {
    std::int64_t out = 0;
    if (__builtin_add_overflow(a, b, &out))
        return b < 0 ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
    return out;
}
constexpr std::int64_t saturatingSub(std::int64_t a, std::int64_t b) {
    std::int64_t out = 0;
    if (__builtin_sub_overflow(a, b, &out))
        return b < 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    return out;
}

template <typename T>
constexpr T clampValue(T value, T low, T high) {
    return value < low ? low : (high < value ? high : value);
}

namespace hashing {

// Two's-complement bits of a signed value, for hashes that must be identical on every device.
constexpr std::uint64_t bits(std::int64_t value) { return static_cast<std::uint64_t>(value); }

// Output mix of the SplitMix64 generator.
constexpr std::uint64_t splitMix64Finalize(std::uint64_t x) {
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

} // namespace hashing

// Shortest text that reads back the same double, with ".0" on whole numbers ("1.0", "0.75", "100000.0");
// exponent form below 1e-4 and above 2^53 ("1e-05", "1e+16"); "nan", "inf", "-inf". Never locale-dependent.
std::string formatReal(double value);

// The same for a 32-bit float (shortest text that reads back the same float).
std::string formatReal(float value);

} // namespace tessavo
