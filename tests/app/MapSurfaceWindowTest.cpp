// The map surface in a window: what the window shows after a redraw of some rows or boxes, the bands blended
// in by the map, and the frames each change asks for.

#include <gtest/gtest.h>

#include <QPainter>
#include <QQuickRenderControl>
#include <QQuickRenderTarget>
#include <QQuickWindow>

#include <cmath>
#include <functional>

#include "MapSurfaceSupport.h"
#include "Platform/Scheduler.h"
#include "Views/Map/MapSurface.h"

using namespace tessavo;

namespace TESSAVO_FILE_LOCAL {
using map_surface_test::Fixture;
}

namespace TESSAVO_FILE_LOCAL {

// Draws a red mark in a whole frame, and blue where its ambient animation keeps to some rows when only those are
// redrawn.
struct PulsingBoard final : MapBoardPainter {
    static constexpr RasterRows pulseRows{100, 140};
    void prepare(bool) override {}
    MapBoardFrame paint(QPainter& painter, const QRectF&, const MapProjector&) override {
        painter.fillRect(QRect(10, 10, 20, 20), Qt::red);
        painter.fillRect(QRect(10, pulseRows.begin, 20, 20), Qt::red);
        return pulsing();
    }
    MapBoardFrame paintRows(QPainter& painter, const QRectF&, const MapProjector&,
                            const MapBoardRowsRedraw& redraw) override {
        redraw.restoreBaseMap(pulseRows);
        painter.fillRect(QRect(10, pulseRows.begin, 20, 20), Qt::blue);
        MapBoardFrame frame = pulsing();
        frame.redrawnRows = {pulseRows};
        return frame;
    }
    static MapBoardFrame pulsing() {
        MapBoardFrame frame;
        frame.hasAmbientAnimation = true;
        frame.ambientRows = std::vector<RasterRows>{pulseRows};
        return frame;
    }
};

// What the window shows is the frame, also after a redraw of some rows only: on the software scene backend the
// frame reaches the window as strips, and those holding the redrawn rows must take them.
TEST(MapSurface, TheWindowShowsTheFrameAfterARedrawOfSomeRows) {
    Fixture f;
    PulsingBoard board;
    f.map->setBoardPainter(&board);
    f.window.show();
    const auto at = [&](int x, int y) { return f.window.grabWindow().pixelColor(x, y); };
    EXPECT_EQ(at(20, 20), QColor(Qt::red));
    EXPECT_EQ(at(20, 110), QColor(Qt::red));
    const int frames = f.map->framesRendered();
    f.map->requestAmbientRedraw();
    EXPECT_EQ(at(20, 110), QColor(Qt::blue));
    EXPECT_EQ(at(20, 20), QColor(Qt::red));
    EXPECT_EQ(f.map->framesRendered(), frames + 1);
    ASSERT_EQ(f.map->lastRedrawnRows().size(), 1u);
    EXPECT_EQ(f.map->lastRedrawnRows()[0].begin, PulsingBoard::pulseRows.begin);
    const QImage shown = f.window.grabWindow();
    const QImage& frame = f.map->frame();
    for (int y = 0; y < frame.height(); y += 7)
        for (int x = 0; x < frame.width(); x += 13)
            ASSERT_EQ(shown.pixel(x, y), frame.pixel(x, y)) << x << "," << y;
}

}  // namespace TESSAVO_FILE_LOCAL

