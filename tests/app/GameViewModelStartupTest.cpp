/*
 * Checks the state a game view model is in just after it is built, and how its first inputs change
 * that state. Each view-model test seeds the harness's in-memory settings, clock or location
 * service first and calls start() after that, because the seeds are there to be picked up at
 * construction. The tests then compare the view model's parts with expected values and look at
 * what the recording multiplayer half was asked to do. Time moves only through the manual clock,
 * so turn counts and balances are repeatable. Table-driven tests that save different settings
 * build a new harness per row, so that nothing leaks from one row into the next.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "GameViewModelTestSupport.h"
#include "Services/HexInteractionStateMachine.h"
#include "Services/StrideLocationManager.h"
#include "ViewModels/MapCameraHUDState.h"

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

using testing::ViewModelHarness;

// The settings store is addressed by QString while the key constants are plain character strings,
// so each lookup passes through this conversion.
QString key(const char* name) { return QString::fromLatin1(name); }

// Builds a location fix from just a position and a horizontal accuracy of 5; the other fields keep
// the defaults of LocationFix.
LocationFix fixAt(double latitude, double longitude) {
    LocationFix fix;
    fix.coordinate = {latitude, longitude};
    fix.horizontalAccuracy = 5;
    return fix;
}

TEST(GameViewModelStartup, FirstLaunchStartsPlacingTheHomeBaseWithTheDefaultState) {
    ViewModelHarness harness;
    auto& vm = harness.start();

    // The default anchor: the centre of the canonical hex holding 25.925, -80.3085 (grid at 26.0, 0).
    const LocationCoordinate2D anchor =
        HexCoordinate::from({25.925, -80.3085}, {26.0, 0}).centerCoordinate({26.0, 0}, 0, 0);
    // The anchor comes out of floating-point hex geometry, so it is compared within 1e-12 here.
    // The camera checks that follow compare with the view model's own anchor and can be exact.
    EXPECT_NEAR(vm.anchorCoordinate().latitude, anchor.latitude, 1e-12);
    EXPECT_NEAR(vm.anchorCoordinate().longitude, anchor.longitude, 1e-12);
    EXPECT_EQ(vm.camera().cameraPosition(), (MapCameraRegion{vm.anchorCoordinate(), 0.0045, 0.0045}));
    EXPECT_EQ(vm.camera().cameraTargetCoordinate(), vm.anchorCoordinate());
    EXPECT_EQ(vm.camera().cameraRecenterTrigger(), 0);

    EXPECT_TRUE(vm.isPlacingHomeBase());
    EXPECT_FALSE(vm.engine().hasPlacedHomeBase());
    EXPECT_EQ(vm.candidateHomeBaseHex(), (HexCoordinate{0, 0}));
    // Nineteen tiles are a hex disc of radius 2: the centre, 6 around it and 12 in the next ring.
    // The size is asserted because the lookup below depends on the preview being there.
    ASSERT_EQ(vm.placementPreviewTiles().size(), 19u);
    const auto home = std::find_if(vm.placementPreviewTiles().begin(), vm.placementPreviewTiles().end(),
                                   [](const HexTile& tile) { return tile.coordinate == HexCoordinate{0, 0}; });
    // Stops the test before the iterator is dereferenced if no preview tile sits at (0, 0).
    ASSERT_NE(home, vm.placementPreviewTiles().end());
    EXPECT_TRUE(home->isHomeBase);
    EXPECT_EQ(home->hx, 1);
    EXPECT_EQ(home->ownership.ownerID(), std::optional<std::string>(GameWorldEngine::localPlayerID));

    EXPECT_TRUE(vm.isShowingDisplayNamePrompt());
    EXPECT_FALSE(vm.canDismissDisplayNamePrompt());
    EXPECT_EQ(vm.chosenPlayerDisplayName(), std::nullopt);
    EXPECT_EQ(vm.themeMode(), AppThemeMode::system);
    EXPECT_EQ(vm.preferredColorScheme(), std::nullopt);
    EXPECT_EQ(vm.stateVersion(), 0);
    // The recording multiplayer half notes its calls and does nothing else, so the connection
    // states stay at their starting values however long the test runs.
    EXPECT_EQ(vm.syncStatus().serverBootState(), ServerBootState::connecting("Connecting to Tessavo server..."));
    EXPECT_EQ(vm.syncStatus().multiplayerStatus(), "Connecting...");
    EXPECT_FALSE(vm.syncStatus().isServerConnected());
    EXPECT_EQ(vm.syncStatus().shardSyncStatus(), ShardSyncStatus::syncing);
    EXPECT_EQ(vm.camera().preferredCameraPitch(), 32);
    EXPECT_TRUE(vm.camera().cameraHUDState().is3DPitched());
    EXPECT_EQ(vm.selection().committedHXForAttack(), 1);
    EXPECT_TRUE(vm.showsResourceIconsOnMap());
    EXPECT_TRUE(vm.walking().isAutoClaimUnderfootEnabled());
    EXPECT_TRUE(vm.walking().isCameraFollowingStride());
    EXPECT_EQ(vm.worldHub().selectedDashboardTab(), RegionDashboardTab::myRegion);
    EXPECT_EQ(vm.privacy().settings(), PlayerPrivacySettings{});
    EXPECT_EQ(vm.privacy().settings().usernamePrivacyMode, UsernamePrivacyMode::alliesOnly);
    EXPECT_EQ(vm.privacy().spoofDetector().maxWalkingSpeedKmh, 35);
    EXPECT_EQ(vm.privacy().spoofDetector().teleportationDistanceThresholdMeters, 250);
    EXPECT_EQ(vm.walking().strideGPSFilter().jitterSmoothingAlpha(), 0.28);
    EXPECT_TRUE(vm.inbox().inboxItems().empty());
    EXPECT_EQ(vm.statusBanner(), std::nullopt);
    EXPECT_EQ(vm.interactionStateMachine().phase(), HexGesturePhase(hex_gesture_phase::Idle{}));
    EXPECT_EQ(HexCoordinate::activeScalePreset.load(), HexGridScalePreset::canonical);

    // The engine follows the offline rules on the mock backend; location, turns and the backend are started.
    EXPECT_FALSE(vm.engine().isAuthoritativeMultiplayerClient());
    EXPECT_EQ(harness.location->whenInUseRequests, 1);
    EXPECT_TRUE(vm.isTurnTimerRunning());
    // Compares the whole list, so an additional call, or the same two in the other order, would
    // fail as well.
    EXPECT_EQ(harness.sync->calls,
              (std::vector<std::string>{"startMultiplayerServices", "startPresenceHeartbeat"}));
    // savedWorldData() first flushes what the view model has queued, so an empty result also rules
    // out a save that was still waiting. A launch that is still placing the home base therefore
    // leaves no world behind.
    EXPECT_EQ(harness.savedWorldData(), std::nullopt);
}

// Passing a null client leaves the choice of backend to the view model. The harness builds its
// engine the same way for both starts, so a difference in authority comes from the settings.
TEST(GameViewModelStartup, TheBackendSettingsDecideWhetherTheEngineIsAuthoritative) {
    ViewModelHarness harness;
    // Without saved settings: the build's hosted backend, else the mock one.
    EXPECT_EQ(harness.start(nullptr).engine().isAuthoritativeMultiplayerClient(),
              SupabaseBackendConfig::production().has_value());

    harness.settings->setValue(key(SupabaseBackendConfig::urlSettingsKey), "http://127.0.0.1:9");
    harness.settings->setValue(key(SupabaseBackendConfig::anonKeySettingsKey), "anon");
    // start() destroys the previous view model before building the next, so a reference from an
    // earlier start must not be kept. The first start above is used within its own expression for
    // that reason.
    auto& vm = harness.start(nullptr);
    EXPECT_TRUE(vm.engine().isAuthoritativeMultiplayerClient());
    EXPECT_FALSE(vm.serviceClient()->config().isMockTransport);
}

// The screen's own engine (the program's): on the embedded backend the computer factions take their turns, so
// a raider camp founded out of sight fortifies and marches towards the player.
TEST(GameViewModelStartup, TheScreensEngineGivesTheComputerFactionsTheirTurns) {
    ViewModelHarness harness;
    // A null engine makes the view model create its own instead of taking the harness's. It is
    // declared after the harness so that it is destroyed first: the environment's factories
    // capture the harness, and the environment also hands over raw pointers to services the
    // harness owns.
    GameViewModel vm(nullptr, ViewModelHarness::mockClient(), harness.environment());
    GameWorldEngine& engine = vm.engine();
    ASSERT_FALSE(engine.isAuthoritativeMultiplayerClient());
    // The last-turn time is taken from the manual clock, so the world's turn timing and the later
    // clock steps share one time line.
    engine.setupSoloPlayerWorld({.at = {0, 0}, .displayName = "Tester", .initialLastTurnTimestamp = harness.clock->now()});
    const auto horde = engine.spawnRaiderFactionNearby(std::nullopt, 1, 1, harness.clock->now());
    ASSERT_TRUE(horde.has_value());
    // The camp must start with exactly one tile, otherwise the final check for more than one would
    // prove nothing about its turns.
    ASSERT_EQ(engine.ownedTiles(horde->id).size(), 1u);
    // Only the clock is moved here, not the scheduler, so no timer fires. The two explicit
    // processTurn() calls are what give the faction its turns.
    harness.clock->advance(60);
    engine.processTurn();
    harness.clock->advance(60);
    engine.processTurn();
    EXPECT_GT(engine.ownedTiles(horde->id).size(), 1u);
}

TEST(GameViewModelStartup, RestoresTheSavedWorldOnAHexCentreAndCatchesUp) {
    ViewModelHarness harness;
    harness.saveSoloWorld({40.13, 3.0});
    // The reserve is read out of the stored snapshot before start(), because the catch-up saves
    // the world again under the same key and would replace the old balance.
    const std::int64_t savedReserve =
        decodeSnapshotText(harness.settings->data(key(GameViewModel::savedWorldSnapshotKey))->toStdString())
            .players.at(GameWorldEngine::localPlayerID)
            .hxBalance;
    // 190 seconds hold three whole one-minute turns with 10 seconds left over. A saved world
    // starts at turn 1, so the restored one must stand at turn 4.
    harness.clock->advance(3 * 60 + 10);
    auto& vm = harness.start();

    EXPECT_FALSE(vm.isPlacingHomeBase());
    EXPECT_TRUE(vm.engine().hasPlacedHomeBase());
    // Snapped on the grid anchored at the quarter degree 40.25, longitude 0.
    const LocationCoordinate2D expected =
        HexCoordinate::from({40.13, 3.0}, {40.25, 0}).centerCoordinate({40.25, 0}, 0, 0);
    // The saved latitude 40.13 is just past 40.125, the midpoint between the quarter degrees 40.0
    // and 40.25, so the grid is anchored at 40.25. The exact comparison holds because both sides
    // go through the same calculation.
    EXPECT_EQ(vm.anchorCoordinate(), expected);
    EXPECT_EQ(vm.camera().cameraTargetCoordinate(), expected);
    // A first launch leaves this trigger at 0; restoring a world raises it once so that the map
    // moves to the restored place.
    EXPECT_EQ(vm.camera().cameraRecenterTrigger(), 1);
    EXPECT_EQ(vm.engine().currentTurn(), 4);
    ASSERT_TRUE(vm.statusBanner());
    // The banner names what was gained while away, which is the balance now minus the balance in
    // the snapshot, not the total reserve.
    EXPECT_EQ(*vm.statusBanner(), "Welcome back · +" + std::to_string(vm.localPlayer().hxBalance - savedReserve) + " HX");
    EXPECT_TRUE(vm.hasPendingBannerDismissal());
    // The catch-up is saved.
    const auto saved = decodeSnapshotText(harness.savedWorldData()->toStdString());
    EXPECT_EQ(saved.currentTurn, 4);
}

// Ten minutes would be ten turns at the pace of the offline catch-up. With a live client the
// restored world stays at turn 1, and since nothing was gained locally there is no welcome banner.
TEST(GameViewModelStartup, AnAuthoritativeClientLeavesTheTurnsToTheServer) {
    ViewModelHarness harness;
    harness.saveSoloWorld();
    harness.clock->advance(10 * 60);
    auto& vm = harness.start(std::make_shared<SupabaseGameServiceClient>(SupabaseBackendConfig::liveLocal()));
    EXPECT_FALSE(vm.isPlacingHomeBase());
    EXPECT_EQ(vm.engine().currentTurn(), 1);
    EXPECT_EQ(vm.statusBanner(), std::nullopt);
}

TEST(GameViewModelStartup, ASavedWorldWithoutAHomeBaseIsIgnored) {
    ViewModelHarness harness;
    GameWorldSnapshot snapshot;
    // Latitude 40.0 is far from the default anchor near 25.9, so an anchor wrongly taken from this
    // snapshot would show in the last check.
    snapshot.anchorLatitude = 40.0;
    harness.settings->setData(key(GameViewModel::savedWorldSnapshotKey),
                              QByteArray::fromStdString(encodeSnapshotText(snapshot)));
    auto& vm = harness.start();
    EXPECT_TRUE(vm.isPlacingHomeBase());
    EXPECT_EQ(vm.anchorCoordinate(), GameViewModel::defaultAnchor());
}

// Names are cleaned and validated on reading: "  Ada   Lovelace " loses its outer blanks and the
// inner run shrinks to one, giving "Ada Lovelace". Theme names are matched with their case, so
// "Dark" is accepted and "dark" falls back to the system theme.
TEST(GameViewModelStartup, SavedThemeAndNamesAreReadBack) {
    struct Case {
        const char* name;
        std::optional<QString> theme;
        std::optional<QString> chosen;
        std::optional<QString> provisional;
        AppThemeMode expectedTheme;
        // Applying a saved theme raises the state version once. With no theme, or an unknown one,
        // the version stays at 0.
        std::int64_t expectedVersion;
        std::optional<std::string> expectedChosen;
        std::optional<std::string> expectedProvisional;
    };
    const std::vector<Case> cases{
        {"nothing saved", {}, {}, {}, AppThemeMode::system, 0, {}, {}},
        {"dark theme", "Dark", {}, {}, AppThemeMode::dark, 1, {}, {}},
        {"a theme in the wrong case", "dark", {}, {}, AppThemeMode::system, 0, {}, {}},
        {"a chosen name wins over the provisional one", {}, "  Ada   Lovelace ", "Explorer AB12CD",
         AppThemeMode::system, 0, "Ada Lovelace", {}},
        {"an invalid chosen name counts as absent", {}, "x", "Explorer AB12CD", AppThemeMode::system, 0, {},
         "Explorer AB12CD"},
        {"an invalid provisional name too", {}, {}, "!", AppThemeMode::system, 0, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ViewModelHarness harness;
        // A value is stored only when the row has one, so the empty rows test a missing key and
        // not an empty string.
        if (c.theme) harness.settings->setValue(key(GameViewModel::themeModeDefaultsKey), *c.theme);
        if (c.chosen) harness.settings->setValue(key(GameViewModel::playerDisplayNameDefaultsKey), *c.chosen);
        if (c.provisional)
            harness.settings->setValue(key(GameViewModel::provisionalDisplayNameDefaultsKey), *c.provisional);
        auto& vm = harness.start();
        EXPECT_EQ(vm.themeMode(), c.expectedTheme);
        EXPECT_EQ(vm.stateVersion(), c.expectedVersion);
        EXPECT_EQ(vm.chosenPlayerDisplayName(), c.expectedChosen);
        EXPECT_EQ(vm.provisionalPlayerDisplayName(), c.expectedProvisional);
        // A provisional name does not hold the prompt back; a valid chosen name does.
        EXPECT_EQ(vm.isShowingDisplayNamePrompt(), !c.expectedChosen.has_value());
        // A valid theme is written back unchanged; an invalid one is left as it was.
        if (c.theme) {
            EXPECT_EQ(harness.settings->stringValue(key(GameViewModel::themeModeDefaultsKey)), *c.theme);
        }
    }
}

// Before a world exists localPlayer() returns a placeholder built from the saved settings. Colours
// are normalised to upper case with a leading "#", so "0f0f0f" becomes "#0F0F0F", and unusable
// ones are replaced by "#00E5FF". The row with "#E63946" shows that being well-formed hex is not
// enough for a faction colour.
TEST(GameViewModelStartup, ThePlaceholderPlayerCarriesTheSavedColours) {
    struct Case {
        const char* name;
        std::optional<QString> faction;
        std::optional<QString> avatar;
        std::string expectedFaction;
        std::optional<std::string> expectedAvatar;
        std::string expectedAvatarColor;
    };
    const std::vector<Case> cases{
        {"no saved colours", {}, {}, "#00E5FF", {}, "#00E5FF"},
        {"saved colours, normalised", "#a1b2c3", "0f0f0f", "#A1B2C3", "#0F0F0F", "#0F0F0F"},
        {"an unusable faction colour", "#E63946", {}, "#00E5FF", {}, "#00E5FF"},
        {"an unusable avatar colour", "#123456", "nonsense", "#123456", "#00E5FF", "#00E5FF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ViewModelHarness harness;
        harness.settings->setValue(key(GameViewModel::provisionalDisplayNameDefaultsKey), "Explorer QQ11RR");
        if (c.faction) harness.settings->setValue(key(GameViewModel::factionColorDefaultsKey), *c.faction);
        if (c.avatar) harness.settings->setValue(key(GameViewModel::avatarColorDefaultsKey), *c.avatar);
        auto& vm = harness.start();
        const PlayerState player = vm.localPlayer();
        EXPECT_EQ(player.id, GameWorldEngine::localPlayerID);
        EXPECT_EQ(player.displayName, "Explorer QQ11RR");
        EXPECT_EQ(player.hxBalance, 3);
        EXPECT_EQ(player.maxTileHXLimit, 10);
        EXPECT_EQ(player.homeBaseCoordinate, (HexCoordinate{0, 0}));
        // The placeholder reports a placed base at (0, 0) although placement is still going on.
        // Whether a base really exists has to be asked of the engine's hasPlacedHomeBase().
        EXPECT_TRUE(player.hasPlacedBase);
        EXPECT_EQ(player.factionColorHex, c.expectedFaction);
        EXPECT_EQ(player.avatarColorHex, c.expectedAvatar);
        EXPECT_EQ(vm.localAvatarColorHex(), c.expectedAvatarColor);
        // An unusable saved avatar colour still counts as an override, since it is replaced by the
        // default and not dropped. Only the rows without a saved avatar colour have none.
        EXPECT_EQ(vm.hasCustomAvatarColorwayOverride(), c.expectedAvatar.has_value());
    }
}

// The stored pitch is kept within 0 to 70, so 90 becomes 70 and -10 becomes 0. The HUD counts the
// map as pitched above 5 degrees: 5 itself is flat and 5.5 is pitched.
TEST(GameViewModelStartup, CameraPitchIsClampedAndAppliedOnce) {
    struct Case {
        double requested;
        double stored;
        bool pitched;
    };
    ViewModelHarness harness;
    auto& vm = harness.start();
    // One view model serves all rows, so the expected trigger is carried along and raised by one
    // per row. A request that had to be clamped still fires it exactly once.
    std::int64_t trigger = vm.camera().cameraPitchToggleTrigger();
    for (const auto& c : std::vector<Case>{{90, 70, true}, {-10, 0, false}, {5, 5, false}, {5.5, 5.5, true}}) {
        SCOPED_TRACE(c.requested);
        vm.camera().setCameraPitch(c.requested);
        EXPECT_EQ(vm.camera().preferredCameraPitch(), c.stored);
        EXPECT_EQ(vm.camera().cameraHUDState().is3DPitched(), c.pitched);
        EXPECT_EQ(vm.camera().cameraPitchToggleTrigger(), ++trigger);
    }
}

TEST(GameViewModelStartup, TheFirstFixMovesThePlacementThere) {
    ViewModelHarness harness;
    // Permission is granted before start(), so the view model finds it already given when it is
    // built.
    harness.location->status = LocationAuthorizationStatus::authorizedAlways;
    auto& vm = harness.start();
    const std::int64_t recentres = vm.camera().cameraRecenterTrigger();

    harness.location->deliver({fixAt(51.5074, -0.1278)});
    // Runs the work that is queued on the main thread before the state is checked.
    QCoreApplication::processEvents();
    const LocationCoordinate2D anchor = HexCoordinate::snapToGlobalGrid({51.5074, -0.1278});
    EXPECT_EQ(vm.anchorCoordinate(), anchor);
    // The candidate is the hex holding the fix, counted from the new anchor. The anchor is snapped
    // to the global grid, so the candidate need not be (0, 0) as it is at first launch.
    EXPECT_EQ(vm.candidateHomeBaseHex(), HexCoordinate::from({51.5074, -0.1278}, anchor));
    EXPECT_EQ(vm.camera().cameraTargetCoordinate(), anchor);
    EXPECT_EQ(vm.camera().cameraRecenterTrigger(), recentres + 1);
    // The first jump to the player's position may change the zoom, unlike a recentre that keeps
    // it.
    EXPECT_FALSE(vm.camera().cameraPreserveZoomOnRecenter());
    EXPECT_EQ(harness.sync->count("refreshRemoteShardForCurrentAnchor"), 1);
    ASSERT_EQ(vm.placementPreviewTiles().size(), 19u);
    EXPECT_TRUE(std::any_of(vm.placementPreviewTiles().begin(), vm.placementPreviewTiles().end(),
                            [&](const HexTile& tile) {
                                return tile.isHomeBase && tile.coordinate == vm.candidateHomeBaseHex();
                            }));
}

TEST(GameViewModelStartup, AFirstFixAfterPlacementWithNothingPendingChangesNothing) {
    ViewModelHarness harness;
    harness.saveSoloWorld();
    harness.location->status = LocationAuthorizationStatus::authorizedAlways;
    auto& vm = harness.start();
    const auto anchor = vm.anchorCoordinate();
    const auto recentres = vm.camera().cameraRecenterTrigger();
    harness.location->deliver({fixAt(48.85, 2.35)});
    QCoreApplication::processEvents();
    // Proves that the fix arrived. Without this the unchanged anchor below could simply mean that
    // nothing was delivered.
    ASSERT_TRUE(vm.locationManager().hasLocation());
    EXPECT_EQ(vm.anchorCoordinate(), anchor);
    EXPECT_EQ(vm.camera().cameraRecenterTrigger(), recentres);

    // A pending request to centre on the player is completed by the fix itself (not a hex centre).
    vm.camera().setPendingCenterOnUserGPS(true);
    // Calls the handler directly with a second position, so the pending request is tested apart
    // from the location service. The request is used up by this call and the camera moves once.
    vm.handleInitialLocationFix({48.86, 2.36});
    EXPECT_FALSE(vm.camera().pendingCenterOnUserGPS());
    EXPECT_EQ(vm.camera().cameraTargetCoordinate(), (LocationCoordinate2D{48.86, 2.36}));
    EXPECT_EQ(vm.camera().cameraRecenterTrigger(), recentres + 1);
}

// The theme, the icon switch and the aimed shot react to being assigned, even with the value they
// already hold. Two theme assignments, one for the icons and one for the aimed shot raise the
// state version from 0 to 4.
TEST(GameViewModelStartup, SettingsWithChangeHandlingActOnEveryAssignment) {
    ViewModelHarness harness;
    auto& vm = harness.start();
    // The spies are attached after start(), so signals sent during construction are not counted.
    QSignalSpy themeSpy(&vm, &GameViewModel::themeModeChanged);
    QSignalSpy iconsSpy(&vm, &GameViewModel::showsResourceIconsOnMapChanged);
    QSignalSpy sheetSpy(&vm.worldHub(), &WorldHubPart::isShowingRegionSheetChanged);

    vm.setThemeMode(AppThemeMode::system);
    vm.setThemeMode(AppThemeMode::system);
    vm.setShowsResourceIconsOnMap(true);
    vm.selection().setActiveRangedTargeting(std::nullopt);
    EXPECT_EQ(themeSpy.count(), 2);
    EXPECT_EQ(iconsSpy.count(), 1);
    EXPECT_EQ(vm.stateVersion(), 4);
    EXPECT_EQ(harness.settings->stringValue(key(GameViewModel::themeModeDefaultsKey)), "System");

    // Plain properties publish only real changes.
    vm.worldHub().setIsShowingRegionSheet(false);
    vm.worldHub().setIsShowingRegionSheet(true);
    vm.worldHub().setIsShowingRegionSheet(true);
    // Of the three assignments only the step from false to true is a change: the first repeats the
    // initial value and the last repeats the second.
    EXPECT_EQ(sheetSpy.count(), 1);

    // Clearing the pending war declaration clears its attack too.
    vm.diplomacy().setPendingWarAttackSource(HexCoordinate{1, 0});
    vm.diplomacy().setPendingWarAttackTarget(HexCoordinate{2, 0});
    // No faction ID was set beforehand, so it is the assignment of nothing that clears the source
    // and target, not a change of the ID.
    vm.diplomacy().setPendingWarDeclarationFactionID(std::nullopt);
    EXPECT_EQ(vm.diplomacy().pendingWarAttackSource(), std::nullopt);
    EXPECT_EQ(vm.diplomacy().pendingWarAttackTarget(), std::nullopt);
}

TEST(GameViewModelStartup, RegionDashboardTabsAndBootStates) {
    EXPECT_EQ(allCases<RegionDashboardTab>(),
              (std::vector<RegionDashboardTab>{RegionDashboardTab::myRegion, RegionDashboardTab::players,
                                               RegionDashboardTab::shardFeed}));
    EXPECT_EQ(title(RegionDashboardTab::shardFeed), "World Feed");
    EXPECT_EQ(systemImage(RegionDashboardTab::players), "person.2.fill");
    // The raw value of a tab differs from this word, and an unknown raw value gives an empty
    // optional instead of some default tab.
    EXPECT_EQ(fromRawValue<RegionDashboardTab>("Players"), std::nullopt);
    // Two boot states are equal when both the kind and the message match; the two lines below vary
    // one of these at a time.
    EXPECT_EQ(ServerBootState::failed("a"), ServerBootState::failed("a"));
    EXPECT_NE(ServerBootState::failed("a"), ServerBootState::connecting("a"));
    EXPECT_NE(ServerBootState::connecting("a"), ServerBootState::connecting("b"));
}

} // namespace TESSAVO_FILE_LOCAL
} // namespace tessavo
