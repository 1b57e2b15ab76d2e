#include "Views/Map/HexBoardCanvas.h"

#include "Platform/Scheduler.h"
#include "Services/Animation/DioramaAnimationEngine.h"
#include "Views/Map/HexBoardRenderer.h"
#include "Views/Map/MapAnimationSeam.h"
#include "Views/Map/MapCoordinatorHost.h"

namespace tessavo {

namespace {

// Where nothing animates, every hex is drawn at rest.
const DioramaAnimationEngine& restingAnimation() {
    // A manual clock: no timer of the event loop outlives the application through this static.
    static const DioramaAnimationEngine engine(false, std::make_shared<ManualScheduler>());
    return engine;
}

}  // namespace

HexBoardCanvas::HexBoardCanvas(MapCoordinatorHost& viewModel, HexBoardDecorations* decorations)
    : viewModel_(viewModel), decorations_(decorations) {}

void HexBoardCanvas::prepare(bool force) {
    std::vector<HexTile> visible = viewModel_.visibleTiles();
    PreparedCacheSignature signature = makePreparedCacheSignature(viewModel_, visible.size());
    if (!force && lastCacheSignature_ && *lastCacheSignature_ == signature) return;
    // The signature is stored first, then the entries are built.
    lastCacheSignature_ = std::move(signature);
    preparedEntries_ = buildPreparedEntries(viewModel_, visible);
    ++rebuildCount_;
}

MapBoardFrame HexBoardCanvas::paint(QPainter& painter, const QRectF& bounds, const MapProjector& projector) {
    const DioramaAnimationEngine* engine = viewModel_.animationEngine().dioramaEngine();
    return HexBoardRenderer::drawBoard(painter, bounds, projector, preparedEntries_, viewModel_,
                                       engine ? *engine : restingAnimation(), decorations_, bands_);
}

MapBoardFrame HexBoardCanvas::paintRows(QPainter& painter, const QRectF& bounds, const MapProjector& projector,
                                        const MapBoardRowsRedraw& redraw) {
    const DioramaAnimationEngine* engine = viewModel_.animationEngine().dioramaEngine();
    return HexBoardRenderer::drawBoard(painter, bounds, projector, preparedEntries_, viewModel_,
                                       engine ? *engine : restingAnimation(), decorations_, bands_, &redraw);
}

}  // namespace tessavo
