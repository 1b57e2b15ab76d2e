/*
 * Checks how the theme setting, the desktop's colour scheme and the clipboard helper behave. A
 * theme mode either names a scheme or leaves the choice to a colour scheme source, which
 * AppAppearance owns and listens to; a fixed source stands in for the desktop there. The desktop
 * source is then tested on its own: first its reading of portal values, then its fallback to the
 * palette, then its start without a bus. Several tests change process-wide state, namely the
 * palette, environment variables and the clipboard; the palette and the environment are put back
 * before their tests end.
 */
#include <QClipboard>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QMimeData>
#include <QPalette>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "Services/AppAppearance.h"
#include "Services/AppThemeMode.h"
#include "Services/ClipboardHelper.h"
#include "Services/SystemColorScheme.h"

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

// The order is part of the contract: themeModes() in the next test expects the dark mode at index
// 2.
TEST(AppThemeMode, TableInPickerOrderWithExactRawValues) {
    EXPECT_EQ(allCases<AppThemeMode>(),
              (std::vector<AppThemeMode>{AppThemeMode::system, AppThemeMode::light, AppThemeMode::dark}));
    std::vector<std::string_view> names;
    for (auto mode : allCases<AppThemeMode>()) names.push_back(displayName(mode));
    EXPECT_EQ(names, (std::vector<std::string_view>{"System (Auto)", "Daylight (Light)", "Tactile (Dark)"}));
    EXPECT_EQ(id(AppThemeMode::dark), "Dark");
    EXPECT_EQ(iconName(AppThemeMode::system), "circle.lefthalf.filled");
    EXPECT_EQ(description(AppThemeMode::light),
              "Bright daytime Apple Maps roads, vibrant parks, and clean translucent hexes.");
    // System has no scheme of its own; the empty result means that the desktop decides.
    EXPECT_EQ(colorScheme(AppThemeMode::system), std::nullopt);
    EXPECT_EQ(colorScheme(AppThemeMode::light), ColorScheme::light);
    EXPECT_EQ(colorScheme(AppThemeMode::dark), ColorScheme::dark);

    EXPECT_EQ(fromRawValue<AppThemeMode>("Light"), AppThemeMode::light);
    // Raw values match exactly, including case and blanks. "Auto" is a piece of a display name and
    // not a raw value.
    for (const char* text : {"light", "LIGHT", "", "Auto", "System "})
        EXPECT_EQ(fromRawValue<AppThemeMode>(text), std::nullopt) << text;
}

TEST(AppAppearance, SystemFollowsTheDesktopWhileLightAndDarkForceTheirScheme) {
    auto source = std::make_unique<FixedColorSchemeSource>(ColorScheme::dark);
    // The pointer is taken before ownership moves into the appearance and is valid as long as the
    // appearance lives.
    FixedColorSchemeSource* desktop = source.get();
    AppAppearance appearance(std::move(source));
    QSignalSpy flips(&appearance, &AppAppearance::effectiveColorSchemeChanged);

    EXPECT_EQ(appearance.themeMode(), AppThemeMode::system);
    EXPECT_TRUE(appearance.isDark());
    desktop->setColorScheme(ColorScheme::light);
    EXPECT_FALSE(appearance.isDark());
    // Dark to light on the desktop is the first flip, since the mode is still system.
    EXPECT_EQ(flips.count(), 1);

    appearance.setThemeMode(AppThemeMode::dark);
    EXPECT_TRUE(appearance.isDark());
    desktop->setColorScheme(ColorScheme::dark);
    desktop->setColorScheme(ColorScheme::light);  // forced: the desktop no longer matters
    EXPECT_TRUE(appearance.isDark());
    // Forcing dark while the desktop was light is the second flip. The desktop's two changes after
    // that add none, because the effective scheme stayed dark.
    EXPECT_EQ(flips.count(), 2);

    appearance.setThemeModeRawValue("Light");
    EXPECT_FALSE(appearance.isDark());
    appearance.setThemeModeRawValue("dark");  // not a raw value: ignored
    EXPECT_EQ(appearance.themeMode(), AppThemeMode::light);
    EXPECT_EQ(appearance.themeModes().size(), 3);
    EXPECT_EQ(appearance.themeModes().at(2).toMap().value("displayName").toString(), "Tactile (Dark)");
}

