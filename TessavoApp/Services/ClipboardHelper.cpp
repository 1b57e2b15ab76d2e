/*
 * Writes text to the application's clipboard through Qt, and does nothing when Qt provides no
 * clipboard.
 */
#include "Services/ClipboardHelper.h"

#include <QClipboard>
#include <QGuiApplication>

namespace tessavo {

void ClipboardHelper::copy(const QString& text) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) return;
    clipboard->clear();
    clipboard->setText(text);
}

} // namespace tessavo
