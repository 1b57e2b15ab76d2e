#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace tessavo {

// The screens' one animation switch: off, every transition and timed animation of the HUD ends at once
// (screen tests switch it off so that what they check is on screen at the next frame).
class Motion : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY enabledChanged)

public:
    static Motion& shared();
    static Motion* create(QQmlEngine*, QJSEngine*);

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // Milliseconds for an animation of `seconds`, or 0 with motion off.
    Q_INVOKABLE int duration(double seconds) const;

signals:
    void enabledChanged();

private:
    // One switch for the process: QML reaches it through create().
    Motion() = default;

    bool enabled_ = true;
};

} // namespace tessavo
