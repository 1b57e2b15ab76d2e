// Stroke and shape geometry of the diorama canvas: outlines built from discs, joins and strips, circles and
// curves flattened to corners, and dash patterns cut into open polylines.
#pragma once

#include <QPointF>
#include <QRectF>
#include <QVarLengthArray>

#include "Views/Diorama/DioramaCanvas.h"
#include "Views/Map/BoardRaster.h"

namespace tessavo::diorama_outline {

using Points = QVarLengthArray<QPointF, 256>;
using Ends = QVarLengthArray<int, 64>;

// Closed outlines of one shape, one after another; `ends` holds where each stops. Filled together non-zero they
// are the union of the outlines, since every outline is walked in the same turning sense.
class ShapeChain {
public:
    ShapeChain(Points& out, Ends& ends) : out_(out), ends_(ends) {}
    void add(const QPointF* p, int n) {
        if (n < 3) return;
        out_.append(p[0]);
        if (signedArea(p, n) >= 0) {
            for (int i = 1; i < n; ++i) out_.append(p[i]);
        } else {
            for (int i = n - 1; i >= 1; --i) out_.append(p[i]);
        }
        ends_.append(int(out_.size()));
    }

private:
    Points& out_;
    Ends& ends_;
};


// The outlines as one polygon for QPainter: after each closed outline a bridge leads to the next one, and the
// bridges are walked back at the end, so they cancel.
void bridged(const QPointF* points, const int* ends, int contours, Points& out);

// cos and sin of 2πi/n for i < n, for every n up to maxUnitCirclePoints: the shapes' circles take their corners
// from here instead of calling both for every corner of every circle of every frame.
inline constexpr int maxUnitCirclePoints = 128;

const QPointF* unitCircle(int n);

int arcSteps(double radius);

void addDisc(ShapeChain& chain, const QPointF& c, double r);

// Half a disc on the far side of the line through `c` across direction u (bulging along u).
void addHalfDisc(ShapeChain& chain, const QPointF& c, const QPointF& u, double r);

void addJoin(ShapeChain& chain, const QPointF& prev, const QPointF& at, const QPointF& next, double h,
             bool round);

void addSegment(ShapeChain& chain, const QPointF& a, const QPointF& b, double h);

// An open polyline's stroke with miter joins as one strip: the offset points on both sides, the two offsets of
// each corner meeting on its bisector. Filled non-zero it covers what the segments and their joins cover, in
// about a third of the edges, as long as every bend is gentle for the segments beside it; adds nothing and
// answers false otherwise.
bool addStrip(ShapeChain& chain, const QPointF* p, int count, double h);

void ellipsePoints(const QRectF& rect, int n, QVarLengthArray<QPointF, 128>& out);

void flattenQuad(const QPointF& p0, const QPointF& c, const QPointF& p1, QVarLengthArray<QPointF, 128>& out);

// The dashes of a polyline as open polylines, written one after another; `ends` holds where each stops.
void splitDashes(const QPointF* p, int count, bool closed, const DioramaStroke& stroke, Points& out,
                 QVarLengthArray<int, 64>& ends);

}  // namespace tessavo::diorama_outline
