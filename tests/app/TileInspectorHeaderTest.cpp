/*
 * Checks what the inspector's header and its one-line status strip say about the selected tile:
 * badge, title, glyph, chips, income, hint and odds. The Header fixture connects a presenter to
 * the rival world; a test shapes tiles or relations, selects a coordinate and compares the
 * presenter's texts. Tile edits go through a scratch copy that commit writes back to the engine.
 * Capacity, defense, odds and terrain names are asked of the engine, so those checks fix the
 * wording and not the numbers behind it.
 */
#include <gtest/gtest.h>

#include "GameViewModelRivalWorld.h"
#include "PresenterInputsSupport.h"
#include "Views/Inspector/TileInspectorPresenter.h"
#include "Views/Inspector/TileInspectorRules.h"

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

using testing::RivalWorldHarness;
const std::string local = GameWorldEngine::localPlayerID;

struct Header : RivalWorldHarness {
    Header() { testing::handInputs(presenter, &vm()); }
    // Detaches the presenter while the view model in the base still exists.
    ~Header() { testing::handInputs(presenter, nullptr); }

    // The returned reference points to the fixture's copy, and the engine sees nothing until
    // commit. There is one copy, so a second edit before commit throws away the first, and
    // references from earlier calls then show the newer tile.
    HexTile& edit(const HexCoordinate& at) {
        edited = vm().engine().tile(at);
        return edited;
    }
    void commit() {
        vm().engine().setTile(edited);
        // Tests often commit while the tile is already selected, so the version is bumped and no
        // new selection is needed.
        vm().bumpStateVersion();
    }
    void select(const HexCoordinate& hex) { vm().selection().setSelectedCoordinate(hex); }
    std::string s(const QString& text) const { return text.toStdString(); }

    HexTile edited;
    TileInspectorPresenter presenter;
};

TEST(InspectorHeader, BadgeByOwnerStandingAndDistance) {
    // arrange shapes the world and returns the coordinate to select, so each row carries its own
    // setup.
    struct Case {
        const char* situation;
        std::function<HexCoordinate(Header&)> arrange;
        std::string text;
        std::string tint;
    };
    // Rows without setup rely on the harness's start, where the rival is neutral. Some rows
    // combine two conditions to fix which one wins the badge.
    const std::vector<Case> cases{
        {"own home base", [](Header&) { return HexCoordinate{0, 0}; }, "HOME BASE", "sovereignGold"},
        {"own tile", [](Header&) { return RivalWorldHarness::ownBorder; }, "YOURS", "electricCyanText"},
        {"own tile under siege",
         [](Header& h) {
             h.edit(RivalWorldHarness::ownBorder).isUnderSiege = true;
             h.commit();
             return RivalWorldHarness::ownBorder;
         },
         "⚠️ SIEGE", "hostileCrimson"},
        {"neutral rival", [](Header&) { return RivalWorldHarness::rivalBorder; }, "⚖️ NEUTRAL", "#F96934"},
        {"rival at war",
         [](Header& h) {
             h.vm().engine().setDiplomaticRelation(DiplomaticRelation::hostile, local, RivalWorldHarness::rivalID);
             return RivalWorldHarness::rivalBorder;
         },
         "⚔️ AT WAR", "hostileCrimson"},
        {"trade partner",
         [](Header& h) {
             h.vm().engine().setDiplomaticRelation(DiplomaticRelation::tradePartner, local, RivalWorldHarness::rivalID);
             return RivalWorldHarness::rivalBorder;
         },
         "🛡️ ALLY", "diplomaticTeal"},
        {"rival under siege beats the relation",
         [](Header& h) {
             // The rival is still neutral here, which alone would read NEUTRAL, so the siege has
             // to win.
             h.edit(RivalWorldHarness::rivalBorder).isUnderSiege = true;
             h.commit();
             return RivalWorldHarness::rivalBorder;
         },
         "⚠️ SIEGE", "hostileCrimson"},
        // Flag and skull without a joiner between them, as in the raiders' own announcements.
        {"raider, whatever the relation",
         [](Header& h) {
             // A pact is set on purpose: the badge must come from the raider owner before the
             // relation is looked at.
             h.vm().engine().setDiplomaticRelation(DiplomaticRelation::pact, local, "raider-horde-1");
             h.own({5, 5}, "raider-horde-1", 3);
             return HexCoordinate{5, 5};
         },
         "🏴☠️ RAIDER", "hostileCrimson"},
        {"wild next door", [](Header&) { return HexCoordinate{-1, 0}; }, "WILD", "textSecondary"},
        {"wild two away", [](Header&) { return HexCoordinate{-2, 0}; }, "2 AWAY", "textSecondary"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.situation);
        // Every row gets a fresh world, so a siege or a war from one row cannot reach the next.
        Header h;
        h.select(c.arrange(h));
        EXPECT_EQ(h.s(h.presenter.badgeText()), c.text);
        EXPECT_EQ(h.s(h.presenter.badgeTint()), c.tint);
    }
}

