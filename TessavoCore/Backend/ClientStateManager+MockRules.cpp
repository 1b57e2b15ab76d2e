/*
 * Applies reinforcing, claiming, transferring and attacking to in-memory tile rows, and keeps the
 * acknowledgement cache and the rejection hook beside them. A rule takes the lock, looks rows up
 * with mockTileAt, works out the new hx and writes rows back through storeMockTile; rewritten
 * builds the row of a tile that carries on, freshRow that of a tile taken over. The mutex is not
 * recursive, so the two tile helpers lock nothing themselves, and a rule must not call another
 * method that locks. Sums and differences with a caller's amount go through plus and minus, since
 * that amount may be any 64-bit number.
 */
#include "Backend/ClientStateManager.h"

#include "Engine/GameEngineError.h"
#include "Models/HexTile.h"

#include <algorithm>
#include <cmath>
#include <limits>

// The mock backend's imitation of the action procedure: each rule reads and writes the mock tile rows under
// one hold of the lock.

namespace tessavo {

namespace {

// The most hx a newly taken tile can start with. A claim and a won attack both leave what exceeds
// it at the source.
constexpr std::int64_t kMaxClaimHX = 10;
// The highest roll that counts. It lies below 1, so a win probability of 1.0 beats every roll.
constexpr double kMaxRoll = 0.999999;

// Row arithmetic on values that came from outside: saturate instead of overflowing.
std::int64_t saturated(__int128 value) {
    constexpr auto low = std::numeric_limits<std::int64_t>::min();
    constexpr auto high = std::numeric_limits<std::int64_t>::max();
    return static_cast<std::int64_t>(std::clamp<__int128>(value, low, high));
}

// The 128-bit sum of two 64-bit numbers cannot overflow, so the clamp sees the exact result: the
// largest 64-bit value plus 5 comes back as the largest value.
std::int64_t plus(std::int64_t a, std::int64_t b) { return saturated(static_cast<__int128>(a) + b); }
std::int64_t minus(std::int64_t a, std::int64_t b) { return saturated(static_cast<__int128>(a) - b); }

// A row written back by a rule: every field kept but the named ones, the tier clamped into 1 ... 3, the trap
// and siphon direction cleared and the time renewed.
SupabaseHexTileRow rewritten(SupabaseHexTileRow row, std::int64_t hx, Date now) {
    // Stored as given: the caller has to apply the floor of 1 and the tile's capacity beforehand.
    row.hx = hx;
    row.structureTier = std::clamp<std::int64_t>(row.structureTier, 1, 3);
    row.trap.reset();
    row.siphonDirection.reset();
    row.updatedAt = now;
    return row;
}

// A fresh row owned by the player for a claimed or conquered coordinate; the ground (biome, natural
// resources) of a previous row stays.
SupabaseHexTileRow freshRow(const HexCoordinate& c, const std::string& playerID, std::int64_t hx,
                            std::int64_t lastActiveTurn, const SupabaseHexTileRow* previous, Date now) {
    // Without a previous row the biome is "Grasslands" and there are no natural resources. The
    // previous row may be the very one about to be replaced: its fields are copied here, before
    // the store overwrites it.
    return SupabaseHexTileRow(SupabaseHexTileRow::coordinateKey(c.q, c.r), c.q, c.r, c.shardID().description(),
                              playerID, hx, previous ? previous->biome : "Grasslands", std::nullopt, 1, 0, 0,
                              previous ? previous->naturalResources : std::map<std::string, std::int64_t>{}, false, 0,
                              lastActiveTurn, std::nullopt, std::nullopt, now);
}

// The chance moves in quarters around a tie: 5 against 6 is a margin of -1 and wins at 0.25, 5
// against 5 at 0.5, and a lead of 2 or more is certain.
double winProbabilityForMargin(std::int64_t margin) {
    if (margin <= -2) return 0.0;
    if (margin == -1) return 0.25;
    if (margin == 0) return 0.5;
    if (margin == 1) return 0.75;
    return 1.0;
}

} // namespace

// The pointer leads into the table itself. Map nodes do not move, so it survives storing other
// rows, but storing the same coordinate changes the row behind it; a rule that still needs the old
// state must copy it first.
const SupabaseHexTileRow* ClientStateManager::mockTileAt(const HexCoordinate& coordinate) const {
    const auto shard = mockTilesByShard_.find(coordinate.shardID());
    if (shard == mockTilesByShard_.end()) return nullptr;
    const auto row = shard->second.find(SupabaseHexTileRow::coordinateKey(coordinate.q, coordinate.r));
    return row == shard->second.end() ? nullptr : &row->second;
}

// Creates the shard's table on first use. The key comes from the coordinate, not from the row's
// coordId, so it matches what mockTileAt looks up.
void ClientStateManager::storeMockTile(const HexCoordinate& coordinate, SupabaseHexTileRow row) {
    mockTilesByShard_[coordinate.shardID()].insert_or_assign(
        SupabaseHexTileRow::coordinateKey(coordinate.q, coordinate.r), std::move(row));
}

ClientStateManager::MockReinforceResult ClientStateManager::executeMockReinforce(const std::string& playerID,
                                                                                 const HexCoordinate& tile,
                                                                                 std::int64_t hxSpent, Date now) {
    std::lock_guard guard(lock_);
    const SupabaseHexTileRow* old = mockTileAt(tile);
    // A tile without a row counts as holding 1 hx at tier 1.
    const std::int64_t oldHX = old ? old->hx : 1;
    const std::int64_t cap = HexTile::maxTileHXCapacity(old ? old->structureTier : 1);
    // A negative amount counts as 0, and what exceeds the capacity is lost: with a capacity of 12,
    // a tile at 4 given 10 ends at 12, not 14.
    const std::int64_t newHX = std::min(plus(oldHX, std::max<std::int64_t>(0, hxSpent)), cap);

    SupabaseHexTileRow row = old ? *old : SupabaseHexTileRow();
    // Identity and owner are set for old rows as well, so the tile belongs to the player
    // afterwards, whoever held it before.
    row.coordId = SupabaseHexTileRow::coordinateKey(tile.q, tile.r);
    row.q = tile.q;
    row.r = tile.r;
    row.shardId = tile.shardID().description();
    row.ownerId = playerID;
    if (!old) {
        row.biome = "Grasslands";
        row.lastActiveTurn = 1;
    }
    storeMockTile(tile, rewritten(std::move(row), newHX, now));
    return {oldHX, newHX};
}

// Returns the hx placed on the target. Without a source, or when the source has no row, that is 1
// and no other tile pays for it.
std::int64_t ClientStateManager::executeMockClaimWild(const std::string& playerID,
                                                      const std::optional<HexCoordinate>& source,
                                                      const HexCoordinate& target, Date now) {
    std::lock_guard guard(lock_);
    std::int64_t placed = 1;
    if (source) {
        if (const SupabaseHexTileRow* from = mockTileAt(*source)) {
            // One hx is meant to stay behind, yet at least 1 is always placed: a source at 1
            // places 1 and keeps 1.
            const std::int64_t available = std::max<std::int64_t>(minus(from->hx, 1), 1);
            placed = std::min(available, kMaxClaimHX);
            // The 1 held back above is added again here. A source at 15 has 14 available, places
            // 10 and keeps 14 - 10 + 1 = 5, if its capacity allows that much.
            const std::int64_t kept = std::min(available - placed + 1, HexTile::maxTileHXCapacity(from->structureTier));
            storeMockTile(*source, rewritten(*from, kept, now));
        }
    }
    const SupabaseHexTileRow* previous = mockTileAt(target);
    storeMockTile(target, freshRow(target, playerID, placed, 1, previous, now));
    return placed;
}

ClientStateManager::MockTransferResult ClientStateManager::executeMockTransferFriendlyHX(const std::string& playerID,
                                                                                         const HexCoordinate& source,
                                                                                         const HexCoordinate& target,
                                                                                         Date now) {
    std::lock_guard guard(lock_);
    // A distance of exactly 1 also rules out source and target being the same tile, so the two
    // rows below are distinct. Every check comes before the first store, which is what leaves the
    // tables untouched on a refusal.
    if (source.distance(target) != 1) throw GameEngineError::targetNotAdjacentToRegion();
    const SupabaseHexTileRow* from = mockTileAt(source);
    const SupabaseHexTileRow* to = mockTileAt(target);
    if (!from || !to) throw GameEngineError::tileNotOwnedByPlayer();
    if (from->ownerId != playerID || to->ownerId != playerID) throw GameEngineError::tileNotOwnedByPlayer();
    const std::int64_t s = from->hx;
    // One hx has to remain on the source, so moving anything takes at least 2.
    if (s < 2) throw GameEngineError::insufficientSourceTileHX(source, 2, s);
    const std::int64_t cap = HexTile::maxTileHXCapacity(to->structureTier);
    const std::int64_t t = to->hx;
    if (t >= cap) throw GameEngineError::tileAtMaxHXCapacity(target, cap);
    // The smaller of the target's room and what the source can spare. With 8 at the source and 3
    // at a target of capacity 6, 3 move, leaving 5 and 6.
    const std::int64_t moved = std::min(cap - t, s - 1);
    if (moved <= 0) throw GameEngineError::tileAtMaxHXCapacity(target, cap);

    SupabaseHexTileRow newSource = rewritten(*from, s - moved, now);
    SupabaseHexTileRow newTarget = rewritten(*to, t + moved, now);
    storeMockTile(source, std::move(newSource));
    storeMockTile(target, std::move(newTarget));
    return {moved, s - moved, t + moved};
}

ClientStateManager::MockAttackResult ClientStateManager::executeMockAttack(const std::string& playerID,
                                                                           const HexCoordinate& source,
                                                                           const HexCoordinate& target,
                                                                           std::int64_t committedHX,
                                                                           std::optional<double> combatRoll,
                                                                           RandomSource& random, Date now) {
    std::lock_guard guard(lock_);
    const SupabaseHexTileRow* from = mockTileAt(source);
    const SupabaseHexTileRow* defender = mockTileAt(target);
    // A target without a row defends with 1 and has no defender to report.
    const std::int64_t defence = defender ? defender->hx : 1;
    const std::int64_t margin = minus(committedHX, defence);
    const std::optional<std::string> defenderID = defender ? defender->ownerId : std::nullopt;
    const std::int64_t lastActiveTurn = defender ? defender->lastActiveTurn : 1;

    bool won = false;
    double probability = 0;
    std::optional<double> roll;
    // With less than 1 committed there is no fight: the probability stays 0, the result carries no
    // roll and nothing is drawn from the random source.
    if (committedHX >= 1) {
        probability = winProbabilityForMargin(margin);
        // Without a given roll one number is drawn even when the margin already decides the
        // outcome, so the random source advances by the same step in each such fight.
        double drawn = combatRoll ? *combatRoll : random.nextUnit();
        // Clamping would let NaN through and every comparison with it is false; as 0 it is the
        // lowest roll and wins at any probability above 0.
        if (std::isnan(drawn)) drawn = 0;
        roll = std::clamp(drawn, 0.0, kMaxRoll);
        // The comparison is strict: at a probability of 0.5 a roll of 0.49 wins and 0.5 loses.
        won = probability > 0 && probability > *roll;
    }

    // A win against equal or greater defence still leaves 1 survivor to hold the tile. With 20
    // committed against 5 the margin is 15: 10 settle on the target and 5 go back as excess.
    const std::int64_t gain = std::max<std::int64_t>(margin, 1);
    const std::int64_t survivors = std::min(gain, kMaxClaimHX);
    const std::int64_t excess = won ? std::max<std::int64_t>(0, gain - kMaxClaimHX) : 0;

    // The defender's row is read before the source is rewritten: source and target may be one row.
    std::optional<SupabaseHexTileRow> defenderBefore = defender ? std::optional(*defender) : std::nullopt;
    if (from) {
        // The committed hx leaves the source whether the attack wins or not, and only a win
        // returns the excess. A source at 30 that wins with 20 against 5 ends at 10 + 5 = 15, or
        // at its capacity if that is lower.
        const std::int64_t left = plus(std::max<std::int64_t>(1, minus(from->hx, committedHX)), excess);
        storeMockTile(source, rewritten(*from, std::min(left, HexTile::maxTileHXCapacity(from->structureTier)), now));
    }
    if (won) {
        storeMockTile(target, freshRow(target, playerID, survivors, lastActiveTurn,
                                       defenderBefore ? &*defenderBefore : nullptr, now));
    } else if (committedHX >= 1 && defenderBefore) {
        // A repelled attack costs the defender half the committed hx, rounded down, but at least
        // 1, as 1 / 2 would be 0. An attack of 5 against 7 takes 2 and leaves 5; the defender
        // never drops below 1 and keeps the tile.
        const std::int64_t loss = committedHX == 1 ? 1 : committedHX / 2;
        storeMockTile(target,
                      rewritten(*defenderBefore, std::max<std::int64_t>(1, minus(defenderBefore->hx, loss)), now));
    }
    return {won, committedHX, defence, probability, roll, defenderID};
}

// The target keeps its owner, so the player's id plays no part. With a capacity of 10, a target at
// 4, 9 sent and a source at 5, the room allows 6 and the source can spare 4: the source ends at 1,
// the target at 8, and 4 is returned.
std::int64_t ClientStateManager::executeMockReinforceAlly(const std::string& /*playerID*/,
                                                          const HexCoordinate& target, std::int64_t hxSent,
                                                          const std::optional<HexCoordinate>& source, Date now) {
    std::lock_guard guard(lock_);
    const SupabaseHexTileRow* found = mockTileAt(target);
    if (!found) return 0;
    const SupabaseHexTileRow targetRow = *found;
    const std::int64_t cap = HexTile::maxTileHXCapacity(targetRow.structureTier);
    const std::int64_t room = std::max<std::int64_t>(0, minus(cap, targetRow.hx));
    std::int64_t applied = std::min(room, std::max<std::int64_t>(0, hxSent));
    // A full target or an amount of 0 or less ends here, before any row is written.
    if (applied == 0) return 0;

    if (source) {
        if (const SupabaseHexTileRow* from = mockTileAt(*source)) {
            const std::int64_t sourceHX = from->hx;
            // The source has the last word on the amount, because 1 hx must stay on it.
            applied = std::min(applied, std::max<std::int64_t>(0, minus(sourceHX, 1)));
            storeMockTile(*source, rewritten(*from, std::max<std::int64_t>(1, minus(sourceHX, applied)), now));
            if (minus(sourceHX, 1) <= 0) return 0;
        }
    }
    storeMockTile(target, rewritten(targetRow, std::min(plus(targetRow.hx, applied), cap), now));
    return applied;
}

// The player's id comes first so that forgetMockAcks can pick out one player's entries by prefix.
std::string ClientStateManager::mockAckKey(const GameCommandEnvelope& envelope) {
    return envelope.playerID + ":" + envelope.id.uuidString() + ":" + std::to_string(envelope.sequence);
}

// The sequence is part of the key, so the same envelope id under another sequence finds nothing.
std::optional<ActionDispatchAck> ClientStateManager::cachedMockAck(const GameCommandEnvelope& envelope) const {
    std::lock_guard guard(lock_);
    return mockAckCache_.peek(mockAckKey(envelope));
}

void ClientStateManager::cacheMockAck(const GameCommandEnvelope& envelope, const ActionDispatchAck& ack) {
    std::lock_guard guard(lock_);
    mockAckCache_.setValue(ack, mockAckKey(envelope));
}

// Hands out a copy, so the caller can run the hook without holding the lock, even while another
// thread replaces it.
std::optional<ClientStateManager::MockRejectionEvaluator> ClientStateManager::mockRejectionEvaluator() const {
    std::lock_guard guard(lock_);
    return mockRejectionEvaluator_;
}

void ClientStateManager::setMockRejectionEvaluator(std::optional<MockRejectionEvaluator> evaluator) {
    std::optional<MockRejectionEvaluator> previous;
    {
        std::lock_guard guard(lock_);
        previous = std::exchange(mockRejectionEvaluator_, std::move(evaluator));
    }
    // The old hook is released here, outside the lock: its captures may do anything when destroyed.
}

void ClientStateManager::forgetMockAcks(const std::optional<std::string>& playerID) {
    std::lock_guard guard(lock_);
    if (!playerID) {
        mockAckCache_.removeAll();
        return;
    }
    // Only this player's keys: "pa:…" must survive the removal of "p".
    const std::string prefix = *playerID + ":";
    for (const auto& key : mockAckCache_.orderedKeys())
        if (key.starts_with(prefix)) mockAckCache_.removeValue(key);
}

void ClientStateManager::clearMockEvents() {
    // One hold covers both clears, so no event or acknowledgement can be added between them.
    std::lock_guard guard(lock_);
    mockEvents_.clear();
    mockAckCache_.removeAll();
}

} // namespace tessavo
