/*
 * Works out whether the desktop is dark or light and signals when that changes. The portal's
 * answer is kept apart from the scheme in force, and one update step combines it with the palette.
 * Construction settles on the palette first, then subscribes to the portal over D-Bus and asks it;
 * replies and later change signals take the same path into that step.
 */
#include "Services/SystemColorScheme.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

namespace tessavo {

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearanceNamespace = QStringLiteral("org.freedesktop.appearance");
const QString colorSchemeKey = QStringLiteral("color-scheme");
// A call that runs out of time ends as an error, and the scheme in force stays.
constexpr int portalTimeoutMs = 2000;

// Without an address or the standard socket, connecting would try to auto-launch a bus; skip it.
bool sessionBusLikelyPresent() {
    // A set address is taken at its word; the constructor still checks that the connection works.
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) return true;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/bus"));
}

} // namespace

void FixedColorSchemeSource::setColorScheme(ColorScheme scheme) {
    if (scheme == scheme_) return;
    scheme_ = scheme;
    emit colorSchemeChanged();
}

DesktopColorSchemeSource::DesktopColorSchemeSource(Portal portal, QObject* parent)
    : SystemColorSchemeSource(parent) {
    // A filter on the application object sees the events of its other objects too, hence the test
    // of the watched object in eventFilter.
    if (qGuiApp) qGuiApp->installEventFilter(this);
    // Gives colorScheme() a usable value before the portal has answered.
    update();
    if (portal == Portal::ask && sessionBusLikelyPresent()) {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (bus.isConnected()) {
            // Subscribed before asking, so a change made while the question is under way is not
            // missed.
            bus.connect(portalService, portalPath, settingsInterface, QStringLiteral("SettingChanged"), this,
                        SLOT(portalSettingChanged(QString, QString, QDBusVariant)));
            askPortal(true);
        }
    }
}

ColorScheme DesktopColorSchemeSource::colorScheme() const { return current_; }

std::optional<ColorScheme> DesktopColorSchemeSource::schemeFromPortalValue(const QVariant& value) {
    QVariant inner = value;
    // A bare 1 takes no turn, a 1 inside one QDBusVariant takes one, and both give dark. The bound
    // ends the loop on deeper nesting.
    for (int depth = 0; depth < 4 && inner.userType() == qMetaTypeId<QDBusVariant>(); ++depth)
        inner = inner.value<QDBusVariant>().variant();
    bool ok = false;
    const uint preference = inner.toUInt(&ok);
    if (!ok) return std::nullopt;
    if (preference == 1) return ColorScheme::dark;
    if (preference == 2) return ColorScheme::light;
    return std::nullopt;
}

ColorScheme DesktopColorSchemeSource::schemeFromPalette(const QPalette& palette) {
    // Text of lightness 230 on a window of 40 gives dark; equal values give light.
    return palette.color(QPalette::WindowText).lightness() > palette.color(QPalette::Window).lightness()
               ? ColorScheme::dark
               : ColorScheme::light;
}

bool DesktopColorSchemeSource::eventFilter(QObject* watched, QEvent* event) {
    if (watched == qGuiApp && event->type() == QEvent::ApplicationPaletteChange) update();
    // The event is only observed; returning true would keep it from the application.
    return false;
}

void DesktopColorSchemeSource::portalSettingChanged(const QString& nameSpace, const QString& key,
                                                    const QDBusVariant& value) {
    // The portal sends this signal for its other settings too.
    if (nameSpace != appearanceNamespace || key != colorSchemeKey) return;
    setPortalScheme(schemeFromPortalValue(value.variant()));
}

// ReadOne is the current method; portals older than version 2 only have Read.
void DesktopColorSchemeSource::askPortal(bool readOne) {
    QDBusMessage call = QDBusMessage::createMethodCall(portalService, portalPath, settingsInterface,
                                                       readOne ? QStringLiteral("ReadOne") : QStringLiteral("Read"));
    call << appearanceNamespace << colorSchemeKey;
    auto* watcher =
        new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call, portalTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, readOne] {
        // Deleted later because this runs inside the watcher's own signal.
        watcher->deleteLater();
        const QDBusPendingReply<QVariant> reply = *watcher;
        if (reply.isError()) {
            // Only the first attempt may retry, so there are at most two calls. Other errors leave
            // the portal's last known scheme untouched.
            if (readOne && reply.error().type() == QDBusError::UnknownMethod) askPortal(false);
            return;
        }
        setPortalScheme(schemeFromPortalValue(reply.value()));
    });
}

void DesktopColorSchemeSource::setPortalScheme(std::optional<ColorScheme> scheme) {
    // An empty value is stored too: when the user goes back to no preference, the palette decides
    // again.
    portalScheme_ = scheme;
    update();
}

void DesktopColorSchemeSource::update() {
    const ColorScheme next =
        portalScheme_ ? *portalScheme_ : (qGuiApp ? schemeFromPalette(QGuiApplication::palette()) : ColorScheme::light);
    if (next == current_) return;
    // Set before the signal, so a slot that calls colorScheme() reads the new value.
    current_ = next;
    emit colorSchemeChanged();
}

} // namespace tessavo
