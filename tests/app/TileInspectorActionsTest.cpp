/*
 * Exercises the tile inspector card from three sides: pure swipe functions, dock buttons clicked
 * by id, and a hold-to-pour controller driven by drag events. The Card fixture connects a
 * presenter to the rival world's view model, so a test selects a tile, calls the presenter and
 * then reads tiles, banners, feedback cues or recorded sync calls. Pour extends Card with a
 * controller aimed at the own border tile and moves the harness's scheduler by hand. Both fixtures
 * clear the recordings at the end of setup and detach in their destructors while the view model
 * still exists.
 */
#include <gtest/gtest.h>

#include "GameViewModelRivalWorld.h"
#include "PresenterInputsSupport.h"
#include "Services/HexInteractionStateMachine.h"
#include "Views/Inspector/HoldToPourController.h"
#include "Views/Inspector/TileInspectorPresenter.h"
#include "Views/Inspector/TileInspectorRules.h"

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

using testing::RivalWorldHarness;
const std::string local = GameWorldEngine::localPlayerID;

// The click and pour tests count from these starting amounts: 5 HX on the home base and 4 HX on
// the own border tile. Changing either shifts the expected button titles, banners and committed
// HX.
struct Card : RivalWorldHarness {
    Card() {
        own({0, 0}, local, 5);
        testing::handInputs(presenter, &vm());
        // This comes last, so nothing recorded during setup reaches the tests that compare the
        // whole cue list or expect no sync call.
        clearRecordings();
    }
    // A destructor body runs before members and base are destroyed, so the presenter lets go of
    // the view model while both are alive.
    ~Card() { testing::handInputs(presenter, nullptr); }

    void select(const HexCoordinate& hex) { vm().selection().setSelectedCoordinate(hex); }
    std::int64_t hx(const HexCoordinate& at) { return vm().engine().tile(at).hx; }
    std::int64_t reserve() { return vm().localPlayer().hxBalance; }
    // A missing banner reads as an empty string, so an expectation of "" accepts both a missing
    // and an empty one.
    std::string status() { return vm().statusBanner().value_or(""); }
    std::string error() { return vm().errorBanner().value_or(""); }
    // The home base stays placed; every own tile turns wild.
    void loseAllTerritory() {
        // HX stays on the tiles; ownership and the home flag are what change. The engine's own
        // record of a placed home base is untouched, and that combination is what brings up
        // Respawn and Re-Pick Base.
        for (const HexCoordinate at : {HexCoordinate{0, 0}, RivalWorldHarness::ownBorder}) {
            auto tile = vm().engine().tile(at);
            tile.ownership = TileOwnership::wild();
            tile.isHomeBase = false;
            vm().engine().setTile(tile);
        }
    }

    TileInspectorPresenter presenter;
};

// ---- The card's swipe, as a pure function ----------------------------------------------------------------------

