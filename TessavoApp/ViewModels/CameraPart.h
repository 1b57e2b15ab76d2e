#pragma once

#include "Foundation/LocationCoordinate.h"
#include "Models/HexCoordinate.h"
#include "Models/TileBookmark.h"
#include "ViewModels/MapCameraRegion.h"

#include <QGeoCoordinate>
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <memory>

namespace tessavo {

class GameViewModel;
class MapCameraHUDState;

// The map camera, owned by the game view model: where it looks, its tilt and the compass it shows. The part
// never moves the map itself: it publishes a target and counters, and the map applies each new counter value
// once. Main thread only.
class CameraPart : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The game view model's camera part")

    Q_PROPERTY(QVariantMap cameraPosition READ qmlCameraPosition NOTIFY cameraPositionChanged)
    Q_PROPERTY(double currentLatitudeDelta READ currentLatitudeDelta NOTIFY currentLatitudeDeltaChanged)
    Q_PROPERTY(qint64 cameraRecenterTrigger READ cameraRecenterTrigger NOTIFY cameraRecenterTriggerChanged)
    Q_PROPERTY(QGeoCoordinate cameraTargetCoordinate READ qmlCameraTargetCoordinate NOTIFY cameraTargetCoordinateChanged)
    Q_PROPERTY(qint64 cameraResetNorthTrigger READ cameraResetNorthTrigger NOTIFY cameraResetNorthTriggerChanged)
    Q_PROPERTY(qint64 cameraPitchToggleTrigger READ cameraPitchToggleTrigger NOTIFY cameraPitchToggleTriggerChanged)
    Q_PROPERTY(double preferredCameraPitch READ preferredCameraPitch NOTIFY preferredCameraPitchChanged)
    Q_PROPERTY(QObject* cameraHUDState READ qmlCameraHUDState CONSTANT)

public:
    static constexpr double defaultCameraPitch = 32;
    static constexpr double maxCameraPitch = 70;
    static constexpr double pitchedThresholdDegrees = 5;

    // The view model answers where the home base and the player are; it outlives the part.
    CameraPart(GameViewModel& viewModel, const LocationCoordinate2D& start, QObject* parent = nullptr);
    ~CameraPart() override;

    const MapCameraRegion& cameraPosition() const { return cameraPosition_; }
    double currentLatitudeDelta() const { return currentLatitudeDelta_; }
    std::int64_t cameraRecenterTrigger() const { return cameraRecenterTrigger_; }
    const LocationCoordinate2D& cameraTargetCoordinate() const { return cameraTargetCoordinate_; }
    bool cameraPreserveZoomOnRecenter() const { return cameraPreserveZoomOnRecenter_; }
    // The map clears the flag once it has applied a recentre.
    Q_INVOKABLE void setCameraPreserveZoomOnRecenter(bool value) { cameraPreserveZoomOnRecenter_ = value; }
    std::int64_t cameraResetNorthTrigger() const { return cameraResetNorthTrigger_; }
    std::int64_t cameraPitchToggleTrigger() const { return cameraPitchToggleTrigger_; }
    double preferredCameraPitch() const { return preferredCameraPitch_; }
    MapCameraHUDState& cameraHUDState() const { return *hudState_; }
    // A centring on the player that waits for the first fix.
    bool pendingCenterOnUserGPS() const { return pendingCenterOnUserGPS_; }
    void setPendingCenterOnUserGPS(bool value) { pendingCenterOnUserGPS_ = value; }

    // Every call is a request the map applies once, also to the same target.
    void recenterCamera(const LocationCoordinate2D& at, bool preserveZoom);
    // Recentres on the hex's centre.
    void recenterCamera(const HexCoordinate& on, bool preserveZoom);
    Q_INVOKABLE void resetCameraNorth();
    // Clamps to 0 ... 70, tilts the compass state above 5 degrees and asks the map once to apply it.
    Q_INVOKABLE void setCameraPitch(double degrees);
    // Between flat (0 degrees) and tilted (32 degrees).
    Q_INVOKABLE void toggleCameraPitch();
    // Back to the default tilt without asking the map (a reset).
    void resetPitchToDefault();
    // The home base, or the candidate hex while placing it.
    Q_INVOKABLE void recenterOnHomeBase();
    // The player's real position; without a fix yet, asks for one and centres when it comes.
    Q_INVOKABLE void centerOnUserGPSLocation();
    // From an inbox item or a bookmark: closes the sheet, flies to the hex and selects it.
    void flyCamera(const HexCoordinate& to);
    Q_INVOKABLE void flyCamera(const QVariant& hex);
    // From the World hub (a bookmark, a player's base, a feed event): closes the hub, flies to the hex and
    // selects it.
    void flyFromHub(const HexCoordinate& to);
    void flyToBookmark(const TileBookmark& bookmark) { flyFromHub(bookmark.coordinate); }
    // A bookmark by its hex, as the view model's bookmarkedTiles lists it.
    Q_INVOKABLE void flyToBookmark(const QVariant& hex);

signals:
    void cameraPositionChanged();
    void currentLatitudeDeltaChanged();
    void cameraRecenterTriggerChanged();
    void cameraTargetCoordinateChanged();
    void cameraResetNorthTriggerChanged();
    void cameraPitchToggleTriggerChanged();
    void preferredCameraPitchChanged();

private:
    void setPitch(double pitch);
    void performTapHaptic();
    QVariantMap qmlCameraPosition() const;
    QGeoCoordinate qmlCameraTargetCoordinate() const;
    QObject* qmlCameraHUDState() const;

    GameViewModel& viewModel_;
    std::unique_ptr<MapCameraHUDState> hudState_;
    MapCameraRegion cameraPosition_;
    double currentLatitudeDelta_ = MapCameraRegion::defaultSpanDegrees;
    std::int64_t cameraRecenterTrigger_ = 0;
    LocationCoordinate2D cameraTargetCoordinate_;
    bool cameraPreserveZoomOnRecenter_ = false;
    std::int64_t cameraResetNorthTrigger_ = 0;
    std::int64_t cameraPitchToggleTrigger_ = 0;
    double preferredCameraPitch_ = defaultCameraPitch;
    bool pendingCenterOnUserGPS_ = false;
};

} // namespace tessavo
