#pragma once

#include "Models/ResourceBundle.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tessavo {

// Every raider constant in one place; the raider turn step, the engine and the backend client decide how each
// is applied.
struct RaiderTuning {
    static constexpr std::int64_t minSpawnDistanceFromBorder = 2;
    static constexpr std::int64_t maxSpawnDistanceFromBorder = 4;
    static constexpr std::int64_t minDistanceBetweenCamps = 4;
    static constexpr std::int64_t maxActiveCampsPerShard = 1;
    static constexpr std::int64_t spawnCooldownTicks = 4;
    static constexpr std::int64_t minTurnForAutoSpawn = 5;
    static constexpr std::int64_t minPlayerTilesForAutoSpawn = 3;
    static constexpr std::int64_t minPlayerTotalTileHXForAutoSpawn = 6;
    static constexpr std::int64_t areaPowerScanRadius = 6;
    static constexpr std::int64_t minStartingTotalHX = 2;
    static constexpr std::int64_t maxStartingTotalHX = 10;
    static constexpr std::int64_t defaultCampStrengthHX = 1;
    static constexpr std::int64_t defaultStartingReserveHX = 1;
    static constexpr std::int64_t raiderBonusHXPerTick = 1;
    static constexpr std::int64_t maxAttacksPerTick = 2;
    static constexpr std::int64_t maxExpansionsPerTick = 1;
    static constexpr std::int64_t campClearBountyHX = 2;
    static constexpr std::int64_t maxRecentEvents = 40;
    // Hordes the engine spawns itself.
    static constexpr std::string_view raiderFactionIDPrefix = "raider-horde-";
    // Hordes the server spawns.
    static constexpr std::string_view authoritativeRaiderFactionIDPrefix = "ai_raider_";
    static constexpr std::int64_t maxPatrolsPerCamp = 1;
    static constexpr std::int64_t aggroScanRadius = 8;
    static constexpr std::int64_t tallStackAggroThresholdHX = 10;
    static constexpr std::int64_t untendedOuterTileThresholdTurns = 60;
    static constexpr std::int64_t inactiveGhostAbandonmentTurns = 180;
    // 48 hours.
    static constexpr double inactivePlayerSecondsThreshold = 172800;
    static constexpr std::int64_t raidCooldownTicks = 2;

    // 2 Wood and 2 Stone, the bounty the camp-clear announcement promises.
    static const ResourceBundle& campClearBountyResources();
    static const ResourceBundle& patrolClearBountyResources();
    // Names of spawned hordes; the spawn step picks one by index.
    static const std::vector<std::string>& clanNames();

    // A faction whose identifier begins with either prefix is a raider horde.
    static bool isRaiderFactionID(std::string_view factionID);

    struct StartingPower {
        std::int64_t strengthHX = 0;
        std::int64_t reserveHX = 0;
        bool operator==(const StartingPower&) const = default;
    };

    // Camp strength and reserve of a new horde, in proportion to the tiles and HX it is given: total power
    // (tiles + HX) / 4 within 2 ... 10, split with the larger half to the camp.
    static StartingPower proportionalStartingPower(std::int64_t tileCount, std::int64_t totalTileHX);
};

} // namespace tessavo
