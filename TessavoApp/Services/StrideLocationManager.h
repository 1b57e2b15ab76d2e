#pragma once

#include "Foundation/LocationCoordinate.h"
#include "Platform/LocationService.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>

namespace tessavo {

// The application's one source of real-world position: asks for permission, filters and publishes fixes, and
// hands every accepted fix to the callbacks its owners install. Stride walking switches it to a finer distance
// filter. Main thread only; answers of the location service are handed to the main thread first.
class StrideLocationManager final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isTrackingRealGPS READ isTrackingRealGPS NOTIFY isTrackingRealGPSChanged)
    Q_PROPERTY(bool hasLocation READ hasLocation NOTIFY lastLocationChanged)

public:
    static constexpr double normalDistanceFilterMeters = 10;
    static constexpr double strideDistanceFilterMeters = 3;

    // Does not ask for permission and does not start updates.
    explicit StrideLocationManager(std::shared_ptr<LocationService> locationService = LocationService::shared(),
                                   QObject* parent = nullptr);
    ~StrideLocationManager() override;

    // The last fix that passed the accuracy gate.
    const std::optional<LocationFix>& lastLocation() const { return lastLocation_; }
    bool hasLocation() const { return lastLocation_.has_value(); }
    // The course of the last fix that had one, in degrees.
    const std::optional<double>& lastHeading() const { return lastHeading_; }
    LocationAuthorizationStatus authorizationStatus() const { return authorizationStatus_; }
    bool isTrackingRealGPS() const { return isTrackingRealGPS_; }

    // Asks for permission (when not yet asked) or starts updates (when allowed); with `resetInitialFix`, the
    // next accepted fix counts as the first again. A fix the service already holds is delivered before this
    // returns.
    void requestPermissionAndStart(bool resetInitialFix);
    // The 3-metre filter of a walk, or back to 10 metres (updates keep running).
    void setStrideTrackingActive(bool active);
    void stopTracking();

    // Installed by the owners; setting one replaces the previous one. Called in this order for each fix:
    // heading (when the fix has a course), location, initial fix (once per latch), hex sample, entered hex.
    std::function<void(const LocationCoordinate2D&)> onInitialLocationFix;
    std::function<void(const LocationCoordinate2D&)> onLocationEnteredHex;
    // The new fix and the fix that was the last location before it.
    std::function<void(const LocationFix&, const std::optional<LocationFix>&)> onLocationEnteredHexSample;
    std::function<void(double)> onHeadingUpdated;
    std::function<void(const LocationCoordinate2D&)> onLocationUpdated;

signals:
    void lastLocationChanged();
    void lastHeadingChanged();
    void authorizationStatusChanged();
    void isTrackingRealGPSChanged();

private:
    void startIfAuthorized();
    void authorizationChanged(LocationAuthorizationStatus status);
    void deliverLocation(const LocationFix& fix);
    void setTrackingRealGPS(bool tracking);

    std::optional<LocationFix> lastLocation_;
    std::optional<double> lastHeading_;
    LocationAuthorizationStatus authorizationStatus_ = LocationAuthorizationStatus::notDetermined;
    bool isTrackingRealGPS_ = false;
    std::shared_ptr<LocationService> locationService_;
    bool hasDeliveredInitialFix_ = false;
};

} // namespace tessavo
