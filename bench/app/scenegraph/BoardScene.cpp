/*
 * Draws the hex board through the Qt Quick scene graph, in four layers: a ground plane placed by
 * one matrix, coloured triangles for the tiles, atlas sprites, and coloured triangles for the
 * effects. setBoard and setCamera only store their input, raise dirty flags and ask for an update;
 * the work happens when Qt calls updatePaintNode. That rebuilds ground and board when their flags
 * are up, and the effects on each pass. The board must be built before the effects, because they
 * look up their tiles in the projection buildBoard leaves in frame_ and append to the same sprite
 * list.
 */
#include "BoardScene.h"

#include <QMatrix4x4>
#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>
#include <QSGFlatColorMaterial>
#include <QSGGeometryNode>
#include <QSGSimpleTextureNode>
#include <QSGTextureMaterial>
#include <QSGTransformNode>
#include <QSGVertexColorMaterial>
#include <QPolygonF>
#include <QTransform>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "Engine/GameWorldEngine.h"
#include "Services/Animation/DioramaAnimationEngine.h"
#include "ViewModels/MapCoordinatorHost.h"
#include "ViewModels/WorldReads.h"
#include "Views/Map/BaseMapRenderer.h"
#include "Views/Map/HexBoardCanvas.h"

namespace tessavo {

using namespace board_scene;

// The root of the item's node tree. The order in which the constructor appends the children is the
// painting order: ground, board, sprites, effects. The pointers are shortcuts into the tree, which
// owns the nodes; the textures belong to this struct.
struct BoardSceneItem::Nodes : QSGNode {
    QSGTransformNode* ground = new QSGTransformNode;
    // Batches of vertex-coloured triangles, each split over nodes of at most `chunk` vertices.
    QSGNode* board = new QSGNode;
    QSGGeometryNode* sprites = new QSGGeometryNode;
    QSGNode* effects = new QSGNode;
    QSGTexture* groundTexture = nullptr;
    QSGTexture* atlasTexture = nullptr;
    QSGTextureMaterial* atlasMaterial = new QSGTextureMaterial;
    std::vector<QSGSimpleTextureNode*> tiles;

