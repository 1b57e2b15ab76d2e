/*
 * Looks an operation up by its exact signature before invoking it by name, so that a missing one
 * is answered with false and logged once.
 */
#include "Views/HUD/ViewModelCalls.h"

#include <QLoggingCategory>
#include <QSet>

namespace tessavo::hud {

namespace {

Q_LOGGING_CATEGORY(hudCalls, "tessavo.hud")

bool available(QObject* viewModel, const QByteArray& signature) {
    if (!viewModel) return false;
    // The signature must be in Qt's normalized form: a `const QString&` parameter is listed as
    // `QString`, hence the "(QString)" below.
    if (viewModel->metaObject()->indexOfMethod(signature.constData()) >= 0) return true;
    // Shared by all view models: a signature missing in two of them is logged once.
    static QSet<QByteArray> reported;
    if (!reported.contains(signature)) {
        reported.insert(signature);
        qCInfo(hudCalls) << "The view model has no operation" << signature << "yet; the control does nothing.";
    }
    return false;
}

} // namespace

bool callViewModel(QObject* viewModel, const char* name) {
    if (!available(viewModel, QByteArray(name) + "()")) return false;
    // Direct, so the operation has finished when this returns.
    return QMetaObject::invokeMethod(viewModel, name, Qt::DirectConnection);
}

bool callViewModel(QObject* viewModel, const char* name, bool argument) {
    if (!available(viewModel, QByteArray(name) + "(bool)")) return false;
    return QMetaObject::invokeMethod(viewModel, name, Qt::DirectConnection, Q_ARG(bool, argument));
}

bool callViewModel(QObject* viewModel, const char* name, const QString& argument) {
    if (!available(viewModel, QByteArray(name) + "(QString)")) return false;
    return QMetaObject::invokeMethod(viewModel, name, Qt::DirectConnection, Q_ARG(QString, argument));
}

} // namespace tessavo::hud
