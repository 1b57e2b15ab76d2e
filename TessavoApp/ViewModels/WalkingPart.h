#pragma once

#include "Foundation/LocationCoordinate.h"
#include "Models/HexCoordinate.h"
#include "Models/HexTile.h"
#include "Models/StrideSession.h"
#include "Services/Privacy/LocationSample.h"
#include "Services/Privacy/StrideGPSFilter.h"

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace tessavo {

class GameViewModel;

// Walking with Stride, owned by the game view model: every location fix goes through the plausibility check
// and the Stride filter before it may move the walker, and each hex entered becomes a step command on the
// ordinary command road. The walk itself lives in the engine; the part keeps its two switches and tells when
// the walk as the screens show it changed. Main thread only.
class WalkingPart : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The game view model's walking part")

    // Read again after each change of the walk, the reserve or the hex underfoot.
    Q_PROPERTY(QVariant activeStride READ qmlActiveStride NOTIFY strideChanged)
    Q_PROPERTY(bool isStrideActive READ isStrideActive NOTIFY strideChanged)
    Q_PROPERTY(bool canStartStride READ canStartStride NOTIFY strideChanged)
    Q_PROPERTY(QVariant underfootTile READ qmlUnderfootTile NOTIFY strideChanged)
    Q_PROPERTY(bool canClaimUnderfootTile READ canClaimUnderfootTile NOTIFY strideChanged)
    Q_PROPERTY(bool canAffordFootstepFoothold READ canAffordFootstepFoothold NOTIFY strideChanged)
    Q_PROPERTY(bool isAutoClaimUnderfootEnabled READ isAutoClaimUnderfootEnabled WRITE setIsAutoClaimUnderfootEnabled
                   NOTIFY isAutoClaimUnderfootEnabledChanged)
    Q_PROPERTY(bool isCameraFollowingStride READ isCameraFollowingStride WRITE setIsCameraFollowingStride
                   NOTIFY isCameraFollowingStrideChanged)

public:
    // The view model runs the commands and holds the location manager; it outlives the part. The part follows
    // the view model's changes of the world from here on.
    explicit WalkingPart(GameViewModel& viewModel, QObject* parent = nullptr);
    ~WalkingPart() override;

    std::optional<StrideSession> activeStride() const;
    bool isStrideActive() const;
    bool canStartStride() const { return !isStrideActive(); }
    std::optional<HexTile> underfootTile() const;
    bool canClaimUnderfootTile() const;
    bool canAffordFootstepFoothold() const;
    bool isAutoClaimUnderfootEnabled() const { return isAutoClaimUnderfootEnabled_; }
    void setIsAutoClaimUnderfootEnabled(bool value);
    bool isCameraFollowingStride() const { return isCameraFollowingStride_; }
    void setIsCameraFollowingStride(bool value);
    StrideGPSFilter& strideGPSFilter() const { return *strideGPSFilter_; }

    // From `origin`, else the hex of the last fix, else the selected hex, else the home base.
    void startStride(const std::optional<HexCoordinate>& origin);
    // `origin` null starts where startStride(none) would.
    Q_INVOKABLE void startStride(const QVariant& origin = QVariant());
    void stepStride(const HexCoordinate& to);
    Q_INVOKABLE void stepStride(const QVariant& hex);
    Q_INVOKABLE void endStride();
    Q_INVOKABLE void toggleAutoClaimUnderfoot();
    Q_INVOKABLE void toggleCameraFollowingStride();
    Q_INVOKABLE void lockCameraToStride();
    // The player moved the map by hand: the camera stops following the walker.
    Q_INVOKABLE void unlockStrideCamera();
    Q_INVOKABLE void claimTileUnderfoot();
    bool canEstablishFootstepFoothold(const HexCoordinate& hex) const;
    Q_INVOKABLE bool canEstablishFootstepFoothold(const QVariant& hex) const;
    void establishFootstepFoothold(const HexCoordinate& at);
    Q_INVOKABLE void establishFootstepFoothold(const QVariant& hex);
    Q_INVOKABLE void establishFootstepFootholdOnSelectedTile();
    // Every fix that entered the tracking.
    void handleLocationEnteredHexSample(const LocationFix& fix, const std::optional<LocationFix>& previous);

signals:
    void strideChanged();
    void isAutoClaimUnderfootEnabledChanged();
    void isCameraFollowingStrideChanged();

private:
    // What the walk's properties are read from; told when any of it differs after a change of the world.
    struct Shown {
        std::optional<StrideSession> walk;
        bool canAfford = false;
        std::optional<HexTile> underfoot;
        bool operator==(const Shown&) const = default;
    };
    Shown shown() const;
    void refreshShown();
    // Camera on the walker, keeping the zoom.
    void followStrideWalker(const LocationCoordinate2D& at);
    // To the last fix, else to the walker's hex; nowhere without either.
    void moveCameraToStrideWalker();
    void performTapHaptic();
    QVariant qmlActiveStride() const;
    QVariant qmlUnderfootTile() const;

    GameViewModel& viewModel_;
    std::unique_ptr<StrideGPSFilter> strideGPSFilter_;
    bool isAutoClaimUnderfootEnabled_ = true;
    bool isCameraFollowingStride_ = true;
    Shown shown_;
};

} // namespace tessavo
