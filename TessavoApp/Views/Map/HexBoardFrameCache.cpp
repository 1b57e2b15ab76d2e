#include "Views/Map/HexBoardFrameCache.h"

#include <algorithm>
#include <cmath>

#include "Services/Animation/DioramaAnimationEngine.h"
#include "Views/Map/FrameThreads.h"
#include "Views/Map/MapProjector.h"

namespace tessavo {

namespace HexBoardRenderer {

namespace {

// Tiles a frame thread projects at a time.
constexpr std::size_t tilesPerChunk = 256;

// Ways of drawing the tiles kept at most: the bands at either held level and as they stand.
constexpr std::size_t keptDrawings = 3;

}  // namespace

void project(FrameCache& kept, const std::optional<FrameCache::Key>& key,
             const std::vector<PreparedHexRenderEntry>& entries, const QRectF& bounds, const MapProjector& projector,
             double k, const DioramaAnimationEngine& animation, bool spread) {
    if (key && kept.key && *kept.key == *key) return;
    kept.key.reset();
    kept.drawings.clear();
    std::vector<ProjectedTile>& projected = kept.projected;
    projected.clear();
    projected.reserve(entries.size());
    // Not spread: one chunk, on this thread.
    std::vector<std::optional<ProjectedTile>> onScreen(entries.size());
    FrameThreads::inChunks(entries.size(), spread ? tilesPerChunk : entries.size(), [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i)
            onScreen[i] = projectEntry(entries[i], bounds, projector, k, animation);
    });
    for (auto& tile : onScreen)
        if (tile) projected.push_back(*tile);

    std::vector<const ProjectedTile*>& sorted = kept.sorted;
    sorted.clear();
    sorted.reserve(projected.size());
    for (const std::size_t i : paintersOrder(projected)) sorted.push_back(&projected[i]);
    kept.tileMap.clear();
    kept.tileMap.reserve(sorted.size());
    for (const ProjectedTile* tile : sorted) kept.tileMap[tile->entry->tile.coordinate] = tile;
    kept.hitShapes.resize(sorted.size());
    FrameThreads::inChunks(sorted.size(), spread ? tilesPerChunk : sorted.size(), [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) {
            const ProjectedTile* tile = sorted[i];
            ProjectedHexHitShape& shape = kept.hitShapes[i];
            shape.coordinate = tile->entry->tile.coordinate;
            shape.topCenter = tile->topCenter();
            shape.isPlayerOwned = tile->entry->isPlayerOwned;
            shape.hullPoints2D = hitHull(*tile);
        }
    });
    kept.ground = groundLayer(sorted, kept.tileMap);
    kept.key = key;
}

const FrameCache::Drawing& tilePassDrawing(FrameCache& kept, const FrameCache::DrawKey& drawKey,
                                           const TileDrawContext& tileContext, bool fresh, bool flags) {
    if (fresh) kept.drawings.clear();
    const auto drawing = std::find_if(kept.drawings.begin(), kept.drawings.end(),
                                      [&](const FrameCache::Drawing& d) { return d.key == drawKey; });
    if (drawing != kept.drawings.end()) return *drawing;
    if (kept.drawings.size() >= keptDrawings) kept.drawings.erase(kept.drawings.begin());
    const std::vector<const ProjectedTile*>& sorted = kept.sorted;
    FrameCache::Drawing& made = kept.drawings.emplace_back();
    made.key = drawKey;
    // Everything the ground and the tiles draw from is worked out here, on this thread: the badges' sprites
    // (their caches are this thread's).
    made.badges.reserve(sorted.size());
    for (const ProjectedTile* tile : sorted) made.badges.push_back(tileBadge(*tile, tileContext, drawKey.ratio));
    // The device pixels each tile may touch: a band or a redrawn box leaves out the tiles that lie wholly
    // outside it, and the ambient animation on the tops of tiles keeps to theirs.
    if (drawKey.reach) {
        made.tileRows.reserve(sorted.size());
        for (std::size_t i = 0; i < sorted.size(); ++i) {
            const std::optional<QRectF> ink = tileInkBounds(*sorted[i], tileContext, made.badges[i]);
            const QRectF device = ink ? drawKey.toDevice.mapRect(*ink) : QRectF();
            // A tile whose reach is unknown (decorations that do not say) would be drawn by every band in
            // turn, which costs more than bands save: such a frame is drawn on this thread alone.
            if (!ink || !std::isfinite(device.top()) || !std::isfinite(device.bottom())) {
                made.inkKnown = false;
                made.tileRows.clear();
                break;
            }
            const auto whole = [](double v) { return int(std::clamp(v, -1e9, 1e9)); };
            made.tileRows.emplace_back(QPoint(whole(std::floor(device.left())), whole(std::floor(device.top()))),
                                       QPoint(whole(std::ceil(device.right())), whole(std::ceil(device.bottom()))));
        }
    }
    if (flags)
        for (const ProjectedTile* tile : sorted)
            if (const auto box = bookmarkFlagBox(*tile, drawKey.toDevice)) made.flags.push_back(*box);
    return made;
}

}  // namespace HexBoardRenderer

}  // namespace tessavo