TEST(DesktopColorScheme, ReadsThePortalsPreferenceInEitherReplyForm) {
    using S = DesktopColorSchemeSource;
    // The number sits inside two D-Bus variants here, so the reader has to keep unwrapping until
    // it reaches a plain value.
    const QVariant nested = QVariant::fromValue(QDBusVariant(QVariant::fromValue(QDBusVariant(QVariant(1u)))));
    struct Row {
        QVariant value;
        std::optional<ColorScheme> expected;
    };
    // Two numbers name a scheme, 1 for dark and 2 for light. Another number, a string or an
    // invalid variant gives no answer instead of a guess.
    const std::vector<Row> rows{
        {QVariant(1u), ColorScheme::dark},
        {QVariant(2u), ColorScheme::light},
        {QVariant(0u), std::nullopt},  // no preference: the palette decides
        {QVariant(7u), std::nullopt},
        {nested, ColorScheme::dark},   // Read wraps the value in one more variant
        {QVariant(QStringLiteral("dark")), std::nullopt},
        {QVariant(), std::nullopt},
    };
    for (const auto& row : rows) EXPECT_EQ(S::schemeFromPortalValue(row.value), row.expected) << row.value.toString().toStdString();
}

TEST(DesktopColorScheme, WithoutThePortalFollowsThePaletteLightness) {
    EXPECT_EQ(DesktopColorSchemeSource::schemeFromPalette(QPalette(Qt::white)), ColorScheme::light);
    // White text is set explicitly so that the text as well as the background describes a dark
    // palette.
    QPalette dark(QColor(30, 30, 30));
    dark.setColor(QPalette::WindowText, Qt::white);
    EXPECT_EQ(DesktopColorSchemeSource::schemeFromPalette(dark), ColorScheme::dark);

    const QPalette original = QGuiApplication::palette();
    // Skipping the portal makes the palette the one input, so the desktop running the tests cannot
    // change the result.
    DesktopColorSchemeSource source(DesktopColorSchemeSource::Portal::skip);
    QSignalSpy changed(&source, &SystemColorSchemeSource::colorSchemeChanged);
    EXPECT_EQ(source.colorScheme(), DesktopColorSchemeSource::schemeFromPalette(original));
    QGuiApplication::setPalette(dark);
    // Delivers whatever the palette change left queued before the source is asked again.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(source.colorScheme(), ColorScheme::dark);
    QGuiApplication::setPalette(original);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(source.colorScheme(), DesktopColorSchemeSource::schemeFromPalette(original));
    EXPECT_GE(changed.count(), 1);
}

TEST(DesktopColorScheme, StartsAtOnceWithoutASessionBus) {
    const QByteArray address = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    // Removing the address alone is not enough: a D-Bus client may then look for a bus socket
    // under XDG_RUNTIME_DIR, so that is pointed at a missing directory too.
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    qputenv("XDG_RUNTIME_DIR", "/nonexistent-tessavo-runtime");
    DesktopColorSchemeSource source;
    EXPECT_EQ(source.colorScheme(), DesktopColorSchemeSource::schemeFromPalette(QGuiApplication::palette()));
    // A null array means the variable was not set before. The address is already unset in that
    // case, while the runtime directory was overwritten and must be removed again.
    if (!address.isNull()) qputenv("DBUS_SESSION_BUS_ADDRESS", address);
    if (!runtime.isNull()) qputenv("XDG_RUNTIME_DIR", runtime);
    else qunsetenv("XDG_RUNTIME_DIR");
}

TEST(ClipboardHelper, ReplacesTheClipboardWithPlainText) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    ClipboardHelper::copy("Tessavo 0.4.0 (1)");
    ClipboardHelper::copy("second");
    EXPECT_EQ(clipboard->text(), "second");
    // Copying an empty string still leaves a text entry on the clipboard. text() is empty either
    // way, so the check on the mime data tells this apart from a cleared clipboard.
    ClipboardHelper::copy("");
    EXPECT_EQ(clipboard->text(), "");
    ASSERT_NE(clipboard->mimeData(), nullptr);
    EXPECT_TRUE(clipboard->mimeData()->hasText());
}

} // namespace TESSAVO_FILE_LOCAL
} // namespace tessavo
