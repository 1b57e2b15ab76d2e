#include "Views/Map/TactileDiplomacyRenderer.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <limits>
#include <memory>
#include <map>
#include <tuple>
#include <cmath>
#include <numbers>
#include <vector>

#include "Foundation/HashCombine.h"
#include "Models/LRUCache.h"
#include "Views/Map/MapProjector.h"
#include "Views/Components/SpriteShadow.h"

namespace tessavo::TactileDiplomacyRenderer {

namespace G = TacticalOverlayGeometry;

namespace {

QColor rgb(double r, double g, double b, double a = 1) { return QColor::fromRgbF(float(r), float(g), float(b), float(a)); }

struct Triple {
    double r, g, b;
};

QColor withAlpha(Triple t, double a) { return rgb(t.r, t.g, t.b, a); }

}  // namespace

QColor factionColor(Relation relation) {
    return withAlpha(byRelation<Triple>(relation, {{{0.976, 0.412, 0.204}, {0.902, 0.224, 0.275},
                                                    {0.18, 0.769, 0.714}, {0.282, 0.792, 0.894}, {0.0, 0.9, 1.0}}}),
                     1.0);
}

QColor outerStrokeColor(Relation relation, bool isSelected) {
    static constexpr std::array<std::array<double, 4>, 5> columns{
        {{0.98, 0.44, 0.24, 0.68}, {0.98, 0.26, 0.34, 0.72}, {0.22, 0.82, 0.76, 0.66}, {0.32, 0.84, 0.95, 0.66},
         {0.98, 0.22, 0.30, 0.68}}};
    if (isSelected) return rgb(1, 1, 1, 0.98);
    const auto c = byRelation(relation, columns);
    return rgb(c[0], c[1], c[2], c[3]);
}

namespace {
constexpr std::array<Triple, 5> bevelColumns{
    {{0.96, 0.40, 0.20}, {0.92, 0.18, 0.28}, {0.18, 0.77, 0.71}, {0.28, 0.79, 0.89}, {0.92, 0.18, 0.28}}};
constexpr std::array<Triple, 5> grooveColumns{
    {{1.0, 0.48, 0.28}, {1.0, 0.26, 0.34}, {0.22, 0.82, 0.76}, {0.32, 0.84, 0.95}, {1.0, 0.26, 0.34}}};
constexpr std::array<Triple, 5> wallBaseColumns{
    {{0.84, 0.34, 0.16}, {0.78, 0.16, 0.24}, {0.14, 0.64, 0.58}, {0.20, 0.62, 0.76}, {0.78, 0.16, 0.24}}};
constexpr std::array<Triple, 5> wallLineColumns{
    {{0.58, 0.22, 0.10}, {0.48, 0.10, 0.16}, {0.08, 0.38, 0.35}, {0.10, 0.36, 0.48}, {0.48, 0.10, 0.16}}};
}  // namespace

QColor outerBevelFillColor(Relation relation, bool isSelected) {
    return withAlpha(byRelation(relation, bevelColumns), isSelected ? 0.50 : 0.38);
}
QColor innerTerrainFillColor(Relation relation, bool isSelected) {
    return withAlpha(byRelation(relation, bevelColumns), isSelected ? 0.14 : 0.11);
}
QColor innerGrooveStrokeColor(Relation relation, bool isSelected) {
    return withAlpha(byRelation(relation, grooveColumns), isSelected ? 0.65 : 0.32);
}
std::array<double, 4> wallBaseColorComponents(Relation relation) {
    const Triple t = byRelation(relation, wallBaseColumns);
    return {t.r, t.g, t.b, 0.86};
}
QColor wallGrooveStrokeColor(Relation relation, bool isBackWall) {
    return withAlpha(byRelation(relation, wallLineColumns), isBackWall ? 0.16 : 0.26);
}
QColor verticalRibStrokeColor(Relation relation, bool isBackWall) {
    return withAlpha(byRelation(relation, wallLineColumns), isBackWall ? 0.20 : 0.32);
}

QPointF SupplyLineGeometry::normalAt(double t) const {
    const QPointF tangent = 2 * (1 - t) * (control - start) + 2 * t * (end - control);
    const double size = std::max(std::hypot(tangent.x(), tangent.y()), 0.001);
    return QPointF(-tangent.y(), tangent.x()) / size;
}

bool isSupplyLineVisible(const QPointF& source, const QPointF& destination, const QRectF& bounds) {
    const QRectF grown = bounds.adjusted(-160, -160, 160, 160);
    return grown.contains(source) || grown.contains(destination);
}

std::optional<SupplyLineGeometry> supplyLineGeometry(const QPointF& source, const QPointF& destination) {
    const QPointF delta = destination - source;
    const double length = std::hypot(delta.x(), delta.y());
    if (!(length > 14)) return std::nullopt;
    const double inset = std::min(0.12 * length, 14.0), lift = std::clamp(0.28 * length, 30.0, 140.0);
    SupplyLineGeometry g;
    static_cast<G::Arch&>(g) = G::archBetween(source, destination, length, inset, inset, lift);
    g.source = source;
    g.destination = destination;
    g.length = length;
    g.tieCount = std::clamp(int(std::floor(length / 9.5)), 6, 36);
    for (int i = 1; i < g.tieCount; ++i) {
        const double t = double(i) / g.tieCount;
        const QPointF b = g.pointAt(t), n = g.normalAt(t);
        g.ties.emplace_back(b - 3.8 * n, b + 3.8 * n);
    }
    g.railSegments = std::clamp(int(std::floor(0.125 * length)), 12, 40);
    for (int j = 0; j <= g.railSegments; ++j) {
        const double t = double(j) / g.railSegments;
        const QPointF b = g.pointAt(t), n = g.normalAt(t);
        g.leftRail.push_back(b - 2.1 * n);
        g.rightRail.push_back(b + 2.1 * n);
    }
    g.badgeCenter = 0.25 * g.start + 0.5 * g.control + 0.25 * g.end - QPointF(0, 12);
    return g;
}

namespace {

QPainterPath curvePath(const SupplyLineGeometry& g, const QPointF& shift = {}, const QPointF& controlShift = {}) {
    QPainterPath path(g.start + shift);
    path.quadTo(g.control + controlShift, g.end + shift);
    return path;
}

void strokeCurve(QPainter& p, const QPainterPath& path, const QColor& color, double width) {
    p.strokePath(path, QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
}

QPolygonF hexagon(const QPointF& centre, double rx, double ry) {
    QPolygonF polygon;
    for (int k = 0; k < 6; ++k) {
        const double theta = (30 + 60 * k) * std::numbers::pi / 180;
        polygon << centre + QPointF(rx * std::cos(theta), ry * std::sin(theta));
    }
    return polygon;
}

// Where a soft shadow of a shape within `bounds` can reach, blur and antialiasing included: every frame draws
// these, so the shadow's scratch covers this alone.
QRectF shadowArea(const QRectF& bounds, const QPointF& offset, double blur) {
    const double margin = 2 * blur + 2;
    return bounds.translated(offset).adjusted(-margin, -margin, margin, margin);
}

void drawTerminalNode(QPainter& p, const QPointF& at, bool paused) {
    const QPolygonF plinth = hexagon(at + QPointF(0, 1.8), 6.2, 4.712);
    const QPolygonF top = hexagon(at, 5.704, 4.34);
    drawSoftShadowWithin(p, shadowArea(plinth.boundingRect() | top.boundingRect(), QPointF(0, 1.5), 5),
                         QPointF(0, 1.5), 5, paused ? rgb(0.96, 0.62, 0.12, 0.70) : rgb(0.18, 0.85, 0.75, 0.85),
                         [&](QPainter& s) {
                             s.setPen(Qt::NoPen);
                             s.setBrush(Qt::black);
                             s.drawPolygon(plinth, Qt::WindingFill);
                             s.drawPolygon(top, Qt::WindingFill);
                         });
    p.setPen(Qt::NoPen);
    p.setBrush(rgb(0.14, 0.18, 0.24, 0.96));
    p.drawPolygon(plinth, Qt::WindingFill);
    p.setBrush(paused ? rgb(0.45, 0.34, 0.18, 0.96) : rgb(0.18, 0.77, 0.71, 0.92));
    p.setPen(QPen(rgb(0.88, 0.94, 0.98, 0.85), 0.9));
    p.drawPolygon(top, Qt::WindingFill);
    p.setPen(Qt::NoPen);
    p.setBrush(paused ? rgb(1.0, 0.66, 0.18) : rgb(1.0, 0.92, 0.45));
    p.drawEllipse(at, 2.3, 2.3);
}

void drawStatusBadge(QPainter& p, const QPointF& m, bool paused) {
    const QRectF box(m.x() - 17, m.y() - 8.5, 34, 17);
    const QPolygonF left{QPointF(m.x() - 7, m.y()), QPointF(m.x() - 3, m.y() - 3.2), QPointF(m.x() - 3, m.y() + 3.2)};
    const QPolygonF right{QPointF(m.x() + 7, m.y()), QPointF(m.x() + 3, m.y() - 3.2), QPointF(m.x() + 3, m.y() + 3.2)};
    // The badge's shadow lies under the box and everything drawn on it.
    drawSoftShadowWithin(p, shadowArea(box.adjusted(-0.6, -0.6, 0.6, 0.6), QPointF(0, 2), 5), QPointF(0, 2), 5,
                         rgb(0, 0, 0, 0.65), [&](QPainter& s) {
                             s.setPen(QPen(Qt::black, 1.2));
                             s.setBrush(Qt::black);
                             s.drawRoundedRect(box, 8.5, 8.5);
                         });
    p.setBrush(rgb(0.04, 0.10, 0.15, 0.92));
    p.setPen(QPen(paused ? rgb(0.98, 0.65, 0.16, 0.92) : rgb(0.18, 0.82, 0.74, 0.95), 1.2));
    p.drawRoundedRect(box, 8.5, 8.5);
    p.setPen(Qt::NoPen);
    if (paused) {
        p.setBrush(rgb(1.0, 0.68, 0.22));
        p.drawRect(QRectF(m.x() - 4, m.y() - 3.5, 2.5, 7));
        p.drawRect(QRectF(m.x() + 1.5, m.y() - 3.5, 2.5, 7));
    } else {
        p.setBrush(rgb(1.0, 0.88, 0.35));
        p.drawPolygon(left, Qt::WindingFill);
        p.drawPolygon(right, Qt::WindingFill);
        p.setBrush(rgb(0.28, 0.95, 0.88));
        p.drawEllipse(m, 1.5, 1.5);
    }
}

// Terminal nodes and status badges look the same wherever they are: each is drawn once per state and scale,
// shadow included, and stamped where it belongs.
const QImage& stamp(bool badge, bool paused, double ratio) {
    static std::map<std::tuple<bool, bool, int>, QImage> stamps;
    const auto key = std::make_tuple(badge, paused, int(std::lround(ratio * 100)));
    if (const auto found = stamps.find(key); found != stamps.end()) return found->second;
    const QSizeF size = badge ? QSizeF(60, 44) : QSizeF(32, 32);
    QImage image = clearSprite((size * ratio).toSize(), ratio);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(size.width() / 2, size.height() / 2);
    badge ? drawStatusBadge(p, centre, paused) : drawTerminalNode(p, centre, paused);
    p.end();
    return stamps.emplace(key, std::move(image)).first->second;
}

void drawStamp(QPainter& p, const QPointF& at, bool badge, bool paused) {
    const double ratio = p.device() ? std::max(p.device()->devicePixelRatioF(), 1.0) : 1.0;
    const QImage& image = stamp(badge, paused, ratio);
    p.drawImage(at - QPointF(image.width(), image.height()) / (2 * ratio), image);
}

}  // namespace

void drawSupplyLine(QPainter& p, const SupplyLineGeometry& g, bool paused) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // Shadow.
    strokeCurve(p, curvePath(g, QPointF(0, 4.5), QPointF(0, 5.5)), rgb(0.02, 0.05, 0.09, 0.42), 11.5);
    // Glow under the base (offset 1.5 down, spread about 6): three widening translucent strokes.
    const QColor glow = paused ? rgb(0.95, 0.62, 0.14, 0.40) : rgb(0.18, 0.85, 0.75, 0.55);
    const QPainterPath glowPath = curvePath(g, QPointF(0, 1.5), QPointF(0, 1.5));
    for (const auto& [extra, share] : {std::pair{10.0, 0.25}, std::pair{6.0, 0.4}, std::pair{3.0, 0.6}}) {
        QColor layer = glow;
        layer.setAlphaF(glow.alphaF() * share);
        strokeCurve(p, glowPath, layer, 10 + extra);
    }
    const QPainterPath path = curvePath(g);
    strokeCurve(p, path, rgb(0.12, 0.16, 0.21, 0.92), 10);
    strokeCurve(p, path, paused ? rgb(0.34, 0.30, 0.26, 0.90) : rgb(0.28, 0.34, 0.42, 0.94), 7.4);

