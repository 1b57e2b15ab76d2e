/*
 * Turns the positions of a Qt source into LocationFix values and hands them to the
 * onLocationsUpdated callback. The source is made once, on the first permission request or start,
 * and its two signals lead to receive and receiveError. A valid position is converted by fixFrom,
 * may get a new time, is kept as the last seen fix, and is reported only if it lies far enough
 * from the last reported one. Permission changes pass through changeAuthorization, which calls
 * back only when the status really differs.
 */
#include "Platform/QtLocationService.h"

#include "Foundation/Clock.h"
#include "Foundation/Geo.h"
#include "Platform/MainThread.h"

#include <QGeoCoordinate>
#include <QGeoPositionInfo>
#include <QLoggingCategory>

#include <cmath>
#include <limits>

namespace tessavo {

// Fixes are logged at debug level, off unless QT_LOGGING_RULES="tessavo.location.debug=true".
Q_LOGGING_CATEGORY(locationLog, "tessavo.location", QtInfoMsg)

QtLocationService::QtLocationService(SourceFactory sourceFactory, std::shared_ptr<Clock> restampWithClock,
                                     QObject* parent)
    : QObject(parent), sourceFactory_(std::move(sourceFactory)), restampClock_(std::move(restampWithClock)) {}

QtLocationService::~QtLocationService() = default;

QGeoPositionInfoSource* QtLocationService::source() {
    // The flag, not the pointer, records the attempt: a factory that gave nothing is not asked
    // again, and source_ reads as null if the source is deleted later.
    if (!sourceMade_) {
        sourceMade_ = true;
        source_ = sourceFactory_ ? sourceFactory_(this) : nullptr;
        if (source_) {
            source_->setPreferredPositioningMethods(QGeoPositionInfoSource::AllPositioningMethods);
            connect(source_, &QGeoPositionInfoSource::positionUpdated, this, &QtLocationService::receive);
            connect(source_, &QGeoPositionInfoSource::errorOccurred, this, &QtLocationService::receiveError);
            const auto name = source_->sourceName();
            qCInfo(locationLog) << "Position source:"
                                << (name.isEmpty() ? QString::fromLatin1(source_->metaObject()->className()) : name);
        } else {
            qCInfo(locationLog) << "No position source on this desktop";
        }
    }
    return source_;
}

void QtLocationService::requestWhenInUseAuthorization() {
    if (status_ != LocationAuthorizationStatus::notDetermined || authorizationRequested_) return;
    authorizationRequested_ = true;
    // Asking makes the source but does not start it; positions are requested only by
    // startUpdatingLocation.
    const auto answer = source() ? LocationAuthorizationStatus::authorizedAlways
                                 : LocationAuthorizationStatus::restricted;
    // The answer comes later, as a platform's permission answer would.
    postToMainThread([self = QPointer(this), answer] {
        // The service may be destroyed before the posted call runs; the QPointer is null by then
        // and the answer is dropped.
        if (self) self->changeAuthorization(answer);
    });
}

void QtLocationService::changeAuthorization(LocationAuthorizationStatus status) {
    if (status == status_) return;
    status_ = status;
    if (onAuthorizationChanged) onAuthorizationChanged(status);
}

void QtLocationService::startUpdatingLocation() {
    if (auto* positions = source()) positions->startUpdates();
}

void QtLocationService::stopUpdatingLocation() {
    // Uses the field rather than source(), so a stop before any start does not create a source.
    if (source_) source_->stopUpdates();
}

LocationFix QtLocationService::fixFrom(const QGeoPositionInfo& info) {
    LocationFix fix;
    const auto coordinate = info.coordinate();
    fix.coordinate = {coordinate.latitude(), coordinate.longitude()};
    fix.altitude = coordinate.type() == QGeoCoordinate::Coordinate3D ? coordinate.altitude()
                                                                     : std::numeric_limits<double>::quiet_NaN();
    // NaN stands for a missing attribute, so the checks below treat an absent value and a NaN
    // value alike.
    const auto attribute = [&](QGeoPositionInfo::Attribute which) {
        return info.hasAttribute(which) ? info.attribute(which) : std::numeric_limits<double>::quiet_NaN();
    };
    const double accuracy = attribute(QGeoPositionInfo::HorizontalAccuracy);
    fix.horizontalAccuracy = std::isnan(accuracy) ? defaultHorizontalAccuracyMeters : accuracy;
    const double course = attribute(QGeoPositionInfo::Direction);
    // A course of 0 is due north and is kept; only negative, infinite or missing values become -1.
    // Speed follows the same rule, with 0 meaning standing still.
    fix.course = std::isfinite(course) && course >= 0 ? course : -1;
    const double speed = attribute(QGeoPositionInfo::GroundSpeed);
    fix.speed = std::isfinite(speed) && speed >= 0 ? speed : -1;
    // Milliseconds become fractional seconds, so 1500 ms gives 1.5. Without a valid time the fix
    // keeps its default timestamp, which receive then replaces.
    if (info.timestamp().isValid())
        fix.timestamp = Date::fromUnixTime(double(info.timestamp().toMSecsSinceEpoch()) / 1000.0);
    return fix;
}

void QtLocationService::receive(const QGeoPositionInfo& info) {
    if (!info.isValid()) return;
    auto fix = fixFrom(info);
    // An injected clock wins over the source's time; the system clock steps in only when there is
    // neither an injected clock nor a valid time.
    if (restampClock_ || !info.timestamp().isValid())
        fix.timestamp = (restampClock_ ? restampClock_ : SystemClock::shared())->now();
    // Stored before the distance filter, so location() gives the newest position even when no
    // callback is made for it.
    lastSeen_ = fix;
    // The distance is measured from the last reported fix, not the last seen one, so small steps
    // add up. With a filter of 10 and steps of 4 m in a straight line, the fixes at 4 m and 8 m
    // are held back and the one at 12 m is reported. The first fix passes, as there is nothing to
    // compare it with.
    if (lastReported_ && distanceFilter_ > 0) {
        const double moved = geodesicDistanceMeters(lastReported_->coordinate.latitude,
                                                    lastReported_->coordinate.longitude, fix.coordinate.latitude,
                                                    fix.coordinate.longitude);
        if (moved < distanceFilter_) return;
    }
    lastReported_ = fix;
    qCDebug(locationLog) << "Fix" << fix.coordinate.latitude << fix.coordinate.longitude << "±"
                         << fix.horizontalAccuracy << "m, course" << fix.course;
    if (onLocationsUpdated) onLocationsUpdated({fix});
}

void QtLocationService::receiveError(QGeoPositionInfoSource::Error error) {
    qCInfo(locationLog) << "Position source error:" << error;
    // Only a refusal changes the permission; other errors leave the last fix standing.
    if (error == QGeoPositionInfoSource::AccessError) {
        if (source_) source_->stopUpdates();
        changeAuthorization(LocationAuthorizationStatus::denied);
    }
}

} // namespace tessavo
