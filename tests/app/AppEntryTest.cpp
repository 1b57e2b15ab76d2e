/*
 * Loads the real main window into a fresh QML engine and checks what came up. The first test finds
 * the window and its game view by object name, so renaming either in QML breaks it. The second
 * switches the shared appearance between dark and light and compares the window's colour, both as
 * a property and as drawn, with the palette. That appearance is process-wide state, so the test
 * hands it back in system mode.
 */
#include <QDir>
#include <QImage>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

#include "AppEntry.h"
#include "Services/AppAppearance.h"
#include "Services/DesignSystem/TessavoPalette.h"

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

TEST(AppEntry, LoadsTheMainWindowWithItsRootItems) {
    QQmlApplicationEngine engine;
    ASSERT_TRUE(loadMainWindow(engine));
    // value(0) gives null on an empty list and qobject_cast passes null on, so a missing root and
    // a root of the wrong type both stop at the assertion below.
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().value(0));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->objectName(), QStringLiteral("mainWindow"));
    EXPECT_NE(window->findChild<QQuickItem*>(QStringLiteral("mainGameView")), nullptr);
}

TEST(AppEntry, TheWindowTakesTheAppearanceOfTheThemeSetting) {
    QQmlApplicationEngine engine;
    ASSERT_TRUE(loadMainWindow(engine));
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().value(0));
    ASSERT_NE(window, nullptr);
    AppAppearance& appearance = AppAppearance::shared();
    const QString screenshots = qEnvironmentVariable("TESSAVO_SCREENSHOT_DIR");

    // System mode is left out because colorScheme() is empty for it and the loop dereferences the
    // result.
    for (const AppThemeMode mode : {AppThemeMode::dark, AppThemeMode::light}) {
        appearance.setThemeMode(mode);
        const QColor canvas = TessavoPalette::token(PaletteToken::canvasBackground, *colorScheme(mode));
        EXPECT_EQ(window->color().rgba(), canvas.rgba()) << rawValue(mode);
        const QImage image = window->grabWindow();
        ASSERT_FALSE(image.isNull());
        // The centre pixel has to show bare canvas, so an opaque item placed there would fail this
        // check.
        EXPECT_EQ(image.pixelColor(image.width() / 2, image.height() / 2).rgb(), canvas.rgb()) << rawValue(mode);
        // Pictures are written on request, one per mode, such as main-window-dark.png for the raw
        // value "Dark".
        if (!screenshots.isEmpty() && QDir().mkpath(screenshots))
            image.save(screenshots + QStringLiteral("/main-window-") + QString::fromLatin1(rawValue(mode).data()).toLower() +
                       QStringLiteral(".png"));
    }
    appearance.setThemeMode(AppThemeMode::system);
}

} // namespace TESSAVO_FILE_LOCAL
} // namespace tessavo