namespace TESSAVO_FILE_LOCAL {

// A redraw of some boxes by a test board: the base map laid back over each box the redraw takes in and the board
// drawn there again, clipped to it.
std::vector<RasterRows> redrawBoxes(QPainter& painter, const MapBoardRowsRedraw& redraw,
                                    const std::vector<RasterRows>& now, const std::function<void(QPainter&)>& draw) {
    std::vector<RasterRows> rows = redraw.previous;
    if (!redraw.previousOnly) rows.insert(rows.end(), now.begin(), now.end());
    for (const RasterRows& r : rows) {
        redraw.restoreBaseMap(r);
        painter.save();
        painter.setClipRect(QRect(r.left, r.begin, r.right - r.left, r.end - r.begin));
        draw(painter);
        painter.restore();
    }
    return rows;
}

// A translucent blue band with a green mark over it, pulsing at `pulse`, and a mark moving in some rows of its own.
struct BandBoard final : MapBoardPainter {
    static constexpr QRect band{300, 300, 60, 40};
    static constexpr RasterRows moving{20, 40};
    double pulse = 0.25;
    std::optional<HeldBands> held;
    int wholeFrames = 0;
    int rowFrames = 0;
    void prepare(bool) override {}
    void holdBands(std::optional<HeldBands> bands) override { held = bands; }
    void draw(QPainter& painter) {
        const double level = held && held->level ? *held->level : pulse;
        painter.fillRect(band, QColor(0, 0, 255, int(std::lround(255 * level))));
        painter.fillRect(QRect(320, 310, 10, 10), Qt::green);
        painter.fillRect(QRect(10 + int(pulse * 100), moving.begin, 10, 20), Qt::red);
    }
    MapBoardFrame paint(QPainter& painter, const QRectF&, const MapProjector&) override {
        ++wholeFrames;
        draw(painter);
        return frame();
    }
    MapBoardFrame paintRows(QPainter& painter, const QRectF&, const MapProjector&,
                            const MapBoardRowsRedraw& redraw) override {
        ++rowFrames;
        MapBoardFrame now = frame();
        now.redrawnRows = redrawBoxes(painter, redraw, *now.ambientRows, [this](QPainter& p) { draw(p); });
        return now;
    }
    MapBoardFrame frame() const {
        MapBoardFrame frame;
        frame.hasAmbientAnimation = true;
        frame.bandPulse = pulse;
        frame.ambientRows = held ? std::vector<RasterRows>{moving}
                                 : std::vector<RasterRows>{moving, {band.top(), band.bottom() + 1}};
        return frame;
    }
};

// With the bands pulsing, the window shows the board drawn once at each end of the pulse, blended over the bands
// at the pulse's level, while only the other ambient rows are drawn again; a change of the board draws it whole
// again.
TEST(MapSurface, TheWindowBlendsThePulsingBandsOverAStillBoard) {
    Fixture f;
    BandBoard board;
    f.map->setBoardPainter(&board);
    f.window.show();
    const auto shown = [&] { return f.window.grabWindow(); };
    const auto near = [](const QColor& a, const QColor& b) {
        return std::abs(a.red() - b.red()) <= 2 && std::abs(a.green() - b.green()) <= 2 &&
               std::abs(a.blue() - b.blue()) <= 2;
    };
    // The whole frame at a pulse, drawn by another map over the same base map.
    Fixture other;
    BandBoard reference;
    other.map->setBoardPainter(&reference);
    const auto wholeAt = [&](double pulse) {
        reference.pulse = pulse;
        QImage whole(f.window.grabWindow().size(), QImage::Format_ARGB32_Premultiplied);
        other.map->renderFrame(whole);
        return whole;
    };
    const QColor atRest = shown().pixelColor(335, 330);
    ASSERT_EQ(board.wholeFrames, 1);
    for (const double pulse : {0.6, 0.05, 0.9, 0.4}) {
        board.pulse = pulse;
        f.map->requestAmbientRedraw();
        const QImage image = shown();
        const QImage whole = wholeAt(pulse);
        for (const QPoint at : {QPoint(335, 330), QPoint(325, 315), QPoint(301, 301), QPoint(359, 339),
                                QPoint(10 + int(pulse * 100) + 5, 30), QPoint(200, 200)})
            EXPECT_TRUE(near(image.pixelColor(at), whole.pixelColor(at)))
                << pulse << " at " << at.x() << "," << at.y() << ": " << image.pixelColor(at).name().toStdString()
                << " not " << whole.pixelColor(at).name().toStdString();
    }
    EXPECT_NE(shown().pixelColor(335, 330), atRest);
    // The first ambient frame drew the board whole at both ends of the pulse (and the moving rows as they stand),
    // the later ones only the moving rows.
    EXPECT_EQ(board.wholeFrames, 1 + 2);
    EXPECT_EQ(board.rowFrames, 1 + 3);
    ASSERT_FALSE(f.map->lastRedrawnRows().empty());
    for (const RasterRows& rows : f.map->lastRedrawnRows()) EXPECT_LE(rows.end, BandBoard::moving.end);

    board.pulse = 0.7;
    f.map->requestRedraw();
    EXPECT_EQ(shown().pixelColor(335, 330), wholeAt(0.7).pixelColor(335, 330));
    EXPECT_EQ(board.wholeFrames, 1 + 2 + 1);
}

}  // namespace TESSAVO_FILE_LOCAL

