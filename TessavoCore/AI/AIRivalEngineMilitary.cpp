// The military steps of a computer faction's turn: fortification, then at most one attack or one claim;
// raider hordes reinforce towards their prey, raid up to twice and march once. Every move goes through the
// engine's own commands, so it obeys the rules of a human player; a refused command is dropped.

#include "AI/AICommandAttempt.h"
#include "AI/AIRivalEngine.h"
#include "AI/AIStepMemos.h"

#include "Engine/EngineSupport.h"
#include "Engine/GameEngineError.h"
#include "Engine/GameWorldEngine.h"
#include "Foundation/Numbers.h"
#include "Models/HexPresenceMap.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <limits>
#include <optional>
#include <ranges>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace tessavo {

namespace {

using ai_step::DefenseMemo;
using ai_step::OwnerMemo;
using ai_step::readTile;

constexpr std::int64_t minimumSourceHX = 2;
constexpr std::int64_t weakTileHX = 1;
// How far around a weak tile the prey is looked for before every tile is measured.
constexpr std::int64_t nearbyPreyReach = 8;

using ai::attempt;

// The prey's coordinates in square buckets of the axial grid, so that the nearest one is found by searching
// outward from a hex, bucket ring by bucket ring, instead of measuring every prey tile.
class PreyIndex {
public:
    PreyIndex() = default;
    explicit PreyIndex(std::vector<HexCoordinate> prey) { rebuild(std::move(prey)); }

    void rebuild(std::vector<HexCoordinate> prey) {
        coordinates_ = std::move(prey);
        sorted_.clear();
        starts_.clear();
        presence_.rebuild(coordinates_, maxPresenceCells);
        if (coordinates_.empty()) return;
        std::int64_t minQ = std::numeric_limits<std::int64_t>::max(), maxQ = std::numeric_limits<std::int64_t>::min();
        std::int64_t minR = minQ, maxR = maxQ;
        for (const auto& c : coordinates_) {
            minQ = std::min(minQ, bucketOf(c.q));
            maxQ = std::max(maxQ, bucketOf(c.q));
            minR = std::min(minR, bucketOf(c.r));
            maxR = std::max(maxR, bucketOf(c.r));
        }
        minBucketQ_ = minQ;
        minBucketR_ = minR;
        widthQ_ = maxQ - minQ + 1;
        widthR_ = maxR - minR + 1;
        // Counting sort into the buckets.
        starts_.assign(static_cast<std::size_t>(widthQ_ * widthR_) + 1, 0);
        for (const auto& c : coordinates_) ++starts_[slot(c) + 1];
        for (std::size_t i = 1; i < starts_.size(); ++i) starts_[i] += starts_[i - 1];
        sorted_.resize(coordinates_.size());
        next_.assign(starts_.begin(), starts_.end() - 1);
        for (const auto& c : coordinates_) sorted_[next_[slot(c)]++] = c;
    }

    bool empty() const { return coordinates_.empty(); }

    // Whether the prey lies close enough together for the short search, and whether a prey tile lies
    // exactly `ring` steps from `from` (never without the map).
    bool searchable() const { return presence_.built(); }
    bool anyOnRing(const HexCoordinate& from, std::int64_t ring) const { return presence_.anyOnRing(from, ring); }

