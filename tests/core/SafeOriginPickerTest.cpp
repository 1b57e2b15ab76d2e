/*
 * Checks the four starting places offered around a home hex: where they lie, how far off they are
 * and what their texts and privacy flags say. Without an anchor the distance follows from the grid
 * scale; with one it is the geodesic distance between hex centres, and the preset no longer
 * matters. Subtitles quote that distance in whole metres, which subtitleNumber reads back out, so
 * a change to the distance or the wording shows up in several tests.
 */
#include "Foundation/Geo.h"
#include "Models/Onboarding/SafeOriginPicker.h"

#include <gtest/gtest.h>

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

using P = SafeOriginPicker;

// Gives the digits between '~' and the next 'm', so "~51m away" yields "51". The search for 'm'
// starts at the tilde because earlier words such as "Home" contain that letter too. A subtitle
// without a tilde comes back whole, since npos + 1 wraps to 0.
std::string subtitleNumber(const SafeOriginOption& o) {
    const auto tilde = o.subtitle.find('~');
    return o.subtitle.substr(tilde + 1, o.subtitle.find('m', tilde) - tilde - 1);
}

TEST(SafeOriginPickerTest, OptionsWithoutAnchor) {
    const auto options = P::generateOptions({0, 0}, std::nullopt, HexGridScalePreset::canonical);
    ASSERT_EQ(options.size(), 4u);
    EXPECT_EQ(options[0].coordinate, (HexCoordinate{1, 0}));
    // The neighbouring hex is one step away. The subtitle cuts the fraction instead of rounding:
    // 51.96 reads as 51, and 103.92 further down as 103.
    EXPECT_EQ(options[0].offsetDistanceMeters, 51.96152422706631);
    EXPECT_EQ(options[0].subtitle, "Offsets your base ~51m away so your exact physical residence is never exposed.");
    EXPECT_EQ(options[1].coordinate, (HexCoordinate{1, -2}));
    // (1, -2) is two steps out, and the distance is steps times spacing: 2 x 51.96.
    EXPECT_EQ(options[1].offsetDistanceMeters, 103.92304845413263);
    EXPECT_EQ(options[1].subtitle,
              "Anchors your Home Base in a public park or recreational green space ~103m away.");
    EXPECT_EQ(options[2].coordinate, (HexCoordinate{-1, 2}));
    EXPECT_EQ(options[2].subtitle, "Anchors your base at a bustling street intersection ~103m away.");
    EXPECT_EQ(options[3].coordinate, (HexCoordinate{0, 0}));
    EXPECT_EQ(options[3].offsetDistanceMeters, 0);
    EXPECT_EQ(options[3].subtitle,
              "Caution: Other players in your shard will see your exact real-world residential location.");

    const std::string ids[] = {"safe-origin-neighborhood", "safe-origin-park", "safe-origin-plaza", "safe-origin-exact"};
    const SafeOriginType types[] = {SafeOriginType::offsetNeighborhood, SafeOriginType::nearbyPark,
                                    SafeOriginType::civicPlaza, SafeOriginType::exactLocation};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(options[i].id, ids[i]);
        EXPECT_EQ(options[i].type, types[i]);
        EXPECT_EQ(options[i].isPrivacySafe, i < 3);
        EXPECT_EQ(options[i].recommendedBadge.has_value(), i == 0);
    }
    EXPECT_EQ(options[0].recommendedBadge, "Recommended");
    EXPECT_EQ(P::defaultSafeOrigin({0, 0}, std::nullopt, HexGridScalePreset::canonical), options[0]);

    // The options are fixed offsets added to the home hex: (10, -4) plus (1, -2) is (11, -6).
    const auto shifted = P::generateOptions({10, -4}, std::nullopt, HexGridScalePreset::canonical);
    const HexCoordinate expected[] = {{11, -4}, {11, -6}, {9, -2}, {10, -4}};
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(shifted[i].coordinate, expected[i]);
}

TEST(SafeOriginPickerTest, ScalesWithoutAnchor) {
    struct Case { HexGridScalePreset preset; const char* near; const char* far; };
    // The far number is cut from the doubled, unrounded distance, so it can exceed twice the near
    // one: standard gives 77 and 155, not 154.
    const Case cases[] = {{HexGridScalePreset::macro, "147", "294"}, {HexGridScalePreset::micro, "43", "86"},
                          {HexGridScalePreset::standard, "77", "155"}};
    for (const auto& c : cases) {
        const auto options = P::generateOptions({0, 0}, std::nullopt, c.preset);
        EXPECT_EQ(subtitleNumber(options[0]), c.near) << rawValue(c.preset);
        EXPECT_EQ(subtitleNumber(options[1]), c.far);
        EXPECT_EQ(subtitleNumber(options[2]), c.far);
    }
}

TEST(SafeOriginPickerTest, DistancesWithAnchor) {
    const LocationCoordinate2D anchor{60, 10};
    const HexCoordinate h{3, -1};
    const auto canonical = P::generateOptions(h, anchor, HexGridScalePreset::canonical);
    const auto macro = P::generateOptions(h, anchor, HexGridScalePreset::macro);
    EXPECT_EQ(canonical, macro) << "with an anchor the preset argument is not used";
    EXPECT_EQ(P::calculateOffsetDistance(h, h, anchor, HexGridScalePreset::canonical), 0);
    EXPECT_EQ(P::calculateOffsetDistance(h, h, std::nullopt, HexGridScalePreset::canonical), 0);

    const auto a = h.centerCoordinate(anchor, 0, 0);
    const auto b = canonical[0].coordinate.centerCoordinate(anchor, 0, 0);
    const double geodesic = geodesicDistanceMeters(a.latitude, a.longitude, b.latitude, b.longitude);
    EXPECT_EQ(canonical[0].offsetDistanceMeters, geodesic);
    EXPECT_NEAR(geodesic, 52.0, 0.5);
    EXPECT_EQ(subtitleNumber(canonical[0]), std::to_string(static_cast<long long>(geodesic)));
}

TEST(SafeOriginPickerTest, PrivacySafety) {
    EXPECT_FALSE(P::isCoordinatePrivacySafe({2, 3}, {2, 3}));
    // A single step counts as safe; no minimum distance applies.
    EXPECT_TRUE(P::isCoordinatePrivacySafe({3, 3}, {2, 3}));
    EXPECT_TRUE(P::isCoordinatePrivacySafe({-40, 9}, {2, 3}));
}

} // namespace
} // namespace tessavo
