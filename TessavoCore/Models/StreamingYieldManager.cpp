/*
 * Runs a 600-second style cycle timer for each owned tile and turns finished cycles into harvests
 * of 1 HX. A tick first drops timers of tiles the player has lost, then advances the rest in
 * coordinate order and adds each harvest to the player's streamed credit. The turn pulse later
 * spends that credit against tile income, so HX already streamed is not paid twice. Timers, owners
 * and harvest counts are separate maps that share the coordinate as key, and a stored timer counts
 * for a player only while the owner map names that player.
 */
#include "Models/StreamingYieldManager.h"

#include "Foundation/Keyed.h"

#include <algorithm>
#include <cmath>

namespace tessavo {

namespace {

// Harvest when the cycle is complete up to this many seconds.
constexpr double kHarvestTolerance = 0.000001;
// A stored cycle that differs from the new one by more than this changed length.
constexpr double kCycleChangeTolerance = 0.00001;
// Timers whose remaining seconds lie this close sort by coordinate.
constexpr double kRemainingTieTolerance = 0.01;

// NaN needs its own test because it compares false with everything and would pass a plain `value <
// 0`. Positive infinity is kept as it is.
double nonNegative(double value) { return (std::isnan(value) || value < 0) ? 0.0 : value; }

double unitClamped(double value) {
    if (std::isnan(value) || value < 0) return 0.0;
    return value > 1 ? 1.0 : value;
}

std::optional<std::string> ownerOf(const HexTile& tile) { return tile.ownership.ownerID(); }

bool isOwnedBy(const HexTile& tile, const std::string& playerID) {
    const auto owner = ownerOf(tile);
    return owner && *owner == playerID;
}

std::int64_t bonusOf(const HexTile& tile) { return tile.landmark ? tile.landmark->turnHXBonus : 0; }

// The number of cycles that fit into 600 seconds: no bonus gives 1, a bonus of 2 gives 3 and so a
// cycle of 200 seconds. A bonus of -1 or lower makes it zero or negative, so it must be tested
// before a cycle length is divided by it.
std::int64_t divisorOf(const HexTile& tile) { return 1 + bonusOf(tile); }

bool produces(const HexTile& tile) { return ownerOf(tile).has_value() && !tile.isUnderSiege; }

// Progress and rate are given as explicit zeros. The cycle length of 0 marks the timer as stopped,
// and the next tick that finds the tile producing again starts it from nothing.
TileStreamingYieldState stoppedTimer(const HexCoordinate& coordinate) { return {coordinate, 0, 0, 0, 0}; }

// The divisor must be positive. A divisor of 2 gives a 300-second cycle at 12 harvests per hour.
TileStreamingYieldState freshTimer(const HexCoordinate& coordinate, std::int64_t divisor) {
    const double cycle = StreamingYieldManager::globalTurnDurationSeconds / static_cast<double>(divisor);
    return {coordinate, cycle, 0, 0, 3600.0 / cycle};
}

} // namespace

// With a cycle of 600, 150 seconds accumulated and no progress or rate given, progress becomes
// 0.25 and the rate 6 per hour. A cycle of 0 gives 0 for both, which avoids a division by zero.
TileStreamingYieldState::TileStreamingYieldState(HexCoordinate coordinate, double cycleDurationSeconds,
                                                 double accumulatedSeconds, std::optional<double> progress,
                                                 std::optional<double> yieldRatePerHour)
    : coordinate(coordinate), cycleDurationSeconds(nonNegative(cycleDurationSeconds)),
      accumulatedSeconds(nonNegative(accumulatedSeconds)) {
    // `this->` is needed here: the parameter of the same name still holds the uncorrected value,
    // which may be negative or NaN.
    const double cycle = this->cycleDurationSeconds;
    const double derivedProgress = cycle > 0 ? unitClamped(this->accumulatedSeconds / cycle) : 0.0;
    this->progress = progress ? unitClamped(*progress) : derivedProgress;
    this->yieldRatePerHour = yieldRatePerHour ? nonNegative(*yieldRatePerHour) : (cycle > 0 ? 3600.0 / cycle : 0.0);
}

// Never negative: a timer that has run past its cycle has 0 seconds left, and so has a stopped
// one.
double TileStreamingYieldState::remainingSecondsInCycle() const {
    if (cycleDurationSeconds > 0) return std::max(cycleDurationSeconds - accumulatedSeconds, 0.0);
    return 0;
}

void to_json(Json& j, const TileStreamingYieldState& state) {
    j = Json::object();
    keyed::put(j, "coordinate", state.coordinate);
    keyed::put(j, "cycleDurationSeconds", state.cycleDurationSeconds);
    keyed::put(j, "accumulatedSeconds", state.accumulatedSeconds);
    keyed::put(j, "progress", state.progress);
    keyed::put(j, "yieldRatePerHour", state.yieldRatePerHour);
}

// No field gets a default here, and progress and rate are taken as stored, not derived again from
// the cycle.
void from_json(const ParsedJson& j, TileStreamingYieldState& state) {
    state.coordinate = keyed::required<HexCoordinate>(j, "coordinate");
    state.cycleDurationSeconds = keyed::required<double>(j, "cycleDurationSeconds");
    state.accumulatedSeconds = keyed::required<double>(j, "accumulatedSeconds");
    state.progress = keyed::required<double>(j, "progress");
    state.yieldRatePerHour = keyed::required<double>(j, "yieldRatePerHour");
}

void to_json(Json& j, const StreamingYieldHarvest& harvest) {
    j = Json::object();
    keyed::put(j, "id", harvest.id);
    keyed::put(j, "coordinate", harvest.coordinate);
    keyed::put(j, "hxDelta", harvest.hxDelta);
    keyed::put(j, "resources", harvest.resources);
}

void from_json(const ParsedJson& j, StreamingYieldHarvest& harvest) {
    harvest.id = keyed::required<UUID>(j, "id");
    harvest.coordinate = keyed::required<HexCoordinate>(j, "coordinate");
    harvest.hxDelta = keyed::required<std::int64_t>(j, "hxDelta");
    harvest.resources = keyed::required<ResourceBundle>(j, "resources");
}

StreamingYieldManager::StreamingYieldManager(std::map<HexCoordinate, TileStreamingYieldState> tileStates,
                                             std::map<std::string, std::int64_t> streamedHXCreditByPlayer,
                                             std::map<HexCoordinate, std::string> ownerByCoordinate,
                                             std::map<HexCoordinate, std::int64_t> totalHarvestCountByCoordinate)
    : tileStates(std::move(tileStates)), streamedHXCreditByPlayer(std::move(streamedHXCreditByPlayer)),
      ownerByCoordinate(std::move(ownerByCoordinate)),
      totalHarvestCountByCoordinate(std::move(totalHarvestCountByCoordinate)) {}

// The maps are emptied together so that no owner entry or harvest count outlives its timer. Credit
// that no turn has reconciled is dropped as well.
void StreamingYieldManager::reset() {
    tileStates.clear();
    streamedHXCreditByPlayer.clear();
    ownerByCoordinate.clear();
    totalHarvestCountByCoordinate.clear();
}

// Uses `new` because the copy constructor is private: std::make_shared could not reach it. Copying
// therefore happens through this method and not by accident.
std::shared_ptr<StreamingYieldManager> StreamingYieldManager::copy() const {
    return std::shared_ptr<StreamingYieldManager>(new StreamingYieldManager(*this));
}

// 0 means that the tile has no cycle: it is unowned, under siege or has a divisor below 1. Test
// for it before dividing by the result.
double StreamingYieldManager::cycleDurationSeconds(const HexTile& tile) {
    const auto divisor = divisorOf(tile);
    if (!produces(tile) || divisor <= 0) return 0;
    return globalTurnDurationSeconds / static_cast<double>(divisor);
}

double StreamingYieldManager::yieldRatePerHour(const HexTile& tile) {
    const double cycle = cycleDurationSeconds(tile);
    return cycle > 0 ? 3600.0 / cycle : 0.0;
}

// Both arguments are ignored and each cycle brings the zero bundle, so a harvest carries its value
// in hxDelta alone.
ResourceBundle StreamingYieldManager::resourceTrickle(const HexTile&, std::int64_t) { return ResourceBundle::zero(); }

std::vector<StreamingYieldHarvest> StreamingYieldManager::tickStreamingYields(double deltaSeconds, const TileMap& tiles,
                                                                              const std::string& ownerID) {
    // An infinite delta would harvest for ever.
    if (!std::isfinite(deltaSeconds) || deltaSeconds < 0) return {};

    // Forgets the tiles this player held at an earlier tick but no longer owns, or that have left
    // the map. Entries of other players stay until those players are ticked.
    for (auto it = ownerByCoordinate.begin(); it != ownerByCoordinate.end();) {
        if (it->second != ownerID) {
            ++it;
            continue;
        }
        const auto tile = tiles.find(it->first);
        if (tile != tiles.end() && isOwnedBy(tile->second, ownerID)) {
            ++it;
            continue;
        }
        // The owner entry goes last, because `it->first` is the key for the other two erasures.
        // Its erase returns the next entry, which keeps the loop valid.
        tileStates.erase(it->first);
        totalHarvestCountByCoordinate.erase(it->first);
        it = ownerByCoordinate.erase(it);
    }

    // The tile map is unordered, so the tiles are sorted before harvesting to give the same
    // harvest order on each run. The pointers refer into `tiles`, which must not change during the
    // tick.
    std::vector<std::pair<HexCoordinate, const HexTile*>> owned;
    for (const auto& [coordinate, tile] : tiles)
        if (isOwnedBy(tile, ownerID)) owned.emplace_back(coordinate, &tile);
    std::sort(owned.begin(), owned.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

    std::vector<StreamingYieldHarvest> harvests;
    for (const auto& [coordinate, tile] : owned) {
        const auto ownerEntry = ownerByCoordinate.find(coordinate);
        // Read before the owner entry is overwritten below. Afterwards the tile would always look
        // like the player's own, and someone who captured it would inherit the time accumulated by
        // the former owner.
        const bool wasOwnersTimer = ownerEntry != ownerByCoordinate.end() && ownerEntry->second == ownerID;
        ownerByCoordinate.insert_or_assign(coordinate, ownerID);

        const auto divisor = divisorOf(*tile);
        // A siege discards the partial cycle instead of pausing it. The owner entry is already
        // written, so the tile still counts as this player's, and the test also keeps a zero
        // divisor out of the division below.
        if (tile->isUnderSiege || divisor <= 0) {
            tileStates.insert_or_assign(coordinate, stoppedTimer(coordinate));
            continue;
        }
        const double cycle = globalTurnDurationSeconds / static_cast<double>(divisor);
        const double rate = 3600.0 / cycle;

        double accumulated = 0;
        if (const auto stored = tileStates.find(coordinate); wasOwnersTimer && stored != tileStates.end()) {
            const auto& timer = stored->second;
            // A timer at 300 of 600 seconds whose tile gains a bonus of 1 has a new cycle of 300
            // and continues at 0.5 * 300 = 150 seconds; carrying over the 300 seconds would
            // complete a cycle at once. A stopped timer has cycle 0, so it does not count as
            // changed and contributes its 0 seconds.
            const bool cycleChanged = timer.cycleDurationSeconds > 0 &&
                                      std::abs(timer.cycleDurationSeconds - cycle) > kCycleChangeTolerance;
            // A cycle that changes length keeps the fraction already done. A stored timer holds less than one
            // cycle (every tick harvests the full ones), so more, from a saved world, counts as one cycle: a
            // tick can never harvest without end.
            accumulated = cycleChanged ? std::min(timer.progress, 1.0) * cycle
                                       : std::min(timer.accumulatedSeconds, cycle);
        }
        accumulated += deltaSeconds;

        // One long tick can finish several cycles: 100 stored seconds plus a delta of 1300 against
        // a cycle of 600 give two harvests and leave 200. The tolerance lets a sum that rounding
        // left just short of the cycle still count, and the max below turns the tiny negative
        // remainder into 0.
        while (accumulated + kHarvestTolerance >= cycle) {
            // A missing count starts at 0 and is raised before use, so the first cycle has number
            // 1.
            const auto cycleNumber = ++totalHarvestCountByCoordinate[coordinate];
            harvests.push_back({UUID::generate(), coordinate, 1, resourceTrickle(*tile, cycleNumber)});
            // Must rise by the same amount as the harvest's hxDelta, since the turn pulse deducts
            // this credit from tile income.
            ++streamedHXCreditByPlayer[ownerID];
            accumulated = std::max(accumulated - cycle, 0.0);
        }

        TileStreamingYieldState timer;
        timer.coordinate = coordinate;
        timer.cycleDurationSeconds = cycle;
        timer.accumulatedSeconds = std::max(accumulated, 0.0);
        timer.progress = unitClamped(accumulated / cycle);
        timer.yieldRatePerHour = rate;
        tileStates.insert_or_assign(coordinate, timer);
    }
    return harvests;
}

// Negative incomes count as 0, and credit is set against tile income only, so trade income is paid
// in full. With credit 5, tile income 8 and trade income 2, 5 are consumed and 3 + 2 = 5 are
// returned. With credit 12 instead, 8 are consumed, 4 stay for the next turn and only the 2 from
// trade are returned.
std::int64_t StreamingYieldManager::reconcileGlobalTurnPulse(const std::string& playerID, std::int64_t tileTurnIncome,
                                                             std::int64_t tradeRouteIncome) {
    const std::int64_t tileIncome = std::max<std::int64_t>(tileTurnIncome, 0);
    const std::int64_t tradeIncome = std::max<std::int64_t>(tradeRouteIncome, 0);
    const auto entry = streamedHXCreditByPlayer.find(playerID);
    const std::int64_t credit = entry != streamedHXCreditByPlayer.end() ? entry->second : 0;
    const std::int64_t consumed = std::min(credit, tileIncome);
    streamedHXCreditByPlayer.insert_or_assign(playerID, std::max<std::int64_t>(credit - consumed, 0));

    const std::int64_t remaining = tileIncome - consumed;
    if (remaining > 0) {
        // The turn itself pays tile HX here, so cycles under way start again from 0. When credit
        // covers the whole tile income, the timers run on undisturbed.
        resetAccumulators(playerID);
        return remaining + tradeIncome;
    }
    return tradeIncome;
}

// Goes by the recorded owners, not by the tile map, so it reaches the tiles known from the
// player's last tick. Cycle length, rate, harvest counts and credit stay as they are.
void StreamingYieldManager::resetAccumulators(const std::string& playerID) {
    for (const auto& [coordinate, owner] : ownerByCoordinate) {
        if (owner != playerID) continue;
        const auto timer = tileStates.find(coordinate);
        if (timer == tileStates.end()) continue;
        timer->second.accumulatedSeconds = 0;
        timer->second.progress = 0;
    }
}

// Returns a copy of the timer as last stored, or nothing for a coordinate without one.
std::optional<TileStreamingYieldState> StreamingYieldManager::state(const HexCoordinate& coordinate) const {
    const auto it = tileStates.find(coordinate);
    if (it == tileStates.end()) return std::nullopt;
    return it->second;
}

std::vector<TileStreamingYieldState> StreamingYieldManager::activeStates(const std::string& playerID,
                                                                         const TileMap& tiles) const {
    std::vector<TileStreamingYieldState> states;
    for (const auto& [coordinate, tile] : tiles) {
        if (!isOwnedBy(tile, playerID)) continue;
        const auto stored = tileStates.find(coordinate);
        const auto owner = ownerByCoordinate.find(coordinate);
        // A stored timer is used only if it was recorded for this player. A tile captured since
        // the last tick shows a fresh full cycle instead of the former owner's progress, and
        // nothing is stored for it here.
        if (stored != tileStates.end() && owner != ownerByCoordinate.end() && owner->second == playerID) {
            states.push_back(stored->second);
        } else if (produces(tile) && divisorOf(tile) > 0) {
            states.push_back(freshTimer(coordinate, divisorOf(tile)));
        }
    }
    // Coordinate order first, so that the result does not depend on the order of the tile map.
    std::sort(states.begin(), states.end(),
              [](const auto& a, const auto& b) { return a.coordinate < b.coordinate; });
    std::stable_sort(states.begin(), states.end(), [](const auto& a, const auto& b) {
        const double ra = a.remainingSecondsInCycle();
        const double rb = b.remainingSecondsInCycle();
        if (std::abs(ra - rb) > kRemainingTieTolerance) return ra < rb;
        return a.coordinate < b.coordinate;
    });
    return states;
}

// A tile's divisor equals its harvests in 600 seconds, so adding divisors gives the total
// directly: tiles with bonuses 0 and 2 give 1 + 3 = 4.
std::int64_t StreamingYieldManager::totalYieldRatePer10Minutes(const std::string& playerID,
                                                               const TileMap& tiles) const {
    std::int64_t total = 0;
    for (const auto& [coordinate, tile] : tiles)
        if (isOwnedBy(tile, playerID) && !tile.isUnderSiege) total += divisorOf(tile);
    return total;
}

// The same two tiles give 6 + 18 = 24 per hour. Tiles under siege add 0 through their missing
// cycle.
double StreamingYieldManager::totalYieldRatePerHour(const std::string& playerID, const TileMap& tiles) const {
    double total = 0;
    for (const auto& [coordinate, tile] : tiles)
        if (isOwnedBy(tile, playerID)) total += yieldRatePerHour(tile);
    return total;
}

// The three maps keyed by coordinate need encodeFlatMap, because a JSON object can only have
// strings as keys.
void to_json(Json& j, const StreamingYieldManager& manager) {
    j = Json::object();
    j["tileStates"] = keyed::encodeFlatMap(manager.tileStates);
    keyed::put(j, "streamedHXCreditByPlayer", manager.streamedHXCreditByPlayer);
    j["ownerByCoordinate"] = keyed::encodeFlatMap(manager.ownerByCoordinate);
    j["totalHarvestCountByCoordinate"] = keyed::encodeFlatMap(manager.totalHarvestCountByCoordinate);
}

// An absent map becomes an empty one, so nothing from the manager's earlier state survives. Timers
// loaded without their owner entries start again from 0 at the next tick, as no player is recorded
// for them.
void from_json(const ParsedJson& j, StreamingYieldManager& manager) {
    using States = std::map<HexCoordinate, TileStreamingYieldState>;
    using Credits = std::map<std::string, std::int64_t>;
    using Owners = std::map<HexCoordinate, std::string>;
    using Counts = std::map<HexCoordinate, std::int64_t>;
    manager.tileStates = keyed::optionalFlatMap<States>(j, "tileStates").value_or(States{});
    manager.streamedHXCreditByPlayer = keyed::optional<Credits>(j, "streamedHXCreditByPlayer").value_or(Credits{});
    manager.ownerByCoordinate = keyed::optionalFlatMap<Owners>(j, "ownerByCoordinate").value_or(Owners{});
    manager.totalHarvestCountByCoordinate =
        keyed::optionalFlatMap<Counts>(j, "totalHarvestCountByCoordinate").value_or(Counts{});
}

} // namespace tessavo
