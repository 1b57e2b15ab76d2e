#include <gtest/gtest.h>

#include "GameViewModelRivalWorld.h"

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

using testing::RivalWorldHarness;

const std::string local = GameWorldEngine::localPlayerID;
const std::string rival = RivalWorldHarness::rivalID;
const QString privacyKey = QString::fromLatin1(GameViewModel::privacySettingsDefaultsKey);
constexpr double week = 604800;

TEST(GameViewModelPrivacy, ARefusedRelocationStartsNoCooldown) {
    RivalWorldHarness h;
    auto& vm = h.vm();

    // The rival's tile cannot become the home base.
    EXPECT_FALSE(vm.relocateHomeBase(RivalWorldHarness::rivalBorder));

    EXPECT_EQ(vm.privacySettings().lastHomeBaseRelocationDate, std::nullopt);
    EXPECT_TRUE(vm.canRelocateHomeBase());
    ASSERT_TRUE(vm.errorBanner());
    EXPECT_EQ(h.feedback->cues, (std::vector<std::string>{"triggerCombatDefeat", "playDefeat"}));
    EXPECT_FALSE(h.settings->data(privacyKey));
    EXPECT_EQ(vm.engine().player(local)->homeBaseCoordinate, (HexCoordinate{0, 0}));
}

TEST(GameViewModelPrivacy, ARelocationStartsTheCooldownWhichEndsExactlyAfterItsDuration) {
    RivalWorldHarness h;
    auto& vm = h.vm();

    ASSERT_TRUE(vm.relocateHomeBase(RivalWorldHarness::ownBorder));
    EXPECT_EQ(vm.engine().player(local)->homeBaseCoordinate, RivalWorldHarness::ownBorder);
    EXPECT_EQ(vm.privacySettings().lastHomeBaseRelocationDate, vm.now());
    EXPECT_EQ(vm.statusBanner(),
              std::optional<std::string>("Home Base relocated to Hex(1, 0). Cooldown started (7 days)."));
    EXPECT_EQ(h.sync->calls, std::vector<std::string>{"submitOptimisticEnvelope(relocateHomeBase)"});

    h.clearRecordings();
    h.clock->advance(week - 60);
    EXPECT_FALSE(vm.relocateHomeBase({0, 0}));
    EXPECT_EQ(vm.errorBanner(), std::optional<std::string>("Home Base Relocation on cooldown: " +
                                                           vm.formattedRemainingRelocationCooldown() + " remaining."));
    EXPECT_EQ(vm.formattedRemainingRelocationCooldown(), "1m");
    EXPECT_TRUE(h.sync->calls.empty());
    EXPECT_EQ(vm.engine().player(local)->homeBaseCoordinate, RivalWorldHarness::ownBorder);

    h.clock->advance(60);
    EXPECT_TRUE(vm.canRelocateHomeBase());
    EXPECT_TRUE(vm.relocateHomeBase({0, 0}));

    // The privacy-safe switch moves nothing and ignores the cooldown, both ways.
    const bool safe = vm.localPlayer().isPrivacySafeHomeBase;
    vm.togglePrivacySafeHomeMode();
    EXPECT_EQ(vm.localPlayer().isPrivacySafeHomeBase, !safe);
    vm.togglePrivacySafeHomeMode();
    EXPECT_EQ(vm.localPlayer().isPrivacySafeHomeBase, safe);
    EXPECT_EQ(vm.statusBanner(), std::optional<std::string>(safe ? "🔒 Privacy-Safe mode enabled."
                                                                : "📍 Standard Home Base mode enabled."));
}

TEST(GameViewModelPrivacy, ChoicesTheBlockListAndTheCooldownSurviveARestart) {
    RivalWorldHarness h;
    auto& vm = h.vm();
    vm.setUsernamePrivacyMode(UsernamePrivacyMode::anonymous);
    EXPECT_EQ(vm.statusBanner(), std::optional<std::string>("Privacy Mode updated: Anonymous"));
    vm.setDelayedStrideBroadcast(false);
    vm.setNotificationPreference(GameNotificationCategory::tradeOffer, false);
    vm.blockPlayer(rival);
    vm.blockPlayer(rival);
    EXPECT_EQ(vm.privacySettings().blockedPlayerIDs, std::set<std::string>{rival});
    ASSERT_TRUE(vm.relocateHomeBase(RivalWorldHarness::ownBorder));
    const PlayerPrivacySettings chosen = vm.privacySettings();

    auto& restarted = h.start();

    EXPECT_EQ(restarted.privacySettings(), chosen);
    EXPECT_EQ(restarted.safetyService().currentBlockedPlayerIDs(), std::set<std::string>{rival});
    EXPECT_FALSE(restarted.canRelocateHomeBase());

    // Unblocking is stored too; unblocking an id that is not blocked only shows the banner.
    restarted.unblockPlayer(rival);
    restarted.unblockPlayer(std::string("player-never-blocked"));
    EXPECT_EQ(restarted.statusBanner(), std::optional<std::string>("Unblocked player: player-never-blocked"));
    EXPECT_TRUE(h.start().privacySettings().blockedPlayerIDs.empty());
    EXPECT_TRUE(h.viewModel->safetyService().currentBlockedPlayerIDs().empty());

    // A device reset forgets them with the other stored choices.
    h.viewModel->resetLocalDeviceToFreshInstall("reset", true);
    EXPECT_EQ(h.viewModel->privacySettings(), PlayerPrivacySettings{});
    EXPECT_EQ(h.start().privacySettings(), PlayerPrivacySettings{});
}

