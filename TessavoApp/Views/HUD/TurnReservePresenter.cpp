/*
 * Keeps the reserve pill current from one source. Changes the source reports pass through
 * settled_, a repeating timer adds the clock's movement, and both end in tell(). That reads the
 * pill's state once and works with held_, from which the getters then answer.
 */
#include "Views/HUD/TurnReservePresenter.h"

#include "Platform/Scheduler.h"

namespace tessavo {

TurnReservePresenter::TurnReservePresenter(QObject* parent) : QObject(parent) {}

// Defined here because the header only forward-declares Timer, and destroying the unique_ptr needs
// the complete type.
TurnReservePresenter::~TurnReservePresenter() = default;

void TurnReservePresenter::setSource(QObject* source) {
    if (!source_.assign(source)) return;
    // The old source's timer and subscriptions go before the new ones are made. A null source
    // therefore ends with no timer, and the final tell() still updates the properties.
    refreshTimer_.reset();
    settled_.forget();
    settled_.follow(source);
    if (source_) {
        settled_.keep(source_->followTurnReserve(&settled_, [this] { settled_.request(); }));
        // The countdown and the ring move with the clock, not with the world: read again every tick.
        refreshTimer_ = source_->scheduler().makeTimer([this] { tell(); });
        refreshTimer_->start(refreshIntervalSeconds, true);
    }
    emit sourceChanged();
    tell();
}

hud::ReservePillInputs TurnReservePresenter::inputs() const {
    hud::ReservePillInputs in;
    if (!source_) return in;
    static_cast<ReserveReading&>(in) = source_->reserveReading();
    in.now = source_->now();
    in.isQuickPourActive = source_->isQuickPourActive();
    return in;
}

hud::ReservePillState TurnReservePresenter::state() const {
    // Before a state is held, one is computed on the spot.
    return held_ ? *held_ : hud::reservePillState(inputs());
}

void TurnReservePresenter::tell() {
    told_.tellHolding(held_, [this] { return hud::reservePillState(inputs()); });
}

bool TurnReservePresenter::isQuickPourActive() const {
    return source_ && source_->isQuickPourActive();
}

QString TurnReservePresenter::quickPourText() const {
    return QString::fromStdString(hud::quickPourText(source_ ? source_->reserveReading().reserve : 0));
}

void TurnReservePresenter::toggleQuickPour() {
    // A dimmed pill (no reserve, not pouring) takes no taps.
    if (!source_ || !isEnabled()) return;
    source_->toggleQuickPourMode();
}

void TurnReservePresenter::finishQuickPour() {
    if (source_) source_->exitQuickPourMode(false);
}

} // namespace tessavo
