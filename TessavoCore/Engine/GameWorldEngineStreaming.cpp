/*
 * Pays a player what live tiles streamed over the given seconds: the harvests are summed, HX goes
 * to the player's reserve, resources go to the stock, and the local player's gains become one
 * shard event.
 */
#include "Engine/GameWorldEngine.h"

#include <string>
#include <vector>

namespace tessavo {

std::vector<StreamingYieldHarvest> GameWorldEngine::tickStreamingYields(double deltaSeconds,
                                                                        const std::string& playerID) {
    // A negative or NaN delta moves no timer.
    if (!world_.hasPlacedHomeBase || !(deltaSeconds >= 0)) return {};
    // The payment below dereferences a second findPlayer without a check, so an unknown player has
    // to leave here.
    if (!findPlayer(playerID)) return {};

    std::vector<StreamingYieldHarvest> harvests =
        world_.streamingYieldManager->tickStreamingYields(deltaSeconds, tiles_.all(), playerID);
    if (harvests.empty()) return harvests;

    std::int64_t totalHX = 0;
    ResourceBundle totalResources;
    for (const StreamingYieldHarvest& harvest : harvests) {
        totalHX += harvest.hxDelta;
        totalResources.add(harvest.resources);
    }

    // Streamed HX bypasses the vault: it is paid as it is earned.
    if (totalHX > 0) findPlayer(playerID)->hxBalance += totalHX;
    if (!totalResources.isEmpty()) {
        world_.playerResources[playerID].add(totalResources);
        evaluateQuests(playerID);
    }
    if (playerID == localPlayerID && (totalHX >= 1 || !totalResources.isEmpty())) {
        // One event covers all harvests and is placed at the last of them; the early return above
        // guarantees that the list is not empty.
        const HexCoordinate at = harvests.back().coordinate;
        const std::string resourcesText = totalResources.isEmpty() ? "" : " & " + totalResources.summaryText();
        emitShardEvent(at.shardID(), at,
                       "⚡️ Streamed +" + std::to_string(totalHX) + " Reserve HX" + resourcesText +
                           " from live tile yields.");
    }
    return harvests;
}

} // namespace tessavo