TEST(InspectorHeader, TitleGlyphChipsAndIncome) {
    Header h;
    h.own({0, 0}, local, 5);
    h.select({0, 0});
    EXPECT_EQ(h.s(h.presenter.title()), "Home Base");
    EXPECT_EQ(h.s(h.presenter.glyphSymbol()), "star.fill");
    EXPECT_EQ(h.s(h.presenter.incomeText()), "+2.5/m");
    // The chips are indexed below, so a wrong count has to end the test here.
    ASSERT_EQ(h.presenter.chips().size(), 2u);
    EXPECT_EQ(h.presenter.chips()[0].value, "5/" + std::to_string(h.vm().engine().maxTileHXCapacity({0, 0}, local)) + " HX");
    EXPECT_EQ(h.presenter.chips()[1].title, "DEF");

    // A landmark names the tile, home base or not.
    auto& landmark = h.edit({0, 0});
    // The home flag stays set in the copy, which is what shows that the landmark outranks it in
    // the title. The last field, 2, adds to the income: 2.5 + 2 = 4.5.
    landmark.landmark = LandmarkInfo{"Old Town Hall", LandmarkCategory::historicPlaza, "", 2};
    h.commit();
    EXPECT_EQ(h.s(h.presenter.title()), "⛲️ Old Town Hall");
    EXPECT_EQ(h.s(h.presenter.glyphEmoji()), "⛲️");
    EXPECT_EQ(h.s(h.presenter.incomeText()), "+4.5/m");

    // An own plain tile earns half an HX; under siege it shows no income.
    h.select(RivalWorldHarness::ownBorder);
    EXPECT_EQ(h.s(h.presenter.incomeText()), "+0.5/m");
    // The tile stays an own plain tile, so the siege alone explains why the income text goes away.
    h.edit(RivalWorldHarness::ownBorder).isUnderSiege = true;
    h.commit();
    EXPECT_EQ(h.s(h.presenter.incomeText()), "");

    // A market's tier shows from tier 2 on.
    auto& market = h.edit(RivalWorldHarness::ownBorder);
    // The edit starts from the tile as last committed, still under siege, so the siege is lifted
    // before the market is looked at.
    market.isUnderSiege = false;
    market.improvement = RegionalImprovement::market;
    market.structureTier = 2;
    h.commit();
    EXPECT_EQ(h.s(h.presenter.title()), "Market T2");
    EXPECT_EQ(h.s(h.presenter.glyphSymbol()), "building.2.fill");
    h.edit(RivalWorldHarness::ownBorder).structureTier = 1;
    h.commit();
    EXPECT_EQ(h.s(h.presenter.title()), "Market");

    // A rival's plain tile is titled by its owner, or "Rival" for an owner the engine does not know; its HX
    // reads against the fixed cap of its tier, in crimson.
    h.select(RivalWorldHarness::rivalBorder);
    EXPECT_EQ(h.s(h.presenter.title()), RivalWorldHarness::rivalName);
    // The rival's border tile holds 2 HX, shown against a cap of 10.
    EXPECT_EQ(h.presenter.chips()[0].value, "2/10 HX");
    EXPECT_EQ(h.presenter.chips()[0].tint, "hostileCrimson");
    EXPECT_EQ(h.s(h.presenter.incomeText()), "");
    // The owner ID is one that was never registered, so there is no name to look up.
    h.own({6, 6}, "player-nobody-knows", 2);
    h.select({6, 6});
    EXPECT_EQ(h.s(h.presenter.title()), "Rival");

    // A wild tile: its terrain word, no chips, no income.
    h.select({-2, 0});
    EXPECT_TRUE(h.presenter.chips().empty());
    EXPECT_EQ(h.s(h.presenter.incomeText()), "");
    // The expected word is taken from the tile's own biome, so the test does not depend on which
    // terrain the world has there.
    EXPECT_EQ(h.s(h.presenter.title()), std::string(shortName(h.vm().engine().tile({-2, 0}).biome)));
}

