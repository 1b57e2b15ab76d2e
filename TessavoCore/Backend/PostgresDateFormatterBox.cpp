/*
 * Converts between ISO-8601 timestamp text and Date. Parsing walks the text once with a cursor,
 * checks the ranges, turns the calendar date into a day count and shifts the result by the zone
 * offset. Formatting goes the other way through whole microseconds and always prints UTC. The
 * calendar arithmetic is done on integers, independent of the system's time zone and locale, and
 * the shared instance holds no state.
 */
#include "Backend/PostgresDateFormatterBox.h"

#include "Foundation/Keyed.h"
#include "Foundation/Numbers.h"
#include "Foundation/Text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace tessavo {

namespace {

constexpr bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Reads exactly `count` ASCII digits at `pos`.
bool readDigits(std::string_view text, std::size_t& pos, std::size_t count, std::int64_t& out) {
    // On failure neither the cursor nor the output changes.
    if (pos + count > text.size()) return false;
    std::int64_t value = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const char c = text[pos + i];
        if (!isDigit(c)) return false;
        value = value * 10 + (c - '0');
    }
    pos += count;
    out = value;
    return true;
}

bool expect(std::string_view text, std::size_t& pos, char c) {
    if (pos >= text.size() || text[pos] != c) return false;
    ++pos;
    return true;
}

// 2000 and 2024 are leap years, 1900 is not.
constexpr bool isLeapYear(std::int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// The month indexes the table, so it must already be known to lie in 1 to 12.
constexpr std::int64_t daysInMonth(std::int64_t y, std::int64_t m) {
    constexpr std::int64_t days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && isLeapYear(y) ? 29 : days[m - 1];
}

// Days from 1970-01-01 to the given proleptic Gregorian date.
constexpr std::int64_t daysFromCivil(std::int64_t y, std::int64_t m, std::int64_t d) {
    // Years are counted from March, which puts the leap day at the very end: January and February
    // belong to the year before.
    y -= m <= 2 ? 1 : 0;
    const std::int64_t era = floorDiv(y, 400);
    const std::int64_t yoe = y - era * 400;
    // Day of the March-based year, from 0: 1 March gives 0 and 29 February gives 337 + 28 = 365.
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 719468 is the count this formula reaches for 1970-01-01: 4 * 146097 + 135080, so that date
    // becomes day 0.
    return era * 146097 + doe - 719468;
}

struct Civil {
    std::int64_t year, month, day, hour, minute, second;
};

Civil civilFromUnixSeconds(std::int64_t seconds) {
    // Rounds down so that times before 1970 work: -1 gives day -1 and second 86399, which is
    // 1969-12-31T23:59:59.
    const std::int64_t days = floorDiv(seconds, 86400);
    const std::int64_t secondOfDay = seconds - days * 86400;
    const std::int64_t z = days + 719468;
    const std::int64_t era = floorDiv(z, 146097);
    const std::int64_t doe = z - era * 146097;
    // Takes out the leap days gathered so far, so that dividing by 365 gives the year within the
    // 400-year era, 0 to 399.
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Months counted from March as 0. Day 306 gives month 10, which is January, and day of month
    // 306 - 306 + 1 = 1.
    const std::int64_t mp = (5 * doy + 2) / 153;
    const std::int64_t d = doy - (153 * mp + 2) / 5 + 1;
    const std::int64_t m = mp < 10 ? mp + 3 : mp - 9;
    const std::int64_t y = yoe + era * 400 + (m <= 2 ? 1 : 0);
    return {y, m, d, secondOfDay / 3600, (secondOfDay / 60) % 60, secondOfDay % 60};
}

// Whole microseconds since 1970, so that a value read from "….789" does not print as "….788".
std::int64_t unixMicroseconds(Date date) {
    return std::llround(date.timeIntervalSince1970() * 1e6);
}

std::string formatCivil(const Civil& c) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04lld-%02lld-%02lldT%02lld:%02lld:%02lld", static_cast<long long>(c.year),
                  static_cast<long long>(c.month), static_cast<long long>(c.day), static_cast<long long>(c.hour),
                  static_cast<long long>(c.minute), static_cast<long long>(c.second));
    return buffer;
}

} // namespace

const PostgresDateFormatterBox& PostgresDateFormatterBox::shared() {
    static const PostgresDateFormatterBox instance;
    return instance;
}