namespace TESSAVO_FILE_LOCAL {

// Marks in some boxes, in another colour each frame, the boxes given frame by frame; a redraw of some boxes lays
// the base map back over them and draws the marks there again.
struct BoxesBoard final : MapBoardPainter {
    std::vector<RasterRows> boxes;
    int step = 0;
    void prepare(bool) override {}
    void draw(QPainter& painter) const {
        for (const RasterRows& b : boxes)
            painter.fillRect(QRect(b.left + 2, b.begin + 2, b.right - b.left - 4, b.end - b.begin - 4),
                             QColor::fromHsv(step * 37 % 360, 200, 200));
    }
    MapBoardFrame paint(QPainter& painter, const QRectF&, const MapProjector&) override {
        draw(painter);
        return frame();
    }
    MapBoardFrame paintRows(QPainter& painter, const QRectF&, const MapProjector&,
                            const MapBoardRowsRedraw& redraw) override {
        MapBoardFrame now = frame();
        now.redrawnRows = redrawBoxes(painter, redraw, boxes, [this](QPainter& p) { draw(p); });
        return now;
    }
    MapBoardFrame frame() const {
        MapBoardFrame frame;
        frame.hasAmbientAnimation = true;
        frame.ambientRows = boxes;
        return frame;
    }
};

// The window on Qt Quick's software backend drawing into an image of its own, frame after frame: only what the
// map marks as changed is painted again, as in a real window. The backend is chosen once for the process: a test
// sets it before its first window.
struct SoftwareWindow {
    QQuickRenderControl control;
    std::unique_ptr<QQuickWindow> window;
    QImage shown{800, 600, QImage::Format_ARGB32_Premultiplied};
    MapSurface* map = nullptr;

    SoftwareWindow() {
        window = std::make_unique<QQuickWindow>(&control);
        window->resize(800, 600);
        map = new MapSurface(window->contentItem());
        map->setTileLayer(nullptr);
        map->setSize(QSizeF(800, 600));
        map->setScheduler(std::make_shared<ManualScheduler>());
        map->setCamera(MapCamera{{47.37, 8.54}, 950, 0, 0}, false);
        shown.fill(Qt::magenta);
        window->setRenderTarget(QQuickRenderTarget::fromPaintDevice(&shown));
        QObject::connect(&control, &QQuickRenderControl::sceneChanged, [this] { asked = true; });
        QObject::connect(&control, &QQuickRenderControl::renderRequested, [this] { asked = true; });
    }
    void render() {
        control.polishItems();
        control.beginFrame();
        control.sync();
        control.render();
        control.endFrame();
    }
    // Runs frames while one is asked for, as the window's render loop does (an ask made during a frame asks for the
    // next one), and returns how many ran.
    int framesAsked() {
        int frames = 0;
        for (; asked && frames < 5; ++frames) {
            asked = false;
            render();
        }
        return frames;
    }
    bool asked = true;  // a new window's first frame
    // Pixels of the window that differ from the map's frame, and where the first is.
    std::pair<int, QPoint> differences() const {
        const QImage& frame = map->frame();
        int count = 0;
        QPoint first(-1, -1);
        for (int y = 0; y < frame.height(); ++y)
            for (int x = 0; x < frame.width(); ++x)
                if (shown.pixel(x, y) != frame.pixel(x, y) && count++ == 0) first = QPoint(x, y);
        return {count, first};
    }
};

// What the window shows is the whole frame after each ambient frame, whether the boxes drawn again stay, move,
// span most of the width or outnumber the pieces the window is given, and after a whole frame between them. Where
// narrow boxes alone were drawn again, the window paints nothing else of their rows.
TEST(MapSurface, TheSoftwareWindowShowsTheWholeFrameAfterEachRedrawOfSomeBoxes) {
    std::vector<RasterRows> many;
    for (int i = 0; i < 30; ++i) many.push_back({40 + i / 6 * 50, 80 + i / 6 * 50, 20 + i % 6 * 60, 60 + i % 6 * 60});
    struct Case {
        const char* what;
        std::function<std::vector<RasterRows>(int)> boxes;
        std::optional<QPoint> untouched;  // in a box's rows, off its columns
    };
    const Case cases[] = {
        {"two boxes that stay", [](int) { return std::vector<RasterRows>{{100, 140, 200, 260}, {150, 230, 500, 580}}; },
         QPoint(50, 120)},
        {"a box that moves",
         [](int step) { return std::vector<RasterRows>{{90 + 25 * step, 150 + 25 * step, 100 + 70 * step, 180 + 70 * step}}; },
         QPoint(750, 150)},
        {"a box across most of the width",
         [](int step) { return std::vector<RasterRows>{{300 + 3 * step, 330 + 3 * step, 20, 760}, {40, 70, 600, 640}}; },
         std::nullopt},
        {"more boxes than pieces", [&](int) { return many; }, std::nullopt},
    };
    const QRgb scribble = qRgb(1, 2, 3);
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    for (const Case& c : cases) {
        SoftwareWindow w;
        BoxesBoard board;
        board.boxes = c.boxes(0);
        w.map->setBoardPainter(&board);
        w.render();
        ASSERT_EQ(w.window->rendererInterface()->graphicsApi(), QSGRendererInterface::Software);
        EXPECT_EQ(w.differences().first, 0) << c.what << ": the first frame";
        for (int step = 1; step <= 4; ++step) {
            const bool whole = step == 3;
            board.step = step;
            board.boxes = c.boxes(step);
            if (c.untouched) w.shown.setPixel(*c.untouched, scribble);
            if (whole)
                w.map->requestRedraw();
            else
                w.map->requestAmbientRedraw();
            w.render();
            ASSERT_FALSE(w.map->lastRedrawnRows().empty());
            EXPECT_EQ(w.map->lastRedrawnRows()[0].end - w.map->lastRedrawnRows()[0].begin == 600, whole) << c.what;
            if (c.untouched) {
                EXPECT_EQ(w.shown.pixel(*c.untouched) == scribble, !whole) << c.what << " at step " << step;
                w.shown.setPixel(*c.untouched, w.map->frame().pixel(*c.untouched));
            }
            const auto [count, first] = w.differences();
            EXPECT_EQ(count, 0) << c.what << " at step " << step << ", first at " << first.x() << "," << first.y();
        }
    }
}

}  // namespace TESSAVO_FILE_LOCAL

