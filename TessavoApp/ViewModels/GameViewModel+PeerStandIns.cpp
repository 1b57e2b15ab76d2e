// Plain stand-ins for commands that the tile command and walking work define in full. Drop this file and the
// header block naming it when that work is merged.

#include "ViewModels/GameViewModel.h"

#include "Engine/GameEngineError.h"
#include "ViewModels/GameFeedback.h"
#include "ViewModels/MultiplayerSync.h"

#include <exception>

namespace tessavo {

void GameViewModel::performEngineAction(const GameAction& action, const std::string& successBanner) {
    const auto refused = [this] {
        feedback().perform(FeedbackCue::triggerCombatDefeat);
        feedback().perform(FeedbackCue::playDefeat);
    };
    if (!action.is<GameAction::ProcessTurn>() && !action.is<GameAction::ProcessHourlyTurn>()) {
        if (!dispatchOptimisticAction(action, successBanner)) refused();
        return;
    }
    try {
        actionDispatcher_.dispatch(action, *engine_, GameWorldEngine::localPlayerID, activeCanonicalShardID());
    } catch (const std::exception& failure) {
        const auto* refusal = dynamic_cast<const GameEngineError*>(&failure);
        setErrorBanner(refusal ? refusal->description() : std::string(failure.what()));
        refused();
        return;
    }
    onWorldChanged(WorldChange::everything());
    setErrorBanner(std::nullopt);
    if (!successBanner.empty()) setStatusBanner(successBanner);
    bumpStateVersion();
    saveWorldSnapshot();
    multiplayerSync_->syncTurnAdvanceToServer();
}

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

void GameViewModel::startStride(const std::optional<HexCoordinate>& origin) {
    const HexCoordinate from = origin.value_or(selectedCoordinate_.value_or(localPlayer().homeBaseCoordinate));
    performEngineAction(GameAction::StartStride{GameWorldEngine::localPlayerID, from}, {});
}

void GameViewModel::stepStride(const HexCoordinate& to) {
    performEngineAction(GameAction::StepStride{GameWorldEngine::localPlayerID, to}, {});
}

} // namespace tessavo