    std::vector<QLineF> ties, shadows;
    for (const auto& [a, b] : g.ties) {
        shadows.emplace_back(a + QPointF(0, 0.8), b + QPointF(0, 0.8));
        ties.emplace_back(a, b);
    }
    p.setPen(QPen(rgb(0.26, 0.16, 0.08, 0.92), 2.1, Qt::SolidLine, Qt::FlatCap));
    p.drawLines(shadows.data(), int(shadows.size()));
    p.setPen(QPen(rgb(0.56, 0.36, 0.20, 0.96), 1.4, Qt::SolidLine, Qt::FlatCap));
    p.drawLines(ties.data(), int(ties.size()));

    QPen rail(paused ? rgb(0.88, 0.62, 0.24, 0.72) : rgb(0.82, 0.89, 0.95, 0.96), 1.25, Qt::SolidLine, Qt::RoundCap,
              Qt::RoundJoin);
    // Dash lengths are in pen widths: 5 and 3.5 points.
    if (paused) rail.setDashPattern({5 / 1.25, 3.5 / 1.25});
    p.setPen(rail);
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(g.leftRail.data(), int(g.leftRail.size()));
    p.drawPolyline(g.rightRail.data(), int(g.rightRail.size()));
    if (!paused) strokeCurve(p, path, rgb(0.18, 0.88, 0.78, 0.34), 1.1);

