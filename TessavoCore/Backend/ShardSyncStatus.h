/*
 * Defines the connection state of the client and the badge status derived from it. The state is a
 * variant of three alternatives, built through the static functions and queried through the
 * predicates; resolveShardSyncStatus combines it with other facts into a ShardSyncStatus, which
 * label and colorHex then turn into display texts.
 */
#pragma once

#include "Foundation/RawEnum.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>
#include <variant>

namespace tessavo {

// The client's subscription state.
struct SupabaseConnectionState {
    struct Connected {
        // Part of the comparison: connected with 1 shard and connected with 2 are different
        // states.
        std::int64_t activeShards = 0;
        bool operator==(const Connected&) const = default;
    };
    struct Disconnected {
        bool operator==(const Disconnected&) const = default;
    };
    struct Connecting {
        bool operator==(const Connecting&) const = default;
    };

    // A state nobody has set counts as disconnected.
    std::variant<Connected, Disconnected, Connecting> value = Disconnected{};

    static SupabaseConnectionState connected(std::int64_t activeShards) { return {Connected{activeShards}}; }
    static SupabaseConnectionState disconnected() { return {Disconnected{}}; }
    static SupabaseConnectionState connecting() { return {Connecting{}}; }

    bool isConnected() const { return std::holds_alternative<Connected>(value); }
    bool isConnecting() const { return std::holds_alternative<Connecting>(value); }

    bool operator==(const SupabaseConnectionState&) const = default;
};

// The sync badge of the HUD.
enum class ShardSyncStatus { online, syncing, offline };

template <>
struct EnumTraits<ShardSyncStatus> {
    // Lower-case raw texts, separate from the capitalised ones of label, so display wording can
    // change without touching these. A new enumerator needs an entry here and a larger array size.
    static constexpr std::array<std::pair<ShardSyncStatus, std::string_view>, 3> cases{{
        {ShardSyncStatus::online, "online"},
        {ShardSyncStatus::syncing, "syncing"},
        {ShardSyncStatus::offline, "offline"},
    }};
};
TESSAVO_RAW_ENUM_JSON(ShardSyncStatus)

std::string_view label(ShardSyncStatus status);
// Colour as "#" and six hex digits.
std::string_view colorHex(ShardSyncStatus status);

// The badge's status from the application's connection facts; the first rule that applies decides.
ShardSyncStatus resolveShardSyncStatus(bool isServerConnected, bool isBootConnecting, bool isMultiplayerActive,
                                       const SupabaseConnectionState& serviceConnectionState,
                                       std::int64_t inFlightEnvelopeCount, bool isShardPullInProgress,
                                       bool hasSyncError);

} // namespace tessavo
