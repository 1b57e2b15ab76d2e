#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QtQml/qqmlextensionplugin.h>

#include "Platform/AppEntry.h"

Q_IMPORT_QML_PLUGIN(TessavoPlugin)

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    tessavo::configureApplication(app);

    QQmlApplicationEngine engine;
    if (!tessavo::loadMainWindow(engine)) return 1;
    return app.exec();
}
