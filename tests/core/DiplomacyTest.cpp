/*
 * Checks how relations and karma between factions are valued and how both feed the defence bonus a
 * tile gets from friendly neighbours. The first tests pin the tables: names, badges, flags and
 * karma bands. Neighbourhood then holds owners, relations and karma as plain data and hands them
 * to compose through two lookup callbacks. Those expected totals rest on the karma bands, so a
 * moved band shifts them too. The last tests check the summary text and the keyed form on
 * breakdowns built directly.
 */
#include "Foundation/Keyed.h"
#include "Models/DiplomacyKarmaTier.h"
#include "Models/DiplomaticRelation.h"
#include "Models/NeighborDefenseBonusBreakdown.h"

#include <gtest/gtest.h>

#include <map>

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

TEST(DiplomaticRelationTest, DerivedValuesAndRawValues) {
    struct Row {
        DiplomaticRelation relation;
        const char* raw;
        const char* name;
        const char* emoji;
        const char* color;
        bool hostile, allied, nonAggression;
    };
    // A pact forbids aggression without counting as allied, while a coalition ally has both flags.
    const Row rows[] = {
        {DiplomaticRelation::neutral, "neutral", "Neutral", "\xE2\x9A\x96\xEF\xB8\x8F", "#F96934", false, false, false},
        {DiplomaticRelation::hostile, "hostile", "At War", "\xE2\x9A\x94\xEF\xB8\x8F", "#E63946", true, false, false},
        {DiplomaticRelation::pact, "pact", "Ally", "\xF0\x9F\x9B\xA1\xEF\xB8\x8F", "#2EC4B6", false, false, true},
        {DiplomaticRelation::tradePartner, "tradePartner", "Ally", "\xF0\x9F\x9B\xA1\xEF\xB8\x8F", "#2EC4B6", false,
         false, true},
        {DiplomaticRelation::coalitionAlly, "coalitionAlly", "Ally", "\xF0\x9F\x9B\xA1\xEF\xB8\x8F", "#00E5FF", false,
         true, true},
    };
    std::vector<DiplomaticRelation> order;
    for (const auto& row : rows) {
        order.push_back(row.relation);
        EXPECT_EQ(rawValue(row.relation), row.raw);
        EXPECT_EQ(displayName(row.relation), row.name);
        EXPECT_EQ(badgeEmoji(row.relation), row.emoji);
        EXPECT_EQ(colorHex(row.relation), row.color);
        EXPECT_EQ(isHostile(row.relation), row.hostile);
        EXPECT_EQ(isAllied(row.relation), row.allied);
        EXPECT_EQ(hasNonAggression(row.relation), row.nonAggression);
        EXPECT_EQ(keyed::decodeValue<DiplomaticRelation>(Json(row.relation)), row.relation);
    }
    // The rows have to follow the order of allCases, and a new relation without a row fails here.
    EXPECT_EQ(allCases<DiplomaticRelation>(), order);
    EXPECT_EQ(Json(DiplomaticRelation::tradePartner).dump(), R"("tradePartner")");
    // Raw values are case sensitive: the lookup answers with an empty optional, while decoding the
    // same text throws.
    EXPECT_FALSE(fromRawValue<DiplomaticRelation>("Hostile"));
    EXPECT_THROW(keyed::decodeValue<DiplomaticRelation>(Json("Hostile")), DecodingError);
    EXPECT_THROW(keyed::decodeValue<DiplomaticRelation>(Json(1)), DecodingError);
}