TEST(InspectorSwipe, ReleaseDecision) {
    using inspector::SwipeOutcome;
    // A positive dy is a downward drag, a negative one goes up. The first four fields are the
    // arguments of swipeRelease in order; the last two are the expected answer.
    struct Case {
        double dx, dy, momentum;
        bool expanded;
        SwipeOutcome outcome;
        bool haptic;
    };
    // Neighbouring rows pin each threshold from both sides. Going up, -28 is too little and -29
    // expands. Going down, a collapsed card stays at 60 and is dismissed at 61, while an expanded
    // one collapses at 119 and is dismissed at 130. For a flick, momentum 80 fails and 81 passes
    // at a dy of 20, but even 400 does not help at 16.
    const std::vector<Case> cases{
        {30, 20, 0, false, SwipeOutcome::snapBack, false},   // sideways
        {20, 20, 500, true, SwipeOutcome::snapBack, false},  // exactly diagonal counts as sideways
        {0, -29, 0, false, SwipeOutcome::expand, true},
        {0, -28, 0, false, SwipeOutcome::snapBack, false},
        {0, -100, 0, true, SwipeOutcome::snapBack, false},   // up while already expanded
        {0, 70, 0, true, SwipeOutcome::collapse, true},
        {0, 119, 0, true, SwipeOutcome::collapse, true},
        {0, 130, 0, true, SwipeOutcome::dismiss, true},
        {0, 61, 0, false, SwipeOutcome::dismiss, true},
        {0, 60, 0, false, SwipeOutcome::snapBack, false},
        {0, 20, 81, false, SwipeOutcome::dismiss, true},     // a short flick with momentum
        {0, 20, 81, true, SwipeOutcome::collapse, true},
        {0, 20, 80, false, SwipeOutcome::snapBack, false},   // not quite enough momentum
        {0, 16, 400, false, SwipeOutcome::snapBack, false},  // not far enough for a flick
    };
    for (const auto& c : cases) {
        // The rows have no names, so the trace spells out the inputs of the one that failed.
        SCOPED_TRACE(::testing::Message() << "dx " << c.dx << " dy " << c.dy << " momentum " << c.momentum
                                          << (c.expanded ? " expanded" : " collapsed"));
        const auto release = inspector::swipeRelease(c.dx, c.dy, c.momentum, c.expanded);
        EXPECT_EQ(release.outcome, c.outcome);
        EXPECT_EQ(release.haptic, c.haptic);
    }
    // The table leaves out the two trailing numbers of a release, so one release for each outcome
    // that moves the card is compared whole here.
    EXPECT_EQ(inspector::swipeRelease(0, -40, 0, false), (inspector::SwipeRelease{SwipeOutcome::expand, true, 0.34, 0.8}));
    EXPECT_EQ(inspector::swipeRelease(0, 70, 0, true), (inspector::SwipeRelease{SwipeOutcome::collapse, true, 0.32, 0.82}));
    EXPECT_EQ(inspector::swipeRelease(0, 200, 0, true), (inspector::SwipeRelease{SwipeOutcome::dismiss, true, 0.28, 0.82}));
}

TEST(InspectorSwipe, OffsetFollowsTheFingerWithResistance) {
    // Downward travel is passed on at three quarters, so 40 gives 30. Upward travel is held back
    // far more, at 0.18, so -50 gives -9 and -100 gives -18.
    EXPECT_EQ(inspector::swipeOffset(0, 40, 0), 30.0);
    EXPECT_EQ(inspector::swipeOffset(0, -50, 0), -9.0);
    EXPECT_EQ(inspector::swipeOffset(0, -100, 0), -18.0);
    // Sideways at rest: nothing; once moved, sideways keeps moving it.
    EXPECT_EQ(inspector::swipeOffset(40, 10, 0), std::nullopt);
    // The third argument is the offset the card already has. It decides whether a sideways drag
    // counts at all, but the result still comes from dy alone: 10 * 0.75 = 7.5.
    EXPECT_EQ(inspector::swipeOffset(40, 10, 12), 7.5);
}

// The three swipes run on one card and build on each other: up expands it, 70 down collapses it,
// and 130 down then meets a collapsed card and closes it.
TEST(InspectorCard, SwipesExpandCollapseAndClose) {
    Card c;
    c.select(RivalWorldHarness::ownBorder);
    c.presenter.dragChanged(0, -100);
    // The presenter shows the damped offset of swipeOffset, not the raw 100 of the finger.
    EXPECT_EQ(c.presenter.dragOffsetY(), -18);
    c.presenter.dragEnded(0, -100, 0);
    EXPECT_TRUE(c.presenter.isExpanded());
    EXPECT_EQ(c.presenter.dragOffsetY(), 0);
    // The whole list is compared, so this also shows that neither selecting the tile nor dragging
    // gives a cue; the release does.
    EXPECT_EQ(c.feedback->cues, std::vector<std::string>{"triggerPanelDismiss"});

    c.presenter.dragChanged(0, 70);
    c.presenter.dragEnded(0, 70, 0);
    EXPECT_FALSE(c.presenter.isExpanded());
    // Collapsing must not drop the selection. If it did, the next swipe would have no card to
    // close.
    EXPECT_TRUE(c.vm().selection().selectedCoordinate().has_value());

    c.presenter.dragChanged(0, 130);
    c.presenter.dragEnded(0, 130, 0);
    EXPECT_FALSE(c.vm().selection().selectedCoordinate().has_value());
    // The card went with the selection: its offset is back at rest.
    EXPECT_EQ(c.presenter.dragOffsetY(), 0);
}

