/*
 * Builds a soft shadow by drawing the caller's shape into a clear scratch image, keeping only its
 * alpha, blurring that and refilling it with the shadow colour. One path covers the whole device;
 * the other covers only the pixels under an area and returns a sprite that can be laid later. Both
 * replay the painter's transform in the scratch, so the result is laid with the transform reset.
 * Blur is given in points and multiplied by the device pixel ratio before it reaches the pixel
 * passes.
 */
#include "Views/Components/SpriteShadow.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace tessavo {

namespace {

// One box pass of the given radius over the alpha channel, along rows (horizontal) or columns.
void boxPass(std::vector<int>& alpha, int width, int height, int radius, bool horizontal) {
    // Radius 0 leaves the channel as it is. Otherwise each row or column is copied first, because
    // results overwrite the channel while the running sum still needs the old values. Pixels past
    // the ends count as 0 but the divisor stays the full span, so alpha fades at the borders:
    // radius 1 turns 0 0 255 0 0 into 0 85 85 85 0.
    if (radius <= 0) return;
    const int lines = horizontal ? height : width, length = horizontal ? width : height;
    const int step = horizontal ? 1 : width;
    std::vector<int> line(length);
    const int span = 2 * radius + 1;
    for (int l = 0; l < lines; ++l) {
        const int base = horizontal ? l * width : l;
        for (int i = 0; i < length; ++i) line[i] = alpha[base + i * step];
        int sum = 0;
        for (int i = -radius; i <= radius; ++i) sum += (i >= 0 && i < length) ? line[i] : 0;
        for (int i = 0; i < length; ++i) {
            alpha[base + i * step] = sum / span;
            // Slides the window one step by dropping the value that leaves and adding the one that
            // enters, so the cost per pixel does not grow with the radius.
            const int out = i - radius, in = i + radius + 1;
            if (out >= 0) sum -= line[out];
            if (in < length) sum += line[in];
        }
    }
}

}  // namespace

QImage clearSprite(const QSize& pixels, double ratio) {
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    // A new QImage holds undefined pixels, so it must be cleared before anything is blended into
    // it.
    image.fill(Qt::transparent);
    return image;
}

namespace {

// Blurs the alpha of `scratch` by `blurPixels` and turns it into the shadow colour.
void blurIntoShadow(QImage& scratch, double blurPixels, const QColor& color) {
    // Blur 6 gives radius 2, and three passes spread the shape by up to 6 pixels. A blur below 1.5
    // pixels rounds to radius 0, and the shape is then only recoloured.
    const int width = scratch.width(), height = scratch.height();
    std::vector<int> alpha(std::size_t(width) * height);
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(scratch.constScanLine(y));
        for (int x = 0; x < width; ++x) alpha[std::size_t(y) * width + x] = qAlpha(row[x]);
    }
    // Three box passes of a third of the blur each come close to a Gaussian of that spread.
    const int radius = std::max(0, int(std::lround(blurPixels / 3)));
    for (int pass = 0; pass < 3; ++pass) {
        boxPass(alpha, width, height, radius, true);
        boxPass(alpha, width, height, radius, false);
    }
    const QRgb tint = color.rgba();
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(scratch.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // The colour's own alpha scales the mask, and each component is multiplied by the
            // result because the image is premultiplied: red 200 at alpha 128 under full coverage
            // is stored as 100.
            const int a = alpha[std::size_t(y) * width + x] * qAlpha(tint) / 255;
            row[x] = qRgba(qRed(tint) * a / 255, qGreen(tint) * a / 255, qBlue(tint) * a / 255, a);
        }
    }
}

}  // namespace

void drawSoftShadow(QPainter& painter, const QPointF& offset, double blur, const QColor& color,
                    const std::function<void(QPainter&)>& drawShape) {
    QPaintDevice* device = painter.device();
    if (!device) return;
    const double ratio = device->devicePixelRatioF();
    const int width = device->width(), height = device->height();
    QImage scratch = clearSprite(QSize(width, height), ratio);
    {
        // The inner block ends this painter before the blur reads and rewrites the pixels. The
        // offset is applied after the transform is set, so it is measured in the shape's own
        // coordinates and turns and scales with them.
        QPainter shape(&scratch);
        shape.setRenderHint(QPainter::Antialiasing);
        shape.setTransform(painter.transform());
        shape.translate(offset);
        drawShape(shape);
    }
    blurIntoShadow(scratch, blur * ratio, color);
    painter.save();
    painter.resetTransform();
    painter.drawImage(QPointF(0, 0), scratch);
    painter.restore();
}

SoftShadowSprite softShadowWithin(QPainter& painter, const QRectF& area, const QPointF& offset, double blur,
                                  const QColor& color, const std::function<void(QPainter&)>& drawShape) {
    QPaintDevice* device = painter.device();
    if (!device) return {};
    const double ratio = device->devicePixelRatioF();
    const QRectF logical = painter.transform().mapRect(area);
    // Rounded outwards to whole pixels: at ratio 2, x 10.3 with width 20 becomes 20.6 to 60.6,
    // then pixels 20 to 61. The area must leave room for the offset and blur, since whatever falls
    // outside the scratch is cut off.
    const QRect pixels = QRectF(logical.topLeft() * ratio, logical.size() * ratio).toAlignedRect();
    if (pixels.isEmpty()) return {};
    // Made at ratio 1 because the scaling is written out in the painter below; with the real ratio
    // set here it would be applied twice.
    QImage scratch = clearSprite(pixels.size(), 1);
    {
        QPainter shape(&scratch);
        shape.setRenderHint(QPainter::Antialiasing);
        // A point passes through these steps from last to first: offset, the painter's transform,
        // scaling to pixels, then the shift that brings the area's corner to 0, 0.
        shape.translate(-QPointF(pixels.topLeft()));
        shape.scale(ratio, ratio);
        shape.setTransform(painter.transform(), true);
        shape.translate(offset);
        drawShape(shape);
    }
    blurIntoShadow(scratch, blur * ratio, color);
    // Set only after drawing and blurring, so that the pixels are laid back one to one at a
    // position in points.
    scratch.setDevicePixelRatio(ratio);
    return {scratch, QPointF(pixels.topLeft()) / ratio};
}

void drawSoftShadowSprite(QPainter& painter, const SoftShadowSprite& sprite) {
    // A null image is what softShadowWithin returns without a device or with an empty area.
    if (sprite.image.isNull()) return;
    painter.save();
    painter.resetTransform();
    painter.drawImage(sprite.at, sprite.image);
    painter.restore();
}

void drawSoftShadowWithin(QPainter& painter, const QRectF& area, const QPointF& offset, double blur,
                          const QColor& color, const std::function<void(QPainter&)>& drawShape) {
    drawSoftShadowSprite(painter, softShadowWithin(painter, area, offset, blur, color, drawShape));
}

}  // namespace tessavo