TEST(DiplomacyKarmaTierTest, BandsAndClamp) {
    struct Case { std::int64_t karma; DiplomacyKarmaTier tier; };
    // Both sides of each border are tried, such as -25 tarnished and -24 wary, or 39 honorable and
    // 40 exemplary. The ends -500 and 500 lie outside what clampKarma lets through, so karmaTier
    // must also take unclamped karma.
    for (const auto c : {Case{-500, DiplomacyKarmaTier::tarnished}, Case{-25, DiplomacyKarmaTier::tarnished},
                         Case{-24, DiplomacyKarmaTier::wary}, Case{-1, DiplomacyKarmaTier::wary},
                         Case{0, DiplomacyKarmaTier::steady}, Case{14, DiplomacyKarmaTier::steady},
                         Case{15, DiplomacyKarmaTier::honorable}, Case{39, DiplomacyKarmaTier::honorable},
                         Case{40, DiplomacyKarmaTier::exemplary}, Case{500, DiplomacyKarmaTier::exemplary}})
        EXPECT_EQ(karmaTier(c.karma), c.tier) << c.karma;

    EXPECT_EQ(clampKarma(-101), -100);
    EXPECT_EQ(clampKarma(-100), -100);
    EXPECT_EQ(clampKarma(100), 100);
    EXPECT_EQ(clampKarma(101), 100);
    EXPECT_EQ(clampKarma(7), 7);

    EXPECT_EQ(displayName(DiplomacyKarmaTier::tarnished), "Untrusted");
    EXPECT_EQ(badgeEmoji(DiplomacyKarmaTier::wary), "\xF0\x9F\x91\x81\xEF\xB8\x8F");
    EXPECT_EQ(badgeEmoji(DiplomacyKarmaTier::honorable), "\xF0\x9F\x95\x8A\xEF\xB8\x8F");
    EXPECT_EQ(colorHex(DiplomacyKarmaTier::steady), "#94A3B8");
    EXPECT_EQ(displayName(DiplomacyKarmaTier::exemplary), "Honored");
    // In allCases order, from tarnished to exemplary; wary and steady share 0.
    const std::vector<std::int64_t> modifiers{-1, 0, 0, 1, 2};
    std::vector<std::int64_t> actual;
    for (auto tier : allCases<DiplomacyKarmaTier>()) actual.push_back(neighborDefenseModifier(tier));
    EXPECT_EQ(actual, modifiers);
    EXPECT_EQ(Json(DiplomacyKarmaTier::honorable).dump(), R"("honorable")");
    EXPECT_THROW(keyed::decodeValue<DiplomacyKarmaTier>(Json("Trusted")), DecodingError);
}

// A small world: the tile's owner "me", neighbours' owners in direction order, relations and karma by faction.
struct Neighbourhood {
    // One slot per direction. Tests replace entries by index, so the vector has to start at full
    // size; nullopt is an unowned neighbour.
    std::vector<std::optional<std::string>> owners{std::nullopt, std::nullopt, std::nullopt,
                                                   std::nullopt, std::nullopt, std::nullopt};
    std::map<std::string, DiplomaticRelation> relations;
    std::map<std::string, std::int64_t> karma;

    // The callbacks read the maps at call time, so a test may change karma and compose again.
    NeighborDefenseBonusBreakdown compose(std::optional<std::string> owner = "me") const {
        return NeighborDefenseBonusBreakdown::compose(
            owner, owners,
            [&](const std::string& a, const std::string& b) {
                // The owner has to come first in the lookup; a swapped pair is reported even where
                // the bonus would come out the same.
                EXPECT_EQ(a, "me");
                const auto it = relations.find(b);
                return it == relations.end() ? DiplomaticRelation::neutral : it->second;
            },
            [&](const std::string& faction) -> std::optional<std::int64_t> {
                // A faction without an entry answers nullopt, not 0. The return type is spelled
                // out because nullopt and a number would not deduce to one type.
                const auto it = karma.find(faction);
                if (it == karma.end()) return std::nullopt;
                return it->second;
            });
    }
};