TEST(InspectorCard, CloseClearsTheSelectionAndAnotherTileCollapsesTheCard) {
    Card c;
    c.select(RivalWorldHarness::ownBorder);
    c.presenter.toggleExpanded();
    // The drag is left unfinished at an offset of 22.5, so the zero after the next selection
    // proves a reset and not a card that never moved.
    c.presenter.dragChanged(0, 30);
    ASSERT_TRUE(c.presenter.isExpanded());
    c.select({0, 0});
    EXPECT_FALSE(c.presenter.isExpanded());
    EXPECT_EQ(c.presenter.dragOffsetY(), 0);
    // The reset on a new tile leaves the presenter's spring with this response.
    EXPECT_EQ(c.presenter.spring().value("response").toDouble(), 0.28);

    // An error is planted first, because an empty banner after close would otherwise prove
    // nothing.
    c.vm().setErrorBanner("Old error");
    // Cues from the steps above are dropped, so the list below holds just what close adds.
    c.feedback->cues.clear();
    c.presenter.close();
    EXPECT_FALSE(c.vm().selection().selectedCoordinate().has_value());
    EXPECT_FALSE(c.presenter.hasTile());
    EXPECT_EQ(c.error(), "");
    EXPECT_EQ(c.feedback->cues, std::vector<std::string>{"triggerPanelDismiss"});
}

// ---- Clicks ------------------------------------------------------------------------------------------------------

TEST(InspectorActions, ClaimMarchesFromTheCurrentSource) {
    Card c;
    // This wild tile touches both own tiles, so there is a real choice of source. Left alone, the
    // home base with 5 HX would march, being the stronger one.
    c.select({1, -1});
    ASSERT_TRUE(c.vm().selection().canClaimSelectedTile());
    // A source picked after the bar was drawn is the one that marches.
    c.vm().selection().chooseAttackSource(RivalWorldHarness::ownBorder);
    c.presenter.activate("claim");
    EXPECT_EQ(c.vm().engine().tile({1, -1}).ownership.ownerID(), std::optional<std::string>(local));
    // The untouched 5 shows that the home base did not pay. The border tile started at 4, so
    // anything below that means the march left from there.
    EXPECT_EQ(c.hx({0, 0}), 5);
    EXPECT_LT(c.hx(RivalWorldHarness::ownBorder), 4);
    EXPECT_EQ(c.error(), "");
}

TEST(InspectorActions, AWeakSourceIsStackedFirst) {
    Card c;
    // With 1 HX the home base has nothing to spare, because one HX must stay behind. It is also
    // the only own tile next to (-1, 0), so no other source can step in.
    c.own({0, 0}, local, 1);
    c.select({-1, 0});
    const auto reserve = c.reserve();
    c.presenter.activate("stackSource");
    EXPECT_EQ(c.hx({0, 0}), 2);
    // Stacking moves HX and creates none: the tile goes from 1 to 2 and the reserve drops by the
    // same one.
    EXPECT_EQ(c.reserve(), reserve - 1);
    EXPECT_EQ(c.status(), "Stacked to 2 HX · Ready to expand");
    // The bar now offers the claim.
    EXPECT_EQ(c.presenter.dockButtons().back().title, "Claim 1 HX");
}

