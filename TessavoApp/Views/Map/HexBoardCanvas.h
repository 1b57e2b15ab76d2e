#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "Views/Map/MapBoardPainter.h"
#include "Views/Map/PreparedHexRenderEntry.h"

namespace tessavo {

class HexBoardDecorations;
class MapCoordinatorHost;
namespace HexBoardRenderer {
struct FrameCache;
}

// The board as the map surface draws it: the prepared entries of the visible tiles, rebuilt only when the
// view model's render signature changes (or when asked to), and one board frame per paint.
class HexBoardCanvas final : public MapBoardPainter {
public:
    // `decorations` (may be null) draws the props, markers, overlays and effects of other parts of the map.
    explicit HexBoardCanvas(MapCoordinatorHost& viewModel, HexBoardDecorations* decorations = nullptr);
    ~HexBoardCanvas() override;

    // Rebuilds the prepared entries when the signature differs from the stored one, or always when forced.
    void prepare(bool force) override;
    void holdBands(std::optional<HeldBands> held) override { heldBands_ = held; }
    MapBoardFrame paint(QPainter& painter, const QRectF& bounds, const MapProjector& projector) override;
    MapBoardFrame paintRows(QPainter& painter, const QRectF& bounds, const MapProjector& projector,
                            const MapBoardRowsRedraw& redraw) override;

    void setDecorations(HexBoardDecorations* decorations);
    // Bands a frame is drawn in at once (HexBoardRenderer::drawBoard): 0 as the machine suits, 1 on the
    // painting thread alone.
    void setBands(int bands) { bands_ = bands; }
    HexBoardDecorations* decorations() const { return decorations_; }
    const std::vector<PreparedHexRenderEntry>& preparedEntries() const { return preparedEntries_; }
    // How often the entries were rebuilt as a whole, and how often only those near changed tiles.
    std::int64_t rebuildCount() const { return rebuildCount_; }
    std::int64_t partialRebuildCount() const { return partialRebuildCount_; }

private:
    // Brings the entries up to date when only some tiles changed since the last build; false when a build
    // is needed.
    bool prepareChangedTiles();
    // What frames keep for the next while only the ambient animation moves; forgotten as the entries change.
    void entriesChanged();

    MapCoordinatorHost& viewModel_;
    HexBoardDecorations* decorations_ = nullptr;
    std::vector<PreparedHexRenderEntry> preparedEntries_;
    std::optional<PreparedCacheSignature> lastCacheSignature_;
    std::optional<PreparedBoardContextKey> lastContextKey_;
    std::uint64_t unreportedTileWrites_ = 0;
    // Each entry's place by hex.
    std::unordered_map<HexCoordinate, std::size_t> entryIndex_;
    std::int64_t rebuildCount_ = 0;
    std::int64_t partialRebuildCount_ = 0;
    int bands_ = 0;
    std::optional<HeldBands> heldBands_;
    std::unique_ptr<HexBoardRenderer::FrameCache> frameCache_;
};

}  // namespace tessavo