    // The hex distance to the nearest prey tile; the largest value when there is none.
    std::int64_t distanceToNearest(const HexCoordinate& from) const {
        std::int64_t nearest = std::numeric_limits<std::int64_t>::max();
        if (coordinates_.empty()) return nearest;
        const std::int64_t bq = bucketOf(from.q) - minBucketQ_;
        const std::int64_t br = bucketOf(from.r) - minBucketR_;
        const std::int64_t lastRing = std::max({std::llabs(bq), std::llabs(bq - (widthQ_ - 1)), std::llabs(br),
                                                std::llabs(br - (widthR_ - 1))});
        for (std::int64_t ring = 0; ring <= lastRing; ++ring) {
            // Every hex of a bucket `ring` buckets away along q or r is at least this far along that axis.
            if (ring >= 1 && (ring - 1) * bucketSize + 1 >= nearest) break;
            for (std::int64_t dq = -ring; dq <= ring; ++dq) {
                const std::int64_t q = bq + dq;
                if (q < 0 || q >= widthQ_) continue;
                const bool edge = dq == -ring || dq == ring;
                for (std::int64_t dr = -ring; dr <= ring; dr += edge ? 1 : std::max<std::int64_t>(2 * ring, 1)) {
                    const std::int64_t r = br + dr;
                    if (r < 0 || r >= widthR_) continue;
                    const std::size_t bucket = static_cast<std::size_t>(q * widthR_ + r);
                    for (std::uint32_t i = starts_[bucket]; i < starts_[bucket + 1]; ++i) {
                        const HexCoordinate& target = sorted_[i];
                        const std::int64_t dQ = std::llabs(from.q - target.q);
                        const std::int64_t dR = std::llabs(from.r - target.r);
                        const std::int64_t dS = std::llabs(from.s() - target.s());
                        nearest = std::min(nearest, std::max({dQ, dR, dS}));
                    }
                }
            }
        }
        return nearest;
    }

private:
    static constexpr std::int64_t bucketSize = 8;
    // A map of bits over the prey's box: two megabytes at most.
    static constexpr std::size_t maxPresenceCells = std::size_t{1} << 24;
    static std::int64_t bucketOf(std::int64_t axial) { return floorDiv(axial, bucketSize); }
    std::size_t slot(const HexCoordinate& c) const {
        return static_cast<std::size_t>((bucketOf(c.q) - minBucketQ_) * widthR_ + (bucketOf(c.r) - minBucketR_));
    }

