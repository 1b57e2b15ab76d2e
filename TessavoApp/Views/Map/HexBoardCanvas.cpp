#include "Views/Map/HexBoardCanvas.h"

#include "Platform/Scheduler.h"
#include "Services/Animation/DioramaAnimationEngine.h"
#include "ViewModels/MapAnimationSeam.h"
#include "ViewModels/MapCoordinatorHost.h"
#include "ViewModels/WorldReads.h"
#include "Views/Map/HexBoardFrameCache.h"

namespace tessavo {

namespace {

// The engine that animates the board; where nothing animates, every hex is drawn at rest.
const DioramaAnimationEngine& animationOf(MapCoordinatorHost& viewModel) {
    if (const DioramaAnimationEngine* engine = viewModel.animationEngine().dioramaEngine()) return *engine;
    // A manual clock: no timer of the event loop outlives the application through this static.
    static const DioramaAnimationEngine resting(false, std::make_shared<ManualScheduler>());
    return resting;
}

}  // namespace

HexBoardCanvas::HexBoardCanvas(MapCoordinatorHost& viewModel, HexBoardDecorations* decorations)
    : viewModel_(viewModel), decorations_(decorations), frameCache_(std::make_unique<HexBoardRenderer::FrameCache>()) {}

HexBoardCanvas::~HexBoardCanvas() = default;

void HexBoardCanvas::setDecorations(HexBoardDecorations* decorations) {
    decorations_ = decorations;
    entriesChanged();
}

void HexBoardCanvas::entriesChanged() {
    const std::uint64_t next = frameCache_->generation + 1;
    *frameCache_ = {};
    frameCache_->generation = next;
}

void HexBoardCanvas::prepare(bool force) {
    if (!force && lastCacheSignature_ && prepareChangedTiles()) return;
    std::vector<HexTile> visible = viewModel_.visibleTiles();
    // The tiles the world made on reading them so far are on this board; those made later are not.
    const std::uint64_t unreported = viewModel_.worldReads().unreportedTileWrites();
    PreparedCacheSignature signature = makePreparedCacheSignature(viewModel_, visible.size());
    if (!force && lastCacheSignature_ && *lastCacheSignature_ == signature) return;
    // The signature is stored first, then the entries are built.
    lastCacheSignature_ = std::move(signature);
    lastContextKey_ = makePreparedBoardContextKey(viewModel_);
    unreportedTileWrites_ = unreported;
    preparedEntries_ = buildPreparedEntries(viewModel_, visible);
    entryIndex_.clear();
    entryIndex_.reserve(preparedEntries_.size());
    for (std::size_t i = 0; i < preparedEntries_.size(); ++i) entryIndex_.emplace(preparedEntries_[i].tile.coordinate, i);
    ++rebuildCount_;
    entriesChanged();
}

bool HexBoardCanvas::prepareChangedTiles() {
    // Only the state version (and with it the reserve) may have moved, by changes of tiles the view model
    // can name; all else the entries read is as it was.
    PreparedCacheSignature signature =
        makePreparedCacheSignature(viewModel_, std::size_t(lastCacheSignature_->tileCount));
    PreparedCacheSignature unversioned = signature;
    unversioned.stateVersion = lastCacheSignature_->stateVersion;
    unversioned.localReserveHX = lastCacheSignature_->localReserveHX;
    // With no version moved, the full check below also sees tiles that came into view by being read.
    if (!(unversioned == *lastCacheSignature_) || signature == *lastCacheSignature_) return false;
    const auto changed = viewModel_.tilesChangedSince(lastCacheSignature_->stateVersion, unreportedTileWrites_);
    if (!changed) return false;
    if (!lastContextKey_ || !(makePreparedBoardContextKey(viewModel_) == *lastContextKey_)) return false;
    // Entries may change before a build is found needed after all.
    entriesChanged();
    if (!refreshPreparedEntries(viewModel_, preparedEntries_, entryIndex_, *changed)) return false;
    lastCacheSignature_ = std::move(signature);
    ++partialRebuildCount_;
    return true;
}

MapBoardFrame HexBoardCanvas::paint(QPainter& painter, const QRectF& bounds, const MapProjector& projector) {
    return HexBoardRenderer::drawBoard(painter, bounds, projector, preparedEntries_, viewModel_,
                                       animationOf(viewModel_), decorations_, bands_, nullptr, heldBands_,
                                       *frameCache_);
}

MapBoardFrame HexBoardCanvas::paintRows(QPainter& painter, const QRectF& bounds, const MapProjector& projector,
                                        const MapBoardRowsRedraw& redraw) {
    return HexBoardRenderer::drawBoard(painter, bounds, projector, preparedEntries_, viewModel_,
                                       animationOf(viewModel_), decorations_, bands_, &redraw, heldBands_,
                                       *frameCache_);
}

}  // namespace tessavo