namespace TESSAVO_FILE_LOCAL {

// Frame after frame of a pulse, the window painting only what it is told changed shows the whole frame at that
// pulse (up to rounding), the bands blended in by the map itself.
TEST(MapSurface, TheSoftwareWindowShowsThePulsingBandsAtEachLevel) {
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    SoftwareWindow w;
    BandBoard board;
    w.map->setBoardPainter(&board);
    w.render();
    ASSERT_EQ(w.window->rendererInterface()->graphicsApi(), QSGRendererInterface::Software);
    SoftwareWindow other;
    BandBoard reference;
    other.map->setBoardPainter(&reference);
    for (const double pulse : {0.6, 0.05, 0.9, 0.4, 1.0, 0.0}) {
        board.pulse = reference.pulse = pulse;
        w.map->requestAmbientRedraw();
        w.render();
        QImage whole(800, 600, QImage::Format_ARGB32_Premultiplied);
        other.map->renderFrame(whole);
        int worst = 0;
        QPoint at;
        for (int y = 0; y < whole.height(); ++y)
            for (int x = 0; x < whole.width(); ++x) {
                const QRgb a = w.shown.pixel(x, y), b = whole.pixel(x, y);
                const int off = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                          std::abs(qBlue(a) - qBlue(b))});
                if (off > worst) worst = off, at = QPoint(x, y);
            }
        EXPECT_LE(worst, 2) << pulse << " at " << at.x() << "," << at.y();
    }
    EXPECT_EQ(board.wholeFrames, 1 + 2);  // the bands were not drawn again after their layer was
}

}  // namespace TESSAVO_FILE_LOCAL

namespace TESSAVO_FILE_LOCAL {

// A step of the board's animation (the first one over the bands and the later ones), a redraw of the board and a
// camera move each ask the window for one frame, which takes what they drew; while nothing changes, nothing is
// asked for.
TEST(MapSurface, EachChangeAsksTheWindowForOneFrame) {
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    SoftwareWindow w;
    BandBoard board;
    w.map->setBoardPainter(&board);
    EXPECT_EQ(w.framesAsked(), 1);
    EXPECT_EQ(w.framesAsked(), 0);
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"the first ambient step", [&] { w.map->requestAmbientRedraw(); }},
        {"a later ambient step", [&] {
             board.pulse = 0.6;
             w.map->requestAmbientRedraw();
         }},
        {"a redraw", [&] { w.map->requestRedraw(); }},
        {"a camera move", [&] { w.map->setCamera(MapCamera{{47.38, 8.55}, 950, 0, 0}, false); }},
    };
    for (const Case& c : cases) {
        const int drawn = w.map->framesRendered();
        c.change();
        EXPECT_EQ(w.framesAsked(), 1) << c.what;
        EXPECT_EQ(w.map->framesRendered(), drawn + 1) << c.what;
        EXPECT_EQ(w.framesAsked(), 0) << c.what;
    }
}

}  // namespace TESSAVO_FILE_LOCAL
