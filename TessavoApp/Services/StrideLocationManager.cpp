#include "Services/StrideLocationManager.h"

#include "Platform/MainThread.h"

#include <QPointer>

#include <cmath>

namespace tessavo {

StrideLocationManager::StrideLocationManager(std::shared_ptr<LocationService> locationService, QObject* parent)
    : QObject(parent), locationService_(std::move(locationService)) {
    // The service may answer on any thread: only the values travel, to a main-thread task that holds us weakly.
    locationService_->onAuthorizationChanged = [self = QPointer(this)](LocationAuthorizationStatus status) {
        postToMainThread([self, status] {
            if (self) self->authorizationChanged(status);
        });
    };
    locationService_->onLocationsUpdated = [self = QPointer(this)](const std::vector<LocationFix>& fixes) {
        if (fixes.empty()) return;
        postToMainThread([self, fix = fixes.back()] {  // only the newest fix of a batch counts
            if (self) self->deliverLocation(fix);
        });
    };
    locationService_->setDistanceFilter(normalDistanceFilterMeters);
    authorizationStatus_ = locationService_->authorizationStatus();
}

// The service's callbacks hold us weakly; a later manager on the same service installs its own.
StrideLocationManager::~StrideLocationManager() = default;

void StrideLocationManager::requestPermissionAndStart(bool resetInitialFix) {
    if (resetInitialFix) hasDeliveredInitialFix_ = false;
    setTrackingRealGPS(true);
    startIfAuthorized();
}

void StrideLocationManager::setStrideTrackingActive(bool active) {
    locationService_->setDistanceFilter(active ? strideDistanceFilterMeters : normalDistanceFilterMeters);
    if (!active) return;
    setTrackingRealGPS(true);
    startIfAuthorized();
}

void StrideLocationManager::stopTracking() {
    locationService_->stopUpdatingLocation();
    setTrackingRealGPS(false);
}

void StrideLocationManager::startIfAuthorized() {
    switch (locationService_->authorizationStatus()) {
    case LocationAuthorizationStatus::authorizedAlways:
        locationService_->startUpdatingLocation();
        if (const auto held = locationService_->location()) deliverLocation(*held);
        break;
    case LocationAuthorizationStatus::notDetermined:
        locationService_->requestWhenInUseAuthorization();
        break;
    default:
        break;  // refused or limited: updates stay stopped, and nothing is shown
    }
}

void StrideLocationManager::authorizationChanged(LocationAuthorizationStatus status) {
    if (status != authorizationStatus_) {
        authorizationStatus_ = status;
        emit authorizationStatusChanged();
    }
    if (status == LocationAuthorizationStatus::authorizedAlways && isTrackingRealGPS_)
        locationService_->startUpdatingLocation();
}

void StrideLocationManager::deliverLocation(const LocationFix& fix) {
    if (std::isnan(fix.horizontalAccuracy) || fix.horizontalAccuracy < 0) return;
    const auto previous = lastLocation_;
    lastLocation_ = fix;
    emit lastLocationChanged();
    if (fix.course >= 0) {
        lastHeading_ = fix.course;
        emit lastHeadingChanged();
        if (auto callback = onHeadingUpdated) callback(fix.course);
    }
    // Each callback is called through a copy, so a handler may replace itself.
    if (auto callback = onLocationUpdated) callback(fix.coordinate);
    if (!hasDeliveredInitialFix_) {
        hasDeliveredInitialFix_ = true;
        if (auto callback = onInitialLocationFix) callback(fix.coordinate);
    }
    if (auto callback = onLocationEnteredHexSample) callback(fix, previous);
    if (auto callback = onLocationEnteredHex) callback(fix.coordinate);
}

void StrideLocationManager::setTrackingRealGPS(bool tracking) {
    if (tracking == isTrackingRealGPS_) return;
    isTrackingRealGPS_ = tracking;
    emit isTrackingRealGPSChanged();
}

} // namespace tessavo
