#include <QDir>
#include <QQmlContext>
#include <QQmlEngine>
#include <QStandardPaths>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest>

#include "Platform/AppEntry.h"
#include "Platform/Scheduler.h"
#include "Platform/SettingsStore.h"
#include "Services/AppAppearance.h"
#include "Services/Audio/AudioService.h"
#include "Services/Haptics/TactileFeedbackService.h"

Q_IMPORT_QML_PLUGIN(TessavoPlugin)

// Every Quick Test engine sees the program's own QML module, and the shared services run on fakes: a light
// desktop, no sound device, no haptics, settings in memory.
class Setup : public QObject {
    Q_OBJECT
public slots:
    void applicationAvailable() {
        QStandardPaths::setTestModeEnabled(true);
        using namespace tessavo;
        AppAppearance::install(
            std::make_unique<AppAppearance>(std::make_unique<FixedColorSchemeSource>(ColorScheme::light)));
        auto settings = std::make_shared<InMemorySettingsStore>();
        auto scheduler = std::make_shared<ManualScheduler>();
        AudioService::install(std::make_unique<AudioService>(settings, scheduler, std::make_unique<FakeAudioDevice>()));
        TactileFeedbackService::install(std::make_unique<TactileFeedbackService>(
            settings, scheduler, std::make_unique<RecordingHapticPerformer>(), AudioService::shared()));
    }

    void qmlEngineAvailable(QQmlEngine* engine) {
        tessavo::addTessavoImportPath(*engine);
        // Screen tests save what they draw here, for a person to look at.
        const QString screenshots = qEnvironmentVariable("TESSAVO_SCREENSHOT_DIR");
        if (!screenshots.isEmpty()) QDir().mkpath(screenshots);
        engine->rootContext()->setContextProperty(QStringLiteral("screenshotDirectory"), screenshots);
    }
};

QUICK_TEST_MAIN_WITH_SETUP(tessavo_qml, Setup)

#include "main.moc"
