/*
 * Checks the hub's display rules with plain values and no view model. The current time and the tap
 * times are arguments, so limits such as 180 s and 0.4 s are tested exactly and without waiting.
 * The feed text test alone touches global state, the default locale, and puts it back.
 */
#include "Models/FactionColorPreset.h"
#include "Views/Hub/WorldHubRules.h"

#include <QLocale>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

using namespace worldhub;

TEST(WorldHubRules, TheInboxBadgeShowsOnlyWithUnreadItemsAndStopsAt99) {
    EXPECT_EQ(inboxSectionBadge(0), std::nullopt);
    EXPECT_EQ(inboxSectionBadge(5), std::optional<std::string>("5"));
    EXPECT_EQ(inboxSectionBadge(99), std::optional<std::string>("99"));
    // The badge stops at a plain "99" with no plus sign, so 99 and 250 look alike.
    EXPECT_EQ(inboxSectionBadge(250), std::optional<std::string>("99"));
    // Raw values are matched with their case; an unknown one gives no section and no fallback.
    EXPECT_EQ(fromRawValue<WorldHubSection>("Inbox"), WorldHubSection::inbox);
    EXPECT_EQ(fromRawValue<WorldHubSection>("inbox"), std::nullopt);
}

TEST(WorldHubRules, PresenceAtTheThreeMinuteBoundary) {
    // The limit of 180 s is inclusive. A time ahead of this clock counts as online, so a small
    // clock difference does not hide a player, and the local player is online whatever the stored
    // time says.
    const Date now(100000);
    const struct {
        const char* name;
        bool isLocal;
        std::optional<Date> lastSeen;
        bool online;
    } cases[] = {
        {"seen 180 s ago", false, now.addingTimeInterval(-180), true},
        {"seen 181 s ago", false, now.addingTimeInterval(-181), false},
        {"never seen", false, std::nullopt, false},
        {"seen ahead of this clock", false, now.addingTimeInterval(30), true},
        {"the local player, never seen", true, std::nullopt, true},
        {"the local player, long ago", true, now.addingTimeInterval(-86400), true},
    };
    for (const auto& c : cases) EXPECT_EQ(isOnline(c.isLocal, c.lastSeen, now), c.online) << c.name;
}

