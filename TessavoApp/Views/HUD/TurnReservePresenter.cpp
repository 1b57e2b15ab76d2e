#include "Views/HUD/TurnReservePresenter.h"

#include "Platform/Scheduler.h"
#include "Services/HexInteractionStateMachine.h"
#include "ViewModels/GameViewModel.h"

namespace tessavo {

TurnReservePresenter::TurnReservePresenter(QObject* parent) : QObject(parent) {}

TurnReservePresenter::~TurnReservePresenter() = default;

void TurnReservePresenter::setViewModel(GameViewModel* viewModel) {
    if (viewModel == viewModel_) return;
    if (viewModel_) {
        disconnect(viewModel_, nullptr, this, nullptr);
        disconnect(&viewModel_->interactionStateMachine(), nullptr, this, nullptr);
    }
    refreshTimer_.reset();
    viewModel_ = viewModel;
    if (viewModel) {
        for (auto signal : {&GameViewModel::localPlayerChanged, &GameViewModel::stateVersionChanged}) {
            connect(viewModel, signal, this, &TurnReservePresenter::changed);
        }
        connect(&viewModel->interactionStateMachine(), &HexInteractionStateMachine::phaseChanged, this,
                &TurnReservePresenter::changed);
        // The countdown and the ring move with the clock, not with the world.
        refreshTimer_ = viewModel->environment().scheduler->makeTimer([this] { emit changed(); });
        refreshTimer_->start(refreshIntervalSeconds, true);
    }
    emit viewModelChanged();
    emit changed();
}

hud::ReservePillInputs TurnReservePresenter::inputs() const {
    hud::ReservePillInputs in;
    if (!viewModel_) return in;
    auto& engine = viewModel_->engine();
    const std::string local = GameWorldEngine::localPlayerID;
    in.now = viewModel_->now();
    in.lastTurnTimestamp = engine.lastTurnTimestamp();
    in.reserve = viewModel_->localPlayer().hxBalance;
    in.capacity = engine.maxReserveHXCapacity(local);
    in.perMinuteRate = engine.perMinuteHXRate(local);
    in.passiveYieldMultiplier = engine.passiveYieldMultiplier(local);
    in.turnIncome = engine.turnHXIncome(local);
    in.isQuickPourActive = isQuickPourActive();
    return in;
}

hud::ReservePillState TurnReservePresenter::state() const { return hud::reservePillState(inputs()); }

bool TurnReservePresenter::isQuickPourActive() const {
    return viewModel_ && viewModel_->interactionStateMachine().isQuickPourActive();
}

QString TurnReservePresenter::quickPourText() const {
    return QString::fromStdString(hud::quickPourText(viewModel_ ? viewModel_->localPlayer().hxBalance : 0));
}

void TurnReservePresenter::toggleQuickPour() {
    // A dimmed pill (no reserve, not pouring) takes no taps.
    if (!viewModel_ || !isEnabled()) return;
    viewModel_->toggleQuickPourMode();
}

void TurnReservePresenter::finishQuickPour() {
    if (!viewModel_) return;
    viewModel_->exitQuickPourMode(false);
}

} // namespace tessavo
