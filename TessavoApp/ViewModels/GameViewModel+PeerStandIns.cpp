// Plain stand-ins for commands that the tile command work defines in full. Drop this file and the header
// block naming it when that work is merged.

#include "ViewModels/GameViewModel.h"

#include <algorithm>

namespace tessavo {

std::optional<HexTile> GameViewModel::activeAttackSourceForSelectedTarget() const {
    if (!selectedCoordinate_) return std::nullopt;
    const auto sources = engine_->adjacentOwnedTiles(GameWorldEngine::localPlayerID, *selectedCoordinate_);
    for (const auto& tile : sources)
        if (selectedAttackSource_ && tile.coordinate == *selectedAttackSource_) return tile;
    if (sources.empty()) return std::nullopt;
    return sources.front();
}

void GameViewModel::attackRivalTileFromSource(const HexCoordinate& sourceCoord, const HexCoordinate& targetCoord,
                                              std::optional<std::int64_t> customCommitHX) {
    const std::int64_t committed = customCommitHX.value_or(std::max<std::int64_t>(engine_->tile(sourceCoord).hx - 1, 0));
    performEngineAction(GameAction::LaunchTacticalAttack{GameWorldEngine::localPlayerID, sourceCoord, targetCoord,
                                                         committed},
                        {});
}

void GameViewModel::checkAndTriggerFirstContactCameraPan() {}

} // namespace tessavo
