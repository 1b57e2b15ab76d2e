/*
 * Checks the arithmetic that turns ground coordinates into view points and back, at several tilts,
 * headings and distances. Each projection is built from one camera and the shared view size and is
 * then only queried, so the tests share no changing state. The clamping test looks at the camera
 * alone, without a projection.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Views/Map/MapProjection.h"

using namespace tessavo;

namespace TESSAVO_FILE_LOCAL {

// The middle of this view is (640, 400), which the tests below use as a literal, so both must
// change together.
const QSizeF viewSize(1280, 800);

MapCamera cameraAt(double pitch, double heading, double distance = 950) {
    return MapCamera{{47.3769, 8.5417}, distance, pitch, heading};
}

TEST(MapProjection, PointToCoordinateToPointRoundTripsWithinAHundredthOfAPoint) {
    for (const double pitch : {0.0, 60.0}) {
        for (const double heading : {0.0, 37.5, 211.0}) {
            const MapProjection projection(cameraAt(pitch, heading), viewSize);
            for (const QPointF point : {QPointF(640, 400), QPointF(1, 1), QPointF(1279, 799), QPointF(100, 700),
                                        QPointF(1200, 50), QPointF(640, 5)}) {
                const auto coordinate = projection.coordinateFor(point);
                ASSERT_TRUE(coordinate) << pitch << " " << heading << " " << point.x() << "," << point.y();
                const QPointF back = projection.pointFor(*coordinate);
                EXPECT_NEAR(back.x(), point.x(), 0.01) << pitch << " " << heading;
                EXPECT_NEAR(back.y(), point.y(), 0.01) << pitch << " " << heading;
            }
        }
    }
}

TEST(MapProjection, TheCentreIsInTheMiddleAndNorthIsUpUnlessTurned) {
    const MapCamera camera = cameraAt(0, 0);
    // A thousandth of a degree of latitude is about 111 m, roughly 175 points at this distance, so
    // the point stays inside the view.
    const LocationCoordinate2D north{camera.centerCoordinate.latitude + 0.001, camera.centerCoordinate.longitude};
    const MapProjection flat(camera, viewSize);
    const QPointF centre = flat.pointFor(camera.centerCoordinate);
    EXPECT_NEAR(centre.x(), 640, 1e-6);
    EXPECT_NEAR(centre.y(), 400, 1e-6);
    EXPECT_NEAR(flat.pointFor(north).x(), 640, 1e-6);
    EXPECT_LT(flat.pointFor(north).y(), 400);
    // Facing east, north is to the left.
    const MapProjection east(cameraAt(0, 90), viewSize);
    EXPECT_LT(east.pointFor(north).x(), 640);
    EXPECT_NEAR(east.pointFor(north).y(), 400, 1e-6);
    // The view is 30 degrees high: at 950 m it shows about 509 m from top to bottom.
    const double metresPerPoint = 2 * 950 * std::tan(15 * M_PI / 180) / 800;
    EXPECT_NEAR(flat.pointsPerMeterAtCenter(), 1 / metresPerPoint, 1e-9);
}

TEST(MapProjection, TiltingBringsTheFarGroundUpAndShrinksIt) {
    const MapCamera camera = cameraAt(60, 0);
    const MapProjection tilted(camera, viewSize);
    const LocationCoordinate2D north{camera.centerCoordinate.latitude + 0.002, camera.centerCoordinate.longitude};
    const LocationCoordinate2D south{camera.centerCoordinate.latitude - 0.002, camera.centerCoordinate.longitude};
    const double up = 400 - tilted.pointFor(north).y(), down = tilted.pointFor(south).y() - 400;
    EXPECT_GT(up, 0);
    EXPECT_GT(down, up);  // nearer ground looks bigger
}

TEST(MapProjection, InvalidBehindTheEyeAndAboveTheHorizon) {
    // At pitch 70 and 200 m the eye stands about 188 m south of the centre, while the point tested
    // next lies some 5.5 km south.
    const MapCamera camera = cameraAt(70, 0, 200);
    const MapProjection projection(camera, viewSize);
    // Far south of the eye: behind it.
    const QPointF behind = projection.pointFor({camera.centerCoordinate.latitude - 0.05, camera.centerCoordinate.longitude});
    EXPECT_FALSE(MapProjector::isValid(behind));
    // A point high above the view looks above the horizon.
    EXPECT_FALSE(projection.coordinateFor(QPointF(640, -5000)));
    EXPECT_FALSE(projection.coordinateFor(QPointF(std::nan(""), 10)));
    // Every point of the view itself still meets the ground at the greatest tilt.
    EXPECT_TRUE(projection.coordinateFor(QPointF(0, 0)));
    // The middle of the view looks 20 degrees below the horizon here and the top edge 15 degrees
    // higher, so even the upper corners still look 5 degrees down.
    EXPECT_TRUE(projection.coordinateFor(QPointF(1280, 0)));
}

TEST(MapCamera, ClampsToTheZoomAndTiltLimitsAndWrapsTheHeading) {
    struct Case {
        MapCamera in;
        MapCamera out;
    };
    // Distance, pitch and latitude stop at their limits, while heading and longitude wrap: -90
    // becomes 270, 720 becomes 0 and longitude 190 becomes -170. A NaN is replaced field by field,
    // so the valid longitude beside it survives.
    const Case cases[] = {
        {{{10, 20}, 5, -10, -90}, {{10, 20}, MapCamera::minimumDistance, 0, 270}},
        {{{10, 20}, 1e9, 89, 720}, {{10, 20}, MapCamera::maximumDistance, MapCamera::maximumPitch, 0}},
        {{{89, 190}, 950, 32, 359.5}, {{mercator::maximumLatitude, -170}, 950, 32, 359.5}},
        {{{std::nan(""), 20}, std::nan(""), std::nan(""), std::nan("")}, {{0, 20}, 950, 0, 0}},
    };
    for (const auto& c : cases) {
        const MapCamera out = c.in.clamped();
        EXPECT_NEAR(out.centerCoordinate.latitude, c.out.centerCoordinate.latitude, 1e-9);
        EXPECT_NEAR(out.centerCoordinate.longitude, c.out.centerCoordinate.longitude, 1e-9);
        EXPECT_EQ(out.distance, c.out.distance);
        EXPECT_EQ(out.pitch, c.out.pitch);
        EXPECT_NEAR(out.heading, c.out.heading, 1e-9);
    }
}

TEST(MapProjection, WorksAcrossTheDateLine) {
    const MapCamera camera{{-17.7, 179.9995}, 950, 30, 0};
    const MapProjection projection(camera, viewSize);
    // The point is 0.001 degrees east of the centre, about 106 m, though plain subtraction of the
    // longitudes gives -359.999. It must land a little right of the middle.
    const QPointF across = projection.pointFor({-17.7, -179.9995});
    ASSERT_TRUE(MapProjector::isValid(across));
    EXPECT_GT(across.x(), 640);
    EXPECT_LT(across.x(), 1280);
    const auto back = projection.coordinateFor(across);
    ASSERT_TRUE(back);
    // The way back must give the wrapped longitude, not 180.0005.
    EXPECT_NEAR(back->longitude, -179.9995, 1e-9);
}
} // namespace TESSAVO_FILE_LOCAL
