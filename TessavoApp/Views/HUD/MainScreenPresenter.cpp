#include "Views/HUD/MainScreenPresenter.h"

#include "Models/AppVersion.h"
#include "Platform/Scheduler.h"
#include "ViewModels/CameraPart.h"
#include "ViewModels/DiplomacyPart.h"
#include "ViewModels/PrivacyPart.h"
#include "ViewModels/SelectionPart.h"
#include "ViewModels/SyncStatusPart.h"
#include "Views/HUD/HUDRules.h"

namespace tessavo {

MainScreenPresenter::MainScreenPresenter(QObject* parent) : QObject(parent) {}

MainScreenPresenter::~MainScreenPresenter() = default;

void MainScreenPresenter::setSource(QObject* source) {
    if (source_.assign(source)) rewire();
}

void MainScreenPresenter::rewire() {
    settled_.forget();
    settled_.follow(source_.object());
    if (source_) settled_.keep(source_->followMainScreen(&settled_, [this] { settled_.request(); }));
    if (syncStatus_)
        settled_.keep({connect(syncStatus_, &SyncStatusPart::serverBootStateChanged, this,
                               &MainScreenPresenter::serverBootStateChanged)});
    settled_.listen(syncStatus_.data(), &SyncStatusPart::presenceRevisionChanged);
    settled_.listen(diplomacy_.data(), &DiplomacyPart::pendingWarDeclarationFactionIDChanged);
    settled_.listen(selection_.data(), &SelectionPart::activeDragSourceHexChanged);
    emit inputsChanged();
    told_.tell();
}

bool MainScreenPresenter::isConnected() const {
    return syncStatus_ && syncStatus_->serverBootState().isConnected();
}

QString MainScreenPresenter::gateState() const {
    if (!syncStatus_) return QStringLiteral("connecting");
    return QString::fromUtf8(syncStatus_->serverBootState().caseName());
}

QString MainScreenPresenter::gateMessage() const {
    if (!syncStatus_) return {};
    return QString::fromStdString(syncStatus_->serverBootState().message());
}

QString MainScreenPresenter::versionText() const {
    return QString::fromUtf8(AppVersion::fullDisplayWithTimestamp.data(),
                             static_cast<qsizetype>(AppVersion::fullDisplayWithTimestamp.size()));
}

bool MainScreenPresenter::showsDisplayNamePrompt() const {
    return source_ && source_->isShowingDisplayNamePrompt() && !isShowingSplash_;
}

bool MainScreenPresenter::showsDragPreview() const {
    if (!source_ || !selection_) return false;
    const auto& dragged = selection_->activeDragSourceHex();
    return dragged && source_->isOwnedByLocalPlayer(*dragged);
}

qint64 MainScreenPresenter::onlinePlayersCount() const {
    return source_ ? source_->onlinePlayersCount() : 1;
}

QString MainScreenPresenter::onlinePlayersLabel() const {
    return QString::number(onlinePlayersCount()) + QStringLiteral(" Online Players");
}

bool MainScreenPresenter::canDeclareWar() const {
    return diplomacy_ && diplomacy_->pendingWarDeclarationFactionID().has_value();
}

QString MainScreenPresenter::declareWarMessage() const {
    if (!source_ || !diplomacy_) return {};
    const auto& faction = diplomacy_->pendingWarDeclarationFactionID();
    return QString::fromStdString(hud::declareWarMessage(faction ? source_->playerDisplayName(*faction) : std::nullopt));
}

void MainScreenPresenter::screenAppeared() {
    if (!source_) return;
    if (camera_) camera_->recenterCamera(source_->anchorCoordinate(), false);
    after(hud::splashMinimumSeconds, [this] {
        hasMinimumSplashElapsed_ = true;
        emit splashChanged();
        if (isConnected()) hideSplash(hud::splashAutoHideSeconds);
    });
}

void MainScreenPresenter::serverBootStateChanged() {
    told_.tell();
    if (!isConnected()) return;
    if (!hasMinimumSplashElapsed_ || !isShowingSplash_) return;
    after(hud::splashConnectedGraceSeconds, [this] {
        // The connection may have dropped again in the meantime.
        if (isConnected()) hideSplash(hud::splashAutoHideSeconds);
    });
}

void MainScreenPresenter::tapSplash() {
    if (isConnected()) hideSplash(hud::splashTapHideSeconds);
}

void MainScreenPresenter::retryServerConnection() {
    if (source_) source_->retryServerConnection();
}

void MainScreenPresenter::playOffline() {
    if (syncStatus_ && !isConnected()) hideSplash(hud::splashTapHideSeconds);
}

void MainScreenPresenter::hideSplash(double fadeSeconds) {
    // The splash shows once per window: a late check after it has gone changes nothing.
    if (!isShowingSplash_) return;
    isShowingSplash_ = false;
    splashFadeSeconds_ = fadeSeconds;
    emit splashChanged();
    told_.tell();
}

void MainScreenPresenter::after(double seconds, std::function<void()> check) {
    if (!source_) return;
    auto timer = source_->scheduler().makeTimer(std::move(check));
    timer->start(seconds, false);
    delayedChecks_.push_back(std::move(timer));
}

double MainScreenPresenter::dragPreviewMaxWidth(double screenWidth) const {
    return hud::dragPreviewMaxWidth(screenWidth);
}

QPointF MainScreenPresenter::dragPreviewCenter(double screenWidth, double screenHeight) const {
    const QPointF pointer = selection_ ? selection_->activeDragCurrentPoint() : QPointF();
    return hud::dragPreviewCenter(screenWidth, screenHeight, pointer);
}

void MainScreenPresenter::confirmDeclareWar() {
    if (!diplomacy_) return;
    const auto faction = diplomacy_->pendingWarDeclarationFactionID();
    if (faction) diplomacy_->confirmWarDeclarationAndAttack(*faction);
    diplomacy_->setIsShowingDeclareWarConfirmation(false);
}

void MainScreenPresenter::cancelDeclareWar() {
    if (!diplomacy_) return;
    // Clearing the faction also clears the pending attack's source and target.
    diplomacy_->setPendingWarDeclarationFactionID(std::nullopt);
    diplomacy_->setIsShowingDeclareWarConfirmation(false);
}

void MainScreenPresenter::closeTileReport() {
    if (privacy_) privacy_->setReportingTileCoordinate(std::nullopt);
}

} // namespace tessavo