std::optional<Date> PostgresDateFormatterBox::parse(std::string_view input) const {
    const std::string trimmed = text::trimWhitespaceAndNewlines(input);
    const std::string_view t(trimmed);
    if (t.empty()) return std::nullopt;
    // The cast matters where char is signed: bytes from 0x80 up would otherwise be negative and
    // pass.
    for (const char c : t)
        if (static_cast<unsigned char>(c) >= 0x80) return std::nullopt;

    // \A(\d{4})-(\d{2})-(\d{2})[T ](\d{2}):(\d{2}):(\d{2})(?:\.(\d+))?(?:([Zz])|([+-])(\d{2})(?::?(\d{2}))?)?\z
    std::size_t pos = 0;
    std::int64_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (!readDigits(t, pos, 4, year) || !expect(t, pos, '-') || !readDigits(t, pos, 2, month) ||
        !expect(t, pos, '-') || !readDigits(t, pos, 2, day))
        return std::nullopt;
    if (pos >= t.size() || (t[pos] != 'T' && t[pos] != ' ')) return std::nullopt;
    ++pos;
    if (!readDigits(t, pos, 2, hour) || !expect(t, pos, ':') || !readDigits(t, pos, 2, minute) ||
        !expect(t, pos, ':') || !readDigits(t, pos, 2, second))
        return std::nullopt;

    std::string_view fractionDigits;
    if (pos < t.size() && t[pos] == '.') {
        const std::size_t start = pos + 1;
        std::size_t end = start;
        while (end < t.size() && isDigit(t[end])) ++end;
        // A point must be followed by at least one digit.
        if (end == start) return std::nullopt;
        fractionDigits = t.substr(start, end - start);
        pos = end;
    }

    // Stays 0 for "Z" and for text without a zone, so both are read as UTC.
    int offsetSign = 0;
    std::int64_t offsetHours = 0, offsetMinutes = 0;
    if (pos < t.size()) {
        const char c = t[pos];
        if (c == 'Z' || c == 'z') {
            ++pos;
        } else if (c == '+' || c == '-') {
            offsetSign = c == '-' ? -1 : 1;
            ++pos;
            if (!readDigits(t, pos, 2, offsetHours)) return std::nullopt;
            // Accepts "+05", "+0530" and "+05:30"; "+05:" fails because a colon calls for minutes.
            if (pos < t.size()) {
                if (t[pos] == ':') ++pos;
                if (!readDigits(t, pos, 2, offsetMinutes)) return std::nullopt;
            }
        } else {
            return std::nullopt;
        }
    }
    if (pos != t.size()) return std::nullopt;

    // Year 0000, hour 24 and second 60 are refused. The month has to be checked here, before
    // daysInMonth uses it as an index.
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    if (day > daysInMonth(year, month)) return std::nullopt;

    double fraction = 0;
    if (!fractionDigits.empty()) {
        // Digits beyond the ninth are cut off, not rounded. from_chars expects a point whatever
        // the locale.
        const std::string digits = "0." + std::string(fractionDigits.substr(0, 9));
        const auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), fraction);
        if (ec != std::errc() || ptr != digits.data() + digits.size()) return std::nullopt;
    }

    if (offsetHours > 23 || offsetMinutes > 59) return std::nullopt;
    const std::int64_t offset = offsetSign * (offsetHours * 3600 + offsetMinutes * 60);

    const std::int64_t unixSeconds = daysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
    // Date counts from 2001-01-01 UTC, which is 978307200 in Unix time. 2001-01-01T05:30:00+05:30
    // has an offset of 19800 and gives 0. The whole seconds are subtracted as integers before the
    // fraction joins.
    const double sinceReference = static_cast<double>(unixSeconds - offset - 978307200LL) + fraction;
    return Date(sinceReference);
}

std::string PostgresDateFormatterBox::isoFractionalString(Date date) const {
    const std::int64_t micros = unixMicroseconds(date);
    // Both divisions round down, which keeps the fraction positive before 1970: one millisecond
    // earlier prints as 1969-12-31T23:59:59.999Z.
    const std::int64_t millis = floorDiv(micros, 1000);
    const Civil civil = civilFromUnixSeconds(floorDiv(millis, 1000));
    char fraction[24];
    std::snprintf(fraction, sizeof fraction, ".%03lldZ", static_cast<long long>(floorMod(millis, 1000)));
    return formatCivil(civil) + fraction;
}

std::string PostgresDateFormatterBox::isoString(Date date) const {
    // The fraction is dropped towards the earlier second, so 1.9 prints as second 1.
    return formatCivil(civilFromUnixSeconds(floorDiv(unixMicroseconds(date), 1000000))) + "Z";
}

Date decodePostgresDate(const ParsedJson& value) {
    const std::string text = keyed::decodeString(value);
    // Text that does not parse becomes an exception carrying that text, so no default date is
    // substituted.
    if (const auto date = PostgresDateFormatterBox::shared().parse(text)) return *date;
    throw DecodingError("Invalid Postgres ISO-8601 timestamp: " + text);
}

} // namespace tessavo
