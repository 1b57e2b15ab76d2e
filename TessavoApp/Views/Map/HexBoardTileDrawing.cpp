// The per-tile half of the board: the ground layer, the territory perimeters and the extruded
// tile with its walls, cap, props slot, outlines, highlights, bookmark flag and badge.
//
// Cost rules of the software rasteriser: outlines are drawn as line segments (never a closed polygon with a
// wide pen), areas are filled as polygons with the non-zero rule, badges are blitted from cached sprites, and
// no painter path is built per frame.
#include "Views/Map/HexBoardRenderer.h"

#include <QImage>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>

#include "Views/Map/BoardRaster.h"
#include "Services/Animation/DioramaAnimationEngine.h"
#include "Views/Map/HexBoardTilePaint.h"
#include "Views/Components/SpriteShadow.h"
#include "Views/Map/TactileDiplomacyRenderer.h"

namespace tessavo::HexBoardRenderer {

namespace {

// The base width that a tile's outlines scale from: a radius of 40 gives 1.36. Below a radius of
// 25 it stays at 0.85, and above about 76 at 2.6, so lines neither vanish nor grow heavy with
// zoom.
double lineUnit(double radiusPx) { return std::clamp(0.034 * radiusPx, 0.85, 2.6); }

// Fully transparent colours and rings with fewer than three corners are dropped here, so callers
// can pass a rule's result without testing it first.
void fillArea(BoardRaster& canvas, const HexRing& ring, const QColor& color) {
    if (ring.size() >= 3 && color.alpha() > 0) canvas.fillPolygon(ring.begin(), ring.size(), color);
}

// A closed outline (of a convex ring).
void strokeRing(BoardRaster& canvas, const HexRing& ring, const QColor& color, double width) {
    if (ring.size() >= 2) canvas.strokeConvex(ring.begin(), ring.size(), width, color);
}

// A sprite centred on `at`, `scale` times its size: chosen and its image made for the device's pixels.
TileBadge spriteBadge(SharedBadgeSprite sprite, const QPointF& at, double scale, double alpha, double ratio) {
    // A badge whose sprite is still null means nothing to draw, which is what an empty size
    // returns. The caller must pass a sprite that is not null, as it is dereferenced at once.
    TileBadge badge;
    const QSizeF size = sprite->pointSize * scale;
    if (size.isEmpty()) return badge;
    badge.target = QRectF(at - QPointF(size.width() / 2, size.height() / 2), size);
    // Sprite scale times device ratio, so a scale of 0.5 at ratio 2 asks for 1 pixel per point.
    // drawBadge passes this stored value back, so it requests the very size made here.
    badge.pixelsPerPoint = scale * ratio;
    badge.alpha = alpha;
    // The result is dropped on purpose: the call makes the image now, before the bands start, so
    // that drawBadge later only looks it up.
    sprite->imageFor(badge.pixelsPerPoint);
    badge.sprite = std::move(sprite);
    return badge;
}

// Opacity goes back to 1 rather than to its former value, so the painter is expected to arrive at
// full opacity.
void drawBadge(QPainter& p, const TileBadge& badge) {
    if (!badge.sprite) return;
    p.setOpacity(badge.alpha);
    p.drawImage(badge.target, badge.sprite->imageFor(badge.pixelsPerPoint));
    p.setOpacity(1);
}

// The top polygons and centre of a tile as the tile pass draws them.
struct TileTop {
    // The first two rings are the base after the hover lift, where the walls stand; the other two
    // are the same rings raised further by the extrusion. The two centres pair up in the same way.
    HexRing outer, inner, topOuter, topInner;
    QPointF centre, topCenter;
};

// Drawing, badge placement, flag box and ink bounds all take their geometry from here, which keeps
// the reported areas in step with what is painted.
TileTop tileTop(const ProjectedTile& item) {
    TileTop t;
    // A lift of 0.05 or less counts as none, matching the test in addWildGround that leaves such a
    // tile's fill on the ground.
    const double lift = item.hoverLiftPx > 0.05 ? item.hoverLiftPx : 0;
    t.centre = item.centerScreen - QPointF(0, lift);
    t.outer = item.outerBase.raised(lift);
    t.inner = item.innerBase.raised(lift);
    t.topOuter = t.outer.raised(item.totalExtrusionPx);
    t.topInner = t.inner.raised(item.totalExtrusionPx);
    t.topCenter = t.centre - QPointF(0, item.totalExtrusionPx);
    return t;
}

// The points run clockwise on screen from the top left, with the fourth being the notch cut into
// the lower edge.
struct BookmarkRibbon {
    std::array<QPointF, 5> points;
    // The device pixels its fill and outline may touch (first and last row and column).
    QRect box(const QTransform& toDevice) const {
        const QRectF box = toDevice.mapRect(QPolygonF(QList<QPointF>(points.begin(), points.end())).boundingRect());
        // QRect takes these corners as inclusive pixels. Rounding outwards and adding two more on
        // each side leaves room for the outline and its antialiasing.
        return QRect(QPoint(int(std::floor(box.left())) - 2, int(std::floor(box.top())) - 2),
                     QPoint(int(std::ceil(box.right())) + 2, int(std::ceil(box.bottom())) + 2));
    }
};

std::optional<BookmarkRibbon> bookmarkRibbon(const ProjectedTile& item, const TileTop& top) {
    const double r = item.radiusPx;
    // Small tiles carry no flag, and the first two corners are required because the position is
    // measured from the first.
    if (!item.entry->bookmark || r < 20 || top.topOuter.size() < 2) return std::nullopt;
    // The flag's middle sits 22% of the way from the first top corner towards the top centre, so
    // it follows both hover and extrusion.
    const QPointF base = top.topOuter[0] + 0.22 * (top.topCenter - top.topOuter[0]);
    // A radius of 40 gives a flag 5.6 wide and 8.12 high. The width stops changing below a radius
    // of 30 and above 50.
    const double s = std::clamp(0.14 * r, 4.2, 7.0), h = 1.45 * s;
    const double x = base.x(), y = base.y();
    return BookmarkRibbon{{QPointF(x - s / 2, y - h / 2), QPointF(x + s / 2, y - h / 2), QPointF(x + s / 2, y + h / 2),
                           QPointF(x, y + 0.16 * h), QPointF(x - s / 2, y + h / 2)}};
}

// One wall by its bottom edge. midY is the key for back-to-front sorting, and the unit outward
// normal decides shade and whether it is a back wall.
struct WallEdge {
    QPointF b0, b1;
    double midY = 0;
    double nx = 0, ny = 0;
};

// The shadow under a lifted tile: its outline, its strength (0 to 1) and the extent of its blur.
struct HoverShadow {
    // The ring and the polygon hold the same points: the ring feeds the raster's fill, the polygon
    // feeds QPainter and the comparison with kept shadows.
    HexRing ring;
    QPolygonF polygon;
    double k = 0;
    QRectF area;
};

// The outline is built from the unlifted base, grown by 2% and shifted slightly right and down, so
// it stays on the ground while the tile rises above it.
std::optional<HoverShadow> hoverShadow(const ProjectedTile& item) {
    HoverShadow shadow;
    for (const auto& corner : item.outerBase)
        shadow.ring.push_back(item.centerScreen + (corner - item.centerScreen) * 1.02 + QPointF(1.0, 2.5));
    if (shadow.ring.size() < 3) return std::nullopt;
    // Strength grows with the lift and is full at 6: a lift of 3 gives 0.5. Blur, offset and
    // opacity all scale with it.
    const double k = shadow.k = std::min(item.hoverLiftPx / 6, 1.0);
    shadow.polygon = QPolygonF(QList<QPointF>(shadow.ring.begin(), shadow.ring.end()));
    // At full strength this leaves 16 on the left, top and right and 20 below, the extra being for
    // the shadow's downward offset.
    shadow.area = shadow.polygon.boundingRect().adjusted(-12 * k - 4, -12 * k - 4, 12 * k + 4, 12 * k + 8);
    return shadow;
}

// A hovered tile's blurred shadow as last made on this thread, for the frames where it stays as it is.
struct KeptHoverShadow {
    // Everything before the sprite is its key. An unused slot has an empty polygon and so cannot
    // match a real shadow, which has at least three points.
    QPolygonF polygon;
    double k = 0;
    QTransform transform;
    double ratio = 0;
    SoftShadowSprite sprite;
};

void drawHoverShadow(BoardRaster& canvas, const ProjectedTile& item) {
    QPainter& p = canvas.painter();
    const std::optional<HoverShadow> shadow = hoverShadow(item);
    if (!shadow) return;
    const double k = shadow->k;
    const QColor body = rgba(0, 0, 0, 0.26 * k);
    // Bands draw on threads of their own; a redrawn box moves the transform, so a few are kept.
    thread_local std::array<KeptHoverShadow, 4> kept;
    // Counts the shadows made on this thread and picks the slot to overwrite in turn, so the
    // oldest one goes first.
    thread_local std::size_t next = 0;
    const double ratio = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    const auto found = std::find_if(kept.begin(), kept.end(), [&](const KeptHoverShadow& s) {
        // The blur radius, offset, colours and area all derive from k and the polygon, so these
        // four comparisons cover the whole sprite. A new input to the shadow has to be compared
        // here too, or a stale image would be reused.
        return s.k == k && s.ratio == ratio && s.transform == p.transform() && s.polygon == shadow->polygon;
    });
    if (found != kept.end()) {
        drawSoftShadowSprite(p, found->sprite);
    } else {
        KeptHoverShadow& made = kept[next++ % kept.size()];
        made = {shadow->polygon, k, p.transform(), ratio,
                softShadowWithin(p, shadow->area, QPointF(0, 3 * k), 6.5 * k, rgba(0, 0, 0, 0.42 * k),
                                 [&](QPainter& s) {
                                     s.setPen(Qt::NoPen);
                                     s.setBrush(body);
                                     s.drawPolygon(shadow->polygon, Qt::WindingFill);
                                 })};
        drawSoftShadowSprite(p, made.sprite);
    }
    // The sharp body goes on after the blurred sprite on both paths, through the raster, and is
    // not part of what is kept.
    fillArea(canvas, shadow->ring, body);
}

// context.animation must be set, since the structure scale is read from it without a test. Drawing
// and tileInkBounds both build the placement here, so the reach is asked for the same placement
// that is drawn.
TileTopPlacement topPlacement(const ProjectedTile& item, const TileTop& top, const TileDrawContext& context) {
    const PreparedHexRenderEntry& e = *item.entry;
    TileTopPlacement place;
    place.topOuter = top.topOuter;
    place.topInner = top.topInner;
    place.center = top.topCenter;
    place.radiusPx = item.radiusPx;
    place.isPlayerOwned = e.isPlayerOwned;
    place.isRivalOwned = e.isRivalOwned;
    place.structureScale = context.animation->structureScale(e.tile.coordinate);
    // Other tiles leave the held level empty, so a fixed band level affects home bases alone.
    if (e.tile.isHomeBase) place.heldBandLevel = context.bandLevel;
    return place;
}

// What the decorations draw on a tile's top.
TileTopMarks tileTopMarks(const ProjectedTile& item, const TileTop& top) {
    const PreparedHexRenderEntry& e = *item.entry;
    TileTopMarks marks;
    // Figures stand on a six-corner top, never on a home base still being placed.
    const bool carries = top.topOuter.size() == 6 && !e.isCandidateHomeBase;
    // Structures, landmarks and siege marks need an owned tile, both top rings complete and a
    // radius of at least 18; below that the tile shows only its cap.
    if (carries && e.isOwned && top.topInner.size() == 6 && item.radiusPx >= 18) {
        marks.structure = e.tile.isHomeBase || e.tile.improvement.has_value();
        marks.landmark = e.tile.landmark.has_value();
        marks.siegeCordon = e.tile.isUnderSiege;
    }
    // Not tied to the corner count, the radius or ownership, because the reticle is drawn in a
    // later step of its own.
    marks.reticle = e.isRangedSource || e.isRangedTarget;
    marks.biomeProps = carries && !e.isOwned && item.radiusPx >= biomePropMinimumRadius;
    return marks;
}

}  // namespace

// ---- Ground and perimeters -------------------------------------------------------------------------------

WildGroundGrid wildGroundGrid(const std::vector<const ProjectedTile*>& projected, const TileMap& projectedByCoord) {
    WildGroundGrid grid;
    for (const ProjectedTile* tile : projected) {
        const PreparedHexRenderEntry& e = *tile->entry;
        // Hexes skipped here draw no grid at all, and the same test on the neighbour below drops
        // the edge from the other side as well.
        if (e.isOwned || e.isCandidateHomeBase || tile->groundBase.size() != 6) continue;
        grid.largestRadius = std::max(grid.largestRadius, tile->radiusPx);
        const HexCoordinate& c = e.tile.coordinate;
        for (int k = 0; k < 6; ++k) {
            const HexCoordinate neighbor{c.q + edgeNeighborOffsets[std::size_t(k)].first,
                                         c.r + edgeNeighborOffsets[std::size_t(k)].second};
            std::int64_t d = e.distToOwned;
            // A neighbour that is not on screen cannot draw the shared edge, so this tile draws it
            // whatever their order and uses its own distance alone.
            if (const auto found = projectedByCoord.find(neighbor); found != projectedByCoord.end()) {
                const PreparedHexRenderEntry& other = *found->second->entry;
                if (other.isOwned || other.isCandidateHomeBase) continue;  // the territory draws its own border
                if (!(c < neighbor)) continue;                              // the neighbour draws the shared edge
                // The nearer of the two hexes decides the band: an edge between distances 3 and 2
                // goes to the middle group. Both sides would reach the same answer, so it does not
                // matter which one draws it.
                d = std::min(d, other.distToOwned);
            }
            const QLineF edge(tile->groundBase[k], tile->groundBase[(k + 1) % 6]);
            (d < 2 ? grid.near : d == 2 ? grid.middle : grid.far).push_back(edge);
        }
    }
    return grid;
}

namespace {

void addWildGround(GroundLayer& ground, const std::vector<const ProjectedTile*>& projected,
                   const TileMap& projectedByCoord) {
    for (const ProjectedTile* tile : projected) {
        const PreparedHexRenderEntry& e = *tile->entry;
        if (e.isOwned || e.isCandidateHomeBase || tile->groundBase.size() != 6) continue;
        // The exact opposite of the test for unowned caps in drawProjectedHexTile: flat tiles are
        // filled here, raised or lifted ones on their top there. If the two drift apart, a
        // translucent fill is laid twice or not at all.
        if (tile->totalExtrusionPx <= 0.5 && tile->hoverLiftPx <= 0.05) {
            const QColor fill = innerTerrainFillColor(e);
            // The fill keeps a pointer to the tile's own ring, so the projected tiles must outlive
            // the ground layer and stay where they are in memory.
            if (fill.alphaF() > 0.001) ground.fills.push_back({&tile->groundBase, fill});
        }
    }
    WildGroundGrid grid = wildGroundGrid(projected, projectedByCoord);
    // No wild tile on screen leaves the radius at 0. Written as a negation, the test also stops on
    // a value that is not a number.
    if (!(grid.largestRadius > 0)) return;
    // One width serves the whole grid, taken from the largest wild tile: a radius of 40 gives
    // 0.88.
    const double width = std::clamp(0.022 * grid.largestRadius, 0.6, 1.3);
    // Ordered from far to near, so the stronger lines close to the territory are painted last and
    // lie over the fainter ones where they meet.
    std::pair<std::vector<QLineF>*, QColor> layers[] = {{&grid.far, rgba(0.32, 0.42, 0.54, 0.12)},
                                                        {&grid.middle, rgba(0.34, 0.46, 0.58, 0.20)},
                                                        {&grid.near, rgba(0.36, 0.48, 0.60, 0.28)}};
    for (auto& [lines, color] : layers)
        if (!lines->empty()) ground.strokes.push_back({std::move(*lines), width, color});
}

void addEmpirePerimeters(GroundLayer& ground, const std::vector<const ProjectedTile*>& projected) {
    struct FactionPerimeterGroup {
        QColor color;
        std::vector<QLineF> path;
        double maxRadius = 0;
    };
    std::unordered_map<std::string, FactionPerimeterGroup> groups;
    // The map's iteration order is unspecified, so the owners are also listed as first met. That
    // gives overlapping borders an order that follows the order of the tiles.
    std::vector<std::string> keys;
    for (const ProjectedTile* tile : projected) {
        const PreparedHexRenderEntry& e = *tile->entry;
        // A tile with no frontier edge adds nothing, so it is left out before it can set a group's
        // colour or radius.
        if (!e.isOwned || e.isCandidateHomeBase || e.frontierEdgeMask == 0 || tile->groundBase.size() != 6) continue;
        const auto owner = e.tile.ownership.ownerID();
        if (!owner) continue;
        auto found = groups.find(*owner);
        // The first tile met for an owner sets the colour of the whole border; later ones can only
        // widen it through the radius.
        if (found == groups.end()) {
            const QColor color = takesRelationColors(e)
                                     ? TactileDiplomacyRenderer::outerStrokeColor(relationOf(e), false)
                                     : factionColor(e, 0.92);
            found = groups.emplace(*owner, FactionPerimeterGroup{color, {}, tile->radiusPx}).first;
            keys.push_back(*owner);
        } else {
            found->second.maxRadius = std::max(found->second.maxRadius, tile->radiusPx);
        }
        // Bit k stands for the edge from corner k to k + 1, wrapping from 5 to 0. A mask of 5
        // (bits 0 and 2) adds the edges 0-1 and 2-3.
        for (int k = 0; k < 6; ++k)
            if (e.frontierEdgeMask & (1u << k))
                found->second.path.emplace_back(tile->groundBase[k], tile->groundBase[(k + 1) % 6]);
    }
    for (const auto& key : keys) {
        FactionPerimeterGroup& group = groups.at(key);
        if (group.path.empty()) continue;
        const double w = lineUnit(group.maxRadius);
        // Both alphas are overwritten below, so only the hue of the group colour survives.
        QColor halo = group.color, core = group.color;
        halo.setAlphaF(0.24f);
        core.setAlphaF(0.94f);
        // The halo copies the lines because the core still needs them, and it must come first to
        // lie underneath. At a radius of 40 the halo is about 4.35 wide and the core 2.65.
        ground.strokes.push_back({group.path, 3.2 * w, halo});
        ground.strokes.push_back({std::move(group.path), 1.95 * w, core});
    }
}

}  // namespace

// Strokes are painted in the order they were added, so adding the wild grid first puts the
// territory borders on top of it.
GroundLayer groundLayer(const std::vector<const ProjectedTile*>& projected, const TileMap& projectedByCoord) {
    GroundLayer ground;
    addWildGround(ground, projected, projectedByCoord);
    addEmpirePerimeters(ground, projected);
    return ground;
}

// Reads the layer without changing it, so one layer can serve several canvases. Fills come first,
// otherwise a tile's tint would cover half of the lines along its edges.
void drawGroundLayer(BoardRaster& canvas, const GroundLayer& ground) {
    for (const auto& fill : ground.fills) fillArea(canvas, *fill.ring, fill.color);
    for (const auto& stroke : ground.strokes)
        canvas.strokeLines(stroke.lines.data(), int(stroke.lines.size()), stroke.width, stroke.color);
}

// ---- One extruded tile --------------------------------------------------------------------------------------

void drawProjectedHexTile(BoardRaster& canvas, const ProjectedTile& item, const TileDrawContext& context,
                          const TileBadge& badge) {
    QPainter& p = canvas.painter();
    const PreparedHexRenderEntry& e = *item.entry;
    // The animation is required, unlike the decorations, which are tested for null before each
    // use.
    const DioramaAnimationEngine& animation = *context.animation;
    const double r = item.radiusPx;
    const double u = lineUnit(r);

    // 1. Hover shadow.
    if (item.hoverLiftPx > 0.25) drawHoverShadow(canvas, item);

    // 2. Hover lift; 4. top polygons.
    const TileTop top = tileTop(item);
    // This is the centre of the lifted base, not of the top; the walls use it to tell outwards
    // from inwards.
    const QPointF& centre = top.centre;
    const HexRing& outer = top.outer;
    const double E = item.totalExtrusionPx;

    // 3. Walls.
    if (E > 0.5 && outer.size() >= 3) {
        // Only owned tiles of two or more units show layers. With E = 30 and 3 units each layer is
        // 10 high, and the groove pass draws the 2 lines between them.
        const int n = e.isOwned && item.hxUnits >= 2 ? int(item.hxUnits) : 1;
        const double h = E / n;
        // Room for six walls, so the ring must not have more than six corners.
        std::array<WallEdge, 6> walls;
        const int count = outer.size();
        for (int i = 1; i <= count; ++i) {
            WallEdge& w = walls[std::size_t(i - 1)];
            w.b0 = outer[i - 1];
            w.b1 = outer[i % count];
            const QPointF mid = (w.b0 + w.b1) / 2;
            w.midY = mid.y();
            const QPointF d = w.b1 - w.b0;
            // A perpendicular of the edge, which may point either way. The dot product below flips
            // it when it points at the centre, so the ring's winding direction does not matter.
            QPointF normal(d.y(), -d.x());
            if (QPointF::dotProduct(normal, mid - centre) <= 0) normal = -normal;
            // The lower bound keeps an edge of zero length from dividing by zero; its normal then
            // comes out as zero.
            const double length = std::max(std::hypot(normal.x(), normal.y()), 0.00001);
            w.nx = normal.x() / length;
            w.ny = normal.y() / length;
        }
        // Walls higher on the screen are painted first, so the front walls cover the back ones.
        // The stable sort keeps walls of equal height in ring order.
        std::stable_sort(walls.begin(), walls.begin() + count,
                         [](const WallEdge& a, const WallEdge& b) { return a.midY < b.midY; });
        for (int i = 0; i < count; ++i) {
            const WallEdge& w = walls[std::size_t(i)];
            // A wall seen edge-on has no area and nothing to draw.
            if (std::abs(w.b1.x() - w.b0.x()) < 1e-4) continue;
            canvas.fillWall(w.b0, w.b1, E, wallFaceColor(e, w.nx, w.ny));
        }
        if (n >= 2) {
            const double width = std::clamp(0.013 * r, 0.5, 0.95);
            // Back and front walls differ in groove colour only; back walls first keeps the walls' order.
            for (const bool back : {true, false}) {
                const QColor color = wallGrooveStrokeColor(e, back);
                for (int i = 0; i < count; ++i) {
                    const WallEdge& w = walls[std::size_t(i)];
                    if ((w.ny <= -0.02) == back) canvas.strokeStackedLines(w.b0, w.b1, n - 1, h, width, color);
                }
            }
        }
    }

    const HexRing& topOuter = top.topOuter;
    const HexRing& topInner = top.topInner;

    // 5. Cap.
    if (e.isCandidateHomeBase) {
        fillArea(canvas, topOuter, rgba(1, 0.84, 0.3, 0.14));
        strokeRing(canvas, topInner, rgba(1, 0.84, 0.3, 0.65), std::max(0.024 * r, 1.2));
        HexRing middles;
        for (const auto& corner : topInner) middles.push_back((centre + corner) / 2);
        strokeRing(canvas, middles, rgba(1, 0.84, 0.3, 0.4), std::max(0.016 * r, 0.8));
    } else if (e.isOwned) {
        // A raised tile is solid: its top hides what lies behind it before the translucent cap goes on.
        if (E > 0.5 && topOuter.size() >= 3) {
            // The difference between the highest and lowest corner is the top's depth on screen,
            // which capBodyColor compares with the extrusion.
            const auto [low, high] = std::minmax_element(topOuter.begin(), topOuter.end(),
                                                         [](const QPointF& a, const QPointF& b) { return a.y() < b.y(); });
            fillArea(canvas, topOuter, capBodyColor(e, E, high->y() - low->y()));
        }
        // The inner fill, then the bevel ring between the top polygons (the even-odd fill of both).
        canvas.fillCap(topOuter.begin(), topOuter.size(), topInner.begin(), topInner.size(), innerTerrainFillColor(e),
                       outerBevelFillColor(e));
    } else {
        // A flat, unlifted wild tile already has its fill from the ground layer, so filling it
        // again would double the tint.
        if (item.hoverLiftPx > 0.05 || E > 0.5) fillArea(canvas, topOuter, innerTerrainFillColor(e));
    }
    if (context.decorations) {
        const TileTopMarks marks = tileTopMarks(item, top);
        // A reticle alone does not trigger this call, as it is drawn in step 7, above the
        // outlines.
        if (marks.structure || marks.landmark || marks.siegeCordon || marks.biomeProps)
            context.decorations->drawTileTop(p, e.tile, e.biomeProfile, topPlacement(item, top, context), marks,
                                             animation);
    }

    // 6. Outlines.
    if (e.isOwned && !e.isCandidateHomeBase && topOuter.size() == 6) {
        strokeRing(canvas, topOuter, topCapOutlineColor(e), std::max(0.85 * u, 0.8));
        // A command source is left out because step 8 gives it a highlight ring of its own on the
        // same outline.
        if (e.isSelected && !e.isCommandSource) strokeRing(canvas, topOuter, rgba(1, 1, 1, 0.9), 1.25 * u);
    } else if (e.isCandidateHomeBase || e.isSelected || e.isExpansionTarget || e.isRangedTarget ||
               e.isStrideCurrentTile || e.isStrideClaimed || e.isStrideWalked) {
        const double factor = e.isSelected            ? 1.45
                              : e.isStrideCurrentTile ? 1.25
                              : e.isStrideClaimed     ? 1.25
                              : e.isStrideWalked      ? 1.1
                                                      : 0.95;
        strokeRing(canvas, topOuter, outerStrokeColor(e), u * factor);
    }
    // These inner rings are added for owned tiles too, on top of the outline chosen above. The
    // states are tested from strongest to weakest, so a tile gets one of them at most.
    if (e.isStrideCurrentTile) {
        strokeRing(canvas, topInner, rgba(0.48, 1, 0.78, 0.96), std::max(0.95 * u, 1.6));
    } else if (e.isStrideClaimed) {
        strokeRing(canvas, topInner, rgba(0.16, 0.92, 0.56, 0.9), std::max(0.8 * u, 1.4));
    } else if (e.isStrideWalked && topInner.size() >= 2) {
        // A dash runs on around the corners, so this one outline is drawn as a polygon (dash lengths are in
        // pen widths).
        const double width = std::max(0.68 * u, 1.2);
        QPen dashed(rgba(0.18, 0.88, 0.54, 0.78), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        // Dividing by the pen width turns the pattern into fixed lengths, 4.5 on and 3.5 off. For
        // a width of 1.2 the pen is given 3.75 and about 2.92.
        dashed.setDashPattern({4.5 / width, 3.5 / width});
        dashed.setDashOffset(0);
        p.save();
        p.setPen(dashed);
        p.setBrush(Qt::NoBrush);
        p.drawPolygon(topInner.begin(), topInner.size());
        p.restore();
    }

    // 7. Ranged reticle.
    if ((e.isRangedSource || e.isRangedTarget) && context.decorations) {
        context.decorations->drawRangedTargetReticle(p, topPlacement(item, top, context), e.isRangedSource,
                                                     e.isRangedTarget, e.rangedTargetingKind, animation.ambientPhase());
    }

    // 8. Interaction highlight.
    const double phi = animation.ambientPhase();
    // One chain, so a tile shows a single highlight. A command source that is also a slingshot
    // target is drawn as a target.
    if (e.isCommandSource && !e.isSlingshotTarget) {
        // Armed means a drag has begun on this tile and has no target yet: the ring turns grey and
        // stops pulsing. With no drag under way the empty source compares unequal.
        const bool armed = context.activeDragSourceHex == e.tile.coordinate && !context.activeDragTargetHex;
        if (armed)
            strokeRing(canvas, topOuter, rgba(0.78, 0.78, 0.78, 0.55), std::max(1.25 * u, 1.8));
        else
            strokeRing(canvas, topOuter, rgba(0.22, 0.92, 1, (0.8 + 0.2 * std::sin(4.2 * phi)) * 0.96), std::max(1.55 * u, 2.2));
    } else if (e.isSlingshotTarget) {
        // Swings between 0.52 and 1, so the highlight dims but never disappears.
        const double c = 0.76 + 0.24 * std::sin(4.5 * phi);
        const auto [cr, cg, cb] = e.isRivalOwned    ? std::array<double, 3>{1, 0.23, 0.31}
                                  : e.isPlayerOwned ? std::array<double, 3>{0.16, 0.88, 0.56}
                                                    : std::array<double, 3>{0, 0.88, 1};
        fillArea(canvas, topOuter, rgba(cr, cg, cb, 0.12 * c));
        strokeRing(canvas, topOuter, rgba(cr, cg, cb, 0.94 * c), std::max(1.45 * u, 2.0));
    } else if (e.isQuickPourEligible) {
        strokeRing(canvas, topOuter, rgba(0.15, 0.86, 1, (0.65 + 0.35 * std::sin(3.8 * phi)) * 0.82), std::max(1.3 * u, 1.8));
    } else if (e.neighborIndicator) {
        const double pulse = 0.72 + 0.28 * std::sin(3.6 * phi);
        // In the tint of the indicator's pill: emerald for a transfer, cyan for a wild neighbour's dot.
        const auto* combat = std::get_if<neighbor_indicator::CombatOutcome>(&*e.neighborIndicator);
        // An indicator that is neither a combat outcome nor a transfer falls through to cyan and
        // the weakest stroke factor.
        const bool transfer = std::holds_alternative<neighbor_indicator::FriendlyTransfer>(*e.neighborIndicator);
        const QColor color = TacticalPillRasterizer::tintColor(combat     ? combat->tint
                                                               : transfer ? TacticalPillTint::emerald
                                                                          : TacticalPillTint::cyan);
        const double factor = combat ? 0.74 : transfer ? 0.7 : 0.64;
        // Fill and stroke share the tint and the pulse, and the fill stays at or below 0.08 so
        // that the cap shows through.
        QColor fill = color, stroke = color;
        fill.setAlphaF(float(0.08 * pulse));
        stroke.setAlphaF(float(std::clamp(factor * pulse, 0.0, 1.0)));
        fillArea(canvas, topOuter, fill);
        strokeRing(canvas, topOuter, stroke, std::max(1.1 * u, 1.4));
    }

    // 9. Bookmark flag.
    const std::optional<BookmarkRibbon> ribbon = bookmarkRibbon(item, top);
    bool flagHere = ribbon.has_value();
    // The cast relies on bands being drawn only into a QImage. Without a band the flag is simply
    // drawn.
    if (ribbon && context.band) {
        // Rows beyond the image's belong to the first band or the last.
        const int height = static_cast<const QImage*>(p.device())->height();
        const QRect box = ribbon->box(p.deviceTransform());
        // Clamping to the image's rows lets a flag that sticks out at the top or bottom still
        // match a band: rows -3 to 6 are looked up as 0 to 6.
        flagHere = context.band->holds(std::max(box.top(), 0), std::min(box.bottom(), height - 1));
    }
    if (flagHere) {
        // The saved state brings back the band's clip, which is switched off for the flag alone;
        // without the restore, the badge and later tiles would paint outside the band.
        p.save();
        if (context.band) p.setClipping(false);
        p.setBrush(rgba(1, 0.8, 0.18, 0.96));
        p.setPen(QPen(rgba(0.12, 0.14, 0.18, 0.9), 0.9, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
        p.drawPolygon(ribbon->points.data(), 5, Qt::WindingFill);
        p.restore();
    }

    // 10. Power badge.
    drawBadge(p, badge);
}

// ---- Badges -------------------------------------------------------------------------------------------------

namespace {

TileBadge cachedBadge(const ProjectedTile& item, const QPointF& at, double ratio) {
    const PreparedHexRenderEntry& e = *item.entry;
    const double r = item.radiusPx;
    // Tiles without natural resources hold one sprite in both places.
    bool compact = true;
    // Where the two sprites differ, the full one needs room: a radius of 20 for owned or selected
    // tiles, 24 for other wild ones. A player's tile with hx of 1 or less also stays compact
    // unless selected or an active source.
    if (e.compactBadge != e.fullBadge) {
        if (e.isPlayerOwned)
            compact = (e.tile.hx <= 1 && !e.isSelected && !e.isActiveSource) || r < 20;
        else if (e.isRivalOwned || e.isSelected)
            compact = r < 20;
        else
            compact = (!e.isAdjacentWild && e.tile.naturalResources.summaryText() == "None") || r < 24;
    }
    const SharedBadgeSprite& sprite = compact ? e.compactBadge : e.fullBadge;
    if (!sprite) return {};
    // Owned, selected and active tiles are almost opaque, and wild ones fade with their distance
    // from the territory.
    const double alpha = e.isSelected || e.isOwned || e.isActiveSource ? 0.98 : e.isAdjacentWild ? 0.86 : 0.42;
    // The sprite has its natural size at a radius of 42. Scaling stops at 0.56 (radius about 23.5)
    // and at 1.1 (about 46).
    return spriteBadge(sprite, at, std::clamp(r / 42, 0.56, 1.1), alpha, ratio);
}

TileBadge midZoomPowerNumber(const ProjectedTile& item, const QPointF& at, double ratio) {
    const PreparedHexRenderEntry& e = *item.entry;
    // Wild tiles have no number at this zoom, and leaving here keeps them out of the cache.
    if (!e.isOwned) return {};
    // Power-only badges, kept apart from the prepared tiles' badges, whose turnover would push them out.
    static KeyedSpriteCache<BadgeSpriteCache, BadgeCacheKey, 128> numbers;
    SharedBadgeSprite sprite =
        numbers.sprite({false, e.tile.hx, true, e.isRivalOwned, e.diplomaticRelation, e.factionColorHex, true, {}});
    if (!sprite) return {};
    // Natural size is reached at a radius of 28, so a tile of 35 draws its number at 1.25.
    return spriteBadge(std::move(sprite), at, std::clamp(item.radiusPx / 28, 0.5, 1.3), 0.98, ratio);
}

}  // namespace

// Must run before the bands start, because both helpers reach into shared sprite caches.
TileBadge tileBadge(const ProjectedTile& item, const TileDrawContext& context, double devicePixelRatio) {
    const PreparedHexRenderEntry& e = *item.entry;
    const double r = item.radiusPx;
    // Tiles under a radius of 10 have no room for a badge, and a quick-pour tile with its own
    // badge gets no second one here.
    if (r < 10 || (e.isQuickPourEligible && e.quickPourBadge)) return {};
    const QPointF at = tileTop(item).topCenter;
    // From a radius of 36 owned, selected and adjacent wild tiles show the prepared badge, other
    // wild ones from 42. Owned tiles that fail this test, including when icons are off, fall
    // through to the plain number.
    if (r >= 36 && context.showsResourceIcons && (e.isOwned || e.isSelected || e.isAdjacentWild || r >= 42))
        return cachedBadge(item, at, devicePixelRatio);
    if (e.isOwned) return midZoomPowerNumber(item, at, devicePixelRatio);
    return {};
}

// Built from the same ribbon the tile pass draws, so the box cannot disagree with the flag about
// whether it exists or where it is.
std::optional<QRect> bookmarkFlagBox(const ProjectedTile& item, const QTransform& toDevice) {
    const std::optional<BookmarkRibbon> ribbon = bookmarkRibbon(item, tileTop(item));
    if (!ribbon) return std::nullopt;
    return ribbon->box(toDevice);
}

// Must cover every step of drawProjectedHexTile: ink added there beyond these bounds would be cut
// off or left behind when only some rows are redrawn.
std::optional<QRectF> tileInkBounds(const ProjectedTile& item, const TileDrawContext& context, const TileBadge& badge) {
    const TileTop top = tileTop(item);
    // What the decorations draw here reaches as far as they say; a tile with none of it is the board's alone.
    std::optional<QRectF> marksReach;
    if (context.decorations) {
        const TileTopMarks marks = tileTopMarks(item, top);
        // Unlike the test in the tile pass, this one includes the reticle, since its ink counts
        // towards the reach as well.
        if (marks.structure || marks.landmark || marks.siegeCordon || marks.reticle || marks.biomeProps) {
            marksReach = context.decorations->tileTopReach(topPlacement(item, top, context), marks);
            if (!marksReach) return std::nullopt;
        }
    }
    // Starting from the top centre gives valid bounds even when the rings are empty.
    double minX = top.topCenter.x(), maxX = minX, minY = top.topCenter.y(), maxY = minY;
    auto add = [&](const QPointF& p) {
        minX = std::min(minX, p.x()), maxX = std::max(maxX, p.x());
        minY = std::min(minY, p.y()), maxY = std::max(maxY, p.y());
    };
    // Walls hang from the top ring down to the lifted base; caps, outlines and the flag lie on the top.
    for (const auto& p : top.outer) add(p);
    for (const auto& p : top.topOuter) add(p);
    // The widest outline on the top is the command source's, 1.55 * 2.6 = 4.03, so about 2 lies
    // outside the ring and the margin of 4 leaves the rest for antialiasing. A wider outline needs
    // a larger margin.
    QRectF bounds(QPointF(minX, minY), QPointF(maxX, maxY));
    // Room for half the widest outline and its antialiasing.
    bounds.adjust(-4, -4, 4, 4);
    if (const std::optional<BookmarkRibbon> ribbon = bookmarkRibbon(item, top))
        bounds |= QPolygonF(QList<QPointF>(ribbon->points.begin(), ribbon->points.end())).boundingRect().adjusted(-2, -2, 2, 2);
    // The same 0.25 threshold as in the tile pass, so the shadow is counted exactly when it is
    // drawn.
    if (item.hoverLiftPx > 0.25)
        if (const std::optional<HoverShadow> shadow = hoverShadow(item)) bounds |= shadow->area.adjusted(-1, -1, 1, 1);
    if (badge.sprite) bounds |= badge.target.adjusted(-1, -1, 1, 1);
    if (marksReach) bounds |= *marksReach;
    return bounds;
}

}  // namespace tessavo::HexBoardRenderer
