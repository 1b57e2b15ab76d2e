#pragma once

#include "Models/DirectCommandStateCore.h"
#include "Services/HexGesturePhase.h"

#include <QObject>
#include <QPointF>

#include <optional>

namespace tessavo {

// The gesture phase of the map, published for the screens: a thin wrapper over the core's phase machine.
// Every command changes the core and then publishes its state; observers hear only of real changes, the phase
// before the ranged-targeting source. Main thread only.
class HexInteractionStateMachine final : public QObject {
    Q_OBJECT
    Q_PROPERTY(tessavo::HexGesturePhase phase READ phase NOTIFY phaseChanged)
    Q_PROPERTY(bool isRangedTargetingActive READ isRangedTargetingActive NOTIFY rangedTargetingSourceChanged)
    Q_PROPERTY(bool isQuickPourActive READ isQuickPourActive NOTIFY phaseChanged)
    Q_PROPERTY(bool isMapScrollLocked READ isMapScrollLocked NOTIFY phaseChanged)

public:
    explicit HexInteractionStateMachine(const HexGesturePhase& initialPhase = hex_gesture_phase::Idle{},
                                        QObject* parent = nullptr);

    const HexGesturePhase& phase() const { return phase_; }
    const std::optional<HexCoordinate>& rangedTargetingSource() const { return rangedTargetingSource_; }

    bool isQuickPourActive() const { return core_.isQuickPourActive(); }
    bool isMapScrollLocked() const { return core_.isMapScrollLocked(); }
    bool isRangedTargetingActive() const { return rangedTargetingSource_.has_value(); }
    std::optional<HexCoordinate> commandSourceCoordinate() const { return core_.commandSourceCoordinate(); }
    std::optional<HexCoordinate> activeCoordinate() const { return core_.activeCoordinate(); }

    void handleTap(const std::optional<HexCoordinate>& at, bool isCommandReadyOwned);
    void enterInspecting(const HexCoordinate& coordinate);
    // Replaces the phase alone, keeping the aiming source and the phase saved before a pan.
    void replaceCorePhase(HexGestureCorePhase phase);
    const HexGestureCorePhase& corePhase() const { return core_.phase(); }
    void enterCommandReady(const HexCoordinate& from);
    // Whether quick pour is now on.
    bool toggleQuickPour(bool hasReserveHX);
    void exitQuickPour();
    void enterRangedTargeting(const HexCoordinate& from);
    void exitRangedTargeting(bool canCommandSource);
    void syncRangedTargeting(const std::optional<HexCoordinate>& source, bool fallbackCanCommand);
    void beginSlingshotDrag(const HexCoordinate& from, const QPointF& screenPoint);
    void updateSlingshotDrag(const std::optional<HexCoordinate>& target, const QPointF& screenPoint);
    void endGesture();
    void beginMapPan();
    void resetToIdle();

signals:
    void phaseChanged();
    void rangedTargetingSourceChanged();

private:
    void publishFromCore();

    DirectCommandStateCore core_;
    HexGesturePhase phase_;
    std::optional<HexCoordinate> rangedTargetingSource_;
};

} // namespace tessavo
