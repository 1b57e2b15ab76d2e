/*
 * Fixes the stored forms of LandmarkCategory and LandmarkInfo: the raw texts, the icons and the
 * JSON keys. Category texts must match exactly, and a landmark needs all four of its keys to
 * decode.
 */
#include "Foundation/Keyed.h"
#include "Models/LandmarkInfo.h"

#include <gtest/gtest.h>

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

TEST(LandmarkCategoryTest, CasesIconsAndStrictRawValues) {
    // The rows follow the order of allCases, since the two are compared index by index.
    const std::tuple<LandmarkCategory, const char*, const char*> rows[] = {
        {LandmarkCategory::civicMonument, "Civic Monument", "🗽"},
        {LandmarkCategory::publicPark, "Public Park", "🌳"},
        {LandmarkCategory::historicPlaza, "Historic Plaza", "\u26F2\uFE0F"},
        {LandmarkCategory::culturalCenter, "Cultural Center", "\U0001F3DB\uFE0F"},
    };
    const auto all = allCases<LandmarkCategory>();
    // Stops the test on a size difference, because the loop would otherwise index past the end of
    // rows.
    ASSERT_EQ(all.size(), std::size(rows));
    for (std::size_t i = 0; i < all.size(); ++i) {
        const auto& [category, raw, emoji] = rows[i];
        EXPECT_EQ(all[i], category);
        EXPECT_EQ(rawValue(category), raw);
        EXPECT_EQ(icon(category), emoji);
        EXPECT_EQ(fromRawValue<LandmarkCategory>(raw), category);
    }
    // The identifier, other letter cases and empty text are all refused.
    for (const char* text : {"publicPark", "Public park", "public park", ""}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(fromRawValue<LandmarkCategory>(text));
        EXPECT_THROW(keyed::decodeValue<LandmarkCategory>(Json(text)), DecodingError);
    }
}

TEST(LandmarkInfoTest, KeyedFormAndEquality) {
    const std::string text =
        R"({"name":"Old Square","category":"Historic Plaza","bonusDescription":"+2 HX/turn","turnHXBonus":2})";
    const auto json = keyed::parseJson(text);
    const auto landmark = keyed::decodeValue<LandmarkInfo>(json);
    EXPECT_EQ(landmark, (LandmarkInfo{"Old Square", LandmarkCategory::historicPlaza, "+2 HX/turn", 2}));
    // Comparing the dumped text also fixes the order in which the keys are written.
    EXPECT_EQ(keyed::encodeValue(landmark).dump(), text);

    for (const char* key : {"name", "category", "bonusDescription", "turnHXBonus"}) {
        SCOPED_TRACE(key);
        // Works on a fresh copy, so just one key is missing in each round.
        auto missing = json;
        missing.erase(key);
        EXPECT_THROW(keyed::decodeValue<LandmarkInfo>(missing), DecodingError);
    }

    auto richer = landmark;
    richer.turnHXBonus = 3;
    EXPECT_NE(richer, landmark);
}

} // namespace
} // namespace tessavo