TEST(InspectorStatusStrip, OneHintForTheTile) {
    Header h;
    // A neutral tile attacked from a source of 1 HX: the hexagon chip, not the odds.
    h.own(RivalWorldHarness::ownBorder, local, 1);
    h.select(RivalWorldHarness::rivalBorder);
    EXPECT_EQ(h.s(h.presenter.statusKind()), "odds");
    EXPECT_EQ(h.s(h.presenter.statusText()),
              "From " + inspector::friendlyTileLabel(h.vm().engine().tile(RivalWorldHarness::ownBorder)));
    const auto defense = h.vm().engine().effectiveDefense(h.vm().engine().tile(RivalWorldHarness::rivalBorder));
    EXPECT_EQ(h.s(h.presenter.oddsText()), "⬡1/🛡️" + std::to_string(defense));
    EXPECT_EQ(h.s(h.presenter.oddsTint()), "textSecondary");

    // With 2 HX or more the odds of the march.
    h.own(RivalWorldHarness::ownBorder, local, 6);
    // The source has 6 HX and keeps one, so the odds are asked for a march of 5.
    const auto odds = *h.vm().engine().calculateCombatOdds(RivalWorldHarness::ownBorder, RivalWorldHarness::rivalBorder, 5);
    EXPECT_EQ(h.s(h.presenter.oddsText()), odds.winPercentageText() + " · ⚔️" + std::to_string(odds.attackerEffectiveHX) +
                                               "/" + std::to_string(odds.defenderEffectivePower));
    EXPECT_EQ(h.s(h.presenter.statusText()),
              "From " + inspector::friendlyTileLabel(h.vm().engine().tile(RivalWorldHarness::ownBorder)));

    // Not adjacent; allies.
    h.select(RivalWorldHarness::rivalHome);
    EXPECT_EQ(h.s(h.presenter.statusText()), "Not adjacent to your territory");
    // The selection stays on the tile that is not adjacent, so this shows that the alliance is
    // named before the distance.
    h.vm().engine().setDiplomaticRelation(DiplomaticRelation::coalitionAlly, local, RivalWorldHarness::rivalID);
    h.vm().bumpStateVersion();
    EXPECT_EQ(h.s(h.presenter.statusText()), "🛡️ Coalition Ally · Lend defense or reinforce");
    h.vm().engine().setDiplomaticRelation(DiplomaticRelation::pact, local, RivalWorldHarness::rivalID);
    EXPECT_EQ(h.s(h.presenter.statusText()), "🛡️ Ally · Non-aggression pact active");

    // Wild tiles: far, a weak source, and after every own tile is lost.
    h.select({-2, 0});
    EXPECT_EQ(h.s(h.presenter.statusText()), "Expand adjacent tiles or walk here in Stride");
    // The home base is the only own tile beside (-1, 0). At 1 HX it has to be named as the source
    // that is too weak.
    h.own({0, 0}, local, 1);
    h.select({-1, 0});
    EXPECT_EQ(h.s(h.presenter.statusText()), "Home Base needs 2+ HX to march");
    EXPECT_EQ(h.s(h.presenter.statusTint()), "sovereignGold");
    for (const HexCoordinate at : {HexCoordinate{0, 0}, RivalWorldHarness::ownBorder}) {
        auto& lost = h.edit(at);
        lost.ownership = TileOwnership::wild();
        lost.isHomeBase = false;
        // One commit per tile, because the scratch copy holds a single tile and the next edit
        // overwrites it.
        h.commit();
    }
    h.select({-9, 4});
    EXPECT_EQ(h.s(h.presenter.statusText()), "All territory lost — respawn or re-pick your Home Base");
    // No own tile is left to measure from. The badge shows 99 here, although (-9, 4) is 9 steps
    // from the old home base.
    EXPECT_EQ(h.s(h.presenter.badgeText()), "99 AWAY");

    // Aiming from an own tile.
    h.own({0, 0}, local, 6);
    // The count in the strip is the number of targets in the session, here two.
    h.vm().selection().setActiveRangedTargeting(RangedTargetingSession{{0, 0}, RangedAttackKind::mortar, 5, {{3, 0}, {3, 1}}});
    h.select({0, 0});
    EXPECT_EQ(h.s(h.presenter.statusKind()), "aim");
    EXPECT_EQ(h.s(h.presenter.statusText()), "☄️ Aiming Mortar · 2 in range");
}

TEST(InspectorRules, FriendlyLabelAndIncomeText) {
    // The fields are added one after another and none is taken back, so each label proves its
    // rank: home base before improvement, improvement before terrain.
    HexTile tile;
    tile.biome = TerrainBiome::lakeAndRiver;
    EXPECT_EQ(inspector::friendlyTileLabel(tile), "Waterway");
    tile.improvement = RegionalImprovement::siphon;
    EXPECT_EQ(inspector::friendlyTileLabel(tile), "Siphon");
    tile.isHomeBase = true;
    EXPECT_EQ(inspector::friendlyTileLabel(tile), "Home Base");

    // Whole amounts show no decimals, and rounding comes first: 2.995 becomes 3 and prints like a
    // whole number, while 1.5 keeps its half.
    EXPECT_EQ(inspector::incomeText(2.0), "+2/m");
    EXPECT_EQ(inspector::incomeText(0.5 + 1.5), "+2/m");
    EXPECT_EQ(inspector::incomeText(2.995), "+3/m");
    EXPECT_EQ(inspector::incomeText(1.5), "+1.5/m");
}

} // namespace TESSAVO_FILE_LOCAL
} // namespace tessavo
