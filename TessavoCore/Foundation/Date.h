/*
 * Holds a moment as one double, so shifting, subtracting, ordering and hashing all work directly
 * on that number. Unix seconds are converted on the way in and out by a single fixed offset.
 */
#pragma once

#include "Foundation/Json.h"

#include <compare>
#include <string>

namespace tessavo {

// A point in time as seconds since 2001-01-01 00:00:00 UTC; that number is also its keyed form.
struct Date {
    // The 31 years from 1970 to 2001 hold 8 leap days: 11323 days of 86400 seconds each. Unix time
    // 978307200 therefore becomes 0.
    static constexpr double unixEpochOffset = 978307200.0;

    double timeIntervalSinceReferenceDate = 0;

    constexpr Date() = default;
    constexpr explicit Date(double secondsSinceReferenceDate)
        : timeIntervalSinceReferenceDate(secondsSinceReferenceDate) {}

    static constexpr Date fromUnixTime(double seconds) { return Date(seconds - unixEpochOffset); }
    static constexpr Date distantPast() { return Date(-63114076800.0); }
    static constexpr Date distantFuture() { return Date(63113904000.0); }

    constexpr double timeIntervalSince1970() const { return timeIntervalSinceReferenceDate + unixEpochOffset; }
    constexpr double timeIntervalSince(Date other) const {
        return timeIntervalSinceReferenceDate - other.timeIntervalSinceReferenceDate;
    }
    constexpr Date addingTimeInterval(double seconds) const {
        return Date(timeIntervalSinceReferenceDate + seconds);
    }

    // Comparing doubles gives a partial order: a NaN date is neither before, after nor equal to
    // another.
    constexpr auto operator<=>(const Date&) const = default;
    constexpr bool operator==(const Date&) const = default;
};

void to_json(Json& j, const Date& date);
void from_json(const ParsedJson& j, Date& date);

} // namespace tessavo

template <>
struct std::hash<tessavo::Date> {
    std::size_t operator()(const tessavo::Date& d) const noexcept {
        return std::hash<double>{}(d.timeIntervalSinceReferenceDate);
    }
};
