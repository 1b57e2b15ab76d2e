#include <QGuiApplication>
#include <QStandardPaths>

#include <gmock/gmock.h>

#include "Services/AppAppearance.h"

// Application logic runs with a GUI application object on the offscreen platform: no window system needed.
// The shared appearance sees a light desktop, so no test reaches for a session bus.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    tessavo::AppAppearance::install(std::make_unique<tessavo::AppAppearance>(
        std::make_unique<tessavo::FixedColorSchemeSource>(tessavo::ColorScheme::light)));
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
