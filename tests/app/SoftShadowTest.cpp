#include <QImage>

#include <gtest/gtest.h>

#include "Views/Components/SoftShadow.h"

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

// The shadow drawn in place of a shader effect: the shape's colour under its middle, fading out over the blur
// radius around it, moved by the offset, and clear at the edge of the image.
TEST(SoftShadow, BlursTheRoundedShapeOverItsRadiusAroundTheOffsetShape) {
    const QColor color(10, 20, 40, 100);
    const QImage image = SoftShadow::render(QSizeF(100, 60), 12, 10, color, QPointF(0, 4), 2);
    // 10 of blur and 4 of offset on every side, at twice the points.
    ASSERT_EQ(image.size(), QSize(2 * 128, 2 * 88));
    EXPECT_EQ(image.devicePixelRatio(), 2);
    const auto alphaAt = [&](double x, double y) { return qAlpha(image.pixel(int(x * 2), int(y * 2))); };
    EXPECT_NEAR(alphaAt(64, 48), 100, 1);
    EXPECT_EQ(alphaAt(0, 0), 0);
    EXPECT_EQ(alphaAt(127.5, 87.5), 0);
    // Half as dark on the shape's moved edge, fading both ways.
    EXPECT_NEAR(alphaAt(64, 18), 50, 8);
    EXPECT_LT(alphaAt(64, 12), alphaAt(64, 18));
    EXPECT_GT(alphaAt(64, 24), alphaAt(64, 18));
    // Below the shape the offset carries the shadow further than above it.
    EXPECT_GT(alphaAt(64, 80), alphaAt(64, 8));
    // The colour itself is the given one, premultiplied.
    const QRgb middle = image.pixel(128, 96);
    EXPECT_NEAR(qRed(middle), 10 * 100 / 255, 1);
    EXPECT_NEAR(qBlue(middle), 40 * 100 / 255, 1);
}

}  // namespace TESSAVO_FILE_LOCAL
}  // namespace tessavo
