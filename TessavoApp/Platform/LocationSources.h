#pragma once

#include "Foundation/LocationCoordinate.h"
#include "Platform/QtLocationService.h"

#include <QString>

#include <memory>

namespace tessavo {

// Where the player's position comes from.
struct LocationSourceOptions {
    enum class Kind {
        system,         // the desktop's location service, when it has one
        nmeaReplay,     // a recorded walk (NMEA sentences) replayed at the pace it was recorded
        fixedPosition,  // one position that never changes
    };
    Kind kind = Kind::system;
    QString nmeaFile;
    LocationCoordinate2D position;

    bool operator==(const LocationSourceOptions&) const = default;
};

// A position source that reports one fixed position (without an accuracy) each time it is started or asked.
class FixedPositionSource final : public QGeoPositionInfoSource {
    Q_OBJECT

public:
    FixedPositionSource(const LocationCoordinate2D& position, QObject* parent = nullptr);

    QGeoPositionInfo lastKnownPosition(bool fromSatellitePositioningMethodsOnly = false) const override;
    PositioningMethods supportedPositioningMethods() const override { return NonSatellitePositioningMethods; }
    int minimumUpdateInterval() const override { return 0; }
    Error error() const override { return NoError; }

public slots:
    void startUpdates() override;
    void stopUpdates() override { running_ = false; }
    void requestUpdate(int timeout = 0) override;

private:
    void report();

    LocationCoordinate2D position_;
    QGeoPositionInfo last_;
    bool running_ = false;
};

// The position source the options name; none when it cannot be had (the file cannot be opened, the desktop has
// no location service).
QGeoPositionInfoSource* makePositionSource(const LocationSourceOptions& options, QObject* parent);

// The location service for the options; the source is made when the game first asks for the position.
std::shared_ptr<QtLocationService> makeLocationService(const LocationSourceOptions& options);

} // namespace tessavo
