/*
 * Joins the game's view model to the drawn map. GameMapHost answers the map's questions about
 * camera, selection and tiles and takes its commands, while GameMapBinding is the QML element that
 * owns a host and a coordinator for one view model and one surface. The coordinator depends on the
 * host and the host on the view model, so the coordinator has to end first. If the view model ends
 * before them, detach leaves the host able to serve the coordinator's teardown and nothing more.
 */
#pragma once

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <vector>

#include "Views/Map/MapCoordinatorHost.h"

namespace tessavo {

class CameraPart;
class DioramaAnimationEngine;
class GameViewModel;
class HexMapCoordinator;
class MapAnimationSeam;
class MapSurface;

// The game's view model as the map's coordinator and board read it. Main thread only; lives no longer than
// the view model.
class GameMapHost final : public QObject, public MapCoordinatorHost {
    Q_OBJECT

public:
    explicit GameMapHost(GameViewModel& viewModel, QObject* parent = nullptr);
    // Must be defined where DioramaAnimationEngine and MapAnimationSeam are complete types,
    // because a unique_ptr cannot delete a type that is only forward declared.
    ~GameMapHost() override;

    void observePublishedChanges(std::function<void()> onChange) override;
    LocationCoordinate2D anchorCoordinate() const override;
    std::int64_t cameraRecenterTrigger() const override;
    LocationCoordinate2D cameraTargetCoordinate() const override;
    std::int64_t cameraResetNorthTrigger() const override;
    std::int64_t cameraPitchToggleTrigger() const override;
    double preferredCameraPitch() const override;
    bool cameraPreserveZoomOnRecenter() const override;
    void setCameraPreserveZoomOnRecenter(bool preserve) override;
    MapAppearance mapAppearance() const override;
    double cameraHUDHeading() const override;
    void setCameraHUDHeading(double heading) override;
    bool cameraHUDIs3DPitched() const override;
    void setCameraHUDIs3DPitched(bool pitched) override;
    void unlockStrideCamera() override;

    std::optional<HexCoordinate> selectedCoordinate() const override;
    std::optional<HexCoordinate> activeRangedTargetingSource() const override;
    std::optional<HexCoordinate> activeDragSourceHex() const override;
    bool isPlacingHomeBase() const override;
    std::int64_t stateVersion() const override;
    // HexBoardCanvas passes the version and write count of its last build. No value sends it to
    // the full check and build, while a list makes it refresh entries for those tiles alone, so
    // changes that cannot be named must give no value, not an empty list.
    std::optional<std::vector<HexCoordinate>> tilesChangedSince(std::int64_t version,
                                                                std::uint64_t unreportedTileWrites) const override;
    bool isLocalPlayerStrideWalking() const override;
    HexCoordinate localHomeBaseCoordinate() const override;
    HexTile tileAt(const HexCoordinate& coordinate) override;
    // A reference to the map itself, not a copy: do not hold it or its iterators across a change
    // of tiles.
    const TileStore::Map& boardTiles() const override;
    std::optional<CombatResolution> lastCombatResolution() const override;

