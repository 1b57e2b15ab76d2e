/*
 * Checks which sections the inspector drawer shows for a tile, what each section says, and what
 * its buttons do to the game. Most tests place tiles and rivals on a real board through the Drawer
 * harness, then read the result either straight from the section functions or through the
 * presenter. Models that depend on a tile alone are fed a hand-built HexTile instead. Selection is
 * part of the input: the sections about marching and attacking depend on it, so tests select the
 * tile before they read. Button tests check the tile, the status banner and the recorded feedback
 * cues after the presenter's command.
 */
#include <gtest/gtest.h>

#include "InspectorDrawerSupport.h"
#include "Services/DesignSystem/TessavoPalette.h"

#include <QSignalSpy>

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

using namespace testing;
using namespace drawer;
using namespace testing::inspector_drawer;

// The section ids expected for an own tile without a structure, in display order. Several tests
// compare against this list, so a new or reordered blueprint has to be entered here.
const IDs blueprints{"blueprint:market", "blueprint:spring", "blueprint:siphon", "blueprint:beam",
                     "blueprint:artillery"};

// The first list is taken by value, so appending changes a copy and the shared blueprints list
// stays intact.
IDs concat(IDs a, const IDs& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// ---- Which sections, in which order -------------------------------------------------------------------------

TEST(InspectorDrawer, SectionsFollowTheTileAndThePlayersSituation) {
    struct Case {
        const char* situation;
        std::function<void(Drawer&)> setUp;
        IDs expected;
    };
    using D = Drawer;
    // Each row sets up the board around Drawer::at and lists the exact ids in order. Many rows
    // come in pairs on either side of a rule, such as one or two own neighbours, so that the pair
    // pins down the threshold.
    const std::vector<Case> cases{
        {"wild tile beside one own tile", [](D& d) { d.own(D::east, local, 5); }, {}},
        {"wild tile beside two own tiles",
         [](D& d) {
             d.own(D::east, local, 5);
             d.own(D::west, local, 3);
         },
         {"marchSource"}},
        {"landmark under siege: the landmark first",
         [](D& d) {
             // Both properties are set on the same tile so that the row fixes their order as well
             // as their presence.
             d.editTile(D::at, [](HexTile& t) {
                 t.landmark = LandmarkInfo{"Old Mill", LandmarkCategory::historicPlaza, "Grinds grain", 2};
                 t.isUnderSiege = true;
             });
         },
         {"landmark", "conditions"}},
        {"neglected for long but neither besieged nor shielded",
         [](D& d) { d.editTile(D::at, [](HexTile& t) { t.turnsNeglected = 9; }); },
         {}},
        {"a starter shield alone", [](D& d) { d.editTile(D::at, [](HexTile& t) { t.starterShieldTurns = 1; }); },
         {"conditions"}},
        {"own tile without a structure: five blueprints, unframed", [](D& d) { d.own(D::at, local, 3); }, blueprints},
        {"own Beam at tier 3: the track and both beams",
         [](D& d) {
             // Tier 3 adds the exploding beam after the plain one; the next row, the same tile at
             // tier 2, must not have it.
             d.own(D::at, local, 5);
             d.structure(D::at, RegionalImprovement::beam, 3);
         },
         {"upgradeTrack", "rangedStrike:directionalBeam", "rangedStrike:directionalBeamExplode"}},
        {"own Beam at tier 2",
         [](D& d) {
             d.own(D::at, local, 5);
             d.structure(D::at, RegionalImprovement::beam, 2);
         },
         {"upgradeTrack", "rangedStrike:directionalBeam"}},
        {"own Artillery",
         [](D& d) {
             d.own(D::at, local, 5);
             d.structure(D::at, RegionalImprovement::artillery, 1);
         },
         {"upgradeTrack", "rangedStrike:mortar"}},
        {"own Market", [](D& d) {
             d.own(D::at, local, 5);
             d.structure(D::at, RegionalImprovement::market, 1);
         },
         {"upgradeTrack"}},
        {"own tile beside a coalition ally: ally defence, then the trade shelf last",
         [](D& d) {
             // An ally next door contributes two sections at opposite ends of the list: ally
             // defence goes before the blueprints and the trade shelf after them.
             d.own(D::at, local, 3);
             d.addRival("ally", D::east, 3, DiplomaticRelation::coalitionAlly);
         },
         concat(concat({"allyDefense"}, blueprints), {"tradeShelf"})},
        {"own tile beside a faction at war only: no trade shelf",
         [](D& d) {
             d.own(D::at, local, 3);
             d.addRival("enemy", D::east, 3, DiplomaticRelation::hostile);
         },
         blueprints},
        {"besieged own tile beside a neutral neighbour: no trade shelf",
         [](D& d) {
             d.own(D::at, local, 3);
             d.editTile(D::at, [](HexTile& t) { t.isUnderSiege = true; });
             d.addRival("neighbor", D::east, 3, DiplomaticRelation::neutral);
         },
         concat({"conditions"}, blueprints)},
        {"coalition ally's tile: lending only, even with strong own tiles beside it",
         [](D& d) {
             // Two neighbouring stacks of 6 HX would be enough to strike a neutral or hostile
             // tile, so the absence of attack sections here comes from the relation and not from
             // weakness.
             d.addRival("ally", D::at, 3, DiplomaticRelation::coalitionAlly);
             d.own(D::east, local, 6);
             d.own(D::west, local, 6);
         },
         {"allyDefense", "lending"}},
        {"trade partner's tile at karma 14 without loans: nothing",
         [](D& d) {
             // Karma 14 and 15 bracket the point at which a trade partner's tile offers lending.
             // At 14 ally defence is still listed. The coalition ally above gets lending without
             // any karma being set.
             d.addRival("partner", D::at, 3, DiplomaticRelation::tradePartner);
             d.own(D::east, local, 6);
             d.setKarma(14);
         },
         {"allyDefense"}},
        {"trade partner's tile at karma 15: lending",
         [](D& d) {
             d.addRival("partner", D::at, 3, DiplomaticRelation::tradePartner);
             d.own(D::east, local, 6);
             d.setKarma(15);
         },
         {"allyDefense", "lending"}},
        {"neutral tile beside one own tile of 1 HX: nothing",
         [](D& d) {
             // A lone neighbour of 1 HX opens no strike, and 2 HX does.
             d.addRival("neighbor", D::at, 3, DiplomaticRelation::neutral);
             d.own(D::east, local, 1);
         },
         {}},
        {"neutral tile beside one own tile of 2 HX: the strike card",
         [](D& d) {
             d.addRival("neighbor", D::at, 3, DiplomaticRelation::neutral);
             d.own(D::east, local, 2);
         },
         {"attackStrike"}},
        {"enemy tile beside two own tiles: picker, then strike",
         [](D& d) {
             // With two own neighbours the player has a source to choose, so the picker appears
             // ahead of the strike card. With one there is nothing to pick and the card stands
             // alone.
             d.addRival("enemy", D::at, 3, DiplomaticRelation::hostile);
             d.own(D::east, local, 4);
             d.own(D::west, local, 2);
         },
         {"attackSourcePicker", "attackStrike"}},
        {"pact partner's tile beside two own tiles: nothing",
         [](D& d) {
             // A pact removes both the picker and the strike card despite two neighbours of 4 HX;
             // ally defence is the one section left.
             d.addRival("pact", D::at, 3, DiplomaticRelation::pact);
             d.own(D::east, local, 4);
             d.own(D::west, local, 4);
         },
         {"allyDefense"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.situation);
        // A fresh board for each row, so rivals, karma and tiles from one situation cannot leak
        // into the next.
        Drawer d;
        c.setUp(d);
        d.select(Drawer::at);
        EXPECT_EQ(d.ids(), c.expected);
        // The screen's list says the same, framed as the table says.
        const auto sections = d.presenter.sections();
        // An assertion and not an expectation: the loop below indexes the expected list with the
        // presenter's positions, so unequal lengths have to stop the test first.
        ASSERT_EQ(sections.size(), static_cast<qsizetype>(c.expected.size()));
        for (qsizetype i = 0; i < sections.size(); ++i) {
            const auto map = sections[i].toMap();
            EXPECT_EQ(map["id"].toString().toStdString(), c.expected[i]);
            // Blueprints are the one kind of section expected without a frame; the id prefix is
            // what tells them apart here.
            EXPECT_EQ(map["isFramed"].toBool(), !c.expected[i].starts_with("blueprint:"));
        }
    }
}

TEST(InspectorDrawer, WithoutASelectionTheSourceSectionsAreAbsent) {
    Drawer d;
    d.addRival("enemy", Drawer::at, 3, DiplomaticRelation::hostile);
    d.own(Drawer::east, local, 4);
    d.own(Drawer::west, local, 4);
    d.select(Drawer::at);
    EXPECT_EQ(d.ids(), (IDs{"attackSourcePicker", "attackStrike"}));
    // The board is unchanged, so whatever disappears now depended on the selection and not on the
    // tiles.
    d.vm().selection().clearSelection();
    EXPECT_EQ(d.ids(), IDs{});
    // The presenter follows the selection unless given a coordinate.
    EXPECT_TRUE(d.presenter.sections().isEmpty());
    // This names the same tile, (10, 0), explicitly. The presenter then knows which tile to show,
    // but the picker and strike card still need a selection, so the list stays empty.
    d.presenter.setCoordinate(QVariantMap{{"q", 10}, {"r", 0}});
    EXPECT_TRUE(d.presenter.sections().isEmpty());
}

TEST(InspectorDrawer, TheAimedCardAloneHasTheBrightBorder) {
    Drawer d;
    d.own(Drawer::at, local, 5);
    d.structure(Drawer::at, RegionalImprovement::beam, 3);
    d.addRival("enemy", {12, 0}, 3);
    d.select(Drawer::at);
    // Composes the sections anew on each call, because the border opacity is a value fixed at
    // composition time and would not follow a later aim.
    const auto borders = [&] {
        std::vector<double> opacities;
        for (const auto& section : composeSections(d.reads(), Drawer::at))
            if (section.kind == SectionKind::rangedStrike) opacities.push_back(section.border.opacity);
        return opacities;
    };
    EXPECT_EQ(borders(), (std::vector<double>{0.36, 0.36}));
    // The plain beam's card comes first and the exploding one second, so aiming the latter
    // brightens the second number from 0.36 to 0.72.
    d.presenter.toggleAim("directionalBeamExplode");
    // Must stop the test when no aim was set, since the optional is dereferenced below.
    ASSERT_TRUE(d.vm().selection().activeRangedTargeting());
    EXPECT_EQ(borders(), (std::vector<double>{0.36, 0.72}));
    // An aim from another tile leaves both dim.
    auto aim = *d.vm().selection().activeRangedTargeting();
    // The mode of the aim stays the same and just its source tile moves. A card is therefore
    // bright when both the mode and the source match, not the mode alone.
    aim.source = Drawer::west;
    d.vm().selection().setActiveRangedTargeting(aim);
    EXPECT_EQ(borders(), (std::vector<double>{0.36, 0.36}));
}

// ---- Structures ----------------------------------------------------------------------------------------------------

TEST(InspectorDrawer, BlueprintCostsGrowWithTheStructuresAlreadyOwned) {
    struct Case {
        std::int64_t hx;
        int springsOwned;
        RegionalImprovement improvement;
        std::string stack, cost, button, symbol;
        bool canBuild;
    };
    // The required stack starts at 6 HX and rises by 2 for each owned structure of the same kind,
    // up to two: one spring gives 8, two give 10, and a third leaves it at 10. The cost is the
    // required stack minus 1, so building leaves at least 1 HX on the tile. Springs do not raise
    // the market's price, as the fourth row shows.
    const std::vector<Case> cases{
        {3, 0, RegionalImprovement::market, "Stack 3/6 HX", "-5 ⬡", "Need 6 HX", "lock.fill", false},
        {6, 0, RegionalImprovement::market, "Stack 6/6 HX", "-5 ⬡", "Build Tier 1", "hammer.fill", true},
        {6, 1, RegionalImprovement::spring, "Stack 6/8 HX", "-7 ⬡", "Need 8 HX", "lock.fill", false},
        {6, 1, RegionalImprovement::market, "Stack 6/6 HX", "-5 ⬡", "Build Tier 1", "hammer.fill", true},
        {10, 2, RegionalImprovement::spring, "Stack 10/10 HX", "-9 ⬡", "Build Tier 1", "hammer.fill", true},
        {10, 3, RegionalImprovement::spring, "Stack 10/10 HX", "-9 ⬡", "Build Tier 1", "hammer.fill", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stack + " with " + std::to_string(c.springsOwned) + " springs");
        Drawer d;
        d.own(Drawer::at, local, c.hx);
        for (int i = 0; i < c.springsOwned; ++i) {
            // The springs stand at (20, 0), (22, 0) and (24, 0), neither beside the inspected tile
            // nor beside each other, so they affect the result through their number and not
            // through adjacency.
            const HexCoordinate spring{20 + 2 * i, 0};
            d.own(spring, local, 3);
            d.structure(spring, RegionalImprovement::spring, 1);
        }
        const auto model = blueprintModel(d.reads(), d.tile(), c.improvement);
        EXPECT_EQ(model.stackLine, c.stack);
        EXPECT_EQ(model.costText, c.cost);
        EXPECT_EQ(model.buttonTitle, c.button);
        EXPECT_EQ(model.buttonSymbol, c.symbol);
        EXPECT_EQ(model.canBuild, c.canBuild);
        EXPECT_EQ(model.rowColor.token, c.canBuild ? "electricCyanText" : "textMuted");
        // Affordability drives the look too: an available blueprint gets a half-transparent accent
        // border, a locked one the subtle border at full opacity.
        EXPECT_EQ(model.border, c.canBuild ? (Tint{"electricCyan", 0.45}) : (Tint{"subtleBorder", 1}));
    }
    Drawer d;
    d.own(Drawer::at, local, 6);
    const std::vector<std::tuple<RegionalImprovement, const char*, const char*>> texts{
        {RegionalImprovement::market, "Economy", "+1/1.5/2 HX/m per neighbor • +10/15/20 Cap"},
        {RegionalImprovement::spring, "Economy", "Bubbles +1 HX/m to 2/4/6 friendly stacks"},
        {RegionalImprovement::siphon, "Attack", "Auto-drains 1/2/3 At-War borders (-1 HX/m)"},
        {RegionalImprovement::beam, "Attack", "Axial Ray R1–2/3/4 • T3 Splash (Stack = Ammo)"},
        {RegionalImprovement::artillery, "Attack", "Over-Wall Ring 2/2–3/2–4 • T3 Splash"},
    };
    for (const auto& [improvement, category, description] : texts) {
        const auto model = blueprintModel(d.reads(), d.tile(), improvement);
        EXPECT_EQ(model.category, category);
        EXPECT_EQ(model.categoryTint.token, std::string(category) == "Economy" ? "strideEmerald" : "hostileCrimson");
        EXPECT_EQ(model.description, description);
    }
}

TEST(InspectorDrawer, BuildingFlipsTheBlueprintsToTheTrackAndDemolishingBack) {
    Drawer d;
    d.own(Drawer::at, local, 5);
    d.select(Drawer::at);
    d.vm().setStatusBanner(std::nullopt);
    // Below the stack the button does nothing.
    d.presenter.build("market");
    // A name that matches no structure is ignored in the same way as an unaffordable one: no
    // change, no banner.
    d.presenter.build("noSuchStructure");
    EXPECT_EQ(d.ids(), blueprints);
    EXPECT_EQ(d.status(), "<none>");

    d.own(Drawer::at, local, 6);
    d.presenter.build("market");
    EXPECT_EQ(d.status(), "Built Market (Tier 1)");
    EXPECT_EQ(d.ids(), IDs{"upgradeTrack"});
    // A first market costs 5, so 6 - 5 leaves 1 HX on the tile.
    EXPECT_EQ(d.tile().hx, 1);

    // Drops the cues recorded by the build; otherwise the first one in the list would not be the
    // one from demolishing.
    d.clearRecords();
    d.presenter.demolish();
    EXPECT_EQ(d.feedback->cues.front(), "triggerPanelDismiss");
    EXPECT_EQ(d.ids(), blueprints);
}

TEST(InspectorDrawer, TheUpgradeTrackShowsTiersAndTheNextRecipe) {
    struct Case {
        std::int64_t tier, hx;
        std::string header, cap;
        std::vector<bool> reached;
        std::string stack, upgrade;
        bool canUpgrade;
    };
    // An upgrade needs the stack filled to the current tier's cap: 10 at tier 1, 12 at tier 2. It
    // costs one less than that, 9 and 11, so 1 HX remains. One HX short, the texts stay the same
    // and just the button is disabled. Tier 3 has no next recipe, so its stack line and button
    // title are empty.
    const std::vector<Case> cases{
        {1, 9, "Market T1", "Cap 10", {true, false, false}, "Stack 9/10 HX · -9 HX", "Upgrade T2", false},
        {1, 10, "Market T1", "Cap 10", {true, false, false}, "Stack 10/10 HX · -9 HX", "Upgrade T2", true},
        {2, 11, "Market T2", "Cap 12", {true, true, false}, "Stack 11/12 HX · -11 HX", "Upgrade T3", false},
        {2, 12, "Market T2", "Cap 12", {true, true, false}, "Stack 12/12 HX · -11 HX", "Upgrade T3", true},
        {3, 15, "Market T3", "Cap 15", {true, true, true}, "", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.header + " at " + std::to_string(c.hx));
        HexTile tile;
        tile.ownership = TileOwnership::owned(local);
        tile.improvement = RegionalImprovement::market;
        tile.structureTier = c.tier;
        tile.hx = c.hx;
        const auto model = upgradeTrackModel(tile);
        ASSERT_TRUE(model);
        EXPECT_EQ(model->header, c.header);
        EXPECT_EQ(model->capBadge, c.cap);
        std::vector<bool> reached;
        for (const auto& pip : model->pips) reached.push_back(pip.isReached);
        EXPECT_EQ(reached, c.reached);
        // Each pip carries the cap of its own tier, so the third reads 15 whatever tier the tile
        // has reached.
        EXPECT_EQ(model->pips[2].capacity, "15");
        EXPECT_EQ(model->stackLine, c.stack);
        EXPECT_EQ(model->upgradeTitle, c.upgrade);
        EXPECT_EQ(model->canUpgrade, c.canUpgrade);
        EXPECT_EQ(model->hasRecipe, c.tier < 3);
        EXPECT_EQ(model->maxBadge, c.tier < 3 ? "" : "Max Tier 3");
    }
    // A structure at tier 0 has no recipe either.
    HexTile zero;
    zero.improvement = RegionalImprovement::beam;
    zero.structureTier = 0;
    // The badge stands for the lack of a recipe and not for the tier number, which is why tier 0
    // shows it as well.
    EXPECT_EQ(upgradeTrackModel(zero)->maxBadge, "Max Tier 3");
    // A tile without a structure has no track at all, so the result is empty; callers have to test
    // it before use.
    EXPECT_FALSE(upgradeTrackModel(HexTile{}));
}

TEST(InspectorDrawer, UpgradingPlaysTheConstructionHapticThenShowsTheBanner) {
    Drawer d;
    // One HX short of the 10 that a tier 1 market needs.
    d.own(Drawer::at, local, 9);
    d.structure(Drawer::at, RegionalImprovement::market, 1);
    d.select(Drawer::at);
    // Not enough stack: the disabled button does nothing.
    d.presenter.upgrade();
    EXPECT_TRUE(d.feedback->cues.empty());
    EXPECT_EQ(d.tile().structureTier, 1);

    // Calling own again raises the stack and leaves the market in place; the upgrade below depends
    // on that.
    d.own(Drawer::at, local, 10);
    // Has to come after the setup and before the command, so that the first recorded cue belongs
    // to the upgrade.
    d.clearRecords();
    d.presenter.upgrade();
    ASSERT_FALSE(d.feedback->cues.empty());
    EXPECT_EQ(d.feedback->cues.front(), "triggerConstruction");
    EXPECT_EQ(d.status(), "Upgraded Market to Tier 2 (Cap 12 HX)!");
    EXPECT_EQ(d.tile().structureTier, 2);
    EXPECT_EQ(upgradeSuccessBanner(RegionalImprovement::beam, 3), "Upgraded Beam to Tier 3 (Cap 15 HX)!");
}

// ---- Landmark, conditions, ally defence, trade shelf ------------------------------------------------------------

TEST(InspectorDrawer, SmallSectionsStateTheirTexts) {
    HexTile tile;
    tile.landmark = LandmarkInfo{"Riverside Green", LandmarkCategory::publicPark, "A quiet park by the water.", 2};
    const auto landmark = landmarkModel(tile);
    ASSERT_TRUE(landmark);
    EXPECT_EQ(landmark->emoji, "🌳");
    EXPECT_EQ(landmark->name, "Riverside Green");
    EXPECT_EQ(landmark->categoryText, "Public Park");
    EXPECT_EQ(landmark->bonusBadge, "+2 HX");

    tile.isUnderSiege = true;
    EXPECT_EQ(conditionsModel(tile).title, "Tile Status");
    EXPECT_EQ(conditionsModel(tile).badges,
              (std::vector<Badge>{{"⚠️ Under Siege (-1 DEF, Severed Supply)", "", {"hostileCrimson", 1}}}));
    tile.isUnderSiege = false;
    // Five neglected turns give no badge and six do. Neglect adds its badge only to a section that
    // is already open: in the first test nine neglected turns without siege or shield show no
    // conditions section.
    tile.turnsNeglected = 5;
    tile.starterShieldTurns = 2;
    EXPECT_EQ(conditionsModel(tile).badges,
              (std::vector<Badge>{{"Shield · 2t left", "shield.lefthalf.filled", {"electricCyanText", 1}}}));
    // Setting both conditions also fixes their order, neglect before the shield.
    tile.turnsNeglected = 6;
    EXPECT_EQ(conditionsModel(tile).badges,
              (std::vector<Badge>{{"⏳ Neglected (Weathering -1 HX/turn)", "", {"sovereignGold", 1}},
                                  {"Shield · 2t left", "shield.lefthalf.filled", {"electricCyanText", 1}}}));

    // Ally defence and the trade shelf depend on the neighbours, so this part needs a board and
    // not a lone tile.
    Drawer d;
    d.own(Drawer::at, local, 3);
    EXPECT_FALSE(allyDefenseModel(d.reads(), d.tile()));
    d.addRival("ally", Drawer::east, 3, DiplomaticRelation::coalitionAlly);
    d.addRival("enemy", Drawer::west, 3, DiplomaticRelation::hostile);
    const auto defence = allyDefenseModel(d.reads(), d.tile());
    ASSERT_TRUE(defence);
    // The expected badge and summary are taken from the world's own breakdown. This checks that
    // the section passes those figures on, and leaves the size of the bonus to be tested
    // elsewhere.
    const auto breakdown = d.world().neighborDefenseBreakdown(d.tile());
    EXPECT_EQ(defence->badge, "+" + std::to_string(breakdown.totalBonus));
    EXPECT_EQ(defence->summary, *breakdown.summaryText());
    // The faction at war is not a trade neighbour.
    EXPECT_EQ(tradeShelfModel(d.reads(), d.tile()).badge, "1 near");
    EXPECT_EQ(tradeShelfModel(d.reads(), d.tile()).text, "Propose an adjacent border tile swap with a neighbor.");
}

TEST(InspectorDrawer, TradeTileHandsTheTileToTheDiplomacySheet) {
    Drawer d;
    d.own(Drawer::at, local, 3);
    d.addRival("ally", Drawer::east, 3, DiplomaticRelation::coalitionAlly);
    d.select(Drawer::at);
    // The spy has to be connected before the command, because it records just the signals emitted
    // after its creation. A count of 1 means that opening the sheet notifies once.
    QSignalSpy sheet(&d.vm().diplomacy(), &DiplomacyPart::isShowingDiplomacySheetChanged);
    d.presenter.openTileTrade();
    EXPECT_EQ(d.vm().diplomacy().preselectedTileForTrade(), Drawer::at);
    EXPECT_TRUE(d.vm().diplomacy().isShowingDiplomacySheet());
    EXPECT_EQ(sheet.count(), 1);
}

TEST(InspectorDrawer, FriendlyLabelsNameTheHomeTheStructureThenTheGround) {
    // The tile gains one property at a time and keeps the earlier ones, so each new label shows
    // that the added property outranks those before it.
    HexTile tile;
    tile.biome = TerrainBiome::lakeAndRiver;
    EXPECT_EQ(friendlyTileLabel(tile), "Waterway");
    tile.improvement = RegionalImprovement::artillery;
    EXPECT_EQ(friendlyTileLabel(tile), "Artillery");
    tile.isHomeBase = true;
    EXPECT_EQ(friendlyTileLabel(tile), "Home Base");
}

TEST(InspectorDrawer, TintsResolveInTheAppearance) {
    // No selection, reads or commands are attached, since resolving a tint needs just the
    // arguments.
    InspectorDrawerPresenter presenter;
    // QColor keeps its channels as 16-bit integers, so 0.72 does not come back exactly and needs a
    // tolerance.
    EXPECT_NEAR(presenter.tintColor("#F97316", 0.72, true).alphaF(), 0.72, 0.001);
    EXPECT_EQ(presenter.tintColor("#F97316", 1, false).name(), "#f97316");
    // The last argument selects the dark scheme. Palette tokens differ by scheme, whereas a hex
    // string carries its own colour.
    EXPECT_EQ(presenter.tintColor("textMuted", 1, true), TessavoPalette::token(PaletteToken::textMuted, ColorScheme::dark));
    EXPECT_EQ(presenter.tintColor("textMuted", 1, false), TessavoPalette::token(PaletteToken::textMuted, ColorScheme::light));
    // An unknown token resolves to a fully transparent colour, so a misspelt name shows up as
    // something invisible and not as an error.
    EXPECT_EQ(presenter.tintColor("noSuchToken", 1, false).alpha(), 0);
}

} // namespace TESSAVO_FILE_LOCAL
} // namespace tessavo
