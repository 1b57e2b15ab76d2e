#pragma once

#include <QColor>
#include <QPointF>

#include <functional>

class QPainter;

namespace tessavo {

// A soft drop shadow, drawn once into a sprite: the shape is drawn in the shadow colour into a scratch image,
// blurred (three box passes, close to a Gaussian of the given blur radius) and laid under the shape at the
// offset. Only for sprites that are cached; far too slow per frame.
void drawSoftShadow(QPainter& painter, const QPointF& offset, double blur, const QColor& color,
                    const std::function<void(QPainter&)>& drawShape);

}  // namespace tessavo