    std::vector<HexCoordinate> coordinates_;
    std::vector<HexCoordinate> sorted_;
    std::vector<std::uint32_t> starts_;
    std::vector<std::uint32_t> next_;
    std::int64_t minBucketQ_ = 0;
    std::int64_t minBucketR_ = 0;
    std::int64_t widthQ_ = 0;
    std::int64_t widthR_ = 0;
    HexPresenceMap presence_;
};

// The six neighbours in direction order, without a vector per tile.
std::array<HexCoordinate, 6> neighboursOf(const HexCoordinate& at) {
    std::array<HexCoordinate, 6> out;
    const auto& directions = HexCoordinate::directions();
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = {at.q + directions[i].dq, at.r + directions[i].dr};
    return out;
}

// The faction's coordinates by q, then r; nullptr when it owns none.
const TileStore::OwnedSet* ownedCoordinatesOf(const GameWorldEngine& engine, const std::string& factionID) {
    const auto& owners = engine.ownedCoordinatesByOwner();
    const auto owned = owners.find(factionID);
    return owned == owners.end() ? nullptr : &owned->second;
}

// Whether `factionID` may stand at war with anyone. Reads both relation maps loosely (a key naming the faction
// at either end counts), so a false answer is certain: the faction is hostile to no one.
bool mayBeAtWar(const GameWorldEngine& engine, const std::string& factionID) {
    const std::string_view id = factionID;
    for (const auto& [key, relation] : engine.pairwiseDiplomaticRelations()) {
        if (relation != DiplomaticRelation::hostile) continue;
        const std::string_view pair = key;
        if (pair.starts_with(id) || pair.ends_with(id)) return true;
    }
    const auto& local = engine.diplomaticRelations();
    if (factionID == GameWorldEngine::localPlayerID)
        for (const auto& [other, relation] : local)
            if (relation == DiplomaticRelation::hostile) return true;
    const auto own = local.find(factionID);
    return own != local.end() && own->second == DiplomaticRelation::hostile;
}

// A copy of the faction's tiles next to someone else's land or an unstored hex: only those can find a target
// held by another owner, and reading the others' neighbours would store nothing.
std::vector<HexCoordinate> contactCoordinatesCopy(GameWorldEngine& engine, const std::string& factionID) {
    const TileStore::OwnedSet* contact = engine.contactCoordinates(factionID);
    return contact ? std::vector<HexCoordinate>(contact->begin(), contact->end()) : std::vector<HexCoordinate>{};
}

bool isBorderTile(GameWorldEngine& engine, const HexCoordinate& at, const std::string& factionID) {
    for (const auto& neighbour : neighboursOf(at)) {
        if (!isOwnedBy(engine.tileRef(neighbour), factionID)) return true;
    }
    return false;
}

// Whether a horde may hunt a tile of this owner.
bool isRaiderPrey(GameWorldEngine& engine, const std::string& hordeID, const std::string& owner) {
    if (owner == hordeID || engine.isRaiderFaction(owner)) return false;
    // An authoritative client leaves other humans' tiles to the server.
    return !engine.isAuthoritativeMultiplayerClient() || owner == GameWorldEngine::localPlayerID ||
           engine.aiFactions().count(owner) != 0;
}

// The hordes' prey index, kept while the prey's land stands still: every horde hunts the same owners, and
// most moves in a turn are hordes taking wild land, which changes no prey. Valid for one store only.
const PreyIndex& raiderPreyIndex(const std::string& hordeID, GameWorldEngine& engine) {
    struct Kept {
        std::uint64_t store = 0;
        std::vector<std::pair<std::string, std::uint64_t>> owners;
        std::vector<HexCoordinate> shielded;
        PreyIndex index;
        bool valid = false;
    };
    thread_local Kept kept;
    // The owners by reference: their names are copied only when the index is built again.
    thread_local std::vector<std::pair<const std::string*, std::uint64_t>> owners;
    owners.clear();
    for (const auto& [owner, coordinates] : engine.ownedCoordinatesByOwner())
        if (isRaiderPrey(engine, hordeID, owner)) owners.emplace_back(&owner, engine.ownedCoordinatesStamp(owner));
    std::sort(owners.begin(), owners.end(), [](const auto& a, const auto& b) { return *a.first < *b.first; });
    const auto sameOwners = [&] {
        return std::equal(kept.owners.begin(), kept.owners.end(), owners.begin(), owners.end(),
                          [](const auto& k, const auto& o) { return k.second == o.second && k.first == *o.first; });
    };
    const TileStore::OwnedSet& shielded = engine.shieldedCoordinates();
    if (kept.valid && kept.store == engine.tileStoreIdentity() && sameOwners() &&
        std::equal(kept.shielded.begin(), kept.shielded.end(), shielded.begin(), shielded.end()))
        return kept.index;
    kept.valid = false;
    kept.index.rebuild(AIRivalEngine::raiderTargetCoordinates(hordeID, engine));
    kept.store = engine.tileStoreIdentity();
    kept.owners.clear();
    for (const auto& [owner, stamp] : owners) kept.owners.emplace_back(*owner, stamp);
    kept.shielded.assign(shielded.begin(), shielded.end());
    kept.valid = true;
    return kept.index;
}

// A tile as the turn's step found it: where, and how much HX it held.
struct TileHX {
    HexCoordinate coordinate;
    std::int64_t hx = 0;
};

// The buffers of a horde's ranking of its tiles, kept across turns. Out of line: a reference to a thread's
// own variable would otherwise be looked up again at every use.
struct RankingScratch {
    std::vector<TileHX> ranked;
    std::vector<std::int64_t> distances;
    std::vector<std::uint32_t> weak;
    std::vector<std::uint32_t> nearest;
};

[[gnu::noinline]] RankingScratch& rankingScratch() {
    thread_local RankingScratch scratch;
    return scratch;
}

// A horde's tiles that may attack, kept across turns (out of line for the same reason).
[[gnu::noinline]] std::vector<TileHX>& raiderSources() {
    thread_local std::vector<TileHX> sources;
    return sources;
}

// Hands `indices` to `act` in the order of `before` while the budget lasts. The budget runs out long before
// most are reached: they are put in order a batch at a time, as far as it goes.
template <typename Before, typename Act>
void inOrderWhileBudget(std::vector<std::uint32_t>& indices, const std::int64_t& budget, Before before, Act act) {
    constexpr std::size_t batch = 64;
    for (std::size_t done = 0; done < indices.size() && budget > 0;) {
        const auto first = indices.begin() + static_cast<std::ptrdiff_t>(done);
        const auto last = indices.begin() + static_cast<std::ptrdiff_t>(std::min(indices.size(), done + batch));
        std::nth_element(first, last - 1, indices.end(), before);
        std::sort(first, last, before);
        for (auto it = first; it != last && budget > 0; ++it) act(*it);
        done = static_cast<std::size_t>(last - indices.begin());
    }
}

void reinforceWeakTiles(GameWorldEngine& engine, const std::string& factionID, const std::vector<TileHX>& tiles,
                        std::int64_t& budget) {
    for (const TileHX& tile : tiles) {
        if (budget <= 0) break;
        if (tile.hx > weakTileHX || tile.hx >= engine.maxTileHXCapacity(tile.coordinate, factionID)) continue;
        if (attempt([&] { engine.reinforceTile(factionID, tile.coordinate, 1); })) budget -= 1;
    }
}

} // namespace

