#include "Views/HUD/DragPreviewPresenter.h"

#include "ViewModels/SelectionPart.h"
#include "ViewModels/TileCommandsPart.h"

namespace tessavo {

DragPreviewPresenter::DragPreviewPresenter(QObject* parent) : QObject(parent) {}

void DragPreviewPresenter::setSelection(SelectionPart* selection) {
    if (selection == selection_) return;
    if (selection_) disconnect(selection_, nullptr, this, nullptr);
    selection_ = selection;
    if (selection) {
        for (auto signal : {&SelectionPart::activeDragSourceHexChanged, &SelectionPart::activeDragTargetHexChanged})
            connect(selection, signal, this, &DragPreviewPresenter::rebuild);
    }
    emit partsChanged();
    rebuild();
}

void DragPreviewPresenter::setTileCommands(TileCommandsPart* commands) {
    if (commands == commands_) return;
    if (commands_) disconnect(commands_, nullptr, this, nullptr);
    commands_ = commands;
    if (commands) connect(commands, &TileCommandsPart::worldRedrawn, this, &DragPreviewPresenter::rebuild);
    emit partsChanged();
    rebuild();
}

void DragPreviewPresenter::rebuild() {
    std::optional<hud::DragPreviewPill> pill;
    if (selection_ && commands_ && selection_->activeDragSourceHex()) {
        auto& world = commands_->world();
        const auto& tiles = world.tiles();
        const auto tileAt = [&tiles](const std::optional<HexCoordinate>& hex) -> std::optional<HexTile> {
            if (!hex) return std::nullopt;
            const auto found = tiles.find(*hex);
            if (found == tiles.end()) return std::nullopt;
            return found->second;
        };
        if (const auto source = tileAt(selection_->activeDragSourceHex())) {
            const auto reach = [this, &source]() -> std::optional<hud::DragRangedReach> {
                auto spec = commands_->directRangedSpec(source->coordinate);
                if (!spec) return std::nullopt;
                return hud::DragRangedReach{spec->kind, std::move(spec->validTargets)};
            };
            pill = hud::dragPreviewPill(*source, tileAt(selection_->activeDragTargetHex()), world, reach);
        }
    }
    if (pill == pill_) return;
    pill_ = std::move(pill);
    told_.tell();
}

} // namespace tessavo
