/*
 * Both identity systems meet here: each translator passes player ids through localPlayerIdentity
 * and hexes through localCoordinate, so its results use the engine's names and grid. Tests against
 * context.remotePlayerID must therefore read the raw row ids, before translation. No state is kept
 * between calls; the rows and the context, plus the two change maps for relations, decide the
 * result. Row order matters where results go into a map, because a later row replaces an earlier
 * one. Status texts that match no known case become the first case of their enum instead of
 * dropping the row.
 */
#include "ViewModels/PulledRowTranslation.h"

#include "Engine/GameWorldEngine.h"
#include "Foundation/RawEnum.h"
#include "Foundation/Text.h"
#include "Models/FactionColorPreset.h"
#include "Models/RaiderTuning.h"

#include <algorithm>
#include <utility>

namespace tessavo {

namespace {

// Used for the local player when the chosen colour is malformed or reserved for hostiles.
constexpr std::string_view localFallbackColor = "#00E5FF";
// Used for computer players without a colour and for other players whose colour clashes with the
// local one.
constexpr std::string_view hostileStandInColor = "#E63946";

// Falls from username to faction name to a piece of the id, so the name is never empty: with
// neither name set, id "abcdef123" reads "Player abcdef".
std::string displayNameOf(const SupabasePlayerRow& row) {
    if (!row.username.empty()) return row.username;
    if (!row.factionName.empty()) return row.factionName;
    return "Player " + text::graphemePrefix(row.id, 6);
}

// Either the flag or one of the two raider prefixes is enough, so a raider row with isAi unset
// still counts as a computer. The prefixes are matched against the row's own id, not the
// translated one.
bool isComputerRow(const SupabasePlayerRow& row) {
    return row.isAi || row.id.starts_with(RaiderTuning::authoritativeRaiderFactionIDPrefix) ||
           row.id.starts_with(RaiderTuning::raiderFactionIDPrefix);
}

// Expects `id` already translated, since the first branch recognises this device's player by the
// engine's local id.
std::string colorOf(const SupabasePlayerRow& row, const std::string& id, bool isComputer,
                    const RowTranslationContext& context) {
    if (id == GameWorldEngine::localPlayerID) {
        // The row's colour is read only when nothing is saved. A saved colour that fails the next
        // check leads to the fallback, not back to the row.
        const std::string color = FactionColorPreset::normalizeHex(context.savedFactionColorHex.value_or(row.colorHex));
        // Seven characters is the length of "#RRGGBB"; any other length is refused.
        if (color.size() == 7 && !FactionColorPreset::isReservedHostileColor(color)) return color;
        return std::string(localFallbackColor);
    }
    // Returning here means a computer player skips the clash test below and keeps its colour even
    // if it equals the local one.
    if (isComputer) return row.colorHex.empty() ? std::string(hostileStandInColor) : row.colorHex;
    // Another player is never drawn in the local player's own colour.
    const std::string rowColor = text::uppercased(row.colorHex);
    // Both sides are uppercased so that "#00e5ff" and "#00E5FF" count as the same colour.
    const std::string localColor = text::uppercased(context.localFactionColorHex);
    if (rowColor == localColor) return std::string(hostileStandInColor);
    // These two colours differ as text but are treated as a clash: with local "#06B6D4", a row of
    // "#00E5FF" is shown as "#E63946".
    if (rowColor == localFallbackColor && localColor == "#06B6D4") return std::string(hostileStandInColor);
    return row.colorHex;
}

// The order of an enum's cases matters here: whichever is listed first becomes the meaning of
// every unknown text.
template <typename Enum>
Enum rawOrFirst(const std::string& text) {
    return fromRawValue<Enum>(text).value_or(allCases<Enum>().front());
}

} // namespace

std::string localPlayerIdentity(const std::string& id, const std::string& remotePlayerID) {
    return id == remotePlayerID ? std::string(GameWorldEngine::localPlayerID) : id;
}

HexCoordinate localCoordinate(std::int64_t q, std::int64_t r, const LocationCoordinate2D& anchor) {
    return HexCoordinate::fromCanonicalGlobal(HexCoordinate{q, r}, anchor);
}

TranslatedPlayers translatePlayers(const std::vector<SupabasePlayerRow>& rows, const RowTranslationContext& context) {
    TranslatedPlayers translated;
    translated.players.reserve(rows.size());
    for (const auto& row : rows) {
        const std::string id = localPlayerIdentity(row.id, context.remotePlayerID);
        const bool isComputer = isComputerRow(row);
        // Both halves are needed. A row with only homeQ gets the placeholder (0, 0), and hasHome,
        // passed on to the player record, tells it from a real home at (0, 0).
        const bool hasHome = row.homeQ && row.homeR;
        const HexCoordinate home = hasHome ? localCoordinate(*row.homeQ, *row.homeR, context.anchor) : HexCoordinate{0, 0};
        // Two rows with the same id give two entries in this list, while the resources map below
        // keeps only the last bundle. The coordinate sets start empty, as a player row does not
        // fill them.
        translated.players.emplace_back(id, displayNameOf(row), colorOf(row, id, isComputer, context), std::nullopt,
                                        isComputer, row.reserveHx, home, row.isPrivacySafe,
                                        std::set<HexCoordinate>{}, std::set<HexCoordinate>{}, std::nullopt,
                                        PlayerState::minTileHXLimit, row.updatedAt, hasHome, row.diplomacyKarma);
        translated.resources.insert_or_assign(id, ResourceBundle(row.wood, row.stone, row.water));
    }
    return translated;
}

HexTile localTile(const SupabaseHexTileRow& row, const RowTranslationContext& context) {
    // The row's own tile brings the deterministic wild resources of its canonical coordinate when it lists none.
    HexTile tile = row.toHexTile();
    // A list whose entries are all below 1, such as a single entry of 0, states that the tile has
    // nothing, so the result is set to zero. An empty list states nothing and keeps what toHexTile
    // supplied.
    if (!row.naturalResources.empty() &&
        std::none_of(row.naturalResources.begin(), row.naturalResources.end(),
                     [](const auto& entry) { return entry.second >= 1; }))
        tile.naturalResources = ResourceBundle::zero();
    // Must follow toHexTile, which works from the canonical coordinate; moving the tile first
    // would tie its wild resources to this device's grid.
    tile.coordinate = localCoordinate(row.q, row.r, context.anchor);
    // Ownership and walkProgress are set as a pair: 1.0 with an owner, 0.0 for a wild tile.
    if (row.ownerId) {
        tile.ownership = TileOwnership::owned(localPlayerIdentity(*row.ownerId, context.remotePlayerID));
        tile.walkProgress = 1.0;
    } else {
        tile.ownership = TileOwnership::wild();
        tile.walkProgress = 0.0;
    }
    // Rows name the armer by remote identity; this device's own mines are the local player's again.
    if (tile.trap) tile.trap->armedByPlayerID = localPlayerIdentity(tile.trap->armedByPlayerID, context.remotePlayerID);
    // Whatever toHexTile put in these fields is dropped, so a caller that wants to keep its own
    // values has to carry them over from its existing tile.
    tile.discoveredByPlayerIDs.clear();
    tile.isUnderSiege = false;
    tile.turnsNeglected = 0;
    tile.landmark.reset();
    return tile;
}

std::vector<HexTile> localTiles(const std::vector<SupabaseHexTileRow>& rows, const RowTranslationContext& context) {
    std::vector<HexTile> tiles;
    tiles.reserve(rows.size());
    for (const auto& row : rows) tiles.push_back(localTile(row, context));
    return tiles;
}

// Builds the local map in layers, weakest first: recent changes only fill gaps in the server's
// rows, and unacknowledged changes then overwrite both. Swapping the steps would change which one
// wins.
TranslatedRelations translateRelations(const std::vector<SupabaseDiplomaticRelationRow>& rows,
                                       const RowTranslationContext& context,
                                       const std::map<std::string, DiplomaticRelation>& recentChanges,
                                       const std::map<std::string, DiplomaticRelation>& unacknowledgedChanges) {
    TranslatedRelations translated;
    for (const auto& row : rows) {
        const DiplomaticRelation status = rawOrFirst<DiplomaticRelation>(row.status);
        // The local player may stand on either side of a row, and the key is the other side. Rows
        // between two other factions reach only the pairwise map.
        if (row.factionA == context.remotePlayerID)
            translated.local.insert_or_assign(row.factionB, status);
        else if (row.factionB == context.remotePlayerID)
            translated.local.insert_or_assign(row.factionA, status);
    }
    // emplace leaves an existing key alone: if the server says A and the recent change says B, A
    // stays.
    for (const auto& [faction, relation] : recentChanges) translated.local.emplace(faction, relation);
    for (const auto& [faction, relation] : unacknowledgedChanges) translated.local.insert_or_assign(faction, relation);
    // Built from the server rows alone. The two change maps do not enter it, so it can differ from
    // the local map while a command awaits its answer.
    for (const auto& row : rows)
        translated.pairwise.insert_or_assign(
            GameWorldEngine::relationPairKey(localPlayerIdentity(row.factionA, context.remotePlayerID),
                                             localPlayerIdentity(row.factionB, context.remotePlayerID)),
            rawOrFirst<DiplomaticRelation>(row.status));
    return translated;
}

std::vector<TradeRoute> translateTradeRoutes(const std::vector<SupabaseTradeRouteRow>& rows,
                                             const RowTranslationContext& context) {
    std::vector<TradeRoute> routes;
    for (const auto& row : rows) {
        if (row.ownerId != context.remotePlayerID && row.partnerId != context.remotePlayerID) continue;
        routes.emplace_back(row.id, localPlayerIdentity(row.ownerId, context.remotePlayerID),
                            localPlayerIdentity(row.partnerId, context.remotePlayerID),
                            localCoordinate(row.originQ, row.originR, context.anchor),
                            localCoordinate(row.destQ, row.destR, context.anchor), row.turnsActive, row.yieldBonus,
                            row.intervalTurns, row.offeredResources, row.requestedResources,
                            rawOrFirst<TradeRouteStatus>(row.status), row.lastExecutedTurn, row.cyclesCompleted);
    }
    return routes;
}

std::vector<AlliedTroopLoan> translateAlliedTroopLoans(const std::vector<SupabaseAlliedTroopLoanRow>& rows,
                                                       const RowTranslationContext& context) {
    std::vector<AlliedTroopLoan> loans;
    loans.reserve(rows.size());
    // Unlike routes and offers, loans between two other players are kept too. The loaned HX is
    // raised to at least 1: 0 or -3 becomes 1, and 5 stays 5.
    for (const auto& row : rows)
        loans.emplace_back(row.id, localPlayerIdentity(row.lenderId, context.remotePlayerID),
                           localPlayerIdentity(row.borrowerId, context.remotePlayerID),
                           localCoordinate(row.sourceQ, row.sourceR, context.anchor),
                           localCoordinate(row.targetQ, row.targetR, context.anchor), std::max<std::int64_t>(row.loanedHx, 1),
                           row.createdTurn);
    return loans;
}

std::vector<TileTradeOffer> translateTileTradeOffers(const std::vector<SupabaseTileTradeOfferRow>& rows,
                                                     const RowTranslationContext& context) {
    std::vector<TileTradeOffer> offers;
    for (const auto& row : rows) {
        if (row.proposerId != context.remotePlayerID && row.recipientId != context.remotePlayerID) continue;
        TileTradeOffer offer;
        offer.id = row.id;
        offer.proposerID = localPlayerIdentity(row.proposerId, context.remotePlayerID);
        offer.recipientID = localPlayerIdentity(row.recipientId, context.remotePlayerID);
        offer.offeredCoordinate = localCoordinate(row.offeredQ, row.offeredR, context.anchor);
        // A hex is requested only if both halves are present; otherwise requestedCoordinate keeps
        // its default.
        if (row.requestedQ && row.requestedR)
            offer.requestedCoordinate = localCoordinate(*row.requestedQ, *row.requestedR, context.anchor);
        offer.offeredResources = row.offeredResources;
        offer.requestedResources = row.requestedResources;
        offer.status = rawOrFirst<TileTradeOfferStatus>(row.status);
        // Offers without a time all share context.now within one call, and get a newer time when
        // translated again with a later one.
        offer.createdAt = row.createdAt.value_or(context.now);
        offers.push_back(std::move(offer));
    }
    return offers;
}

} // namespace tessavo