TEST(WorldHubRules, DotColours) {
    // The cases follow the order of precedence: the local player's own colour, then crimson for
    // war, then the chosen colour if it is usable, and cyan for the rest. Crimson is refused
    // outside war so that it keeps its meaning.
    const struct {
        const char* name;
        bool isLocal;
        DiplomaticRelation relation;
        std::string chosen;
        std::string dot;
    } cases[] = {
        {"the local player's own colour", true, DiplomaticRelation::neutral, "#14B8A6", "#A855F7"},
        {"at war: crimson whatever it chose", false, DiplomaticRelation::hostile, "#14B8A6", "#E63946"},
        {"a usable colour, normalised", false, DiplomaticRelation::pact, "#14b8a6", "#14B8A6"},
        {"not a seven-character colour", false, DiplomaticRelation::neutral, "teal", "#00E5FF"},
        {"the reserved crimson while not at war", false, DiplomaticRelation::neutral, "#E63946", "#00E5FF"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dotColorHex(c.isLocal, "#A855F7", c.relation, c.chosen), c.dot) << c.name;
}

TEST(WorldHubRules, RelationBadgesTrustChipsAndBaseChips) {
    EXPECT_EQ(relationBadge(DiplomaticRelation::neutral), (RelationBadge{"⚖️ Neutral", "#F96934"}));
    EXPECT_EQ(relationBadge(DiplomaticRelation::hostile), (RelationBadge{"⚔️ At War", "#E63946"}));
    EXPECT_EQ(relationBadge(DiplomaticRelation::pact), (RelationBadge{"🛡️ Ally", "#2EC4B6"}));
    // A trade partner looks the same as a pact; a coalition ally shares the text and differs by
    // colour.
    EXPECT_EQ(relationBadge(DiplomaticRelation::tradePartner), (RelationBadge{"🛡️ Ally", "#2EC4B6"}));
    EXPECT_EQ(relationBadge(DiplomaticRelation::coalitionAlly), (RelationBadge{"🛡️ Ally", "#00E5FF"}));

    EXPECT_EQ(trustChipValue(12), "⚖️12");
    EXPECT_EQ(trustChipValue(-30), "⚠️-30");
    EXPECT_EQ(trustChipValue(45), "🛡️45");
    EXPECT_EQ(trustChipColorHex(-30), "#E63946");
    EXPECT_EQ(trustChipColorHex(20), "#2EC4B6");

    // Without a placed base the coordinate is ignored. The second and third fields are the wide
    // and the stacked text, which differ only under fog.
    EXPECT_EQ(baseChip(false, true, {1, 1}), (BaseChip{"", "Unplaced", "Unplaced", "textMuted"}));
    EXPECT_EQ(baseChip(true, true, {12, -4}), (BaseChip{"Base", "(12,-4)", "(12,-4)", "textSecondary"}));
    EXPECT_EQ(baseChip(true, false, {12, -4}), (BaseChip{"", "Unexplored Fog", "Fogged", "textMuted"}));
}

TEST(WorldHubRules, RequirementChipsSwatchesAndBookmarkTexts) {
    EXPECT_EQ(requirementChipText(6, 5), "Needs 6 HX (-5 Stack)");
    EXPECT_EQ(bookmarkLocationText({-3, -12}, 0), "• Hex (-3, -12) • ⬡0");

    // The current colour is normalised before it is compared with the preset exactly.
    EXPECT_TRUE(isSwatchSelected("#00e5ff", "#00E5FF"));
    // A single differing digit is enough to leave the swatch unselected; there is no nearest
    // match.
    EXPECT_FALSE(isSwatchSelected("#00E5FE", "#00E5FF"));
    int selected = 0;
    // Each true result adds one, so the sum is the number of selected swatches: one for teal among
    // the region colours and none among the avatar colourways.
    for (const auto& preset : FactionColorPreset::curatedRegionColors()) selected += isSwatchSelected("#14B8A6", preset.hex);
    EXPECT_EQ(selected, 1);
    selected = 0;
    for (const auto& preset : FactionColorPreset::curatedAvatarColorways())
        selected += isSwatchSelected("#14B8A6", preset.hex);
    EXPECT_EQ(selected, 0);
}

TEST(WorldHubRules, FeedMetaNamesTheShardThenTheTimeWithSeconds) {
    const QLocale saved;
    // The British locale gives a 24-hour clock, which the two-digit pattern below needs.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    const std::string meta = feedMetaText(HexShardID{0, -1}, Date(700000000));
    QLocale::setDefault(saved);
    // Only the shape of the time is checked, because the hour depends on the machine's time zone.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^shard:0:-1 • \\d{2}:\\d{2}:\\d{2}$"))
                    .match(QString::fromStdString(meta))
                    .hasMatch())
        << meta;
    EXPECT_EQ(versionFooterText(), "Tessavo v0.4.0 (Beta build 177 • 2026-12-04 08:30)");
}

TEST(WorldHubRules, TheSeventhTapInARowCompletesARun) {
    // A run takes seven taps with at most 0.4 s between neighbours.
    MultiTapCounter taps(7, 0.4);
    for (int i = 0; i < 6; ++i) EXPECT_FALSE(taps.tap(i * 0.1)) << i;
    EXPECT_TRUE(taps.tap(0.6));
    // The next run starts from nothing.
    for (int i = 0; i < 6; ++i) EXPECT_FALSE(taps.tap(1 + i * 0.1));
    EXPECT_TRUE(taps.tap(1.6));
    // A pause longer than the gap starts the count again.
    for (int i = 0; i < 6; ++i) EXPECT_FALSE(taps.tap(3 + i * 0.1));
    // The sixth tap was at 3.5, so this one comes 0.5 s later and breaks the run. It counts as the
    // first of a new run, which the five taps up to 4.5 and the one at 4.6 complete.
    EXPECT_FALSE(taps.tap(4));
    for (int i = 1; i < 6; ++i) EXPECT_FALSE(taps.tap(4 + i * 0.1));
    EXPECT_TRUE(taps.tap(4.6));
}

} // namespace TESSAVO_FILE_LOCAL
} // namespace tessavo
