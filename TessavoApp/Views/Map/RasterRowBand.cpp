/*
 * Does box arithmetic on row bands and notes, per thread, the painter a band applies to. Each
 * scope saves the previous note and restores it when it ends, so nested scopes must end in reverse
 * order. A lookup matches the painter by address, and only the innermost mark is found.
 */
#include "Views/Map/RasterRowBand.h"

#include <QRegion>

#include <algorithm>

namespace tessavo {

namespace {

thread_local const QPainter* markedPainter = nullptr;
thread_local RasterRows markedRows;

}  // namespace

// Each far edge is clamped no lower than its near edge, so a band off the image gives an empty
// box, never a negative one.
QRect boxIn(const RasterRows& rows, const QSize& size) {
    const int top = std::clamp(rows.begin, 0, size.height()), bottom = std::clamp(rows.end, top, size.height());
    const int left = std::clamp(rows.left, 0, size.width()), right = std::clamp(rows.right, left, size.width());
    return QRect(left, top, right - left, bottom - top);
}

std::vector<RasterRows> rowsOutside(const std::vector<RasterRows>& rows, const std::vector<RasterRows>& cut) {
    const auto box = [](const RasterRows& r) { return QRect(r.left, r.begin, r.right - r.left, r.end - r.begin); };
    QRegion left;
    for (const RasterRows& r : rows) left += box(r);
    for (const RasterRows& c : cut) left -= box(c);
    std::vector<RasterRows> out;
    // QRect's bottom() and right() are inclusive, so one is added to return to half-open ranges.
    for (const QRect& r : left) out.push_back({r.top(), r.bottom() + 1, r.left(), r.right() + 1});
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

}  // namespace tessavo
