// The scene-graph board's building blocks: antialiased vertex-coloured triangles, the texture atlas, and the
// prepared board's tiles as triangles in painter's order.

#include "BoardScene.h"
#include "Views/Map/BoardRaster.h"

#include <QPainter>


#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include "Services/Animation/DioramaAnimationEngine.h"

namespace tessavo {

namespace board_scene {

namespace {

// Colour channels are scaled by alpha here because the batch is blended as premultiplied: red 255
// at alpha 0.5 is stored as about 128. Zero alpha therefore gives four zero channels, which is
// what lets a fringe fade without a coloured or dark edge.
QSGGeometry::ColoredPoint2D vertex(const QPointF& p, const QColor& c) {
    const float a = float(c.alphaF());
    QSGGeometry::ColoredPoint2D v;
    v.set(float(p.x()), float(p.y()), uchar(std::lround(c.red() * a)), uchar(std::lround(c.green() * a)),
          uchar(std::lround(c.blue() * a)), uchar(c.alpha()));
    return v;
}

QColor transparent(const QColor& c) {
    QColor out = c;
    out.setAlpha(0);
    return out;
}

QColor rgba(double r, double g, double b, double a) { return QColor::fromRgbF(float(r), float(g), float(b), float(a)); }

// Outline unit in pixels, growing with the tile but bounded: a radius of 14 gives 0.476, raised to
// 0.85; 48 gives about 1.63; from about 76.5 up it stays at 2.6.
double lineUnit(double radiusPx) { return std::clamp(0.034 * radiusPx, 0.85, 2.6); }

}  // namespace

// `out` must not overlap `points`: corner i still reads its predecessor after that one's result
// has been written. Either winding works, since the sign of the area turns the normals outward.
void offsetConvex(const QPointF* points, int count, double distance, QPointF* out) {
    // Outward normals: y down, so a positive area (in these coordinates) turns clockwise on screen.
    const double sense = signedArea(points, count) >= 0 ? 1 : -1;
    for (int i = 0; i < count; ++i) {
        const QPointF& prev = points[(i + count - 1) % count];
        const QPointF& here = points[i];
        const QPointF& next = points[(i + 1) % count];
        const auto normal = [&](const QPointF& a, const QPointF& b) {
            const QPointF d = b - a;
            // Two coinciding corners give a zero normal instead of a division by zero, and the
            // corner then moves along its other edge's normal alone.
            const double length = std::max(std::hypot(d.x(), d.y()), 1e-9);
            return QPointF(d.y(), -d.x()) * (sense / length);
        };
        const QPointF n1 = normal(prev, here), n2 = normal(here, next);
        const QPointF sum = n1 + n2;
        // The sum of the unit normals reaches 1 + n1·n2 along either of them, so dividing by that
        // moves both edges by exactly `distance`. At a square's corner the dot product is 0, the
        // scale 1, and the corner moves by `distance` in x and in y. Below 0.25 the fixed scale
        // keeps the shift under about 2.83 times `distance`.
        const double dot = 1 + QPointF::dotProduct(n1, n2);
        // Very sharp corners keep a bounded mitre.
        const double scale = dot > 0.25 ? 1 / dot : 4;
        out[i] = here + sum * (distance * scale);
    }
}

void ColorMesh::triangle(const QPointF& a, const QPointF& b, const QPointF& c, const QColor& ca, const QColor& cb,
                         const QColor& cc) {
    vertices.push_back(vertex(a, ca));
    vertices.push_back(vertex(b, cb));
    vertices.push_back(vertex(c, cc));
}

// A strip between the edge a0–a1 in `ca` and the edge b0–b1 in `cb`, split along a1–b0. b0 has to
// face a0 and b1 face a1, or the two triangles cross over each other.
void ColorMesh::quad(const QPointF& a0, const QPointF& a1, const QPointF& b0, const QPointF& b1, const QColor& ca,
                     const QColor& cb) {
    triangle(a0, a1, b0, ca, ca, cb);
    triangle(a1, b1, b0, ca, cb, cb);
}

void ColorMesh::fillConvex(const QPointF* points, int count, const QColor& color) {
    // Eight corners is the size of the stack arrays below. Slivers are dropped because moving
    // their edges inward by half a pixel could turn them inside out.
    if (count < 3 || count > 8 || color.alpha() == 0 || std::abs(signedArea(points, count)) < 0.05) return;
    if (!fringes) {
        // A fan from the first corner covers the shape only because it is convex; a hexagon takes
        // 4 triangles.
        for (int i = 1; i + 1 < count; ++i) triangle(points[0], points[i], points[i + 1], color, color, color);
        return;
    }
    // The opaque core ends half a pixel inside the true edge and the fade ends half a pixel
    // outside, so the edge sits at half coverage and the shape keeps its apparent size. A hexagon
    // becomes 4 core and 12 fringe triangles, 48 vertices in place of 12.
    QPointF inner[8], outer[8];
    offsetConvex(points, count, -0.5, inner);
    offsetConvex(points, count, 0.5, outer);
    for (int i = 1; i + 1 < count; ++i) triangle(inner[0], inner[i], inner[i + 1], color, color, color);
    const QColor clear = transparent(color);
    for (int i = 0; i < count; ++i) {
        const int j = (i + 1) % count;
        quad(inner[i], inner[j], outer[i], outer[j], color, clear);
    }
}

void ColorMesh::fillRing(const QPointF* outerPoints, const QPointF* innerPoints, int count, const QColor& color) {
    if (count < 3 || count > 8 || color.alpha() == 0) return;
    if (!fringes) {
        for (int i = 0; i < count; ++i) {
            const int j = (i + 1) % count;
            quad(innerPoints[i], innerPoints[j], outerPoints[i], outerPoints[j], color, color);
        }
        return;
    }
    // Only the outer boundary is faded. The inner one stays hard because the ring is meant to meet
    // a polygon already filled there, and a second fade along that seam would let what lies below
    // show through.
    QPointF inside[8], outside[8];
    offsetConvex(outerPoints, count, -0.5, inside);
    offsetConvex(outerPoints, count, 0.5, outside);
    const QColor clear = transparent(color);
    for (int i = 0; i < count; ++i) {
        const int j = (i + 1) % count;
        quad(innerPoints[i], innerPoints[j], inside[i], inside[j], color, color);
        quad(inside[i], inside[j], outside[i], outside[j], color, clear);
    }
}

void ColorMesh::strokeConvex(const QPointF* points, int count, double width, const QColor& color) {
    if (count < 3 || count > 8 || color.alpha() == 0) return;
    // Under a pixel wide, a pixel-wide line of proportionally less ink.
    QColor ink = color;
    if (width < 1) {
        ink.setAlphaF(color.alphaF() * float(width));
        width = 1;
    }
    const double half = width / 2;
    if (!fringes) {
        QPointF out[8], in[8];
        offsetConvex(points, count, half, out);
        offsetConvex(points, count, -half, in);
        for (int i = 0; i < count; ++i) {
            const int j = (i + 1) % count;
            quad(out[i], out[j], in[i], in[j], ink, ink);
        }
        return;
    }
    QPointF o[4][8];
    // Four outlines from outside to inside: clear, ink, ink, clear. A width of 2 gives 1.5, 0.5,
    // -0.5 and -1.5: a solid core 1 wide and two fades 1 wide that average half ink, which adds up
    // to 2.
    const double distances[4] = {half + 0.5, half - 0.5, -(half - 0.5), -(half + 0.5)};
    for (int k = 0; k < 4; ++k) offsetConvex(points, count, distances[k], o[k]);
    const QColor clear = transparent(ink);
    for (int i = 0; i < count; ++i) {
        const int j = (i + 1) % count;
        quad(o[1][i], o[1][j], o[0][i], o[0][j], ink, clear);
        // At a width of 1 the two middle outlines coincide and the core would be an empty quad, so
        // the two fades make up the whole line.
        if (width > 1) quad(o[1][i], o[1][j], o[2][i], o[2][j], ink, ink);
        quad(o[2][i], o[2][j], o[3][i], o[3][j], ink, clear);
    }
}

void ColorMesh::strokeLine(const QPointF& a, const QPointF& b, double width, const QColor& color) {
    const QPointF d = b - a;
    const double length = std::hypot(d.x(), d.y());
    // This also guards the divisions by `length` below.
    if (length < 1e-6 || color.alpha() == 0) return;
    QColor ink = color;
    if (width < 1) {
        ink.setAlphaF(color.alphaF() * float(width));
        width = 1;
    }
    const QPointF n(-d.y() / length, d.x() / length);
    // The fringed form runs half a pixel past both end points, and its ends are cut square without
    // a fade; the aliased form below stops at the points themselves.
    const QPointF along = d / length * 0.5;
    const double half = width / 2;
    const QPointF a0 = a - along, b0 = b + along;
    if (!fringes) {
        quad(a + n * half, b + n * half, a - n * half, b - n * half, ink, ink);
        return;
    }
    const QColor clear = transparent(ink);
    const QPointF core = n * (half - 0.5), edge = n * (half + 0.5);
    quad(a0 + core, b0 + core, a0 + edge, b0 + edge, ink, clear);
    if (width > 1) quad(a0 + core, b0 + core, a0 - core, b0 - core, ink, ink);
    quad(a0 - core, b0 - core, a0 - edge, b0 - edge, ink, clear);
}

// The fill is needed because a new QImage holds undefined pixels, and the gaps between images have
// to stay clear.
Atlas::Atlas() : image_(size, size, QImage::Format_ARGB32_Premultiplied) { image_.fill(Qt::transparent); }

QRect Atlas::place(const QImage& image) {
    // The key stands for the image's shared data, not its look: copies of one QImage find the same
    // place, while an equal picture painted anew takes another. Callers should keep and reuse
    // their images, as places are not given back.
    const auto found = placed_.constFind(image.cacheKey());
    if (found != placed_.constEnd()) return *found;
    // A clear pixel is left on all four sides so that filtering at a sprite's edge does not pick
    // up its neighbour. A first image 30 wide lies at x 1 and the next cell begins at 32.
    const int w = image.width() + 2, h = image.height() + 2;
    if (x_ + w > size) {
        x_ = 0;
        y_ += shelf_;
        shelf_ = 0;
    }
    if (y_ + h > size || w > size) return {};
    const QRect at(x_ + 1, y_ + 1, image.width(), image.height());
    QPainter painter(&image_);
    // Source mode copies the pixels with their alpha instead of blending them over what is there.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(at.topLeft(), image.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    x_ += w;
    // A shelf is as tall as its tallest cell, and the next shelf starts below that.
    shelf_ = std::max(shelf_, h);
    placed_.insert(image.cacheKey(), at);
    dirty_ = true;
    return at;
}

void appendTile(ColorMesh& mesh, const HexBoardRenderer::ProjectedTile& item) {
    const PreparedHexRenderEntry& e = *item.entry;
    const double r = item.radiusPx;
    const double u = lineUnit(r);
    // A hover lift moves base, walls and top together, so the walls keep their height; extrusion
    // then raises the top alone.
    const double lift = item.hoverLiftPx > 0.05 ? item.hoverLiftPx : 0;
    const QPointF centre = item.centerScreen - QPointF(0, lift);
    const HexRing outer = item.outerBase.raised(lift);
    const HexRing inner = item.innerBase.raised(lift);
    const double E = item.totalExtrusionPx;
    const HexRing topOuter = outer.raised(E);
    const HexRing topInner = inner.raised(E);
    const int count = outer.size();

    // Walls, back ones first; those facing away lie under the top and are left out.
    if (E > 0.5 && count >= 3) {
        struct Wall {
            QPointF b0, b1;
            double nx = 0, ny = 0, midY = 0;
        };
        // Six slots, so a ring may have at most six corners.
        std::array<Wall, 6> walls;
        for (int i = 0; i < count; ++i) {
            Wall& w = walls[std::size_t(i)];
            w.b0 = outer[i];
            w.b1 = outer[(i + 1) % count];
            const QPointF mid = (w.b0 + w.b1) / 2;
            w.midY = mid.y();
            const QPointF d = w.b1 - w.b0;
            QPointF normal(d.y(), -d.x());
            // The normal is turned away from the tile's centre, which makes the facing test below
            // independent of the ring's winding.
            if (QPointF::dotProduct(normal, mid - centre) <= 0) normal = -normal;
            const double length = std::max(std::hypot(normal.x(), normal.y()), 0.00001);
            w.nx = normal.x() / length;
            w.ny = normal.y() / length;
        }
        // Screen y grows downward, so a smaller middle y is further back and is drawn first.
        std::stable_sort(walls.begin(), walls.begin() + count, [](const Wall& a, const Wall& b) { return a.midY < b.midY; });
        const int n = e.isOwned && item.hxUnits >= 2 ? int(item.hxUnits) : 1;
        for (int i = 0; i < count; ++i) {
            const Wall& w = walls[std::size_t(i)];
            // Extrusion is straight up the screen, so a wall whose base is vertical there has no
            // width. A clearly negative `ny` points up the screen, away from the eye.
            if (std::abs(w.b1.x() - w.b0.x()) < 1e-4 || w.ny < -0.02) continue;
            const QPointF face[4] = {w.b0, w.b1, w.b1 - QPointF(0, E), w.b0 - QPointF(0, E)};
            mesh.fillConvex(face, 4, HexBoardRenderer::wallFaceColor(e, w.nx, w.ny));
            if (n >= 2) {
                const double width = std::clamp(0.013 * r, 0.5, 0.95);
                const QColor groove = HexBoardRenderer::wallGrooveStrokeColor(e, false);
                // Grooves split an owned tile's wall into `n` equal layers: with E 30 and n 3 they
                // lie at 10 and 20. Their width stays below 1, so `strokeLine` draws them a pixel
                // wide with reduced ink.
                for (int k = 1; k < n; ++k) {
                    const QPointF up(0, k * E / n);
                    mesh.strokeLine(w.b0 - up, w.b1 - up, width, groove);
                }
            }
        }
    }

    // Tested before ownership, so a candidate gets this see-through wash in place of a terrain
    // top.
    if (e.isCandidateHomeBase) {
        mesh.fillConvex(topOuter.begin(), topOuter.size(), rgba(1, 0.84, 0.3, 0.14));
        mesh.strokeConvex(topInner.begin(), topInner.size(), std::max(0.024 * r, 1.2), rgba(1, 0.84, 0.3, 0.65));
    } else if (e.isOwned) {
        if (E > 0.5 && topOuter.size() >= 3) {
            const auto [low, high] = std::minmax_element(topOuter.begin(), topOuter.end(),
                                                         [](const QPointF& a, const QPointF& b) { return a.y() < b.y(); });
            mesh.fillConvex(topOuter.begin(), topOuter.size(), HexBoardRenderer::capBodyColor(e, E, high->y() - low->y()));
        }
        // The rings must pair corner for corner for the bevel. It comes after the terrain fill so
        // that it covers the outer half of that fill's fringe.
        if (topInner.size() == topOuter.size()) {
            mesh.fillConvex(topInner.begin(), topInner.size(), HexBoardRenderer::innerTerrainFillColor(e));
            mesh.fillRing(topOuter.begin(), topInner.begin(), topOuter.size(), HexBoardRenderer::outerBevelFillColor(e));
        }
    } else if (item.hoverLiftPx > 0.05 || E > 0.5) {
        // An unowned tile that is flat and not lifted gets no fill, which leaves the ground
        // visible through it.
        mesh.fillConvex(topOuter.begin(), topOuter.size(), HexBoardRenderer::innerTerrainFillColor(e));
    }

    if (e.isOwned && !e.isCandidateHomeBase && topOuter.size() == 6) {
        mesh.strokeConvex(topOuter.begin(), 6, std::max(0.85 * u, 0.8), HexBoardRenderer::topCapOutlineColor(e));
        if (e.isSelected && !e.isCommandSource) mesh.strokeConvex(topOuter.begin(), 6, 1.25 * u, rgba(1, 1, 1, 0.9));
    } else if (e.isCandidateHomeBase || e.isSelected || e.isExpansionTarget || e.isRangedTarget ||
               e.isStrideCurrentTile || e.isStrideClaimed || e.isStrideWalked) {
        // The first match wins, so selection outranks the stride states. The largest factor, 1.45,
        // is also built into the reach that BoardSceneTest allows; a larger one needs that limit
        // changed too.
        const double factor = e.isSelected ? 1.45 : e.isStrideCurrentTile || e.isStrideClaimed ? 1.25
                                                  : e.isStrideWalked                              ? 1.1
                                                                                                  : 0.95;
        mesh.strokeConvex(topOuter.begin(), topOuter.size(), u * factor, HexBoardRenderer::outerStrokeColor(e));
    }
}

void projectBoard(BoardFrame& frame, const std::vector<PreparedHexRenderEntry>& entries, const QRectF& bounds,
                  const MapProjector& projector, const DioramaAnimationEngine& animation) {
    // All three are emptied together because `sorted` and `tileMap` hold pointers into
    // `projected`. The vectors keep their capacity from frame to frame.
    frame.projected.clear();
    frame.sorted.clear();
    frame.tileMap.clear();
    const double k = HexBoardRenderer::extrusionFactor(projector.camera().pitch);
    frame.projected.reserve(entries.size());
    for (const auto& entry : entries)
        if (auto tile = HexBoardRenderer::projectEntry(entry, bounds, projector, k, animation))
            frame.projected.push_back(*tile);
    // Pointers are taken only once `projected` is complete, since a later push could move its
    // elements. They hold until the next call, and a copied frame would still point into the one
    // it was copied from.
    for (const std::size_t i : HexBoardRenderer::paintersOrder(frame.projected)) frame.sorted.push_back(&frame.projected[i]);
    frame.tileMap.reserve(frame.sorted.size());
    for (const auto* tile : frame.sorted) frame.tileMap[tile->entry->tile.coordinate] = tile;
}

}  // namespace board_scene

}  // namespace tessavo
