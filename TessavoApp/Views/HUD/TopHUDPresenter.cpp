#include "Views/HUD/TopHUDPresenter.h"

#include "Backend/ShardSyncStatus.h"
#include "Models/AppVersion.h"
#include "Services/DesignSystem/TessavoLayout.h"
#include "Services/DesignSystem/TessavoPalette.h"
#include "ViewModels/GameFeedback.h"
#include "ViewModels/CameraPart.h"
#include "ViewModels/InboxPart.h"
#include "ViewModels/SyncStatusPart.h"
#include "ViewModels/WalkingPart.h"
#include "ViewModels/MapCameraHUDState.h"
#include "Views/HUD/HUDRules.h"
#include "ViewModels/QmlValues.h"

#include <algorithm>

namespace tessavo {

TopHUDPresenter::TopHUDPresenter(QObject* parent) : QObject(parent) {}

void TopHUDPresenter::setSource(QObject* source) {
    if (source_.assign(source)) rewire();
}

void TopHUDPresenter::rewire() {
    settled_.forget();
    settled_.follow(source_.object());
    if (source_) settled_.keep(source_->followTopHUD(&settled_, [this] { settled_.request(); }));
    for (auto signal : {&WalkingPart::strideChanged, &WalkingPart::isCameraFollowingStrideChanged})
        settled_.listen(walking_.data(), signal);
    // The sync, the inbox and the camera change outside commands: told at once.
    ChangeLinks links;
    const auto tell = [this] { told_.tell(); };
    if (syncStatus_)
        for (auto signal : {&SyncStatusPart::shardSyncStatusChanged, &SyncStatusPart::presenceRevisionChanged})
            links.push_back(connect(syncStatus_, signal, this, tell));
    if (inbox_) links.push_back(connect(inbox_, &InboxPart::unreadInboxCountChanged, this, tell));
    if (camera_) {
        MapCameraHUDState& hud = camera_->cameraHUDState();
        links.push_back(connect(&hud, &MapCameraHUDState::headingChanged, this, tell));
        links.push_back(connect(&hud, &MapCameraHUDState::is3DPitchedChanged, this, tell));
    }
    settled_.keep(std::move(links));
    emit inputsChanged();
    told_.tell();
}

bool TopHUDPresenter::isInlineArrangement(double usableWidth) const {
    return TessavoLayout::canInlineTopSideControls(usableWidth);
}

double TopHUDPresenter::usableWidth(double screenWidth) const {
    return std::max(0.0, screenWidth - 2 * TessavoLayout::hudHorizontalMargin);
}

QString TopHUDPresenter::watermarkText() const { return toQmlText(AppVersion::fullDisplayWithTimestamp); }

bool TopHUDPresenter::showsCommandBar() const { return source_ && !source_->isPlacingHomeBase(); }

QString TopHUDPresenter::syncStatus() const {
    return toQmlText(rawValue(syncStatus_ ? syncStatus_->shardSyncStatus() : ShardSyncStatus::offline));
}

QColor TopHUDPresenter::syncStatusColor() const {
    return TessavoPalette::color(toQmlText(colorHex(syncStatus_ ? syncStatus_->shardSyncStatus() : ShardSyncStatus::offline)));
}

bool TopHUDPresenter::isSyncing() const {
    return syncStatus_ && syncStatus_->shardSyncStatus() == ShardSyncStatus::syncing;
}

QString TopHUDPresenter::onlineCountText() const {
    return source_ ? QString::number(source_->onlinePlayersCount()) : QStringLiteral("1");
}

bool TopHUDPresenter::showsUnreadBadge() const { return inbox_ && inbox_->unreadInboxCount() >= 1; }

QString TopHUDPresenter::worldHubAccessibilityLabel() const {
    const qint64 unread = inbox_ ? inbox_->unreadInboxCount() : 0;
    return QStringLiteral("World Hub, ") + onlineCountText() + QStringLiteral(" Online Players, ") +
           QString::number(unread) + QStringLiteral(" Unread Notifications");
}

bool TopHUDPresenter::isStrideActive() const { return walking_ && walking_->isStrideActive(); }

QString TopHUDPresenter::strideTitle() const {
    return isStrideActive() ? QStringLiteral("End Stride") : QStringLiteral("Stride");
}

QString TopHUDPresenter::strideAccessibilityLabel() const {
    return isStrideActive() ? QStringLiteral("End Stride Exploration") : QStringLiteral("Start Stride Exploration");
}

bool TopHUDPresenter::showsToast() const {
    return source_ && (source_->errorBanner() || source_->statusBanner());
}

bool TopHUDPresenter::toastIsError() const { return source_ && source_->errorBanner().has_value(); }

QString TopHUDPresenter::toastText() const {
    if (!source_) return {};
    // The error wins; a status that arrives meanwhile waits behind it (and clears with it).
    if (const auto& error = source_->errorBanner()) return QString::fromStdString(*error);
    if (const auto& status = source_->statusBanner()) return QString::fromStdString(*status);
    return {};
}

QString TopHUDPresenter::tiltTitle() const {
    // The title names the mode a tap switches to.
    return camera_ && camera_->cameraHUDState().is3DPitched() ? QStringLiteral("2D")
                                                                             : QStringLiteral("3D");
}

bool TopHUDPresenter::showsHomeButton() const { return source_ && !source_->isPlacingHomeBase(); }

bool TopHUDPresenter::showsLocateButton() const {
    return source_ && (source_->isPlacingHomeBase() || isStrideActive());
}

bool TopHUDPresenter::isCameraFollowing() const {
    return isStrideActive() && walking_->isCameraFollowingStride();
}

QString TopHUDPresenter::locateSymbol() const {
    return isStrideActive() && !isCameraFollowing() ? QStringLiteral("location") : QStringLiteral("location.fill");
}

QString TopHUDPresenter::locateTint() const {
    if (isCameraFollowing()) return QStringLiteral("following");
    return isStrideActive() ? QStringLiteral("free") : QStringLiteral("plain");
}

QString TopHUDPresenter::locateAccessibilityLabel() const {
    if (!isStrideActive()) return QStringLiteral("Center Camera on Current Location");
    return isCameraFollowing() ? QStringLiteral("Camera Locked on Walk. Tap to Recenter.")
                               : QStringLiteral("Camera Free. Tap to Recenter & Lock.");
}

bool TopHUDPresenter::showsCompass() const {
    return camera_ && camera_->cameraHUDState().isRotatedOffNorth();
}

double TopHUDPresenter::compassHeading() const {
    return camera_ ? camera_->cameraHUDState().heading() : 0;
}

void TopHUDPresenter::genericHaptic() {
    // The feedback performs it only while haptics are switched on.
    source_->feedback().perform(FeedbackCue::genericHaptic);
}

void TopHUDPresenter::openGameMenu() {
    if (!source_) return;
    genericHaptic();
    source_->setIsShowingSettingsSheet(true);
}

void TopHUDPresenter::openWorldHub(const QString& shownStatus) {
    if (!source_) return;
    genericHaptic();
    // Offline, the tap also asks for a sync (which retries the connection when there is none).
    if (shownStatus == QLatin1String("offline")) source_->syncShardNow();
    source_->setSelectedDashboardTab(RegionDashboardTab::players);
    source_->setIsShowingRegionSheet(true);
    source_->refreshShardFeed(true);
}

void TopHUDPresenter::toggleStride(bool shownActive) {
    if (!source_ || !walking_) return;
    genericHaptic();
    // A second start while a walk is under way does nothing in the walking part.
    if (shownActive) {
        walking_->endStride();
    } else {
        walking_->startStride(std::optional<HexCoordinate>());
    }
}

void TopHUDPresenter::toggleTilt() {
    if (camera_) camera_->toggleCameraPitch();
}

void TopHUDPresenter::centerOnHomeBase() {
    if (camera_) camera_->recenterOnHomeBase();
}

void TopHUDPresenter::locate() {
    if (camera_) camera_->centerOnUserGPSLocation();
}

void TopHUDPresenter::resetNorth() {
    if (camera_) camera_->resetCameraNorth();
}

} // namespace tessavo
