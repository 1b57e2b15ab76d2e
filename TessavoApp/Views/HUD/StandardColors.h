#pragma once

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace tessavo {

// The desktop's standard named colours as the HUD uses them (cyan, orange, yellow, green, red), in their dark
// appearance: the HUD surfaces are dark in either theme. Not the design system's accent tokens.
class StandardColors : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QColor cyan READ cyan CONSTANT)
    Q_PROPERTY(QColor orange READ orange CONSTANT)
    Q_PROPERTY(QColor yellow READ yellow CONSTANT)
    Q_PROPERTY(QColor green READ green CONSTANT)
    Q_PROPERTY(QColor red READ red CONSTANT)

public:
    using QObject::QObject;
    static QColor cyan() { return QColor(100, 210, 255); }
    static QColor orange() { return QColor(255, 159, 10); }
    static QColor yellow() { return QColor(255, 214, 10); }
    static QColor green() { return QColor(48, 209, 88); }
    static QColor red() { return QColor(255, 69, 58); }
};

} // namespace tessavo
