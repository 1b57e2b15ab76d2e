// The status and error banners and their shared dismissal.

#include "ViewModels/GameViewModel.h"

#include "Platform/Scheduler.h"

#include <QPointer>

namespace tessavo {

void GameViewModel::setStatusBanner(std::optional<std::string> text) {
    statusBanner_ = std::move(text);
    emit statusBannerChanged();
    if (statusBanner_) scheduleBannerDismissal();
}

void GameViewModel::setErrorBanner(std::optional<std::string> text) {
    // Every command that goes through clears it: no banner before and none after is no change to tell.
    if (!text && !errorBanner_) return;
    errorBanner_ = std::move(text);
    emit errorBannerChanged();
    if (errorBanner_) scheduleBannerDismissal();
}

void GameViewModel::setStorageNotice(std::optional<std::string> text) {
    if (storageNotice_ == text) return;
    storageNotice_ = std::move(text);
    emit storageNoticeChanged();
}

void GameViewModel::scheduleBannerDismissal() {
    // One countdown for both banners: a banner set later postpones the clearing of both.
    if (!bannerDismissTimer_) {
        QPointer<GameViewModel> self(this);
        bannerDismissTimer_ = environment_.scheduler->makeTimer([self] {
            if (!self) return;
            self->setStatusBanner(std::nullopt);
            self->setErrorBanner(std::nullopt);
        });
    }
    bannerDismissTimer_->start(bannerDismissDelaySeconds, false);
}

bool GameViewModel::hasPendingBannerDismissal() const { return bannerDismissTimer_ && bannerDismissTimer_->isActive(); }

void GameViewModel::announceProgress(const std::string& banner) {
    setStatusBanner(banner);
    scheduleBannerDismissal();
    bumpStateVersion();
    saveWorldSnapshot();
    // The engine was changed directly, so it reported nothing: every reader of the player reads again, and
    // what moved of the progression is told.
    emit localPlayerChanged();
    onboarding_->recheckWorldProgress();
}

} // namespace tessavo
