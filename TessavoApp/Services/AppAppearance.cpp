/*
 * Resolves light or dark from two inputs, the theme mode and the desktop's scheme, and reports a
 * change of the result only when it differs. A setThemeMode call and the desktop source's signal
 * both end in emitIfEffectiveChanged, which compares against lastEffective_. QML and C++ see one
 * instance, because create hands out what shared() holds.
 */
#include "Services/AppAppearance.h"

#include <QJSEngine>
#include <QVariantMap>

namespace tessavo {

namespace {

std::unique_ptr<AppAppearance>& sharedSlot() {
    static std::unique_ptr<AppAppearance> slot;
    return slot;
}

QString qs(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

} // namespace

AppAppearance::AppAppearance(std::unique_ptr<SystemColorSchemeSource> system, QObject* parent)
    : QObject(parent), system_(std::move(system)) {
    // mode_ is still System here, so the desktop's own scheme becomes the baseline; without it a
    // dark desktop would be compared with the default light.
    lastEffective_ = effectiveColorScheme();
    connect(system_.get(), &SystemColorSchemeSource::colorSchemeChanged, this, [this] {
        emit systemColorSchemeChanged();
        emitIfEffectiveChanged();
    });
}

AppAppearance::~AppAppearance() = default;

AppAppearance& AppAppearance::shared() {
    auto& slot = sharedSlot();
    if (!slot) slot = std::make_unique<AppAppearance>(std::make_unique<DesktopColorSchemeSource>());
    return *slot;
}

void AppAppearance::install(std::unique_ptr<AppAppearance> appearance) { sharedSlot() = std::move(appearance); }

AppAppearance* AppAppearance::create(QQmlEngine*, QJSEngine*) {
    AppAppearance* appearance = &shared();
    // The static slot owns the object, so the QML engine must not delete it.
    QJSEngine::setObjectOwnership(appearance, QJSEngine::CppOwnership);
    return appearance;
}

void AppAppearance::setThemeMode(AppThemeMode mode) {
    if (mode == mode_) return;
    mode_ = mode;
    emit themeModeChanged();
    emitIfEffectiveChanged();
}

ColorScheme AppAppearance::effectiveColorScheme() const {
    // value_or evaluates its argument even in a forced mode, so system_ must not be null.
    return preferredColorScheme().value_or(system_->colorScheme());
}

QString AppAppearance::themeModeRawValue() const { return qs(rawValue(mode_)); }

void AppAppearance::setThemeModeRawValue(const QString& raw) {
    if (const auto mode = fromRawValue<AppThemeMode>(raw.toStdString())) setThemeMode(*mode);
}

QVariantList AppAppearance::themeModes() const {
    QVariantList modes;
    for (const AppThemeMode mode : allCases<AppThemeMode>()) {
        modes.append(QVariantMap{{QStringLiteral("id"), qs(id(mode))},
                                 {QStringLiteral("displayName"), qs(displayName(mode))},
                                 {QStringLiteral("iconName"), qs(iconName(mode))},
                                 {QStringLiteral("description"), qs(description(mode))}});
    }
    return modes;
}

void AppAppearance::emitIfEffectiveChanged() {
    const ColorScheme now = effectiveColorScheme();
    // With Dark forced, a desktop going from light to dark yields dark both times and stops here.
    if (now == lastEffective_) return;
    lastEffective_ = now;
    emit effectiveColorSchemeChanged();
}

} // namespace tessavo
