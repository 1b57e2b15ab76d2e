#include <gtest/gtest.h>

#include <QPainter>
#include <QQuickRenderControl>
#include <QQuickRenderTarget>
#include <QQuickWindow>

#include <cmath>
#include <functional>

#include "Platform/Scheduler.h"
#include "Platform/SettingsStore.h"
#include "Views/Map/MapSurface.h"
#include "Views/Map/MapTileLayer.h"
#include "support/Screenshots.h"

using namespace tessavo;

namespace TESSAVO_FILE_LOCAL {

// A map in a window on the offscreen platform, on a test clock.
struct Fixture {
    QQuickWindow window;
    MapSurface* map = nullptr;
    std::shared_ptr<ManualScheduler> clock = std::make_shared<ManualScheduler>();
    std::vector<std::string> heard;

    Fixture() {
        window.resize(800, 600);
        map = new MapSurface(window.contentItem());
        map->setSize(QSizeF(800, 600));
        map->setScheduler(clock);
        map->setCamera(MapCamera{{47.37, 8.54}, 950, 0, 0}, false);
        QObject::connect(map, &MapSurface::regionWillChange, [this](bool a) { heard.push_back(a ? "will+" : "will"); });
        QObject::connect(map, &MapSurface::visibleRegionChanged, [this] {
            if (heard.empty() || heard.back() != "visible") heard.push_back("visible");
        });
        QObject::connect(map, &MapSurface::regionDidChange, [this](bool a) { heard.push_back(a ? "did+" : "did"); });
    }
};

// Records what the board was asked to draw.
struct RecordingBoard final : MapBoardPainter {
    int prepared = 0;
    int painted = 0;
    QPointF centre;
    void prepare(bool) override { ++prepared; }
    MapBoardFrame paint(QPainter& painter, const QRectF& bounds, const MapProjector& projector) override {
        ++painted;
        centre = projector.pointFor(projector.camera().centerCoordinate);
        painter.fillRect(QRectF(centre - QPointF(2, 2), QSizeF(4, 4)), Qt::red);
        MapBoardFrame frame;
        frame.hasAmbientAnimation = false;
        return frame;
    }
};

void mouse(QWindow& window, QEvent::Type type, Qt::MouseButton button, const QPoint& at) {
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
    QMouseEvent event(type, at, window.mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : button, held, {});
    QCoreApplication::sendEvent(&window, &event);
}

void key(QWindow& window, int code, Qt::KeyboardModifiers modifiers = {}) {
    QKeyEvent press(QEvent::KeyPress, code, modifiers);
    QCoreApplication::sendEvent(&window, &press);
}

TEST(MapSurface, ACameraChangeReportsWillThenVisibleThenDid) {
    Fixture f;
    f.map->setCamera(MapCamera{{47.38, 8.55}, 800, 20, 10}, false);
    EXPECT_EQ(f.heard, (std::vector<std::string>{"will", "visible", "did"}));
    f.heard.clear();

    f.map->setCamera(MapCamera{{47.39, 8.56}, 900, 40, 90}, true);
    EXPECT_EQ(f.heard, (std::vector<std::string>{"will+"}));
    EXPECT_EQ(f.map->camera().heading, 90);  // the camera it is heading to
    f.clock->advance(0.25);
    EXPECT_GT(f.map->displayedCamera().heading, 10);
    EXPECT_LT(f.map->displayedCamera().heading, 90);
    f.clock->advance(0.3);
    EXPECT_EQ(f.heard, (std::vector<std::string>{"will+", "visible", "did+"}));
    EXPECT_EQ(f.map->displayedCamera(), (MapCamera{{47.39, 8.56}, 900, 40, 90}));
    EXPECT_FALSE(f.map->isAnimating());
}

TEST(MapSurface, ANewMoveEndsTheOneUnderWayFirst) {
    Fixture f;
    f.map->setCamera(MapCamera{{47.39, 8.56}, 900, 0, 0}, true);
    f.clock->advance(0.1);
    f.heard.clear();
    f.map->setCenter(LocationCoordinate2D{47.3, 8.5}, true);
    EXPECT_EQ(f.heard, (std::vector<std::string>{"did+", "will+"}));
    f.clock->advance(1);
    EXPECT_EQ(f.map->displayedCamera().centerCoordinate, (LocationCoordinate2D{47.3, 8.5}));
}

TEST(MapSurface, DraggingPansUnderThePointerAndHonoursTheScrollFlagAtTheNextMove) {
    Fixture f;
    const QPointF start(400, 300);
    const auto grabbed = f.map->coordinateFor(start);
    ASSERT_TRUE(grabbed);
    mouse(f.window, QEvent::MouseButtonPress, Qt::LeftButton, start.toPoint());
    mouse(f.window, QEvent::MouseMove, Qt::NoButton, QPoint(450, 320));
    mouse(f.window, QEvent::MouseMove, Qt::NoButton, QPoint(500, 350));
    // The grabbed ground stays under the pointer.
    const QPointF under = f.map->pointFor(*grabbed);
    EXPECT_NEAR(under.x(), 500, 0.5);
    EXPECT_NEAR(under.y(), 350, 0.5);

    f.map->setScrollEnabled(false);
    const MapCamera locked = f.map->displayedCamera();
    mouse(f.window, QEvent::MouseMove, Qt::NoButton, QPoint(560, 380));
    EXPECT_EQ(f.map->displayedCamera(), locked);
    f.map->setScrollEnabled(true);
    // The next move pans again, by the pointer's motion since the last move it saw; what the pointer did while
    // scrolling was off is lost.
    mouse(f.window, QEvent::MouseMove, Qt::NoButton, QPoint(600, 380));
    mouse(f.window, QEvent::MouseMove, Qt::NoButton, QPoint(610, 380));
    const QPointF moved = f.map->pointFor(*grabbed);
    EXPECT_NEAR(moved.x(), 500 + (610 - 560), 0.5);
    mouse(f.window, QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(610, 380));
    EXPECT_EQ(f.heard.front(), "will");
    EXPECT_EQ(f.heard.back(), "did");
    EXPECT_EQ(std::count(f.heard.begin(), f.heard.end(), "will"), 1);
}

TEST(MapSurface, TheWheelZoomsAboutThePointerWithinTheLimitsAndModifiersTurnAndTilt) {
    Fixture f;
    const QPointF pointer(200, 150);
    const auto held = f.map->coordinateFor(pointer);
    auto wheel = [&](int delta, Qt::KeyboardModifiers modifiers = {}) {
        QWheelEvent event(pointer, f.window.mapToGlobal(pointer), QPoint(), QPoint(0, delta), Qt::NoButton,
                          modifiers, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&f.window, &event);
    };
    // One notch is a gentle step (four make a doubling); a touchpad's small deltas add up to the same.
    wheel(120);
    EXPECT_NEAR(f.map->displayedCamera().distance, 950 / std::pow(2.0, 0.25), 1e-6);
    for (int i = 0; i < 4; ++i) wheel(30);
    EXPECT_NEAR(f.map->displayedCamera().distance, 950 / std::sqrt(2.0), 1e-6);
    for (int i = 0; i < 4; ++i) wheel(-30);
    wheel(-120);
    EXPECT_NEAR(f.map->displayedCamera().distance, 950, 1e-6);
    wheel(240);
    const QPointF still = f.map->pointFor(*held);
    EXPECT_NEAR(still.x(), pointer.x(), 0.5);
    EXPECT_NEAR(still.y(), pointer.y(), 0.5);
    for (int i = 0; i < 40; ++i) wheel(240);
    EXPECT_EQ(f.map->displayedCamera().distance, MapCamera::minimumDistance);
    wheel(120, Qt::ControlModifier);
    EXPECT_EQ(f.map->displayedCamera().heading, 15);
    for (int i = 0; i < 20; ++i) wheel(120, Qt::ShiftModifier);
    EXPECT_EQ(f.map->displayedCamera().pitch, MapCamera::maximumPitch);
    // One will for the burst, one did once the wheel rests.
    EXPECT_EQ(f.heard.back(), "visible");
    f.clock->advance(MapSurface::wheelSettleSeconds + 0.01);
    EXPECT_EQ(f.heard.back(), "did");
    EXPECT_EQ(std::count(f.heard.begin(), f.heard.end(), "will"), 1);
}

TEST(MapSurface, KeysTurnAndTiltTheCamera) {
    Fixture f;
    f.map->forceActiveFocus();
    key(f.window, Qt::Key_Right, Qt::ShiftModifier);
    key(f.window, Qt::Key_Up, Qt::ShiftModifier);
    key(f.window, Qt::Key_Plus);
    EXPECT_EQ(f.map->camera().heading, 15);
    EXPECT_EQ(f.map->camera().pitch, 10);
    EXPECT_NEAR(f.map->camera().distance, 950 / 1.5, 1e-9);
    f.clock->advance(1);
    EXPECT_EQ(f.map->displayedCamera().heading, 15);
}

// An arrow key moves the map by a tenth of the view's shorter side (60 points in an 800 × 600 view), tilted or
// not: the ground that far from the middle, in the key's direction, comes to the middle.
TEST(MapSurface, ArrowKeysPanByAShareOfTheView) {
    for (const double pitch : {0.0, 60.0}) {
        Fixture f;
        f.map->setCamera(MapCamera{{47.37, 8.54}, 950, pitch, 0}, false);
        f.map->forceActiveFocus();
        const QPointF middle(400, 300);
        const std::vector<std::pair<int, QPointF>> keys{
            {Qt::Key_Up, {0, 60}}, {Qt::Key_Down, {0, -60}}, {Qt::Key_Left, {60, 0}}, {Qt::Key_Right, {-60, 0}}};
        for (const auto& [code, shift] : keys) {
            const auto ground = f.map->coordinateFor(middle - shift);
            ASSERT_TRUE(ground);
            key(f.window, code);
            f.clock->advance(1);
            const QPointF moved = f.map->pointFor(*ground);
            EXPECT_NEAR(moved.x(), middle.x(), 0.5) << "pitch " << pitch << " key " << code;
            EXPECT_NEAR(moved.y(), middle.y(), 0.5) << "pitch " << pitch << " key " << code;
        }
    }
}

TEST(MapSurface, AFrameIsTheBaseMapAndThenTheBoardThroughTheSameProjection) {
    Fixture f;
    RecordingBoard board;
    f.map->setBoardPainter(&board);
    f.map->setAppearance(MapAppearance::light);
    QImage frame(800, 600, QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::black);
    f.map->renderFrame(frame);
    EXPECT_EQ(board.painted, 1);
    EXPECT_NEAR(board.centre.x(), 400, 1e-6);
    EXPECT_EQ(frame.pixel(400, 300), qRgb(255, 0, 0));   // the board on top
    EXPECT_EQ(frame.pixel(100, 100), f.map->property("lightGroundColor").value<QColor>().rgb());  // the styled ground below
    EXPECT_FALSE(f.map->isAttributionShown());  // no map tile shows, so no attribution is owed
    f.map->setAppearance(MapAppearance::dark);
    f.map->renderFrame(frame);
    EXPECT_EQ(frame.pixel(100, 100), f.map->property("darkGroundColor").value<QColor>().rgb());
    EXPECT_TRUE(f.map->isDark());
}

TEST(MapSurface, TilesAtHandAreDrawnInPerspectiveAndTintedWhenDark) {
    Fixture f;
    auto settings = std::make_shared<InMemorySettingsStore>();
    settings->setValue(MapTileSource::templateKey, QStringLiteral("http://127.0.0.1:9/{z}/{x}/{y}.png"));
    MapTileLayer layer(settings, f.clock, QString());
    f.map->setTileLayer(&layer);
    f.map->setCamera(MapCamera{{47.3769, 8.5417}, 900, 55, 30}, false);
    f.map->setAppearance(MapAppearance::light);
    int attributionChanges = 0;
    QObject::connect(f.map, &MapSurface::attributionShownChanged, [&] { ++attributionChanges; });
    // Every tile the view asks for, as a street-map-like checker: land and a blue stripe.
    QImage frame(800, 600, QImage::Format_ARGB32_Premultiplied);
    struct Wanted final : MapTileLookup {
        std::vector<MapTileKey> keys;
        const QImage* tile(const MapTileKey& key, bool want) override {
            if (want) keys.push_back(key);
            return nullptr;
        }
    } wanted;
    BaseMapRenderer().render(frame, f.map->projection(), &wanted, {Qt::white, Qt::gray});
    for (const auto& key : wanted.keys) {
        QImage tile(256, 256, QImage::Format_ARGB32_Premultiplied);
        tile.fill((key.x + key.y) % 2 ? qRgb(242, 239, 233) : qRgb(222, 236, 214));
        QPainter p(&tile);
        p.fillRect(QRect(0, 100, 256, 40), QColor(170, 211, 223));
        p.setPen(QPen(QColor(160, 160, 160), 2));
        p.drawRect(tile.rect());
        layer.insertTile(key, tile);
    }
    f.map->renderFrame(frame);
    test_support::saveScreenshot(frame, QStringLiteral("map-tiles-light.png"));
    EXPECT_TRUE(f.map->isAttributionShown());
    EXPECT_EQ(attributionChanges, 1);
    const QRgb light = frame.pixel(400, 500);
    EXPECT_GT(qGray(light), 180);
    f.map->setAppearance(MapAppearance::dark);
    f.map->renderFrame(frame);
    test_support::saveScreenshot(frame, QStringLiteral("map-tiles-dark.png"));
    EXPECT_LT(qGray(frame.pixel(400, 500)), 90);
    EXPECT_EQ(layer.requestsInFlight(), 0);  // everything was at hand
}
} // namespace TESSAVO_FILE_LOCAL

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
