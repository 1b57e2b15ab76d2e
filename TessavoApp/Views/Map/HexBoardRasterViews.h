#pragma once

#include <QRect>
#include <QSize>

#include <functional>
#include <vector>

#include "Views/Map/RasterRowBand.h"

class QPainter;

namespace tessavo {

// Device pixels of the board's image: where bands and redrawn boxes are cut, and painters of their own over them.
namespace HexBoardRenderer {

// Device boxes, each grown over those it meets or touches to their bounding box, sorted by rows.
std::vector<RasterRows> merged(const std::vector<RasterRows>& boxes);

// The device pixel ratio where bands can be cut at whole logical rows, else 0: a plain premultiplied image
// target without a clip, at full opacity, source-over and no more than a scale and a translation.
int bandableRatio(QPainter& painter);

// Whole logical pixels within `size`, grown clear of every one of `whole` (device boxes) that it cuts.
RasterRows clearOf(RasterRows rows, int ratio, const QSize& size, const std::vector<QRect>& whole);

// Calls `draw` with a painter of its own over a view of the painter's image that holds just `box` (whole logical
// pixels), set up as `painter` and moved by whole pixels so that each shape lands where it would in the whole
// image, without a clip; a shape cut by the box's side sums its coverage from there, a level apart at most.
void drawInBox(QPainter& painter, int ratio, const RasterRows& box,
               const std::function<void(QPainter&, const RasterRows&)>& draw);

// Draws `draw(painter, rows)` over `count` bands of the painter's image, each on a painter of its own over the
// same pixels, clipped to its rows and set up as `painter`, on the frame threads and this one. No band edge cuts
// through any of `whole` (device rows, first and last).
void drawInBands(QPainter& painter, int ratio, int count, const std::vector<QRect>& whole,
                 const std::function<void(QPainter&, const RasterRows&)>& draw);

}  // namespace HexBoardRenderer

}  // namespace tessavo
