#include "Views/Map/HexBoardRasterViews.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <tuple>

#include "Views/Map/BoardRaster.h"
#include "Views/Map/FrameThreads.h"

namespace tessavo {

namespace HexBoardRenderer {

namespace {

// `to` set up as `from` (but for its transform and clip).
void setUpAs(QPainter& to, const QPainter& from) {
    to.setRenderHints(from.renderHints());
    to.setFont(from.font());
    to.setPen(from.pen());
    to.setBrush(from.brush());
    to.setBrushOrigin(from.brushOrigin());
    to.setBackground(from.background());
    to.setBackgroundMode(from.backgroundMode());
    to.setLayoutDirection(from.layoutDirection());
}

// Calls `draw` with a painter of its own over the painter's image, clipped to `rows` (whole logical rows) and
// set up as `painter`, on this thread.
void drawInRows(QPainter& painter, int ratio, const RasterRows& rows,
                const std::function<void(QPainter&, const RasterRows&)>& draw) {
    auto* image = static_cast<QImage*>(painter.device());
    const int logicalWidth = image->width() / ratio + 1;
    QImage view(const_cast<uchar*>(image->constBits()), image->width(), image->height(), image->bytesPerLine(),
                image->format());
    view.setDevicePixelRatio(ratio);
    QPainter band(&view);
    setUpAs(band, painter);
    band.setClipRect(QRect(0, rows.begin / ratio, logicalWidth, (rows.end - rows.begin) / ratio));
    band.setTransform(painter.worldTransform());
    const ScopedRasterRows marked(band, rows);
    draw(band, rows);
}

}  // namespace

std::vector<RasterRows> merged(const std::vector<RasterRows>& boxes) {
    std::vector<RasterRows> out;
    for (RasterRows r : boxes) {
        if (r.end <= r.begin || r.right <= r.left) continue;
        for (std::size_t i = 0; i < out.size();) {
            const RasterRows& o = out[i];
            if (o.begin <= r.end && r.begin <= o.end && o.left <= r.right && r.left <= o.right) {
                r = {std::min(r.begin, o.begin), std::max(r.end, o.end), std::min(r.left, o.left),
                     std::max(r.right, o.right)};
                out.erase(out.begin() + std::ptrdiff_t(i));
                i = 0;
            } else {
                ++i;
            }
        }
        out.push_back(r);
    }
    std::sort(out.begin(), out.end(), [](const RasterRows& a, const RasterRows& b) {
        return std::tie(a.begin, a.left) < std::tie(b.begin, b.left);
    });
    return out;
}

int bandableRatio(QPainter& painter) {
    // Where the board raster writes the pixels itself, unclipped.
    if (painter.hasClipping() || !BoardRaster(painter).isDirect()) return 0;
    const double ratio = static_cast<const QImage*>(painter.device())->devicePixelRatio();
    const int whole = int(std::lround(ratio));
    return whole >= 1 && std::abs(ratio - whole) < 1e-9 ? whole : 0;
}

RasterRows clearOf(RasterRows rows, int ratio, const QSize& size, const std::vector<QRect>& whole) {
    const auto down = [ratio](int v) { return v / ratio * ratio; };
    const auto up = [ratio](int v) { return (v + ratio - 1) / ratio * ratio; };
    const bool columns = rows.right < RasterRows::wholeWidth;
    rows.begin = std::max(down(rows.begin), 0);
    rows.end = std::min(up(rows.end), size.height());
    if (columns) {
        rows.left = std::max(down(rows.left), 0);
        rows.right = std::min(up(rows.right), size.width());
    }
    for (bool moved = true; moved;) {
        moved = false;
        for (const QRect& box : whole) {
            if (!rows.meets(box.top(), box.bottom(), box.left(), box.right())) continue;
            const auto grow = [&](int& edge, int to) {
                moved = moved || edge != to;
                edge = to;
            };
            if (box.bottom() >= rows.end && rows.end < size.height()) grow(rows.end, std::min(up(box.bottom() + 1), size.height()));
            if (box.top() < rows.begin && rows.begin > 0) grow(rows.begin, std::max(down(box.top()), 0));
            if (!columns) continue;
            if (box.right() >= rows.right && rows.right < size.width()) grow(rows.right, std::min(up(box.right() + 1), size.width()));
            if (box.left() < rows.left && rows.left > 0) grow(rows.left, std::max(down(box.left()), 0));
        }
    }
    return rows;
}

void drawInBox(QPainter& painter, int ratio, const RasterRows& box,
               const std::function<void(QPainter&, const RasterRows&)>& draw) {
    auto* image = static_cast<QImage*>(painter.device());
    const QRect area = boxIn(box, image->size());
    if (area.isEmpty()) return;
    const int top = area.top(), left = area.left();
    QImage view(const_cast<uchar*>(image->constBits()) + qsizetype(top) * image->bytesPerLine() + left * 4,
                area.width(), area.height(), image->bytesPerLine(), image->format());
    view.setDevicePixelRatio(ratio);
    QPainter part(&view);
    setUpAs(part, painter);
    part.setTransform(painter.worldTransform() * QTransform::fromTranslate(-double(left) / ratio, -double(top) / ratio));
    draw(part, RasterRows{top, area.bottom() + 1, left, area.right() + 1});
}

void drawInBands(QPainter& painter, int ratio, int count, const std::vector<QRect>& whole,
                 const std::function<void(QPainter&, const RasterRows&)>& draw) {
    auto* image = static_cast<QImage*>(painter.device());
    const int height = image->height();
    // Band edges on whole logical rows, so each band's clip is whole device rows.
    const int logicalRows = (height + ratio - 1) / ratio;
    std::vector<RasterRows> bands;
    int begin = 0;
    for (int i = 1; i <= count && begin < height; ++i) {
        const int end = i == count ? height : std::max(logicalRows * i / count * ratio, begin);
        const RasterRows band = clearOf({begin, end}, ratio, image->size(), whole);
        if (band.end > begin) bands.push_back({begin, band.end});
        begin = std::max(band.end, begin);
    }
    FrameThreads::inChunks(bands.size(), 1, [&](std::size_t first, std::size_t end) {
        for (std::size_t i = first; i < end; ++i) drawInRows(painter, ratio, bands[i], draw);
    });
}

}  // namespace HexBoardRenderer

}  // namespace tessavo