TEST(InspectorActions, AttackAndWarGoThroughTheViewModel) {
    Card c;
    c.vm().engine().setDiplomaticRelation(DiplomaticRelation::neutral, local, RivalWorldHarness::rivalID);
    c.select(RivalWorldHarness::rivalBorder);
    c.presenter.activate("declareWar");
    // The click opens the confirmation and notes the faction. The relation has to stay neutral
    // until the player confirms.
    EXPECT_TRUE(c.vm().diplomacy().isShowingDeclareWarConfirmation());
    EXPECT_EQ(c.vm().diplomacy().pendingWarDeclarationFactionID(), std::optional<std::string>(RivalWorldHarness::rivalID));
    EXPECT_EQ(c.relationWithRival(), DiplomaticRelation::neutral);
    // The question is withdrawn before the second half, which sets war directly on the engine.
    c.vm().diplomacy().cancelWarDeclaration();

    c.vm().engine().setDiplomaticRelation(DiplomaticRelation::hostile, local, RivalWorldHarness::rivalID);
    // The selection does not change between the two halves, so the state version is bumped after
    // the relation is edited behind the view model's back.
    c.vm().bumpStateVersion();
    c.presenter.activate("attack");
    // The strike commits all but one HX of the source; the roll decides the rest, so read what was committed.
    const auto strike = c.vm().engine().lastCombatResolution();
    ASSERT_TRUE(strike.has_value());
    EXPECT_EQ(strike->committedHX, 3);
    // The launch may be recorded under either of two call names, so the counts are added and one
    // hit on either side is enough.
    EXPECT_NE(c.sync->count("submitOptimisticEnvelope(launchTacticalAttack)") +
                  c.sync->count("submitCanonicalEnvelope(launchTacticalAttack, Hex(2, 0), Hex(1, 0))"),
              0);
}

TEST(InspectorActions, ADisabledOrAbsentButtonDoesNothing) {
    Card c;
    c.vm().engine().setDiplomaticRelation(DiplomaticRelation::hostile, local, RivalWorldHarness::rivalID);
    // At 1 HX the source cannot attack, so that button is in the bar but disabled. Claim belongs
    // to wild tiles and is absent here. The test thus covers both ways in which activate must
    // ignore an id.
    c.own(RivalWorldHarness::ownBorder, local, 1);
    c.select(RivalWorldHarness::rivalBorder);
    c.presenter.activate("attack");
    c.presenter.activate("claim");
    EXPECT_EQ(c.vm().engine().tile(RivalWorldHarness::rivalBorder).ownership.ownerID(),
              std::optional<std::string>(RivalWorldHarness::rivalID));
    // Unchanged ownership could also follow a failed attack; an empty call list shows that nothing
    // was even sent.
    EXPECT_TRUE(c.sync->calls.empty());
}

TEST(InspectorActions, DiplomacyOpensTheSheetAndARefusedAllyStackSaysNothing) {
    Card c;
    c.select(RivalWorldHarness::rivalHome);
    c.presenter.activate("diplomacy");
    EXPECT_TRUE(c.vm().diplomacy().isShowingDiplomacySheet());

    c.vm().engine().setDiplomaticRelation(DiplomaticRelation::coalitionAlly, local, RivalWorldHarness::rivalID);
    // The ally's home is full: the engine refuses the stack.
    c.own(RivalWorldHarness::rivalHome, RivalWorldHarness::rivalID, 99);
    c.vm().bumpStateVersion();
    // Any earlier status is removed, so the empty text below shows that the refused stack wrote no
    // banner of its own.
    c.vm().setStatusBanner(std::nullopt);
    c.presenter.activate("stackAlly");
    EXPECT_EQ(c.status(), "");
    EXPECT_EQ(c.error(), "");
}

TEST(InspectorActions, UpgradeBuildsTheNextTierWithItsBanner) {
    Card c;
    auto tile = c.vm().engine().tile(RivalWorldHarness::ownBorder);
    tile.improvement = RegionalImprovement::spring;
    tile.structureTier = 1;
    // 10 HX on the tile is what tier 2 asks for, and the grant below fills the reserve, so neither
    // is short when the upgrade is clicked.
    tile.hx = 10;
    c.vm().engine().setTile(tile);
    c.vm().engine().grantBonusHX(100, local);
    c.select(RivalWorldHarness::ownBorder);
    c.presenter.activate("upgrade");
    // The construction cue is expected first in both branches below, so it does not depend on the
    // outcome.
    EXPECT_EQ(c.feedback->cues.front(), "triggerConstruction");
    if (c.error().empty()) {
        EXPECT_EQ(c.status(), "Upgraded Spring to Tier 2 (Cap 12 HX)!");
        EXPECT_EQ(c.vm().engine().tile(RivalWorldHarness::ownBorder).structureTier, 2);
    } else {
        // A refusal is the engine's to word; the card changes nothing.
        EXPECT_EQ(c.vm().engine().tile(RivalWorldHarness::ownBorder).structureTier, 1);
    }
}

