#pragma once

#include "Foundation/Json.h"
#include "Foundation/UUID.h"
#include "Models/HexCoordinate.h"
#include "Models/HexTile.h"
#include "Models/ResourceBundle.h"

#include <cstdint>
#include <map>
#include <unordered_map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tessavo {

// The cycle timer of one tile; identified by its coordinate.
struct TileStreamingYieldState {
    HexCoordinate coordinate;
    double cycleDurationSeconds = 0;
    double accumulatedSeconds = 0;
    double progress = 0;
    double yieldRatePerHour = 0;

    TileStreamingYieldState() = default;
    // Cycle and accumulated seconds are raised to 0 when negative or NaN; an absent progress or rate is derived
    // from the cycle, a given one is clamped.
    TileStreamingYieldState(HexCoordinate coordinate, double cycleDurationSeconds, double accumulatedSeconds,
                            std::optional<double> progress = std::nullopt,
                            std::optional<double> yieldRatePerHour = std::nullopt);

    const HexCoordinate& id() const { return coordinate; }
    double remainingSecondsInCycle() const;

    bool operator==(const TileStreamingYieldState&) const = default;
};

// Decoding keeps the values as read, without the constructor's corrections.
void to_json(Json& j, const TileStreamingYieldState& state);
void from_json(const ParsedJson& j, TileStreamingYieldState& state);

// One harvested cycle.
struct StreamingYieldHarvest {
    UUID id;
    HexCoordinate coordinate;
    std::int64_t hxDelta = 0;
    ResourceBundle resources;

    bool operator==(const StreamingYieldHarvest&) const = default;
};

void to_json(Json& j, const StreamingYieldHarvest& harvest);
void from_json(const ParsedJson& j, StreamingYieldHarvest& harvest);

// Per-tile cycle timers that trickle HX between turns, with the HX streamed to each player that a turn has not
// yet accounted for. A reference object: share it, and take copy() for a snapshot.
class StreamingYieldManager {
public:
    // Cycle length of a tile without a landmark bonus (not the engine's turn length).
    static constexpr double globalTurnDurationSeconds = 600.0;

    using TileMap = std::unordered_map<HexCoordinate, HexTile>;

    std::map<HexCoordinate, TileStreamingYieldState> tileStates;
    std::map<std::string, std::int64_t> streamedHXCreditByPlayer;
    std::map<HexCoordinate, std::string> ownerByCoordinate;
    std::map<HexCoordinate, std::int64_t> totalHarvestCountByCoordinate;

    StreamingYieldManager() = default;
    StreamingYieldManager(std::map<HexCoordinate, TileStreamingYieldState> tileStates,
                          std::map<std::string, std::int64_t> streamedHXCreditByPlayer,
                          std::map<HexCoordinate, std::string> ownerByCoordinate,
                          std::map<HexCoordinate, std::int64_t> totalHarvestCountByCoordinate);

    StreamingYieldManager(StreamingYieldManager&&) = default;
    StreamingYieldManager& operator=(StreamingYieldManager&&) = default;

    void reset();
    // A deep copy: later changes to either manager do not reach the other.
    std::shared_ptr<StreamingYieldManager> copy() const;

    // Advances the timers of `ownerID`'s tiles by `deltaSeconds` and returns the harvests due, by coordinate
    // (q, then r). A negative or non-finite delta is refused: no harvests, nothing changed.
    std::vector<StreamingYieldHarvest> tickStreamingYields(double deltaSeconds, const TileMap& tiles,
                                                           const std::string& ownerID);

    static double cycleDurationSeconds(const HexTile& tile);
    static double yieldRatePerHour(const HexTile& tile);
    static ResourceBundle resourceTrickle(const HexTile& tile, std::int64_t cycleNumber);

    // Sets the HX already streamed against a turn's tile income; returns the HX still to pay.
    std::int64_t reconcileGlobalTurnPulse(const std::string& playerID, std::int64_t tileTurnIncome,
                                          std::int64_t tradeRouteIncome);
    void resetAccumulators(const std::string& playerID);

    std::optional<TileStreamingYieldState> state(const HexCoordinate& coordinate) const;
    // The player's timers, soonest harvest first.
    std::vector<TileStreamingYieldState> activeStates(const std::string& playerID, const TileMap& tiles) const;
    std::int64_t totalYieldRatePer10Minutes(const std::string& playerID, const TileMap& tiles) const;
    double totalYieldRatePerHour(const std::string& playerID, const TileMap& tiles) const;

    bool operator==(const StreamingYieldManager&) const = default;

private:
    StreamingYieldManager(const StreamingYieldManager&) = default;
};

void to_json(Json& j, const StreamingYieldManager& manager);
void from_json(const ParsedJson& j, StreamingYieldManager& manager);

} // namespace tessavo
