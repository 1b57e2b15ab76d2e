/*
 * Exercises the troop sections of a tile inspector drawer: the ranged strike card, the full-stack
 * strike, the source grid and troop lending. The tests build a small world through the Drawer
 * support object and compare the texts and flags of the section models with expected values.
 * Actions go through the presenter, and their effects are read back from the view model, the
 * world, or the recorded sync and feedback calls. A model is a value taken at one moment, so a
 * test asks for a new one after each change. Calling clearRecords separates what set-up recorded
 * from what the tested step records.
 */
#include <gtest/gtest.h>

#include "InspectorDrawerSupport.h"

#include <QSignalSpy>

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

using namespace testing;
using namespace drawer;
using namespace testing::inspector_drawer;

// ---- Ranged strike card ----------------------------------------------------------------------------------------

TEST(InspectorDrawer, RangedCardStatesTheStackTargetsAndWhetherItCanAim) {
    // The first four fields set up the tile, its rivals and the attack kind; the rest is what the
    // card must then say.
    struct Case {
        RegionalImprovement structure;
        std::int64_t tier;
        std::int64_t hx;
        RangedAttackKind kind;
        std::vector<HexCoordinate> enemies;
        std::string title, range, stack, status;
        bool canAim;
    };
    // The stack line commits all but one HX, but at least one: 5 HX reads -4, 2 HX reads -1, and 1
    // HX still reads -1. The second row differs from the first only in its stack of 1, yet counts
    // 0 targets with the same rival at (12, 0), so a lone HX cannot aim. Range depends on the
    // tier: the mortar reaches R2–2 at tier 1 and R2–3 at tier 2.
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
        // The running number gives each rival its own player id, so the two enemies of the first
        // mortar row are separate players.
        for (const auto& enemy : c.enemies) d.addRival("enemy" + std::to_string(n++), enemy, 3);
        const auto model = rangedStrikeModel(d.reads(), d.tile(), c.kind);
        EXPECT_EQ(model.title, c.title);
        EXPECT_EQ(model.rangeBadge, c.range);
        EXPECT_EQ(model.stackLine, c.stack);
        EXPECT_EQ(model.statusLine, c.status);
        EXPECT_EQ(model.canAim, c.canAim);
        // The button and the stack line colour both follow canAim, so a card without a target is
        // muted and cannot be pressed.
        EXPECT_EQ(model.buttonEnabled, c.canAim);
        EXPECT_EQ(model.stackLineColor.token, c.canAim ? "textSecondary" : "textMuted");
        EXPECT_EQ(model.buttonTitle, "Aim " + std::string(displayName(c.kind)));
        EXPECT_EQ(model.buttonVariant, "primary");
        // The range tint depends on the kind alone: a beam with no target keeps the cyan badge
        // although its stack line is muted.
        EXPECT_EQ(model.rangeTint.token, c.kind == RangedAttackKind::mortar ? "hostileCrimson" : "electricCyanText");
    }
}

// An aim is held in three places that must change together: the selection's active targeting, the
// map's gesture phase and the interaction state machine. The test checks them after the toggle
// that starts the aim and again after the one that cancels it.
TEST(InspectorDrawer, AimingStartsOnTheMapAndCancelsFromTheCard) {
    Drawer d;
    d.own(Drawer::at, local, 5);
    d.structure(Drawer::at, RegionalImprovement::beam, 3);
    d.addRival("enemy", {12, 0}, 3);
    d.select(Drawer::at);
    d.clearRecords();

    // The presenter takes the kind as its raw string; the next lines check that it arrives as the
    // matching enum value.
    d.presenter.toggleAim("directionalBeam");
    ASSERT_TRUE(d.vm().selection().activeRangedTargeting());
    EXPECT_EQ(d.vm().selection().activeRangedTargeting()->kind, RangedAttackKind::directionalBeam);
    // The tile holds 5 HX and one stays behind, so 4 are committed.
    EXPECT_EQ(d.vm().selection().activeRangedTargeting()->committedHX, 4);
    EXPECT_EQ(d.phase(), HexGesturePhase(hex_gesture_phase::RangedTargeting{Drawer::at}));
    EXPECT_EQ(d.vm().interactionStateMachine().rangedTargetingSource(), Drawer::at);

    // The card reads the aim's own targets, and only this kind's card is aiming.
    auto aim = *d.vm().selection().activeRangedTargeting();
    // One rival stands on the map, but the aim is given three targets. The "3 in range" text below
    // can then come only from the aim itself, not from a new count over the world.
    aim.validTargets = {{12, 0}, {13, 0}, {14, 0}};
    // The targeting was copied out of the selection, so the edited copy has to be stored back
    // before the card can see it.
    d.vm().selection().setActiveRangedTargeting(aim);
    const auto aiming = rangedStrikeModel(d.reads(), d.tile(), RangedAttackKind::directionalBeam);
    EXPECT_TRUE(aiming.isAiming);
    EXPECT_EQ(aiming.statusLine, "Tap a target tile (3 in range)");
    EXPECT_EQ(aiming.statusColor.token, "#FB923C");
    EXPECT_EQ(aiming.buttonTitle, "Cancel Aim");
    EXPECT_EQ(aiming.buttonVariant, "secondary");
    EXPECT_EQ(aiming.buttonTint, (Tint{"#F97316", 1}));
    // The blast beam is asked about while the plain beam is aiming: the card compares kinds, so
    // this one still offers to start.
    const auto other = rangedStrikeModel(d.reads(), d.tile(), RangedAttackKind::directionalBeamExplode);
    EXPECT_FALSE(other.isAiming);
    EXPECT_EQ(other.buttonTitle, "Aim Blast Beam");

    d.clearRecords();
    // The same call that started the aim cancels it, because an aim of this kind is already
    // active.
    d.presenter.toggleAim("directionalBeam");
    EXPECT_FALSE(d.vm().selection().activeRangedTargeting());
    EXPECT_FALSE(d.vm().interactionStateMachine().isRangedTargetingActive());
    // The view model hands the map back to the tile, ready to command from it again.
    EXPECT_EQ(d.phase(), commandReady(Drawer::at));
    // The records were cleared just before the second toggle, so the first cue belongs to the
    // cancel.
    EXPECT_EQ(d.feedback->cues.front(), "triggerPanelDismiss");
}

