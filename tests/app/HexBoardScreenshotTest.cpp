// Offscreen pictures of a board, to look at as a player would (no pixel is compared here).
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPainter>

#include "support/BoardFixture.h"
#include "Views/Diorama/DioramaBoardDecorations.h"
#include "Views/Map/HexBoardCanvas.h"
#include "Views/Map/MapProjection.h"

using namespace tessavo;
using namespace tessavo::board_test;

namespace TESSAVO_FILE_LOCAL {

QString screenshotPath(const QString& name) {
    QString dir = qEnvironmentVariable("TESSAVO_SCREENSHOT_DIR");
    if (dir.isEmpty()) dir = QDir::tempPath() + "/tessavo-screenshots";
    QDir().mkpath(dir);
    return dir + "/" + name;
}

// The board over a plain ground in the light theme's colours, with the diorama's figures as the game draws them.
QImage drawBoard(BoardHost& host, const MapProjector& projector, const QSize& size) {
    DioramaBoardDecorations diorama;
    HexBoardCanvas canvas(host, &diorama);
    canvas.prepare(true);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(0xEC, 0xE8, 0xDF));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    canvas.paint(painter, QRectF(QPointF(0, 0), QSizeF(size)), projector);
    return image;
}

// A small world: own territory with a home base and a structure of each kind, a hostile and a pact neighbour,
// wild ground, a selection.
void fixtureWorld(BoardHost& host) {
    host.rival("rival-hostile", "#22C55E", DiplomaticRelation::hostile);
    host.rival("rival-pact", "#A855F7", DiplomaticRelation::pact);
    for (int q = -5; q <= 5; ++q)
        for (int r = -4; r <= 4; ++r) {
            const HexCoordinate c{q, r};
            if (c.distance({0, 0}) <= 1)
                host.put(c, local, c == HexCoordinate{0, 0} ? 9 : 2 + (q + 2 * r + 4) % 4, placeStructures);
            else if (c.distance({3, -1}) <= 1)
                host.put(c, "rival-hostile", 1 + (q + r + 8) % 5);
            else if (c.distance({-3, 2}) <= 1)
                host.put(c, "rival-pact", 2);
            else
                host.put(c, std::nullopt, 0);
        }
    host.selected = HexCoordinate{1, 1};
}

TEST(HexBoardScreenshot, FixtureWorldUnderTheTestProjectorAndTheMapAtPitch0And32) {
    BoardHost host;
    fixtureWorld(host);
    const QSize size(900, 640);
    const OrthographicProjector flat(host.anchor, 0.75, QPointF(450, 330), 32);
    EXPECT_TRUE(drawBoard(host, flat, size).save(screenshotPath("board-orthographic.png")));
    for (const double pitch : {0.0, 32.0}) {
        const MapProjection view(MapCamera{host.anchor, 700, pitch, 0}, QSizeF(size));
        EXPECT_TRUE(drawBoard(host, view, size).save(screenshotPath(QString("board-pitch%1.png").arg(int(pitch)))));
    }
    const MapProjection turned(MapCamera{host.anchor, 700, 45, 25}, QSizeF(size));
    EXPECT_TRUE(drawBoard(host, turned, size).save(screenshotPath("board-pitch45-heading25.png")));
}

TEST(HexBoardScreenshot, TwoThousandHexesAtPitch32) {
    BoardHost host;
    fillMixedBoard(host, 50, 40);
    const QSize size(1920, 1080);
    const MapProjection view(MapCamera{host.anchor, 3200, 32, 0}, QSizeF(size));
    EXPECT_TRUE(drawBoard(host, view, size).save(screenshotPath("board-2000-pitch32.png")));
}
} // namespace TESSAVO_FILE_LOCAL
