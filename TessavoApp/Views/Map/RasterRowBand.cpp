#include "Views/Map/RasterRowBand.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>

#include <algorithm>
#include <climits>

namespace tessavo {

namespace {

thread_local const QPainter* markedPainter = nullptr;
thread_local RasterRows markedRows;

}  // namespace

bool anyMeets(const std::vector<RasterRows>& rows, int first, int end) {
    return std::any_of(rows.begin(), rows.end(), [&](const RasterRows& r) { return r.begin < end && r.end > first; });
}

std::vector<RasterRows> rowsOutside(const std::vector<RasterRows>& rows, std::vector<RasterRows> cut) {
    std::sort(cut.begin(), cut.end(), [](const RasterRows& a, const RasterRows& b) { return a.begin < b.begin; });
    std::vector<RasterRows> out;
    for (const RasterRows& r : rows) {
        int begin = r.begin;
        for (const RasterRows& c : cut) {
            if (c.end <= begin || c.begin >= r.end) continue;
            if (c.begin > begin) out.push_back({begin, c.begin});
            begin = std::max(begin, c.end);
        }
        if (begin < r.end) out.push_back({begin, r.end});
    }
    return out;
}

ScopedRasterRows::ScopedRasterRows(const QPainter& painter, RasterRows rows)
    : previousPainter_(markedPainter), previousRows_(markedRows) {
    markedPainter = &painter;
    markedRows = rows;
}

ScopedRasterRows::~ScopedRasterRows() {
    markedPainter = previousPainter_;
    markedRows = previousRows_;
}

std::optional<RasterRows> ScopedRasterRows::rowsFor(const QPainter& painter) {
    if (markedPainter != &painter) return std::nullopt;
    return markedRows;
}

QImage* directRasterTarget(const QPainter& painter, RasterRows& rows) {
    QPaintDevice* device = painter.device();
    if (!device || device->devType() != QInternal::Image || !painter.paintEngine() ||
        painter.paintEngine()->type() != QPaintEngine::Raster ||
        painter.compositionMode() != QPainter::CompositionMode_SourceOver)
        return nullptr;
    const std::optional<RasterRows> marked =
        painter.hasClipping() ? ScopedRasterRows::rowsFor(painter) : std::optional<RasterRows>(RasterRows{0, INT_MAX});
    auto* image = static_cast<QImage*>(device);
    if (!marked || image->format() != QImage::Format_ARGB32_Premultiplied) return nullptr;
    rows.begin = std::clamp(marked->begin, 0, image->height());
    rows.end = std::clamp(marked->end, rows.begin, image->height());
    return image;
}

}  // namespace tessavo
