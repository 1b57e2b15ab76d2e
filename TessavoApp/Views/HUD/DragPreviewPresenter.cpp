#include "Views/HUD/DragPreviewPresenter.h"

#include "ViewModels/GameViewModel.h"

namespace tessavo {

DragPreviewPresenter::DragPreviewPresenter(QObject* parent) : QObject(parent) {}

void DragPreviewPresenter::setViewModel(GameViewModel* viewModel) {
    if (viewModel == viewModel_) return;
    if (viewModel_) {
        disconnect(viewModel_, nullptr, this, nullptr);
        disconnect(&viewModel_->selection(), nullptr, this, nullptr);
    }
    viewModel_ = viewModel;
    if (viewModel) {
        for (auto signal : {&SelectionPart::activeDragSourceHexChanged, &SelectionPart::activeDragTargetHexChanged})
            connect(&viewModel->selection(), signal, this, &DragPreviewPresenter::rebuild);
        connect(viewModel, &GameViewModel::stateVersionChanged, this, &DragPreviewPresenter::rebuild);
    }
    emit viewModelChanged();
    rebuild();
}

void DragPreviewPresenter::rebuild() {
    std::optional<hud::DragPreviewPill> pill;
    if (viewModel_ && viewModel_->selection().activeDragSourceHex()) {
        auto& engine = viewModel_->engine();
        const auto& tiles = engine.tiles();
        const auto tileAt = [&tiles](const std::optional<HexCoordinate>& hex) -> std::optional<HexTile> {
            if (!hex) return std::nullopt;
            const auto found = tiles.find(*hex);
            if (found == tiles.end()) return std::nullopt;
            return found->second;
        };
        if (const auto source = tileAt(viewModel_->selection().activeDragSourceHex())) {
            const auto reach = [this, &source]() -> std::optional<hud::DragRangedReach> {
                auto spec = viewModel_->directRangedSpec(source->coordinate);
                if (!spec) return std::nullopt;
                return hud::DragRangedReach{spec->kind, std::move(spec->validTargets)};
            };
            pill = hud::dragPreviewPill(*source, tileAt(viewModel_->selection().activeDragTargetHex()), engine, reach);
        }
    }
    if (pill == pill_) return;
    pill_ = std::move(pill);
    emit changed();
}

} // namespace tessavo
