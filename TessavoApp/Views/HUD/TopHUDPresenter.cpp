#include "Views/HUD/TopHUDPresenter.h"

#include "Backend/ShardSyncStatus.h"
#include "Models/AppVersion.h"
#include "Services/DesignSystem/TessavoLayout.h"
#include "Services/DesignSystem/TessavoPalette.h"
#include "ViewModels/GameFeedback.h"
#include "ViewModels/GameViewModel.h"
#include "ViewModels/MapCameraHUDState.h"
#include "Views/HUD/HUDRules.h"
#include "ViewModels/QmlValues.h"

#include <algorithm>

namespace tessavo {

TopHUDPresenter::TopHUDPresenter(QObject* parent) : QObject(parent) {}

void TopHUDPresenter::setViewModel(GameViewModel* viewModel) {
    if (viewModel == viewModel_) return;
    if (viewModel_) {
        disconnect(viewModel_, nullptr, this, nullptr);
        disconnect(&viewModel_->camera().cameraHUDState(), nullptr, this, nullptr);
        disconnect(&viewModel_->syncStatus(), nullptr, this, nullptr);
        disconnect(&viewModel_->inbox(), nullptr, this, nullptr);
        disconnect(&viewModel_->walking(), nullptr, &settled_, nullptr);
    }
    viewModel_ = viewModel;
    settled_.setViewModel(viewModel);
    if (viewModel) {
        for (auto signal : {&GameViewModel::isPlacingHomeBaseChanged, &GameViewModel::localPlayerChanged,
                            &GameViewModel::statusBannerChanged,
                            &GameViewModel::errorBannerChanged,
                            &GameViewModel::stateVersionChanged}) {
            connect(viewModel, signal, &settled_, &PresenterRefresh::request);
        }
        for (auto signal : {&WalkingPart::strideChanged, &WalkingPart::isCameraFollowingStrideChanged})
            connect(&viewModel->walking(), signal, &settled_, &PresenterRefresh::request);
        for (auto signal : {&SyncStatusPart::shardSyncStatusChanged, &SyncStatusPart::presenceRevisionChanged})
            connect(&viewModel->syncStatus(), signal, this, &TopHUDPresenter::changed);
        connect(&viewModel->inbox(), &InboxPart::unreadInboxCountChanged, this, &TopHUDPresenter::changed);
        MapCameraHUDState& hud = viewModel->camera().cameraHUDState();
        connect(&hud, &MapCameraHUDState::headingChanged, this, &TopHUDPresenter::changed);
        connect(&hud, &MapCameraHUDState::is3DPitchedChanged, this, &TopHUDPresenter::changed);
    }
    emit viewModelChanged();
    emit changed();
}

bool TopHUDPresenter::isInlineArrangement(double usableWidth) const {
    return TessavoLayout::canInlineTopSideControls(usableWidth);
}

double TopHUDPresenter::usableWidth(double screenWidth) const {
    return std::max(0.0, screenWidth - 2 * TessavoLayout::hudHorizontalMargin);
}

QString TopHUDPresenter::watermarkText() const { return toQmlText(AppVersion::fullDisplayWithTimestamp); }

bool TopHUDPresenter::showsCommandBar() const { return viewModel_ && !viewModel_->isPlacingHomeBase(); }

QString TopHUDPresenter::syncStatus() const {
    return toQmlText(rawValue(viewModel_ ? viewModel_->syncStatus().shardSyncStatus() : ShardSyncStatus::offline));
}

QColor TopHUDPresenter::syncStatusColor() const {
    return TessavoPalette::color(toQmlText(colorHex(viewModel_ ? viewModel_->syncStatus().shardSyncStatus() : ShardSyncStatus::offline)));
}

bool TopHUDPresenter::isSyncing() const {
    return viewModel_ && viewModel_->syncStatus().shardSyncStatus() == ShardSyncStatus::syncing;
}

QString TopHUDPresenter::onlineCountText() const {
    if (!viewModel_) return QStringLiteral("1");
    return QString::number(hud::onlinePlayersCount(viewModel_->engine(), viewModel_->now(),
                                                   viewModel_->syncStatus().bookkeeping().lastPlayerPullDate));
}

bool TopHUDPresenter::showsUnreadBadge() const { return viewModel_ && viewModel_->inbox().unreadInboxCount() >= 1; }

QString TopHUDPresenter::worldHubAccessibilityLabel() const {
    const qint64 unread = viewModel_ ? viewModel_->inbox().unreadInboxCount() : 0;
    return QStringLiteral("World Hub, ") + onlineCountText() + QStringLiteral(" Online Players, ") +
           QString::number(unread) + QStringLiteral(" Unread Notifications");
}

bool TopHUDPresenter::isStrideActive() const { return viewModel_ && viewModel_->walking().isStrideActive(); }

QString TopHUDPresenter::strideTitle() const {
    return isStrideActive() ? QStringLiteral("End Stride") : QStringLiteral("Stride");
}

QString TopHUDPresenter::strideAccessibilityLabel() const {
    return isStrideActive() ? QStringLiteral("End Stride Exploration") : QStringLiteral("Start Stride Exploration");
}

bool TopHUDPresenter::showsToast() const {
    return viewModel_ && (viewModel_->errorBanner() || viewModel_->statusBanner());
}

bool TopHUDPresenter::toastIsError() const { return viewModel_ && viewModel_->errorBanner().has_value(); }

QString TopHUDPresenter::toastText() const {
    if (!viewModel_) return {};
    // The error wins; a status that arrives meanwhile waits behind it (and clears with it).
    if (const auto& error = viewModel_->errorBanner()) return QString::fromStdString(*error);
    if (const auto& status = viewModel_->statusBanner()) return QString::fromStdString(*status);
    return {};
}

QString TopHUDPresenter::tiltTitle() const {
    // The title names the mode a tap switches to.
    return viewModel_ && viewModel_->camera().cameraHUDState().is3DPitched() ? QStringLiteral("2D")
                                                                             : QStringLiteral("3D");
}

bool TopHUDPresenter::showsHomeButton() const { return viewModel_ && !viewModel_->isPlacingHomeBase(); }

bool TopHUDPresenter::showsLocateButton() const {
    return viewModel_ && (viewModel_->isPlacingHomeBase() || isStrideActive());
}

bool TopHUDPresenter::isCameraFollowing() const {
    return isStrideActive() && viewModel_->walking().isCameraFollowingStride();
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
    return viewModel_ && viewModel_->camera().cameraHUDState().isRotatedOffNorth();
}

double TopHUDPresenter::compassHeading() const {
    return viewModel_ ? viewModel_->camera().cameraHUDState().heading() : 0;
}

void TopHUDPresenter::genericHaptic() {
    // The feedback performs it only while haptics are switched on.
    viewModel_->feedback().perform(FeedbackCue::genericHaptic);
}

void TopHUDPresenter::openGameMenu() {
    if (!viewModel_) return;
    genericHaptic();
    viewModel_->setIsShowingSettingsSheet(true);
}

void TopHUDPresenter::openWorldHub(const QString& shownStatus) {
    if (!viewModel_) return;
    genericHaptic();
    // Offline, the tap also asks for a sync (which retries the connection when there is none).
    if (shownStatus == QLatin1String("offline")) viewModel_->syncShardNow();
    viewModel_->setSelectedDashboardTab(RegionDashboardTab::players);
    viewModel_->setIsShowingRegionSheet(true);
    viewModel_->refreshShardFeed(true);
}

void TopHUDPresenter::toggleStride(bool shownActive) {
    if (!viewModel_) return;
    genericHaptic();
    // A second start while a walk is under way does nothing in the view model.
    if (shownActive) {
        viewModel_->walking().endStride();
    } else {
        viewModel_->walking().startStride(std::optional<HexCoordinate>());
    }
}

void TopHUDPresenter::toggleTilt() {
    if (viewModel_) viewModel_->camera().toggleCameraPitch();
}

void TopHUDPresenter::centerOnHomeBase() {
    if (viewModel_) viewModel_->camera().recenterOnHomeBase();
}

void TopHUDPresenter::locate() {
    if (viewModel_) viewModel_->camera().centerOnUserGPSLocation();
}

void TopHUDPresenter::resetNorth() {
    if (viewModel_) viewModel_->camera().resetCameraNorth();
}

} // namespace tessavo
