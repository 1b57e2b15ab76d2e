/*
 * Checks the timestamp parser, the two ISO writers and the column decoder built on the parser.
 * Parsing turns text into seconds from 2001-01-01 UTC or gives an empty result. The decoder turns
 * that empty result into an error that quotes the text.
 */
#include "Backend/PostgresDateFormatterBox.h"

#include "Foundation/Keyed.h"

#include <gtest/gtest.h>

using namespace tessavo;

namespace TESSAVO_FILE_LOCAL {

// 2024-05-01T12:34:56Z
constexpr double kReference = 736259696.0;

std::optional<Date> parse(std::string_view text) { return PostgresDateFormatterBox::shared().parse(text); }

TEST(PostgresDateFormatterBoxTest, ReadsWhatPostgresPrints) {
    // An offset is subtracted to reach UTC, and its sign covers the minutes too: 07:04:56 at
    // -05:30 becomes 12:34:56. A missing offset means UTC. Year 1 lies five 400-year cycles before
    // the reference: 5 * 146097 days * 86400 seconds = 63113904000.
    const std::pair<const char*, double> cases[] = {
        {"2024-05-01 12:34:56+00", kReference},
        {"2024-05-01T12:34:56Z", kReference},
        {"2024-05-01T12:34:56z", kReference},
        {"2024-05-01T12:34:56", kReference},
        {"2024-05-01T12:34:56+00:00", kReference},
        {"2024-05-01 14:34:56+02", kReference},
        {"2024-05-01T14:34:56+02:00", kReference},
        {"2024-05-01T14:34:56+0200", kReference},
        {"2024-05-01 07:04:56-05:30", kReference},
        {"2024-05-01T12:34:56.5Z", kReference + 0.5},
        {"2024-05-01 12:34:56.789123+00", kReference + 0.789123},
        {"2024-05-01 12:34:56.123456789999+00", kReference + 0.123456789},
        {" \n2024-05-01T12:34:56Z\t\u00A0\u2003", kReference},
        {"2024-02-29T00:00:00Z", 730857600.0},
        {"2001-01-01T00:00:00Z", 0.0},
        {"0001-01-01T00:00:00Z", -63113904000.0},
    };
    for (const auto& [text, expected] : cases) {
        const auto date = parse(text);
        ASSERT_TRUE(date.has_value()) << text;
        // Near these values a double resolves steps of about 1.2e-7 seconds, so fractions need a
        // small tolerance.
        EXPECT_NEAR(date->timeIntervalSinceReferenceDate, expected, 1e-6) << text;
    }
    EXPECT_EQ(parse("2024-05-01 12:34:56.123456789123+00"), parse("2024-05-01 12:34:56.123456789+00"));
}

TEST(PostgresDateFormatterBoxTest, RefusesMalformedTexts) {
    // Includes near misses of accepted forms: a lower-case "t" fails although "z" passes, and a
    // no-break space may surround the text but not separate date from time. Day limits follow the
    // month and leap year, and neither second 60 nor hour 24 rolls over.
    const char* cases[] = {
        "",
        "   ",
        "2024-05-01",
        "2024-05-01T12:34",
        "2024-05-01t12:34:56Z",
        "2024-05-01  12:34:56Z",
        "02024-05-01T12:34:56Z",
        "24-05-01T12:34:56Z",
        "2024-5-01T12:34:56Z",
        "2024-05-01T12:34:60Z",
        "2024-05-01T24:00:00Z",
        "2024-05-01T12:60:00Z",
        "2024-00-01T12:34:56Z",
        "2024-13-01T12:34:56Z",
        "2024-05-00T12:34:56Z",
        "2024-05-32T12:34:56Z",
        "0000-05-01T12:34:56Z",
        "2023-02-29T12:34:56Z",
        "2024-04-31T12:34:56Z",
        "2024-05-01T12:34:56+24",
        "2024-05-01T12:34:56+05:60",
        "2024-05-01T12:34:56+5",
        "2024-05-01T12:34:56+05:3",
        "2024-05-01T12:34:56+05:",
        "2024-05-01T12:34:56.Z",
        "2024-05-01T12:34:56ZZ",
        "2024-05-01T12:34:56 UTC",
        "2024-05-01\u00A012:34:56Z",
        "２024-05-01T12:34:56Z",
        "2024-05-01T12:34:56Z\u00E9",
    };
    for (const char* text : cases) EXPECT_EQ(parse(text), std::nullopt) << text;
}

TEST(PostgresDateFormatterBoxTest, WritesMillisecondAndWholeSecondISOForms) {
    const auto& box = PostgresDateFormatterBox::shared();
    EXPECT_EQ(box.isoFractionalString(Date(kReference + 0.789)), "2024-05-01T12:34:56.789Z");
    EXPECT_EQ(box.isoFractionalString(Date(kReference)), "2024-05-01T12:34:56.000Z");
    // Milliseconds are cut, never rounded up into the next second.
    EXPECT_EQ(box.isoFractionalString(Date(kReference + 0.9999)), "2024-05-01T12:34:56.999Z");
    EXPECT_EQ(box.isoString(Date(kReference + 0.9999)), "2024-05-01T12:34:56Z");
    // Half a second before the reference belongs to the previous second, so whole seconds are
    // rounded down and not towards zero.
    EXPECT_EQ(box.isoString(Date(-0.5)), "2000-12-31T23:59:59Z");
    // What the parser reads, the formatter writes back.
    EXPECT_EQ(box.isoFractionalString(*parse("2024-05-01 12:34:56.789+00")), "2024-05-01T12:34:56.789Z");
    // An offset of -01 adds an hour, which carries the time into the next day, month and year.
    EXPECT_EQ(box.isoString(*parse("1999-12-31 23:59:59-01")), "2000-01-01T00:59:59Z");
}

TEST(PostgresDateFormatterBoxTest, DecodingATimestampColumn) {
    EXPECT_EQ(decodePostgresDate(Json("2024-05-01T12:34:56Z")), Date(kReference));
    try {
        decodePostgresDate(Json(" 2024-02-30T00:00:00Z"));
        FAIL() << "expected a decoding error";
    } catch (const DecodingError& e) {
        // The message repeats the column text exactly, including its leading space, although the
        // parser itself ignores outer spaces. The refusal comes from 30 February.
        EXPECT_EQ(e.message(), "Invalid Postgres ISO-8601 timestamp:  2024-02-30T00:00:00Z");
    }
    // A number is a type mismatch, not a timestamp text.
    try {
        decodePostgresDate(Json(12));
        FAIL() << "expected a decoding error";
    } catch (const DecodingError& e) {
        EXPECT_EQ(e.message().find("Invalid Postgres"), std::string::npos);
    }
}

} // namespace
