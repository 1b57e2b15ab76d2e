#include "Views/PresenterRefresh.h"

#include "ViewModels/GameViewModel.h"

namespace tessavo {

PresenterRefresh::PresenterRefresh(std::function<void()> refresh, QObject* parent)
    : QObject(parent), refresh_(std::move(refresh)) {}

void PresenterRefresh::setViewModel(GameViewModel* viewModel) {
    if (viewModel_) disconnect(viewModel_, nullptr, this, nullptr);
    viewModel_ = viewModel;
    pending_ = false;
    if (viewModel)
        connect(viewModel, &GameViewModel::changesSettled, this, [this] {
            if (!pending_) return;
            pending_ = false;
            refresh_();
        });
}

void PresenterRefresh::request() {
    if (viewModel_ && viewModel_->isSettlingChanges()) {
        pending_ = true;
        return;
    }
    refresh_();
}

} // namespace tessavo
