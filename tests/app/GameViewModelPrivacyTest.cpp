/*
 * Drives the privacy part of the view model through its commands and checks the effects on the
 * world, stored settings, sync calls, banners, signals and notifications. Each test begins with
 * the rival world harness, whose recordings start empty. Time passes when a test advances the
 * harness clock, which makes cooldown limits exact. Starting the harness again builds a new view
 * model over the same settings store, so later checks use the new view model and show what was
 * really stored.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "GameViewModelRivalWorld.h"

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

using testing::RivalWorldHarness;

const std::string local = GameWorldEngine::localPlayerID;
const std::string rival = RivalWorldHarness::rivalID;
// The tests read and plant raw bytes under this key, past the privacy part itself.
const QString privacyKey = QString::fromLatin1(PrivacyPart::settingsDefaultsKey);
// In seconds: 7 * 24 * 3600 = 604800, the seven days named in the relocation banner.
constexpr double week = 604800;

TEST(GameViewModelPrivacy, ARefusedRelocationStartsNoCooldown) {
    RivalWorldHarness h;
    auto& vm = h.vm();

    // The rival's tile cannot become the home base.
    EXPECT_FALSE(vm.privacy().relocateHomeBase(RivalWorldHarness::rivalBorder));

    // The cooldown counts from this date, so a refused move that set it would lock the player out
    // for a move that never happened.
    EXPECT_EQ(vm.privacy().settings().lastHomeBaseRelocationDate, std::nullopt);
    EXPECT_TRUE(vm.privacy().canRelocateHomeBase());
    ASSERT_TRUE(vm.errorBanner());
    // The exact list also rules out a second pair of cues for the same refusal.
    EXPECT_EQ(h.feedback->cues, (std::vector<std::string>{"triggerCombatDefeat", "playDefeat"}));
    // Nothing may be stored at all; writing unchanged defaults would fail here too.
    EXPECT_FALSE(h.settings->data(privacyKey));
    EXPECT_EQ(vm.engine().player(local)->homeBaseCoordinate, (HexCoordinate{0, 0}));
}

TEST(GameViewModelPrivacy, ARelocationStartsTheCooldownWhichEndsExactlyAfterItsDuration) {
    RivalWorldHarness h;
    auto& vm = h.vm();

    // The later steps need a running cooldown, so the test stops here if the move is refused.
    ASSERT_TRUE(vm.privacy().relocateHomeBase(RivalWorldHarness::ownBorder));
    EXPECT_EQ(vm.engine().player(local)->homeBaseCoordinate, RivalWorldHarness::ownBorder);
    // Exact equality works because the clock stands still between the command and this check.
    EXPECT_EQ(vm.privacy().settings().lastHomeBaseRelocationDate, vm.now());
    EXPECT_EQ(vm.statusBanner(),
              std::optional<std::string>("Home Base relocated to Hex(1, 0). Cooldown started (7 days)."));
    EXPECT_EQ(h.sync->calls, std::vector<std::string>{"submitOptimisticEnvelope(relocateHomeBase)"});

    // Clears the envelope of the first move, so the empty call list below speaks for the refused
    // attempt alone.
    h.clearRecordings();
    // Leaves 604800 - 604740 = 60 seconds, which the formatter shows as "1m".
    h.clock->advance(week - 60);
    // Only the cooldown can refuse this: the same call succeeds once the last minute has passed.
    EXPECT_FALSE(vm.privacy().relocateHomeBase({0, 0}));
    EXPECT_EQ(vm.errorBanner(),
              std::optional<std::string>("Home Base Relocation on cooldown: " +
                                         vm.privacy().formattedRemainingRelocationCooldown() + " remaining."));
    EXPECT_EQ(vm.privacy().formattedRemainingRelocationCooldown(), "1m");
    EXPECT_TRUE(h.sync->calls.empty());
    EXPECT_EQ(vm.engine().player(local)->homeBaseCoordinate, RivalWorldHarness::ownBorder);

    // The elapsed time is now exactly the duration, so the limit is inclusive: no extra second is
    // needed.
    h.clock->advance(60);
    EXPECT_TRUE(vm.privacy().canRelocateHomeBase());
    EXPECT_TRUE(vm.privacy().relocateHomeBase({0, 0}));

    // The privacy-safe switch moves nothing and ignores the cooldown, both ways.
    const bool safe = vm.localPlayer().isPrivacySafeHomeBase;
    // The move just above started a new cooldown, so both switches happen while one is running.
    vm.privacy().togglePrivacySafeHomeMode();
    EXPECT_EQ(vm.localPlayer().isPrivacySafeHomeBase, !safe);
    vm.privacy().togglePrivacySafeHomeMode();
    EXPECT_EQ(vm.localPlayer().isPrivacySafeHomeBase, safe);
    // After two switches the mode is back at `safe`, so the banner must match that value whichever
    // one the world began with.
    EXPECT_EQ(vm.statusBanner(), std::optional<std::string>(safe ? "🔒 Privacy-Safe mode enabled."
                                                                : "📍 Standard Home Base mode enabled."));
}

TEST(GameViewModelPrivacy, TheSettingsAreAnnouncedOncePerRealChangeAndNotByOtherCommands) {
    RivalWorldHarness h;
    auto& vm = h.vm();
    // The spies are attached after the view model has started, so signals from starting up are not
    // counted.
    QSignalSpy settings(&vm.privacy(), &PrivacyPart::settingsChanged);
    QSignalSpy safety(&vm.privacy(), &PrivacyPart::safetyServiceChanged);

    // A tile command, a selection and a turn change nothing the privacy screens show.
    vm.selection().selectTile(RivalWorldHarness::ownBorder);
    // Success matters here: a refused command would make the zero counts below prove nothing.
    EXPECT_TRUE(vm.tileCommands().reinforceTile(RivalWorldHarness::ownBorder, 1, 0, false));
    vm.advanceTurn();
    EXPECT_EQ(settings.count(), 0);
    EXPECT_EQ(safety.count(), 0);

    vm.privacy().setUsernamePrivacyMode(UsernamePrivacyMode::anonymous);
    EXPECT_EQ(settings.count(), 1);
    // The same choice again is stored again but changes nothing on screen.
    vm.privacy().setUsernamePrivacyMode(UsernamePrivacyMode::anonymous);
    EXPECT_EQ(settings.count(), 1);

    // Blocking changes both the choices and the moderation store, once each.
    vm.privacy().blockPlayer(rival);
    // Counts add up over the test: one for the name mode and one for the block.
    EXPECT_EQ(settings.count(), 2);
    EXPECT_EQ(safety.count(), 1);
}

TEST(GameViewModelPrivacy, ChoicesTheBlockListAndTheCooldownSurviveARestart) {
    RivalWorldHarness h;
    auto& vm = h.vm();
    vm.privacy().setUsernamePrivacyMode(UsernamePrivacyMode::anonymous);
    EXPECT_EQ(vm.statusBanner(), std::optional<std::string>("Privacy Mode updated: Anonymous"));
    vm.privacy().setDelayedStrideBroadcast(false);
    vm.privacy().setNotificationPreference(GameNotificationCategory::tradeOffer, false);
    vm.privacy().blockPlayer(rival);
    // Blocking the same id twice must leave a single entry and do no harm.
    vm.privacy().blockPlayer(rival);
    EXPECT_EQ(vm.privacy().settings().blockedPlayerIDs, std::set<std::string>{rival});
    ASSERT_TRUE(vm.privacy().relocateHomeBase(RivalWorldHarness::ownBorder));
    // A copy, taken before the restart so that it does not depend on the view model being
    // replaced.
    const PlayerPrivacySettings chosen = vm.privacy().settings();

    // The test asks for no save, so each choice must have been stored by the command that made it.
    auto& restarted = h.start();

    // Compares the whole settings, including the relocation date behind the cooldown.
    EXPECT_EQ(restarted.privacy().settings(), chosen);
    // The moderation store has its own view of the block list and must agree with the settings
    // after a restart.
    EXPECT_EQ(restarted.privacy().safetyService().currentBlockedPlayerIDs(), std::set<std::string>{rival});
    EXPECT_FALSE(restarted.privacy().canRelocateHomeBase());

    // Unblocking is stored too; unblocking an id that is not blocked only shows the banner.
    restarted.privacy().unblockPlayer(rival);
    restarted.privacy().unblockPlayer(std::string("player-never-blocked"));
    EXPECT_EQ(restarted.statusBanner(), std::optional<std::string>("Unblocked player: player-never-blocked"));
    EXPECT_TRUE(h.start().privacy().settings().blockedPlayerIDs.empty());
    // Goes through the harness because `restarted` refers to the view model before this latest
    // start.
    EXPECT_TRUE(h.viewModel->privacy().safetyService().currentBlockedPlayerIDs().empty());

    // A device reset forgets them with the other stored choices.
    h.viewModel->resetLocalDeviceToFreshInstall("reset", true);
    // Checked twice: here in the running view model, then after a restart, which shows that the
    // stored copy is gone as well.
    EXPECT_EQ(h.viewModel->privacy().settings(), PlayerPrivacySettings{});
    EXPECT_EQ(h.start().privacy().settings(), PlayerPrivacySettings{});
}

TEST(GameViewModelPrivacy, StoredSettingsThatDoNotReadGiveTheDefaultsAndAreKeptAside) {
    RivalWorldHarness h;
    // Well-formed JSON whose value does not read as settings. It is planted before the next start,
    // since the view model made by the harness has already loaded its own.
    h.settings->setData(privacyKey, "{\"usernamePrivacyMode\": 7}");
    auto& vm = h.start();
    EXPECT_EQ(vm.privacy().settings(), PlayerPrivacySettings{});
    QStringList aside;
    for (const QString& name : h.settings->allKeys())
        if (name.startsWith(privacyKey + QString::fromLatin1(GameViewModel::unreadableKeySuffix))) aside << name;
    // Exactly one copy is kept, and front() below needs it to exist.
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(h.settings->data(aside.front()), QByteArray("{\"usernamePrivacyMode\": 7}"));
}

TEST(GameViewModelPrivacy, ReportsNameTheOwnerOfOwnedTilesOnly) {
    RivalWorldHarness h;
    auto& vm = h.vm();
    // The caller passes only the coordinate; the owner in the report comes from the tile, which
    // the harness gave to the rival.
    const TileReport owned =
        vm.privacy().submitTileReport(RivalWorldHarness::rivalBorder, TileReportReason::harassment, "rude");
    EXPECT_EQ(owned.reportedOwnerID, std::optional<std::string>(rival));
    EXPECT_EQ(owned.reporterPlayerID, local);
    EXPECT_EQ(vm.statusBanner(), std::optional<std::string>(
                                     "Tile Report submitted: Harassment / Toxic Behavior. Thank you for keeping "
                                     "Tessavo safe."));
    const TileReport wild = vm.privacy().submitTileReport({-4, 4}, TileReportReason::unsafePhysicalZone, "");
    EXPECT_EQ(wild.reportedOwnerID, std::nullopt);
    // Both reports are kept locally, while the empty call list below shows that neither went
    // through sync.
    EXPECT_EQ(vm.privacy().safetyService().allReports().size(), 2u);
    EXPECT_TRUE(h.sync->calls.empty());

    vm.privacy().flagUnsafePhysicalZone({-4, 4}, "Quarry edge", PhysicalHazardType::steepCliff,
                                        HazardSeverity::warning);
    EXPECT_EQ(vm.statusBanner(), std::optional<std::string>("Unsafe Zone flagged at (-4, 4): Quarry edge"));

    // An id the world does not know still gets a readable name instead of an empty one.
    EXPECT_EQ(vm.privacy().effectiveDisplayName(std::string("player-unknown")), "Unknown Sovereign");
}

TEST(GameViewModelPrivacy, AlertsFollowTheirOptIns) {
    RivalWorldHarness h;
    auto& vm = h.vm();
    // Counts everything scheduled so far, so an unchanged number means that the calls in between
    // added nothing.
    const auto scheduled = [&] { return h.notifications->scheduledNotifications().size(); };

    // No preference has been set yet, so these two alerts show that both categories are on by
    // default.
    vm.privacy().triggerBorderContestAlert(RivalWorldHarness::ownBorder, "Rival Realm");
    vm.privacy().triggerTradeOfferAlert("Rival Realm", "3 wood");
    EXPECT_EQ(scheduled(), 2u);

    vm.privacy().setNotificationPreference(GameNotificationCategory::borderContest, false);
    vm.privacy().setNotificationPreference(GameNotificationCategory::tradeOffer, false);
    vm.privacy().triggerBorderContestAlert(RivalWorldHarness::ownBorder, "Rival Realm");
    vm.privacy().triggerTradeOfferAlert("Rival Realm", "3 wood");
    EXPECT_EQ(scheduled(), 2u);

    // The bank-cap alert fires once the reserve reaches the limit, not before.
    const auto setReserve = [&](std::int64_t hx) {
        // Works on a copy and registers it again under the same id, so only the balance changes.
        PlayerState player = *vm.engine().player(local);
        player.hxBalance = hx;
        vm.engine().registerPlayer(player);
    };
    const auto limit = vm.localPlayer().maxTileHXLimit;
    // One below the limit keeps the count at 2; reaching the limit exactly raises it to 3.
    setReserve(limit - 1);
    vm.privacy().triggerBankCapAlertIfNeeded();
    EXPECT_EQ(scheduled(), 2u);
    setReserve(limit);
    vm.privacy().triggerBankCapAlertIfNeeded();
    ASSERT_EQ(scheduled(), 3u);
    EXPECT_EQ(h.notifications->scheduledNotifications().back().category, GameNotificationCategory::bankCapFull);
}

} // namespace TESSAVO_FILE_LOCAL
} // namespace tessavo
