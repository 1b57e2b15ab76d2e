/*
 * Pins the small building blocks that other code relies on: dates, identifiers, random draws,
 * clocks, rounding, text and distances. Each test is independent and feeds literal inputs to free
 * functions or value types. The cases cluster at edges where a plausible simpler implementation
 * would give another answer, such as negative division, halves next to the limits of a double, and
 * characters made of several code points.
 */
#include "Foundation/Clock.h"
#include "Foundation/Date.h"
#include "Foundation/Geo.h"
#include "Foundation/Keyed.h"
#include "Foundation/Numbers.h"
#include "Foundation/Random.h"
#include "Foundation/Text.h"
#include "Foundation/UUID.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

TEST(DateTest, ReferenceDateAndKeyedForm) {
    // 978307200 is the Unix time of midnight UTC on 1 January 2001, the zero point from which a
    // Date counts its seconds.
    EXPECT_EQ(Date::fromUnixTime(978307200).timeIntervalSinceReferenceDate, 0);
    const Date d(12.5);
    EXPECT_EQ(Json(d).dump(), "12.5");
    // The keyed form is a bare number of seconds, so whole numbers decode and date text is
    // refused.
    EXPECT_EQ(keyed::decodeValue<Date>(Json(100)), Date(100));
    EXPECT_THROW(keyed::decodeValue<Date>(Json("2001-01-01")), DecodingError);
    EXPECT_DOUBLE_EQ(d.addingTimeInterval(2.5).timeIntervalSince(d), 2.5);
}

TEST(UUIDTest, TextFormAndParsing) {
    const auto parsed = UUID::parse("e621e1f8-c36c-495a-93fc-0c247a3e6e5f");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->uuidString(), "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    EXPECT_EQ(UUID::parse(parsed->uuidString()), parsed);
    // The bad forms are empty text, missing hyphens, a final G that is no hex digit, and an
    // underscore where a hyphen belongs. Lower case is accepted on input, but output is upper
    // case.
    for (const char* bad : {"", "E621E1F8C36C495A93FC0C247A3E6E5F", "E621E1F8-C36C-495A-93FC-0C247A3E6E5G",
                            "E621E1F8-C36C-495A-93FC_0C247A3E6E5F"})
        EXPECT_FALSE(UUID::parse(bad)) << bad;
    EXPECT_THROW(keyed::decodeValue<UUID>(Json("nope")), DecodingError);

    // Equal seeds must give equal identifiers. Position 14 follows 8 digits, a hyphen, 4 digits
    // and another hyphen, which is where the version digit sits.
    SeededRandomSource a(7), b(7);
    const auto u = UUID::generate(a);
    EXPECT_EQ(u, UUID::generate(b));
    EXPECT_EQ(u.uuidString()[14], '4') << "version 4";
    EXPECT_NE(UUID::generate(), UUID::generate());
}

TEST(RandomTest, RangesAndDeterminism) {
    SeededRandomSource r(42);
    std::set<std::int64_t> seen;
    // Integer ranges include both ends, while real ranges exclude the upper one. The fixed seed
    // makes the result repeatable, and 2000 draws are ample to meet all five values.
    for (int i = 0; i < 2000; ++i) {
        const auto v = r.nextInt(-2, 2);
        ASSERT_GE(v, -2);
        ASSERT_LE(v, 2);
        seen.insert(v);
        const auto d = r.nextDouble(1.0, 3.0);
        ASSERT_GE(d, 1.0);
        ASSERT_LT(d, 3.0);
    }
    EXPECT_EQ(seen.size(), 5u);
    // A range of one value is valid; only a reversed one throws.
    EXPECT_EQ(r.nextInt(5, 5), 5);
    EXPECT_THROW(r.nextInt(3, 2), std::invalid_argument);

    SeededRandomSource x(1), y(1);
    std::vector<int> a{1, 2, 3, 4, 5, 6}, b = a;
    x.shuffle(a);
    y.shuffle(b);
    EXPECT_EQ(a, b);
}

TEST(ClockTest, ManualClockIsInjectable) {
    ManualClock clock(Date(10));
    clock.advance(5);
    EXPECT_EQ(clock.now(), Date(15));
    const auto t0 = steadyUptimeSeconds();
    // Two readings may fall on the same tick, so the later one need only be no smaller.
    EXPECT_GE(steadyUptimeSeconds(), t0);
}

TEST(NumbersTest, RoundingAndFloorDivision) {
    struct Case { double in; std::int64_t out; };
    // 0.49999999999999994 is the largest double below 0.5. Adding 0.5 to it rounds up to 1, so
    // rounding by adding a half and taking the floor would wrongly return 1.
    for (auto c : {Case{2.5, 3}, Case{-2.5, -3}, Case{-0.4, 0}, Case{0.49999999999999994, 0}, Case{1.5, 2}})
        EXPECT_EQ(roundHalfAwayFromZero(c.in), c.out) << c.in;
    // The inline rounding against the library, across the edge of its fast range and on halves near it.
    for (double v : {0.5, -0.5, 0.49999999999999994, -0.49999999999999994, 1e-300, -0.0, 4503599627370495.5,
                     -4503599627370495.5, 0x1p52, -0x1p52, 0x1p52 + 1, 0x1p53 + 2, -0x1p62, 1e300}) {
        EXPECT_EQ(roundedHalfAwayFromZero(v), std::round(v)) << v;
        EXPECT_EQ(roundHalfAwayFromZero(v), std::llround(v)) << v;
    }
    // NaN never equals itself, so it needs its own check.
    EXPECT_TRUE(std::isnan(roundedHalfAwayFromZero(std::numeric_limits<double>::quiet_NaN())));
    EXPECT_EQ(roundedHalfAwayFromZero(-std::numeric_limits<double>::infinity()), -std::numeric_limits<double>::infinity());

    struct Div { std::int64_t a, b, q, m; };
    // Built-in division truncates, giving -3 and -1 for -7 by 2; flooring gives -4 and 1. The
    // remainder takes the divisor's sign, so -1 by 64 lands in block -1 at offset 63.
    for (auto c : {Div{7, 2, 3, 1}, Div{-7, 2, -4, 1}, Div{7, -2, -4, -1}, Div{-7, -2, 3, -1}, Div{-64, 64, -1, 0},
                   Div{-1, 64, -1, 63}, Div{0, 64, 0, 0}}) {
        EXPECT_EQ(floorDiv(c.a, c.b), c.q) << c.a << "/" << c.b;
        EXPECT_EQ(floorMod(c.a, c.b), c.m) << c.a << "%" << c.b;
    }
    EXPECT_EQ(hashing::bits(-1), 0xFFFFFFFFFFFFFFFFull);
}

