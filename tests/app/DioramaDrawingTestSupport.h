#pragma once

#include <QDir>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "Views/Diorama/QPainterDioramaCanvas.h"
#include "RecordingDioramaCanvas.h"
#include "Views/Diorama/TactileDiorama3DRenderer.h"
#include "support/Screenshots.h"

namespace tessavo::diorama_test {

using Op = RecordingDioramaCanvas::Op;
using Kind = RecordingDioramaCanvas::Kind;

// Six corners around a centre, the first at 30° (y down), as the board projects a flat top.
inline std::vector<QPointF> hexRing(const QPointF& center, double radius) {
    std::vector<QPointF> ring;
    for (int i = 0; i < 6; ++i) {
        const double a = (30 + 60 * i) * 3.14159265358979323846 / 180;
        ring.emplace_back(center.x() + radius * std::cos(a), center.y() + radius * std::sin(a));
    }
    return ring;
}

inline std::vector<Op> opsOfKind(const RecordingDioramaCanvas& canvas, Kind kind) {
    std::vector<Op> out;
    for (const Op& op : canvas.ops())
        if (op.kind == kind) out.push_back(op);
    return out;
}

inline int countIn(const RecordingDioramaCanvas& canvas, Kind kind, const QColor& color) {
    int n = 0;
    for (const Op& op : canvas.ops())
        if (op.kind == kind && sameColor(op.color, color)) ++n;
    return n;
}

// Straight (not premultiplied) components 0 ... 1 of the pixel under a point.
inline QColor pixelAt(const QImage& image, const QPointF& at) {
    const QPoint p = (at * image.devicePixelRatio()).toPoint();
    return image.pixelColor(p);
}

// Draws through the QPainter canvas on an image of `size` points at `pixelsPerPoint` (a high-density screen by
// default, so the saved pictures show the detail).
inline QImage drawn(const QSize& size, const std::function<void(DioramaCanvas&)>& draw,
                    const QColor& background = Qt::transparent, double pixelsPerPoint = 3) {
    QImage image(size * pixelsPerPoint, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(pixelsPerPoint);
    image.fill(background);
    QPainter painter(&image);
    {
        QPainterDioramaCanvas canvas(painter);
        draw(canvas);
    }
    return image;
}

inline void keepForViewing(const QImage& image, const QString& name) {
    test_support::saveScreenshot(image, name + QStringLiteral(".png"), QStringLiteral("diorama"));
}

}  // namespace tessavo::diorama_test
