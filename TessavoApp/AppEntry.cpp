/*
 * Sets the application's identity and icon font, and loads the main QML window into an engine that
 * is given its import path first.
 */
#include "AppEntry.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>

#include "Services/DesignSystem/SymbolTable.h"

namespace tessavo {

void configureApplication(QGuiApplication& app) {
    QGuiApplication::setApplicationName(QStringLiteral("tessavo"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Tessavo"));
    QGuiApplication::setOrganizationName(QStringLiteral("tessavo"));
    QGuiApplication::setDesktopFileName(QStringLiteral("tessavo"));
    SymbolTable::ensureIconFontLoaded();
    (void)app;
}

void addTessavoImportPath(QQmlEngine& engine) {
    engine.addImportPath(QStringLiteral("qrc:/"));
}

bool loadMainWindow(QQmlApplicationEngine& engine) {
    addTessavoImportPath(engine);
    engine.load(QUrl(QStringLiteral("qrc:/Tessavo/Views/Main.qml")));
    // load() returns nothing, so success is read from the root objects; this expects an engine
    // that held none before the call.
    return !engine.rootObjects().isEmpty();
}

}  // namespace tessavo