    // Returns a new vector on each call. HexBoardCanvas::prepare asks for it only when forced or
    // when the update by changed tiles was not possible.
    std::vector<HexTile> visibleTiles() const override;
    bool showsResourceIconsOnMap() const override;
    HexCoordinate candidateHomeBaseHex() const override;
    std::optional<HexCoordinate> selectedAttackSource() const override;
    std::optional<HexCoordinate> activeDragTargetHex() const override;
    std::string localFactionColorHex() const override;
    std::string localAvatarColorHex() const override;
    std::optional<StrideSession> localActiveStride() const override;
    std::int64_t localReserveHX() const override;
    std::optional<RangedTargetingSession> activeRangedTargeting() const override;
    std::optional<HexCoordinate> activeAttackSourceForSelectedTarget() const override;
    std::optional<DirectRangedSpec> directRangedSpec(const HexCoordinate& source) const override;
    QPointF activeDragCurrentPoint() const override;
    bool isShowingDeclareWarConfirmation() const override;
    void handleHexTap(const HexCoordinate& hex) override;
    void handleMapTap(const LocationCoordinate2D& at) override;
    void selectTile(const HexCoordinate& hex) override;
    void peekTile(const HexCoordinate& hex) override;
    bool canExecuteDragAction(const HexCoordinate& from, const HexCoordinate& to) override;
    void executeDragAction(const HexCoordinate& from, const HexCoordinate& to) override;
    bool pourOneHX(const HexCoordinate& into) override;
    void resetPourStepIndex() override;
    void cancelRangedTargeting() override;
    void setActiveDragSourceHex(const std::optional<HexCoordinate>& hex) override;
    void setActiveDragTargetHex(const std::optional<HexCoordinate>& hex) override;
    void setActiveDragCurrentPoint(const QPointF& point) override;
    void playGenericHaptic() override;
    GameWorldEngine& engine() override;

    HexInteractionStateMachine& interactionStateMachine() override;
    // A reference, so there must be a seam to return even after detach. The seam's own
    // dioramaEngine() may be null, and HexBoardCanvas then draws every hex at rest.
    MapAnimationSeam& animationEngine() override;
    StrideLocationManager* locationManager() override;

    // The view model is gone (its collaborators with it): from now on only the animation seam, over a resting
    // engine, and the location manager (none) may be asked for, as the coordinator does when it is torn down.
    void detach();

private slots:
    void published();

private:
    // Has no way to report a missing camera, so it may not be used once the view model is gone.
    CameraPart& camera() const;

    // A plain pointer does not notice the view model's end, unlike the QPointer in GameMapBinding;
    // the host has to be told through detach.
    GameViewModel* viewModel_;
    // Room for one observer only.
    std::function<void()> onChange_;
    // Where the view model animates nothing, a resting engine stands in.
    std::unique_ptr<DioramaAnimationEngine> restingEngine_;
    // Declared after restingEngine_ so that it is destroyed first, while an engine it may stand
    // over still exists.
    std::unique_ptr<MapAnimationSeam> animation_;
};

// Puts the game's board on a map surface: a coordinator over the view model, with the board drawn through
// the surface's board painter. Set both properties (once each); the binding lasts while both live.
class GameMapBinding : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* viewModel READ viewModel WRITE setViewModel NOTIFY viewModelChanged)
    Q_PROPERTY(QObject* surface READ surface WRITE setSurface NOTIFY surfaceChanged)
    Q_PROPERTY(bool attached READ isAttached NOTIFY attachedChanged)

public:
    explicit GameMapBinding(QObject* parent = nullptr);
    ~GameMapBinding() override;

    QObject* viewModel() const;
    void setViewModel(QObject* viewModel);
    QObject* surface() const;
    void setSurface(QObject* surface);
    // Follows coordinator_ directly, so whatever creates or drops the coordinator must also emit
    // attachedChanged, or QML keeps the old value.
    bool isAttached() const { return coordinator_ != nullptr; }
    HexMapCoordinator* coordinator() const { return coordinator_.get(); }

signals:
    void viewModelChanged();
    void surfaceChanged();
    void attachedChanged();

private:
    void rebind();

    // Neither end is owned here. A QPointer turns null when its object is destroyed elsewhere, so
    // check both before use.
    QPointer<GameViewModel> viewModel_;
    QPointer<MapSurface> surface_;
    std::unique_ptr<GameMapHost> host_;
    // Members are destroyed in reverse order, so the coordinator goes before the host it reads
    // through. Swapping these two would leave it with a dangling host during its teardown.
    std::unique_ptr<HexMapCoordinator> coordinator_;
    // These are only handles: clearing the vector does not disconnect anything, so each connection
    // needs an explicit disconnect before its handle is dropped.
    std::vector<QMetaObject::Connection> endings_;
};

}  // namespace tessavo
