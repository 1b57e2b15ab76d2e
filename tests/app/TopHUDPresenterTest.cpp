/*
 * Checks what the top bar and the turn reserve pill show and do. Most tests wire them to a real
 * view model in a harness, change its state or call a button's method, and read the presenter's
 * properties back, with time moved by hand. The last test instead puts the pill over fake sources
 * with their own timers, to control when changes settle and when a source goes away.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "GameViewModelTestSupport.h"
#include "Services/HexInteractionStateMachine.h"
#include "ViewModels/MapCameraHUDState.h"
#include "Views/HUD/TopHUDPresenter.h"
#include "Views/HUD/TurnReservePresenter.h"
#include "FakeReserveSource.h"
#include "PresenterInputs.h"
#include "ToldPropertiesFixture.h"

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

using testing::ViewModelHarness;

// A player in play: home base at (0, 0), the turn just begun.
struct InPlay {
    // The world is saved before the start so that the view model comes up in play; started without
    // it, as in the home base test below, it asks for a home base first. The pill is wired after
    // start() has run.
    InPlay() {
        harness.saveSoloWorld();
        wire(hud, &harness.start());
        wire(reserve, harness.viewModel.get());
    }
    GameViewModel& vm() { return *harness.viewModel; }
    // Starts the walk in the engine directly, so a test sets whether the camera follows it
    // separately.
    void startWalk() { vm().engine().startStride(GameWorldEngine::localPlayerID, {0, 0}); }

    // Declared first and so destroyed last, after both presenters that read its view model.
    ViewModelHarness harness;
    TopHUDPresenter hud;
    TurnReservePresenter reserve;
};

// The usable width is the full width less 32, never below zero: 712 gives 680 and goes inline, 711
// gives 679 and does not, and 20 gives 0 rather than -12.
TEST(TopHUD, ArrangementSwitchesAtAUsableWidthOf680) {
    TopHUDPresenter hud;
    EXPECT_FALSE(hud.isInlineArrangement(679.9));
    EXPECT_TRUE(hud.isInlineArrangement(680));
    EXPECT_EQ(hud.usableWidth(712), 680);
    EXPECT_FALSE(hud.isInlineArrangement(hud.usableWidth(711)));
    EXPECT_EQ(hud.usableWidth(20), 0);
}

TEST(TopHUD, PlacingTheHomeBaseLeavesOutTheCommandBarAndTheHomeButton) {
    ViewModelHarness harness;
    TopHUDPresenter hud;
    wire(hud, &harness.start());
    ASSERT_TRUE(harness.viewModel->isPlacingHomeBase());
    EXPECT_FALSE(hud.showsCommandBar());
    EXPECT_FALSE(hud.showsHomeButton());
    EXPECT_TRUE(hud.showsLocateButton());
    EXPECT_EQ(hud.watermarkText(), "v0.4.0 (Beta build 177 • 2026-12-04 08:30)");
}

TEST(TopHUD, CameraStackFollowsTheWalkAndTheCamera) {
    InPlay play;
    auto& hud = play.hud;
    // Normal play without a walk: tilt and home only.
    EXPECT_TRUE(hud.showsCommandBar());
    EXPECT_TRUE(hud.showsHomeButton());
    EXPECT_FALSE(hud.showsLocateButton());
    // The button is hidden here, yet its symbol, tint and label still have defined values.
    EXPECT_EQ(hud.locateSymbol(), "location.fill");
    EXPECT_EQ(hud.locateTint(), "plain");
    EXPECT_EQ(hud.locateAccessibilityLabel(), "Center Camera on Current Location");
    EXPECT_EQ(hud.strideTitle(), "Stride");
    EXPECT_EQ(hud.strideAccessibilityLabel(), "Start Stride Exploration");

    // A walk with the camera following: all three buttons, the filled symbol on a cyan disc.
    play.startWalk();
    play.vm().walking().setIsCameraFollowingStride(true);
    EXPECT_TRUE(hud.showsHomeButton());
    EXPECT_TRUE(hud.showsLocateButton());
    EXPECT_EQ(hud.locateSymbol(), "location.fill");
    EXPECT_EQ(hud.locateTint(), "following");
    EXPECT_EQ(hud.locateAccessibilityLabel(), "Camera Locked on Walk. Tap to Recenter.");
    EXPECT_EQ(hud.strideTitle(), "End Stride");
    EXPECT_EQ(hud.strideAccessibilityLabel(), "End Stride Exploration");

    // The player panned away: outline symbol, dimmed.
    play.vm().walking().setIsCameraFollowingStride(false);
    EXPECT_EQ(hud.locateSymbol(), "location");
    EXPECT_EQ(hud.locateTint(), "free");
    EXPECT_EQ(hud.locateAccessibilityLabel(), "Camera Free. Tap to Recenter & Lock.");

    // The tilt button names the mode a tap switches to.
    play.vm().camera().cameraHUDState().setIs3DPitched(true);
    EXPECT_EQ(hud.tiltTitle(), "2D");
    play.vm().camera().cameraHUDState().setIs3DPitched(false);
    EXPECT_EQ(hud.tiltTitle(), "3D");
}

// The compass is hidden up to and including 1.5 degrees either side of north, counted around the
// circle: 358.5 is 1.5 away and hidden, 358.4 is 1.6 away and shown, and 725 is two full turns
// plus 5, so shown.
TEST(TopHUD, CompassShowsOnlyOffNorth) {
    InPlay play;
    const std::vector<std::pair<double, bool>> cases{
        {0, false},   {1.5, false},  {358.5, false}, {360, false}, {-360, false},
        {1.6, true},  {180, true},   {358.4, true},  {-10, true},  {725, true},
    };
    QSignalSpy changes(&play.hud, &TopHUDPresenter::compassHeadingChanged);
    for (const auto& [heading, shows] : cases) {
        play.vm().camera().cameraHUDState().setHeading(heading);
        EXPECT_EQ(play.hud.showsCompass(), shows) << heading;
    }
    // Ten headings are set, but the first may equal the starting one and need not count as a
    // change.
    EXPECT_GE(changes.count(), 9);
    // The heading is passed on as set, not folded into 0 to 360.
    EXPECT_EQ(play.hud.compassHeading(), 725);
}

TEST(TopHUD, TheErrorToastWinsOverTheStatus) {
    InPlay play;
    auto& vm = play.vm();
    vm.setStatusBanner(std::nullopt);
    vm.setErrorBanner(std::nullopt);
    EXPECT_FALSE(play.hud.showsToast());

    vm.setStatusBanner(std::string("New turn · +3 HX"));
    EXPECT_TRUE(play.hud.showsToast());
    EXPECT_FALSE(play.hud.toastIsError());
    EXPECT_EQ(play.hud.toastText(), "New turn · +3 HX");

    // The error is set first and the status after it, so the error wins by kind and not by being
    // the latest.
    vm.setErrorBanner(std::string("Not enough HX"));
    vm.setStatusBanner(std::string("Synced turn 4"));
    EXPECT_TRUE(play.hud.toastIsError());
    EXPECT_EQ(play.hud.toastText(), "Not enough HX");

    // An empty text is a toast like any other.
    vm.setErrorBanner(std::string());
    EXPECT_TRUE(play.hud.showsToast());
    EXPECT_EQ(play.hud.toastText(), "");

    // The view model's dismissal clears both together.
    play.harness.advance(3.1, 0.1);
    EXPECT_TRUE(play.hud.showsToast());
    // Gone by 3.3 s, while still up at 3.1 s. The status was still set beneath the error, so had
    // only the error been cleared, a toast would remain.
    play.harness.advance(0.2, 0.1);
    EXPECT_FALSE(play.hud.showsToast());
}

TEST(TopHUD, WorldHubButtonShowsPresenceAndUnreadItems) {
    InPlay play;
    EXPECT_EQ(play.hud.onlineCountText(), "1");
    EXPECT_FALSE(play.hud.showsUnreadBadge());
    EXPECT_EQ(play.hud.worldHubAccessibilityLabel(), "World Hub, 1 Online Players, 0 Unread Notifications");

    InboxItem item;
    item.title = "Pact offered";
    item.isRead = false;
    play.vm().inbox().setInboxItems({item});
    EXPECT_TRUE(play.hud.showsUnreadBadge());
    EXPECT_EQ(play.hud.worldHubAccessibilityLabel(), "World Hub, 1 Online Players, 1 Unread Notifications");

    // Which status the harness has at this moment is left open; the test only holds isSyncing() to
    // agree with it.
    const QString status = play.hud.syncStatus();
    EXPECT_TRUE(status == "online" || status == "syncing" || status == "offline");
    EXPECT_EQ(play.hud.isSyncing(), status == "syncing");
}

TEST(TopHUD, ButtonsOpenTheirSheetsWithAHaptic) {
    InPlay play;
    auto& vm = play.vm();
    auto& cues = play.harness.feedback->cues;
    // The start may have left cues behind; the counts below are for the two buttons alone.
    cues.clear();

    play.hud.openGameMenu();
    EXPECT_TRUE(vm.isShowingSettingsSheet());
    EXPECT_EQ(cues, std::vector<std::string>{"genericHaptic"});

    play.hud.openWorldHub("online");
    EXPECT_TRUE(vm.worldHub().isShowingRegionSheet());
    EXPECT_EQ(vm.worldHub().selectedDashboardTab(), RegionDashboardTab::players);
    EXPECT_EQ(cues.size(), 2u);
}

TEST(TopHUD, TiltTogglesBetweenFlatAndTilted) {
    InPlay play;
    auto& vm = play.vm();
    // The trigger is compared with its starting value, as it goes up by one per toggle and is not
    // reset by tilting back.
    const auto trigger = vm.camera().cameraPitchToggleTrigger();
    ASSERT_EQ(vm.camera().preferredCameraPitch(), 32);
    play.hud.toggleTilt();
    EXPECT_EQ(vm.camera().preferredCameraPitch(), 0);
    EXPECT_FALSE(vm.camera().cameraHUDState().is3DPitched());
    EXPECT_EQ(play.hud.tiltTitle(), "3D");
    play.hud.toggleTilt();
    EXPECT_EQ(vm.camera().preferredCameraPitch(), 32);
    EXPECT_TRUE(vm.camera().cameraHUDState().is3DPitched());
    EXPECT_EQ(vm.camera().cameraPitchToggleTrigger(), trigger + 2);
}

TEST(TurnReservePill, ReadsTheLocalPlayersReserveAndTheTurnClock) {
    InPlay play;
    auto& vm = play.vm();
    const auto reserve = vm.localPlayer().hxBalance;
    const auto capacity = vm.engine().maxReserveHXCapacity(GameWorldEngine::localPlayerID);
    // Guards the text check below, whose threshold would mean nothing with no capacity.
    ASSERT_GT(capacity, 1);
    // The capacity joins the text once the reserve reaches 80 percent of it: of 100, a reserve of
    // 80 reads "80/100" and 79 reads "79".
    EXPECT_EQ(play.reserve.reserveText().toStdString(),
              reserve * 10 >= capacity * 8 ? std::to_string(reserve) + "/" + std::to_string(capacity)
                                           : std::to_string(reserve));
    EXPECT_EQ(play.reserve.countdown(), "1:00");

    // The countdown is told every second, world change or not.
    QSignalSpy redraws(&play.reserve, &TurnReservePresenter::countdownChanged);
    play.harness.advance(10, 1.0);
    EXPECT_GE(redraws.count(), 10);
    EXPECT_EQ(play.reserve.countdown(), "0:50");
    // Ten seconds into a turn of sixty, a sixth of the ring.
    EXPECT_NEAR(play.reserve.progress(), 10.0 / 60, 1e-9);
}

TEST(TurnReservePill, DoneLeavesQuickPour) {
    InPlay play;
    auto& machine = play.vm().interactionStateMachine();
    ASSERT_TRUE(machine.toggleQuickPour(true));
    EXPECT_TRUE(play.reserve.isQuickPourActive());
    EXPECT_EQ(play.reserve.quickPourText().toStdString(),
              "Quick-Pour • Tap tiles (+1 ⬡) · " + std::to_string(play.vm().localPlayer().hxBalance) + " left");

    // Any step but 0 would do: it makes the reset below visible.
    play.vm().tileCommands().setActivePourStepIndex(4);
    play.harness.feedback->cues.clear();
    play.reserve.finishQuickPour();
    EXPECT_FALSE(machine.isQuickPourActive());
    EXPECT_FALSE(play.reserve.isQuickPourActive());
    EXPECT_EQ(play.vm().tileCommands().activePourStepIndex(), 0);
    // The view model's light haptic: the generic pattern.
    EXPECT_EQ(play.harness.feedback->cues, std::vector<std::string>{"triggerPanelDismiss"});
}

TEST(TurnReservePill, RedrawsOncePerSettledBurstAndOnlyFromTheSourceItHolds) {
    // The timers outlive the sources that point to them, and the pill, declared after both
    // sources, is destroyed before them.
    ManualScheduler firstTimers;
    ManualScheduler secondTimers;
    FakeReserveSource first;
    // Held by pointer so that it can be destroyed while the pill still reads it.
    auto second = std::make_unique<FakeReserveSource>();
    first.timers = &firstTimers;
    second->timers = &secondTimers;
    first.reading.reserve = 40;
    second->reading.reserve = 7;
    TurnReservePresenter pill;
    pill.setSource(&first);
    EXPECT_TRUE(pill.quickPourText().endsWith("· 40 left"));

    // Two changes inside one command: nothing until it settles, then one redraw.
    QSignalSpy redraws(&pill, &TurnReservePresenter::quickPourTextChanged);
    first.settling = true;
    first.reading.reserve = 41;
    emit first.reserveChanged();
    emit first.reserveChanged();
    EXPECT_EQ(redraws.count(), 0);
    first.settling = false;
    emit first.changesSettled();
    EXPECT_EQ(redraws.count(), 1);
    EXPECT_TRUE(pill.quickPourText().endsWith("· 41 left"));

    // Once the pill reads another source, the first one's changes and timers reach it no more.
    pill.setSource(second.get());
    EXPECT_TRUE(pill.quickPourText().endsWith("· 7 left"));
    // Created after the switch, so the redraw for the new source is not counted. It watches every
    // signal the pill's class declares, the clock's included, not only the Quick-Pour text.
    SignalsTold told{pill};
    first.reading.reserve = 42;
    emit first.reserveChanged();
    emit first.changesSettled();
    // Three seconds would be enough for countdown ticks, were the pill still on the first source's
    // timers.
    firstTimers.advance(3);
    EXPECT_EQ(told.take(), std::vector<std::string>{});

    // A source that goes first leaves the pill reading nothing.
    second.reset();
    EXPECT_TRUE(pill.quickPourText().endsWith("· 0 left"));
    // No expectation follows: the check is that the call returns with no source left to act on.
    pill.toggleQuickPour();
}

} // namespace TESSAVO_FILE_LOCAL
} // namespace tessavo