TEST(GameViewModelPrivacy, StoredSettingsThatDoNotReadGiveTheDefaultsAndAreKeptAside) {
    RivalWorldHarness h;
    h.settings->setData(privacyKey, "{\"usernamePrivacyMode\": 7}");
    auto& vm = h.start();
    EXPECT_EQ(vm.privacySettings(), PlayerPrivacySettings{});
    QStringList aside;
    for (const QString& name : h.settings->allKeys())
        if (name.startsWith(privacyKey + QString::fromLatin1(GameViewModel::unreadableKeySuffix))) aside << name;
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(h.settings->data(aside.front()), QByteArray("{\"usernamePrivacyMode\": 7}"));
}

TEST(GameViewModelPrivacy, ReportsNameTheOwnerOfOwnedTilesOnly) {
    RivalWorldHarness h;
    auto& vm = h.vm();
    const TileReport owned = vm.submitTileReport(RivalWorldHarness::rivalBorder, TileReportReason::harassment, "rude");
    EXPECT_EQ(owned.reportedOwnerID, std::optional<std::string>(rival));
    EXPECT_EQ(owned.reporterPlayerID, local);
    EXPECT_EQ(vm.statusBanner(), std::optional<std::string>(
                                     "Tile Report submitted: Harassment / Toxic Behavior. Thank you for keeping "
                                     "Tessavo safe."));
    const TileReport wild = vm.submitTileReport({-4, 4}, TileReportReason::unsafePhysicalZone, "");
    EXPECT_EQ(wild.reportedOwnerID, std::nullopt);
    EXPECT_EQ(vm.safetyService().allReports().size(), 2u);
    EXPECT_TRUE(h.sync->calls.empty());

    vm.flagUnsafePhysicalZone({-4, 4}, "Quarry edge", PhysicalHazardType::steepCliff, HazardSeverity::warning);
    EXPECT_EQ(vm.statusBanner(), std::optional<std::string>("Unsafe Zone flagged at (-4, 4): Quarry edge"));

    EXPECT_EQ(vm.effectiveDisplayName(std::string("player-unknown")), "Unknown Sovereign");
}

TEST(GameViewModelPrivacy, AlertsFollowTheirOptIns) {
    RivalWorldHarness h;
    auto& vm = h.vm();
    const auto scheduled = [&] { return h.notifications->scheduledNotifications().size(); };

    vm.triggerBorderContestAlert(RivalWorldHarness::ownBorder, "Rival Realm");
    vm.triggerTradeOfferAlert("Rival Realm", "3 wood");
    EXPECT_EQ(scheduled(), 2u);

    vm.setNotificationPreference(GameNotificationCategory::borderContest, false);
    vm.setNotificationPreference(GameNotificationCategory::tradeOffer, false);
    vm.triggerBorderContestAlert(RivalWorldHarness::ownBorder, "Rival Realm");
    vm.triggerTradeOfferAlert("Rival Realm", "3 wood");
    EXPECT_EQ(scheduled(), 2u);

    // The bank-cap alert fires once the reserve reaches the limit, not before.
    const auto setReserve = [&](std::int64_t hx) {
        PlayerState player = *vm.engine().player(local);
        player.hxBalance = hx;
        vm.engine().registerPlayer(player);
    };
    const auto limit = vm.localPlayer().maxTileHXLimit;
    setReserve(limit - 1);
    vm.triggerBankCapAlertIfNeeded();
    EXPECT_EQ(scheduled(), 2u);
    setReserve(limit);
    vm.triggerBankCapAlertIfNeeded();
    ASSERT_EQ(scheduled(), 3u);
    EXPECT_EQ(h.notifications->scheduledNotifications().back().category, GameNotificationCategory::bankCapFull);
}

} // namespace TESSAVO_FILE_LOCAL
} // namespace tessavo
