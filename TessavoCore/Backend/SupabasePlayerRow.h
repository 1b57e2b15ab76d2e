#pragma once

#include "Foundation/Date.h"
#include "Foundation/Json.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tessavo {

// One row of the backend table "players", read leniently and written with snake_case keys.
struct SupabasePlayerRow {
    std::string id;       // the player's identity, the same text as PlayerState::id
    std::string username; // the display name stored for that player
    std::optional<std::string> gameCenterId;
    std::string factionName = "Vanguard";
    std::string colorHex = "#00E5FF";
    bool isAi = false;
    std::int64_t reserveHx = 3;
    std::int64_t wood = 0;
    std::int64_t stone = 0;
    std::int64_t water = 0;
    std::optional<std::int64_t> homeQ;
    std::optional<std::int64_t> homeR;
    bool isPrivacySafe = false;
    std::int64_t diplomacyKarma = 0; // always within -100...100
    std::optional<Date> updatedAt;

    static constexpr std::int64_t minKarma = -100;
    static constexpr std::int64_t maxKarma = 100;

    SupabasePlayerRow() = default;
    // Stores every field as given, except the karma, which is clamped to -100...100.
    SupabasePlayerRow(std::string id, std::string username = "Commander",
                      std::optional<std::string> gameCenterId = std::nullopt, std::string factionName = "Vanguard",
                      std::string colorHex = "#00E5FF", bool isAi = false, std::int64_t reserveHx = 3,
                      std::int64_t wood = 0, std::int64_t stone = 0, std::int64_t water = 0,
                      std::optional<std::int64_t> homeQ = std::nullopt,
                      std::optional<std::int64_t> homeR = std::nullopt, bool isPrivacySafe = false,
                      std::int64_t diplomacyKarma = 0, std::optional<Date> updatedAt = std::nullopt);

    bool operator==(const SupabasePlayerRow&) const = default;
};

void to_json(Json& j, const SupabasePlayerRow& row);
void from_json(const ParsedJson& j, SupabasePlayerRow& row);

// The usernames of every row but the one whose id is exactly `excludingPlayerID`: the names a player may not take.
std::vector<std::string> takenUsernames(const std::vector<SupabasePlayerRow>& rows,
                                        const std::optional<std::string>& excludingPlayerID);

} // namespace tessavo
