/*
 * Paints the ground of one frame in two passes. The first walks the rows from the bottom up on the
 * calling thread, projects each onto the ground plane, picks a tile level and cuts the row into
 * runs that stay inside one tile. These go into runs_, with rowRuns_ holding the index range of
 * each row. The second pass only reads those lists and copies texels or fills plain colour on the
 * frame threads. Runs keep pointers to tile images and to the placeholder, so these must stay
 * alive and unchanged until the copying ends.
 */
#include "Views/Map/BaseMapRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "Views/Map/FrameThreads.h"
#include "Views/Map/MapTileLayer.h"

namespace tessavo {

namespace {

// Rows a frame thread copies at a time.
constexpr std::size_t rowsPerChunk = 64;

// Pixels, from the current one on, whose coordinate stays inside the current unit cell.
int pixelsInCell(double coordinate, double step, int remaining) {
    // Distance to the next cell border in pixels, not yet whole: from 3.75 with step 0.1 it is
    // 2.5, so three pixels (3.75, 3.85, 3.95) belong to cell 3.
    double room;
    if (step > 0)
        room = (std::floor(coordinate) + 1 - coordinate) / step;
    else if (step < 0)
        room = (coordinate - std::floor(coordinate)) / -step;
    else
        return remaining;
    // Written as a negated test so that NaN ends here too, before the conversion to int.
    if (!(room < remaining)) return remaining;
    // At least one pixel, even when a falling coordinate starts exactly on a border (room 0);
    // otherwise the loop in render would not advance.
    return std::max(1, int(std::ceil(room)));
}

// Nearest-texel copy in 16.16 fixed point: u = 10.5 becomes 688128, and the shift by 16 gives
// texel 10. The image must have 32-bit pixels and measure at least 256 by 256, as rows are indexed
// directly.
void copyRun(QRgb* out, int count, const QImage& image, double u, double v, double du, double dv) {
    // Both ends of the run are kept inside the tile, so every texel between them is too: no test per pixel.
    constexpr double top = BaseMapRenderer::tileSize - 1.0 / 256;
    const double u0 = std::clamp(u, 0.0, top), v0 = std::clamp(v, 0.0, top);
    const double u1 = std::clamp(u + du * (count - 1), 0.0, top), v1 = std::clamp(v + dv * (count - 1), 0.0, top);
    // A run of one pixel has no step; the 1 avoids dividing by zero.
    const double steps = std::max(count - 1, 1);
    std::int32_t fu = std::int32_t(u0 * 65536), fv = std::int32_t(v0 * 65536);
    // The conversion drops fractions toward zero, so the summed steps fall short of the far end
    // rather than growing past it.
    const std::int32_t dfu = std::int32_t((u1 - u0) / steps * 65536), dfv = std::int32_t((v1 - v0) / steps * 65536);
    const auto* texels = reinterpret_cast<const QRgb*>(image.constBits());
    const int stride = int(image.bytesPerLine() / 4);
    // The whole run lies in one texel row, so the row address is worked out once.
    if (dfv == 0) {
        const QRgb* row = texels + (fv >> 16) * stride;
        for (int i = 0; i < count; ++i, fu += dfu) out[i] = row[fu >> 16];
        return;
    }
    for (int i = 0; i < count; ++i, fu += dfu, fv += dfv) out[i] = texels[(fv >> 16) * stride + (fu >> 16)];
}

}  // namespace

// Level z spreads the world over tileSize * 2^z texels, so the ideal level is the log2 below,
// rounded. An ideal of 9.4 gives 9 and 9.6 gives 10, then the result is held within 0 and
// maximumZoom.
int BaseMapRenderer::zoomForFootprint(double units, int maximumZoom) {
    if (!(units > 0) || !std::isfinite(units)) return 0;
    const double zoom = std::round(std::log2(mercator::worldSize / (tileSize * units)));
    return int(std::clamp(zoom, 0.0, double(maximumZoom)));
}

// Rebuilt only when the style changes. The result refers to a member that runs point into, so
// render asks for it once, before it builds any run.
const QImage& BaseMapRenderer::placeholder(const BaseMapStyle& style) {
    if (!placeholder_.isNull() && placeholderStyle_ == style) return placeholder_;
    placeholderStyle_ = style;
    placeholder_ = QImage(tileSize, tileSize, QImage::Format_ARGB32_Premultiplied);
    const QRgb ground = style.ground.rgba();
    const QRgb line = style.gridLine.rgba();
    auto mix = [](QRgb a, QRgb b, int t) {
        // t is a weight out of 256: 0 gives a, 256 gives b exactly, and 90 is about 35% of b. The
        // result is opaque whatever the alpha of the inputs.
        return qRgb((qRed(a) * (256 - t) + qRed(b) * t) >> 8, (qGreen(a) * (256 - t) + qGreen(b) * t) >> 8,
                    (qBlue(a) * (256 - t) + qBlue(b) * t) >> 8);
    };
    const QRgb faint = mix(ground, line, 90);
    for (int y = 0; y < tileSize; ++y) {
        auto* row = reinterpret_cast<QRgb*>(placeholder_.scanLine(y));
        for (int x = 0; x < tileSize; ++x) {
            // Only the left and top edges get a line; the next cell supplies the other two, so
            // borders stay one texel wide.
            if (x == 0 || y == 0)
                row[x] = mix(ground, line, 256);
            else if (x == tileSize / 2 || y == tileSize / 2)
                row[x] = faint;
            else
                row[x] = qRgb(qRed(ground), qGreen(ground), qBlue(ground));
        }
    }
    return placeholder_;
}

bool BaseMapRenderer::render(QImage& target, const MapProjection& projection, MapTileLookup* tiles,
                             const BaseMapStyle& style, int maximumZoom) {
    const int width = target.width(), height = target.height();
    if (width <= 0 || height <= 0) return false;
    bool drewTile = false;
    const double ratio = target.devicePixelRatio() > 0 ? target.devicePixelRatio() : 1;
    const QImage& fallback = placeholder(style);
    const QRgb groundColor = style.ground.rgba();
    // Moves the origin to the north-west corner of the world with y growing southward, as tile
    // rows are numbered.
    const double cx = projection.centerMercatorX() + mercator::halfWorld;
    const double cy = mercator::halfWorld - projection.centerMercatorY();

    // What each row shows is worked out here, on this thread: the tile lookup is this thread's, and the tiles it
    // is asked for are fetched in that order. The texels are then copied on the frame threads.
    runs_.clear();
    rowRuns_.assign(std::size_t(height), {0, 0});
    auto groundAt = [&](double px, double py) { return projection.mercatorOffsetFor(QPointF(px / ratio, py / ratio)); };
    // Bottom rows first: they are the nearest ground, so their missing tiles are fetched first.
    for (int row = height - 1; row >= 0; --row) {
        // Rows keep indices, not pointers, because runs_ may reallocate as it grows.
        const std::size_t first = runs_.size();
        const double py = row + 0.5;
        const auto centre = groundAt(width / 2.0, py);
        const auto nextCentre = groundAt(width / 2.0, py + 1);
        const auto left = groundAt(0.5, py);
        const auto right = groundAt(width - 0.5, py);
        // Without ground under both ends and the middle, the row has no usable line across the
        // plane and takes the flat colour.
        if (!left || !right || !centre) {
            runs_.push_back({0, width});
            rowRuns_[std::size_t(row)] = {first, runs_.size()};
            continue;
        }
        const double across = std::hypot(right->x() - left->x(), right->y() - left->y()) / std::max(width - 1, 1);
        const double along = nextCentre ? std::hypot(nextCentre->x() - centre->x(), nextCentre->y() - centre->y())
                                        : across;
        const int zoom = zoomForFootprint(std::max(along, across), maximumZoom);
        const int cells = 1 << zoom;
        const double toCells = cells / mercator::worldSize;
        // Tile-space position of the row's first pixel and its step per pixel (v grows southward).
        const double u0 = (cx + left->x()) * toCells, v0 = (cy - left->y()) * toCells;
        const double du = (right->x() - left->x()) * toCells / std::max(width - 1, 1);
        const double dv = -(right->y() - left->y()) * toCells / std::max(width - 1, 1);

        for (int i = 0, run = 0; i < width; i += run) {
            // Computed from i each time, not summed, so rounding errors do not build up along the
            // row.
            const double u = u0 + du * i, v = v0 + dv * i;
            const int remaining = width - i;
            run = std::min(pixelsInCell(u, du, remaining), pixelsInCell(v, dv, remaining));
            const double cellV = std::floor(v);
            // North or south of the world there are no tiles, while east and west wrap around
            // below.
            if (cellV < 0 || cellV >= cells) {
                runs_.push_back({i, run});
                continue;
            }
            const double cellU = std::floor(u);
            // At level 3 (8 columns), cell 9 becomes 1 and cell -1 becomes 7. The remainder is
            // taken in double, before the conversion to int.
            int column = int(std::fmod(cellU, double(cells)));
            if (column < 0) column += cells;
            const MapTileKey key{zoom, column, int(cellV)};
            const double fu = (u - cellU) * tileSize, fv = (v - cellV) * tileSize;
            if (const QImage* image = tiles ? tiles->tile(key, true) : nullptr) {
                runs_.push_back({i, run, image, fu, fv, du * tileSize, dv * tileSize});
                drewTile = true;
            } else {
                bool drawn = false;
                // Nearest ancestor first, stopping at level 0, which has no parent.
                for (int up = 1; tiles && up <= ancestorLevels && up <= zoom && !drawn; ++up) {
                    const MapTileKey parent = key.parent(up);
                    if (const QImage* coarse = tiles->tile(parent, false)) {
                        const int span = 1 << up;
                        // The low bits of the key tell which part of the ancestor this tile
                        // covers. Two levels up span is 4, so column 13 is part 1, and fu = 100
                        // lands at (256 + 100) / 4 = 89. The steps shrink by the same factor.
                        const double pu = ((key.x & (span - 1)) * tileSize + fu) / span;
                        const double pv = ((key.y & (span - 1)) * tileSize + fv) / span;
                        runs_.push_back({i, run, coarse, pu, pv, du * tileSize / span, dv * tileSize / span});
                        drawn = drewTile = true;
                    }
                }
                if (!drawn) runs_.push_back({i, run, &fallback, fu, fv, du * tileSize, dv * tileSize});
            }
        }
        rowRuns_[std::size_t(row)] = {first, runs_.size()};
    }

    uchar* bits = target.bits();  // detached here, on this thread
    const qsizetype stride = target.bytesPerLine();
    // Each chunk writes only its own rows, so the threads need no lock.
    FrameThreads::inChunks(std::size_t(height), rowsPerChunk, [&](std::size_t begin, std::size_t end) {
        for (std::size_t row = begin; row < end; ++row) {
            auto* out = reinterpret_cast<QRgb*>(bits + qsizetype(row) * stride);
            for (std::size_t r = rowRuns_[row].first; r < rowRuns_[row].second; ++r) {
                const Run& run = runs_[r];
                if (run.image)
                    copyRun(out + run.start, run.count, *run.image, run.u, run.v, run.du, run.dv);
                else
                    std::fill(out + run.start, out + run.start + run.count, groundColor);
            }
        }
    });
    return drewTile;
}

}  // namespace tessavo
