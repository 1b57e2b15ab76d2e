#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest>

#include "Platform/AppEntry.h"

Q_IMPORT_QML_PLUGIN(TessavoPlugin)

// Every Quick Test engine sees the program's own QML module.
class Setup : public QObject {
    Q_OBJECT
public slots:
    void qmlEngineAvailable(QQmlEngine* engine) { tessavo::addTessavoImportPath(*engine); }
};

QUICK_TEST_MAIN_WITH_SETUP(tessavo_qml, Setup)

#include "main.moc"
