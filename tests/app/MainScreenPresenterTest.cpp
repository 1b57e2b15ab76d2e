#include <gtest/gtest.h>

#include <QSignalSpy>

#include "GameViewModelTestSupport.h"
#include "ViewModels/MapCameraHUDState.h"
#include "Views/HUD/MainScreenPresenter.h"
#include "PresenterInputs.h"

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

using testing::ViewModelHarness;

// The screen over a first-launch view model, its splash just shown.
struct Screen {
    Screen() {
        wire(presenter, &harness.start());
        presenter.screenAppeared();
    }
    GameViewModel& vm() { return *harness.viewModel; }
    // Time passes in small steps, so that a check due at 1.2 s fires at 1.2 s.
    void advance(double seconds) { harness.advance(seconds, 0.05); }
    void bootState(ServerBootState state) { vm().syncStatus().setServerBootState(std::move(state)); }

    ViewModelHarness harness;
    MainScreenPresenter presenter;
};

const ServerBootState connecting = ServerBootState::connecting("Syncing shard & players...");
const ServerBootState failed = ServerBootState::failed("The server did not answer.");
const ServerBootState connected = ServerBootState::connected();

TEST(MainScreenSplash, HidesAfterTheMinimumTimeOnceConnected) {
    // Connected after 0.5 s: the splash goes at the 1.2-second mark, fading for 0.45 s.
    Screen early;
    early.advance(0.5);
    early.bootState(connected);
    early.advance(0.65);
    EXPECT_TRUE(early.presenter.isShowingSplash());
    EXPECT_FALSE(early.presenter.hasMinimumSplashElapsed());
    early.advance(0.1);
    EXPECT_FALSE(early.presenter.isShowingSplash());
    EXPECT_DOUBLE_EQ(early.presenter.splashFadeSeconds(), 0.45);

    // Connected after 3 s: it goes 0.35 s later.
    Screen late;
    late.advance(3);
    EXPECT_TRUE(late.presenter.hasMinimumSplashElapsed());
    late.bootState(connected);
    late.advance(0.3);
    EXPECT_TRUE(late.presenter.isShowingSplash());
    late.advance(0.1);
    EXPECT_FALSE(late.presenter.isShowingSplash());
}

TEST(MainScreenSplash, StaysWhileTheConnectionIsNotMade) {
    // Connected, then failed within 0.35 s: the check finds no connection and the splash stays.
    Screen dropped;
    dropped.advance(3);
    dropped.bootState(connected);
    dropped.advance(0.2);
    dropped.bootState(failed);
    dropped.advance(2);
    EXPECT_TRUE(dropped.presenter.isShowingSplash());
    EXPECT_EQ(dropped.presenter.gateState(), "failed");
    EXPECT_EQ(dropped.presenter.gateMessage(), "The server did not answer.");

    // Failed before the minimum: still shown after it; a later retry that connects hides it 0.35 s later.
    Screen retried;
    retried.advance(0.5);
    retried.bootState(failed);
    retried.advance(1);
    EXPECT_TRUE(retried.presenter.isShowingSplash());
    EXPECT_TRUE(retried.presenter.hasMinimumSplashElapsed());
    retried.bootState(connecting);
    EXPECT_EQ(retried.presenter.gateState(), "connecting");
    EXPECT_EQ(retried.presenter.gateMessage(), "Syncing shard & players...");
    retried.bootState(connected);
    retried.advance(0.3);
    EXPECT_TRUE(retried.presenter.isShowingSplash());
    retried.advance(0.1);
    EXPECT_FALSE(retried.presenter.isShowingSplash());

    // Once gone it never returns, whatever the connection does next.
    retried.bootState(failed);
    retried.bootState(connected);
    retried.advance(2);
    EXPECT_FALSE(retried.presenter.isShowingSplash());
}

TEST(MainScreenSplash, AClickHidesItOnlyWhenConnected) {
    Screen screen;
    screen.advance(0.2);
    screen.presenter.tapSplash();
    EXPECT_TRUE(screen.presenter.isShowingSplash());
    screen.bootState(failed);
    screen.presenter.tapSplash();
    EXPECT_TRUE(screen.presenter.isShowingSplash());

    // Connected at 0.5 s: the click does not wait for the minimum time, and fades for 0.3 s.
    screen.advance(0.3);
    screen.bootState(connected);
    QSignalSpy changes(&screen.presenter, &MainScreenPresenter::splashChanged);
    screen.presenter.tapSplash();
    EXPECT_FALSE(screen.presenter.isShowingSplash());
    EXPECT_DOUBLE_EQ(screen.presenter.splashFadeSeconds(), 0.3);
    // The automatic check that fires later changes nothing.
    screen.advance(1);
    EXPECT_DOUBLE_EQ(screen.presenter.splashFadeSeconds(), 0.3);
    EXPECT_EQ(changes.count(), 2);  // the tap, then the minimum time elapsing
}

TEST(MainScreenSplash, ThePlayerMayGoIntoTheLocalWorldWithoutTheBackend) {
    // An unreachable or dripping backend never keeps the world on this device out of reach.
    for (const ServerBootState& state : {connecting, failed}) {
        Screen screen;
        screen.advance(0.2);
        screen.bootState(state);
        screen.presenter.playOffline();
        EXPECT_FALSE(screen.presenter.isShowingSplash());
        EXPECT_DOUBLE_EQ(screen.presenter.splashFadeSeconds(), 0.3);
        // A connection made later changes nothing on the screen.
        screen.bootState(connected);
        screen.advance(2);
        EXPECT_FALSE(screen.presenter.isShowingSplash());
    }
}