// The text is the shortest that reads back as the same value, with ".0" added to whole numbers.
// Very large and very small values switch to an exponent, and those get no ".0".
TEST(NumbersTest, RealTextIsShortestWithPointZero) {
    struct Case { double in; const char* out; };
    for (auto c : {Case{1.0, "1.0"}, Case{0.75, "0.75"}, Case{100000.0, "100000.0"}, Case{-2.5, "-2.5"},
                   Case{0.1, "0.1"}, Case{0.0, "0.0"}, Case{1e16, "1e+16"}, Case{0.0001, "0.0001"},
                   Case{0.00001, "1e-05"}, Case{123.456, "123.456"}, Case{1.0 / 3.0, "0.3333333333333333"},
                   Case{9007199254740992.0, "9007199254740992.0"}})
        EXPECT_EQ(formatReal(c.in), c.out) << c.out;
    EXPECT_EQ(formatReal(std::nan("")), "nan");
    EXPECT_EQ(formatReal(-std::numeric_limits<double>::infinity()), "-inf");
    // A float must be formatted as a float: widened to double first, 0.1f would print as
    // 0.10000000149011612.
    EXPECT_EQ(formatReal(0.1f), "0.1");
}

TEST(TextTest, GraphemesAndTrimming) {
    struct Case { const char* in; std::size_t count; };
    // Counts follow what a reader sees as one character: joined emoji and combining accents count
    // once, and regional letters pair into flags. A carriage return joins only a line feed
    // directly after it, so "\r\r\n\n" is three and "\n\r" is two.
    for (auto c : {Case{"", 0}, Case{"abc", 3}, Case{"e\u0301", 1}, Case{"🇫🇷🇩🇪", 2},
                   Case{"👨‍👩‍👧", 1}, Case{"Straße", 6}, Case{"🏳️‍🌈x", 2},
                   Case{"a\r\nb", 3}, Case{"\r\r\n\n", 3}, Case{"\n\r", 2}, Case{"#00E5FF", 7}})
        EXPECT_EQ(text::graphemeCount(c.in), c.count) << c.in;
    EXPECT_EQ(text::graphemePrefix("👨‍👩‍👧abc", 2), "👨‍👩‍👧a");
    EXPECT_EQ(text::graphemePrefix("ab", 5), "ab");
    EXPECT_EQ(text::trimWhitespaceAndNewlines(" \t\n\u00A0 ne\u2028 \u0085"), "ne");
    EXPECT_EQ(text::trimWhitespaceAndNewlines("  "), "");
    EXPECT_EQ(text::trimWhitespaceAndNewlines("a b"), "a b");
}

TEST(TextTest, CaseMappingAndCategories) {
    // Upper-casing can lengthen text, as ß becomes SS, so sizes from before the call do not hold
    // after it.
    EXPECT_EQ(text::uppercased("Straße-7"), "STRASSE-7");
    EXPECT_EQ(text::lowercased("ÀÉÎ"), "àéî");
    EXPECT_TRUE(text::caseInsensitiveEquals("you", "YOU"));
    EXPECT_TRUE(text::caseInsensitiveEquals("STRASSE", "straße"));
    EXPECT_FALSE(text::caseInsensitiveEquals("you", "yo"));
    EXPECT_TRUE(text::isLetter(U'ж'));
    EXPECT_TRUE(text::isMark(U'\u0301'));
    // Decimal digits of any script count, whereas ½ is a number but no digit.
    EXPECT_TRUE(text::isDecimalDigit(U'٣'));
    EXPECT_FALSE(text::isDecimalDigit(U'½'));
    EXPECT_TRUE(text::isNumber(U'½'));
    EXPECT_FALSE(text::isLetter(U'_'));
    EXPECT_EQ(text::toUTF8(text::toUTF32("h€llo🙂")), "h€llo🙂");
}

TEST(GeoTest, GeodesicDistanceOnWgs84) {
    EXPECT_DOUBLE_EQ(geodesicDistanceMeters(10, 20, 10, 20), 0);
    // One degree of latitude at the equator on WGS-84.
    EXPECT_NEAR(geodesicDistanceMeters(0, 0, 1, 0), 110574.389, 0.01);
    // A degree of longitude at the equator is longer than one of latitude because the ellipsoid is
    // flattened; a sphere would give the same length for both.
    EXPECT_NEAR(geodesicDistanceMeters(0, 0, 0, 1), 111319.491, 0.01);
}

} // namespace
} // namespace tessavo