TEST(NeighborDefenseBonusTest, CompositionExamples) {
    // Coalition strongest, two friendly neighbours, averaged karma 20.
    Neighbourhood n;
    n.owners[1] = "pactFriend";
    n.owners[4] = "coalition";
    n.relations = {{"pactFriend", DiplomaticRelation::pact}, {"coalition", DiplomaticRelation::coalitionAlly}};
    // The owner and the strongest neighbour alone are averaged: (30 + 10) / 2 = 20, which is
    // honorable and adds 1. With the pact friend's -100 the mean of all three would be -20, and
    // flank and trust would both be lost.
    n.karma = {{"me", 30}, {"coalition", 10}, {"pactFriend", -100}};
    const auto b = n.compose();
    // In order: flat 1, coalition tier 2, flank 1, trust 1, total 5, strongest relation, friendly
    // neighbours. The coalition wins although its direction comes after the pact's.
    EXPECT_EQ(b, (NeighborDefenseBonusBreakdown{1, 2, 1, 1, 5, DiplomaticRelation::coalitionAlly, 2}));
    // Flat and tier parts are shown as one: 1 + 2 = 3. The space after the last hex escape also
    // ends it; a hex digit there would be read as part of the escape.
    EXPECT_EQ(b.summaryText(), "+5 Ally DEF (\xF0\x9F\x9B\xA1\xEF\xB8\x8F Ally +3, Flank +1, Trust +1)");

    // A single pact neighbour with averaged karma 0 (no player records at all).
    Neighbourhood single;
    single.owners[0] = "ally";
    single.relations = {{"ally", DiplomaticRelation::pact}};
    const auto s = single.compose();
    // One friend earns no flank, a pact adds nothing to the flat 1, and parts that are 0 stay out
    // of the text.
    EXPECT_EQ(s, (NeighborDefenseBonusBreakdown{1, 0, 0, 0, 1, DiplomaticRelation::pact, 1}));
    EXPECT_EQ(s.summaryText(), "+1 Ally DEF (\xF0\x9F\x9B\xA1\xEF\xB8\x8F Ally +1)");

    // Untrusted: the total drops to 0 and there is no text although a friend counts.
    single.karma = {{"me", -25}, {"ally", -25}};
    // (-25 + -25) / 2 = -25 just reaches tarnished, whose -1 cancels the flat 1.
    const auto t = single.compose();
    EXPECT_EQ(t, (NeighborDefenseBonusBreakdown{1, 0, 0, -1, 0, DiplomaticRelation::pact, 1}));
    EXPECT_EQ(t.summaryText(), std::nullopt);
}

TEST(NeighborDefenseBonusTest, FlankNeedsNonNegativeTruncatedAverage) {
    Neighbourhood n;
    n.owners[0] = "a";
    n.owners[3] = "b";
    n.relations = {{"a", DiplomaticRelation::pact}, {"b", DiplomaticRelation::pact}};
    // First visited wins among equal ranks: "a" is the strongest neighbour.
    n.karma = {{"me", -1}, {"a", -2}, {"b", 50}};
    // The choice between equal ranks shows in the numbers: taking "b" would average (-1 + 50) / 2
    // = 24 and grant both flank and trust.
    auto b = n.compose();
    EXPECT_EQ(b.multiNeighborBonus, 0);  // (-1 + -2) / 2 = -1
    EXPECT_EQ(b.karmaTrustModifier, 0);
    n.karma["a"] = 0;
    b = n.compose();
    EXPECT_EQ(b.multiNeighborBonus, 1);  // (-1 + 0) / 2 = 0, not -1
    EXPECT_EQ(b.summaryText(), "+2 Ally DEF (\xF0\x9F\x9B\xA1\xEF\xB8\x8F Ally +1, Flank +1)");
}