// Covers a press that reaches the presenter although the card shows its button as disabled. The
// refusal must leave no half-started aim in the selection or the state machine.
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
    // A refusal ends in the inspecting phase, unlike a cancelled aim, which returns the map to
    // command-ready.
    EXPECT_EQ(d.phase(), inspecting(Drawer::at));
    EXPECT_EQ(d.error(), "No hostile targets in range for Mortar");
    EXPECT_EQ(rangedStrikeModel(d.reads(), d.tile(), RangedAttackKind::mortar).buttonTitle, "Aim Mortar");
}

// ---- Rival strike and the source grid -----------------------------------------------------------------------

TEST(InspectorDrawer, StrikeCardPreviewsTheFullStackAndActsByRelation) {
    // The same battle is set up under three relations; the preview text must stay the same in kind
    // while the button and its effect differ.
    for (const auto relation : {DiplomaticRelation::hostile, DiplomaticRelation::neutral, DiplomaticRelation::pact}) {
        SCOPED_TRACE(std::string(rawValue(relation)));
        Drawer d;
        d.addRival("rival", Drawer::at, 3, relation);
        d.own(Drawer::east, local, 6);
        d.editTile(Drawer::east, [](HexTile& t) { t.attackLevel = 1; });
        d.select(Drawer::at);
        const auto model = attackStrikeModel(d.reads(), d.tile());
        ASSERT_TRUE(model);
        // The expected odds come from the world with a commitment of 5, the east tile's 6 HX less
        // the one that stays. The card's numbers are thus checked against the engine and not
        // against fixed values.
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
        // The model was taken before the strike, so the button texts checked below describe the
        // state in which the button was pressed.
        d.clearRecords();
        d.presenter.strike();
        switch (relation) {
        case DiplomaticRelation::hostile:
            EXPECT_EQ(model->buttonTitle, "Attack (5 HX)");
            EXPECT_EQ(model->buttonSymbol, "bolt.fill");
            // Against a hostile rival the strike goes straight out as a single tactical attack,
            // with no confirmation in between.
            EXPECT_EQ(d.sync->calls, (Calls{"submitOptimisticEnvelope(launchTacticalAttack)"}));
            break;
        case DiplomaticRelation::neutral:
            EXPECT_EQ(model->buttonTitle, "Declare War");
            EXPECT_EQ(model->buttonSymbol, "flag.2.crossed.fill");
            EXPECT_TRUE(d.vm().diplomacy().isShowingDeclareWarConfirmation());
            EXPECT_EQ(d.vm().diplomacy().pendingWarDeclarationFactionID(), "rival");
            // Declaring war from this card records the faction but no attack source, so no attack
            // is pending behind the confirmation.
            EXPECT_FALSE(d.vm().diplomacy().pendingWarAttackSource());
            EXPECT_TRUE(d.sync->calls.empty());
            break;
        default:
            // For a pact partner the card still previews the odds but carries no action, and
            // pressing it sends nothing and opens nothing.
            EXPECT_EQ(model->action, StrikeAction::none);
            EXPECT_TRUE(d.sync->calls.empty());
            EXPECT_FALSE(d.vm().diplomacy().isShowingDeclareWarConfirmation());
        }
    }
}

