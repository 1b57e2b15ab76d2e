/*
 * Holds the host, board and coordinator that put a view model on a map surface. Both setters store
 * their side, announce it and call rebind, which releases the old set and builds a new one when
 * both sides are there. The destroyed signal of either side releases the set too.
 */
#include "Views/GameMapBinding.h"

#include "ViewModels/GameMapHost.h"
#include "Views/Map/HexBoardCanvas.h"
#include "Views/Map/HexMapCoordinator.h"
#include "Views/Map/MapSurface.h"

namespace tessavo {

GameMapBinding::GameMapBinding(QObject* parent) : QObject(parent) {}

GameMapBinding::~GameMapBinding() { release(false); }

void GameMapBinding::release(bool viewModelGone) {
    // Connections to the old pair go first, so that the later end of a replaced view model or
    // surface cannot tear down a newer binding.
    for (const auto& connection : endings_) disconnect(connection);
    endings_.clear();
    if (viewModelGone && host_) host_->detach();
    // The coordinator lets go of the surface, and the surface of the board, before the host they read goes.
    coordinator_.reset();
    // A surface being destroyed has already cleared its QPointer, so only a living one is told to
    // drop the board.
    if (surface_ && board_) surface_->setBoardPainter(nullptr);
    board_.reset();
    host_.reset();
}

QObject* GameMapBinding::viewModel() const { return viewModel_; }
QObject* GameMapBinding::surface() const { return surface_; }

void GameMapBinding::setViewModel(QObject* viewModel) {
    QObject* typed = GameMapHost::canHost(viewModel) ? viewModel : nullptr;
    if (typed == viewModel_) return;
    viewModel_ = typed;
    emit viewModelChanged();
    rebind();
}

void GameMapBinding::setSurface(QObject* surface) {
    auto* typed = qobject_cast<MapSurface*>(surface);
    if (typed == surface_) return;
    surface_ = typed;
    emit surfaceChanged();
    rebind();
}

void GameMapBinding::rebind() {
    // Read before release, which resets coordinator_ and so makes isAttached false.
    const bool wasAttached = isAttached();
    release(false);
    if (viewModel_ && surface_) {
        host_ = GameMapHost::over(*viewModel_);
        board_ = std::make_unique<HexBoardCanvas>(*host_, &decorations_);
        coordinator_ = std::make_unique<HexMapCoordinator>(*host_);
        coordinator_->attach(surface_, board_.get());
        // Either side going first ends the binding; a view model that went has taken its collaborators along.
        auto end = [this](bool viewModelGone) {
            release(viewModelGone);
            emit attachedChanged();
        };
        endings_.push_back(connect(viewModel_, &QObject::destroyed, this, [end] { end(true); }));
        endings_.push_back(connect(surface_, &QObject::destroyed, this, [end] { end(false); }));
    }
    if (wasAttached || isAttached()) emit attachedChanged();
}

}  // namespace tessavo
