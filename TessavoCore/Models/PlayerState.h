#pragma once

#include "Foundation/Date.h"
#include "Foundation/Json.h"
#include "Models/DiplomacyKarmaTier.h"
#include "Models/HexCoordinate.h"
#include "Models/StrideSession.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>

namespace tessavo {

// One faction of the world, human or computer-controlled.
struct PlayerState {
    static constexpr std::int64_t minTileHXLimit = 10;
    static constexpr std::int64_t maxTileHXLimitCeiling = 15;
    // A player last seen this long ago or less counts as online.
    static constexpr double onlineWindowSeconds = 180;

    std::string id;
    std::string displayName;
    std::string factionColorHex;
    std::optional<std::string> avatarColorHex;
    bool isAI = false;
    std::int64_t hxBalance = 0;
    HexCoordinate homeBaseCoordinate;
    bool isPrivacySafeHomeBase = true;
    std::set<HexCoordinate> discoveredCoordinates;
    std::set<HexCoordinate> footstepVisitedCoordinates;
    std::optional<StrideSession> activeStride;
    // 10 ... 15 after decoding; the constructor and direct writes store what they are given.
    std::int64_t maxTileHXLimit = minTileHXLimit;
    std::optional<Date> lastSeenAt;
    bool hasPlacedBase = true;
    // -100 ... 100 after construction or decoding; a direct write stores the value unchanged.
    std::int64_t diplomacyKarma = 0;

    PlayerState() = default;
    // Stores every field unchanged except diplomacyKarma, which is clamped.
    PlayerState(std::string id, std::string displayName, std::string factionColorHex,
                std::optional<std::string> avatarColorHex, bool isAI, std::int64_t hxBalance,
                HexCoordinate homeBaseCoordinate, bool isPrivacySafeHomeBase,
                std::set<HexCoordinate> discoveredCoordinates, std::set<HexCoordinate> footstepVisitedCoordinates,
                std::optional<StrideSession> activeStride, std::int64_t maxTileHXLimit,
                std::optional<Date> lastSeenAt, bool hasPlacedBase, std::int64_t diplomacyKarma);

    std::string effectiveAvatarColorHex() const { return avatarColorHex ? *avatarColorHex : factionColorHex; }
    DiplomacyKarmaTier diplomacyKarmaTier() const { return karmaTier(diplomacyKarma); }

    // The backend rows' name for lastSeenAt; not stored on its own.
    const std::optional<Date>& updatedAt() const { return lastSeenAt; }
    void setUpdatedAt(std::optional<Date> date) { lastSeenAt = date; }

    // The per-tile ceiling as the rules read it: a value outside 10 ... 15 counts as 10.
    static std::int64_t effectiveTileHXLimit(std::int64_t limit) {
        return limit >= minTileHXLimit && limit <= maxTileHXLimitCeiling ? limit : minTileHXLimit;
    }

    // Seen at most onlineWindowSeconds before `now`; never seen is offline.
    static bool isSeenOnline(const std::optional<Date>& lastSeenAt, Date now) {
        return lastSeenAt && now.timeIntervalSince(*lastSeenAt) <= onlineWindowSeconds;
    }

    bool operator==(const PlayerState&) const = default;
};

void to_json(Json& j, const PlayerState& player);
void from_json(const ParsedJson& j, PlayerState& player);

} // namespace tessavo
