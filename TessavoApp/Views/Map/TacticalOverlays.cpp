/*
 * Paints the board's tactical overlays in four passes over one frame: neighbour pills and badges,
 * attack arrows, the walked trail, and the ranged attack preview. Each pass reads its game state
 * through the frame or a passed session, turns hexes into screen points, asks
 * TacticalOverlayGeometry for shapes and numbers, and paints the result. Lines and arrows become
 * filled polygons through BoardRaster, while dots and pills are blitted as cached images. Screen y
 * grows downwards, so raising something means subtracting from y. Within a pass, later drawing
 * covers earlier drawing, so shadows, glows and leader lines come before what sits on them.
 */
#include "Views/Map/TacticalOverlays.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "Services/Animation/DioramaAnimationEngine.h"
#include "Services/StrideLocationManager.h"
#include "ViewModels/MapCoordinatorHost.h"
#include "ViewModels/RangedTargetingSession.h"
#include "ViewModels/WorldReads.h"
#include "Views/Components/SpriteShadow.h"
#include "Views/Map/BadgeSpriteCache.h"
#include "Views/Map/BoardRaster.h"
#include "Views/Map/HexBoardRenderer.h"
#include "Views/Map/MapProjector.h"
#include "Views/Map/TactileDiplomacyRenderer.h"

