#pragma once

#include <QObject>
#include <QPalette>
#include <QVariant>

#include <optional>

#include "Services/AppThemeMode.h"

class QDBusVariant;

namespace tessavo {

// The desktop's colour scheme, which the "System" theme follows.
class SystemColorSchemeSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual ColorScheme colorScheme() const = 0;

signals:
    void colorSchemeChanged();
};

// A scheme set by hand: tests, and sessions that know better.
class FixedColorSchemeSource final : public SystemColorSchemeSource {
    Q_OBJECT
public:
    explicit FixedColorSchemeSource(ColorScheme scheme = ColorScheme::light, QObject* parent = nullptr)
        : SystemColorSchemeSource(parent), scheme_(scheme) {}
    ColorScheme colorScheme() const override { return scheme_; }
    void setColorScheme(ColorScheme scheme);

private:
    ColorScheme scheme_;
};

// The desktop's preference as the XDG desktop portal publishes it ("org.freedesktop.appearance"
// "color-scheme"), else the lightness of the application palette, else light. The portal is asked
// asynchronously and only when a session bus is there, so a desktop without one starts at once.
class DesktopColorSchemeSource final : public SystemColorSchemeSource {
    Q_OBJECT
public:
    enum class Portal { ask, skip };
    explicit DesktopColorSchemeSource(Portal portal = Portal::ask, QObject* parent = nullptr);

    ColorScheme colorScheme() const override;

    // The portal's value: 1 prefers dark, 2 prefers light, 0 (no preference) and anything else gives none.
    // Read answers a variant inside a variant; both forms are accepted.
    static std::optional<ColorScheme> schemeFromPortalValue(const QVariant& value);
    // Dark when the palette's window text is lighter than its window.
    static ColorScheme schemeFromPalette(const QPalette& palette);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void portalSettingChanged(const QString& nameSpace, const QString& key, const QDBusVariant& value);

private:
    void askPortal(bool readOne);
    void setPortalScheme(std::optional<ColorScheme> scheme);
    void update();

    std::optional<ColorScheme> portalScheme_;
    ColorScheme current_ = ColorScheme::light;
};

} // namespace tessavo
