#pragma once

#include <QColor>
#include <QPointF>
#include <QRectF>

#include <functional>

class QImage;
class QPainter;
class QSize;

namespace tessavo {

// A clear premultiplied image of `pixels` at `ratio` device pixels per point (null when it cannot be made).
QImage clearSprite(const QSize& pixels, double ratio);

// A soft drop shadow, drawn once into a sprite: the shape is drawn in the shadow colour into a scratch image,
// blurred (three box passes, close to a Gaussian of the given blur radius) and laid under the shape at the
// offset. Only for sprites that are cached; far too slow per frame.
void drawSoftShadow(QPainter& painter, const QPointF& offset, double blur, const QColor& color,
                    const std::function<void(QPainter&)>& drawShape);

// The same within `area` (the painter's coordinates) alone, for a small shape drawn once per frame: the
// scratch image covers only that area, so its cost follows the shape's size, not the canvas's.
void drawSoftShadowWithin(QPainter& painter, const QRectF& area, const QPointF& offset, double blur,
                          const QColor& color, const std::function<void(QPainter&)>& drawShape);

}  // namespace tessavo
