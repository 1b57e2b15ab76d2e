/*
 * Picks usable hexadecimal text out of loose input: one function trims the ends by Unicode class,
 * the other reads a leading number byte by byte.
 */
#include "Foundation/HexText.h"

#include "Foundation/Text.h"

namespace tessavo::text {

namespace {

int hexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

std::string trimNonAlphanumerics(std::string_view text) {
    // Working on whole code points keeps a multi-byte letter at either end from being split.
    const auto cps = toUTF32(text);
    std::size_t begin = 0;
    std::size_t end = cps.size();
    while (begin < end && !isAlphanumeric(cps[begin])) ++begin;
    while (end > begin && !isAlphanumeric(cps[end - 1])) --end;
    return toUTF8(std::u32string_view(cps).substr(begin, end - begin));
}

std::optional<std::uint64_t> scanHexPrefix(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    // The prefix is skipped only when a hex digit follows; "0xg" keeps its "0" and reads as 0, not
    // as none.
    if (i + 2 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X') &&
        hexDigitValue(text[i + 2]) >= 0)
        i += 2;
    std::uint64_t value = 0;
    std::size_t digits = 0;
    for (; i < text.size() && hexDigitValue(text[i]) >= 0; ++i, ++digits) {
        // Once saturated, the value stays above this bound, so further digits cannot change it.
        // "1" followed by sixteen zeros saturates at its last digit.
        if (value > (UINT64_MAX >> 4)) value = UINT64_MAX;
        else value = (value << 4) | static_cast<std::uint64_t>(hexDigitValue(text[i]));
    }
    if (digits == 0) return std::nullopt;
    return value;
}

} // namespace tessavo::text
