/*
 * Checks the developer tools of the view model: which backends they may change, and what they do
 * to the world, the banners, the saved data and the sync calls. The tools that change the server
 * first pass a check of the backend configuration, while purely local ones run anywhere. Most
 * tests use the default RivalWorldHarness; the tests about refusal and about a failing request
 * hand it a client with a real address. State is captured before a tool runs, so that both a
 * change and the absence of one can be proved.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTcpServer>

#include "GameViewModelRivalWorld.h"

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

using testing::RivalWorldHarness;
using Calls = std::vector<std::string>;

const std::string local = GameWorldEngine::localPlayerID;
const QString worldKey = QString::fromLatin1(GameViewModel::savedWorldSnapshotKey);
// A black flag, a skull and crossbones and the selector for emoji style. Raider banners begin with
// exactly these code points, so a missing selector would fail the comparison.
const std::string flag = "\U0001F3F4\u2620\uFE0F";

// The last argument marks the configuration as not a mock, so permission depends on the address
// alone.
std::shared_ptr<SupabaseGameServiceClient> liveClient(const QString& url) {
    return std::make_shared<SupabaseGameServiceClient>(SupabaseBackendConfig(QUrl(url), "anon-key", false, false));
}

TEST(GameViewModelDeveloperTools, ServerToolsActOnlyOnTheMockALoopbackEndpointOrWhenTheBuildSaysSo) {
    const struct {
        const char* url;
        bool isMock;
        bool enabledByBuild;
        bool allowed;
    } cases[]{
        {"https://example.invalid", true, false, true},
        {"http://127.0.0.1:54321", false, false, true},
        {"http://127.8.0.1:54321", false, false, true},
        {"http://LOCALHOST:54321", false, false, true},
        {"http://[::1]:54321", false, false, true},
        {"https://project.supabase.co", false, false, false},
        {"http://localhost.example.com", false, false, false},
        {"http://127.0.0.1.example.com", false, false, false},
        {"http://10.0.0.2:54321", false, false, false},
        {"https://project.supabase.co", false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        const SupabaseBackendConfig config(QUrl(QString::fromLatin1(c.url)), "key", true, c.isMock);
        EXPECT_EQ(GameViewModel::developerServerToolsAllowed(config, c.enabledByBuild), c.allowed);
    }
}

TEST(GameViewModelDeveloperTools, OnASharedServerTheToolsThatChangeItRefuseAndChangeNothing) {
    const std::vector<std::pair<const char*, std::function<void(GameViewModel&)>>> tools{
        {"reset server", [](auto& vm) { vm.resetServer(); }},
        {"clear player data", [](auto& vm) { vm.clearPlayerData(); }},
        {"reset demo world", [](auto& vm) { vm.resetDemoWorld(); }},
        {"grant HX", [](auto& vm) { vm.grantDeveloperBonusHX(10); }},
        {"fast-forward a turn", [](auto& vm) { vm.advanceTurn(); }},
        {"spawn raiders on the server", [](auto& vm) { vm.spawnRaiderFactionNearby(); }},
        {"tick the server raiders", [](auto& vm) { vm.triggerAIRivalActions(); }},
    };
    for (const auto& [name, run] : tools) {
        SCOPED_TRACE(name);
        // A new harness for each tool, so the banner or changes of one cannot pass for those of
        // the next.
        RivalWorldHarness h(liveClient("https://project.supabase.co"));
        auto& vm = h.vm();
        // Marked as connected so that a refusal cannot be put down to the server being offline.
        vm.syncStatus().setServerBootState(ServerBootState::connected());
        // Exported with the same fixed arguments before and after, so two snapshots differ only if
        // the world does.
        const auto world = vm.engine().exportSnapshot(0, 0);
        const auto saved = h.savedWorldData();
        const auto version = vm.stateVersion();

        run(vm);
        // Gives queued work a chance to run, since a tool that refused but had still scheduled
        // something would otherwise go unnoticed.
        QCoreApplication::processEvents();

        ASSERT_TRUE(vm.errorBanner());
        EXPECT_NE(vm.errorBanner()->find("mock backend or a local one"), std::string::npos);
        EXPECT_EQ(vm.statusBanner(), std::nullopt);
        EXPECT_EQ(vm.engine().exportSnapshot(0, 0), world);
        EXPECT_EQ(h.savedWorldData(), saved);
        EXPECT_EQ(vm.stateVersion(), version);
        EXPECT_TRUE(h.sync->calls.empty());
    }

    // Local tools still work there.
    RivalWorldHarness h(liveClient("https://project.supabase.co"));
    h.vm().spawnRivalFactionNearby();
    EXPECT_EQ(h.vm().statusBanner(), std::optional<std::string>("Dev · Rival faction seeded"));
    EXPECT_TRUE(h.vm().engine().player("faction-solaris"));
    // This is the one call from seeding a local rival, and it passes on no change of the world.
    EXPECT_EQ(h.sync->calls, Calls{"startMultiplayerServices"});
}

TEST(GameViewModelDeveloperTools, GrantingHXAnnouncesSavesAndSyncsEvenWithoutAPlayer) {
    RivalWorldHarness h;
    auto& vm = h.vm();
    const auto reserve = vm.engine().player(local)->hxBalance;
    // An older error is put up to show that a successful grant clears it.
    vm.setErrorBanner("earlier");
    vm.grantDeveloperBonusHX(10);
    EXPECT_EQ(vm.engine().player(local)->hxBalance, reserve + 10);
    EXPECT_EQ(vm.statusBanner(), std::optional<std::string>("Dev · +10 Reserve HX"));
    EXPECT_EQ(vm.errorBanner(), std::nullopt);
    EXPECT_EQ(h.sync->calls, Calls{"syncPlayerStateToServer"});

    // No world was saved for this harness, so the engine has no local player to receive the HX.
    // The tool still announces and redraws, and must not fail on the null player.
    testing::ViewModelHarness empty;
    auto& fresh = empty.start();
    const auto version = fresh.stateVersion();
    fresh.grantDeveloperBonusHX(10);
    EXPECT_EQ(fresh.engine().player(local), nullptr);
    EXPECT_EQ(fresh.statusBanner(), std::optional<std::string>("Dev · +10 Reserve HX"));
    EXPECT_EQ(fresh.stateVersion(), version + 1);
}

TEST(GameViewModelDeveloperTools, AFastForwardedTurnAnnouncesTheIncomeComputedBeforeIt) {
    RivalWorldHarness h;
    auto& vm = h.vm();
    // Must be read before the turn advances, because the turn may change what the income is
    // computed from.
    const auto income = vm.turnIncome();
    const auto turn = vm.engine().currentTurn();
    vm.advanceTurn();
    EXPECT_EQ(vm.engine().currentTurn(), turn + 1);
    EXPECT_EQ(vm.statusBanner(), std::optional<std::string>("New turn · +" + std::to_string(income) + " HX"));
    EXPECT_EQ(h.sync->count("syncTurnAdvanceToServer"), 1);
}

TEST(GameViewModelDeveloperTools, ClearingPlayerDataResetsTheDeviceAndDeletesTheOldIdentity) {
    RivalWorldHarness h;
    h.vm().clearPlayerData();
    EXPECT_FALSE(h.savedWorldData());
    EXPECT_FALSE(h.vm().engine().hasPlacedHomeBase());
    // The call carries the identity from before the reset, so it has to be read before the
    // device's data is wiped. Only the last call is checked, as it must follow the others.
    EXPECT_EQ(h.sync->calls.back(), "clearPlayerDataOnServerAndReconnect(player-0a1b2c3d, Explorer TEST01)");
}

TEST(GameViewModelDeveloperTools, ASimulatedStepStartsAWalkAndStepsIntoAnUndiscoveredNeighbour) {
    RivalWorldHarness h;
    auto& vm = h.vm();
    // With a walk already under way the tool would have no reason to start one, and the first
    // expected call would be missing.
    ASSERT_FALSE(vm.localPlayer().activeStride);
    vm.simulateStrideStep();
    const auto stride = vm.localPlayer().activeStride;
    ASSERT_TRUE(stride);
    EXPECT_EQ(stride->currentTile.distance({0, 0}), 1);
    // The order is part of the check: the walk has to be started before a step can be sent.
    EXPECT_EQ(h.sync->calls,
              (Calls{"submitOptimisticEnvelope(startStride)", "submitOptimisticEnvelope(stepStride)"}));
}

TEST(GameViewModelDeveloperTools, RaiderEventsAgainstThePlayerRaiseTheirFeedbackOnce) {
    RivalWorldHarness h;
    auto& vm = h.vm();

    // The local road of the spawn tool (the mock backend) seeds a camp aimed at the player.
    vm.spawnRaiderFactionNearby();
    ASSERT_EQ(vm.errorBanner(), std::nullopt);
    ASSERT_TRUE(vm.statusBanner());
    // Searching backwards from position 0 can match only at the start, so this tests the prefix
    // and leaves the rest of the text open.
    EXPECT_EQ(vm.statusBanner()->rfind(flag + " Dev · ", 0), 0u);
    vm.checkAndTriggerRaiderIncursionFeedback();
    EXPECT_EQ(vm.statusBanner(), std::optional<std::string>(flag + " Hostile Raider faction spotted nearby!"));
    // A sighting changes the banner but plays nothing; the warning cue is kept for an actual
    // attack.
    EXPECT_TRUE(h.feedback->cues.empty());

    // The event names the local player as its target, which is what separates it from the raid on
    // the rival further down.
    vm.engine().recordRaiderAttackEvent("Wild Raiders", RivalWorldHarness::ownBorder, local, -1, false, vm.now());
    vm.checkAndTriggerRaiderIncursionFeedback();
    EXPECT_EQ(vm.statusBanner(), std::optional<std::string>(flag + " Raiders attacked your border!"));
    EXPECT_EQ(h.feedback->cues, (Calls{"playRaiderIncursionWarning", "triggerPanelDismiss"}));

    // The same newest event never twice; a raid on someone else raises nothing.
    vm.setStatusBanner(std::nullopt);
    vm.checkAndTriggerRaiderIncursionFeedback();
    vm.engine().recordRaiderAttackEvent("Wild Raiders", RivalWorldHarness::rivalBorder, RivalWorldHarness::rivalID,
                                        -1, false, vm.now());
    vm.checkAndTriggerRaiderIncursionFeedback();
    EXPECT_EQ(vm.statusBanner(), std::nullopt);
    // Still the two cues of the first attack: neither the repeated check nor the raid on the rival
    // has added one.
    EXPECT_EQ(h.feedback->cues.size(), 2u);
}

TEST(GameViewModelDeveloperTools, AServerRaiderSpawnThatFailsShowsTheBackendsError) {
    // A loopback port with nobody listening: the request fails at once.
    QTcpServer probe;
    // The system picks a free port, which is released again before the client uses it. The
    // loopback address also lets the tool past the backend check, so the failure comes from the
    // request itself.
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const auto port = probe.serverPort();
    probe.close();
    RivalWorldHarness h(liveClient(QStringLiteral("http://127.0.0.1:%1").arg(port)));
    auto& vm = h.vm();
    vm.syncStatus().setServerBootState(ServerBootState::connected());
    const auto world = vm.engine().exportSnapshot(0, 0);
    // Has to exist before the tool runs, or an error raised early would be missed and the wait
    // would run out.
    QSignalSpy errors(&vm, &GameViewModel::errorBannerChanged);

    vm.spawnRaiderFactionNearby();

    // This banner is set before any answer arrives, so it can be read without running the event
    // loop.
    EXPECT_EQ(vm.statusBanner(), std::optional<std::string>(flag + " Spawning server Raider faction..."));
    // Waiting runs the event loop, which lets the request fail and report; it gives up after 5
    // seconds.
    ASSERT_TRUE(errors.wait(5000));
    ASSERT_TRUE(vm.errorBanner());
    EXPECT_FALSE(vm.errorBanner()->empty());
    // New players and tiles are fetched only after a successful spawn, so a failure must neither
    // pull nor alter the local world.
    EXPECT_EQ(h.sync->count("pullPlayersAndShardTiles"), 0);
    EXPECT_EQ(vm.engine().exportSnapshot(0, 0), world);
}

} // namespace TESSAVO_FILE_LOCAL
} // namespace tessavo
