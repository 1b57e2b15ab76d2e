// HX placed on another faction's tiles: gifts to a Coalition Ally's tile, and troop loans to a friendly
// neighbour that either side can end, sending back what the borrower's tile can spare.

#include "Engine/GameWorldEngine.h"

#include "Engine/EngineSupport.h"
#include "Engine/GameEngineError.h"

#include <algorithm>

namespace tessavo {

namespace {

// Moves HX onto a tile another faction owns, either for good or as a loan that can be undone. Gift
// and loan both check ownership, relation and room first, clip the amount to what the target can
// still hold, and only then store the changed tiles. A loan also leaves a record in
// world_.alliedTroopLoans; recallAlliedTroops finds it by id, moves back what it can and erases
// it. Tiles are changed as local copies, so a change counts only once tiles_.store receives it.
constexpr std::int64_t honorableTradePartnerKarma = 15;

} // namespace

void GameWorldEngine::reinforceAllyTile(const HexCoordinate& target, std::int64_t hxSent,
                                        const std::optional<HexCoordinate>& from, const std::string& playerID) {
    // A gift of zero or less is a silent no-op, while lendAlliedTroops throws for the same input.
    if (hxSent <= 0) return;
    const HexTile& targetTile = tileRef(target);
    const std::string* ownerPtr = ownerOf(targetTile);
    if (!ownerPtr) throw GameEngineError::tileNotOwnedByPlayer();
    const std::string owner = *ownerPtr;
    if (diplomaticRelation(playerID, owner) != DiplomaticRelation::coalitionAlly)
        throw GameEngineError::invalidDiplomaticAction(owner + " is not a Coalition Ally.");
    const std::int64_t capacity = maxTileHXCapacity(target, owner);
    const std::int64_t room = capacity - tileRef(target).hx;
    if (room <= 0) throw GameEngineError::tileAtMaxHXCapacity(target, capacity);
    // With a capacity of 10 and 8 HX on the tile, a gift of 5 becomes 2. The sender is charged
    // only those 2, so a reserve of 2 is enough.
    const std::int64_t amount = std::min(hxSent, room);

    if (!from) {
        PlayerState* sender = findPlayer(playerID);
        if (!sender) throw GameEngineError::unknownPlayer();
        if (sender->hxBalance < amount) throw GameEngineError::insufficientHX(amount, sender->hxBalance);
        sender->hxBalance -= amount;
    } else {
        HexTile source = tileRef(*from);
        if (!isOwnedBy(source, playerID)) throw GameEngineError::tileNotOwnedByPlayer();
        // One HX must stay behind: sending 4 needs 5 on the source, which is why the error reports
        // amount + 1.
        if (source.hx - 1 < amount) throw GameEngineError::insufficientSourceTileHX(*from, amount + 1, source.hx);
        source.hx -= amount;
        tiles_.store(std::move(source));
    }
    // Read again: the source may be the target itself.
    HexTile received = tileRef(target);
    received.hx += amount;
    tiles_.store(std::move(received));

    adjustDiplomacyKarma(playerID, 2);
    emitShardEvent(target.shardID(), target,
                   "🛡️ Stacked ally " + target.description() + " with +" + std::to_string(amount) + " HX.");
}

AlliedTroopLoan GameWorldEngine::lendAlliedTroops(const std::string& playerID, const HexCoordinate& source,
                                                  const HexCoordinate& target, std::int64_t hxSent) {
    if (hxSent < 1) throw GameEngineError::insufficientHX(1, 0);
    // A distance of exactly 1 also rules out source and target being the same tile. The two copies
    // below can therefore be stored one after the other without overwriting each other.
    if (source.distance(target) != 1) throw GameEngineError::targetNotAdjacentToRegion();
    HexTile sourceTile = tileRef(source);
    if (!isOwnedBy(sourceTile, playerID)) throw GameEngineError::tileNotOwnedByPlayer();
    HexTile targetTile = tileRef(target);
    const std::string* borrowerPtr = ownerOf(targetTile);
    if (!borrowerPtr || *borrowerPtr == playerID)
        throw GameEngineError::invalidDiplomaticAction("Target tile must belong to a friendly neighbor.");
    // Copied because the pointer may lead into targetTile, which is moved into the store before
    // the loan record and the event text need the id.
    const std::string borrower = *borrowerPtr;
    if (targetTile.isUnderSiege) throw GameEngineError::tileUnderSiegeCannotReceiveTransfers(target);
    const DiplomaticRelation relation = diplomaticRelation(playerID, borrower);
    const PlayerState* lender = findPlayer(playerID);
    // The threshold is inclusive: 15 karma passes, 14 does not. The refusal text below spells out
    // the 15, so it has to change along with the constant.
    const bool honorablePartner = relation == DiplomaticRelation::tradePartner && lender &&
                                  lender->diplomacyKarma >= honorableTradePartnerKarma;
    if (relation != DiplomaticRelation::coalitionAlly && !honorablePartner)
        throw GameEngineError::invalidDiplomaticAction(
            "Troop lending requires a Coalition Alliance or Honorable Trade Partnership (15+ Karma).");
    // Tested against the full request, not the clipped amount: asking for 5 needs 6 on the source
    // even when the target has room for only 2.
    if (sourceTile.hx - 1 < hxSent) throw GameEngineError::insufficientSourceTileHX(source, hxSent + 1, sourceTile.hx);
    const std::int64_t capacity = maxTileHXCapacity(target, borrower);
    const std::int64_t room = capacity - targetTile.hx;
    if (room <= 0) throw GameEngineError::tileAtMaxHXCapacity(target, capacity);
    const std::int64_t amount = std::min(hxSent, room);

    sourceTile.hx -= amount;
    // Lending counts as tending the source tile; the target's neglect counters are left as they
    // were.
    sourceTile.lastTendedTurn = world_.currentTurn;
    sourceTile.turnsNeglected = 0;
    tiles_.store(std::move(sourceTile));
    targetTile.hx += amount;
    tiles_.store(std::move(targetTile));

    // The record keeps the clipped amount, so a later recall cannot ask for more than was really
    // moved.
    const AlliedTroopLoan loan(makeUUID().uuidString(), playerID, borrower, source, target, amount, world_.currentTurn);
    world_.alliedTroopLoans.push_back(loan);
    adjustDiplomacyKarma(playerID, 3);
    emitShardEvent(target.shardID(), target,
                   "🛡️ " + playerDisplayName(playerID) + " lent " + std::to_string(amount) + " HX garrison to " +
                       playerDisplayName(borrower) + " at " + target.description() + ".");
    return loan;
}

std::int64_t GameWorldEngine::recallAlliedTroops(const std::string& playerID, const std::string& loanID) {
    const auto it = std::find_if(world_.alliedTroopLoans.begin(), world_.alliedTroopLoans.end(),
                                 [&](const AlliedTroopLoan& loan) { return loan.id == loanID; });
    if (it == world_.alliedTroopLoans.end())
        throw GameEngineError::invalidDiplomaticAction("Allied troop loan not found.");
    if (playerID != it->lenderID && playerID != it->borrowerID)
        throw GameEngineError::invalidDiplomaticAction("Only the lender or borrower can recall/return this troop loan.");
    // A copy, because the event text still reads the loan after its record has been erased.
    const AlliedTroopLoan loan = *it;

    std::int64_t withdrawn = 0;
    HexTile targetTile = tileRef(loan.targetCoordinate);
    // If the borrower has lost the tile, nothing is withdrawn, but the loan is still closed.
    // Otherwise one HX stays on the tile, and the floor of 0 covers a tile that has none. A loan
    // of 6 on a tile now holding 5 gives back 4; with room for 3 at the source, the last 1 goes to
    // the lender's reserve.
    if (isOwnedBy(targetTile, loan.borrowerID))
        withdrawn = std::max<std::int64_t>(std::min(loan.loanedHX, targetTile.hx - 1), 0);
    if (withdrawn > 0) {
        targetTile.hx -= withdrawn;
        tiles_.store(std::move(targetTile));
        std::int64_t returnedToSource = 0;
        HexTile sourceTile = tileRef(loan.sourceCoordinate);
        if (isOwnedBy(sourceTile, loan.lenderID)) {
            const std::int64_t room = maxTileHXCapacity(loan.sourceCoordinate, loan.lenderID) - sourceTile.hx;
            // Room is zero or negative when the source is full or above its capacity; the whole
            // amount then goes to the reserve.
            if (room > 0) {
                returnedToSource = std::min(withdrawn, room);
                sourceTile.hx += returnedToSource;
                tiles_.store(std::move(sourceTile));
            }
        }
        // What the source cannot hold goes home, past the vault.
        if (PlayerState* lender = findPlayer(loan.lenderID)) lender->hxBalance += withdrawn - returnedToSource;
    }

    world_.alliedTroopLoans.erase(std::find(world_.alliedTroopLoans.begin(), world_.alliedTroopLoans.end(), loan));
    // Karma rewards a borrower who hands troops back; a lender calling in the loan gains none.
    if (playerID == loan.borrowerID && withdrawn > 0) adjustDiplomacyKarma(playerID, 2);
    emitShardEvent(loan.targetCoordinate.shardID(), loan.targetCoordinate,
                   "↩️ " + std::to_string(withdrawn) + " loaned HX returned to " + playerDisplayName(loan.lenderID) +
                       " from " + loan.targetCoordinate.description() + ".");
    return withdrawn;
}

} // namespace tessavo