// Pins the boundary of the odds colour: exactly 0.5 takes the favourable colour, so the comparison
// has to include equality.
TEST(InspectorDrawer, AnEvenFightCountsAsFavourable) {
    Drawer d;
    d.addRival("rival", Drawer::at, 1, DiplomaticRelation::hostile);
    d.own(Drawer::east, local, 2);
    d.select(Drawer::at);
    // Raise the attacker until the odds reach exactly one half.
    for (std::int64_t hx = 2; hx <= 12; ++hx) {
        d.own(Drawer::east, local, hx);
        // One HX stays behind, as on the card, so the odds found here are those the model shows
        // for the same stack.
        const auto odds = d.world().calculateCombatOdds(Drawer::east, Drawer::at, hx - 1);
        // Stacks that give no odds or an uneven chance are passed over; the first exact half is
        // checked and ends the test.
        if (!odds || odds->winProbability != 0.5) continue;
        const auto model = attackStrikeModel(d.reads(), d.tile());
        EXPECT_TRUE(model->oddsLine.ends_with(" · 50%")) << model->oddsLine;
        EXPECT_EQ(model->oddsColor.token, "electricCyanText");
        return;
    }
    // Without this the test would pass without checking anything if no stack from 2 to 12 gave an
    // even fight.
    FAIL() << "no even fight found";
}

TEST(InspectorDrawer, TheSourceGridHighlightsTheStrongestUntilAnotherIsChosen) {
    Drawer d;
    d.addRival("enemy", Drawer::at, 3, DiplomaticRelation::hostile);
    d.own(Drawer::east, local, 4);
    d.own(Drawer::west, local, 4);
    // East and west both hold 4 HX, so stack size cannot order them; with attack level 2, west is
    // expected first.
    d.editTile(Drawer::west, [](HexTile& t) { t.attackLevel = 2; });
    d.own(Drawer::southWest, local, 2);
    d.select(Drawer::at);

    // The caller passes the heading up to its opening bracket, and the model adds the number of
    // sources and closes it.
    auto grid = sourceGridModel(d.reads(), "Attack From (");
    EXPECT_EQ(grid.heading, "Attack From (3)");
    ASSERT_EQ(grid.cells.size(), 3u);
    EXPECT_EQ(grid.cells[0].coordinate, Drawer::west);
    EXPECT_EQ(grid.cells[0].hxText, "⬡4");
    EXPECT_EQ(grid.cells[0].label, friendlyTileLabel(d.world().tile(Drawer::west)));
    EXPECT_EQ(grid.cells[1].coordinate, Drawer::east);
    EXPECT_EQ(grid.cells[2].coordinate, Drawer::southWest);
    // Builds the grid anew on each call, so the flags reflect the selection at that moment and not
    // the grid read above.
    const auto selected = [&] {
        std::vector<bool> flags;
        for (const auto& cell : sourceGridModel(d.reads(), "Attack From (").cells) flags.push_back(cell.isSelected);
        return flags;
    };
    EXPECT_EQ(selected(), (std::vector<bool>{true, false, false}));

    d.clearRecords();
    QSignalSpy changes(&d.presenter, &InspectorDrawerPresenter::sectionsChanged);
    d.presenter.chooseSource(Drawer::southWest.q, Drawer::southWest.r);
    EXPECT_EQ(selected(), (std::vector<bool>{false, false, true}));
    // The south-west tile holds 2 HX, so choosing it commits 1.
    EXPECT_EQ(d.vm().selection().committedHXForAttack(), 1);
    EXPECT_EQ(d.feedback->cues, (Cues{"triggerPanelDismiss"}));
    // The number of signals is left open; what matters is that the view is told at least once.
    EXPECT_GE(changes.count(), 1);
    // The strike card now previews from the chosen tile.
    EXPECT_EQ(attackStrikeModel(d.reads(), d.tile())->source, Drawer::southWest);

    // Tapping the highlighted source again still reaches the view model.
    d.vm().selection().setCommittedHXForAttack(7);
    d.clearRecords();
    // The commitment was set to 7 beforehand, a value this source cannot give. Seeing 1 again
    // shows that the repeated choice was carried out and not skipped as unchanged.
    d.presenter.chooseSource(Drawer::southWest.q, Drawer::southWest.r);
    EXPECT_EQ(d.vm().selection().committedHXForAttack(), 1);
    EXPECT_EQ(d.feedback->cues, (Cues{"triggerPanelDismiss"}));

    // On a wild tile the same grid chooses the march source.
    Drawer w;
    // The stacks of 5 and 3 put east first and west second, and the initial highlight falls on
    // east.
    w.own(Drawer::east, local, 5);
    w.own(Drawer::west, local, 3);
    w.select(Drawer::at);
    EXPECT_EQ(sourceGridModel(w.reads(), "March Source (").heading, "March Source (2)");
    EXPECT_TRUE(sourceGridModel(w.reads(), "March Source (").cells[0].isSelected);
    w.presenter.chooseSource(Drawer::west.q, Drawer::west.r);
    EXPECT_TRUE(sourceGridModel(w.reads(), "March Source (").cells[1].isSelected);
    EXPECT_EQ(w.vm().selection().activeAttackSourceForSelectedTarget()->coordinate, Drawer::west);
    // West holds 3 HX, so 2 are committed; the march keeps one behind just as an attack does.
    EXPECT_EQ(w.vm().selection().committedHXForAttack(), 2);
}


