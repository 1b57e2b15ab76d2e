// Stroke and shape geometry of the diorama canvas: outlines built from discs, joins and strips, circles and
// curves flattened to corners, and dash patterns cut into open polylines.
#pragma once

#include <QPointF>
#include <QRectF>
#include <QVarLengthArray>

#include "Views/Diorama/DioramaCanvas.h"

namespace tessavo::diorama_outline {

using Points = QVarLengthArray<QPointF, 256>;
using Ends = QVarLengthArray<int, 64>;

// The outlines as one polygon for QPainter: after each closed outline a bridge leads to the next one, and the
// bridges are walked back at the end, so they cancel.
void bridged(const QPointF* points, const int* ends, int contours, Points& out);

using Corners = QVarLengthArray<QPointF, 128>;

// The n corners of the polygon that stands for the ellipse in `rect`.
Corners ellipsePoints(const QRectF& rect, int n);

// The quadratic curve as a polyline, its ends included.
Corners flattenQuad(const QPointF& p0, const QPointF& c, const QPointF& p1);

// The closed outlines of a polyline's stroke, dashes included (smooth: joins of a flattened curve), one after
// another into `out`; `ends` holds where each stops. Filled together non-zero they are the stroke, since every
// outline is walked in the same turning sense.
void strokeOutlines(const QPointF* p, int count, bool closed, const DioramaStroke& stroke, bool smooth, Points& out,
                    Ends& ends);

}  // namespace tessavo::diorama_outline