    drawStamp(p, g.source, false, paused);
    drawStamp(p, g.destination, false, paused);
    drawStamp(p, g.badgeCenter, true, paused);
    p.restore();
}

namespace {

struct SpriteKey {
    int dx = 0, dy = 0;
    bool paused = false;
    int scale = 1;  // device pixels per point, in hundredths
    bool operator==(const SpriteKey&) const = default;
};
struct SpriteKeyHash {
    std::size_t operator()(const SpriteKey& k) const noexcept {
        return hashing::hashFields(k.dx, k.dy, k.paused, k.scale);
    }
};
struct Sprite {
    QImage image;
    QPointF origin;  // where the route's source end lies in the sprite, in points
};

// Sprites are kept by their bytes, not their count: a route whose far end lies off screen spans thousands of
// points, and a zoom makes a new sprite for every frame's vector, so a count alone let a few hundred
// megabytes of arches pile up. A sprite too large for the budget's share is not kept at all: the line is
// drawn straight, as cheap as rendering the sprite once.
constexpr std::int64_t spriteBudgetBytes = 24 << 20;
constexpr std::size_t largestSpriteBytes = 2u << 20;
using SpriteCache = LRUCache<SpriteKey, std::shared_ptr<const Sprite>, SpriteKeyHash>;

// Drawn on the painting thread only.
SpriteCache spriteCache(std::numeric_limits<std::int32_t>::max(), spriteBudgetBytes);

QRectF spriteExtent(const SupplyLineGeometry& geometry) {
    QRectF extent = QRectF(geometry.source, geometry.destination).normalized();
    extent = extent.united(QRectF(geometry.control, QSizeF(1, 1))).united(QRectF(geometry.badgeCenter, QSizeF(1, 1)));
    return extent.adjusted(-26, -26, 26, 30);
}

// None when the ends are too close, or when the sprite would be too large to keep.
std::shared_ptr<const Sprite> renderSprite(const SpriteKey& key) {
    const auto geometry = supplyLineGeometry(QPointF(0, 0), QPointF(key.dx, key.dy));
    if (!geometry) return nullptr;
    const QRectF extent = spriteExtent(*geometry);
    const double ratio = key.scale / 100.0;
    const QSize pixels = (extent.size() * ratio).toSize();
    if (std::size_t(std::max(pixels.width(), 0)) * std::size_t(std::max(pixels.height(), 0)) * 4 > largestSpriteBytes)
        return nullptr;
    auto sprite = std::make_shared<Sprite>();
    sprite->image = clearSprite(pixels, ratio);
    sprite->origin = -extent.topLeft();
    QPainter painter(&sprite->image);
    painter.translate(sprite->origin);
    drawSupplyLine(painter, *geometry, key.paused);
    return sprite;
}

// A route too long for a sprite of its own, drawn into one that holds only the part within the frame. The board
// draws the routes again for each few rows that its ambient animation redraws: kept while the route's ends and
// the frame stay put, those redraws blit instead of laying the whole arch's strokes again.
struct VisiblePart {
    QPointF source, destination;
    bool paused = false;
    double ratio = 1;
    QRectF area;  // whole points, within the frame
    QImage image;
};

// The last few frames' parts, drawn on the painting thread only.
std::vector<VisiblePart> visibleParts;
constexpr std::size_t keptVisibleParts = 2;

// Where the painter maps points to whole device pixels by a whole ratio and a shift by whole points alone, at full
// opacity and source-over, that ratio, else 0: a part blitted there lands on the very pixels the strokes would.
int wholeRatio(QPainter& painter) {
    const QTransform& shift = painter.worldTransform();
    if (!painter.device() || shift.type() > QTransform::TxTranslate || shift.dx() != std::round(shift.dx()) ||
        shift.dy() != std::round(shift.dy()) || painter.opacity() != 1 ||
        painter.compositionMode() != QPainter::CompositionMode_SourceOver)
        return 0;
    const double ratio = painter.device()->devicePixelRatioF();
    const int whole = int(std::lround(ratio));
    return whole >= 1 && std::abs(ratio - whole) < 1e-9 ? whole : 0;
}

// The part within the frame's `bounds`, whatever part of the frame the painter draws now.
bool drawVisiblePart(QPainter& painter, const QRectF& bounds, const SupplyLineGeometry& geometry, bool paused) {
    const int ratio = wholeRatio(painter);
    if (ratio == 0) return false;
    const QRectF reach = spriteExtent(geometry).intersected(bounds);
    if (reach.isEmpty()) return true;
    const QRectF area(QPointF(std::floor(reach.left()), std::floor(reach.top())),
                      QPointF(std::ceil(reach.right()), std::ceil(reach.bottom())));
    std::vector<VisiblePart>& parts = visibleParts;
    auto kept = std::find_if(parts.begin(), parts.end(), [&](const VisiblePart& part) {
        return part.source == geometry.source && part.destination == geometry.destination && part.paused == paused &&
               part.ratio == ratio && part.area == area;
    });
    if (kept == parts.end()) {
        VisiblePart part{geometry.source, geometry.destination, paused, double(ratio), area, {}};
        part.image = clearSprite((area.size() * ratio).toSize(), ratio);
        if (part.image.isNull()) return false;
        QPainter strokes(&part.image);
        strokes.setRenderHints(painter.renderHints());
        strokes.translate(-area.topLeft());
        drawSupplyLine(strokes, geometry, paused);
        strokes.end();
        if (parts.size() >= keptVisibleParts) parts.pop_back();
        parts.insert(parts.begin(), std::move(part));
        kept = parts.begin();
    }
    painter.drawImage(kept->area.topLeft(), kept->image);
    return true;
}

}  // namespace

void drawTradeRouteSupplyLines(QPainter& painter, const QRectF& bounds, const MapProjector& projector,
                               const HexBoardRenderer::TileMap& projectedTiles,
                               const std::vector<TradeRoute>& routes, const LocationCoordinate2D& anchor) {
    if (routes.empty()) return;
    auto endpoint = [&](const HexCoordinate& coordinate) {
        if (const auto found = projectedTiles.find(coordinate); found != projectedTiles.end())
            return found->second->restingTop();
        return projector.pointFor(coordinate.centerCoordinate(anchor, 0, 0));
    };
    const int scale = int(std::lround(std::max(painter.device() ? painter.device()->devicePixelRatioF() : 1.0, 1.0) * 100));
    for (const auto& route : routes) {
        const QPointF source = endpoint(route.sourceCoordinate), destination = endpoint(route.destinationCoordinate);
        if (!MapProjector::isValid(source) || !MapProjector::isValid(destination)) continue;
        if (!isSupplyLineVisible(source, destination, bounds)) continue;
        const QPointF delta = destination - source;
        if (!(std::hypot(delta.x(), delta.y()) > 14)) continue;
        const SpriteKey key{int(std::lround(delta.x())), int(std::lround(delta.y())), isPaused(route.status), scale};
        auto sprite = spriteCache.value(key).value_or(nullptr);
        if (!sprite) {
            sprite = renderSprite(key);
            if (sprite) spriteCache.setValue(sprite, key, sprite->image.sizeInBytes());
        }
        if (sprite) {
            painter.drawImage(source - sprite->origin, sprite->image);
        } else if (const auto geometry = supplyLineGeometry(source, destination)) {
            if (!drawVisiblePart(painter, bounds, *geometry, isPaused(route.status)))
                drawSupplyLine(painter, *geometry, isPaused(route.status));
        }
    }
}

std::size_t supplyLineSpriteBytes() { return std::size_t(spriteCache.totalCost()); }

}  // namespace tessavo::TactileDiplomacyRenderer
