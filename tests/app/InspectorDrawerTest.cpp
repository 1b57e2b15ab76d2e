#include <gtest/gtest.h>

#include "GameViewModelBoardSupport.h"
#include "Services/DesignSystem/TessavoPalette.h"
#include "ViewModels/PresenterSources.h"
#include "Views/Inspector/InspectorDrawerPresenter.h"
#include "Views/Inspector/InspectorDrawerSections.h"

#include <QSignalSpy>

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

using namespace testing;
using namespace drawer;
using IDs = std::vector<std::string>;

const IDs blueprints{"blueprint:market", "blueprint:spring", "blueprint:siphon", "blueprint:beam",
                     "blueprint:artillery"};

IDs concat(IDs a, const IDs& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The local home stands at (0, 0); the situations are set up far east of it, around (10, 0), whose
// neighbours are (11, 0), (11, -1), (10, -1), (9, 0), (9, 1) and (10, 1).
struct Drawer : BoardHarness {
    static constexpr HexCoordinate at{10, 0};
    static constexpr HexCoordinate east{11, 0}, northEast{11, -1}, northWest{10, -1}, west{9, 0}, southWest{9, 1};

    Drawer() {
        presenter.setSelection(&vm().selection());
        presenter.setDiplomacy(&vm().diplomacy());
        presenter.setReads(&vm().presenterSources());
        presenter.setCommands(&vm().presenterSources());
    }

    void select(const HexCoordinate& hex) { vm().selection().setSelectedCoordinate(hex); }
    Reads reads() { return {vm().presenterSources(), vm().selection()}; }
    IDs ids() { return sectionIDs(composeSections(reads(), at)); }
    HexTile tile() { return world().tile(at); }
    void structure(const HexCoordinate& hex, RegionalImprovement improvement, std::int64_t tier) {
        editTile(hex, [&](HexTile& t) {
            t.improvement = improvement;
            t.structureTier = tier;
        });
    }
    void setKarma(std::int64_t karma) { world().adjustDiplomacyKarma(local, karma - world().player(local)->diplomacyKarma); }
    void relation(const std::string& id, DiplomaticRelation relation) {
        world().setDiplomaticRelation(relation, local, id);
        vm().bumpStateVersion();
    }

    InspectorDrawerPresenter presenter;
};

// ---- Which sections, in which order -------------------------------------------------------------------------

TEST(InspectorDrawer, SectionsFollowTheTileAndThePlayersSituation) {
    struct Case {
        const char* situation;
        std::function<void(Drawer&)> setUp;
        IDs expected;
    };
    using D = Drawer;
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
             d.addRival("ally", D::at, 3, DiplomaticRelation::coalitionAlly);
             d.own(D::east, local, 6);
             d.own(D::west, local, 6);
         },
         {"allyDefense", "lending"}},
        {"trade partner's tile at karma 14 without loans: nothing",
         [](D& d) {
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
             d.addRival("enemy", D::at, 3, DiplomaticRelation::hostile);
             d.own(D::east, local, 4);
             d.own(D::west, local, 2);
         },
         {"attackSourcePicker", "attackStrike"}},
        {"pact partner's tile beside two own tiles: nothing",
         [](D& d) {
             d.addRival("pact", D::at, 3, DiplomaticRelation::pact);
             d.own(D::east, local, 4);
             d.own(D::west, local, 4);
         },
         {"allyDefense"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.situation);
        Drawer d;
        c.setUp(d);
        d.select(Drawer::at);
        EXPECT_EQ(d.ids(), c.expected);
        // The screen's list says the same, framed as the table says.
        const auto sections = d.presenter.sections();
        ASSERT_EQ(sections.size(), static_cast<qsizetype>(c.expected.size()));
        for (qsizetype i = 0; i < sections.size(); ++i) {
            const auto map = sections[i].toMap();
            EXPECT_EQ(map["id"].toString().toStdString(), c.expected[i]);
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
    d.vm().selection().clearSelection();
    EXPECT_EQ(d.ids(), IDs{});
    // The presenter follows the selection unless given a coordinate.
    EXPECT_TRUE(d.presenter.sections().isEmpty());
    d.presenter.setCoordinate(QVariantMap{{"q", 10}, {"r", 0}});
    EXPECT_TRUE(d.presenter.sections().isEmpty());
}

TEST(InspectorDrawer, TheAimedCardAloneHasTheBrightBorder) {
    Drawer d;
    d.own(Drawer::at, local, 5);
    d.structure(Drawer::at, RegionalImprovement::beam, 3);
    d.addRival("enemy", {12, 0}, 3);
    d.select(Drawer::at);
    const auto borders = [&] {
        std::vector<double> opacities;
        for (const auto& section : composeSections(d.reads(), Drawer::at))
            if (section.kind == SectionKind::rangedStrike) opacities.push_back(section.border.opacity);
        return opacities;
    };
    EXPECT_EQ(borders(), (std::vector<double>{0.36, 0.36}));
    d.presenter.toggleAim("directionalBeamExplode");
    ASSERT_TRUE(d.vm().selection().activeRangedTargeting());
    EXPECT_EQ(borders(), (std::vector<double>{0.36, 0.72}));
    // An aim from another tile leaves both dim.
    auto aim = *d.vm().selection().activeRangedTargeting();
    aim.source = Drawer::west;
    d.vm().selection().setActiveRangedTargeting(aim);
    EXPECT_EQ(borders(), (std::vector<double>{0.36, 0.36}));
}

// ---- Ranged strike card ----------------------------------------------------------------------------------------

TEST(InspectorDrawer, RangedCardStatesTheStackTargetsAndWhetherItCanAim) {
    struct Case {
        RegionalImprovement structure;
        std::int64_t tier;
        std::int64_t hx;
        RangedAttackKind kind;
        std::vector<HexCoordinate> enemies;
        std::string title, range, stack, status;
        bool canAim;
    };
    const std::vector<Case> cases{
        {RegionalImprovement::beam, 1, 2, RangedAttackKind::directionalBeam, {{12, 0}}, "⚡️ Beam", "R1–2",
         "Stack -1 ⬡ • Lift & tap target", "1 valid target in range", true},
        {RegionalImprovement::beam, 1, 1, RangedAttackKind::directionalBeam, {{12, 0}}, "⚡️ Beam", "R1–2",
         "Stack -1 ⬡ • Lift & tap target", "0 valid targets in range", false},
        {RegionalImprovement::beam, 3, 5, RangedAttackKind::directionalBeamExplode, {}, "💥 Blast Beam", "R1–4",
         "Stack -4 ⬡ • Lift & tap target", "0 valid targets in range", false},
        {RegionalImprovement::artillery, 1, 5, RangedAttackKind::mortar, {{12, 0}, {8, 0}}, "☄️ Mortar", "R2–2",
         "Stack -4 ⬡ • Lift & tap target", "2 valid targets in range", true},
        {RegionalImprovement::artillery, 2, 5, RangedAttackKind::mortar, {{12, 0}}, "☄️ Mortar", "R2–3",
         "Stack -4 ⬡ • Lift & tap target", "1 valid target in range", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title + " " + std::to_string(c.hx) + " HX");
        Drawer d;
        d.own(Drawer::at, local, c.hx);
        d.structure(Drawer::at, c.structure, c.tier);
        int n = 0;
        for (const auto& enemy : c.enemies) d.addRival("enemy" + std::to_string(n++), enemy, 3);
        const auto model = rangedStrikeModel(d.reads(), d.tile(), c.kind);
        EXPECT_EQ(model.title, c.title);
        EXPECT_EQ(model.rangeBadge, c.range);
        EXPECT_EQ(model.stackLine, c.stack);
        EXPECT_EQ(model.statusLine, c.status);
        EXPECT_EQ(model.canAim, c.canAim);
        EXPECT_EQ(model.buttonEnabled, c.canAim);
        EXPECT_EQ(model.stackLineColor.token, c.canAim ? "textSecondary" : "textMuted");
        EXPECT_EQ(model.buttonTitle, "Aim " + std::string(displayName(c.kind)));
        EXPECT_EQ(model.buttonVariant, "primary");
        EXPECT_EQ(model.rangeTint.token, c.kind == RangedAttackKind::mortar ? "hostileCrimson" : "electricCyanText");
    }
}

TEST(InspectorDrawer, AimingStartsOnTheMapAndCancelsFromTheCard) {
    Drawer d;
    d.own(Drawer::at, local, 5);
    d.structure(Drawer::at, RegionalImprovement::beam, 3);
    d.addRival("enemy", {12, 0}, 3);
    d.select(Drawer::at);
    d.clearRecords();

    d.presenter.toggleAim("directionalBeam");
    ASSERT_TRUE(d.vm().selection().activeRangedTargeting());
    EXPECT_EQ(d.vm().selection().activeRangedTargeting()->kind, RangedAttackKind::directionalBeam);
    EXPECT_EQ(d.vm().selection().activeRangedTargeting()->committedHX, 4);
    EXPECT_EQ(d.phase(), HexGesturePhase(hex_gesture_phase::RangedTargeting{Drawer::at}));
    EXPECT_EQ(d.vm().interactionStateMachine().rangedTargetingSource(), Drawer::at);

    // The card reads the aim's own targets, and only this kind's card is aiming.
    auto aim = *d.vm().selection().activeRangedTargeting();
    aim.validTargets = {{12, 0}, {13, 0}, {14, 0}};
    d.vm().selection().setActiveRangedTargeting(aim);
    const auto aiming = rangedStrikeModel(d.reads(), d.tile(), RangedAttackKind::directionalBeam);
    EXPECT_TRUE(aiming.isAiming);
    EXPECT_EQ(aiming.statusLine, "Tap a target tile (3 in range)");
    EXPECT_EQ(aiming.statusColor.token, "#FB923C");
    EXPECT_EQ(aiming.buttonTitle, "Cancel Aim");
    EXPECT_EQ(aiming.buttonVariant, "secondary");
    EXPECT_EQ(aiming.buttonTint, (Tint{"#F97316", 1}));
    const auto other = rangedStrikeModel(d.reads(), d.tile(), RangedAttackKind::directionalBeamExplode);
    EXPECT_FALSE(other.isAiming);
    EXPECT_EQ(other.buttonTitle, "Aim Blast Beam");

    d.clearRecords();
    d.presenter.toggleAim("directionalBeam");
    EXPECT_FALSE(d.vm().selection().activeRangedTargeting());
    EXPECT_FALSE(d.vm().interactionStateMachine().isRangedTargetingActive());
    // The view model hands the map back to the tile, ready to command from it again.
    EXPECT_EQ(d.phase(), commandReady(Drawer::at));
    EXPECT_EQ(d.feedback->cues.front(), "triggerPanelDismiss");
}

TEST(InspectorDrawer, ARefusedAimLeavesTheMapInspectingTheTile) {
    Drawer d;
    d.own(Drawer::at, local, 5);
    d.structure(Drawer::at, RegionalImprovement::artillery, 1);
    d.select(Drawer::at);
    const auto model = rangedStrikeModel(d.reads(), d.tile(), RangedAttackKind::mortar);
    EXPECT_FALSE(model.buttonEnabled);
    EXPECT_EQ(model.statusLine, "0 valid targets in range");
    // Pressed all the same (the world changed under the card): the view model refuses, the map goes back.
    d.vm().setErrorBanner(std::nullopt);
    d.presenter.toggleAim("mortar");
    EXPECT_FALSE(d.vm().selection().activeRangedTargeting());
    EXPECT_FALSE(d.vm().interactionStateMachine().isRangedTargetingActive());
    EXPECT_EQ(d.phase(), inspecting(Drawer::at));
    EXPECT_EQ(d.error(), "No hostile targets in range for Mortar");
    EXPECT_EQ(rangedStrikeModel(d.reads(), d.tile(), RangedAttackKind::mortar).buttonTitle, "Aim Mortar");
}

// ---- Rival strike and the source grid -----------------------------------------------------------------------

TEST(InspectorDrawer, StrikeCardPreviewsTheFullStackAndActsByRelation) {
    for (const auto relation : {DiplomaticRelation::hostile, DiplomaticRelation::neutral, DiplomaticRelation::pact}) {
        SCOPED_TRACE(std::string(rawValue(relation)));
        Drawer d;
        d.addRival("rival", Drawer::at, 3, relation);
        d.own(Drawer::east, local, 6);
        d.editTile(Drawer::east, [](HexTile& t) { t.attackLevel = 1; });
        d.select(Drawer::at);
        const auto model = attackStrikeModel(d.reads(), d.tile());
        ASSERT_TRUE(model);
        const auto odds = d.world().calculateCombatOdds(Drawer::east, Drawer::at, 5);
        ASSERT_TRUE(odds);
        EXPECT_EQ(model->title, "Full-Stack Strike");
        EXPECT_EQ(model->commit, 5);
        EXPECT_EQ(model->oddsLine, "⚔️ " + std::to_string(odds->attackerEffectiveHX) + " ATK vs 🛡️ " +
                                       std::to_string(odds->defenderEffectivePower) + " DEF · " +
                                       odds->winPercentageText());
        EXPECT_EQ(model->oddsColor.token, odds->winProbability >= 0.5 ? "electricCyanText" : "textSecondary");
        EXPECT_EQ(model->sourceLine, "From " + friendlyTileLabel(d.world().tile(Drawer::east)) + " • +" +
                                         std::to_string(odds->attackerSurvivingEstimate) + " HX on win");
        d.clearRecords();
        d.presenter.strike();
        switch (relation) {
        case DiplomaticRelation::hostile:
            EXPECT_EQ(model->buttonTitle, "Attack (5 HX)");
            EXPECT_EQ(model->buttonSymbol, "bolt.fill");
            EXPECT_EQ(d.sync->calls, (Calls{"submitOptimisticEnvelope(launchTacticalAttack)"}));
            break;
        case DiplomaticRelation::neutral:
            EXPECT_EQ(model->buttonTitle, "Declare War");
            EXPECT_EQ(model->buttonSymbol, "flag.2.crossed.fill");
            EXPECT_TRUE(d.vm().diplomacy().isShowingDeclareWarConfirmation());
            EXPECT_EQ(d.vm().diplomacy().pendingWarDeclarationFactionID(), "rival");
            EXPECT_FALSE(d.vm().diplomacy().pendingWarAttackSource());
            EXPECT_TRUE(d.sync->calls.empty());
            break;
        default:
            EXPECT_EQ(model->action, StrikeAction::none);
            EXPECT_TRUE(d.sync->calls.empty());
            EXPECT_FALSE(d.vm().diplomacy().isShowingDeclareWarConfirmation());
        }
    }
}

TEST(InspectorDrawer, AnEvenFightCountsAsFavourable) {
    Drawer d;
    d.addRival("rival", Drawer::at, 1, DiplomaticRelation::hostile);
    d.own(Drawer::east, local, 2);
    d.select(Drawer::at);
    // Raise the attacker until the odds reach exactly one half.
    for (std::int64_t hx = 2; hx <= 12; ++hx) {
        d.own(Drawer::east, local, hx);
        const auto odds = d.world().calculateCombatOdds(Drawer::east, Drawer::at, hx - 1);
        if (!odds || odds->winProbability != 0.5) continue;
        const auto model = attackStrikeModel(d.reads(), d.tile());
        EXPECT_TRUE(model->oddsLine.ends_with(" · 50%")) << model->oddsLine;
        EXPECT_EQ(model->oddsColor.token, "electricCyanText");
        return;
    }
    FAIL() << "no even fight found";
}

TEST(InspectorDrawer, TheSourceGridHighlightsTheStrongestUntilAnotherIsChosen) {
    Drawer d;
    d.addRival("enemy", Drawer::at, 3, DiplomaticRelation::hostile);
    d.own(Drawer::east, local, 4);
    d.own(Drawer::west, local, 4);
    d.editTile(Drawer::west, [](HexTile& t) { t.attackLevel = 2; });
    d.own(Drawer::southWest, local, 2);
    d.select(Drawer::at);

    auto grid = sourceGridModel(d.reads(), "Attack From (");
    EXPECT_EQ(grid.heading, "Attack From (3)");
    ASSERT_EQ(grid.cells.size(), 3u);
    EXPECT_EQ(grid.cells[0].coordinate, Drawer::west);
    EXPECT_EQ(grid.cells[0].hxText, "⬡4");
    EXPECT_EQ(grid.cells[0].label, friendlyTileLabel(d.world().tile(Drawer::west)));
    EXPECT_EQ(grid.cells[1].coordinate, Drawer::east);
    EXPECT_EQ(grid.cells[2].coordinate, Drawer::southWest);
    const auto selected = [&] {
        std::vector<bool> flags;
        for (const auto& cell : sourceGridModel(d.reads(), "Attack From (").cells) flags.push_back(cell.isSelected);
        return flags;
    };
    EXPECT_EQ(selected(), (std::vector<bool>{true, false, false}));

    d.clearRecords();
    QSignalSpy changes(&d.presenter, &InspectorDrawerPresenter::changed);
    d.presenter.chooseSource(Drawer::southWest.q, Drawer::southWest.r);
    EXPECT_EQ(selected(), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(d.vm().selection().committedHXForAttack(), 1);
    EXPECT_EQ(d.feedback->cues, (Cues{"triggerPanelDismiss"}));
    EXPECT_GE(changes.count(), 1);
    // The strike card now previews from the chosen tile.
    EXPECT_EQ(attackStrikeModel(d.reads(), d.tile())->source, Drawer::southWest);

    // Tapping the highlighted source again still reaches the view model.
    d.vm().selection().setCommittedHXForAttack(7);
    d.clearRecords();
    d.presenter.chooseSource(Drawer::southWest.q, Drawer::southWest.r);
    EXPECT_EQ(d.vm().selection().committedHXForAttack(), 1);
    EXPECT_EQ(d.feedback->cues, (Cues{"triggerPanelDismiss"}));

    // On a wild tile the same grid chooses the march source.
    Drawer w;
    w.own(Drawer::east, local, 5);
    w.own(Drawer::west, local, 3);
    w.select(Drawer::at);
    EXPECT_EQ(sourceGridModel(w.reads(), "March Source (").heading, "March Source (2)");
    EXPECT_TRUE(sourceGridModel(w.reads(), "March Source (").cells[0].isSelected);
    w.presenter.chooseSource(Drawer::west.q, Drawer::west.r);
    EXPECT_TRUE(sourceGridModel(w.reads(), "March Source (").cells[1].isSelected);
    EXPECT_EQ(w.vm().selection().activeAttackSourceForSelectedTarget()->coordinate, Drawer::west);
    EXPECT_EQ(w.vm().selection().committedHXForAttack(), 2);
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
    d.presenter.build("noSuchStructure");
    EXPECT_EQ(d.ids(), blueprints);
    EXPECT_EQ(d.status(), "<none>");

    d.own(Drawer::at, local, 6);
    d.presenter.build("market");
    EXPECT_EQ(d.status(), "Built Market (Tier 1)");
    EXPECT_EQ(d.ids(), IDs{"upgradeTrack"});
    EXPECT_EQ(d.tile().hx, 1);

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
    EXPECT_EQ(upgradeTrackModel(zero)->maxBadge, "Max Tier 3");
    EXPECT_FALSE(upgradeTrackModel(HexTile{}));
}

TEST(InspectorDrawer, UpgradingPlaysTheConstructionHapticThenShowsTheBanner) {
    Drawer d;
    d.own(Drawer::at, local, 9);
    d.structure(Drawer::at, RegionalImprovement::market, 1);
    d.select(Drawer::at);
    // Not enough stack: the disabled button does nothing.
    d.presenter.upgrade();
    EXPECT_TRUE(d.feedback->cues.empty());
    EXPECT_EQ(d.tile().structureTier, 1);

    d.own(Drawer::at, local, 10);
    d.clearRecords();
    d.presenter.upgrade();
    ASSERT_FALSE(d.feedback->cues.empty());
    EXPECT_EQ(d.feedback->cues.front(), "triggerConstruction");
    EXPECT_EQ(d.status(), "Upgraded Market to Tier 2 (Cap 12 HX)!");
    EXPECT_EQ(d.tile().structureTier, 2);
    EXPECT_EQ(upgradeSuccessBanner(RegionalImprovement::beam, 3), "Upgraded Beam to Tier 3 (Cap 15 HX)!");
}

// ---- Troop lending -------------------------------------------------------------------------------------------------

TEST(InspectorDrawer, LendingOffersWhatTheStrongestNeighbourCanSpare) {
    struct Case {
        std::vector<std::int64_t> ownNeighbours;
        std::vector<std::int64_t> amounts;
        std::string hint;
    };
    const std::vector<Case> cases{
        {{2}, {1}, ""},
        {{3}, {1, 2}, ""},
        {{1, 2}, {1}, ""},
        {{1, 1}, {}, "Hold 2+ HX adjacent to lend troops."},
        {{}, {}, "Hold 2+ HX adjacent to lend troops."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.ownNeighbours.size()) + " own neighbours");
        Drawer d;
        d.addRival("ally", Drawer::at, 3, DiplomaticRelation::coalitionAlly);
        const HexCoordinate spots[] = {Drawer::east, Drawer::west};
        for (std::size_t i = 0; i < c.ownNeighbours.size(); ++i) d.own(spots[i], local, c.ownNeighbours[i]);
        d.select(Drawer::at);
        const auto model = lendingModel(d.reads(), d.tile());
        EXPECT_EQ(model.badgeText, "Ally");
        EXPECT_EQ(model.badgeEmoji, "🛡️");
        EXPECT_TRUE(model.isLendingOpen);
        EXPECT_EQ(model.amounts, c.amounts);
        EXPECT_EQ(model.hint, c.hint);
    }
}

TEST(InspectorDrawer, LoansAreListedForThisTileAndCanBeRecalledAfterTheAllianceEnds) {
    Drawer d;
    d.addRival("ally", Drawer::at, 3, DiplomaticRelation::coalitionAlly);
    d.own(Drawer::east, local, 4);
    d.select(Drawer::at);
    d.presenter.lend(2);
    auto model = lendingModel(d.reads(), d.tile());
    ASSERT_EQ(model.loans.size(), 1u);
    EXPECT_EQ(model.loans[0].text, "⬡2 from Hex(11, 0)");
    EXPECT_EQ(model.loans[0].actionTitle, "Recall");
    EXPECT_EQ(d.world().tile(Drawer::east).hx, 2);

    // Loans elsewhere and between other players are not listed; a loan to the local player is returned.
    auto loans = d.world().alliedTroopLoans();
    loans.emplace_back("other-tile", local, "ally", Drawer::east, HexCoordinate{30, 0}, 1, 0);
    loans.emplace_back("others", "ally", "third", Drawer::east, Drawer::at, 1, 0);
    loans.emplace_back("borrowed", "ally", local, HexCoordinate{10, 1}, Drawer::at, 3, 0);
    d.world().setAlliedTroopLoans(loans);
    d.vm().bumpStateVersion();
    model = lendingModel(d.reads(), d.tile());
    ASSERT_EQ(model.loans.size(), 2u);
    EXPECT_EQ(model.loans[1].text, "⬡3 from Hex(10, 1)");
    EXPECT_EQ(model.loans[1].actionTitle, "Return");

    // The coalition ends: no lending, but the loans stay recallable and the section stays.
    d.relation("ally", DiplomaticRelation::neutral);
    model = lendingModel(d.reads(), d.tile());
    EXPECT_EQ(model.badgeText, "Neutral");
    EXPECT_EQ(model.badgeEmoji, "⚖️");
    EXPECT_FALSE(model.isLendingOpen);
    EXPECT_TRUE(model.amounts.empty());
    EXPECT_EQ(model.hint, "");
    EXPECT_EQ(d.ids().front(), "lending");
    d.presenter.recall(QString::fromStdString(model.loans[0].loanID));
    model = lendingModel(d.reads(), d.tile());
    ASSERT_EQ(model.loans.size(), 1u);
    EXPECT_EQ(model.loans[0].loanID, "borrowed");
}

TEST(InspectorDrawer, ARefusedLendIsSwallowed) {
    Drawer d;
    d.addRival("ally", Drawer::at, 3, DiplomaticRelation::coalitionAlly);
    d.own(Drawer::east, local, 3);
    d.select(Drawer::at);
    ASSERT_EQ(lendingModel(d.reads(), d.tile()).amounts, (std::vector<std::int64_t>{1, 2}));
    // The target's capacity is already full, so the engine refuses.
    d.editTile(Drawer::at, [](HexTile& t) { t.hx = t.maxTileHXCapacity(); });
    d.vm().setStatusBanner(std::nullopt);
    d.vm().setErrorBanner(std::nullopt);
    d.presenter.lend(2);
    d.presenter.recall("no-such-loan");
    EXPECT_TRUE(d.world().alliedTroopLoans().empty());
    EXPECT_EQ(d.world().tile(Drawer::east).hx, 3);
    EXPECT_EQ(d.status(), "<none>");
    EXPECT_EQ(d.error(), "<none>");
    // An amount the section does not offer is not sent.
    d.editTile(Drawer::at, [](HexTile& t) { t.hx = 3; });
    d.presenter.lend(3);
    EXPECT_TRUE(d.world().alliedTroopLoans().empty());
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
    tile.turnsNeglected = 5;
    tile.starterShieldTurns = 2;
    EXPECT_EQ(conditionsModel(tile).badges,
              (std::vector<Badge>{{"Shield · 2t left", "shield.lefthalf.filled", {"electricCyanText", 1}}}));
    tile.turnsNeglected = 6;
    EXPECT_EQ(conditionsModel(tile).badges,
              (std::vector<Badge>{{"⏳ Neglected (Weathering -1 HX/turn)", "", {"sovereignGold", 1}},
                                  {"Shield · 2t left", "shield.lefthalf.filled", {"electricCyanText", 1}}}));

    Drawer d;
    d.own(Drawer::at, local, 3);
    EXPECT_FALSE(allyDefenseModel(d.reads(), d.tile()));
    d.addRival("ally", Drawer::east, 3, DiplomaticRelation::coalitionAlly);
    d.addRival("enemy", Drawer::west, 3, DiplomaticRelation::hostile);
    const auto defence = allyDefenseModel(d.reads(), d.tile());
    ASSERT_TRUE(defence);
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
    QSignalSpy sheet(&d.vm().diplomacy(), &DiplomacyPart::isShowingDiplomacySheetChanged);
    d.presenter.openTileTrade();
    EXPECT_EQ(d.vm().diplomacy().preselectedTileForTrade(), Drawer::at);
    EXPECT_TRUE(d.vm().diplomacy().isShowingDiplomacySheet());
    EXPECT_EQ(sheet.count(), 1);
}

TEST(InspectorDrawer, FriendlyLabelsNameTheHomeTheStructureThenTheGround) {
    HexTile tile;
    tile.biome = TerrainBiome::lakeAndRiver;
    EXPECT_EQ(friendlyTileLabel(tile), "Waterway");
    tile.improvement = RegionalImprovement::artillery;
    EXPECT_EQ(friendlyTileLabel(tile), "Artillery");
    tile.isHomeBase = true;
    EXPECT_EQ(friendlyTileLabel(tile), "Home Base");
}

TEST(InspectorDrawer, TintsResolveInTheAppearance) {
    InspectorDrawerPresenter presenter;
    EXPECT_NEAR(presenter.tintColor("#F97316", 0.72, true).alphaF(), 0.72, 0.001);
    EXPECT_EQ(presenter.tintColor("#F97316", 1, false).name(), "#f97316");
    EXPECT_EQ(presenter.tintColor("textMuted", 1, true), TessavoPalette::token(PaletteToken::textMuted, ColorScheme::dark));
    EXPECT_EQ(presenter.tintColor("textMuted", 1, false), TessavoPalette::token(PaletteToken::textMuted, ColorScheme::light));
    EXPECT_EQ(presenter.tintColor("noSuchToken", 1, false).alpha(), 0);
}

} // namespace TESSAVO_FILE_LOCAL
} // namespace tessavo
