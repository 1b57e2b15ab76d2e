/*
 * Reduces the application's connection facts to one badge status and gives the text and colour
 * shown for each status.
 */
#include "Backend/ShardSyncStatus.h"

namespace tessavo {

std::string_view label(ShardSyncStatus status) {
    switch (status) {
    case ShardSyncStatus::online: return "Online";
    case ShardSyncStatus::syncing: return "Syncing";
    case ShardSyncStatus::offline: return "Offline";
    }
    // Reached only by a value outside the enumerators, which yields an empty text.
    return {};
}

std::string_view colorHex(ShardSyncStatus status) {
    switch (status) {
    case ShardSyncStatus::online: return "#28DB7A";
    case ShardSyncStatus::syncing: return "#00E5FF";
    case ShardSyncStatus::offline: return "#FFB703";
    }
    return {};
}

ShardSyncStatus resolveShardSyncStatus(bool isServerConnected, bool isBootConnecting, bool isMultiplayerActive,
                                       const SupabaseConnectionState& serviceConnectionState,
                                       std::int64_t inFlightEnvelopeCount, bool isShardPullInProgress,
                                       bool hasSyncError) {
    // An error outranks booting: with both set the badge is offline, with booting alone it is
    // syncing.
    if (isBootConnecting || hasSyncError) return hasSyncError ? ShardSyncStatus::offline : ShardSyncStatus::syncing;
    if (serviceConnectionState.isConnecting()) return ShardSyncStatus::syncing;
    if (!isServerConnected) return ShardSyncStatus::offline;
    // Tested after the server check, so 3 envelopes in flight without a server still show offline.
    if (inFlightEnvelopeCount > 0 || isShardPullInProgress) return ShardSyncStatus::syncing;
    if (serviceConnectionState.isConnected() && isMultiplayerActive) return ShardSyncStatus::online;
    // Also the result for a connected service while multiplayer is inactive.
    return ShardSyncStatus::offline;
}

} // namespace tessavo
