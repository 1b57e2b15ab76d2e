#pragma once

#include "Platform/LocationService.h"

#include <QGeoPositionInfoSource>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class QGeoPositionInfo;

namespace tessavo {

class Clock;

// The location service over a Qt position source. Qt has no permission model, so this layer keeps one: asking
// for permission grants "always" when there is a source to start, and "restricted" when the desktop has none;
// a source that refuses access turns it to "denied". The distance filter is ours too, and a fix that carries no
// accuracy counts as 10 metres. Main thread only.
class QtLocationService final : public QObject, public LocationService {
    Q_OBJECT

public:
    // Makes the position source on first need (a permission request or a start); may give none.
    using SourceFactory = std::function<QGeoPositionInfoSource*(QObject* parent)>;
    static constexpr double defaultHorizontalAccuracyMeters = 10;

    // With `restampWithClock`, fixes carry the time they arrive instead of the source's time (a replayed walk
    // then reads as taken now).
    explicit QtLocationService(SourceFactory sourceFactory, std::shared_ptr<Clock> restampWithClock = nullptr,
                               QObject* parent = nullptr);
    ~QtLocationService() override;

    LocationAuthorizationStatus authorizationStatus() const override { return status_; }
    void requestWhenInUseAuthorization() override;
    void startUpdatingLocation() override;
    void stopUpdatingLocation() override;
    std::optional<LocationFix> location() const override { return lastSeen_; }
    void setDistanceFilter(double meters) override { distanceFilter_ = meters; }
    double distanceFilter() const override { return distanceFilter_; }

    // One Qt position as a fix: unknown course and speed become -1, unknown altitude NaN.
    static LocationFix fixFrom(const QGeoPositionInfo& info);

private:
    QGeoPositionInfoSource* source();
    void receive(const QGeoPositionInfo& info);
    void receiveError(QGeoPositionInfoSource::Error error);
    void changeAuthorization(LocationAuthorizationStatus status);

    SourceFactory sourceFactory_;
    std::shared_ptr<Clock> restampClock_;
    bool sourceMade_ = false;
    QPointer<QGeoPositionInfoSource> source_;
    LocationAuthorizationStatus status_ = LocationAuthorizationStatus::notDetermined;
    bool authorizationRequested_ = false;
    double distanceFilter_ = 0;
    std::optional<LocationFix> lastSeen_;
    std::optional<LocationFix> lastReported_;
};

} // namespace tessavo
