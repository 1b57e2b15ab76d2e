// The dock's suggested moves and the cycling through them.

#include "ViewModels/GameViewModel.h"

#include "ViewModels/QmlValues.h"

namespace tessavo {

namespace {

GameViewModel::TacticalMove::Kind moveKind(GameWorldEngine::ActionableMoveKind kind) {
    using Kind = GameViewModel::TacticalMove::Kind;
    switch (kind) {
    case GameWorldEngine::ActionableMoveKind::attackRival: return Kind::attackRival;
    case GameWorldEngine::ActionableMoveKind::expandWild: return Kind::expandWild;
    case GameWorldEngine::ActionableMoveKind::transferSupply: return Kind::transferSupply;
    }
    return Kind::expandWild;
}

} // namespace

std::vector<GameViewModel::TacticalMove> GameViewModel::availableTacticalMoves() const {
    if (isPlacingHomeBase_) return {};
    std::vector<TacticalMove> moves;
    for (const auto& descriptor : engine_->actionableTacticalMoves(GameWorldEngine::localPlayerID))
        moves.push_back({moveKind(descriptor.kind), descriptor.source, descriptor.source});
    return moves;
}

std::size_t GameViewModel::availableMoveCount() const {
    return isPlacingHomeBase_ ? 0 : engine_->actionableMoveCount(GameWorldEngine::localPlayerID);
}

void GameViewModel::cycleToNextAvailableMove() {
    const auto moves = availableTacticalMoves();
    if (moves.empty()) return;
    const auto count = static_cast<std::int64_t>(moves.size());
    // The list may have shrunk since the last press; a negative index never comes from here but wraps too.
    const std::int64_t index = ((selection_->currentNextMoveIndex() % count) + count) % count;
    const TacticalMove move = moves[static_cast<std::size_t>(index)];
    selection_->setCurrentNextMoveIndex((index + 1) % count);
    camera_->recenterCamera(move.target, false);
    selection_->selectTile(move.target);
    if (move.source) selection_->chooseAttackSource(*move.source);
}

void GameViewModel::handleNextOrStrideTap() {
    if (hasAvailableMoves())
        cycleToNextAvailableMove();
    else if (walking_->isStrideActive())
        walking_->endStride();
    else
        walking_->startStride(std::nullopt);
}

} // namespace tessavo
