/*
 * Drives the Qt location service from the permission request to the fixes it reports, first with a
 * scripted source, then with a fixed position and a recorded walk behind the tracking manager.
 * Sources come from a factory handed to the service, so a test can keep hold of the source and
 * emit positions itself. The permission answer and the start of tracking arrive through the event
 * loop, so tests pump events before checking them. The distance filter lies between what a source
 * emits and what the callbacks see.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QGeoCoordinate>
#include <QGeoPositionInfo>
#include <QNmeaPositionInfoSource>

#include <cmath>
#include <limits>
#include <vector>

#include "Foundation/Clock.h"
#include "Foundation/Geo.h"
#include "Platform/LocationSources.h"
#include "Platform/QtLocationService.h"
#include "Services/StrideLocationManager.h"

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

using Status = LocationAuthorizationStatus;

// A position source the test drives by hand.
class ScriptedPositionSource final : public QGeoPositionInfoSource {
public:
    using QGeoPositionInfoSource::QGeoPositionInfoSource;
    QGeoPositionInfo lastKnownPosition(bool = false) const override { return {}; }
    PositioningMethods supportedPositioningMethods() const override { return AllPositioningMethods; }
    int minimumUpdateInterval() const override { return 0; }
    Error error() const override { return NoError; }
    void startUpdates() override { ++starts; }
    void stopUpdates() override { ++stops; }
    void requestUpdate(int = 0) override {}

    // Without an accuracy the attribute stays unset instead of being zero, so the service sees a
    // source that does not state one.
    void report(double latitude, double longitude, std::optional<double> accuracy = std::nullopt) {
        QGeoPositionInfo info(QGeoCoordinate(latitude, longitude), QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC));
        if (accuracy) info.setAttribute(QGeoPositionInfo::HorizontalAccuracy, *accuracy);
        emit positionUpdated(info);
    }
    void fail(Error error) { emit errorOccurred(error); }

    // Calls counted, not a running flag, so a test notices a repeated start or stop as well.
    int starts = 0;
    int stops = 0;
};

// A live NMEA stream: what the test feeds is read as it arrives.
class NmeaStream final : public QIODevice {
public:
    // Opened at once, because a QIODevice that is not open refuses reads.
    NmeaStream() { open(QIODevice::ReadOnly); }
    bool isSequential() const override { return true; }
    // The base class counts bytes it has already taken into its own buffer; leaving them out would
    // hide data that readData() has handed over but the reader has not consumed.
    qint64 bytesAvailable() const override { return pending_.size() + QIODevice::bytesAvailable(); }
    // A line end may sit in either buffer, so both are asked.
    bool canReadLine() const override { return pending_.contains('\n') || QIODevice::canReadLine(); }
    // The bytes are appended before the signal goes out, because a directly connected reader reads
    // inside the emit.
    void feed(const QByteArray& bytes) {
        pending_ += bytes;
        emit readyRead();
    }

protected:
    // Hands over at most maxSize bytes and drops them from the front: with 10 pending and room for
    // 4, it returns 4 and keeps 6. An empty buffer gives 0, which on a sequential device means
    // nothing for now, while -1 would mean the end.
    qint64 readData(char* data, qint64 maxSize) override {
        const qint64 n = std::min<qint64>(maxSize, pending_.size());
        std::memcpy(data, pending_.constData(), size_t(n));
        pending_.remove(0, n);
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray pending_;
};

// Runs the main-thread tasks, and the tasks they queue in turn.
void settle() {
    // One pass may only queue the work of the next, as when a granted permission leads to a start
    // and that to a position. Ten passes are a fixed bound, not a wait for the queue to empty, so
    // timers due later are not covered.
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
}

double metresBetween(const LocationFix& a, const LocationFix& b) {
    return geodesicDistanceMeters(a.coordinate.latitude, a.coordinate.longitude, b.coordinate.latitude,
                                  b.coordinate.longitude);
}

// Collects what the service announces. The callbacks and the factory capture `this`, so an object
// must stay where it was built.
struct ServiceWithScriptedSource {
    ServiceWithScriptedSource()
        : service([this](QObject* parent) {
              source = new ScriptedPositionSource(parent);
              return source;
          }) {
        service.onAuthorizationChanged = [this](Status status) { statuses.push_back(status); };
        service.onLocationsUpdated = [this](const std::vector<LocationFix>& fixes) {
            reported.insert(reported.end(), fixes.begin(), fixes.end());
        };
    }
    // Declared before the service on purpose: members are initialised in this order, so if the
    // factory runs inside the service's constructor, the pointer it stores is not overwritten with
    // null afterwards.
    ScriptedPositionSource* source = nullptr;
    QtLocationService service;
    std::vector<Status> statuses;
    std::vector<LocationFix> reported;
};

TEST(QtLocationService, AnsweringThePermissionRequestGrantsAlwaysWhenThereIsASource) {
    ServiceWithScriptedSource s;
    EXPECT_EQ(s.service.authorizationStatus(), Status::notDetermined);
    s.service.requestWhenInUseAuthorization();
    // Asked twice to show that a repeated request leads to a single announcement, checked below.
    s.service.requestWhenInUseAuthorization();
    EXPECT_EQ(s.service.authorizationStatus(), Status::notDetermined);  // the answer comes later
    QCoreApplication::processEvents();
    EXPECT_EQ(s.service.authorizationStatus(), Status::authorizedAlways);
    EXPECT_EQ(s.statuses, std::vector<Status>{Status::authorizedAlways});

    s.service.startUpdatingLocation();
    EXPECT_EQ(s.source->starts, 1);
    // A refusal from the source turns the permission to denied and stops it; other errors change nothing.
    s.source->fail(QGeoPositionInfoSource::ClosedError);
    EXPECT_EQ(s.service.authorizationStatus(), Status::authorizedAlways);
    s.source->fail(QGeoPositionInfoSource::AccessError);
    EXPECT_EQ(s.service.authorizationStatus(), Status::denied);
    // One stop in total: the ClosedError before it must not have stopped the source.
    EXPECT_EQ(s.source->stops, 1);
    EXPECT_EQ(s.statuses, (std::vector<Status>{Status::authorizedAlways, Status::denied}));
}

TEST(QtLocationService, WithoutASourceLocationIsRestrictedAndNothingStarts) {
    std::vector<Status> statuses;
    QtLocationService service([](QObject*) { return nullptr; });
    service.onAuthorizationChanged = [&](Status status) { statuses.push_back(status); };
    // Start and stop come before any permission request and must pass without a source to call.
    // The single status expected below also shows that neither of them announces anything.
    service.startUpdatingLocation();
    service.stopUpdatingLocation();
    service.requestWhenInUseAuthorization();
    QCoreApplication::processEvents();
    EXPECT_EQ(statuses, std::vector<Status>{Status::restricted});
    EXPECT_FALSE(service.location());

    // A recorded walk that cannot be read is the same as no source.
    auto replay = makeLocationService({LocationSourceOptions::Kind::nmeaReplay, "/nonexistent/walk.nmea", {}});
    replay->requestWhenInUseAuthorization();
    QCoreApplication::processEvents();
    EXPECT_EQ(replay->authorizationStatus(), Status::restricted);
}

TEST(QtLocationService, ReportsAFixOnlyAfterMovingTheFilterDistance) {
    ServiceWithScriptedSource s;
    s.service.setDistanceFilter(10);
    s.service.startUpdatingLocation();
    const double metre = 1.0 / 111195.0;  // about one metre of latitude
    // The first position is reported as there is nothing to compare with. 5 and 9.9 are under 10
    // metres from it, 10.5 passes and becomes the new reference, and 12 is only 1.5 metres beyond
    // that.
    for (const double metres : {0.0, 5.0, 9.9, 10.5, 12.0})
        s.source->report(50 + metres * metre, 8);
    ASSERT_EQ(s.reported.size(), 2u);
    EXPECT_NEAR(metresBetween(s.reported[0], s.reported[1]), 10.5, 0.1);
    // The service still knows the newest position it has seen.
    EXPECT_NEAR(s.service.location()->coordinate.latitude, 50 + 12 * metre, 1e-12);

    s.service.setDistanceFilter(3);
    // Tells the two possible references apart: 13.6 is 3.1 metres from the last reported fix at
    // 10.5, enough for the new filter, but only 1.6 from the last seen position at 12. The filter
    // must measure from the reported one.
    s.source->report(50 + 13.6 * metre, 8);
    EXPECT_EQ(s.reported.size(), 3u);
}

TEST(QtLocationService, TranslatesQtPositionsIntoFixes) {
    QGeoPositionInfo bare(QGeoCoordinate(51.5, -0.12), QDateTime::fromSecsSinceEpoch(1715000000, Qt::UTC));
    const auto plain = QtLocationService::fixFrom(bare);
    EXPECT_EQ(plain.coordinate, (LocationCoordinate2D{51.5, -0.12}));
    EXPECT_EQ(plain.horizontalAccuracy, 10);  // a source without accuracy counts as 10 metres
    // Course and speed use -1 for unknown, since 0 is a real value for both: due north and
    // standing still.
    EXPECT_EQ(plain.course, -1);
    EXPECT_EQ(plain.speed, -1);
    // NaN is unequal even to itself, so a plain comparison could not check this. The coordinate
    // was built without an altitude.
    EXPECT_TRUE(std::isnan(plain.altitude));
    EXPECT_EQ(plain.timestamp, Date::fromUnixTime(1715000000));

    QGeoPositionInfo full(QGeoCoordinate(51.5, -0.12, 35), QDateTime::fromSecsSinceEpoch(1715000000, Qt::UTC));
    full.setAttribute(QGeoPositionInfo::HorizontalAccuracy, 4.5);
    full.setAttribute(QGeoPositionInfo::Direction, 271.5);
    full.setAttribute(QGeoPositionInfo::GroundSpeed, 1.4);
    const auto fix = QtLocationService::fixFrom(full);
    EXPECT_EQ(fix.horizontalAccuracy, 4.5);
    EXPECT_EQ(fix.course, 271.5);
    EXPECT_EQ(fix.speed, 1.4);
    EXPECT_EQ(fix.altitude, 35);

    // An attribute that is present but NaN must count as missing, so the 10 metre default applies
    // again.
    full.setAttribute(QGeoPositionInfo::HorizontalAccuracy, std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(QtLocationService::fixFrom(full).horizontalAccuracy, 10);
}

TEST(QtLocationService, AFixedPositionReachesTheTrackingStampedWithTheTimeItArrives) {
    // The manual clock gives the arrival time a known value, which the fix's timestamp must equal
    // at the end.
    auto clock = std::make_shared<ManualClock>(Date(760000000));
    auto service = std::make_shared<QtLocationService>(
        [](QObject* parent) { return makePositionSource({LocationSourceOptions::Kind::fixedPosition, {}, {51.5, -0.12}},
                                                        parent); },
        clock);
    StrideLocationManager manager(service);
    std::vector<LocationCoordinate2D> firstFixes;
    manager.onInitialLocationFix = [&](const LocationCoordinate2D& c) { firstFixes.push_back(c); };
    manager.requestPermissionAndStart(true);
    settle();  // permission, start, position
    EXPECT_EQ(manager.authorizationStatus(), Status::authorizedAlways);
    // Exactly one initial fix is expected. The assertion ends the test if none came, before
    // lastLocation() is dereferenced.
    ASSERT_EQ(firstFixes, (std::vector<LocationCoordinate2D>{{51.5, -0.12}}));
    EXPECT_EQ(manager.lastLocation()->horizontalAccuracy, 10);
    EXPECT_EQ(manager.lastLocation()->timestamp, Date(760000000));
}

TEST(QtLocationService, ARecordedWalkFeedsTheTrackingThroughTheDistanceFilter) {
    QFile file(QStringLiteral(TESSAVO_TEST_DATA_DIR "/westminster-walk.nmea"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The stream and `raw` are declared ahead of the service, so they are destroyed after it; the
    // source reads from the one and its slot writes to the other by reference.
    NmeaStream stream;
    std::vector<LocationFix> raw;
    auto service = std::make_shared<QtLocationService>([&](QObject* parent) {
        // Real-time mode reads the stream as it is fed, so the whole walk arrives at once.
        auto* source = new QNmeaPositionInfoSource(QNmeaPositionInfoSource::RealTimeMode, parent);
        source->setDevice(&stream);
        // Taps the source itself, ahead of the distance filter, so `raw` holds the positions the
        // filter later drops too. They go through fixFrom() so they can be compared with the
        // accepted fixes by equality.
        QObject::connect(source, &QGeoPositionInfoSource::positionUpdated,
                         [&](const QGeoPositionInfo& info) { raw.push_back(QtLocationService::fixFrom(info)); });
        return source;
    });
    StrideLocationManager manager(service);
    std::vector<LocationFix> accepted;
    std::vector<double> headings;
    int firstFixes = 0;
    manager.onLocationEnteredHexSample = [&](const LocationFix& fix, const std::optional<LocationFix>& before) {
        // Only the very first accepted fix may come without a predecessor.
        EXPECT_EQ(before.has_value(), !accepted.empty());
        accepted.push_back(fix);
    };
    // Runs of the same course collapse into one entry, so 90, 90, 0, 0, 45 is kept as 90, 0, 45. A
    // course that returns later is listed again, which is why 90 appears twice in the expected
    // legs.
    manager.onHeadingUpdated = [&](double course) {
        if (headings.empty() || headings.back() != course) headings.push_back(course);
    };
    manager.onInitialLocationFix = [&](const LocationCoordinate2D&) { ++firstFixes; };

    manager.requestPermissionAndStart(true);
    settle();  // permission granted, updates started
    ASSERT_EQ(manager.authorizationStatus(), Status::authorizedAlways);
    stream.feed(file.readAll());
    // The reader holds the newest sentence back for a few milliseconds in case more of it follows.
    QElapsedTimer waited;
    // The wait ends as soon as all 136 positions are in; the five seconds only keep a failing run
    // from hanging.
    waited.start();
    while (raw.size() < 136 && waited.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    settle();

    ASSERT_EQ(raw.size(), 136u);  // the whole walk was read
    ASSERT_GE(accepted.size(), 30u);
    EXPECT_EQ(firstFixes, 1);
    EXPECT_EQ(accepted.front().timestamp, Date::fromUnixTime(QDateTime(QDate(2024, 5, 18), QTime(9, 30), Qt::UTC)
                                                                 .toSecsSinceEpoch()));
    EXPECT_EQ(headings, (std::vector<double>{90, 0, 45, 90, 180}));  // the legs of the walk
    // Every position read is either reported or within 10 metres of the last one reported.
    std::size_t next = 0;
    const LocationFix* lastReported = nullptr;
    // Walks both lists together. The accepted fixes must be a subsequence of the raw ones, with
    // `next` marking the first not yet matched. A match must lie at least 10 metres from the
    // previous match, and a position without one must lie closer than that.
    for (const auto& fix : raw) {
        EXPECT_EQ(fix.horizontalAccuracy, 10);
        if (next < accepted.size() && fix == accepted[next]) {
            if (lastReported) {
                EXPECT_GE(metresBetween(*lastReported, fix), 10);
            }
            // The pointer into `accepted` stays valid because no events run in this loop, so
            // nothing is appended.
            lastReported = &accepted[next++];
        } else {
            // Fails if the first raw position was not reported, and keeps the next line from
            // dereferencing null.
            ASSERT_TRUE(lastReported);
            EXPECT_LT(metresBetween(*lastReported, fix), 10);
        }
    }
    // An accepted fix that is absent from the raw list or out of order would never be matched and
    // leave `next` short of the end.
    EXPECT_EQ(next, accepted.size());
}

} // namespace TESSAVO_FILE_LOCAL
} // namespace tessavo
