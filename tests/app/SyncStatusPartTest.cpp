// The sync status the multiplayer sync writes: the badge is told once for each change of the badge itself, not
// for inputs that leave it as it was nor for the rest, and it counts the larger of the three kinds of work in
// flight.

#include "ViewModels/SyncStatusPart.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

// A part that is booted, active and connected, so its badge depends only on the work and errors a
// test adds. The first source reads the count from this very object, and changing the count tells
// the part nothing: the signal needs a recheck afterwards.
struct ConnectedStatus {
    std::int64_t unacknowledged = 0;
    SyncStatusPart part{SyncStatusPart::Sources{[this] { return unacknowledged; },
                                                [] { return SupabaseConnectionState::connected(1); }}};
    ConnectedStatus() {
        part.setServerBootState(ServerBootState::connected());
        part.setIsMultiplayerActive(true);
    }
};

TEST(SyncStatusPart, TheBadgeIsToldOncePerChangeOfItselfAndNotForTheRest) {
    ConnectedStatus status;
    auto& part = status.part;
    // Settles the badge before the spy is attached, so that the changes made during setup are not
    // counted.
    part.recheckStatus();
    QSignalSpy badge(&part, &SyncStatusPart::shardSyncStatusChanged);

    struct Step {
        std::string what;
        std::function<void()> run;
        int told;
    };
    // Each step builds on the state the earlier ones left, so their order matters. When the error
    // clears, the pull and two commands are still open and the badge goes back to syncing, told
    // once; answering the commands then changes nothing, as the pull keeps it there until it ends.
    const std::vector<Step> steps{
        {"a pull starts", [&] { part.setIsShardPullInProgress(true); }, 1},
        {"the same again", [&] { part.setIsShardPullInProgress(true); }, 0},
        {"an error", [&] { part.setHasRecentShardSyncError(true); }, 1},
        {"commands in flight under the error", [&] { part.setInFlightSyncCount(2); }, 0},
        {"the error clears", [&] { part.setHasRecentShardSyncError(false); }, 1},
        {"the commands answered while the pull runs", [&] { part.setInFlightSyncCount(0); }, 0},
        {"the pull ends", [&] { part.setIsShardPullInProgress(false); }, 1},
        {"a command not yet answered, outside the part", [&] { status.unacknowledged = 1; part.recheckStatus(); }, 1},
        {"looked at again", [&] { part.recheckStatus(); }, 0},
        {"answered", [&] { status.unacknowledged = 0; part.recheckStatus(); }, 1},
        {"the status line", [&] { part.setMultiplayerStatus("🟢 3 tiles"); }, 0},
        {"the shard", [&] { part.setConnectedShardID(HexShardID{1, 2}); }, 0},
        {"presence", [&] { part.setPresenceRevision(1); }, 0},
        {"the last sync", [&] { part.setLastShardSyncedAt(Date::distantPast()); }, 0},
        {"a reset", [&] { part.setIsBackendResetInProgress(true); }, 0},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        // Cleared for each step, so the count belongs to that step alone.
        badge.clear();
        step.run();
        EXPECT_EQ(badge.count(), step.told);
    }
}

TEST(SyncStatusPart, TheBadgeSyncsWhileAnyKindOfWorkIsInFlight) {
    ConnectedStatus status;
    auto& part = status.part;
    EXPECT_EQ(part.shardSyncStatus(), ShardSyncStatus::online);

    // No recheck is needed here: reading the status takes in the current count, unlike the signal.
    status.unacknowledged = 1;
    EXPECT_EQ(part.shardSyncStatus(), ShardSyncStatus::syncing);
    // Each kind of work is taken back before the next is added, as otherwise the earlier one would
    // keep the badge syncing and hide a kind that is not counted.
    status.unacknowledged = 0;

    // Written straight into the bookkeeping, past any setter, and still seen on the next read.
    part.bookkeeping().inFlightOptimisticCoordinates[7] = {HexCoordinate{1, 0}};
    EXPECT_EQ(part.shardSyncStatus(), ShardSyncStatus::syncing);
    part.bookkeeping().inFlightOptimisticCoordinates.clear();

    part.setInFlightSyncCount(1);
    EXPECT_EQ(part.shardSyncStatus(), ShardSyncStatus::syncing);
    part.setInFlightSyncCount(0);
    EXPECT_EQ(part.shardSyncStatus(), ShardSyncStatus::online);
}

} // namespace TESSAVO_FILE_LOCAL
} // namespace tessavo
