#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tessavo {

// Puts a text on the system clipboard: clears it, then sets the text as plain text. A failed write is not
// reported.
struct ClipboardHelper {
    static void copy(const QString& text);
};

// The same for QML (`ClipboardHelper.copy(text)`).
class ClipboardHelperObject : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(ClipboardHelper)
    QML_SINGLETON
public:
    using QObject::QObject;
    Q_INVOKABLE void copy(const QString& text) const { ClipboardHelper::copy(text); }
};

} // namespace tessavo
