/*
 * Drives the location manager through a fake service and checks what it publishes, when it starts
 * updates and on which thread it answers. Fixes and permission changes enter through the service,
 * wait for the main thread's event loop, and come out as callbacks that each add a line to one
 * shared list. Comparing that list checks the content, number and order of the callbacks at once.
 * A test that speaks to the service directly must therefore process events before it looks at the
 * outcome.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Services/StrideLocationManager.h"

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

using Status = LocationAuthorizationStatus;

// By default the accuracy is usable and the course of -1 means there is none, so a test gets a
// heading callback only when it passes a course.
LocationFix fixAt(double latitude, double longitude, double accuracy = 5, double course = -1) {
    LocationFix fix;
    fix.coordinate = {latitude, longitude};
    fix.timestamp = Date(1000);
    fix.horizontalAccuracy = accuracy;
    fix.altitude = 12;
    fix.course = course;
    return fix;
}

// The stream prints six significant digits, just enough for 51.5001; finer coordinates would be
// rounded in the expected strings.
std::string where(const LocationCoordinate2D& c) {
    std::ostringstream out;
    out << c.latitude << "," << c.longitude;
    return out.str();
}

// Declaration order matters: the manager is built from the service, so the service has to come
// first.
class StrideLocationManagerTest : public ::testing::Test {
protected:
    StrideLocationManagerTest() {
        // Every callback writes to the same list, so the order between different callbacks is
        // kept, which separate lists would lose.
        manager.onHeadingUpdated = [this](double course) { heard.push_back("heading " + std::to_string(int(course))); };
        manager.onLocationUpdated = [this](const LocationCoordinate2D& c) { heard.push_back("location " + where(c)); };
        manager.onInitialLocationFix = [this](const LocationCoordinate2D& c) { heard.push_back("first " + where(c)); };
        manager.onLocationEnteredHexSample = [this](const LocationFix& fix, const std::optional<LocationFix>& before) {
            heard.push_back("sample " + where(fix.coordinate) + " after " +
                            (before ? where(before->coordinate) : std::string("nothing")));
        };
        manager.onLocationEnteredHex = [this](const LocationCoordinate2D& c) { heard.push_back("entered " + where(c)); };
    }

    // The service reports fixes; the manager takes them up on the main thread.
    void report(const std::vector<LocationFix>& fixes) {
        service->deliver(fixes);
        QCoreApplication::processEvents();
    }

    // Shared with the manager, so that a test can set the permission or held fix and read the call
    // counters while the manager uses it.
    std::shared_ptr<FakeLocationService> service = std::make_shared<FakeLocationService>();
    StrideLocationManager manager{service};
    std::vector<std::string> heard;
};

TEST_F(StrideLocationManagerTest, EachAcceptedFixReachesTheCallbacksInTheirFixedOrder) {
    // The ordinary distance filter is in place from construction, before tracking is asked for.
    EXPECT_EQ(service->filter, 10);
    report({fixAt(51.5, -0.12, 5, 90)});
    report({fixAt(51.5001, -0.12, 5, -1)});
    EXPECT_EQ(heard, (std::vector<std::string>{
                         "heading 90", "location 51.5,-0.12", "first 51.5,-0.12", "sample 51.5,-0.12 after nothing",
                         "entered 51.5,-0.12",
                         // No course: no heading, and the heading published before stays.
                         "location 51.5001,-0.12", "sample 51.5001,-0.12 after 51.5,-0.12",
                         "entered 51.5001,-0.12"}));
    ASSERT_TRUE(manager.lastLocation());
    EXPECT_EQ(manager.lastLocation()->coordinate.latitude, 51.5001);
    EXPECT_EQ(manager.lastHeading(), 90.0);
}

TEST_F(StrideLocationManagerTest, FixesWithoutAUsableAccuracyAreIgnoredEntirely) {
    // An accepted fix without a course comes first, so the checks below can show that a rejected
    // one replaces neither the location nor the missing heading, though it carries a course of 45.
    report({fixAt(10, 20)});
    heard.clear();
    // NaN needs its own case: it compares false with everything, so a plain test for below zero
    // would let it through.
    for (const double accuracy : {-1.0, std::numeric_limits<double>::quiet_NaN(), -0.0001}) {
        SCOPED_TRACE(accuracy);
        report({fixAt(11, 21, accuracy, 45)});
        EXPECT_TRUE(heard.empty());
        EXPECT_EQ(manager.lastLocation()->coordinate.latitude, 10);
        EXPECT_FALSE(manager.lastHeading());
    }
    report({fixAt(12, 22, 0)});  // exactly known position
    EXPECT_EQ(manager.lastLocation()->coordinate.latitude, 12);
}

TEST_F(StrideLocationManagerTest, OnlyTheNewestFixOfABatchCountsAndAnEmptyBatchNothing) {
    // The empty batch goes first: had it published anything, the list below would hold extra lines
    // or lack "first".
    report({});
    report({fixAt(1, 1), fixAt(2, 2), fixAt(3, 3, 8, 180)});
    EXPECT_EQ(heard, (std::vector<std::string>{"heading 180", "location 3,3", "first 3,3", "sample 3,3 after nothing",
                                               "entered 3,3"}));
}

TEST_F(StrideLocationManagerTest, AskingWhenUndecidedSendsOneRequestAndAGrantStartsUpdates) {
    EXPECT_EQ(manager.authorizationStatus(), Status::notDetermined);
    manager.requestPermissionAndStart(true);
    // Tracking counts as wanted before the user has answered; the grant below starts updates on
    // the strength of that, while a grant without it starts nothing.
    EXPECT_TRUE(manager.isTrackingRealGPS());
    EXPECT_EQ(service->whenInUseRequests, 1);
    EXPECT_EQ(service->startCalls, 0);

    service->changeAuthorization(Status::authorizedAlways);
    EXPECT_EQ(service->startCalls, 0);  // the answer is taken up on the main thread
    QCoreApplication::processEvents();
    EXPECT_EQ(manager.authorizationStatus(), Status::authorizedAlways);
    EXPECT_EQ(service->startCalls, 1);
}

TEST_F(StrideLocationManagerTest, AGrantBeforeTrackingWasAskedForStartsNothing) {
    service->changeAuthorization(Status::authorizedAlways);
    QCoreApplication::processEvents();
    EXPECT_EQ(manager.authorizationStatus(), Status::authorizedAlways);
    EXPECT_EQ(service->startCalls, 0);
}

TEST_F(StrideLocationManagerTest, RefusedOrLimitedPermissionLeavesUpdatesStoppedWithoutAMessage) {
    // Permission while in use is not enough to start updates. The status is set directly, without
    // a change notice, so the manager has to look it up when asked to start.
    for (const auto status : {Status::denied, Status::restricted, Status::authorizedWhenInUse}) {
        service->status = status;
        manager.requestPermissionAndStart(false);
        manager.setStrideTrackingActive(true);
    }
    EXPECT_EQ(service->startCalls, 0);
    EXPECT_EQ(service->whenInUseRequests, 0);
    EXPECT_TRUE(manager.isTrackingRealGPS());
    EXPECT_TRUE(heard.empty());
}

TEST_F(StrideLocationManagerTest, StartingWhenAllowedDeliversTheHeldFixBeforeReturning) {
    service->status = Status::authorizedAlways;
    service->heldLocation = fixAt(48.2, 16.37);
    manager.requestPermissionAndStart(false);
    EXPECT_EQ(service->startCalls, 1);
    // Four lines rather than five, as the held fix has no course, and no events are processed in
    // between: the delivery happens inside the call.
    EXPECT_EQ(heard.size(), 4u);
    EXPECT_EQ(heard[1], "first 48.2,16.37");

    // The latch stays closed unless the start reopens it.
    heard.clear();
    // The same held fix is delivered again and so follows itself as the previous one, but without
    // a "first" line.
    manager.requestPermissionAndStart(false);
    EXPECT_EQ(heard, (std::vector<std::string>{"location 48.2,16.37", "sample 48.2,16.37 after 48.2,16.37",
                                               "entered 48.2,16.37"}));
    // With the held fix gone, the start reopens the latch without using it up at once, which
    // leaves it to the next reported fix.
    service->heldLocation.reset();
    manager.requestPermissionAndStart(true);
    heard.clear();
    report({fixAt(48.3, 16.4)});
    EXPECT_EQ(heard[1], "first 48.3,16.4");
}

TEST_F(StrideLocationManagerTest, StrideModeTightensTheFilterAndStartsWhenAllowed) {
    service->status = Status::authorizedAlways;
    manager.setStrideTrackingActive(true);
    EXPECT_EQ(service->filter, 3);
    EXPECT_TRUE(manager.isTrackingRealGPS());
    EXPECT_EQ(service->startCalls, 1);

    manager.setStrideTrackingActive(false);
    EXPECT_EQ(service->filter, 10);
    // Leaving stride mode only widens the filter again; updates run on until tracking is stopped.
    EXPECT_TRUE(service->isUpdating);
    EXPECT_TRUE(manager.isTrackingRealGPS());

    manager.stopTracking();
    EXPECT_FALSE(service->isUpdating);
    EXPECT_FALSE(manager.isTrackingRealGPS());
}

TEST_F(StrideLocationManagerTest, AnswersFromAnotherThreadAreTakenUpOnTheMainThread) {
    std::vector<bool> onMainThread;
    // Replaces the fixture's callback, so that the thread is recorded instead of the coordinate.
    manager.onLocationUpdated = [&](const LocationCoordinate2D&) {
        onMainThread.push_back(QThread::currentThread() == qApp->thread());
    };
    std::thread platform([&] { service->deliver({fixAt(5, 5)}); });
    // Joining first makes sure the fix has been handed over before the events are processed. The
    // single true expected below also rules out a second call.
    platform.join();
    QCoreApplication::processEvents();
    EXPECT_EQ(onMainThread, std::vector<bool>{true});
}

} // namespace TESSAVO_FILE_LOCAL
} // namespace tessavo
