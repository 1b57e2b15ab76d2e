#pragma once

#include <QObject>

namespace tessavo {

// What the compass and the tilt control show: the map camera's heading (written by the map) and whether the
// camera is tilted. Main thread only.
class MapCameraHUDState final : public QObject {
    Q_OBJECT
    Q_PROPERTY(double heading READ heading WRITE setHeading NOTIFY headingChanged)
    Q_PROPERTY(bool is3DPitched READ is3DPitched WRITE setIs3DPitched NOTIFY is3DPitchedChanged)
    Q_PROPERTY(bool isRotatedOffNorth READ isRotatedOffNorth NOTIFY headingChanged)

public:
    explicit MapCameraHUDState(QObject* parent = nullptr) : QObject(parent) {}

    // Degrees clockwise from north.
    double heading() const { return heading_; }
    void setHeading(double heading);
    bool is3DPitched() const { return is3DPitched_; }
    void setIs3DPitched(bool pitched);
    // The heading, brought into 0 ..< 360, lies more than 1.5 degrees off north either way.
    bool isRotatedOffNorth() const;

signals:
    void headingChanged();
    void is3DPitchedChanged();

private:
    double heading_ = 0;
    bool is3DPitched_ = true;
};

} // namespace tessavo
