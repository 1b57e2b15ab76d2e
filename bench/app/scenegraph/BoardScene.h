#pragma once

// A scene-graph form of the map, for measuring it against the raster map surface: the base map's ground as one
// textured node per tile under one perspective transform, the board's prisms, ground lines and outlines as one
// batch of vertex-coloured triangles in painter's order (edges antialiased by a fringe one pixel wide that fades
// to nothing), badges, props and texts from one texture atlas, and the effects in a batch of their own that is the
// only one written while the camera and the prepared board stand still.
//
// Approximations: the props are plain pictograms, the effects plain shapes, and sprites lie over the prisms
// rather than between them (built-in materials cannot mix colour and texture in one batch).

#include <QColor>
#include <QHash>
#include <QImage>
#include <QPointF>
#include <QQuickItem>
#include <QRect>
#include <QSGGeometry>

#include <atomic>
#include <cstdint>
#include <vector>

#include "Views/Map/HexBoardRenderer.h"
#include "Views/Map/MapCamera.h"
#include "Views/Map/MapProjection.h"

class QSGTexture;

namespace tessavo {

class HexBoardCanvas;
class MapCoordinatorHost;

namespace board_scene {

// Vertex-coloured triangles (premultiplied colours) with antialiased edges.
class ColorMesh {
public:
    std::vector<QSGGeometry::ColoredPoint2D> vertices;
    // Without the fringes the edges are aliased and a third of the triangles are written.
    bool fringes = true;

    void clear() { vertices.clear(); }
    // A convex polygon (either winding).
    void fillConvex(const QPointF* points, int count, const QColor& color);
    // The ring between a convex polygon and one inside it with as many corners, corner i facing corner i.
    void fillRing(const QPointF* outer, const QPointF* inner, int count, const QColor& color);
    // The outline of a convex polygon, `width` wide, centred on its edges.
    void strokeConvex(const QPointF* points, int count, double width, const QColor& color);
    void strokeLine(const QPointF& a, const QPointF& b, double width, const QColor& color);

private:
    void triangle(const QPointF& a, const QPointF& b, const QPointF& c, const QColor& ca, const QColor& cb,
                  const QColor& cc);
    void quad(const QPointF& a0, const QPointF& a1, const QPointF& b0, const QPointF& b1, const QColor& ca,
              const QColor& cb);
};

// The corners of a convex polygon moved `distance` outward along the mitre of their edges (inward when
// negative).
void offsetConvex(const QPointF* points, int count, double distance, QPointF* out);

// Images packed on shelves into one image, each once.
class Atlas {
public:
    static constexpr int size = 2048;
    Atlas();
    // Where `image` lies in the atlas (pixels); an empty rectangle when it does not fit.
    QRect place(const QImage& image);
    const QImage& image() const { return image_; }
    bool isDirty() const { return dirty_; }
    void setClean() { dirty_ = false; }

private:
    QImage image_;
    QHash<qint64, QRect> placed_;
    int x_ = 0, y_ = 0, shelf_ = 0;
    bool dirty_ = true;
};

// Textured quads (atlas pixels to points).
struct SpriteQuad {
    QRectF target;
    QRect source;
};

// What the board's batch holds for one tile, in drawing order: the walls facing the eye, the top, the outlines.
// Exposed for the check against the raster board's shapes.
void appendTile(ColorMesh& mesh, const HexBoardRenderer::ProjectedTile& tile);

// One frame of the board's batch and sprites: projects and orders the entries as the raster board does.
struct BoardFrame {
    std::vector<HexBoardRenderer::ProjectedTile> projected;
    std::vector<const HexBoardRenderer::ProjectedTile*> sorted;
    HexBoardRenderer::TileMap tileMap;
};
void projectBoard(BoardFrame& frame, const std::vector<PreparedHexRenderEntry>& entries, const QRectF& bounds,
                  const MapProjector& projector, const DioramaAnimationEngine& animation);

}  // namespace board_scene

// The scene-graph map item. Set the board and the camera, then `update()`: the board's batch and sprites are
// written again only when the camera or the board changed (`invalidateBoard`), the effects every frame.
class BoardSceneItem : public QQuickItem {
public:
    explicit BoardSceneItem(QQuickItem* parent = nullptr);
    ~BoardSceneItem() override;

    void setBoard(HexBoardCanvas* board, MapCoordinatorHost* viewModel, const DioramaAnimationEngine* animation);
    void setCamera(const MapCamera& camera);
    void invalidateBoard() { boardDirty_ = true; }
    void setAntialiased(bool on) { boardMesh_.fringes = effectsMesh_.fringes = on; boardDirty_ = true; update(); }
    // Seconds spent writing nodes in the last `updatePaintNode`, and vertices written.
    double lastUpdateSeconds() const { return lastUpdateSeconds_.load(); }
    std::size_t boardVertexCount() const { return boardMesh_.vertices.size(); }

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData*) override;

private:
    struct Nodes;
    void buildBoard(const MapProjection& view);
    void buildEffects();
    void updateGround(Nodes& nodes, const MapProjection& view);

    HexBoardCanvas* board_ = nullptr;
    MapCoordinatorHost* viewModel_ = nullptr;
    const DioramaAnimationEngine* animation_ = nullptr;
    MapCamera camera_;
    bool boardDirty_ = true;
    bool cameraDirty_ = true;
    std::atomic<double> lastUpdateSeconds_ = 0;

    board_scene::BoardFrame frame_;
    board_scene::ColorMesh boardMesh_;
    board_scene::ColorMesh effectsMesh_;
    std::vector<board_scene::SpriteQuad> sprites_;
    board_scene::Atlas atlas_;
    QImage groundTile_;
    QHash<int, QImage> props_;
    QHash<QString, QImage> texts_;
};

}  // namespace tessavo
