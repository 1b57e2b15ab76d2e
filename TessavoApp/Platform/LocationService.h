#pragma once

#include "Services/Privacy/LocationSample.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tessavo {

// Whether the game may read the player's position.
enum class LocationAuthorizationStatus { notDetermined, restricted, denied, authorizedAlways, authorizedWhenInUse };

// The system's location service as the location tracking uses it: permission, start and stop, the last fix and
// a distance filter. Its callbacks may come on any thread.
class LocationService {
public:
    virtual ~LocationService() = default;

    virtual LocationAuthorizationStatus authorizationStatus() const = 0;
    // Asks for permission; the answer comes through `onAuthorizationChanged`.
    virtual void requestWhenInUseAuthorization() = 0;
    virtual void startUpdatingLocation() = 0;
    virtual void stopUpdatingLocation() = 0;
    // The most recent fix the service has seen, if any.
    virtual std::optional<LocationFix> location() const = 0;
    // Metres the position must move before a new fix is reported.
    virtual void setDistanceFilter(double meters) = 0;
    virtual double distanceFilter() const = 0;

    std::function<void(LocationAuthorizationStatus)> onAuthorizationChanged;
    // Fixes in the order they were taken.
    std::function<void(const std::vector<LocationFix>&)> onLocationsUpdated;

    // The service the application's location tracking uses: the one installed at start-up (from the command
    // line), else the system's own position source.
    static std::shared_ptr<LocationService> shared();
    static void installShared(std::shared_ptr<LocationService> service);
};

// Test double: reports exactly what the test tells it to.
class FakeLocationService final : public LocationService {
public:
    LocationAuthorizationStatus authorizationStatus() const override { return status; }
    void requestWhenInUseAuthorization() override { ++whenInUseRequests; }
    void startUpdatingLocation() override {
        ++startCalls;
        isUpdating = true;
    }
    void stopUpdatingLocation() override {
        ++stopCalls;
        isUpdating = false;
    }
    std::optional<LocationFix> location() const override { return heldLocation; }
    void setDistanceFilter(double meters) override { filter = meters; }
    double distanceFilter() const override { return filter; }

    // The platform answering a permission request.
    void changeAuthorization(LocationAuthorizationStatus newStatus) {
        status = newStatus;
        if (onAuthorizationChanged) onAuthorizationChanged(newStatus);
    }
    void deliver(const std::vector<LocationFix>& fixes) {
        if (onLocationsUpdated) onLocationsUpdated(fixes);
    }

    LocationAuthorizationStatus status = LocationAuthorizationStatus::notDetermined;
    std::optional<LocationFix> heldLocation;
    double filter = -1;
    bool isUpdating = false;
    int whenInUseRequests = 0;
    int startCalls = 0;
    int stopCalls = 0;
};

} // namespace tessavo
