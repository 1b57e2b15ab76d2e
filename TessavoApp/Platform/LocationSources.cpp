/*
 * Builds the position source that the options name and wraps it in a location service.
 * makeLocationService passes on a factory rather than a source, and the factory chooses between
 * the system source, an NMEA replay and a fixed position, with null meaning that no source can be
 * had. The process shares one service behind a mutex: shared() returns the installed one or makes
 * a system one, so a service meant for every caller has to be installed before the first call to
 * shared().
 */
#include "Platform/LocationSources.h"

#include "Foundation/Clock.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDateTime>
#include <QFile>
#include <QGeoCoordinate>
#include <QGeoPositionInfo>
#include <QLoggingCategory>
#include <QNmeaPositionInfoSource>

#include <mutex>

namespace tessavo {

Q_DECLARE_LOGGING_CATEGORY(locationLog)

FixedPositionSource::FixedPositionSource(const LocationCoordinate2D& position, QObject* parent)
    : QGeoPositionInfoSource(parent), position_(position) {}

// Invalid until the first report; the satellite-only flag makes no difference here.
QGeoPositionInfo FixedPositionSource::lastKnownPosition(bool) const { return last_; }

void FixedPositionSource::startUpdates() {
    running_ = true;
    // Queued so that the position arrives after startUpdates() has returned, not inside the call.
    // The flag is checked when the event runs, so a stop in between cancels the report.
    QMetaObject::invokeMethod(this, [this] {
        if (running_) report();
    }, Qt::QueuedConnection);
}

void FixedPositionSource::requestUpdate(int) {
    // Does not look at running_, so a single request is answered even while updates are stopped.
    QMetaObject::invokeMethod(this, &FixedPositionSource::report, Qt::QueuedConnection);
}

void FixedPositionSource::report() {
    // Stored before the signal, so a slot that asks for lastKnownPosition() gets this same fix
    // with its fresh time.
    last_ = QGeoPositionInfo(QGeoCoordinate(position_.latitude, position_.longitude),
                             QDateTime::currentDateTimeUtc());
    emit positionUpdated(last_);
}

namespace {

// Qt's GeoClue source waits silently for ever when GeoClue cannot be reached (no system bus, service not
// installed); such a desktop counts as having no location service.
bool geoClueReachable() {
    auto bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) return false;
    const QString name = QStringLiteral("org.freedesktop.GeoClue2");
    // Short waits: a bus that does not answer counts as no location service rather than holding up the game.
    const auto ask = [&](const QString& method, const QVariantList& arguments) {
        auto call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                   QStringLiteral("/org/freedesktop/DBus"),
                                                   QStringLiteral("org.freedesktop.DBus"), method);
        call.setArguments(arguments);
        // The limit is in milliseconds and holds for each question, so two unanswered ones can
        // take about four seconds together.
        const auto reply = bus.call(call, QDBus::Block, 2000);
        // An error or a timeout gives an invalid QVariant, which reads as false or as an empty
        // list, so both count as not reachable.
        return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()
                   ? reply.arguments().constFirst()
                   : QVariant();
    };
    // Running, or started by the bus on demand.
    return ask(QStringLiteral("NameHasOwner"), {name}).toBool() ||
           ask(QStringLiteral("ListActivatableNames"), {}).toStringList().contains(name);
}

QGeoPositionInfoSource* systemSource(QObject* parent) {
    auto* source = QGeoPositionInfoSource::createDefaultSource(parent);
    // Only the GeoClue source is put to the test; a source from another plugin is returned as it
    // is.
    if (source && source->sourceName() == QLatin1String("geoclue2") && !geoClueReachable()) {
        qCInfo(locationLog) << "GeoClue is not reachable on the system bus";
        delete source;
        return nullptr;
    }
    return source;
}

QGeoPositionInfoSource* nmeaReplaySource(const QString& path, QObject* parent) {
    auto* source = new QNmeaPositionInfoSource(QNmeaPositionInfoSource::SimulationMode, parent);
    // The file is a child of the source: deleting the source on failure frees it too, and on
    // success it stays open as long as the source lives.
    auto* file = new QFile(path, source);
    if (!file->open(QIODevice::ReadOnly)) {
        qCWarning(locationLog) << "Cannot read the recorded walk" << path << ":" << file->errorString();
        delete source;
        return nullptr;
    }
    source->setDevice(file);
    return source;
}

} // namespace

QGeoPositionInfoSource* makePositionSource(const LocationSourceOptions& options, QObject* parent) {
    switch (options.kind) {
    case LocationSourceOptions::Kind::system: return systemSource(parent);
    case LocationSourceOptions::Kind::nmeaReplay: return nmeaReplaySource(options.nmeaFile, parent);
    case LocationSourceOptions::Kind::fixedPosition: return new FixedPositionSource(options.position, parent);
    }
    return nullptr;
}

std::shared_ptr<QtLocationService> makeLocationService(const LocationSourceOptions& options) {
    // A replayed or fixed position stands for the player being there now.
    auto clock = options.kind == LocationSourceOptions::Kind::system ? nullptr : SystemClock::shared();
    // The options are captured by value because the factory can run after this function has
    // returned.
    return std::make_shared<QtLocationService>(
        [options](QObject* parent) { return makePositionSource(options, parent); }, clock);
}

namespace {

std::mutex sharedLock;
// Lives for the whole process: never torn down after the application object is gone.
std::shared_ptr<LocationService>& sharedService() {
    static auto* const service = new std::shared_ptr<LocationService>();
    return *service;
}

} // namespace

std::shared_ptr<LocationService> LocationService::shared() {
    std::lock_guard guard(sharedLock);
    auto& service = sharedService();
    // Made while the lock is held, so two threads asking at once get the same service. Default
    // options mean the system kind.
    if (!service) service = makeLocationService({});
    return service;
}

void LocationService::installShared(std::shared_ptr<LocationService> service) {
    std::lock_guard guard(sharedLock);
    // A caller that already holds the former service keeps it; only later calls to shared() see
    // the new one. After installing null, the next shared() makes a system service again.
    sharedService() = std::move(service);
}

} // namespace tessavo
