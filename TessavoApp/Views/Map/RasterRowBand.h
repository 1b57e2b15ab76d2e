#pragma once

#include <QRect>

#include <optional>
#include <vector>

class QPainter;

namespace tessavo {

// Rows [begin, end) of a painter's image, in columns [left, right) (the whole width unless narrowed): what a band
// of the board frame, or a redraw of some of it, may write.
struct RasterRows {
    static constexpr int wholeWidth = 1 << 24;
    int begin = 0;
    int end = 0;
    int left = 0;
    int right = wholeWidth;
    bool contains(int row) const { return row >= begin && row < end; }
    bool holds(int first, int last) const { return first >= begin && last < end; }
    // Whether the device box of rows first..last and columns from..to (inclusive) meets these rows and columns.
    bool meets(int first, int last, int from, int to) const {
        return last >= begin && first < end && to >= left && from < right;
    }
};

// The device box of `rows` within an image of `size`.
QRect boxIn(const RasterRows& rows, const QSize& size);

// The parts of `rows` outside `cut`, columns included.
std::vector<RasterRows> rowsOutside(const std::vector<RasterRows>& rows, const std::vector<RasterRows>& cut);

// While alive, marks `painter` on this thread as clipped to exactly `rows` of its image, full width (the caller
// sets that clip). The board raster then keeps to those rows instead of handing every shape to the clipped
// painter, and lays each pixel exactly as it would unclipped: a band of the frame comes out as the same rows of
// the whole frame.
class ScopedRasterRows {
public:
    ScopedRasterRows(const QPainter& painter, RasterRows rows);
    ~ScopedRasterRows();
    ScopedRasterRows(const ScopedRasterRows&) = delete;
    ScopedRasterRows& operator=(const ScopedRasterRows&) = delete;

    // The rows marked for `painter` on this thread, if any.
    static std::optional<RasterRows> rowsFor(const QPainter& painter);

private:
    const QPainter* previousPainter_;
    RasterRows previousRows_;
};

}  // namespace tessavo
