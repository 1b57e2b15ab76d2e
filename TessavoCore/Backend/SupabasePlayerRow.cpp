/*
 * Maps a player row to and from JSON and collects the names held by other players. Reading fills
 * missing columns with defaults and passes everything to the constructor, which clamps the karma;
 * writing takes the fields as they stand.
 */
#include "Backend/SupabasePlayerRow.h"

#include "Backend/BackendRowCoding.h"
#include "Foundation/Numbers.h"

namespace tessavo {

// A karma of 250 is stored as 100 and -130 as -100. homeQ and homeR are stored independently, so
// one can be set without the other.
SupabasePlayerRow::SupabasePlayerRow(std::string id, std::string username, std::optional<std::string> gameCenterId,
                                     std::string factionName, std::string colorHex, bool isAi, std::int64_t reserveHx,
                                     std::int64_t wood, std::int64_t stone, std::int64_t water,
                                     std::optional<std::int64_t> homeQ, std::optional<std::int64_t> homeR,
                                     bool isPrivacySafe, std::int64_t diplomacyKarma, std::optional<Date> updatedAt)
    : id(std::move(id)), username(std::move(username)), gameCenterId(std::move(gameCenterId)),
      factionName(std::move(factionName)), colorHex(std::move(colorHex)), isAi(isAi), reserveHx(reserveHx),
      wood(wood), stone(stone), water(water), homeQ(homeQ), homeR(homeR), isPrivacySafe(isPrivacySafe),
      diplomacyKarma(clampValue(diplomacyKarma, minKarma, maxKarma)), updatedAt(updatedAt) {}

// The keys match the first spellings in from_json, so rename a column in both places.
void to_json(Json& j, const SupabasePlayerRow& row) {
    j = Json::object();
    keyed::put(j, "id", row.id);
    keyed::put(j, "username", row.username);
    keyed::putOptional(j, "game_center_id", row.gameCenterId);
    keyed::put(j, "faction_name", row.factionName);
    keyed::put(j, "color_hex", row.colorHex);
    keyed::put(j, "is_ai", row.isAi);
    keyed::put(j, "reserve_hx", row.reserveHx);
    keyed::put(j, "wood", row.wood);
    keyed::put(j, "stone", row.stone);
    keyed::put(j, "water", row.water);
    keyed::putOptional(j, "home_q", row.homeQ);
    keyed::putOptional(j, "home_r", row.homeR);
    keyed::put(j, "is_privacy_safe", row.isPrivacySafe);
    keyed::put(j, "diplomacy_karma", row.diplomacyKarma);
    rowcoding::putOptionalDate(j, "updated_at", row.updatedAt);
}

void from_json(const ParsedJson& j, SupabasePlayerRow& row) {
    using namespace rowcoding;
    // The id is read ahead of the other columns because the default for is_ai depends on it.
    auto id = required<std::string>(j, {"id"});
    // Searching backwards from position 0 can match only at the start, so this is a prefix test:
    // "ai_raider_7" passes and "my_ai_raider_7" does not. The result matters only when is_ai is
    // missing; a stored false wins.
    const bool raider = id.rfind("ai_raider_", 0) == 0;
    // The assignment happens after all columns are read, so an error leaves the row untouched.
    row = SupabasePlayerRow(
        id, valueOr<std::string>(j, {"username"}, "Commander"),
        optional<std::string>(j, {"game_center_id", "gameCenterId"}),
        valueOr<std::string>(j, {"faction_name", "factionName"}, "Vanguard"),
        valueOr<std::string>(j, {"color_hex", "colorHex"}, "#00E5FF"), valueOr<bool>(j, {"is_ai", "isAi"}, raider),
        valueOr<std::int64_t>(j, {"reserve_hx", "reserveHx"}, 3), valueOr<std::int64_t>(j, {"wood"}, 0),
        valueOr<std::int64_t>(j, {"stone"}, 0), valueOr<std::int64_t>(j, {"water"}, 0),
        optional<keyed::GridCoordinate>(j, {"home_q", "homeQ"}),
        optional<keyed::GridCoordinate>(j, {"home_r", "homeR"}),
        valueOr<bool>(j, {"is_privacy_safe", "isPrivacySafe"}, false),
        valueOr<keyed::AnyInteger>(j, {"diplomacy_karma", "diplomacyKarma"}, 0),
        optionalDate(j, {"updated_at", "updatedAt"}));
}

// Without an excluded id every name is returned, and the same happens when the id matches no row.
// Names keep their row order, spelling and duplicates.
std::vector<std::string> takenUsernames(const std::vector<SupabasePlayerRow>& rows,
                                        const std::optional<std::string>& excludingPlayerID) {
    std::vector<std::string> names;
    names.reserve(rows.size());
    for (const auto& row : rows)
        if (!excludingPlayerID || row.id != *excludingPlayerID) names.push_back(row.username);
    return names;
}

} // namespace tessavo