TEST(MainScreenSplash, TheDisplayNamePromptWaitsForTheSplash) {
    Screen screen;
    ASSERT_TRUE(screen.vm().isShowingDisplayNamePrompt());
    EXPECT_FALSE(screen.presenter.showsDisplayNamePrompt());
    screen.bootState(connected);
    screen.presenter.tapSplash();
    EXPECT_TRUE(screen.presenter.showsDisplayNamePrompt());
    screen.vm().setIsShowingDisplayNamePrompt(false);
    EXPECT_FALSE(screen.presenter.showsDisplayNamePrompt());
}

TEST(MainScreen, AppearingRecentresTheCameraOnTheAnchor) {
    ViewModelHarness harness;
    harness.saveSoloWorld({51.5, -0.12});
    auto& vm = harness.start();
    vm.camera().recenterCamera(LocationCoordinate2D{10, 10}, true);
    const auto trigger = vm.camera().cameraRecenterTrigger();
    MainScreenPresenter presenter;
    wire(presenter, &vm);
    presenter.screenAppeared();
    EXPECT_EQ(vm.camera().cameraRecenterTrigger(), trigger + 1);
    EXPECT_EQ(vm.camera().cameraTargetCoordinate(), vm.anchorCoordinate());
    EXPECT_FALSE(vm.camera().cameraPreserveZoomOnRecenter());
    EXPECT_EQ(vm.camera().cameraPosition(), (MapCameraRegion{vm.anchorCoordinate(), 0.0045, 0.0045}));
}

TEST(MainScreen, TheDragPreviewShowsOnlyForADragFromAnOwnTile) {
    ViewModelHarness harness;
    harness.saveSoloWorld();
    auto& vm = harness.start();
    MainScreenPresenter presenter;
    wire(presenter, &vm);

    const HexCoordinate rival{1, 0};
    PlayerState other;
    other.id = "ai-rival";
    other.displayName = "Rival";
    other.isAI = true;
    vm.engine().addPlayer(other);
    ASSERT_TRUE(vm.engine().tiles().contains(rival));
    HexTile rivalTile = vm.engine().tiles().at(rival);
    rivalTile.ownership = TileOwnership::owned("ai-rival");
    vm.engine().setTile(rivalTile);
    ASSERT_TRUE(vm.engine().tiles().contains({-1, 0}));

    struct Case {
        std::optional<HexCoordinate> source;
        bool shows;
    };
    const std::vector<Case> cases{
        {std::nullopt, false},
        {HexCoordinate{0, 0}, true},   // the home base
        {rival, false},                // someone else's
        {HexCoordinate{-1, 0}, false}, // wild
        {HexCoordinate{400, 400}, false},  // no tile at all
    };
    for (const auto& c : cases) {
        vm.selection().setActiveDragSourceHex(c.source);
        EXPECT_EQ(presenter.showsDragPreview(), c.shows) << (c.source ? c.source->id() : std::string("none"));
    }

    vm.selection().setActiveDragCurrentPoint({500, 300});
    EXPECT_EQ(presenter.dragPreviewCenter(1000, 800), QPointF(500, 244));
}

TEST(MainScreen, CancellingTheWarConfirmationClearsThePendingAttack) {
    ViewModelHarness harness;
    harness.saveSoloWorld();
    auto& vm = harness.start();
    MainScreenPresenter presenter;
    wire(presenter, &vm);

    PlayerState rival;
    rival.id = "ai-iron";
    rival.displayName = "Iron Pact";
    rival.isAI = true;
    vm.engine().addPlayer(rival);
    vm.diplomacy().setPendingWarAttackSource(HexCoordinate{0, 0});
    vm.diplomacy().setPendingWarAttackTarget(HexCoordinate{1, 0});
    vm.diplomacy().setPendingWarDeclarationFactionID(std::string("ai-iron"));
    vm.diplomacy().setIsShowingDeclareWarConfirmation(true);
    EXPECT_TRUE(presenter.canDeclareWar());
    EXPECT_TRUE(presenter.declareWarMessage().startsWith("Iron Pact is currently Neutral (⚖️)."));

    presenter.cancelDeclareWar();
    EXPECT_FALSE(vm.diplomacy().isShowingDeclareWarConfirmation());
    EXPECT_EQ(vm.diplomacy().pendingWarDeclarationFactionID(), std::nullopt);
    EXPECT_EQ(vm.diplomacy().pendingWarAttackSource(), std::nullopt);
    EXPECT_EQ(vm.diplomacy().pendingWarAttackTarget(), std::nullopt);
    EXPECT_FALSE(presenter.canDeclareWar());
    EXPECT_EQ(presenter.declareWarMessage(),
              "Under civilized rules of engagement (TES-42), you must formally declare war before attacking "
              "neutral territory.");

    // Closing the report sheet clears its hex.
    vm.privacy().setReportingTileCoordinate(HexCoordinate{0, 0});
    presenter.closeTileReport();
    EXPECT_EQ(vm.privacy().reportingTileCoordinate(), std::nullopt);
}

} // namespace TESSAVO_FILE_LOCAL
} // namespace tessavo
