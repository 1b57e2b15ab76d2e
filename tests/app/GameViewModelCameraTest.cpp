/*
 * Checks the camera commands of the view model: recentring, pitch, north, flying to hexes and
 * bookmarks, and centring on the player's position. A command sets a target or pitch and also
 * raises a trigger counter, so a repeated request still reaches the map although no value changed.
 * The tests therefore compare counters and signal counts as well as targets. Saving and removing
 * bookmarks is covered here too, through the banner, the state version and the saved snapshot.
 * Location fixes pass through the event loop, which has to run before their effect can be read.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>

#include <functional>

#include "Engine/GameWorldSnapshotText.h"
#include "GameViewModelTestSupport.h"
#include "ViewModels/MapCameraHUDState.h"

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

using testing::ViewModelHarness;

const QString worldKey = QString::fromLatin1(GameViewModel::savedWorldSnapshotKey);
const std::string local = GameWorldEngine::localPlayerID;

// Callers take the time from the harness clock and not from the system, so fixes and view model
// share one time line.
LocationFix fixAt(double latitude, double longitude, Date at) {
    LocationFix fix;
    fix.coordinate = {latitude, longitude};
    fix.timestamp = at;
    fix.horizontalAccuracy = 10;
    return fix;
}

// A started view model with its home already placed and location permission granted. World and
// permission must be set before start(), and the saved copy is dropped afterwards so that saved()
// reports only what a test caused to be written.
struct PlacedHarness : ViewModelHarness {
    PlacedHarness() {
        saveSoloWorld();
        location->status = LocationAuthorizationStatus::authorizedAlways;
        start();
        forgetSavedWorld();
    }
    GameViewModel& vm() { return *viewModel; }
    // Uses the anchor at the time of the call and no lift, so the result is the ground centre of
    // the hex on the current grid.
    LocationCoordinate2D centre(const HexCoordinate& hex) { return hex.centerCoordinate(vm().anchorCoordinate(), 0, 0); }
    // The fix is both kept as the location the service holds and sent as an update. Running the
    // event loop then lets queued handlers finish before the caller checks anything.
    void deliver(const LocationFix& fix) {
        location->heldLocation = fix;
        location->deliver({fix});
        QCoreApplication::processEvents();
    }
    // Empty when nothing has been written since start-up, which is different from a saved world
    // without bookmarks.
    std::optional<GameWorldSnapshot> saved() {
        const auto text = savedWorldData();
        if (!text) return std::nullopt;
        return decodeSnapshotText(text->toStdString());
    }
};

TEST(GameViewModelCamera, EachCameraSignalIsToldOncePerRealChangeAndNotForOtherCommands) {
    PlacedHarness harness;
    auto& vm = harness.vm();
    auto& camera = vm.camera();
    // Gives the pitch a known value before the spies exist, so that setting the same pitch later
    // is a repeat and not a change.
    camera.setCameraPitch(CameraPart::defaultCameraPitch);
    QSignalSpy target(&camera, &CameraPart::cameraTargetCoordinateChanged);
    QSignalSpy recentre(&camera, &CameraPart::cameraRecenterTriggerChanged);
    QSignalSpy position(&camera, &CameraPart::cameraPositionChanged);
    QSignalSpy north(&camera, &CameraPart::cameraResetNorthTriggerChanged);
    QSignalSpy pitchRequest(&camera, &CameraPart::cameraPitchToggleTriggerChanged);
    QSignalSpy pitch(&camera, &CameraPart::preferredCameraPitchChanged);
    const LocationCoordinate2D away{51.5101, -0.1302};

    // Applied in order: each step is counted against what the step before left.
    struct Step {
        const char* name;
        std::function<void()> act;
        // The expected number of signals from this one step. Trigger columns count requests, and
        // the other columns count real changes of value.
        int target, recentre, position, north, pitchRequest, pitch;
    };
    // The pitch rows show the clamping: 90 is cut to 70 and counts as one change, 70 afterwards
    // changes nothing, and the toggle then drops it to 0. All of them still raise the request
    // trigger.
    const Step steps[] = {
        {"commands elsewhere",
         [&] {
             vm.selection().selectTile({1, 0});
             vm.tileCommands().reinforceSelectedTile(1);
             vm.selection().clearSelection();
             vm.inbox().setIsShowingInboxSheet(true);
             vm.privacy().setDelayedStrideBroadcast(false);
         },
         0, 0, 0, 0, 0, 0},
        {"a recentre elsewhere", [&] { camera.recenterCamera(away, false); }, 1, 1, 1, 0, 0, 0},
        // The map applies every request, so the same target asks again without changing what is shown.
        {"the same recentre again", [&] { camera.recenterCamera(away, true); }, 0, 1, 0, 0, 0, 0},
        {"north", [&] { camera.resetCameraNorth(); }, 0, 0, 0, 1, 0, 0},
        {"the same pitch", [&] { camera.setCameraPitch(CameraPart::defaultCameraPitch); }, 0, 0, 0, 0, 1, 0},
        {"a steeper pitch beyond the limit", [&] { camera.setCameraPitch(90); }, 0, 0, 0, 0, 1, 1},
        {"the limit again", [&] { camera.setCameraPitch(70); }, 0, 0, 0, 0, 1, 0},
        {"flat by the toggle", [&] { camera.toggleCameraPitch(); }, 0, 0, 0, 0, 1, 1},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // Only the counts are emptied. The camera keeps its state, which the following row depends
        // on.
        for (QSignalSpy* spy : {&target, &recentre, &position, &north, &pitchRequest, &pitch}) spy->clear();
        step.act();
        EXPECT_EQ(target.count(), step.target);
        EXPECT_EQ(recentre.count(), step.recentre);
        EXPECT_EQ(position.count(), step.position);
        EXPECT_EQ(north.count(), step.north);
        EXPECT_EQ(pitchRequest.count(), step.pitchRequest);
        EXPECT_EQ(pitch.count(), step.pitch);
    }
    EXPECT_EQ(camera.preferredCameraPitch(), 0);
    // The pitch and north steps have left the centre where the recentre steps put it.
    EXPECT_EQ(camera.cameraPosition().center, away);
}

TEST(GameViewModelCamera, ThePitchToggleFlipsBetweenFlatAndTilted) {
    struct Case {
        double pitch;
        double toggled;
    };
    // A pitch of 5 still counts as flat and goes up to 32, while 20 counts as tilted and goes to
    // 0. The toggle looks only at which side of the limit the pitch is on.
    for (const Case c : {Case{32, 0}, Case{5, 32}, Case{20, 0}, Case{0, 32}}) {
        SCOPED_TRACE(c.pitch);
        PlacedHarness harness;
        auto& vm = harness.vm();
        vm.camera().setCameraPitch(c.pitch);
        // Read after setCameraPitch, because setting a pitch raises this counter too.
        const auto trigger = vm.camera().cameraPitchToggleTrigger();
        vm.camera().toggleCameraPitch();
        EXPECT_EQ(vm.camera().preferredCameraPitch(), c.toggled);
        EXPECT_EQ(vm.camera().cameraHUDState().is3DPitched(), c.toggled > 5);
        EXPECT_EQ(vm.camera().cameraPitchToggleTrigger(), trigger + 1);
    }
}

TEST(GameViewModelCamera, TheCompassCountsHeadingsNearNorthAsNorth) {
    MapCameraHUDState hud;
    // The tolerance is 1.5 degrees on either side, after wrapping into one turn: 358.5 is 1.5
    // short of 360, -1 becomes 359 and 721 becomes 1.
    for (const double heading : {0.0, 1.5, 358.5, 360.0, -1.0, 721.0})
        EXPECT_FALSE((hud.setHeading(heading), hud.isRotatedOffNorth())) << heading;
    // Just outside the tolerance on both sides; -2 wraps to 358, which is 2 degrees off.
    for (const double heading : {1.6, 180.0, 358.4, -2.0})
        EXPECT_TRUE((hud.setHeading(heading), hud.isRotatedOffNorth())) << heading;

    PlacedHarness harness;
    const auto trigger = harness.vm().camera().cameraResetNorthTrigger();
    harness.vm().camera().resetCameraNorth();
    EXPECT_EQ(harness.vm().camera().cameraResetNorthTrigger(), trigger + 1);
}

TEST(GameViewModelCamera, RecentringOnTheBaseFliesToTheCandidateWhilePlacing) {
    // No world is saved here, so the view model starts without a home base and the candidate is
    // what counts as the base.
    ViewModelHarness harness;
    auto& vm = harness.start();
    vm.setCandidateHomeBaseHex({2, -1});
    vm.camera().recenterOnHomeBase();
    EXPECT_EQ(vm.camera().cameraTargetCoordinate(), (HexCoordinate{2, -1}.centerCoordinate(vm.anchorCoordinate(), 0, 0)));
    EXPECT_FALSE(vm.camera().cameraPreserveZoomOnRecenter());

    // During a walk the camera stops following the walker, or it would be pulled straight back.
    PlacedHarness placed;
    auto& walking = placed.vm();
    walking.walking().startStride(HexCoordinate{3, 0});
    // A walk starts with the camera following. Without this check, the false expected below could
    // have been there from the beginning.
    ASSERT_TRUE(walking.walking().isCameraFollowingStride());
    walking.camera().recenterOnHomeBase();
    EXPECT_FALSE(walking.walking().isCameraFollowingStride());
    EXPECT_EQ(walking.camera().cameraTargetCoordinate(), placed.centre({0, 0}));
}

TEST(GameViewModelCamera, CentringOnThePlayerLocksTheWalkCameraOnlyDuringAWalk) {
    for (const bool walking : {false, true}) {
        SCOPED_TRACE(walking ? "walking" : "not walking");
        PlacedHarness harness;
        auto& vm = harness.vm();
        harness.deliver(fixAt(51.5003, -0.1195, harness.clock->now()));
        if (walking) {
            vm.walking().startStride(HexCoordinate{0, 0});
            // Starting the walk has locked the camera, so it is released again. Only then can
            // centring be seen to lock it.
            vm.walking().unlockStrideCamera();
        }
        // Removes what starting the walk may have announced, leaving only the banner that centring
        // sets.
        vm.setStatusBanner(std::nullopt);
        const auto trigger = vm.camera().cameraRecenterTrigger();
        vm.camera().centerOnUserGPSLocation();
        EXPECT_EQ(vm.camera().cameraTargetCoordinate(), (LocationCoordinate2D{51.5003, -0.1195}));
        EXPECT_EQ(vm.camera().cameraRecenterTrigger(), trigger + 1);
        // During a walk the zoom is kept, as the camera is only picking up the walker again;
        // otherwise centring may choose its own zoom.
        EXPECT_EQ(vm.camera().cameraPreserveZoomOnRecenter(), walking);
        EXPECT_EQ(vm.walking().isCameraFollowingStride(), true);
        EXPECT_EQ(vm.statusBanner(), walking ? std::optional<std::string>("📍 GPS Follow Locked") : std::nullopt);
    }
}

TEST(GameViewModelCamera, CentringWithoutAFixWaitsForTheFirstOne) {
    ViewModelHarness harness;
    harness.saveSoloWorld();
    auto& vm = harness.start();  // permission not yet asked
    const auto trigger = vm.camera().cameraRecenterTrigger();
    // Counted after start-up, so only a permission request made by centring adds to it.
    const auto requests = harness.location->whenInUseRequests;
    vm.camera().centerOnUserGPSLocation();
    EXPECT_EQ(vm.camera().cameraRecenterTrigger(), trigger);  // the camera stays
    EXPECT_EQ(harness.location->whenInUseRequests, requests + 1);

    // The request to centre has to survive two separate events, first the permission and then the
    // fix. The event loop runs after each so that they are handled in that order.
    harness.location->changeAuthorization(LocationAuthorizationStatus::authorizedAlways);
    QCoreApplication::processEvents();
    harness.location->deliver({fixAt(51.5004, -0.1201, harness.clock->now())});
    QCoreApplication::processEvents();
    EXPECT_EQ(vm.camera().cameraTargetCoordinate(), (LocationCoordinate2D{51.5004, -0.1201}));
}

TEST(GameViewModelCamera, CentringWhilePlacingMovesTheGridToTheNearestQuarterDegree) {
    ViewModelHarness harness;
    harness.location->status = LocationAuthorizationStatus::authorizedAlways;
    auto& vm = harness.start();
    // The fix arrives before the anchor is moved below, so that its own handling cannot undo the
    // move.
    harness.location->heldLocation = fixAt(40.13, 2.17, harness.clock->now());
    harness.location->deliver({*harness.location->heldLocation});
    QCoreApplication::processEvents();
    vm.setAnchorCoordinate({10, 10});  // as if the player had moved the placement elsewhere since
    const auto version = vm.stateVersion();

    vm.camera().centerOnUserGPSLocation();

    // The latitude snaps to quarters of a degree: 40.13 / 0.25 = 160.52, which rounds to 161, and
    // 161 * 0.25 = 40.25. The longitude of this grid starts at 0.
    const LocationCoordinate2D grid{40.25, 0};
    // The new anchor is not the player's exact position but the centre of the hex on that grid
    // which contains it.
    const auto anchor = HexCoordinate::from({40.13, 2.17}, grid).centerCoordinate(grid, 0, 0);
    EXPECT_NEAR(vm.anchorCoordinate().latitude, anchor.latitude, 1e-12);
    EXPECT_NEAR(vm.anchorCoordinate().longitude, anchor.longitude, 1e-12);
    // The candidate is counted from the new anchor; with the old one at (10, 10) it would name a
    // hex far away.
    EXPECT_EQ(vm.candidateHomeBaseHex(), HexCoordinate::from({40.13, 2.17}, vm.anchorCoordinate()));
    EXPECT_EQ(vm.stateVersion(), version + 1);
    EXPECT_TRUE(std::any_of(vm.placementPreviewTiles().begin(), vm.placementPreviewTiles().end(),
                            [&](const HexTile& tile) {
                                return tile.isHomeBase && tile.coordinate == vm.candidateHomeBaseHex();
                            }));
}

TEST(GameViewModelCamera, FlyingToAHexClosesItsSheetAndSelectsIt) {
    PlacedHarness harness;
    auto& vm = harness.vm();
    // Both sheets are opened so that each way of flying can be seen to close its own and leave the
    // other alone.
    vm.inbox().setIsShowingInboxSheet(true);
    vm.worldHub().setIsShowingRegionSheet(true);
    vm.camera().flyCamera(HexCoordinate{1, -1});
    EXPECT_FALSE(vm.inbox().isShowingInboxSheet());
    EXPECT_TRUE(vm.worldHub().isShowingRegionSheet());
    EXPECT_EQ(vm.selection().selectedCoordinate(), (HexCoordinate{1, -1}));
    EXPECT_EQ(vm.camera().cameraTargetCoordinate(), harness.centre({1, -1}));

    vm.saveTileBookmark(HexCoordinate{0, 1}, "Gate", TileBookmarkTag::rally);
    // The bookmark goes in as a variant map with q and r, and has to lead to the same hex as the
    // coordinate it was saved under.
    vm.camera().flyToBookmark(QVariant(QVariantMap{{"q", 0}, {"r", 1}}));
    EXPECT_FALSE(vm.worldHub().isShowingRegionSheet());
    EXPECT_EQ(vm.selection().selectedCoordinate(), (HexCoordinate{0, 1}));
    EXPECT_EQ(vm.camera().cameraTargetCoordinate(), harness.centre({0, 1}));
    EXPECT_FALSE(vm.camera().cameraPreserveZoomOnRecenter());
}

TEST(GameViewModelCamera, BookmarksAreNamedAnnouncedAndSaved) {
    PlacedHarness harness;
    auto& vm = harness.vm();
    const std::string homeTitle = vm.engine().tile({0, 0}).displayTitle();

    // The name is nothing but white space, so trimming leaves it empty and the tile's own title is
    // used, cut to 32 characters at most.
    vm.saveTileBookmark(HexCoordinate{0, 0}, " \n\t ", TileBookmarkTag::chokepoint);
    ASSERT_TRUE(vm.bookmark({0, 0}));
    EXPECT_EQ(vm.bookmark({0, 0})->name, homeTitle.substr(0, 32));
    EXPECT_EQ(vm.statusBanner(), "🔖 Bookmarked \"" + vm.bookmark({0, 0})->name + "\" (Defense)");
    EXPECT_EQ(harness.feedback->cues.back(), "playBookmarkSaved");
    // The harness dropped the saved world after start-up, so a snapshot found here was written by
    // saving the bookmark.
    ASSERT_TRUE(harness.saved());
    EXPECT_EQ(harness.saved()->tileBookmarks.size(), 1u);

    // The same hex again replaces name and tag. One removal further down empties the saved list,
    // so no second entry was added.
    vm.saveTileBookmark(HexCoordinate{0, 0}, "  North gate  ", TileBookmarkTag::farm);
    EXPECT_EQ(vm.bookmark({0, 0})->name, "North gate");
    EXPECT_EQ(vm.statusBanner(), "🔖 Bookmarked \"North gate\" (Resource)");

    // Removing: once announced, then nothing to remove.
    const auto version = vm.stateVersion();
    vm.removeTileBookmark(HexCoordinate{0, 0});
    EXPECT_EQ(vm.statusBanner(), "Removed tile bookmark");
    EXPECT_EQ(vm.stateVersion(), version + 1);
    EXPECT_TRUE(harness.saved()->tileBookmarks.empty());
    // Cleared so that a second removal, which should stay silent, could not hide behind the first
    // one's text.
    vm.setStatusBanner(std::nullopt);
    vm.removeTileBookmark(HexCoordinate{0, 0});
    EXPECT_EQ(vm.statusBanner(), std::nullopt);
    EXPECT_EQ(vm.stateVersion(), version + 1);
}

TEST(GameViewModelCamera, AQuickBookmarkIsTaggedByWhatTheTileIs) {
    PlacedHarness harness;
    auto& vm = harness.vm();
    // A home base is a favourite; a landmark is a pin, even on the home base.
    vm.toggleQuickBookmark(HexCoordinate{0, 0});
    EXPECT_EQ(vm.bookmark({0, 0})->tag, TileBookmarkTag::rally);
    EXPECT_TRUE(vm.statusBanner()->ends_with("(Favorite)"));

    // On a hex that already has a bookmark the same call removes it, which also leaves the hex
    // free for the landmark case.
    vm.toggleQuickBookmark(HexCoordinate{0, 0});
    EXPECT_FALSE(vm.bookmark({0, 0}));
    EXPECT_EQ(vm.statusBanner(), "Removed tile bookmark");

    HexTile home = vm.engine().tile({0, 0});
    // The copied tile is still the home base, so the pin tag shows that a landmark is considered
    // before the home.
    home.landmark = LandmarkInfo{"Old Mill", LandmarkCategory::civicMonument, "", 2};
    vm.engine().setTile(home);
    vm.toggleQuickBookmark(HexCoordinate{0, 0});
    EXPECT_EQ(vm.bookmark({0, 0})->tag, TileBookmarkTag::landmark);
    EXPECT_TRUE(vm.statusBanner()->ends_with("(Pin)"));
}

} // namespace TESSAVO_FILE_LOCAL
} // namespace tessavo
