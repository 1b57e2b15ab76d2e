// Border tile trades between two factions: the offer, its one answer (a computer recipient answers at once),
// and the queries that say which tiles may be offered. Acceptance checks everything again, since the world
// may have moved on since the proposal.

#include "Engine/GameWorldEngine.h"

#include "Engine/EngineSupport.h"
#include "Engine/GameEngineError.h"

#include <algorithm>

namespace tessavo {

// Looks only at the neighbours and stops at the first one the faction owns; who owns the
// coordinate itself plays no part.
bool GameWorldEngine::isCoordinateAdjacentToRegion(const HexCoordinate& coordinate, const std::string& ownerID) {
    for (const auto& neighbor : coordinate.neighbors())
        if (isOwnedBy(tileRef(neighbor), ownerID)) return true;
    return false;
}

// Lists the tiles that would pass validateTileForTrade, using the same four rules: no home base,
// no siege, not the last tile, and a border with the other side. A rule changed in one place has
// to change in the other, or players are offered tiles that the proposal then refuses.
std::vector<HexTile> GameWorldEngine::eligibleTradeableTiles(const std::string& from, const std::string& to) {
    const std::vector<HexTile> owned = ownedTiles(from);
    if (owned.size() < 2) return {};
    std::vector<HexTile> eligible;
    for (const auto& tile : owned)
        if (!tile.isHomeBase && !tile.isUnderSiege && isCoordinateAdjacentToRegion(tile.coordinate, to))
            eligible.push_back(tile);
    return eligible; // ownedTiles is already in q, r order
}

// Throws at the first rule broken and changes nothing. It serves both the proposal and the
// acceptance, and for a requested tile the two factions swap places in the call.
void GameWorldEngine::validateTileForTrade(const HexCoordinate& coord, const std::string& expectedOwnerID,
                                           const std::string& recipientID) {
    const HexTile tile = tileRef(coord);
    if (!isOwnedBy(tile, expectedOwnerID)) throw GameEngineError::tileNotOwnedByPlayer();
    if (tile.isHomeBase) throw GameEngineError::invalidDiplomaticAction("Home Base tiles cannot be traded.");
    if (tile.isUnderSiege) throw GameEngineError::tileUnderSiegeCannotReceiveTransfers(coord);
    // Counted for the expected owner, whose ownership was confirmed above. An owner of two tiles
    // may give one, an owner of one may not.
    if (ownedTileCount(expectedOwnerID) <= 1)
        throw GameEngineError::invalidDiplomaticAction("Cannot trade away your last remaining territory tile.");
    if (!isCoordinateAdjacentToRegion(coord, recipientID))
        throw GameEngineError::tileTradeNotAdjacent(coord, recipientID);
}

// Moves one tile together with its natural resources, which leave the giver's stock and enter the
// receiver's. It checks nothing itself, so the caller must have validated the tile first. Levels,
// improvement and trap stay on the tile, unlike after a capture in battle.
void GameWorldEngine::transferTileOwnershipInTrade(const HexCoordinate& coord, const std::string& from,
                                                   const std::string& to) {
    HexTile tile = tileRef(coord);
    ResourceBundle giver = resources(from);
    giver.subtract(tile.naturalResources);
    world_.playerResources[from] = giver;
    ResourceBundle receiver = resources(to);
    receiver.add(tile.naturalResources);
    world_.playerResources[to] = receiver;

    tile.ownership = TileOwnership::owned(to);
    // The garrison changes hands with the tile, within the new owner's capacity: 12 HX with room
    // for 10 become 10 and the other 2 are gone. An empty tile gets 1.
    tile.hx = tile.hx <= 0 ? 1 : std::min(tile.hx, maxTileHXCapacity(coord, to));
    // Neglect is counted afresh, so the new owner does not inherit the old owner's idle turns.
    tile.lastTendedTurn = world_.currentTurn;
    tile.turnsNeglected = 0;
    tile.discoveredByPlayerIDs.insert(to);
    tiles_.store(std::move(tile));

    // Loans that start or end here were agreed under the old owner and end with the transfer.
    std::erase_if(world_.alliedTroopLoans, [&](const AlliedTroopLoan& loan) {
        return loan.sourceCoordinate == coord || loan.targetCoordinate == coord;
    });
    revealVisionRadius(coord, to);
}

// Checks the terms, stores a pending offer and, for a computer recipient, passes straight on to
// respondTileTrade. Nothing is set aside for the offer: tiles and resources stay in use, so the
// proposer may no longer be able to pay when the answer comes.
TileTradeOffer GameWorldEngine::proposeTileTrade(const std::string& playerID, const std::string& targetFactionID,
                                                 const HexCoordinate& offeredCoordinate,
                                                 const std::optional<HexCoordinate>& requestedCoordinate,
                                                 const ResourceBundle& offeredResources,
                                                 const ResourceBundle& requestedResources) {
    if (!findPlayer(playerID) || !findPlayer(targetFactionID)) throw GameEngineError::unknownPlayer();
    if (targetFactionID == playerID)
        throw GameEngineError::invalidDiplomaticAction("Cannot trade tiles with yourself.");
    if (diplomaticRelation(playerID, targetFactionID) == DiplomaticRelation::hostile)
        throw GameEngineError::invalidDiplomaticAction("Cannot negotiate tile trades while at war.");
    validateTileForTrade(offeredCoordinate, playerID, targetFactionID);
    // The roles are reversed for the requested tile: the recipient must own it and it must border
    // the proposer.
    if (requestedCoordinate) validateTileForTrade(*requestedCoordinate, targetFactionID, playerID);
    // Only the proposer's side is tested here. Whether the recipient can pay the requested
    // resources is first tested on acceptance.
    if (!offeredResources.isEmpty() && !resources(playerID).canAfford(offeredResources))
        throw GameEngineError::insufficientResources(offeredResources.summaryText());

    TileTradeOffer offer;
    offer.id = makeUUID().uuidString();
    offer.proposerID = playerID;
    offer.recipientID = targetFactionID;
    offer.offeredCoordinate = offeredCoordinate;
    offer.requestedCoordinate = requestedCoordinate;
    offer.offeredResources = offeredResources;
    offer.requestedResources = requestedResources;
    offer.status = TileTradeOfferStatus::pending;
    offer.createdAt = now();
    // Must be stored before the computer answers, because respondTileTrade looks the offer up by
    // its id.
    world_.tileTradeOffers.push_back(offer);
    emitShardEvent(offeredCoordinate.shardID(), offeredCoordinate,
                   "📜 " + playerDisplayName(playerID) + " proposed trading hex " + offeredCoordinate.description() +
                       " to " + findPlayer(targetFactionID)->displayName + ".");

    // A computer recipient answers at once; a failing answer leaves the offer pending.
    const PlayerState* recipient = findPlayer(targetFactionID);
    // Without a computer player attached, an offer to a computer faction stays pending like one to
    // a human.
    if (computerFactions_ && (recipient->isAI || world_.aiFactions.count(targetFactionID))) {
        const bool accept = computerFactions_->acceptsTileTrade(offer, *this);
        // Returns the resolved offer, not the pending one. An exception from the answer passes on
        // to the caller even though the offer has already been stored.
        return respondTileTrade(targetFactionID, offer.id, accept);
    }
    return offer;
}

// Settles a pending offer once. Either side may end it, but only the recipient may accept. The
// work is done on a copy, so the stored offer stays pending until the copy is written back, and a
// failed acceptance can be tried again.
TileTradeOffer GameWorldEngine::respondTileTrade(const std::string& playerID, const std::string& offerID,
                                                 bool accept) {
    const auto found = std::find_if(world_.tileTradeOffers.begin(), world_.tileTradeOffers.end(),
                                    [&](const TileTradeOffer& offer) { return offer.id == offerID; });
    if (found == world_.tileTradeOffers.end())
        throw GameEngineError::invalidDiplomaticAction("Tile trade offer not found.");
    // An index stays usable if the list grows during the calls below, while an iterator could be
    // invalidated.
    const std::size_t index = static_cast<std::size_t>(found - world_.tileTradeOffers.begin());
    TileTradeOffer offer = *found;
    if (offer.status != TileTradeOfferStatus::pending)
        throw GameEngineError::invalidDiplomaticAction("Tile trade offer has already been resolved.");
    const HexCoordinate at = offer.offeredCoordinate;

    if (!accept) {
        if (playerID != offer.recipientID && playerID != offer.proposerID)
            throw GameEngineError::invalidDiplomaticAction("Not authorized to respond to this tile trade.");
        // The same refusal is recorded as cancelled when the proposer withdraws and as declined
        // when the recipient says no.
        const bool byProposer = playerID == offer.proposerID;
        offer.status = byProposer ? TileTradeOfferStatus::cancelled : TileTradeOfferStatus::declined;
        world_.tileTradeOffers[index] = offer;
        emitShardEvent(at.shardID(), at,
                       "✖️ Tile trade for " + at.description() + " " + (byProposer ? "cancelled" : "declined") + ".");
        return offer;
    }

    if (playerID != offer.recipientID)
        throw GameEngineError::invalidDiplomaticAction("Only the recipient can accept a tile trade offer.");
    if (diplomaticRelation(offer.proposerID, offer.recipientID) == DiplomaticRelation::hostile)
        throw GameEngineError::invalidDiplomaticAction("Cannot complete tile trade while at war.");
    // Both tiles are validated before either moves. Checking the second after the first transfer
    // would see changed borders and tile counts.
    validateTileForTrade(offer.offeredCoordinate, offer.proposerID, offer.recipientID);
    if (offer.requestedCoordinate) validateTileForTrade(*offer.requestedCoordinate, offer.recipientID, offer.proposerID);
    // Both stocks are tested before anything is exchanged, so neither side can pay with goods it
    // is about to receive.
    ResourceBundle proposerStock = resources(offer.proposerID);
    ResourceBundle recipientStock = resources(offer.recipientID);
    if (!proposerStock.canAfford(offer.offeredResources))
        throw GameEngineError::insufficientResources(offer.offeredResources.summaryText());
    if (!recipientStock.canAfford(offer.requestedResources))
        throw GameEngineError::insufficientResources(offer.requestedResources.summaryText());

    proposerStock.subtract(offer.offeredResources);
    proposerStock.add(offer.requestedResources);
    recipientStock.subtract(offer.requestedResources);
    recipientStock.add(offer.offeredResources);
    // Has to be written before the tile transfers, which read the stocks again and shift the
    // tiles' natural resources. Written afterwards, these copies would undo that shift.
    world_.playerResources[offer.proposerID] = proposerStock;
    world_.playerResources[offer.recipientID] = recipientStock;

    transferTileOwnershipInTrade(offer.offeredCoordinate, offer.proposerID, offer.recipientID);
    if (offer.requestedCoordinate)
        transferTileOwnershipInTrade(*offer.requestedCoordinate, offer.recipientID, offer.proposerID);

    offer.status = TileTradeOfferStatus::accepted;
    // Written only after the transfers, and from here on a second answer is refused as already
    // resolved.
    world_.tileTradeOffers[index] = offer;
    adjustDiplomacyKarma(offer.proposerID, 3);
    adjustDiplomacyKarma(offer.recipientID, 3);
    // Runs after both tiles have moved, so siege status is not worked out from a half-finished
    // swap.
    updateSiegeStatus();
    evaluateQuests(offer.proposerID);
    evaluateQuests(offer.recipientID);
    emitShardEvent(at.shardID(), at,
                   "🤝 Border tile trade completed: " + at.description() + " transferred to " +
                       playerDisplayName(offer.recipientID) + ".");
    return offer;
}

} // namespace tessavo
