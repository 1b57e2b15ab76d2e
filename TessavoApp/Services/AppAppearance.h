#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

#include "Services/AppThemeMode.h"
#include "Services/SystemColorScheme.h"

class QQmlEngine;
class QJSEngine;

namespace tessavo {

// The appearance the windows are drawn in: the scheme the theme mode forces, or the desktop's own when the
// mode is "System". The view model owns and stores the mode and hands every change to setThemeMode; the
// design-system tokens resolve against effectiveColorScheme.
class AppAppearance : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(TessavoAppearance)
    QML_SINGLETON
    Q_PROPERTY(QString themeMode READ themeModeRawValue WRITE setThemeModeRawValue NOTIFY themeModeChanged)
    Q_PROPERTY(bool dark READ isDark NOTIFY effectiveColorSchemeChanged)
    Q_PROPERTY(bool systemDark READ isSystemDark NOTIFY systemColorSchemeChanged)

public:
    explicit AppAppearance(std::unique_ptr<SystemColorSchemeSource> system, QObject* parent = nullptr);
    ~AppAppearance() override;

    // The process's appearance over the desktop's colour scheme. install() replaces it before first use
    // (tests install one over a fixed scheme).
    static AppAppearance& shared();
    static void install(std::unique_ptr<AppAppearance> appearance);
    static AppAppearance* create(QQmlEngine*, QJSEngine*);

    AppThemeMode themeMode() const { return mode_; }
    void setThemeMode(AppThemeMode mode);
    std::optional<ColorScheme> preferredColorScheme() const { return colorScheme(mode_); }
    ColorScheme effectiveColorScheme() const;
    ColorScheme systemColorScheme() const { return system_->colorScheme(); }
    bool isDark() const { return effectiveColorScheme() == ColorScheme::dark; }
    bool isSystemDark() const { return systemColorScheme() == ColorScheme::dark; }

    QString themeModeRawValue() const;
    // Unknown texts are ignored.
    void setThemeModeRawValue(const QString& rawValue);
    // The modes in picker order, each {id, displayName, iconName, description}.
    Q_INVOKABLE QVariantList themeModes() const;

signals:
    void themeModeChanged();
    void effectiveColorSchemeChanged();
    void systemColorSchemeChanged();

private:
    std::unique_ptr<SystemColorSchemeSource> system_;
    AppThemeMode mode_ = AppThemeMode::system;
    ColorScheme lastEffective_ = ColorScheme::light;
    void emitIfEffectiveChanged();
};

} // namespace tessavo