void AIRivalEngine::executeFortification(const std::string& factionID, AIArchetype archetype,
                                         GameWorldEngine& engine) {
    const auto found = engine.players().find(factionID);
    if (found == engine.players().end()) return;
    const std::int64_t balance = found->second.hxBalance;

    if (archetype == AIArchetype::raiderHorde) {
        engine.grantBonusHX(RaiderTuning::raiderBonusHXPerTick, factionID);
        std::int64_t budget = engine.players().at(factionID).hxBalance;
        // Nothing to spend: neither the weak tiles nor the front get anything.
        if (budget < 1) return;

        // Coordinates and HX only: a horde holds most of the land late in a game. Kept across turns.
        RankingScratch& scratch = rankingScratch();
        std::vector<TileHX>& ranked = scratch.ranked;
        std::vector<std::int64_t>& distances = scratch.distances;
        std::vector<std::uint32_t>& weak = scratch.weak;
        ranked.clear();
        distances.clear();
        weak.clear();
        if (const TileStore::OwnedSet* owned = ownedCoordinatesOf(engine, factionID)) {
            ranked.reserve(owned->size());
            for (const HexCoordinate& at : *owned) ranked.push_back({at, engine.storedTileHX(at)});
        }
        if (ranked.empty()) return;

        // Nearest the prey first (no prey: all equally far), then the richer stack, then q, r.
        const PreyIndex& prey = raiderPreyIndex(factionID, engine);
        const auto before = [&](std::uint32_t a, std::uint32_t b) {
            return std::make_tuple(distances[a], -ranked[a].hx, ranked[a].coordinate.q, ranked[a].coordinate.r) <
                   std::make_tuple(distances[b], -ranked[b].hx, ranked[b].coordinate.q, ranked[b].coordinate.r);
        };
        // The distances are measured only once the nearest weak tiles have not used up the budget: the
        // weak tiles' for their order, the others' only for the front.
        constexpr std::int64_t unmeasured = -1;
        const auto measure = [&](const auto& indices) {
            if (distances.empty()) distances.assign(ranked.size(), unmeasured);
            for (const std::uint32_t index : indices)
                if (distances[index] == unmeasured)
                    distances[index] = prey.distanceToNearest(ranked[index].coordinate);
        };
        const auto reinforceWeak = [&](std::uint32_t index) {
            const TileHX& tile = ranked[index];
            if (tile.hx >= engine.maxTileHXCapacity(tile.coordinate, factionID)) return;
            if (attempt([&] { engine.reinforceTile(factionID, tile.coordinate, 1); })) budget -= 1;
        };
        for (std::uint32_t i = 0; i < ranked.size(); ++i)
            if (ranked[i].hx <= weakTileHX) weak.push_back(i);

        // The budget mostly runs out on the first weak tile, so the weak tiles nearest the prey go first:
        // found ring by ring around all of them at once, stopping at the first ring that meets any prey.
        std::vector<std::uint32_t>& nearest = scratch.nearest;
        nearest.clear();
        std::int64_t reach = 0;
        for (; reach <= nearbyPreyReach && prey.searchable(); ++reach) {
            for (const std::uint32_t index : weak)
                if (prey.anyOnRing(ranked[index].coordinate, reach)) nearest.push_back(index);
            if (!nearest.empty()) break;
        }
        if (!nearest.empty()) {
            inOrderWhileBudget(nearest, budget, [&](std::uint32_t a, std::uint32_t b) {
                return std::make_tuple(-ranked[a].hx, ranked[a].coordinate.q, ranked[a].coordinate.r) <
                       std::make_tuple(-ranked[b].hx, ranked[b].coordinate.q, ranked[b].coordinate.r);
            }, reinforceWeak);
            if (budget <= 0) return;
            // What is left follows in the full order.
            measure(weak);
            std::erase_if(weak, [&](std::uint32_t index) { return distances[index] == reach; });
        }
        measure(weak);

        inOrderWhileBudget(weak, budget, before, reinforceWeak);

        if (budget >= 1) {
            measure(std::views::iota(std::uint32_t{0}, static_cast<std::uint32_t>(ranked.size())));
            std::uint32_t front = 0;
            for (std::uint32_t i = 1; i < ranked.size(); ++i)
                if (before(i, front)) front = i;
            const HexCoordinate frontTile = ranked[front].coordinate;
            const std::int64_t room = engine.maxTileHXCapacity(frontTile, factionID) - engine.tile(frontTile).hx;
            const std::int64_t amount = std::min(room, budget);
            if (amount >= 1) attempt([&] { engine.reinforceTile(factionID, frontTile, amount); });
        }
        return;
    }

    // The tiles as the step found them: where, their HX and whether a structure stood there.
    struct Found {
        HexCoordinate coordinate;
        std::int64_t hx = 0;
        bool improved = false;
    };
    std::vector<Found> tiles;
    const auto& owners = engine.ownedCoordinatesByOwner();
    if (const auto owned = owners.find(factionID); owned != owners.end()) {
        tiles.reserve(owned->second.size());
        for (const HexCoordinate& at : owned->second) {
            const HexTile& tile = *engine.findTile(at);
            tiles.push_back({at, tile.hx, tile.improvement.has_value()});
        }
    }
    if (archetype == AIArchetype::defensiveHermit) {
        const std::int64_t markets = engine.ownedStructureCount(RegionalImprovement::market, factionID);
        const std::int64_t marketThresholdHX = markets == 0 ? 6 : markets == 1 ? 8 : 10;
        for (const Found& tile : tiles) {
            if (tile.improved || tile.hx < marketThresholdHX || !isBorderTile(engine, tile.coordinate, factionID))
                continue;
            if (attempt([&] { engine.buildImprovement(factionID, tile.coordinate, RegionalImprovement::market); }))
                engine.recordPlayerActivity(factionID);
        }
        if (balance > 0) {
            for (const Found& tile : tiles) {
                if (tile.hx > weakTileHX) continue;
                if (attempt([&] { engine.upgradeTile(factionID, tile.coordinate, 0, 1, 1); }))
                    engine.recordPlayerActivity(factionID);
            }
        }
    }

    std::int64_t budget = balance;
    std::vector<TileHX> weak;
    weak.reserve(tiles.size());
    for (const Found& tile : tiles) weak.push_back({tile.coordinate, tile.hx});
    reinforceWeakTiles(engine, factionID, weak, budget);
}

