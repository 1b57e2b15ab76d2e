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
    told_.reset();
    settled_.setViewModel(viewModel);
    if (viewModel) {
        for (auto signal : {&GameViewModel::localPlayerChanged, &GameViewModel::stateVersionChanged}) {
            connect(viewModel, signal, &settled_, &PresenterRefresh::request);
        }
        connect(&viewModel->interactionStateMachine(), &HexInteractionStateMachine::phaseChanged, &settled_,
                &PresenterRefresh::request);
        // The countdown and the ring move with the clock, not with the world; the pill is redrawn every tick.
        refreshTimer_ = viewModel->environment().scheduler->makeTimer([this] {
            told_ = read();
            emit changed();
        });
        refreshTimer_->start(refreshIntervalSeconds, true);
    }
    emit viewModelChanged();
    emit changed();
}

void TurnReservePresenter::refresh() {
    Shown now = read();
    if (told_ == now) return;
    told_ = std::move(now);
    emit changed();
}

TurnReservePresenter::Shown TurnReservePresenter::read() const {
    Shown shown;
    shown.pill = hud::reservePillState(inputs());
    shown.isQuickPourActive = isQuickPourActive();
    shown.reserve = viewModel_ ? viewModel_->localPlayer().hxBalance : 0;
    return shown;
}

hud::ReservePillInputs TurnReservePresenter::inputs() const {
    hud::ReservePillInputs in;
    if (!viewModel_) return in;
    auto& engine = viewModel_->engine();
    const std::string local = GameWorldEngine::localPlayerID;
    in.now = viewModel_->now();
    in.lastTurnTimestamp = engine.lastTurnTimestamp();
    in.reserve = viewModel_->localPlayer().hxBalance;
    // The engine keeps the territory's totals as its tiles change: these read numbers, not the tiles.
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
    viewModel_->tileCommands().toggleQuickPourMode();
}

void TurnReservePresenter::finishQuickPour() {
    if (!viewModel_) return;
    viewModel_->tileCommands().exitQuickPourMode(false);
}

} // namespace tessavo
