/*
 * Renders a board host through a HexBoardCanvas onto an image and keeps the frame that the paint
 * returned, so a test can check pixels and hit shapes of one and the same drawing. A typical test
 * builds a projector with projectorFor, passes it to drawFrame and looks up single hexes with
 * shapeOf.
 */
#pragma once

// Drawing whole board frames on an offscreen image under the orthographic test projector.

#include <QImage>
#include <QPainter>

#include <optional>
#include <stdexcept>

#include "support/BoardFixture.h"
#include "Views/Map/HexBoardCanvas.h"
#include "Views/Map/HexBoardRenderer.h"

namespace tessavo::hex_board_test {

using namespace tessavo::board_test;

struct Drawn {
    QImage image;
    MapBoardFrame frame;
};

// The whole board drawn by `canvas` over `background`.
inline Drawn paintWhole(HexBoardCanvas& canvas, const MapProjector& projector, const QSize& size, const QColor& background) {
    Drawn drawn{QImage(size, QImage::Format_ARGB32_Premultiplied), {}};
    // A new QImage holds undefined pixels, so the fill must come before any painting.
    drawn.image.fill(background);
    QPainter painter(&drawn.image);
    painter.setRenderHint(QPainter::Antialiasing);
    drawn.frame = canvas.paint(painter, QRectF(QPointF(0, 0), QSizeF(size)), projector);
    return drawn;
}

inline Drawn drawFrame(BoardHost& host, const MapProjector& projector, const QSize& size,
                const QColor& background = Qt::transparent, HexBoardDecorations* decorations = nullptr,
                std::optional<HeldBands> heldBands = std::nullopt) {
    HexBoardCanvas canvas(host, decorations);
    canvas.prepare(true);
    canvas.holdBands(heldBands);
    return paintWhole(canvas, projector, size, background);
}

// A projector whose hexes are `radius` points across, with hex (0, 0) centred at `centre`.
inline OrthographicProjector projectorFor(const BoardHost& host, double radius, const QPointF& centre, double pitch = 0) {
    // The unit projector has its origin at (0, 0), so its centre for hex (0, 0) is the offset
    // still to be removed. If that is (3, 4) and `centre` is (100, 100), the real origin becomes
    // (97, 96).
    const OrthographicProjector unit(host.anchor, radius / HexCoordinate::hexRadiusMeters(), QPointF(0, 0), pitch);
    return OrthographicProjector(host.anchor, radius / HexCoordinate::hexRadiusMeters(),
                                 centre - unit.centerOf({0, 0}), pitch);
}

// The result refers into `frame`, so the frame must outlive it.
inline const ProjectedHexHitShape& shapeOf(const MapBoardFrame& frame, const HexCoordinate& c) {
    for (const auto& shape : frame.hitShapes)
        if (shape.coordinate == c) return shape;
    throw std::runtime_error("no hit shape at " + c.description());
}

}  // namespace tessavo::hex_board_test
