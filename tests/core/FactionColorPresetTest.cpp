/*
 * Fixes how colour text is cleaned, parsed and judged, from raw input up to the colours that
 * players and rivals end up with. Normalising looks only at length, parsing looks at the digits,
 * and the player and rival rules need both plus the test for reserved reds. Cyan #00E5FF is the
 * common fallback for text and for player colours.
 */
#include "Models/FactionColorPreset.h"

#include <gtest/gtest.h>

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

using RGB = FactionColorPreset::RGB;

// Stray characters are stripped at the ends only. "#12 345" keeps its inner space because six
// characters follow the hash, while "#12-3456" has seven and falls back.
TEST(FactionColorPresetTest, NormalizeHexTestsOnlyTheLength) {
    struct Case { const char* in; const char* out; };
    for (const auto& c : {Case{"e63946", "#E63946"}, Case{"  #ff0000 \n", "#FF0000"}, Case{"(#3b82f6);", "#3B82F6"},
                          Case{" #ggHH12 ", "#GGHH12"}, Case{"#12345", "#00E5FF"}, Case{"", "#00E5FF"},
                          Case{"#1234567", "#00E5FF"}, Case{"#12 345", "#12 345"}, Case{"#12-3456", "#00E5FF"}})
        EXPECT_EQ(FactionColorPreset::normalizeHex(c.in), c.out) << c.in;
}

// The scan stops at the first character that is no hex digit, and what was read becomes the whole
// number. "12GG34" yields 0x12, or 18, which lands in the lowest byte and so in blue. In "0x1234"
// the prefix is skipped, leaving red 0, green 0x12 and blue 0x34.
TEST(FactionColorPresetTest, ComponentsScanLeadingHexDigits) {
    struct Case { const char* in; RGB rgb; };
    const RGB fallback{0, 0.9, 1};
    for (const auto& c : {Case{"#3B82F6", {59 / 255.0, 130 / 255.0, 246 / 255.0}},
                          Case{"3b82f6", {59 / 255.0, 130 / 255.0, 246 / 255.0}},
                          Case{"12345", fallback},
                          Case{"12GG34", {0, 0, 18 / 255.0}},
                          Case{"GG1234", fallback},
                          Case{"0x1234", {0, 0x12 / 255.0, 0x34 / 255.0}},
                          Case{"#ggHH12", fallback}})
        EXPECT_EQ(FactionColorPreset::rgbComponents(c.in), c.rgb) << c.in;
}

// Neighbouring values pin the limits: red 205 is reserved and 204 is not, green and blue at 86 are
// reserved and at 87 are not. #FF5561 has green 85, within the limit, so its blue of 97 alone
// clears it.
TEST(FactionColorPresetTest, HostileRedsAreReserved) {
    struct Case { const char* hex; bool reserved; };
    for (const auto& c : {Case{"#ef4444", true}, Case{"#E63946", true}, Case{"DC2626", true}, Case{"#FF5656", true},
                          Case{"#CD0000", true}, Case{"#CC0000", false}, Case{"#FF5757", false},
                          Case{"#FF5561", false}, Case{"#3B82F6", false}, Case{"nonsense", false}})
        EXPECT_EQ(FactionColorPreset::isReservedHostileColor(c.hex), c.reserved) << c.hex;
}

TEST(FactionColorPresetTest, SanitisedPlayerColours) {
    EXPECT_EQ(FactionColorPreset::sanitizedPlayerColorHex(std::nullopt), "#00E5FF");
    EXPECT_EQ(FactionColorPreset::sanitizedPlayerColorHex("#FF0000"), "#00E5FF");
    EXPECT_EQ(FactionColorPreset::sanitizedPlayerColorHex("8b5cf6"), "#8B5CF6");
    EXPECT_EQ(FactionColorPreset::sanitizedPlayerColorHex("oops"), "#00E5FF");
    // Six letters that are no hex digits pass normalizeHex but are no colour.
    EXPECT_EQ(FactionColorPreset::sanitizedPlayerColorHex("#ggHH12"), "#00E5FF");
}

// A rival colour is dropped when it is missing, reserved, or equal to the second argument after
// normalising. The flag then decides between no colour and #E63946, itself a reserved red that no
// player can hold.
TEST(FactionColorPresetTest, RivalColours) {
    EXPECT_EQ(FactionColorPreset::resolvedRivalColorHex("#3b82f6", "#3B82F6", false), std::nullopt);
    EXPECT_EQ(FactionColorPreset::resolvedRivalColorHex("#3b82f6", "#3B82F6", true), "#E63946");
    EXPECT_EQ(FactionColorPreset::resolvedRivalColorHex(std::nullopt, "#3B82F6", true), "#E63946");
    EXPECT_EQ(FactionColorPreset::resolvedRivalColorHex("#10B981", "#3B82F6", false), "#10B981");
    EXPECT_EQ(FactionColorPreset::resolvedRivalColorHex("10b981", "#3B82F6", false), "#10B981");
    EXPECT_EQ(FactionColorPreset::resolvedRivalColorHex("#DC2626", "#3B82F6", false), std::nullopt);
    EXPECT_EQ(FactionColorPreset::resolvedRivalColorHex(std::nullopt, "#3B82F6", false), std::nullopt);
}

TEST(FactionColorPresetTest, PresetsAndCuratedLists) {
    const FactionColorPreset p("x", "X", "#ec4899");
    EXPECT_EQ(p.hex, "#EC4899");
    EXPECT_EQ((RGB{p.r, p.g, p.b}), (RGB{236 / 255.0, 72 / 255.0, 153 / 255.0}));

    const auto& regions = FactionColorPreset::curatedRegionColors();
    ASSERT_EQ(regions.size(), 8u);
    EXPECT_EQ(regions[0], FactionColorPreset("cyan", "Electric Cyan", "#00E5FF"));
    EXPECT_EQ(regions[3].name, "Sovereign Gold");
    EXPECT_EQ(regions[5].id, "orange");
    EXPECT_EQ(regions[5].name, "Solar Amber");
    EXPECT_EQ(regions[7].hex, "#14B8A6");
    // Comparing addresses shows that repeated calls return the same list, so references to it can
    // be kept.
    EXPECT_EQ(&regions, &FactionColorPreset::curatedRegionColors());

    const auto& avatars = FactionColorPreset::curatedAvatarColorways();
    ASSERT_EQ(avatars.size(), 6u);
    EXPECT_EQ(avatars[1].id, "avatar-gold");
    EXPECT_EQ(avatars[5].name, "Neon Magenta");
    for (const auto& preset : avatars) EXPECT_FALSE(FactionColorPreset::isReservedHostileColor(preset.hex));
}

} // namespace
} // namespace tessavo