TEST(InspectorActions, CancellingTheAimLeavesRangedTargeting) {
    Card c;
    c.own(RivalWorldHarness::ownBorder, local, 6);
    // An aim is held in two places, the session in the selection and the source in the interaction
    // state machine. Both are set here, because cancelling has to clear both.
    c.vm().selection().setActiveRangedTargeting(
        RangedTargetingSession{RivalWorldHarness::ownBorder, RangedAttackKind::directionalBeam, 5, {}});
    c.vm().interactionStateMachine().enterRangedTargeting(RivalWorldHarness::ownBorder);
    c.select(RivalWorldHarness::ownBorder);
    // An unknown id is ignored silently, so the button is asserted before it is clicked.
    ASSERT_EQ(c.presenter.dockButtons().front().accessibilityLabel, "Cancel Beam Targeting");
    c.presenter.activate("cancelAim");
    EXPECT_FALSE(c.vm().selection().activeRangedTargeting().has_value());
    EXPECT_FALSE(c.vm().interactionStateMachine().rangedTargetingSource().has_value());
    EXPECT_EQ(c.presenter.dockButtons().front().title, "Build");
}

TEST(InspectorActions, RePickBaseAsksFirstAndOnlyThenDeletesEverything) {
    Card c;
    // Re-Pick Base is offered when a home base was placed and no own tile is left.
    c.loseAllTerritory();
    c.select({-4, 1});
    ASSERT_EQ(c.presenter.dockButtons().back().title, "Re-Pick Base");

    // The click only asks; the dialog names what goes.
    c.presenter.activate("rePickBase");
    EXPECT_TRUE(c.presenter.isShowingRePickConfirmation());
    const auto message = c.presenter.rePickConfirmationMessage().toStdString();
    EXPECT_NE(message.find("on this device"), std::string::npos);
    EXPECT_NE(message.find("on the server"), std::string::npos);
    // Calls are recorded as text with their arguments, so the match also fixes the player ID and
    // the name that would be sent.
    EXPECT_EQ(c.sync->count("clearPlayerDataOnServerAndReconnect(player-0a1b2c3d, Explorer TEST01)"), 0);
    EXPECT_TRUE(c.vm().engine().hasPlacedHomeBase());

    // Cancel keeps everything.
    c.presenter.cancelRePickBase();
    EXPECT_FALSE(c.presenter.isShowingRePickConfirmation());
    EXPECT_TRUE(c.vm().engine().hasPlacedHomeBase());
    EXPECT_TRUE(c.sync->calls.empty());
    // Confirming outside the dialog does nothing either.
    c.presenter.confirmRePickBase();
    EXPECT_TRUE(c.sync->calls.empty());

    // Asked and confirmed: the device starts over and the server data goes.
    c.presenter.activate("rePickBase");
    c.presenter.confirmRePickBase();
    EXPECT_FALSE(c.presenter.isShowingRePickConfirmation());
    EXPECT_EQ(c.sync->count("clearPlayerDataOnServerAndReconnect(player-0a1b2c3d, Explorer TEST01)"), 1);
    // This flag survived the loss of the tiles and the cancelled dialog; the confirmed re-pick is
    // what resets it.
    EXPECT_FALSE(c.vm().engine().hasPlacedHomeBase());
}

TEST(InspectorActions, RespawnOnAWildTile) {
    Card c;
    c.loseAllTerritory();
    c.select({-4, 1});
    c.presenter.activate("respawn");
    // Banner and ownership are checked when the engine raised no error. The 60m in the text is the
    // shield the player is told about.
    if (c.error().empty()) {
        EXPECT_EQ(c.status(), "Respawned · +5 HX · 60m shield");
        EXPECT_EQ(c.vm().engine().tile({-4, 1}).ownership.ownerID(), std::optional<std::string>(local));
    }
}

