#pragma once

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace tessavo {

class TileCommandsPart;
class Timer;

// The press logic of the inspector's Stack button: a quick tap stacks one HX; a press held 280 ms starts a pour
// of one HX every 160 ms until the finger lifts, moves more than 12 points, the button is disabled or moved to
// another tile, or the tile commands refuse a step. Time runs on the game's timers.
class HoldToPourController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("ViewModels/TileCommandsPart.h")
    Q_PROPERTY(
        tessavo::TileCommandsPart* tileCommands READ tileCommands WRITE setTileCommands NOTIFY tileCommandsChanged)
    // The tile that receives the HX.
    Q_PROPERTY(int q READ q WRITE setQ NOTIFY coordinateChanged)
    Q_PROPERTY(int r READ r WRITE setR NOTIFY coordinateChanged)
    Q_PROPERTY(bool autoLiftIfCommandReady MEMBER autoLiftIfCommandReady_ NOTIFY autoLiftIfCommandReadyChanged)
    // A tap emits tapped() instead of stacking on the coordinate.
    Q_PROPERTY(bool overridesTap MEMBER overridesTap_ NOTIFY overridesTapChanged)
    Q_PROPERTY(bool enabled READ isEnabled WRITE setEnabled NOTIFY enabledChanged)
    Q_PROPERTY(bool isPressed READ isPressed NOTIFY stateChanged)
    Q_PROPERTY(bool didPour READ didPour NOTIFY stateChanged)

public:
    static constexpr double slop = 12;
    static constexpr double holdDelaySeconds = 0.28;
    static constexpr double stepIntervalSeconds = 0.16;

    explicit HoldToPourController(QObject* parent = nullptr);
    ~HoldToPourController() override;

    TileCommandsPart* tileCommands() const { return commands_; }
    void setTileCommands(TileCommandsPart* commands);
    int q() const { return q_; }
    void setQ(int q);
    int r() const { return r_; }
    void setR(int r);
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isPressed() const { return enabled_ && pressStarted_; }
    bool didPour() const { return didPour_; }

    // The press moved (or began) with its translation `distance` points long.
    Q_INVOKABLE void dragChanged(double distance);
    // The finger lifted with the translation `distance` points long.
    Q_INVOKABLE void dragEnded(double distance);
    // Stops a pending or running pour and returns to rest.
    Q_INVOKABLE void cancelHold();

signals:
    void tileCommandsChanged();
    void coordinateChanged();
    void autoLiftIfCommandReadyChanged();
    void overridesTapChanged();
    void enabledChanged();
    void stateChanged();
    // A tap while overridesTap is set.
    void tapped();

private:
    // The press no longer counts at all: the button left, moved to another tile or was disabled.
    void abandonPress();
    void runStep();

    QPointer<TileCommandsPart> commands_;
    int q_ = 0;
    int r_ = 0;
    bool autoLiftIfCommandReady_ = false;
    bool overridesTap_ = false;
    bool enabled_ = true;
    bool pressStarted_ = false;
    bool didPour_ = false;
    bool isCancelledByDrag_ = false;
    std::unique_ptr<Timer> timer_;
};

} // namespace tessavo
