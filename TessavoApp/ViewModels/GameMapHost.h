#pragma once

#include <QObject>

#include <functional>
#include <memory>
#include <vector>

#include "ViewModels/EngineWorldReads.h"
#include "ViewModels/MapCoordinatorHost.h"

namespace tessavo {

class CameraPart;
class DioramaAnimationEngine;
class GameViewModel;
class MapAnimationSeam;

// The game's view model as the map's coordinator and board read it. Main thread only; lives no longer than
// the view model.
class GameMapHost final : public QObject, public MapCoordinatorHost {
    Q_OBJECT

public:
    explicit GameMapHost(GameViewModel& viewModel, QObject* parent = nullptr);
    ~GameMapHost() override;

    // Whether `object` is the game's view model, which a host can read.
    static bool canHost(const QObject* object);
    // A host over `viewModel`, none when it is not the game's view model.
    static std::unique_ptr<GameMapHost> over(QObject& viewModel);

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
    std::optional<std::vector<HexCoordinate>> tilesChangedSince(std::int64_t version,
                                                                std::uint64_t unreportedTileWrites) const override;
    bool isLocalPlayerStrideWalking() const override;
    HexCoordinate localHomeBaseCoordinate() const override;
    HexTile tileAt(const HexCoordinate& coordinate) override;
    const TileStore::Map& boardTiles() const override;
    std::optional<CombatResolution> lastCombatResolution() const override;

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
    WorldReads& worldReads() override;

    HexInteractionStateMachine& interactionStateMachine() override;
    MapAnimationSeam& animationEngine() override;
    StrideLocationManager* locationManager() override;

    // The view model is gone (its collaborators with it): from now on only the animation seam, over a resting
    // engine, and the location manager (none) may be asked for, as the coordinator does when it is torn down.
    void detach();

private slots:
    void published();

private:
    CameraPart& camera() const;

    GameViewModel* viewModel_;
    EngineWorldReads world_;
    std::function<void()> onChange_;
    // Where the view model animates nothing, a resting engine stands in.
    std::unique_ptr<DioramaAnimationEngine> restingEngine_;
    std::unique_ptr<MapAnimationSeam> animation_;
};

}  // namespace tessavo