    Nodes() {
        // Starts with no vertices; updatePaintNode allocates six per sprite on each pass.
        auto* geometry = new QSGGeometry(QSGGeometry::defaultAttributes_TexturedPoint2D(), 0);
        geometry->setDrawingMode(QSGGeometry::DrawTriangles);
        sprites->setGeometry(geometry);
        sprites->setFlag(QSGNode::OwnsGeometry);
        atlasMaterial->setFiltering(QSGTexture::Linear);
        sprites->setMaterial(atlasMaterial);
        sprites->setFlag(QSGNode::OwnsMaterial);
        appendChildNode(ground);
        appendChildNode(board);
        appendChildNode(sprites);
        appendChildNode(effects);
    }
    // No node owns these textures, so they are deleted here; either may still be null. The atlas
    // material is missing from the list because the sprites node owns it, and the child nodes go
    // with the base destructor.
    ~Nodes() override {
        delete groundTexture;
        delete atlasTexture;
    }
};

// Without ItemHasContents Qt would not call updatePaintNode for this item.
BoardSceneItem::BoardSceneItem(QQuickItem* parent) : QQuickItem(parent) { setFlag(ItemHasContents); }

BoardSceneItem::~BoardSceneItem() = default;

// Keeps plain pointers and takes no ownership, so the three objects must stay alive while the item
// draws them. A null for one of them makes the next updatePaintNode drop the whole tree.
void BoardSceneItem::setBoard(HexBoardCanvas* board, MapCoordinatorHost* viewModel,
                              const DioramaAnimationEngine* animation) {
    board_ = board;
    viewModel_ = viewModel;
    animation_ = animation;
    boardDirty_ = true;
    update();
}

void BoardSceneItem::setCamera(const MapCamera& camera) {
    camera_ = camera;
    // The board is dirty too: its vertices are stored as projected screen points, so a new camera
    // makes them all stale. Only the ground is moved by a matrix.
    cameraDirty_ = boardDirty_ = true;
    update();
}

namespace {

// Past 65,536 vertices a node's triangles are not drawn (the renderer indexes them in 16 bits).
constexpr std::size_t chunk = 3 * 20000;

// Spreads a mesh over child nodes, reusing those already there. 150,000 vertices need (150,000 +
// 59,999) / 60,000 = 3 nodes, holding 60,000, 60,000 and 30,000. As a chunk is a multiple of
// three, no triangle is cut in two. An empty mesh needs no node, and the existing ones are
// deleted.
void setColorGeometry(QSGNode* parent, const ColorMesh& mesh) {
    const std::size_t needed = (mesh.vertices.size() + chunk - 1) / chunk;
    while (std::size_t(parent->childCount()) < needed) {
        auto* node = new QSGGeometryNode;
        auto* geometry = new QSGGeometry(QSGGeometry::defaultAttributes_ColoredPoint2D(), 0);
        geometry->setDrawingMode(QSGGeometry::DrawTriangles);
        geometry->setVertexDataPattern(QSGGeometry::DynamicPattern);
        node->setGeometry(geometry);
        node->setFlag(QSGNode::OwnsGeometry);
        node->setMaterial(new QSGVertexColorMaterial);
        node->setFlag(QSGNode::OwnsMaterial);
        parent->appendChildNode(node);
    }
    while (std::size_t(parent->childCount()) > needed) delete parent->lastChild();
    std::size_t begin = 0;
    for (QSGNode* child = parent->firstChild(); child; child = child->nextSibling(), begin += chunk) {
        auto* node = static_cast<QSGGeometryNode*>(child);
        // Cannot wrap below zero: the loops above left exactly as many children as the mesh has
        // chunks, so begin stays under the vertex count.
        const std::size_t count = std::min(chunk, mesh.vertices.size() - begin);
        QSGGeometry* geometry = node->geometry();
        geometry->allocate(int(count));
        std::copy_n(mesh.vertices.begin() + std::ptrdiff_t(begin), count, geometry->vertexDataAsColoredPoint2D());
        node->markDirty(QSGNode::DirtyGeometry);
    }
}

// A pictogram of a structure: a house of the kind's colour, taller with its tier.
QImage propImage(int kind, int tier) {
    static const QColor colors[] = {QColor(0xF5, 0x9E, 0x0B), QColor(0x38, 0xBD, 0xF8), QColor(0xA7, 0x8B, 0xFA),
                                    QColor(0xEF, 0x44, 0x44), QColor(0x22, 0xC5, 0x5E), QColor(0xE5, 0xE7, 0xEB)};
    QImage image(48, 48, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor color = colors[std::size_t(kind) % 6];
    // The roof's tip climbs 6 pixels a tier while the wall's foot stays at y = 44. Tier 0 puts the
    // tip at 24 with a wall 10 high; tier 3 puts it at 6 with a wall 28 high, still inside the
    // 48-pixel image.
    const double top = 24 - 6 * tier;
    p.setPen(QPen(color.darker(160), 2));
    p.setBrush(color);
    p.drawRect(QRectF(12, top + 10, 24, 44 - top - 10));
    QPainterPath roof;
    roof.moveTo(8, top + 11);
    roof.lineTo(24, top);
    roof.lineTo(40, top + 11);
    roof.closeSubpath();
    p.setBrush(color.darker(130));
    p.drawPath(roof);
    return image;
}

QImage textImage(const QString& text, const QColor& color) {
    QFont font;
    font.setPixelSize(20);
    font.setBold(true);
    // The margin of 3 pixels leaves room for antialiased edges. The box's own origin is relative
    // to the baseline, so only its size is used below and the text is centred in it.
    const QRect box = QFontMetrics(font).boundingRect(text).adjusted(-3, -3, 3, 3);
    QImage image(box.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setFont(font);
    p.setPen(color);
    p.drawText(QRect(QPoint(0, 0), box.size()), Qt::AlignCenter, text);
    return image;
}

}  // namespace

// Projects every prepared entry on the CPU and refills boardMesh_ and sprites_ from nothing. All
// three results, frame_ included, stay in place for later passes that find the board unchanged.
void BoardSceneItem::buildBoard(const MapProjection& view) {
    const QRectF bounds(QPointF(0, 0), size());
    projectBoard(frame_, board_->preparedEntries(), bounds, view, *animation_);
    boardMesh_.clear();
    sprites_.clear();

    // The ground goes into the mesh first: there is no depth value here, so later triangles cover
    // earlier ones.
    const HexBoardRenderer::GroundLayer ground = HexBoardRenderer::groundLayer(frame_.sorted, frame_.tileMap);
    for (const auto& fill : ground.fills) boardMesh_.fillConvex(fill.ring->begin(), fill.ring->size(), fill.color);
    for (const auto& lines : ground.strokes)
        for (const QLineF& line : lines.lines) boardMesh_.strokeLine(line.p1(), line.p2(), lines.width, lines.color);

    HexBoardRenderer::TileDrawContext context;
    context.showsResourceIcons = viewModel_->showsResourceIconsOnMap();
    context.animation = animation_;
    const double ratio = window() ? window()->effectiveDevicePixelRatio() : 1;
    // Tiles are appended in the projection's sorted order, which therefore decides which tile
    // covers its neighbour. Sprites follow the same order but sit in a later node, above all of
    // the board's triangles.
    for (const auto* tile : frame_.sorted) {
        appendTile(boardMesh_, *tile);
        const PreparedHexRenderEntry& e = *tile->entry;
        const HexBoardRenderer::TileBadge badge = HexBoardRenderer::tileBadge(*tile, context, ratio);
        if (badge.sprite && badge.alpha > 0) {
            const QRect source = atlas_.place(badge.sprite->imageFor(badge.pixelsPerPoint));
            if (!source.isEmpty()) sprites_.push_back({badge.target, source});
        }
        if (e.isOwned && (e.tile.improvement || e.tile.isHomeBase) && tile->radiusPx >= 8) {
            const int kind = e.tile.isHomeBase ? 5 : int(*e.tile.improvement);
            // Packs kind and tier into one cache key. The clamp keeps the tier below 8, so key % 8
            // gives it back: a home base (5) of tier 2 has key 42, and 42 % 8 = 2.
            const int key = kind * 8 + int(std::clamp<std::int64_t>(e.tile.structureTier, 0, 3));
            auto found = props_.find(key);
            if (found == props_.end()) found = props_.insert(key, propImage(kind, key % 8));
            const QRect source = atlas_.place(*found);
            // The picture scales with the tile and stands mostly above the centre of its raised
            // top. For a radius of 40 the side is 44, reaching 37.4 above that centre and 6.6
            // below.
            const double side = 1.1 * tile->radiusPx;
            const QPointF top = tile->centerScreen - QPointF(0, tile->hoverLiftPx + tile->totalExtrusionPx);
            if (!source.isEmpty())
                sprites_.push_back({QRectF(top.x() - side / 2, top.y() - 0.85 * side, side, side), source});
        }
    }

    // Trade routes lie over the board.
    const auto topOf = [&](const HexCoordinate& c) -> std::optional<QPointF> {
        const auto found = frame_.tileMap.find(c);
        if (found == frame_.tileMap.end()) return std::nullopt;
        return found->second->centerScreen - QPointF(0, found->second->hoverLiftPx + found->second->totalExtrusionPx);
    };
    // Appended after the tiles, so the lines cover them, though sprites still cover the lines. A
    // route with an end outside the projected tiles is left out.
    for (const TradeRoute& route : viewModel_->worldReads().tradeRoutes()) {
        const auto a = topOf(route.sourceCoordinate), b = topOf(route.destinationCoordinate);
        if (a && b) boardMesh_.strokeLine(*a, *b, 2.5, QColor(0xFB, 0xBF, 0x24, 200));
    }
}

// Refills effectsMesh_ and appends the floating texts to sprites_, after the board's entries. It
// reads positions from frame_, so the last buildBoard must match the current camera.
void BoardSceneItem::buildEffects() {
    effectsMesh_.clear();
    // Gives null for a hex that was not projected; the effects below are then skipped.
    const auto topOf = [&](const HexCoordinate& c) -> const HexBoardRenderer::ProjectedTile* {
        const auto found = frame_.tileMap.find(c);
        return found == frame_.tileMap.end() ? nullptr : found->second;
    };
    const auto top = [](const HexBoardRenderer::ProjectedTile& t) {
        return t.centerScreen - QPointF(0, t.hoverLiftPx + t.totalExtrusionPx);
    };
    // An octagon stands in for a circle, which costs few triangles at these sizes.
    const auto disc = [&](const QPointF& c, double radius, const QColor& color) {
        QPointF points[8];
        for (int i = 0; i < 8; ++i)
            points[i] = c + QPointF(std::cos(i * M_PI / 4), std::sin(i * M_PI / 4)) * radius;
        effectsMesh_.fillConvex(points, 8, color);
    };
    const DioramaAnimationEngine& a = *animation_;
    const double phase = a.ambientPhase();
    for (const auto& shot : a.activeProjectiles()) {
        const auto *from = topOf(shot.source), *to = topOf(shot.target);
        if (!from || !to) continue;
        const double t = shot.flightProgress();
        // A straight path plus a parabola: 4t(1 − t) is 0 at both ends and 1 halfway, so the shot
        // peaks three tile radii above the line. With a radius of 20 it is 45 points up at t =
        // 0.25 and 60 at t = 0.5.
        const QPointF p = top(*from) + (top(*to) - top(*from)) * t - QPointF(0, 4 * t * (1 - t) * 3 * from->radiusPx);
        disc(p, 0.25 * from->radiusPx, QColor(shot.colorHex.empty() ? "#F59E0B" : QString::fromStdString(shot.colorHex)));
        effectsMesh_.strokeLine(top(*from), p, 1.5, QColor(255, 255, 255, 90));
    }
    for (const auto& beam : a.activeBeamRays()) {
        const auto *from = topOf(beam.source), *to = topOf(beam.target);
        if (!from || !to) continue;
        QColor color(0x22, 0xD3, 0xEE);
        color.setAlphaF(float(std::clamp(beam.alpha(), 0.0, 1.0)));
        effectsMesh_.strokeLine(top(*from), top(*to), 0.35 * from->radiusPx, color);
    }
    for (const auto& blast : a.activeBlastShockwaves()) {
        const auto* at = topOf(blast.coordinate);
        if (!at) continue;
        QPointF points[8];
        // At least 1, so that the ring does not collapse into a single point at progress 0.
        const double radius = std::max(1.0, blast.progress() * blast.maxRadiusMultiplier * at->radiusPx);
        for (int i = 0; i < 8; ++i)
            points[i] = top(*at) + QPointF(std::cos(i * M_PI / 4), 0.6 * std::sin(i * M_PI / 4)) * radius;
        effectsMesh_.strokeConvex(points, 8, 3, QColor(255, 140, 60, int(255 * (1 - blast.progress()))));
    }
    for (const auto& wave : a.activeShockwaves()) {
        const auto* at = topOf(wave.coordinate);
        // An outline needs three corners to enclose anything.
        if (!at || at->outerBase.size() < 3) continue;
        HexRing ring = at->outerBase.raised(at->totalExtrusionPx);
        const QPointF c = top(*at);
        // Scales the ring about the centre of the tile's top, so it grows in place.
        for (int i = 0; i < ring.size(); ++i) ring[i] = c + (ring[i] - c) * wave.scale();
        QColor color(255, 255, 255);
        color.setAlphaF(float(std::clamp(wave.alpha(), 0.0, 1.0)));
        effectsMesh_.strokeConvex(ring.begin(), ring.size(), 2, color);
    }
    for (const auto& text : a.worldSpaceFloaters()) {
        const auto* at = topOf(text.coordinate);
        if (!at) continue;
        const QString key = QString::fromStdString(text.text);
        auto found = texts_.find(key);
        if (found == texts_.end()) found = texts_.insert(key, textImage(key, QColor(QString::fromStdString(text.colorHex))));
        const QRect source = atlas_.place(*found);
        // The text is centred on this point with its lower edge there, and is drawn at its image's
        // size whatever the zoom.
        const QPointF p = top(*at) - QPointF(0, text.verticalRisePx());
        if (!source.isEmpty())
            sprites_.push_back({QRectF(p.x() - source.width() / 2.0, p.y() - source.height(), source.width(), source.height()), source});
    }
    // The caravans on the routes, the avatar and the pulse on the siphons move every frame.
    const auto& routes = viewModel_->worldReads().tradeRoutes();
    for (std::size_t i = 0; i < routes.size(); ++i) {
        const auto *from = topOf(routes[i].sourceCoordinate), *to = topOf(routes[i].destinationCoordinate);
        if (!from || !to) continue;
        // Each route starts a tenth of the way further on than the one before, and wraps at the
        // end. Route 3 at phase 3 gives 0.75 + 0.3 = 1.05, so its caravan is at 0.05.
        const double t = std::fmod(phase * 0.25 + 0.1 * double(i), 1.0);
        disc(top(*from) + (top(*to) - top(*from)) * t, 0.18 * from->radiusPx, QColor(0x92, 0x40, 0x0E));
    }
    if (const auto stride = viewModel_->localActiveStride())
        if (const auto* at = topOf(stride->currentTile))
            disc(top(*at) - QPointF(0, 0.5 * at->radiusPx), 0.3 * at->radiusPx, QColor(0x10, 0xB9, 0x81));
    for (const auto* tile : frame_.sorted)
        if (tile->entry->isOwned && tile->entry->tile.improvement == RegionalImprovement::siphon) {
            QColor glow(0xA7, 0x8B, 0xFA);
            // The opacity swings between 0.1 and 0.5, so the outline never vanishes altogether.
            glow.setAlphaF(float(0.3 + 0.2 * std::sin(3 * phase)));
            const HexRing ring = tile->outerBase.raised(tile->totalExtrusionPx);
            effectsMesh_.strokeConvex(ring.begin(), ring.size(), 2.5, glow);
        }
}

// Lays copies of one ground texture as unit squares in tile coordinates and lets a single
// perspective matrix take them to the screen. It needs nodes.groundTexture to be set already.
void BoardSceneItem::updateGround(Nodes& nodes, const MapProjection& view) {
    // One level of tiles, the one whose texels come closest to the pixels at the centre of the view.
    const double unitsPerPoint = view.mercatorScale() / std::max(view.pointsPerMeterAtCenter(), 1e-12);
    const int zoom = BaseMapRenderer::zoomForFootprint(unitsPerPoint, 19);
    const double tile = mercator::worldSize / double(1 << zoom);
    // Moves the centre from mercator axes, with 0 in the middle and y up, to the tile grid's, with
    // 0 at the top left corner and y down.
    const double cx = view.centerMercatorX() + mercator::halfWorld, cy = mercator::halfWorld - view.centerMercatorY();
    // Counting from the centre tile keeps the coordinates small. The matrix and vertices are
    // floats, which near index 500,000 could only resolve 1/32 of a tile.
    const double originX = std::floor(cx / tile), originY = std::floor(cy / tile);
    // Ground plane in tiles from the centre tile's corner (y down, as tiles count).
    const auto toScreen = [&](double u, double v) {
        return view.pointForMercatorOffset((originX + u) * tile - cx, cy - (originY + v) * tile);
    };
    QPolygonF plane, screen;
    // A flat plane seen in perspective is fixed by four point pairs, so the corners of the 3 × 3
    // tiles around the centre are enough to find the matrix for all tiles.
    const std::pair<double, double> corners[] = {{-1, -1}, {2, -1}, {2, 2}, {-1, 2}};
    for (const auto& [u, v] : corners) {
        plane << QPointF(u, v);
        screen << toScreen(u, v);
    }
    QTransform homography;
    if (!QTransform::quadToQuad(plane, screen, homography)) return;
    nodes.ground->setMatrix(QMatrix4x4(homography));

    // Finds the tiles in view by casting a 9 × 9 grid of screen points back to the ground. Points
    // that meet no ground, as above a horizon, are skipped.
    double minU = 1e9, maxU = -1e9, minV = 1e9, maxV = -1e9;
    const QSizeF s = view.viewSize();
    for (int i = 0; i <= 8; ++i)
        for (int j = 0; j <= 8; ++j) {
            const auto offset = view.mercatorOffsetFor(QPointF(s.width() * i / 8, s.height() * j / 8));
            if (!offset) continue;
            const double u = (cx + offset->x()) / tile - originX, v = (cy - offset->y()) / tile - originY;
            minU = std::min(minU, u), maxU = std::max(maxU, u), minV = std::min(minV, v), maxV = std::max(maxV, v);
        }
    std::vector<QRectF> rects;
    // If no point met the ground, minU is still above maxU and no tile is laid. Otherwise a range
    // of −1.3 to 2.4 gives the columns −2 to 2. The limits of ±32 hold the count to 64 × 64 tiles
    // even when the view reaches far out.
    if (minU <= maxU)
        for (double v = std::max(std::floor(minV), -32.0); v < std::min(maxV, 32.0); ++v)
            for (double u = std::max(std::floor(minU), -32.0); u < std::min(maxU, 32.0); ++u) rects.emplace_back(u, v, 1, 1);
    while (nodes.tiles.size() < rects.size()) {
        auto* node = new QSGSimpleTextureNode;
        node->setTexture(nodes.groundTexture);
        node->setFiltering(QSGTexture::Linear);
        nodes.ground->appendChildNode(node);
        nodes.tiles.push_back(node);
    }
    while (nodes.tiles.size() > rects.size()) {
        // Deleting a node also takes it out of its parent, so the tree and the list stay in step.
        delete nodes.tiles.back();
        nodes.tiles.pop_back();
    }
    for (std::size_t i = 0; i < rects.size(); ++i)
        if (nodes.tiles[i]->rect() != rects[i]) nodes.tiles[i]->setRect(rects[i]);
}

// Qt holds the GUI thread during this call when it renders on another, which is why the members
// are read without a lock. The returned tree comes back as `old` on the next call.
QSGNode* BoardSceneItem::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
    const auto start = std::chrono::steady_clock::now();
    auto* nodes = static_cast<Nodes*>(old);
    if (!board_ || !viewModel_ || !animation_ || width() <= 10 || height() <= 10) {
        delete nodes;
        return nullptr;
    }
    if (!nodes) {
        nodes = new Nodes;
        if (groundTile_.isNull()) {
            // The styled ground with its grid, as the raster base map shows where no tile is at hand.
            groundTile_ = QImage(BaseMapRenderer::tileSize, BaseMapRenderer::tileSize, QImage::Format_ARGB32_Premultiplied);
            groundTile_.fill(QColor(0x1B, 0x20, 0x27));
            QPainter p(&groundTile_);
            p.setPen(QColor(0x2C, 0x33, 0x3D));
            // Only the top and left edges are drawn; the neighbouring tiles supply the other two,
            // so grid lines are not doubled.
            p.drawLine(0, 0, BaseMapRenderer::tileSize, 0);
            p.drawLine(0, 0, 0, BaseMapRenderer::tileSize);
        }
        nodes->groundTexture = window()->createTextureFromImage(groundTile_);
        // A new tree has no ground tiles and no board triangles, so both must be built even if
        // nothing else has changed.
        cameraDirty_ = boardDirty_ = true;
    }
    const MapProjection view(camera_, size());
    if (cameraDirty_) updateGround(*nodes, view);
    if (boardDirty_) {
        buildBoard(view);
        setColorGeometry(nodes->board, boardMesh_);
    }
    // Must be read between the two builds: it marks where the board's sprites end and those of the
    // effects begin.
    const std::size_t boardSprites = sprites_.size();
    buildEffects();
    setColorGeometry(nodes->effects, effectsMesh_);

    // Checked only after both builds, since either may place new images in the atlas. The texture
    // is made anew from the whole image, and the old one is deleted here because the material does
    // not own it.
    if (atlas_.isDirty()) {
        delete nodes->atlasTexture;
        nodes->atlasTexture = window()->createTextureFromImage(atlas_.image());
        nodes->atlasMaterial->setTexture(nodes->atlasTexture);
        nodes->sprites->markDirty(QSGNode::DirtyMaterial);
        atlas_.setClean();
    }
    QSGGeometry* geometry = nodes->sprites->geometry();
    geometry->allocate(int(sprites_.size() * 6));
    // Fetched after allocate, which may replace the vertex buffer. Each sprite then fills six
    // vertices, two triangles sharing the diagonal from top right to bottom left.
    auto* v = geometry->vertexDataAsTexturedPoint2D();
    const float scale = 1.0f / Atlas::size;
    for (const SpriteQuad& q : sprites_) {
        const float l = float(q.target.left()), t = float(q.target.top()), r = float(q.target.right()), b = float(q.target.bottom());
        const float sl = q.source.left() * scale, st = q.source.top() * scale;
        // Left plus width, not QRect::right(), which is one less: a 48-pixel image at 48 must end
        // at 96, not 95, or its last column would be cut off.
        const float sr = (q.source.left() + q.source.width()) * scale, sb = (q.source.top() + q.source.height()) * scale;
        (v++)->set(l, t, sl, st);
        (v++)->set(r, t, sr, st);
        (v++)->set(l, b, sl, sb);
        (v++)->set(r, t, sr, st);
        (v++)->set(r, b, sr, sb);
        (v++)->set(l, b, sl, sb);
    }
    nodes->sprites->markDirty(QSGNode::DirtyGeometry);
    // The effects' sprites go again next frame; the board's stay.
    sprites_.resize(boardSprites);
    cameraDirty_ = boardDirty_ = false;
    // Covers the building of nodes and geometry on the CPU, not the drawing that follows. The
    // early return above leaves the previous value.
    lastUpdateSeconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return nodes;
}

}  // namespace tessavo