void AIRivalEngine::executeTacticalCombatAndExpansion(const std::string& factionID, AIArchetype archetype,
                                                      GameWorldEngine& engine) {
    if (archetype == AIArchetype::raiderHorde) {
        executeRaiderCombatAndMarch(factionID, engine);
        return;
    }
    const auto found = engine.players().find(factionID);
    if (found == engine.players().end()) return;
    const std::string displayName = found->second.displayName;

    // Tiles are read in place: reads only add wild tiles, a refused attack changes nothing, and the first
    // success ends the step.
    // Only a conqueror turns on a faction it is not at war with; anyone else at peace with all has no target.
    // The border hexes are still read, as the search would store the same wild tiles.
    const bool mayAttack = archetype == AIArchetype::ambitiousConqueror || mayBeAtWar(engine, factionID);
    DefenseMemo defenseOf;
    // Each owner's relation is looked up once, and again only after a declaration of war.
    OwnerMemo<DiplomaticRelation> relationTo;
    for (const HexCoordinate& at : contactCoordinatesCopy(engine, factionID)) {
        if (engine.storedTileHX(at) < minimumSourceHX) continue;
        if (!mayAttack) {
            for (const auto& neighbour : neighboursOf(at)) readTile(engine, neighbour);
            continue;
        }
        const HexTile& source = *engine.findTile(at);
        const std::int64_t committed = source.hx - 1;
        const std::int64_t attackValue = source.attackLevel + committed;

        for (const auto& neighbour : neighboursOf(at)) {
            const HexTile& target = readTile(engine, neighbour);
            const std::string* ownerPtr = ownerOf(target);
            if (!ownerPtr || *ownerPtr == factionID) continue;

            const DiplomaticRelation relation =
                relationTo(*ownerPtr, [&] { return engine.diplomaticRelation(factionID, *ownerPtr); });
            if (relation != DiplomaticRelation::hostile) {
                // Only a conqueror turns on a faction it is not at war with, and only when it would win.
                if (archetype != AIArchetype::ambitiousConqueror) continue;
                if (defenseOf.atLeast(engine, target, attackValue)) continue;
                engine.declareWar(std::string(*ownerPtr), factionID);
                defenseOf.forget();
                relationTo.forget();
            }
            if (defenseOf.atLeast(engine, readTile(engine, neighbour), attackValue)) continue;

            CombatResolution resolution;
            if (!attempt([&] {
                    resolution = engine.launchTacticalAttack(factionID, at, neighbour, committed);
                }))
                continue;
            engine.emitShardEvent(neighbour.shardID(), neighbour,
                                  "⚔️ [Rival Combat] " + displayName + " attacked " + neighbour.description() + "! " +
                                      resolution.summary);
            return;
        }
    }

    // Only a tile with a neighbour not its own can have wild land beside it.
    const TileStore::OwnedSet* edge = engine.edgeCoordinates(factionID);
    for (const HexCoordinate& at : edge ? std::vector<HexCoordinate>(edge->begin(), edge->end())
                                        : std::vector<HexCoordinate>{}) {
        if (engine.storedTileHX(at) < minimumSourceHX) continue;
        std::optional<HexCoordinate> candidate;
        for (const auto& neighbour : neighboursOf(at)) {
            if (isWildTile(readTile(engine, neighbour))) {
                candidate = neighbour;
                break;
            }
        }
        if (!candidate) continue;
        if (!attempt([&] { engine.claimWildTile(factionID, at, *candidate); })) continue;
        engine.emitShardEvent(candidate->shardID(), *candidate,
                              "🚩 " + displayName + " expanded border to " + candidate->description() + ".");
        return;
    }
}

