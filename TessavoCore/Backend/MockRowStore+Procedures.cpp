/*
 * Answers the procedure calls of the in-memory backend: one procedure founds a raider camp, two
 * ticks do nothing and any other name gets a 404. Founding works on a copy of the shard's tiles,
 * from which it picks the camp hex and then derives the identity, clan name and starting power.
 * Only after that does it store the raider's player row, its tile and a hostile relation to each
 * human player in the shared state manager.
 */
#include "Backend/MockRowStore.h"

#include "Backend/BackendRowCoding.h"
#include "Models/RaiderTuning.h"

#include <cmath>
#include <map>
#include <set>

namespace tessavo {

QCoro::Task<HTTPAnswer> MockRowStore::call(std::string_view procedure, Json arguments, double) {
    if (procedure == "spawn_shard_raider")
        co_return HTTPAnswer{200, QByteArray::fromStdString(spawnShardRaider(arguments).dump())};
    // Raiders and structures of the mock backend do not act on their own.
    if (procedure == "tick_shard_raiders" || procedure == "tick_shard_structures") co_return HTTPAnswer{204, {}};
    co_return HTTPAnswer{404, R"({"code":"PGRST202","message":"Could not find the function in the schema cache"})"};
}

// The horde's strength is in proportion to the strongest non-raider owner nearby, and it is hostile towards every
// human player.
Json MockRowStore::spawnShardRaider(const Json& arguments) {
    const HexShardID shardID = rowcoding::parseShardKey(arguments.at("p_shard_id").get<std::string>());
    // Both keys must be present, since at() throws for an absent one; a null is accepted. Unless
    // both are integers the pair is dropped and the shard's centre is used.
    const Json& originQ = arguments.at("p_origin_q");
    const Json& originR = arguments.at("p_origin_r");
    const HexCoordinate centre =
        originQ.is_number_integer() && originR.is_number_integer()
            ? HexCoordinate{originQ.get<std::int64_t>(), originR.get<std::int64_t>()}
            : HexCoordinate{HexShardID::shardSpan * shardID.shardQ, HexShardID::shardSpan * shardID.shardR};
    const std::vector<SupabaseHexTileRow> rows = state_.getMockTiles(shardID).value_or(std::vector<SupabaseHexTileRow>{});

    std::set<HexCoordinate> owned;
    for (const auto& row : rows)
        if (row.ownerId) owned.insert(HexCoordinate{row.q, row.r});
    // Stands only when the search below finds no unowned hex.
    HexCoordinate camp{centre.q + 3, centre.r};
    // The first match in the order of hexesWithin wins. Raider tiles count as owned too, so the
    // search passes over existing camps.
    for (const auto& candidate : centre.hexesWithin(4)) {
        if (candidate.distance(centre) >= 2 && !owned.count(candidate)) {
            camp = candidate;
            break;
        }
    }

    const Date timestamp = clock_.now();
    const auto unixSeconds = static_cast<std::int64_t>(std::trunc(timestamp.timeIntervalSince1970()));
    // A camp at (3, 0) founded at 1700000000.9 gets the prefix followed by "3_0_1700000000".
    const std::string identity = std::string(RaiderTuning::authoritativeRaiderFactionIDPrefix) + std::to_string(camp.q) +
                                 "_" + std::to_string(camp.r) + "_" + std::to_string(unixSeconds);
    const auto& names = RaiderTuning::clanNames();
    // Wide arithmetic: the hash of a far-away camp must not overflow.
    const __int128 hash = static_cast<__int128>(camp.q) * 31 + static_cast<__int128>(camp.r) * 17;
    // % keeps the sign of its left operand, so the absolute value is needed for a valid index:
    // (-3, 1) hashes to -76, and with ten names 76 picks index 6. The list must not be empty.
    const std::string name = names[static_cast<std::size_t>((hash < 0 ? -hash : hash) % names.size())];

    std::vector<const SupabaseHexTileRow*> rivals;
    for (const auto& row : rows)
        if (row.ownerId && !RaiderTuning::isRaiderFactionID(*row.ownerId)) rivals.push_back(&row);
    std::vector<const SupabaseHexTileRow*> near;
    for (const auto* row : rivals)
        if (HexCoordinate{row->q, row->r}.distance(camp) <= RaiderTuning::areaPowerScanRadius) near.push_back(row);
    struct Power {
        std::int64_t tiles = 0;
        std::int64_t hx = 0;
    };
    std::map<std::string, Power> byOwner;
    // With no rival inside the scan radius, all rivals of the shard are measured instead.
    for (const auto* row : near.empty() ? rivals : near) {
        auto& power = byOwner[*row->ownerId];
        power.tiles += 1;
        // Each tile adds at least 1, so tiles with hx 5, 0 and 0 give 3 tiles and 7 hx, a total of
        // 10.
        power.hx += std::max<std::int64_t>(row->hx, 1);
    }
    RaiderTuning::StartingPower start{1, 1};
    std::int64_t strongest = -1;
    for (const auto& [owner, power] : byOwner) {
        // On a tie the owner whose identifier sorts first stays, because the map is walked in key
        // order. With no rivals the start remains {1, 1}.
        if (power.tiles + power.hx > strongest) {
            strongest = power.tiles + power.hx;
            start = RaiderTuning::proportionalStartingPower(power.tiles, power.hx);
        }
    }

    // Stored directly, without writePlayer's check for taken names, so two camps may bear the same
    // clan name.
    state_.putMockRow(SupabasePlayerRow(identity, name, std::nullopt, name, "#E63946", true, start.reserveHX, 1, 1, 0,
                                        camp.q, camp.r, true, -50, timestamp));
    state_.setMockTile(SupabaseHexTileRow(SupabaseHexTileRow::coordinateKey(camp.q, camp.r), camp.q, camp.r,
                                          shardID.description(), identity, start.strengthHX, "Grasslands",
                                          std::nullopt, 1, 0, 0, {}, true, 0, 1, std::nullopt, std::nullopt,
                                          std::nullopt));
    for (const auto& player : state_.mockRows<SupabasePlayerRow>()) {
        if (player.isAi || player.id.rfind(RaiderTuning::authoritativeRaiderFactionIDPrefix, 0) == 0) continue;
        state_.putMockRow(SupabaseDiplomaticRelationRow(
            SupabaseDiplomaticRelationRow::makeRelationID(identity, player.id, shardID), shardID.description(), identity,
            player.id, "hostile", timestamp));
    }
    Json answer = Json::object();
    answer["success"] = true;
    answer["raider_id"] = identity;
    answer["name"] = name;
    answer["q"] = camp.q;
    answer["r"] = camp.r;
    return answer;
}

} // namespace tessavo