namespace tessavo::TacticalOverlays {

namespace G = TacticalOverlayGeometry;
using HexBoardRenderer::ProjectedTile;
using HexBoardRenderer::screenDistance;

namespace {

// Alpha is clamped because callers pass computed values; the three colour channels are passed on
// as given and must already lie in 0 to 1.
QColor rgb(double r, double g, double b, double a = 1) {
    return QColor::fromRgbF(float(r), float(g), float(b), float(std::clamp(a, 0.0, 1.0)));
}

// Keeps the order and number of the ring's corners, so an empty ring gives an empty polygon.
std::vector<HexPoint2D> raisedPolygon(const HexRing& ring, double lift) {
    std::vector<HexPoint2D> out;
    out.reserve(std::size_t(ring.size()));
    for (const auto& p : ring) out.push_back({p.x(), p.y() - lift});
    return out;
}

// Each piece is widened and filled on its own, so a translucent colour would show darker wherever
// two pieces overlapped; dashes of one line are kept apart by their gaps. The offset shifts the
// finished outline, which gives a shadow the same shape as its source line.
void fillPieces(BoardRaster& raster, const std::vector<std::vector<QPointF>>& pieces, double width,
                const QColor& color, const QPointF& offset = {}) {
    for (const auto& piece : pieces) {
        std::vector<QPointF> outline = G::ribbon(piece, width);
        if (!offset.isNull())
            for (auto& p : outline) p += offset;
        raster.fillPolygon(outline.data(), int(outline.size()), color);
    }
}

// A dash length of zero or less means a solid line: the whole polyline comes back as one piece,
// and the gap and phase are ignored.
std::vector<std::vector<QPointF>> pieces(const std::vector<QPointF>& line, double on, double off, double phase) {
    if (on > 0) return G::dashed(line, on, off, phase);
    return {line};
}

// The point is the sprite's centre. The image is requested for the scale times the device pixel
// ratio, so it suits the physical size while the target rectangle stays in points. Alpha
// multiplies the painter's current opacity, which is put back afterwards: 0.5 with an alpha of
// 0.98 draws at 0.49.
void drawSprite(QPainter& painter, const BadgeSprite& sprite, const QPointF& at, double scale, double alpha) {
    const QSizeF size = sprite.pointSize * scale;
    const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const double opacity = painter.opacity();
    painter.setOpacity(opacity * alpha);
    painter.drawImage(QRectF(at - QPointF(size.width() / 2, size.height() / 2), size), sprite.imageFor(scale * ratio));
    painter.setOpacity(opacity);
}

// Dots come by the dozen (a trail's crumbs, every wild neighbour's marker) and an antialiased ellipse costs the
// raster painter far more than a copy: each look is drawn once into a sprite, per thread, and blitted.
const QImage& dotSprite(double radius, const QColor& fill, const QColor& outline, double outlineWidth, double ratio) {
    // Sizes are rounded to whole steps so that nearly equal dots share one image while zooming. A
    // radius of 3.4 gives lround(13.6) = 14 quarters and is drawn at 3.5.
    struct Key {
        int quarterPixels, outlineTenths, ratioPercent;
        QRgb fill, outline;
        auto operator<=>(const Key&) const = default;
    };
    // One map per thread needs no lock. A returned reference stays good while entries are added,
    // but not past the clear below, so a caller must use it before asking for another dot.
    thread_local std::map<Key, QImage> sprites;
    // The outline colour counts only when there is an outline; otherwise it is stored as 0, so
    // dots that look the same do not take separate entries.
    const Key key{int(std::lround(radius * 4)), int(std::lround(outlineWidth * 10)), int(std::lround(ratio * 100)),
                  fill.rgba(), outlineWidth > 0 ? outline.rgba() : 0};
    if (const auto found = sprites.find(key); found != sprites.end()) return found->second;
    // Radii follow the zoom, so the looks never stop coming: start again rather than grow without bound.
    if (sprites.size() >= 256) sprites.clear();
    // Drawn from the rounded key values rather than the arguments, so the image does not depend on
    // which of the matching requests came first.
    const double r = key.quarterPixels / 4.0, width = key.outlineTenths / 10.0;
    // Half the outline lies outside the radius, and one more point leaves room for the soft edge.
    // For radius 6 and outline 1.6 this is 7.8 points, so at ratio 2 the side is ceil(31.2) = 32
    // pixels.
    const double extent = r + width / 2 + 1;
    const int side = std::max(1, int(std::ceil(2 * extent * ratio)));
    QImage image = clearSprite(QSize(side, side), ratio);
    {
        // The inner scope ends this painter before the image is moved into the map; a painter must
        // not outlive its hold on the image.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(fill);
        p.setPen(width > 0 ? QPen(outline, width) : QPen(Qt::NoPen));
        // Taken from the rounded-up side, not from the extent, so the dot sits exactly in the
        // middle: 32 pixels at ratio 2 give 8 points rather than 7.8. Callers rely on this when
        // they centre the sprite.
        const double centre = side / ratio / 2;
        p.drawEllipse(QPointF(centre, centre), r, r);
    }
    return sprites.emplace(key, std::move(image)).first->second;
}

void drawDot(QPainter& painter, const QPointF& at, double radius, const QColor& fill, const QColor& outline,
             double outlineWidth) {
    const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QImage& sprite = dotSprite(radius, fill, outline, outlineWidth, ratio);
    // The sprite's width is in device pixels; dividing by the ratio brings it back to points
    // before halving.
    const double half = sprite.width() / ratio / 2;
    painter.drawImage(at - QPointF(half, half), sprite);
}

// A straight or dashed line as filled pieces.
void drawLine(BoardRaster& raster, const QPointF& from, const QPointF& to, double width, const QColor& color,
              double on = 0, double off = 0, double phase = 0) {
    fillPieces(raster, pieces({from, to}, on, off, phase), width, color);
}

// A dashed circle, flattened.
void drawRing(BoardRaster& raster, const QPointF& centre, double radius, double width, const QColor& color,
              double on, double off, double phase) {
    // Written this way round so that a NaN radius is refused along with zero and negative ones.
    // Zero does occur: the mortar rings pass it when no neighbour of the source has a valid screen
    // point.
    if (!(radius > 0)) return;
    // One segment per 6 points of radius keeps each near 38 points long between the limits: radius
    // 300 gives 50 segments. Small rings still get 24 and huge ones stop at 96.
    const int segments = std::clamp(int(radius / 6), 24, 96);
    std::vector<QPointF> line;
    line.reserve(std::size_t(segments) + 1);
    // The loop includes the last index, which repeats the first point and closes the circle.
    for (int i = 0; i <= segments; ++i) {
        const double a = 2 * M_PI * i / segments;
        line.push_back(centre + QPointF(std::cos(a), std::sin(a)) * radius);
    }
    fillPieces(raster, pieces(line, on, off, phase), width, color);
}

// Ownership is settled first, and only a rival's tile is coloured by relation. The five colours
// are matched to relations by position, so their order matters.
QColor slingshotColor(const PreparedHexRenderEntry& target) {
    if (target.isPlayerOwned) return rgb(0.16, 0.90, 0.56, 0.98);
    if (!target.isRivalOwned) return rgb(0.14, 0.88, 1, 0.98);
    return TactileDiplomacyRenderer::byRelation<QColor>(
        target.diplomaticRelation, {rgb(1, 0.72, 0.10, 0.98), rgb(1, 0.26, 0.34, 0.98), rgb(0.18, 0.80, 0.72, 0.98),
                                    rgb(0.28, 0.82, 0.94, 0.98), rgb(1, 0.72, 0.10, 0.98)});
}

// There is no case for the player's own tiles, because the selection preview returns before asking
// for a colour when the target is one.
QColor attackPreviewColor(const PreparedHexRenderEntry& target) {
    if (!target.isRivalOwned) return rgb(0.14, 0.88, 1, 0.90);
    return TactileDiplomacyRenderer::byRelation<QColor>(
        target.diplomaticRelation, {rgb(1, 0.72, 0.12, 0.94), rgb(1, 0.28, 0.36, 0.94), rgb(0.18, 0.80, 0.72, 0.94),
                                    rgb(0.28, 0.82, 0.94, 0.94), rgb(1, 0.72, 0.12, 0.94)});
}

// A ranged preview's pill is tinted by the attack's kind, a capture in emerald.
TacticalPillTint rangedPillTint(RangedAttackKind kind, bool capture) {
    // Capture is tested first so that it overrides the colour of any kind of attack.
    if (capture) return TacticalPillTint::emerald;
    if (kind == RangedAttackKind::mortar) return TacticalPillTint::crimson;
    return kind == RangedAttackKind::directionalBeamExplode ? TacticalPillTint::orange : TacticalPillTint::cyan;
}

// An arched arrow (optionally dashed) with its shadow and head.
void drawTacticalArc(QPainter& painter, const G::TacticalArc& arc, double width, const QColor& color, double dashOn = 0,
                     double dashOff = 0) {
    BoardRaster raster(painter);
    // Straight pieces enough for a smooth arc of its length on screen.
    const double length = screenDistance(arc.start, arc.end) + screenDistance(arc.start, arc.control);
    const auto parts = pieces(arc.polyline(std::clamp(int(length / 10), 6, 14)), dashOn, dashOff, 0);
    const std::array<QPointF, 3> head{arc.tip, arc.headLeft, arc.headRight};
    // The soft shadow (2 points down, blur 4) as one wider, faint pass under the arc.
    const QPointF down(0, 2);
    // Tied to the arc's own alpha, so a faint or pulsing arrow has a shadow that fades with it.
    const QColor shadow = rgb(0, 0, 0, 0.22 * color.alphaF());
    // The shadows of both shaft and head are laid down before any colour, or the head's shadow
    // would darken the end of the shaft.
    fillPieces(raster, parts, width + 3, shadow, down);
    const std::array<QPointF, 3> headShadow{arc.tip + down, arc.headLeft + down, arc.headRight + down};
    raster.fillPolygon(headShadow.data(), 3, shadow);
    fillPieces(raster, parts, width, color);
    raster.fillPolygon(head.data(), 3, color);
}

}  // namespace

// Makes one pass over the projected tiles. A neighbour indicator takes precedence over the quick
// pour badge, so a tile with both shows only the indicator.
void drawNeighborAndQuickPourOverlays(QPainter& painter, const HexBoardFrameContext& frame) {
    const auto& tiles = frame.projectedTiles();
    // The raised tops a pill must clear, gathered only once a pill is to be placed: most frames have none.
    std::optional<std::vector<G::ForegroundOccluder>> occluders;
    // Builds the list on the first call and hands out the same one for the rest of the frame, so
    // many pills cost one gathering.
    auto foreground = [&]() -> const std::vector<G::ForegroundOccluder>& {
        if (occluders) return *occluders;
        occluders.emplace();
        for (const ProjectedTile* tile : tiles) {
            const double lift = tile->lift();
            // A tile raised by a point or less is not treated as hiding anything, and an outline
            // without exactly six corners is passed over.
            if (!(lift > 1) || tile->outerBase.size() != 6) continue;
            std::vector<HexPoint2D> top = raisedPolygon(tile->outerBase, lift);
            // The smallest y is the highest corner on screen. It must be read before the polygon
            // is moved into the list below.
            const double topMinY =
                std::min_element(top.begin(), top.end(), [](auto& a, auto& b) { return a.y < b.y; })->y;
            occluders->push_back({tile->entry->tile.coordinate, tile->centerScreen.y(), topMinY, std::move(top)});
        }
        return *occluders;
    };

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    BoardRaster raster(painter);
    for (const ProjectedTile* tile : tiles) {
        const PreparedHexRenderEntry& e = *tile->entry;
        const double r = tile->radiusPx;
        // Tiles under 12 points in radius get no marker at all, which also spares the work when
        // zoomed far out.
        if (r < 12) continue;
        const QPointF a = tile->topCenter();
        // Full size is reached at a radius of 40. Below about 25 the scale stays at 0.62 to keep
        // text legible, and from 44 it stays at 1.1.
        const double s = std::clamp(r / 40, 0.62, 1.1);
        if (!e.neighborIndicator) {
            if (e.isQuickPourEligible && e.quickPourBadge) drawSprite(painter, *e.quickPourBadge, a, s, 0.98);
            continue;
        }
        SharedBadgeSprite pill;
        QColor color;
        double startY = 0;
        if (std::holds_alternative<neighbor_indicator::WildDot>(*e.neighborIndicator)) {
            drawDot(painter, a, std::max(0.085 * r, 3.0), rgb(0.14, 0.88, 1, 0.92), rgb(1, 1, 1, 0.85), 1);
            continue;
        }
        // The two pill kinds differ in starting height, 0.30 or 0.18 of the radius above the top
        // centre. An indicator that sets no pill is dropped by the null check below.
        if (const auto* combat = std::get_if<neighbor_indicator::CombatOutcome>(&*e.neighborIndicator)) {
            pill = combat->pill;
            color = TacticalPillRasterizer::tintColor(combat->tint);
            startY = a.y() - 0.30 * r;
        } else if (const auto* transfer = std::get_if<neighbor_indicator::FriendlyTransfer>(&*e.neighborIndicator)) {
            pill = transfer->pill;
            color = rgb(0.16, 0.90, 0.56);
            startY = a.y() - 0.18 * r;
        }
        if (!pill) continue;
        // Half sizes at the drawn scale, not the sprite's natural one, so the clearance test
        // matches what appears on screen.
        const double hw = pill->pointSize.width() * s / 2, hh = pill->pointSize.height() * s / 2;
        // The tile's own centre and those of the occluders both come from centerScreen, so which
        // tile stands in front is judged on the same measure.
        const double y = G::clearPillCenterY(a, startY, hw, hh, e.tile.coordinate, tile->centerScreen.y(), foreground());
        if (G::needsLeader(a, startY, y, hh)) {
            QColor lead = color;
            lead.setAlphaF(0.88f);
            // The line stops 1.5 points below the pill's lower edge. Line and anchor dot go down
            // before the pill.
            drawLine(raster, a, QPointF(a.x(), y + hh + 1.5), 1.35, lead, 2.2, 3.0);
            drawDot(painter, a, 2.75, lead, rgb(1, 1, 1, 0.85), 0.9);
        }
        drawSprite(painter, *pill, QPointF(a.x(), y), s, 0.98);
    }
    painter.restore();
}

// A drag from a projected tile of the player with at least 2 hx takes over completely, and each of
// its branches returns. Otherwise, including a drag from a source that fails this test, the arrow
// for the selected target may be drawn.
void drawParabolicTacticalArrows(QPainter& painter, const HexBoardFrameContext& frame) {
    MapCoordinatorHost& vm = frame.viewModel();
    if (const auto sourceHex = vm.activeDragSourceHex()) {
        const ProjectedTile* source = frame.projectedTile(*sourceHex);
        if (source && source->entry->isPlayerOwned && source->entry->tile.hx >= 2) {
            const QPointF s = source->topCenter();
            const auto targetHex = vm.activeDragTargetHex();
            // Hovering over the source itself counts as having no target, which leaves the cancel
            // check to decide.
            const ProjectedTile* target =
                targetHex && *targetHex != *sourceHex ? frame.projectedTile(*targetHex) : nullptr;
            // Only an adjacent target gets the solid, coloured arrow. A tile farther off is
            // handled like empty space, with the arrow following the pointer.
            if (target && sourceHex->distance(*targetHex) == 1) {
                const QPointF t = target->topCenter();
                // The lift grows with distance but is at least 24: 100 points apart gives 32,
                // while 60 gives 19.2 and so 24. Tiles too close for an arc show nothing, yet the
                // drag still ends here.
                if (const auto arc = G::tacticalArc(s, t, std::max(0.32 * screenDistance(s, t), 24.0), 9.92, 7.04))
                    drawTacticalArc(painter, *arc, 3.2, slingshotColor(*target->entry));
                return;
            }
            const QPointF pointer = vm.activeDragCurrentPoint();
            if (G::isCancelPoint(pointer, s, raisedPolygon(source->outerBase, source->lift()))) {
                const SharedBadgeSprite pill =
                    TacticalOverlayPillCache::shared().sprite({"✕ Cancel", TacticalPillTint::cyan, false});
                if (pill) {
                    const double r = source->radiusPx;
                    // Placed at least 18 points above the top centre, so the pill does not sink
                    // onto the source when tiles are small.
                    drawSprite(painter, *pill, QPointF(s.x(), s.y() - std::max(0.44 * r, 18.0)),
                               std::clamp(r / 42, 0.62, 1.0), 0.65);
                }
            } else if (const auto arc =
                           G::tacticalArc(s, pointer, std::max(0.24 * screenDistance(s, pointer), 18.0), 7.5, 5.2)) {
                drawTacticalArc(painter, *arc, 2.3, rgb(0.68, 0.76, 0.84, 0.48), 5.5, 4);
            }
            return;
        }
    }
    if (vm.isPlacingHomeBase()) return;
    const auto selected = vm.selectedCoordinate();
    const ProjectedTile* target = selected ? frame.projectedTile(*selected) : nullptr;
    if (!target || target->entry->isPlayerOwned) return;
    const auto sourceHex = vm.activeAttackSourceForSelectedTarget();
    const ProjectedTile* source = sourceHex ? frame.projectedTile(*sourceHex) : nullptr;
    // The same minimum of 2 hx as for a drag, so both arrows agree on which tiles can send.
    if (!source || source->entry->tile.hx < 2) return;
    const QPointF s = source->topCenter(), t = target->topCenter();
    if (const auto arc = G::tacticalArc(s, t, std::max(0.30 * screenDistance(s, t), 22.0), 8.06, 5.72))
        drawTacticalArc(painter, *arc, 2.6, attackPreviewColor(*target->entry));
}

void drawStrideBreadcrumbTrail(QPainter& painter, const HexBoardFrameContext& frame) {
    MapCoordinatorHost& vm = frame.viewModel();
    const auto stride = vm.localActiveStride();
    if (!stride || stride->pathCoordinates.empty()) return;
    const LocationCoordinate2D anchor = vm.anchorCoordinate();
    std::vector<QPointF> trail;
    trail.reserve(stride->pathCoordinates.size());
    for (const auto& c : stride->pathCoordinates) {
        const ProjectedTile* tile = frame.projectedTile(c);
        // A path hex without a projected tile is placed from its map coordinate instead, so the
        // trail keeps its course beyond the tiles in this frame.
        const QPointF p = tile ? tile->restingTop() : frame.projector().pointFor(c.centerCoordinate(anchor, 0, 0));
        // An invalid point is left out and its neighbours are joined directly. The start dot below
        // therefore marks the first usable point.
        if (MapProjector::isValid(p)) trail.push_back(p);
    }
    if (trail.empty()) return;
    std::optional<QPointF> live;
    if (StrideLocationManager* location = vm.locationManager(); location && location->lastLocation()) {
        QPointF p = frame.projector().pointFor(location->lastLocation()->coordinate);
        // Raises the live position by the height of the current tile, so that it lies level with
        // the tile's top rather than its foot.
        if (const ProjectedTile* tile = frame.projectedTile(stride->currentTile)) p.ry() -= tile->totalExtrusionPx;
        // Within 5 points of the trail's end the extra line would be hidden by the trail, so it is
        // left off.
        if (MapProjector::isValid(p) && screenDistance(p, trail.back()) > 5) live = p;
    }

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    BoardRaster raster(painter);
    if (trail.size() >= 2) {
        // Round-capped pieces, straight into the pixels: a wide stroked polyline costs the painter far more.
        std::vector<QLineF> pieces;
        pieces.reserve(trail.size() - 1);
        for (std::size_t i = 1; i < trail.size(); ++i) pieces.emplace_back(trail[i - 1], trail[i]);
        // The wide translucent pass goes first and shows as a halo around the narrow bright one.
        raster.strokeLines(pieces.data(), int(pieces.size()), 8, rgb(0.15, 0.85, 0.52, 0.36));
        raster.strokeLines(pieces.data(), int(pieces.size()), 3.4, rgb(0.24, 0.96, 0.64, 0.95));
    }
    if (live) drawLine(raster, trail.back(), *live, 2.6, rgb(0.20, 0.96, 0.72, 0.80), 5, 4.5);
    // The margin of 50 keeps dots whose centre is just outside the view but whose edge reaches in.
    // Only dots are culled here, not the lines.
    const QRectF grown = frame.bounds().adjusted(-50, -50, 50, 50);
    for (std::size_t i = 0; i < trail.size(); ++i) {
        if (!grown.contains(trail[i])) continue;
        // The first point gets the large dot, even if it is alone. Points in between get a green
        // dot with a white core, and the last of a longer trail gets none.
        if (i == 0) {
            drawDot(painter, trail[i], 6, rgb(0.15, 0.90, 0.55, 0.96), rgb(1, 1, 1, 0.94), 1.6);
        } else if (i + 1 < trail.size()) {
            drawDot(painter, trail[i], 3.6, rgb(0.18, 0.92, 0.60, 0.92), {}, 0);
            drawDot(painter, trail[i], 1.6, rgb(1, 1, 1, 0.92), {}, 0);
        }
    }
    painter.restore();
}

void drawRangedTargetingOverlay(QPainter& painter, const HexBoardFrameContext& frame,
                                const RangedTargetingSession& session) {
    WorldReads& world = frame.viewModel().worldReads();
    const auto& stored = world.tiles();
    // Looks in the stored tiles first and asks the world only for a hex that is not among them.
    auto tileAt = [&](const HexCoordinate& c) {
        const auto found = stored.find(c);
        return found != stored.end() ? found->second : world.tile(c);
    };
    const HexTile source = tileAt(session.source);
    const std::int64_t attack = session.committedHX + source.attackLevel;
    const double phi = frame.animationEngine().ambientPhase();
    // Swings between 0.30 and 1.00, so pulsing parts dim but do not vanish.
    const double pulse = 0.65 + 0.35 * std::sin(4.2 * phi);
    // The dash phase falls as time advances, which makes dashes travel away from the line's start,
    // outwards from the source on a beam.
    const double psi = -18 * phi;
    const ProjectedTile* sourceTile = frame.projectedTile(session.source);
    const double r0 = sourceTile ? sourceTile->radiusPx : 34;
    // If this point is invalid, only the rings, arcs and rays that start from it are dropped;
    // splash outlines and pills are still drawn.
    const QPointF s = frame.resolveTopCenter(session.source);
    auto radiusOf = [&](const HexCoordinate& c) {
        const ProjectedTile* tile = frame.projectedTile(c);
        return tile ? tile->radiusPx : r0;
    };

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    BoardRaster raster(painter);
    if (session.kind == RangedAttackKind::mortar) {
        if (MapProjector::isValid(s)) {
            double sum = 0;
            int count = 0;
            for (const auto& n : session.source.neighbors()) {
                const QPointF p = frame.resolveTopCenter(n);
                if (!MapProjector::isValid(p)) continue;
                sum += screenDistance(s, p);
                ++count;
            }
            // The mean screen distance to the neighbours that have valid points, which makes the
            // rings follow the zoom. On an even hex grid, 1.48 spacings enclose the centres at
            // distance 1 but not 2, and 3.45 those up to distance 3 but not 4.
            const double spacing = count ? sum / count : 0;
            drawRing(raster, s, 1.48 * spacing, 1.3, rgb(0.94, 0.30, 0.32, 0.28), 4, 5, 0);
            drawRing(raster, s, 3.45 * spacing, 2.2, rgb(0.96, 0.30, 0.28, 0.72 * pulse), 10, 6, 0.7 * psi);
            for (const auto& target : session.validTargets) {
                const QPointF t = frame.resolveTopCenter(target);
                if (!MapProjector::isValid(t)) continue;
                if (const auto arc = G::tacticalArc(s, t, std::max(0.38 * screenDistance(s, t), 36.0), 7.5, 5.2))
                    drawTacticalArc(painter, *arc, 2.2, rgb(0.96, 0.30, 0.32, 0.78 * pulse), 5.5, 4);
            }
        }
    } else {
        const bool explode = session.kind == RangedAttackKind::directionalBeamExplode;
        const QColor kindColor = explode ? rgb(0.98, 0.48, 0.10) : rgb(0.22, 0.78, 0.98);
        auto tinted = [&](double alpha) {
            QColor c = kindColor;
            c.setAlphaF(float(std::clamp(alpha, 0.0, 1.0)));
            return c;
        };
        if (MapProjector::isValid(s)) {
            for (const auto& ray : G::beamRays(session.source, session.validTargets)) {
                // A ray with no valid target is still shown, as a faint, still line out to its
                // third hex.
                if (!ray.reach) {
                    const QPointF end = frame.resolveTopCenter(ray.hexes[2]);
                    if (MapProjector::isValid(end)) drawLine(raster, s, end, 1.2, tinted(0.16), 4, 6);
                    continue;
                }
                const QPointF end = frame.resolveTopCenter(ray.hexes[std::size_t(*ray.reach)]);
                if (!MapProjector::isValid(end)) continue;
                const QLineF glow(s, end);
                raster.strokeLines(&glow, 1, std::max(0.18 * r0, 7.0), tinted(0.28 * pulse));
                drawLine(raster, s, end, 2.6, tinted(0.92 * pulse), 9, 5.5, psi);
                // Marks the hexes the beam passes that are not targets. With valid hexes at
                // distances 1 and 3, reach is 2 and the only dot falls on distance 2.
                for (int step = 0; step <= *ray.reach; ++step) {
                    const HexCoordinate& hex = ray.hexes[std::size_t(step)];
                    if (session.validTargets.count(hex)) continue;
                    const QPointF at = frame.resolveTopCenter(hex);
                    if (MapProjector::isValid(at)) drawDot(painter, at, 3.5, tinted(0.65 * pulse), {}, 0);
                }
            }
        }
        if (explode) {
            // Each hostile tile the splash would touch is outlined once, however many targets it borders.
            std::set<HexCoordinate> seen;
            const std::string local = WorldReads::localPlayerID;
            for (const auto& target : session.validTargets)
                for (const auto& n : target.neighbors()) {
                    // Targets are ruled out before the insert, and a hex is recorded even if a
                    // later test rejects it, so it is not examined again for the next target.
                    if (session.validTargets.count(n) || !seen.insert(n).second) continue;
                    const auto found = stored.find(n);
                    if (found == stored.end()) continue;
                    const auto owner = found->second.ownership.ownerID();
                    if (!owner || *owner == local || world.diplomaticRelation(*owner) != DiplomaticRelation::hostile)
                        continue;
                    const ProjectedTile* tile = frame.projectedTile(n);
                    // The empty check also guards the call to front() below, which needs at least
                    // one corner.
                    if (!tile || tile->innerBase.empty()) continue;
                    std::vector<QPointF> outline;
                    for (const auto& p : tile->innerBase) outline.push_back(p - QPointF(0, tile->totalExtrusionPx));
                    // The dashes run along an open polyline, so the first corner is repeated to
                    // include the closing edge.
                    outline.push_back(outline.front());
                    fillPieces(raster, G::dashed(outline, 4, 4, 0.5 * psi), 1.5, rgb(0.98, 0.62, 0.12, 0.55 * pulse));
                }
        }
    }

    // Each target's pill, over everything else.
    for (const auto& target : session.validTargets) {
        const QPointF t = frame.resolveTopCenter(target);
        if (!MapProjector::isValid(t)) continue;
        const QPointF centre = G::rangedPillCenter(t, radiusOf(target));
        // Checked before the damage and the sprite are worked out, so targets off screen cost
        // little.
        if (!G::isRangedPillVisible(centre, frame.bounds())) continue;
        const HexTile tile = tileAt(target);
        // A mortar's damage depends on the target's effective defence and the committed hx; the
        // beams use the distance from the source instead.
        const std::int64_t damage = session.kind == RangedAttackKind::mortar
                                        ? G::mortarDamage(attack, world.effectiveDefense(tile), session.committedHX)
                                        : G::beamDamage(attack, session.source.distance(target));
        const bool capture = G::isCapture(tile.isHomeBase, tile.hx, damage);
        // Targets with the same text, tint and capture flag ask for the same key and can share one
        // sprite.
        const TacticalOverlayPillKey key{G::rangedPillText(session.kind, damage, capture),
                                         rangedPillTint(session.kind, capture), capture};
        if (const SharedBadgeSprite sprite = TacticalOverlayPillCache::shared().sprite(key))
            drawSprite(painter, *sprite, centre, 1, 1);
    }
    painter.restore();
}

}  // namespace tessavo::TacticalOverlays