// ---- Troop lending -------------------------------------------------------------------------------------------------

TEST(InspectorDrawer, LendingOffersWhatTheStrongestNeighbourCanSpare) {
    // Each case lists the stacks next to the ally's tile and the amounts that may then be lent.
    struct Case {
        std::vector<std::int64_t> ownNeighbours;
        std::vector<std::int64_t> amounts;
        std::string hint;
    };
    // Amounts run from 1 to the strongest stack less one, so a stack of 3 offers 1 and 2. Stacks
    // are not added up: 1 and 2 side by side offer just 1, and two stacks of 1 offer nothing and
    // bring up the hint.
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
        // There are two places for own tiles, so a case may list at most two neighbours.
        const HexCoordinate spots[] = {Drawer::east, Drawer::west};
        for (std::size_t i = 0; i < c.ownNeighbours.size(); ++i) d.own(spots[i], local, c.ownNeighbours[i]);
        d.select(Drawer::at);
        const auto model = lendingModel(d.reads(), d.tile());
        EXPECT_EQ(model.badgeText, "Ally");
        EXPECT_EQ(model.badgeEmoji, "🛡️");
        // Lending counts as open whenever the tile belongs to an ally, even in the cases where no
        // amount can be offered.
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
    // Stops the test here if the loan is missing, since the next lines index into the list.
    ASSERT_EQ(model.loans.size(), 1u);
    EXPECT_EQ(model.loans[0].text, "⬡2 from Hex(11, 0)");
    EXPECT_EQ(model.loans[0].actionTitle, "Recall");
    // The lent troops leave the source at once: 4 HX less 2.
    EXPECT_EQ(d.world().tile(Drawer::east).hx, 2);

    // Loans elsewhere and between other players are not listed; a loan to the local player is returned.
    auto loans = d.world().alliedTroopLoans();
    // Of the three added loans, the first points at another tile and the second has no local
    // party, so both must be filtered out. The third is lent to the local player on this tile and
    // must be listed.
    loans.emplace_back("other-tile", local, "ally", Drawer::east, HexCoordinate{30, 0}, 1, 0);
    loans.emplace_back("others", "ally", "third", Drawer::east, Drawer::at, 1, 0);
    loans.emplace_back("borrowed", "ally", local, HexCoordinate{10, 1}, Drawer::at, 3, 0);
    d.world().setAlliedTroopLoans(loans);
    // The loans were written straight into the world, past the view model, so the test announces
    // the change itself.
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
    // The hint about holding 2+ HX belongs to open lending; with the coalition over, having no
    // amounts is no reason to show it.
    EXPECT_EQ(model.hint, "");
    EXPECT_EQ(d.ids().front(), "lending");
    // The id comes from the listed row, so the recall concerns the player's own loan and leaves
    // the borrowed one in place.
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
    // Confirms that 2 is on offer first, so the refusal below comes from the engine and not from
    // the section's own check.
    ASSERT_EQ(lendingModel(d.reads(), d.tile()).amounts, (std::vector<std::int64_t>{1, 2}));
    // The target's capacity is already full, so the engine refuses.
    d.editTile(Drawer::at, [](HexTile& t) { t.hx = t.maxTileHXCapacity(); });
    // Both banners are emptied so that any text found later must come from the two refused calls.
    d.vm().setStatusBanner(std::nullopt);
    d.vm().setErrorBanner(std::nullopt);
    d.presenter.lend(2);
    d.presenter.recall("no-such-loan");
    EXPECT_TRUE(d.world().alliedTroopLoans().empty());
    // A refused loan must not cost the lender anything: the source still holds all 3 HX.
    EXPECT_EQ(d.world().tile(Drawer::east).hx, 3);
    EXPECT_EQ(d.status(), "<none>");
    EXPECT_EQ(d.error(), "<none>");
    // An amount the section does not offer is not sent.
    d.editTile(Drawer::at, [](HexTile& t) { t.hx = 3; });
    // The target has room again, so capacity is no obstacle now. The source holds 3 HX and offers
    // up to 2, which makes 3 the first amount outside the offer.
    d.presenter.lend(3);
    EXPECT_TRUE(d.world().alliedTroopLoans().empty());
}

} // namespace TESSAVO_FILE_LOCAL
} // namespace tessavo