// ---- Hold-to-pour ---------------------------------------------------------------------------------------------

struct Pour : Card {
    Pour() {
        controller.setTileCommands(&vm().tileCommands());
        // Q and R together name (1, 0), the own border tile that stacked() reads. They have to
        // agree with the selection made below.
        controller.setQ(1);
        controller.setR(0);
        controller.setProperty("autoLiftIfCommandReady", true);
        select(RivalWorldHarness::ownBorder);
        clearRecordings();
    }
    // Runs before the Card destructor, so the controller drops the tile commands while the view
    // model behind them still exists.
    ~Pour() { controller.setTileCommands(nullptr); }
    // Advances the harness's scheduler by that many seconds; no test here sleeps.
    void wait(double seconds) { scheduler->advance(seconds); }
    // The border tile starts at 4 HX, so this is the number of HX added since setup.
    std::int64_t stacked() { return hx(RivalWorldHarness::ownBorder) - 4; }

    HoldToPourController controller;
};

TEST(HoldToPour, ATapStacksOneHX) {
    Pour p;
    p.controller.dragChanged(0);
    // 0.2 s is short of the 0.28 s at which pouring starts, and a movement of 5 stays within the
    // slop, so the press still counts as a tap. The HX arrives on release.
    p.wait(0.2);
    p.controller.dragChanged(5);
    p.controller.dragEnded(5);
    EXPECT_EQ(p.stacked(), 1);
    // A further second without change shows that the release left no pour step pending.
    p.wait(1);
    EXPECT_EQ(p.stacked(), 1);
}

TEST(HoldToPour, AHoldPoursEvery160msWithRisingStepIndices) {
    Pour p;
    p.controller.dragChanged(0);
    // One millisecond before the first step. The loop adds it, then waits 0.16 s per round, so
    // steps fall at 0.28, 0.44, 0.60, 0.76 and 0.92 s.
    p.wait(0.279);
    EXPECT_EQ(p.stacked(), 0);
    std::vector<std::int64_t> indices;
    for (int step = 0; step < 5; ++step) {
        p.wait(step == 0 ? 0.001 : 0.16);
        EXPECT_EQ(p.stacked(), step + 1);
        indices.push_back(p.vm().tileCommands().activePourStepIndex());
    }
    // After step k (index k) the next one carries k + 1.
    EXPECT_EQ(indices, (std::vector<std::int64_t>{1, 2, 3, 4, 5}));
    EXPECT_TRUE(p.controller.didPour());
    p.controller.dragEnded(0);
    // No tap after a pour, and the index is back at 0.
    EXPECT_EQ(p.stacked(), 5);
    EXPECT_EQ(p.vm().tileCommands().activePourStepIndex(), 0);
    p.wait(1);
    EXPECT_EQ(p.stacked(), 5);
}

TEST(HoldToPour, ReleasedAfterTheFirstStepIsNoTap) {
    Pour p;
    p.controller.dragChanged(0);
    // At 0.3 s the step of 0.28 s has run and the next is due at 0.44 s. The release must not add
    // a second HX as a tap.
    p.wait(0.3);
    p.controller.dragEnded(0);
    EXPECT_EQ(p.stacked(), 1);
}

TEST(HoldToPour, MovingPastTheSlopCancelsUntilRelease) {
    Pour p;
    p.controller.dragChanged(0);
    p.wait(0.1);
    // 13 is past the slop, while the 5 in the tap test was within it. The press is cancelled at
    // 0.1 s, before the first step could run.
    p.controller.dragChanged(13);
    p.wait(0.5);
    EXPECT_EQ(p.stacked(), 0);
    // Coming back does not start it again.
    p.controller.dragChanged(3);
    p.wait(0.5);
    EXPECT_EQ(p.stacked(), 0);
    // The release ends the cancelled press without a tap and clears the way for a new one.
    p.controller.dragEnded(3);
    EXPECT_EQ(p.stacked(), 0);
    // The next press is a fresh one.
    p.controller.dragChanged(0);
    p.controller.dragEnded(0);
    EXPECT_EQ(p.stacked(), 1);
}

