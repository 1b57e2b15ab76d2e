#pragma once

#include <QColor>
#include <QImage>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace tessavo {

// The soft shadow of a rounded rectangle: its shape blurred in one colour (the sprites' shadow blur), moved by an offset. It is
// blurred once into an image and drawn again only when its size or look changes, and it looks the same on every
// scene backend (the software one draws no shader effects). The item reaches `padding` beyond the shape on every
// side, where the blur and the offset spread: fill the shape's item with margins of -padding.
class SoftShadow : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal cornerRadius READ cornerRadius WRITE setCornerRadius NOTIFY lookChanged)
    // How far the blur reaches beyond the shape, in points.
    Q_PROPERTY(qreal blurRadius READ blurRadius WRITE setBlurRadius NOTIFY lookChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY lookChanged)
    Q_PROPERTY(qreal horizontalOffset READ horizontalOffset WRITE setHorizontalOffset NOTIFY lookChanged)
    Q_PROPERTY(qreal verticalOffset READ verticalOffset WRITE setVerticalOffset NOTIFY lookChanged)
    Q_PROPERTY(qreal padding READ padding NOTIFY lookChanged)

public:
    explicit SoftShadow(QQuickItem* parent = nullptr);

    qreal cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(qreal radius);
    qreal blurRadius() const { return blurRadius_; }
    void setBlurRadius(qreal radius);
    QColor color() const { return color_; }
    void setColor(const QColor& color);
    qreal horizontalOffset() const { return horizontalOffset_; }
    void setHorizontalOffset(qreal offset);
    qreal verticalOffset() const { return verticalOffset_; }
    void setVerticalOffset(qreal offset);
    qreal padding() const;

    // The shadow of a shape of `shapeSize` points, `ratio` device pixels a point, as the item draws it (the item's
    // size: the shape's and `padding` on each side).
    static QImage render(const QSizeF& shapeSize, qreal cornerRadius, qreal blurRadius, const QColor& color,
                         const QPointF& offset, qreal ratio);

    void paint(QPainter* painter) override;

signals:
    void lookChanged();

private:
    void changed();

    qreal cornerRadius_ = 0;
    qreal blurRadius_ = 0;
    QColor color_ = Qt::transparent;
    qreal horizontalOffset_ = 0;
    qreal verticalOffset_ = 0;
    QImage image_;
};

}  // namespace tessavo
