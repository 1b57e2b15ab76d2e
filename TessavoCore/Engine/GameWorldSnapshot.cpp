/*
 * Compares worlds and converts a saved world to and from its keyed JSON form. Writing puts the
 * fields into one object, with the tiles either included or left for the text writer. Reading
 * fills a local snapshot in a set order, taking the tiles from the record or from the ones the
 * text reader has already decoded. Excess tile HX is moved to the owners once players and mastery
 * are known. The result reaches the caller only after every field has been accepted, so a refused
 * record leaves the target unchanged.
 */
#include "Engine/GameWorldSnapshot.h"
#include "Engine/GameWorldSnapshotCoding.h"
#include "Engine/GameWorldSnapshotText.h"

#include "Engine/EngineSupport.h"
#include "Engine/GameWorldEngine.h"
#include "Foundation/Keyed.h"

#include <utility>

namespace tessavo {

bool WorldState::operator==(const WorldState& o) const {
    // The manager is held by pointer, so comparing pointers alone would call two equal worlds
    // different. Two nulls or the same object match at once, two separate managers are compared by
    // content, and one null against a manager is unequal.
    const bool sameManager = streamingYieldManager == o.streamingYieldManager ||
                             (streamingYieldManager && o.streamingYieldManager &&
                              *streamingYieldManager == *o.streamingYieldManager);
    return sameManager && hasPlacedHomeBase == o.hasPlacedHomeBase && tiles == o.tiles && players == o.players &&
           playerResources == o.playerResources && currentTurn == o.currentTurn &&
           lastTurnTimestamp == o.lastTurnTimestamp && subscribedShards == o.subscribedShards &&
           shardEventLog == o.shardEventLog && filteredOutOfShardEventsCount == o.filteredOutOfShardEventsCount &&
           diplomaticRelations == o.diplomaticRelations &&
           pairwiseDiplomaticRelations == o.pairwiseDiplomaticRelations && tradeRoutes == o.tradeRoutes &&
           alliedTroopLoans == o.alliedTroopLoans && tileTradeOffers == o.tileTradeOffers &&
           aiFactions == o.aiFactions && activeQuests == o.activeQuests && onboardingState == o.onboardingState &&
           playstyleMastery == o.playstyleMastery &&
           hasGrantedBuilderStartingBonus == o.hasGrantedBuilderStartingBonus &&
           usedFreeFootholdInLatestStride == o.usedFreeFootholdInLatestStride && tileBookmarks == o.tileBookmarks;
}

Json snapshotKeyedForm(const GameWorldSnapshot& s, bool withTiles) {
    Json j = Json::object();
    keyed::put(j, "hasPlacedHomeBase", s.hasPlacedHomeBase);
    keyed::put(j, "anchorLatitude", s.anchorLatitude);
    keyed::put(j, "anchorLongitude", s.anchorLongitude);
    // The flat form is one array in which each coordinate is followed by its tile.
    j["tiles"] = withTiles ? keyed::encodeFlatMap(s.tiles) : Json::array();
    keyed::put(j, "players", s.players);
    keyed::put(j, "playerResources", s.playerResources);
    keyed::put(j, "currentTurn", s.currentTurn);
    // Both turn keys carry the same counter; decodeSnapshot reads this one only when currentTurn
    // is absent.
    keyed::put(j, "currentTurnHour", s.currentTurnHour());
    keyed::put(j, "lastTurnTimestamp", s.lastTurnTimestamp);
    keyed::put(j, "subscribedShards", s.subscribedShards);
    keyed::put(j, "shardEventLog", s.shardEventLog);
    keyed::put(j, "filteredOutOfShardEventsCount", s.filteredOutOfShardEventsCount);
    keyed::put(j, "diplomaticRelations", s.diplomaticRelations);
    keyed::put(j, "pairwiseDiplomaticRelations", s.pairwiseDiplomaticRelations);
    keyed::put(j, "tradeRoutes", s.tradeRoutes);
    keyed::put(j, "alliedTroopLoans", s.alliedTroopLoans);
    keyed::put(j, "tileTradeOffers", s.tileTradeOffers);
    keyed::put(j, "aiFactions", s.aiFactions);
    keyed::put(j, "activeQuests", s.activeQuests);
    keyed::putOptional(j, "onboardingState", s.onboardingState);
    // A null manager is written as a default one, so the key is present in each record.
    j["streamingYieldManager"] = s.streamingYieldManager ? Json(*s.streamingYieldManager) : Json(StreamingYieldManager());
    keyed::putOptional(j, "playstyleMastery", s.playstyleMastery);
    keyed::put(j, "hasGrantedBuilderStartingBonus", s.hasGrantedBuilderStartingBonus);
    keyed::put(j, "usedFreeFootholdInLatestStride", s.usedFreeFootholdInLatestStride);
    // Only the bookmarks are written, not their map keys, because each holds its own coordinate,
    // from which decoding rebuilds the map.
    keyed::put(j, "tileBookmarks", sortedByRecency(s.tileBookmarks));
    return j;
}

void to_json(Json& j, const GameWorldSnapshot& s) { j = snapshotKeyedForm(s, true); }

namespace {

// Stacks above a tile's capacity are cut back and the excess goes to the owner's reserve, judged only by
// what the stored world itself holds (its players and mastery).
void cleanUpTileCapacities(GameWorldSnapshot::TileMap& tiles, std::map<std::string, PlayerState>& players,
                           const std::optional<PlaystyleMasteryState>& mastery) {
    for (auto& [coordinate, tile] : tiles) {
        const std::string* owner = ownerOf(tile);
        PlayerState* player = nullptr;
        if (owner) {
            // An owner missing from the players leaves player null. The capacity is then computed
            // without a player state, and any excess is cut with nobody to credit.
            const auto it = players.find(*owner);
            if (it != players.end()) player = &it->second;
        }
        const bool isLocal = owner && *owner == GameWorldEngine::localPlayerID;
        const std::int64_t capacity = tileHXCapacityRule(tile, player, isLocal, mastery);
        if (tile.hx <= capacity) continue;
        // With a capacity of 100, a tile holding 130 HX keeps 100 and passes 30 on to its owner's
        // reserve. A tile exactly at capacity was skipped above.
        const std::int64_t excess = tile.hx - capacity;
        tile.hx = capacity;
        if (player) player->hxBalance = creditedReserve(player->hxBalance, excess);
    }
}

} // namespace

void decodeSnapshot(const ParsedJson& j, GameWorldSnapshot& out, StreamedSnapshotTiles* streamedTiles) {
    keyed::requireObject(j);
    GameWorldSnapshot s;
    s.hasPlacedHomeBase = keyed::required<bool>(j, "hasPlacedHomeBase");
    s.anchorLatitude = keyed::required<double>(j, "anchorLatitude");
    s.anchorLongitude = keyed::required<double>(j, "anchorLongitude");
    s.playstyleMastery = keyed::optional<PlaystyleMasteryState>(j, "playstyleMastery");
    if (streamedTiles) {
        // An error found while streaming is thrown only here, where the tiles would otherwise be
        // decoded, so a fault in an earlier field is still reported first.
        if (streamedTiles->error) throw streamedTiles->error->prefixed("tiles");
        // Moving empties the caller's map, so streamed tiles serve for one decode only.
        s.tiles = std::move(streamedTiles->tiles);
    } else {
        s.tiles = keyed::requiredFlatMap<GameWorldSnapshot::TileMap>(j, "tiles");
    }
    s.players = keyed::required<std::map<std::string, PlayerState>>(j, "players");
    // Has to follow the reading of tiles, players and mastery: it computes capacities from all
    // three and changes the first two.
    cleanUpTileCapacities(s.tiles, s.players, s.playstyleMastery);

    // The fields from here to filteredOutOfShardEventsCount are required, apart from the turn, and
    // a record lacking one is refused.
    s.playerResources = keyed::required<std::map<std::string, ResourceBundle>>(j, "playerResources");
    // currentTurn wins when both keys are present; currentTurnHour stands in when it is missing,
    // and a record with neither starts at turn 1.
    if (const auto turn = keyed::optional<std::int64_t>(j, "currentTurn"))
        s.currentTurn = *turn;
    else
        s.currentTurn = keyed::valueOr<std::int64_t>(j, "currentTurnHour", 1);
    // Checks the turn whichever key it came from; 0 and kMaxWorldTurn themselves are accepted.
    if (s.currentTurn < 0 || s.currentTurn > kMaxWorldTurn)
        throw DecodingError("Expected a turn from 0 to " + std::to_string(kMaxWorldTurn) +
                                " but found " + std::to_string(s.currentTurn) + ".",
                            "currentTurn");
    s.lastTurnTimestamp = keyed::required<Date>(j, "lastTurnTimestamp");
    s.subscribedShards = keyed::required<std::unordered_set<HexShardID>>(j, "subscribedShards");
    s.shardEventLog = keyed::required<std::vector<RegionShardEvent>>(j, "shardEventLog");
    s.filteredOutOfShardEventsCount = keyed::required<std::int64_t>(j, "filteredOutOfShardEventsCount");

    // From here on a missing key is no error: collections become empty, flags false and optional
    // values unset, so a record without these fields still loads.
    s.diplomaticRelations = keyed::valueOr<std::map<std::string, DiplomaticRelation>>(j, "diplomaticRelations", {});
    s.pairwiseDiplomaticRelations =
        keyed::valueOr<std::map<std::string, DiplomaticRelation>>(j, "pairwiseDiplomaticRelations", {});
    s.tradeRoutes = keyed::valueOr<std::vector<TradeRoute>>(j, "tradeRoutes", {});
    s.alliedTroopLoans = keyed::valueOr<std::vector<AlliedTroopLoan>>(j, "alliedTroopLoans", {});
    s.tileTradeOffers = keyed::valueOr<std::vector<TileTradeOffer>>(j, "tileTradeOffers", {});
    s.aiFactions = keyed::valueOr<std::map<std::string, AIFaction>>(j, "aiFactions", {});
    s.activeQuests = keyed::valueOr<std::vector<RegionalQuest>>(j, "activeQuests", {});
    s.onboardingState = keyed::optional<OnboardingState>(j, "onboardingState");
    if (const ParsedJson* manager = keyed::member(j, "streamingYieldManager")) {
        try {
            // Reads into the manager the new snapshot already holds, so that pointer must be set
            // on construction. Without the key, that manager stays as it was created.
            from_json(*manager, *s.streamingYieldManager);
        } catch (const DecodingError& e) {
            // Adds the key to the error's path, so the message tells where in the record the
            // refusal arose.
            throw e.prefixed("streamingYieldManager");
        }
    }
    s.hasGrantedBuilderStartingBonus = keyed::valueOr<bool>(j, "hasGrantedBuilderStartingBonus", false);
    s.usedFreeFootholdInLatestStride = keyed::valueOr<bool>(j, "usedFreeFootholdInLatestStride", false);
    // A stored world never lists a coordinate twice; if one does, the later bookmark wins.
    for (auto& bookmark : keyed::valueOr<std::vector<TileBookmark>>(j, "tileBookmarks", {})) {
        // Copied out first, because the bookmark that holds the coordinate is moved into the map
        // in the same call.
        const auto coordinate = bookmark.coordinate;
        s.tileBookmarks.insert_or_assign(coordinate, std::move(bookmark));
    }
    out = std::move(s);
}

void from_json(const ParsedJson& j, GameWorldSnapshot& out) { decodeSnapshot(j, out, nullptr); }

} // namespace tessavo
