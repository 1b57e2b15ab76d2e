#pragma once

#include <optional>
#include <vector>

class QImage;
class QPainter;

namespace tessavo {

// Whole rows [begin, end) of a painter's image: what a band of the board frame may write.
struct RasterRows {
    int begin = 0;
    int end = 0;
    bool contains(int row) const { return row >= begin && row < end; }
    bool meets(int first, int last) const { return last >= begin && first < end; }
    bool holds(int first, int last) const { return first >= begin && last < end; }
};

// Whether any of `rows` meets the rows [first, end).
bool anyMeets(const std::vector<RasterRows>& rows, int first, int end);
// The rows of `rows` outside `cut`.
std::vector<RasterRows> rowsOutside(const std::vector<RasterRows>& rows, std::vector<RasterRows> cut);

// While alive, marks `painter` on this thread as clipped to exactly `rows` of its image, full width (the caller
// sets that clip). The direct rasterisers then keep to those rows instead of handing every shape to the clipped
// painter, and lay each pixel exactly as they would unclipped: a band of the frame comes out as the same rows of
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

// The image `painter` draws into when the direct rasterisers may write its pixels themselves: a premultiplied
// ARGB32 image on the raster engine, source-over, without a clip or clipped to rows marked for it. `rows` then
// holds the rows they may write, within the image.
QImage* directRasterTarget(const QPainter& painter, RasterRows& rows);

}  // namespace tessavo
