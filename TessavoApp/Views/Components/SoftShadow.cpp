#include "Views/Components/SoftShadow.h"

#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>

#include <algorithm>
#include <cmath>
#include <vector>

namespace tessavo {

namespace {

// One pass of a separable Gaussian over `count` values `stride` apart, through `scratch`.
void blurLine(uchar* line, int count, int stride, const std::vector<float>& kernel, std::vector<float>& scratch) {
    const int half = int(kernel.size() / 2);
    scratch.resize(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        float sum = 0;
        for (int k = -half; k <= half; ++k) {
            const int at = i + k;
            if (at >= 0 && at < count) sum += kernel[std::size_t(k + half)] * line[at * stride];
        }
        scratch[std::size_t(i)] = sum;
    }
    for (int i = 0; i < count; ++i) line[i * stride] = uchar(std::clamp(std::lround(scratch[std::size_t(i)]), 0L, 255L));
}

}  // namespace

SoftShadow::SoftShadow(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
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
    const qreal pad = std::ceil(blurRadius) + std::ceil(std::max(std::abs(offset.x()), std::abs(offset.y())));
    const QSize pixels = ((shapeSize + QSizeF(2 * pad, 2 * pad)) * ratio).toSize();
    if (pixels.isEmpty()) return {};
    QImage mask(pixels, QImage::Format_Alpha8);
    mask.fill(0);
    {
        QPainter painter(&mask);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(ratio, ratio);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(QPointF(pad, pad) + offset, shapeSize), cornerRadius, cornerRadius);
        painter.fillPath(shape, Qt::black);
    }
    const double radius = blurRadius * ratio;
    if (radius > 0) {
        const double deviation = (radius + 1) / 3.3333;
        const int half = int(std::ceil(radius));
        std::vector<float> kernel(std::size_t(2 * half + 1));
        float total = 0;
        for (int k = -half; k <= half; ++k) total += kernel[std::size_t(k + half)] = float(std::exp(-k * k / (2 * deviation * deviation)));
        for (float& weight : kernel) weight /= total;
        std::vector<float> scratch;
        const int stride = int(mask.bytesPerLine());
        for (int y = 0; y < mask.height(); ++y) blurLine(mask.scanLine(y), mask.width(), 1, kernel, scratch);
        for (int x = 0; x < mask.width(); ++x) blurLine(mask.bits() + x, mask.height(), stride, kernel, scratch);
    }
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    painter.drawImage(0, 0, mask);
    painter.end();
    image.setDevicePixelRatio(ratio);
    return image;
}

void SoftShadow::paint(QPainter* painter) {
    const qreal pad = padding();
    const QSizeF shape(width() - 2 * pad, height() - 2 * pad);
    if (shape.width() <= 0 || shape.height() <= 0 || color_.alpha() == 0) return;
    const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1;
    if (image_.isNull() || image_.devicePixelRatio() != ratio)
        image_ = render(shape, cornerRadius_, blurRadius_, color_, {horizontalOffset_, verticalOffset_}, ratio);
    painter->drawImage(QPointF(0, 0), image_);
}

}  // namespace tessavo
