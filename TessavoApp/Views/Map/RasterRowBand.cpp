#include "Views/Map/RasterRowBand.h"

#include <QPainter>

namespace tessavo {

namespace {

thread_local const QPainter* markedPainter = nullptr;
thread_local RasterRows markedRows;

}  // namespace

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
