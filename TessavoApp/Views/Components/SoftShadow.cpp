/*
 * Draws the blurred shadow of a rounded rectangle as a Qt Quick item, rendering it once into an
 * image that later paints reuse. The setters drop that image and ask for a repaint; the next paint
 * renders it anew. The item's size includes a margin on every side for blur and offset, so the
 * shape itself is smaller than the item.
 */
#include "Views/Components/SoftShadow.h"

#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>

#include "Views/Components/SpriteShadow.h"

#include <algorithm>
#include <cmath>

namespace tessavo {

SoftShadow::SoftShadow(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    // paint() does not compare the cached image's size with the item's, so a resize has to drop
    // the image here.
    connect(this, &QQuickItem::widthChanged, this, [this] { image_ = {}; });
    connect(this, &QQuickItem::heightChanged, this, [this] { image_ = {}; });
}

void SoftShadow::changed() {
    image_ = {};
    emit lookChanged();
    update();
}

void SoftShadow::setCornerRadius(qreal radius) {
    if (qFuzzyCompare(cornerRadius_, radius)) return;
    cornerRadius_ = radius;
    changed();
}

void SoftShadow::setBlurRadius(qreal radius) {
    // Clamped before the comparison, so a negative radius is treated as zero throughout.
    radius = std::max(radius, 0.0);
    if (qFuzzyCompare(blurRadius_, radius)) return;
    blurRadius_ = radius;
    changed();
}

void SoftShadow::setColor(const QColor& color) {
    if (color_ == color) return;
    color_ = color;
    changed();
}

void SoftShadow::setHorizontalOffset(qreal offset) {
    if (qFuzzyCompare(horizontalOffset_, offset)) return;
    horizontalOffset_ = offset;
    changed();
}

void SoftShadow::setVerticalOffset(qreal offset) {
    if (qFuzzyCompare(verticalOffset_, offset)) return;
    verticalOffset_ = offset;
    changed();
}

qreal SoftShadow::padding() const {
    return std::ceil(blurRadius_) + std::ceil(std::max(std::abs(horizontalOffset_), std::abs(verticalOffset_)));
}

QImage SoftShadow::render(const QSizeF& shapeSize, qreal cornerRadius, qreal blurRadius, const QColor& color,
                          const QPointF& offset, qreal ratio) {
    // Must stay the same sum as padding(), because paint() takes that margin off the item's size
    // and this adds it back. With blur 7.5 and offset (0, -3.2) it is 8 + 4 = 12; a 100 by 40
    // shape at ratio 2 then needs 248 by 128 pixels.
    const qreal pad = std::ceil(blurRadius) + std::ceil(std::max(std::abs(offset.x()), std::abs(offset.y())));
    const QSize pixels = ((shapeSize + QSizeF(2 * pad, 2 * pad)) * ratio).toSize();
    if (pixels.isEmpty()) return {};
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(ratio);
    QPainter painter(&image);
    drawSoftShadowWithin(painter, QRectF(QPointF(0, 0), QSizeF(pixels) / ratio), offset, blurRadius, color,
                         [&](QPainter& shape) {
                             QPainterPath path;
                             path.addRoundedRect(QRectF(QPointF(pad, pad), shapeSize), cornerRadius, cornerRadius);
                             shape.fillPath(path, Qt::black);
                         });
    painter.end();
    return image;
}

void SoftShadow::paint(QPainter* painter) {
    const qreal pad = padding();
    const QSizeF shape(width() - 2 * pad, height() - 2 * pad);
    if (shape.width() <= 0 || shape.height() <= 0 || color_.alpha() == 0) return;
    const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1;
    // A window moved to a screen with another pixel ratio gets a fresh image, not a scaled one.
    if (image_.isNull() || image_.devicePixelRatio() != ratio)
        image_ = render(shape, cornerRadius_, blurRadius_, color_, {horizontalOffset_, verticalOffset_}, ratio);
    painter->drawImage(QPointF(0, 0), image_);
}

}  // namespace tessavo