std::vector<HexCoordinate> AIRivalEngine::raiderTargetCoordinates(const std::string& factionID,
                                                                  GameWorldEngine& engine) {
    std::vector<HexCoordinate> prey;
    const TileStore::OwnedSet& shielded = engine.shieldedCoordinates();
    for (const auto& [owner, coordinates] : engine.ownedCoordinatesByOwner()) {
        if (!isRaiderPrey(engine, factionID, owner)) continue;
        // Both lists ascend by q, r: the shielded ones are stepped over in one pass, not looked up.
        auto shield = shielded.begin();
        for (const auto& coordinate : coordinates) {
            while (shield != shielded.end() && *shield < coordinate) ++shield;
            if (shield == shielded.end() || *shield != coordinate) prey.push_back(coordinate);
        }
    }
    return prey;
}

void AIRivalEngine::executeRaiderCombatAndMarch(const std::string& factionID, GameWorldEngine& engine) {
    const auto found = engine.players().find(factionID);
    if (found == engine.players().end()) return;
    const std::string displayName = found->second.displayName;
    std::set<HexCoordinate> acted;

    std::vector<TileHX>& sources = raiderSources();
    sources.clear();
    // Prey is always someone else's land: the other tiles cannot attack, and an attack only ever turns prey
    // into the horde's own land, which makes no other tile of the horde face anyone new.
    if (const TileStore::OwnedSet* contact = engine.contactCoordinates(factionID))
        for (const HexCoordinate& at : *contact)
            if (const std::int64_t hx = engine.storedTileHX(at); hx >= minimumSourceHX)
                sources.push_back({at, hx});
    std::stable_sort(sources.begin(), sources.end(), [](const TileHX& a, const TileHX& b) { return a.hx > b.hx; });

    std::int64_t attacks = 0;
    DefenseMemo defenseOf;
    // Whether an owner is prey is worked out once per owner, and again after an attack (which may end a
    // horde).
    OwnerMemo<bool> isPrey;
    for (const TileHX& listed : sources) {
        if (attacks >= RaiderTuning::maxAttacksPerTick) break;
        // Read in place: nothing below writes a tile before the attack, and the attack is the last read.
        const HexTile& source = readTile(engine, listed.coordinate);
        if (!isOwnedBy(source, factionID) || source.hx < minimumSourceHX) continue;
        const HexCoordinate from = source.coordinate;
        const std::int64_t committed = source.hx - 1;
        const std::int64_t attackValue = source.attackLevel + committed;

        // Weakest defence first; then the richer stack; then direction order.
        std::optional<std::tuple<std::int64_t, std::int64_t, std::size_t>> best;
        const HexTile* chosen = nullptr;
        const auto& directions = HexCoordinate::directions();
        for (std::size_t i = 0; i < directions.size(); ++i) {
            const HexTile& target = readTile(engine, {from.q + directions[i].dq, from.r + directions[i].dr});
            const std::string* owner = ownerOf(target);
            if (!owner || target.starterShieldTurns > 0) continue;
            if (!isPrey(*owner, [&] { return isRaiderPrey(engine, factionID, *owner); })) continue;
            if (defenseOf.atLeast(engine, target, attackValue)) continue;
            const std::int64_t defense = defenseOf(engine, target);
            const std::tuple<std::int64_t, std::int64_t, std::size_t> rank{defense, -target.hx, i};
            if (!best || rank < *best) {
                best = rank;
                chosen = &target;
            }
        }
        if (!chosen) continue;

        // What the event reports, as the target stood before the attack.
        const HexCoordinate targetAt = chosen->coordinate;
        const std::int64_t targetHX = chosen->hx;
        const std::string victim = *ownerOf(*chosen);
        if (engine.diplomaticRelation(factionID, victim) != DiplomaticRelation::hostile) {
            engine.declareWar(victim, factionID);
            defenseOf.forget();
        }
        CombatResolution resolution;
        if (!attempt([&] { resolution = engine.launchTacticalAttack(factionID, from, targetAt, committed); }))
            continue;
        defenseOf.forget();
        isPrey.forget();
        acted.insert(from);
        attacks += 1;
        engine.recordRaiderAttackEvent(displayName, targetAt, victim, -targetHX, resolution.attackerWon, engine.now());
    }

    const PreyIndex& prey = raiderPreyIndex(factionID, engine);
    if (prey.empty()) return;
    // Read in place: a refused claim changes nothing, and the first success ends the step. Only a tile with
    // a neighbour not its own can have wild land beside it.
    const TileStore::OwnedSet* edge = engine.edgeCoordinates(factionID);
    if (!edge) return;
    for (const HexCoordinate& at : *edge) {
        if (engine.storedTileHX(at) < minimumSourceHX || acted.count(at)) continue;
        std::optional<std::tuple<std::int64_t, std::int64_t, std::int64_t>> best;
        for (const auto& neighbour : neighboursOf(at)) {
            const HexTile& candidate = readTile(engine, neighbour);
            if (!isWildTile(candidate) || candidate.landmark) continue;
            const std::tuple<std::int64_t, std::int64_t, std::int64_t> rank{prey.distanceToNearest(neighbour),
                                                                             neighbour.q, neighbour.r};
            if (!best || rank < *best) best = rank;
        }
        if (!best) continue;
        const HexCoordinate target{std::get<1>(*best), std::get<2>(*best)};
        if (attempt([&] { engine.claimWildTile(factionID, at, target); })) return;
    }
}

} // namespace tessavo
