/*
 * Checks how a bookmark's name is cleaned on construction, what its JSON holds and how tag texts
 * are read. The constructor trims, cuts and fills in names, while decoding takes the stored name
 * untouched, so the two paths are tested apart. Tag decoding is lenient about unknown text but not
 * about a value that is no string.
 */
#include "Foundation/Keyed.h"
#include "Models/TileBookmark.h"

#include <gtest/gtest.h>

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

// The id and dates are fixed so that the JSON can be compared literally; the dates 10 and 20 come
// out as 10.0 and 20.0.
TileBookmark make(std::string_view name, HexCoordinate c = {3, -2}) {
    return TileBookmark(UUID::parse("00000000-0000-4000-8000-000000000001").value(), c, name,
                        TileBookmarkTag::frontier, Date(10), Date(20));
}

TEST(TileBookmarkTest, ConstructorTrimsCutsAndNames) {
    // When trimming leaves nothing, the name is built from the coordinate instead.
    EXPECT_EQ(make("   ").name, "Hex (3, -2)");
    EXPECT_EQ(make("\n\t", {0, 0}).name, "Hex (0, 0)");
    EXPECT_EQ(make(" Ridge \n").name, "Ridge");
    EXPECT_EQ(make("Old  mill").name, "Old  mill");
    const std::string forty(40, 'a');
    EXPECT_EQ(make(forty).name, std::string(32, 'a'));
    // Cut by user-perceived characters: 33 flags (two code points each) keep 32 whole flags.
    std::string flags;
    for (int i = 0; i < 33; ++i) flags += "\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA";
    // Each flag takes 8 bytes, so 33 flags are 264 bytes and the cut leaves 256. A limit of 32
    // bytes would keep 4 flags, and one of 32 code points 16.
    EXPECT_EQ(make(flags).name, flags.substr(0, 32 * 8));
}

TEST(TileBookmarkTest, KeyedFormKeepsTheStoredName) {
    const auto bookmark = make("Ridge");
    const Json j = bookmark;
    EXPECT_EQ(j.dump(), R"({"id":"00000000-0000-4000-8000-000000000001","coordinate":{"q":3,"r":-2},)"
                        R"("name":"Ridge","tag":"Target","createdAt":10.0,"updatedAt":20.0})");
    EXPECT_EQ(keyed::decodeValue<TileBookmark>(j), bookmark);

    Json spaces = j;
    spaces["name"] = "   ";
    EXPECT_EQ(keyed::decodeValue<TileBookmark>(spaces).name, "   ");

    for (const char* key : {"id", "coordinate", "name", "tag", "createdAt", "updatedAt"}) {
        Json missing = j;
        missing.erase(key);
        EXPECT_THROW(keyed::decodeValue<TileBookmark>(missing), DecodingError) << key;
    }
}

TEST(TileBookmarkTagTest, TextsAndLenientDecoding) {
    EXPECT_EQ(Json(TileBookmarkTag::chokepoint).dump(), R"("Defense")");
    EXPECT_EQ(id(TileBookmarkTag::rally), "Favorite");
    EXPECT_EQ(emoji(TileBookmarkTag::farm), "\xF0\x9F\xAA\xB5");
    EXPECT_EQ(emoji(TileBookmarkTag::rally), "\xE2\xAD\x90\xEF\xB8\x8F");
    EXPECT_EQ(systemImage(TileBookmarkTag::landmark), "mappin.and.ellipse");
    EXPECT_EQ(tintHex(TileBookmarkTag::tradeHub), "#14B8A6");
    EXPECT_EQ(fromRawValue<TileBookmarkTag>("Trade"), TileBookmarkTag::tradeHub);
    EXPECT_EQ(fromRawValue<TileBookmarkTag>("Trade Hub"), std::nullopt);

    struct Case { const char* text; TileBookmarkTag tag; };
    // Several tags answer to two texts, and "Trade Hub", which fromRawValue refuses above, is
    // accepted here. Matching is case-sensitive: "defense" falls back to rally, as any unknown
    // text in the list does.
    for (const auto& c : {Case{"Defense", TileBookmarkTag::chokepoint}, Case{"Chokepoint", TileBookmarkTag::chokepoint},
                          Case{"Resource", TileBookmarkTag::farm}, Case{"Farm", TileBookmarkTag::farm},
                          Case{"Landmark", TileBookmarkTag::landmark}, Case{"Trade Hub", TileBookmarkTag::tradeHub},
                          Case{"Frontier", TileBookmarkTag::frontier}, Case{"Rally Point", TileBookmarkTag::rally},
                          Case{"defense", TileBookmarkTag::rally}, Case{"Home", TileBookmarkTag::rally},
                          Case{"", TileBookmarkTag::rally}})
        EXPECT_EQ(keyed::decodeValue<TileBookmarkTag>(Json(c.text)), c.tag) << c.text;
    EXPECT_THROW(keyed::decodeValue<TileBookmarkTag>(Json(3)), DecodingError);
}

} // namespace
} // namespace tessavo