TEST(NeighborDefenseBonusTest, WhoCounts) {
    Neighbourhood n;
    n.owners = {"enemy", "me", "bystander", std::nullopt, "friend", "me"};
    n.relations = {{"enemy", DiplomaticRelation::hostile}, {"bystander", DiplomaticRelation::neutral},
                   {"friend", DiplomaticRelation::tradePartner}};
    // Hostile, neutral, unowned and own neighbours drop out, which leaves "friend". A trade
    // partner's tier adds 1 to the flat 1, and missing karma counts as 0, so trust adds nothing.
    const auto b = n.compose();
    EXPECT_EQ(b.friendlyNeighborCount, 1);
    EXPECT_EQ(b.strongestRelation, DiplomaticRelation::tradePartner);
    EXPECT_EQ(b.relationshipTierBonus, 1);
    EXPECT_EQ(b.summaryText(), "+2 Ally DEF (\xF0\x9F\x9B\xA1\xEF\xB8\x8F Ally +2)");

    Neighbourhood own;
    own.owners = {"me", "me", "me", "me", "me", "me"};
    EXPECT_EQ(own.compose(), NeighborDefenseBonusBreakdown::zero);
    // Without an owner the friend in n does not matter; asking for a relation here would trip the
    // check on "me".
    EXPECT_EQ(n.compose(std::nullopt), NeighborDefenseBonusBreakdown::zero);

    // Exemplary coalition with many friends is capped at 6.
    Neighbourhood strong;
    strong.owners = {"c", "c", "c", "c", "c", "c"};
    strong.relations = {{"c", DiplomaticRelation::coalitionAlly}};
    strong.karma = {{"me", 100}, {"c", 100}};
    // 1 flat + 2 tier + 1 flank + 2 trust = 6. Six friends are counted, yet they lift the total no
    // higher than two would.
    EXPECT_EQ(strong.compose().totalBonus, 6);
    EXPECT_EQ(strong.compose().friendlyNeighborCount, 6);
}

// Built by hand, because the rules tested above rule these combinations out for compose.
TEST(NeighborDefenseBonusTest, SummaryTextEdges) {
    // Positive total without a strongest relation: only reachable by construction or decoding.
    EXPECT_EQ((NeighborDefenseBonusBreakdown{1, 0, 0, 0, 1, std::nullopt, 1}.summaryText()), std::nullopt);
    // A negative trust part keeps its sign; "Ally" stands in the head whatever the relation.
    EXPECT_EQ((NeighborDefenseBonusBreakdown{1, 2, 1, -1, 3, DiplomaticRelation::coalitionAlly, 2}.summaryText()),
              "+3 Ally DEF (\xF0\x9F\x9B\xA1\xEF\xB8\x8F Ally +3, Flank +1, Trust -1)");
    EXPECT_EQ((NeighborDefenseBonusBreakdown{1, 0, 0, 0, 1, DiplomaticRelation::hostile, 1}.summaryText()),
              "+1 Ally DEF (\xE2\x9A\x94\xEF\xB8\x8F At War +1)");
}

TEST(NeighborDefenseBonusTest, KeyedForm) {
    const Json zero = NeighborDefenseBonusBreakdown::zero;
    // Key order is fixed too. Without a strongest relation its key is left out rather than written
    // as null, and the reader takes the absent key as nullopt.
    EXPECT_EQ(zero.dump(), R"({"flatBonus":0,"relationshipTierBonus":0,"multiNeighborBonus":0,)"
                           R"("karmaTrustModifier":0,"totalBonus":0,"friendlyNeighborCount":0})");
    EXPECT_EQ(keyed::decodeValue<NeighborDefenseBonusBreakdown>(zero), NeighborDefenseBonusBreakdown::zero);

    const NeighborDefenseBonusBreakdown full{1, 2, 1, 1, 5, DiplomaticRelation::coalitionAlly, 2};
    const Json j = full;
    EXPECT_EQ(j["strongestRelation"], "coalitionAlly");
    EXPECT_EQ(keyed::decodeValue<NeighborDefenseBonusBreakdown>(j), full);

    Json missing = j;
    // The total is not rebuilt from its parts: without its key, reading fails.
    missing.erase("totalBonus");
    EXPECT_THROW(keyed::decodeValue<NeighborDefenseBonusBreakdown>(missing), DecodingError);
    Json badRelation = j;
    // "Ally" is a display name shared by three relations; reading needs the raw value.
    badRelation["strongestRelation"] = "Ally";
    EXPECT_THROW(keyed::decodeValue<NeighborDefenseBonusBreakdown>(badRelation), DecodingError);
}

} // namespace
} // namespace tessavo