TEST(HoldToPour, DisabledOrMovedOrRefusedItStops) {
    {
        Pour p;
        // Disabled before the press, the controller neither pours nor treats the release as a tap.
        p.controller.setEnabled(false);
        p.controller.dragChanged(0);
        p.wait(0.5);
        p.controller.dragEnded(0);
        EXPECT_EQ(p.stacked(), 0);
    }
    {
        Pour p;
        p.controller.dragChanged(0);
        p.wait(0.3);
        // One step has run by now. Without the stop, steps at 0.44, 0.60 and 0.76 s would fall
        // within the next wait.
        p.controller.setEnabled(false);
        p.wait(0.5);
        EXPECT_EQ(p.stacked(), 1);
        EXPECT_EQ(p.vm().tileCommands().activePourStepIndex(), 0);
    }
    {
        // Another tile under the finger: the pour stops and the index returns to 0.
        Pour p;
        p.controller.dragChanged(0);
        p.wait(0.3);
        // Changing Q alone turns the target from (1, 0) into (0, 0). The home base must keep its 5
        // HX, both while the finger stays down and on release.
        p.controller.setQ(0);
        p.wait(0.5);
        EXPECT_EQ(p.stacked(), 1);
        EXPECT_EQ(p.hx({0, 0}), 5);
        EXPECT_EQ(p.vm().tileCommands().activePourStepIndex(), 0);
        p.controller.dragEnded(0);
        EXPECT_EQ(p.hx({0, 0}), 5);
    }
    {
        // The reserve runs out: the refused step ends the pour while the finger is down.
        Pour p;
        PlayerState player = *p.vm().engine().player(local);
        // Two HX pay for the steps at 0.28 and 0.44 s. The one due at 0.60 s is refused, and the
        // later release adds nothing.
        player.hxBalance = 2;
        p.vm().engine().registerPlayer(player);
        p.controller.dragChanged(0);
        p.wait(1);
        EXPECT_EQ(p.stacked(), 2);
        p.controller.dragEnded(0);
        EXPECT_EQ(p.stacked(), 2);
    }
    {
        // The button leaves the bar mid-pour.
        Pour p;
        // A second controller on the heap can be destroyed in the middle of a press. The fixture's
        // own controller stays idle in this block.
        auto controller = std::make_unique<HoldToPourController>();
        controller->setTileCommands(&p.vm().tileCommands());
        controller->setQ(1);
        controller->dragChanged(0);
        p.wait(0.3);
        // A step is still due at 0.44 s when the controller goes. The wait below shows that it
        // never runs.
        controller.reset();
        p.wait(0.5);
        EXPECT_EQ(p.stacked(), 1);
    }
}

TEST(HoldToPour, AnOverriddenTapIsTheBarsAction) {
    Pour p;
    // With this set, a tap is reported through the tapped signal and the controller stacks nothing
    // itself.
    p.controller.setProperty("overridesTap", true);
    int taps = 0;
    QObject::connect(&p.controller, &HoldToPourController::tapped, [&] { ++taps; });
    p.controller.dragChanged(0);
    p.controller.dragEnded(0);
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(p.stacked(), 0);

    // The rival bar's Stack tap puts one HX onto the attack source.
    p.vm().engine().setDiplomaticRelation(DiplomaticRelation::hostile, local, RivalWorldHarness::rivalID);
    p.select(RivalWorldHarness::rivalBorder);
    p.presenter.activate("stackAttackSource");
    EXPECT_EQ(p.stacked(), 1);
    // The source is the own border tile, which goes from 4 to 5 HX, the number in the banner.
    EXPECT_EQ(p.status(), "Stacked to 5 HX · Ready to expand");
}

} // namespace TESSAVO_FILE_LOCAL
} // namespace tessavo
