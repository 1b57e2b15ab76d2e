// Commands through the dispatcher, and the one place that follows every change of the world.

#include "ViewModels/GameViewModel.h"

#include "Engine/GameEngineError.h"
#include "ViewModels/GameFeedback.h"
#include "ViewModels/MultiplayerSync.h"

#include <QLoggingCategory>

#include <exception>

namespace tessavo {

namespace {

Q_LOGGING_CATEGORY(dispatchLog, "tessavo.dispatch", QtInfoMsg)

} // namespace

// While a command runs; the outermost one tells that the burst of signals is over.
class SettlingChanges {
public:
    explicit SettlingChanges(GameViewModel& viewModel) : viewModel_(viewModel) { ++viewModel_.settlingDepth_; }
    ~SettlingChanges() {
        if (--viewModel_.settlingDepth_ == 0) emit viewModel_.changesSettled();
    }
    SettlingChanges(const SettlingChanges&) = delete;
    SettlingChanges& operator=(const SettlingChanges&) = delete;

private:
    GameViewModel& viewModel_;
};

std::optional<GameCommandEnvelope> GameViewModel::dispatchOptimisticAction(
    const GameAction& action, const std::optional<std::string>& successBanner) {
    const SettlingChanges settling(*this);
    std::optional<GameCommandEnvelope> envelope;
    try {
        envelope = actionDispatcher_.dispatch(action, *engine_, GameWorldEngine::localPlayerID,
                                              activeCanonicalShardID());
    } catch (const GameEngineError& refusal) {
        // The dispatcher has put the world back as it was.
        setErrorBanner(refusal.description());
        return std::nullopt;
    } catch (const std::exception& failure) {
        // Not a rule of the game but a fault; the world is back as it was and the game goes on.
        qCWarning(dispatchLog) << "Command" << action.actionTypeName().c_str() << "failed:" << failure.what();
        setErrorBanner(std::string(failure.what()));
        return std::nullopt;
    }

    setErrorBanner(std::nullopt);
    if (successBanner && !successBanner->empty()) setStatusBanner(*successBanner);
    bumpStateVersion();
    saveWorldSnapshot();
    syncStatus_->recheckStatus();
    std::optional<double> combatRoll;
    if (action.is<GameAction::LaunchTacticalAttack>() && engine_->lastCombatResolution())
        combatRoll = engine_->lastCombatResolution()->combatRoll;
    multiplayerSync_->submitOptimisticEnvelope(*envelope, combatRoll);
    return envelope;
}

void GameViewModel::onWorldChanged(const WorldChange& change) {
    // The engine reports each command, turn and reset (its observer is installed at start); start-up reports
    // everything itself.
    ++worldReports_;
    tileFeed_.report(change);
    if (change.players || change.resources || change.allTiles) emit localPlayerChanged();
    if (change.progress) {
        emit bookmarksChanged();
        onboarding_->recheckWorldProgress();
    }
    emit worldChanged(change);
}

void GameViewModel::performEngineAction(const GameAction& action, const std::string& successBanner) {
    const auto refused = [this] {
        feedback().perform(FeedbackCue::triggerCombatDefeat);
        feedback().perform(FeedbackCue::playDefeat);
    };
    const SettlingChanges settling(*this);
    if (!action.is<GameAction::ProcessTurn>() && !action.is<GameAction::ProcessHourlyTurn>()) {
        if (!dispatchOptimisticAction(action, successBanner)) refused();
        return;
    }
    // Turns are not numbered commands of this player: the server hears of them as a turn advance.
    try {
        actionDispatcher_.dispatch(action, *engine_, GameWorldEngine::localPlayerID, activeCanonicalShardID());
    } catch (const GameEngineError& refusal) {
        setErrorBanner(refusal.description());
        refused();
        return;
    } catch (const std::exception& failure) {
        qCWarning(dispatchLog) << "Turn" << action.actionTypeName().c_str() << "failed:" << failure.what();
        setErrorBanner(std::string(failure.what()));
        refused();
        return;
    }
    setErrorBanner(std::nullopt);
    if (!successBanner.empty()) setStatusBanner(successBanner);
    bumpStateVersion();
    saveWorldSnapshot();
    multiplayerSync_->syncTurnAdvanceToServer();
}

} // namespace tessavo
