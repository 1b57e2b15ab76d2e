#include "Views/Map/HexBoardFrameCache.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Services/Animation/DioramaAnimationEngine.h"
#include "Views/Map/FrameThreads.h"
#include "Views/Map/MapProjector.h"

namespace tessavo {

namespace HexBoardRenderer {

namespace {

// Tiles a frame thread projects at a time.
constexpr std::size_t tilesPerChunk = 256;

// `box` (device pixels) of the painter's image clipped to it, or an empty rectangle.
QRect boxIn(const QImage& image, const RasterRows& box) {
    const int top = std::clamp(box.begin, 0, image.height()), bottom = std::clamp(box.end, top, image.height());
    const int left = std::clamp(box.left, 0, image.width()), right = std::clamp(box.right, left, image.width());
    return QRect(left, top, right - left, bottom - top);
}

bool samePixels(const QImage& image, const QRect& area, const QImage& kept) {
    if (kept.size() != area.size()) return false;
    const std::size_t bytes = std::size_t(area.width()) * 4;
    for (int y = 0; y < area.height(); ++y)
        if (std::memcmp(image.constScanLine(area.top() + y) + area.left() * 4, kept.constScanLine(y), bytes) != 0)
            return false;
    return true;
}

void copyPixels(QImage& image, const QRect& area, const QImage& from) {
    const std::size_t bytes = std::size_t(area.width()) * 4;
    for (int y = 0; y < area.height(); ++y)
        std::memcpy(image.scanLine(area.top() + y) + area.left() * 4, from.constScanLine(y), bytes);
}

// Boxes kept at most: a few frames' worth while the animation moves about.
constexpr std::size_t keptBoxes = 12;
// Ways of drawing the tiles kept at most: the bands at either held level and as they stand.
constexpr std::size_t keptDrawings = 3;

}  // namespace

void project(FrameCache& kept, const std::optional<FrameCache::Key>& key,
             const std::vector<PreparedHexRenderEntry>& entries, const QRectF& bounds, const MapProjector& projector,
             double k, const DioramaAnimationEngine& animation, bool spread) {
    if (key && kept.key && *kept.key == *key) return;
    kept.key.reset();
    kept.drawings.clear();
    kept.boxes.clear();
    std::vector<ProjectedTile>& projected = kept.projected;
    projected.clear();
    projected.reserve(entries.size());
    if (spread) {
        std::vector<std::optional<ProjectedTile>> onScreen(entries.size());
        FrameThreads::inChunks(entries.size(), tilesPerChunk, [&](std::size_t begin, std::size_t end) {
            for (std::size_t i = begin; i < end; ++i)
                onScreen[i] = projectEntry(entries[i], bounds, projector, k, animation);
        });
        for (auto& tile : onScreen)
            if (tile) projected.push_back(*tile);
    } else {
        for (const auto& entry : entries)
            if (auto tile = projectEntry(entry, bounds, projector, k, animation)) projected.push_back(*tile);
    }

    std::vector<const ProjectedTile*>& sorted = kept.sorted;
    sorted.clear();
    sorted.reserve(projected.size());
    for (const std::size_t i : paintersOrder(projected)) sorted.push_back(&projected[i]);
    kept.tileMap.clear();
    kept.tileMap.reserve(sorted.size());
    for (const ProjectedTile* tile : sorted) kept.tileMap[tile->entry->tile.coordinate] = tile;
    kept.hitShapes.resize(sorted.size());
    const auto hitShapes = [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) {
            const ProjectedTile* tile = sorted[i];
            ProjectedHexHitShape& shape = kept.hitShapes[i];
            shape.coordinate = tile->entry->tile.coordinate;
            shape.topCenter = tile->topCenter();
            shape.isPlayerOwned = tile->entry->isPlayerOwned;
            shape.hullPoints2D = hitHull(*tile);
        }
    };
    if (spread)
        FrameThreads::inChunks(sorted.size(), tilesPerChunk, hitShapes);
    else
        hitShapes(0, sorted.size());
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

std::optional<std::vector<std::size_t>> fromSnapshot(QPainter& painter, const RasterRows& rows, FrameCache& kept,
                                      const FrameCache::DrawKey& drawKey,
                                      const std::function<std::vector<std::size_t>(const RasterRows&)>& drawStill) {
    auto* image = static_cast<QImage*>(painter.device());
    const QRect area = boxIn(*image, rows);
    if (area.isEmpty()) return std::nullopt;
    const RasterRows box{area.top(), area.bottom() + 1, area.left(), area.right() + 1};
    const auto same = [&](const FrameCache::Box& b) {
        return b.rows.begin == box.begin && b.rows.end == box.end && b.rows.left == box.left &&
               b.rows.right == box.right && b.drawKey == drawKey;
    };
    if (const auto found = std::find_if(kept.boxes.begin(), kept.boxes.end(), same); found != kept.boxes.end()) {
        if (samePixels(*image, area, found->base)) {
            copyPixels(*image, area, found->drawn);
            // The last used go last: boxes that come once (a caravan's) must not push out those that come each frame.
            std::rotate(found, found + 1, kept.boxes.end());
            return kept.boxes.back().moving;
        }
        kept.boxes.erase(found);
    }
    // A box seen for the first time (a caravan moving on) may not come again: it is kept from its second time on.
    const auto seen = std::find_if(kept.seenBoxes.begin(), kept.seenBoxes.end(), [&](const RasterRows& b) {
        return b.begin == box.begin && b.end == box.end && b.left == box.left && b.right == box.right;
    });
    if (seen == kept.seenBoxes.end()) {
        if (kept.seenBoxes.size() >= keptBoxes) kept.seenBoxes.erase(kept.seenBoxes.begin());
        kept.seenBoxes.push_back(box);
        return std::nullopt;
    }
    FrameCache::Box fresh{box, drawKey, {}, image->copy(area), {}};
    fresh.moving = drawStill(box);
    fresh.drawn = image->copy(area);
    // At most the boxes' count, and twice the image's pixels (each box keeps two pictures of itself).
    const auto pixels = [](const FrameCache::Box& b) { return qsizetype(b.drawn.width()) * b.drawn.height(); };
    qsizetype total = pixels(fresh);
    for (const FrameCache::Box& b : kept.boxes) total += pixels(b);
    while (!kept.boxes.empty() &&
           (kept.boxes.size() >= keptBoxes || total > qsizetype(image->width()) * image->height())) {
        total -= pixels(kept.boxes.front());
        kept.boxes.erase(kept.boxes.begin());
    }
    kept.boxes.push_back(std::move(fresh));
    return kept.boxes.back().moving;
}

}  // namespace HexBoardRenderer

}  // namespace tessavo
