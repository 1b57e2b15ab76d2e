/*
 * Drives a map surface in an offscreen window and checks its camera, the order of its reports and
 * the frames it draws. Input goes to the window as Qt events, and the fixture writes the will,
 * visible and did reports to one list, in which neighbouring visible entries count once. Glides
 * and the wheel's rest run on the fixture's manual clock, so a test has to advance it before such
 * a move can finish. The last two tests send no input and render straight into an image.
 */
#include <gtest/gtest.h>

#include <QPainter>
#include <QQuickWindow>

#include <cmath>

#include "MapSurfaceSupport.h"
#include "Platform/Scheduler.h"
#include "Platform/SettingsStore.h"
#include "Views/Map/MapSurface.h"
#include "Views/Map/MapTileLayer.h"
#include "support/Screenshots.h"

using namespace tessavo;

namespace TESSAVO_FILE_LOCAL {

using map_surface_test::Fixture;

// Records what the board was asked to draw.
struct RecordingBoard final : MapBoardPainter {
    int prepared = 0;
    int painted = 0;
    QPointF centre;
    void prepare(bool) override { ++prepared; }
    // Marks where the projector puts the camera's centre with a 4 by 4 red square, so a test can
    // check the projection both as a number and as a pixel.
    MapBoardFrame paint(QPainter& painter, const QRectF& bounds, const MapProjector& projector) override {
        ++painted;
        centre = projector.pointFor(projector.camera().centerCoordinate);
        painter.fillRect(QRectF(centre - QPointF(2, 2), QSizeF(4, 4)), Qt::red);
        MapBoardFrame frame;
        frame.hasAmbientAnimation = false;
        return frame;
    }
};

// A move carries no button of its own, whatever the caller passes, but reports the left one as
// held; without that it would be a hover and not a drag. A release reports nothing held.
void mouse(QWindow& window, QEvent::Type type, Qt::MouseButton button, const QPoint& at) {
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
    QMouseEvent event(type, at, window.mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : button, held, {});
    QCoreApplication::sendEvent(&window, &event);
}

// The window hands keys to the item with active focus, so a test must give the map focus first.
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
    // 0.25 and 0.3 seconds together outlast the glide, which then has to land exactly on its goal
    // and not merely near it.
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
    // The interrupted glide reports its end before the new one reports its start, so a listener
    // sees the moves one after the other and not nested.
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
    // The move to 560 came while scrolling was off but still updated the last pointer position, so
    // the pan resumes from there: 610 - 560 gives 50, and the ground that was at 500 ends at 550,
    // not 610.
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
    // One notch divides the distance by the fourth root of 2, from 950 to about 799. The four
    // deltas of 30 that follow make a second notch, down to about 672.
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
    // These 40 events are 80 notches, or twenty doublings, far beyond the limit, so the distance
    // has to stop exactly at the minimum.
    for (int i = 0; i < 40; ++i) wheel(240);
    EXPECT_EQ(f.map->displayedCamera().distance, MapCamera::minimumDistance);
    wheel(120, Qt::ControlModifier);
    EXPECT_EQ(f.map->displayedCamera().heading, 15);
    for (int i = 0; i < 20; ++i) wheel(120, Qt::ShiftModifier);
    EXPECT_EQ(f.map->displayedCamera().pitch, MapCamera::maximumPitch);
    // One will for the burst, one did once the wheel rests.
    EXPECT_EQ(f.heard.back(), "visible");
    // The clock has stood still through all the wheel events, so they form one burst however many
    // there were; only now does the rest time run out.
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
    // The clock has not moved yet, so each key must have built on the goal left by the one before,
    // not on the camera on show; otherwise the turn or the tilt would be lost.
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
            // The shift is how far the ground travels on the view, opposite to the key's
            // direction. For Up it is (0, 60), so the ground now at (400, 240) should come to
            // (400, 300).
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
    // Set the camera before collecting the keys: the tiles wanted depend on it, and the surface
    // must later ask for the same ones.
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
    // A dry run with the surface's own projection fills the key list; what it paints does not
    // matter, as renderFrame draws the frame anew.
    BaseMapRenderer().render(frame, f.map->projection(), &wanted, {Qt::white, Qt::gray});
    for (const auto& key : wanted.keys) {
        QImage tile(256, 256, QImage::Format_ARGB32_Premultiplied);
        // Tiles sharing an edge differ by one in x or y, so the parity of x + y gives them
        // different colours.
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
    // The two land colours have grey values of 239 and 227 and the stripe 198, all above 180; only
    // the tile border, at 160, would fall below.
    EXPECT_GT(qGray(light), 180);
    f.map->setAppearance(MapAppearance::dark);
    f.map->renderFrame(frame);
    test_support::saveScreenshot(frame, QStringLiteral("map-tiles-dark.png"));
    // The inserted tiles are unchanged, so the darkening has to come from the drawing.
    EXPECT_LT(qGray(frame.pixel(400, 500)), 90);
    EXPECT_EQ(layer.requestsInFlight(), 0);  // everything was at hand
}
} // namespace TESSAVO_FILE_LOCAL
