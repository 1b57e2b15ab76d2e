#include "Views/HUD/MainScreenPresenter.h"

#include "Models/AppVersion.h"
#include "Platform/Scheduler.h"
#include "ViewModels/GameViewModel.h"
#include "Views/HUD/HUDRules.h"

namespace tessavo {

MainScreenPresenter::MainScreenPresenter(QObject* parent) : QObject(parent) {}

MainScreenPresenter::~MainScreenPresenter() = default;

void MainScreenPresenter::setViewModel(GameViewModel* viewModel) {
    if (viewModel == viewModel_) return;
    if (viewModel_) {
        disconnect(viewModel_, nullptr, this, nullptr);
        disconnect(&viewModel_->syncStatus(), nullptr, this, nullptr);
        disconnect(&viewModel_->diplomacy(), nullptr, &settled_, nullptr);
        disconnect(&viewModel_->selection(), nullptr, &settled_, nullptr);
    }
    viewModel_ = viewModel;
    settled_.setViewModel(viewModel);
    if (viewModel) {
        const SyncStatusPart* status = &viewModel->syncStatus();
        connect(status, &SyncStatusPart::serverBootStateChanged, this, &MainScreenPresenter::serverBootStateChanged);
        connect(status, &SyncStatusPart::presenceRevisionChanged, &settled_, &PresenterRefresh::request);
        connect(&viewModel->diplomacy(), &DiplomacyPart::pendingWarDeclarationFactionIDChanged, &settled_,
                &PresenterRefresh::request);
        connect(&viewModel->selection(), &SelectionPart::activeDragSourceHexChanged, &settled_,
                &PresenterRefresh::request);
        for (auto signal : {&GameViewModel::isShowingDisplayNamePromptChanged, &GameViewModel::localPlayerChanged,
                            &GameViewModel::stateVersionChanged}) {
            connect(viewModel, signal, &settled_, &PresenterRefresh::request);
        }
    }
    emit viewModelChanged();
    emit changed();
}

QString MainScreenPresenter::gateState() const {
    if (!viewModel_) return QStringLiteral("connecting");
    return QString::fromUtf8(viewModel_->syncStatus().serverBootState().caseName());
}

QString MainScreenPresenter::gateMessage() const {
    if (!viewModel_) return {};
    return QString::fromStdString(viewModel_->syncStatus().serverBootState().message());
}

QString MainScreenPresenter::versionText() const {
    return QString::fromUtf8(AppVersion::fullDisplayWithTimestamp.data(),
                             static_cast<qsizetype>(AppVersion::fullDisplayWithTimestamp.size()));
}

bool MainScreenPresenter::showsDisplayNamePrompt() const {
    return viewModel_ && viewModel_->isShowingDisplayNamePrompt() && !isShowingSplash_;
}

bool MainScreenPresenter::showsDragPreview() const {
    if (!viewModel_) return false;
    const auto& source = viewModel_->selection().activeDragSourceHex();
    if (!source) return false;
    const auto& tiles = viewModel_->engine().tiles();
    const auto found = tiles.find(*source);
    if (found == tiles.end()) return false;
    const auto& ownership = found->second.ownership;
    return ownership.ownerID() == std::optional<std::string>(GameWorldEngine::localPlayerID);
}

qint64 MainScreenPresenter::onlinePlayersCount() const {
    if (!viewModel_) return 1;
    return hud::onlinePlayersCount(viewModel_->engine(), viewModel_->now(),
                                   viewModel_->syncStatus().bookkeeping().lastPlayerPullDate);
}

QString MainScreenPresenter::onlinePlayersLabel() const {
    return QString::number(onlinePlayersCount()) + QStringLiteral(" Online Players");
}

bool MainScreenPresenter::canDeclareWar() const {
    return viewModel_ && viewModel_->diplomacy().pendingWarDeclarationFactionID().has_value();
}

QString MainScreenPresenter::declareWarMessage() const {
    if (!viewModel_) return {};
    return QString::fromStdString(
        hud::declareWarMessage(viewModel_->diplomacy().pendingWarDeclarationFactionID(), viewModel_->engine()));
}

void MainScreenPresenter::screenAppeared() {
    if (!viewModel_) return;
    viewModel_->camera().recenterCamera(viewModel_->anchorCoordinate(), false);
    after(hud::splashMinimumSeconds, [this] {
        hasMinimumSplashElapsed_ = true;
        emit splashChanged();
        if (viewModel_ && viewModel_->syncStatus().serverBootState().isConnected()) hideSplash(hud::splashAutoHideSeconds);
    });
}

void MainScreenPresenter::serverBootStateChanged() {
    emit changed();
    if (!viewModel_ || !viewModel_->syncStatus().serverBootState().isConnected()) return;
    if (!hasMinimumSplashElapsed_ || !isShowingSplash_) return;
    after(hud::splashConnectedGraceSeconds, [this] {
        // The connection may have dropped again in the meantime.
        if (viewModel_ && viewModel_->syncStatus().serverBootState().isConnected()) hideSplash(hud::splashAutoHideSeconds);
    });
}

void MainScreenPresenter::tapSplash() {
    if (viewModel_ && viewModel_->syncStatus().serverBootState().isConnected()) hideSplash(hud::splashTapHideSeconds);
}

void MainScreenPresenter::retryServerConnection() {
    if (viewModel_) viewModel_->retryServerConnection();
}

void MainScreenPresenter::playOffline() {
    if (viewModel_ && !viewModel_->syncStatus().serverBootState().isConnected()) hideSplash(hud::splashTapHideSeconds);
}

void MainScreenPresenter::hideSplash(double fadeSeconds) {
    // The splash shows once per window: a late check after it has gone changes nothing.
    if (!isShowingSplash_) return;
    isShowingSplash_ = false;
    splashFadeSeconds_ = fadeSeconds;
    emit splashChanged();
    emit changed();
}

void MainScreenPresenter::after(double seconds, std::function<void()> check) {
    if (!viewModel_) return;
    auto timer = viewModel_->environment().scheduler->makeTimer(std::move(check));
    timer->start(seconds, false);
    delayedChecks_.push_back(std::move(timer));
}

double MainScreenPresenter::dragPreviewMaxWidth(double screenWidth) const {
    return hud::dragPreviewMaxWidth(screenWidth);
}

QPointF MainScreenPresenter::dragPreviewCenter(double screenWidth, double screenHeight) const {
    const QPointF pointer = viewModel_ ? viewModel_->selection().activeDragCurrentPoint() : QPointF();
    return hud::dragPreviewCenter(screenWidth, screenHeight, pointer);
}

void MainScreenPresenter::confirmDeclareWar() {
    if (!viewModel_) return;
    const auto faction = viewModel_->diplomacy().pendingWarDeclarationFactionID();
    if (faction) viewModel_->diplomacy().confirmWarDeclarationAndAttack(*faction);
    viewModel_->diplomacy().setIsShowingDeclareWarConfirmation(false);
}

void MainScreenPresenter::cancelDeclareWar() {
    if (!viewModel_) return;
    // Clearing the faction also clears the pending attack's source and target.
    viewModel_->diplomacy().setPendingWarDeclarationFactionID(std::nullopt);
    viewModel_->diplomacy().setIsShowingDeclareWarConfirmation(false);
}

void MainScreenPresenter::closeTileReport() {
    if (viewModel_) viewModel_->privacy().setReportingTileCoordinate(std::nullopt);
}

} // namespace tessavo
