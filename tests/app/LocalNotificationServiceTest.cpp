/*
 * Tests a service that turns game events into desktop notifications, using a manual scheduler, a
 * recording bus, a fixed clock and a seeded random source in place of the real ones. Scheduling
 * adds a record to the service and hands a request to the notification center, which shows it on
 * the bus once the scheduler has been advanced far enough. The tests compare these two sides: the
 * records keep what was asked for, while the bus and the pending identifiers tell what was or will
 * be shown. They also cover cancelling and the authorisation state, which follows the bus's
 * availability.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QRegularExpression>

#include <cmath>
#include <limits>

#include "Foundation/Clock.h"
#include "Foundation/Random.h"
#include "Platform/NotificationCenter.h"
#include "Platform/Scheduler.h"
#include "Services/LocalNotificationService.h"

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

// Members are initialised in declaration order, and the later ones use the earlier: the center
// needs the scheduler and the bus, the service needs the center and the clock. Reordering them
// would pass on pointers that are not yet built.
class LocalNotificationServiceTest : public ::testing::Test {
protected:
    std::shared_ptr<ManualScheduler> scheduler = std::make_shared<ManualScheduler>();
    std::shared_ptr<RecordingNotificationBus> bus = std::make_shared<RecordingNotificationBus>();
    std::shared_ptr<NotificationCenter> center = std::make_shared<NotificationCenter>(scheduler, bus);
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>(Date(700000000));
    // The fixed seed makes the random identifier suffixes the same on each run.
    LocalNotificationService service{center, clock, std::make_shared<SeededRandomSource>(24)};

    std::vector<QString> shownTitles() const {
        std::vector<QString> titles;
        for (const auto& n : bus->shown) titles.push_back(n.title);
        return titles;
    }
};

TEST_F(LocalNotificationServiceTest, BuildsTheThreeNotificationsWithTheirIdentifiersAndTexts) {
    const auto border = service.scheduleBorderContestNotification({-3, 7}, "Crimson Pact", 1);
    // Same tile, faction and delay as the call before; just the random suffix can tell the two
    // requests apart.
    const auto again = service.scheduleBorderContestNotification({-3, 7}, "Crimson Pact", 1);
    const auto trade = service.scheduleTradeOfferNotification("Azure League", "5 Wood for 3 Stone", 1);
    const auto full = service.scheduleBankCapFullNotification(0, std::nullopt);

    // The doubled hyphen is the separator followed by the minus sign of the coordinate -3.
    EXPECT_TRUE(QRegularExpression("^border-contest--3,7-[0-9A-F]{6}$").match(QString::fromStdString(border)).hasMatch())
        << border;
    EXPECT_NE(border, again);
    EXPECT_TRUE(QRegularExpression("^trade-offer-[0-9A-F]{8}$").match(QString::fromStdString(trade)).hasMatch());
    EXPECT_TRUE(QRegularExpression("^bank-cap-full-[0-9A-F]{8}$").match(QString::fromStdString(full)).hasMatch());

    // This is a reference to the service's own list, still read after delivery further down, which
    // works because delivering removes no record.
    const auto& records = service.scheduledNotifications();
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[0], (ScheduledNotificationRecord{
                              border, GameNotificationCategory::borderContest, "Border Contested! \u2694\uFE0F",
                              "Rival faction Crimson Pact is contesting your hex tile at (-3, 7)! Stack your border "
                              "to defend territory.",
                              Date(700000000), 1}));
    EXPECT_EQ(records[2].title, "New Trade Offer! 🤝");
    EXPECT_EQ(records[2].body,
              "Azure League sent a diplomatic trade proposal: 5 Wood for 3 Stone. Review in the Diplomacy Dashboard.");
    EXPECT_EQ(records[3].title, "Hexi Reserve Full! ⬡");
    EXPECT_EQ(records[3].body,
              "Your Hexi Power Reserve is full! Claim wild hexes or upgrade structures to keep earning.");
    // Both border contests wait side by side.
    EXPECT_EQ(center->pendingIdentifiers().size(), 4);

    // One second is enough for all four: three asked for a delay of 1, and the reserve that is
    // already full waits the minimum of one second.
    scheduler->advance(1);
    ASSERT_EQ(bus->shown.size(), 4u);
    EXPECT_EQ(bus->shown[2], (DesktopNotification{QString::fromStdString(records[2].title),
                                                   QString::fromStdString(records[2].body), "tradeOffer"}));
    // Delivered notifications stay on record.
    EXPECT_EQ(service.scheduledNotifications().size(), 4u);
    EXPECT_TRUE(center->pendingIdentifiers().isEmpty());
}

// Separates two numbers that may differ: the delay kept in the record and the time until the
// notification is shown, which has a floor of one second.
TEST_F(LocalNotificationServiceTest, FiresNoSoonerThanOneSecondAndRecordsTheDelayAsked) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        std::function<std::string()> schedule;
        double recorded;
        double firesAfter;
    };
    // The floor reaches the record just in the first case, where zero hours are recorded as 1. A
    // custom delay of 0.2, a zero and a -30 are recorded as asked yet fire after 1. Hours are
    // converted to seconds, so 2 becomes 7200.
    const std::vector<Case> cases = {
        {"reserve full now", [&] { return service.scheduleBankCapFullNotification(0, std::nullopt); }, 1, 1},
        {"reserve full in two hours", [&] { return service.scheduleBankCapFullNotification(2, std::nullopt); }, 7200,
         7200},
        {"reserve full, custom delay below the floor",
         [&] { return service.scheduleBankCapFullNotification(2, 0.2); }, 0.2, 1},
        {"trade offer without delay", [&] { return service.scheduleTradeOfferNotification("A", "B", 0); }, 0, 1},
        {"negative delay", [&] { return service.scheduleTradeOfferNotification("A", "B", -30); }, -30, 1},
        {"border contest after 90 s", [&] { return service.scheduleBorderContestNotification({0, 0}, "R", 90); }, 90,
         90},
    };
    // The cases share one scheduler. Each advances exactly to its own firing time, so nothing is
    // left pending to disturb the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bus->shown.clear();
        c.schedule();
        EXPECT_EQ(service.scheduledNotifications().back().triggerDelaySeconds, c.recorded);
        // Stops a millisecond short to show that nothing fires early; the next step closes the
        // gap.
        scheduler->advance(c.firesAfter - 0.001);
        EXPECT_TRUE(bus->shown.empty());
        scheduler->advance(0.001);
        EXPECT_EQ(bus->shown.size(), 1u);
    }

    // A delay that is not a number waits one second; an endless one never comes due.
    bus->shown.clear();
    service.scheduleTradeOfferNotification("A", "B", nan);
    // NaN is unequal to itself, so the record has to be checked with isnan.
    EXPECT_TRUE(std::isnan(service.scheduledNotifications().back().triggerDelaySeconds));
    const auto endless = service.scheduleTradeOfferNotification("A", "B", std::numeric_limits<double>::infinity());
    scheduler->advance(1);
    EXPECT_EQ(bus->shown.size(), 1u);
    // A billion seconds pass, and still the count stays at the one shown for the NaN delay.
    scheduler->advance(1e9);
    EXPECT_EQ(bus->shown.size(), 1u);
    EXPECT_EQ(center->pendingIdentifiers(), QStringList{QString::fromStdString(endless)});
}

TEST_F(LocalNotificationServiceTest, CancellingACategoryKeepsTheOthersInOrder) {
    service.scheduleBorderContestNotification({1, 1}, "Rival", 10);
    service.scheduleTradeOfferNotification("A", "B", 10);
    service.scheduleBankCapFullNotification(1, std::nullopt);
    service.scheduleTradeOfferNotification("C", "D", 10);
    int changes = 0;
    // Connected after the four requests were scheduled, so the counter sees the cancellation
    // alone.
    QObject::connect(&service, &LocalNotificationService::scheduledNotificationsChanged, [&] { ++changes; });

    service.cancelNotifications(GameNotificationCategory::tradeOffer);
    ASSERT_EQ(service.scheduledNotifications().size(), 2u);
    EXPECT_EQ(service.scheduledNotifications()[0].category, GameNotificationCategory::borderContest);
    EXPECT_EQ(service.scheduledNotifications()[1].category, GameNotificationCategory::bankCapFull);
    // Two trade offers were removed, but the list change is told once for the whole category.
    EXPECT_EQ(changes, 1);
    // Long enough for both survivors: the border contest is due after 10 seconds, the reserve
    // after one hour.
    scheduler->advance(3600);
    EXPECT_EQ(shownTitles(), (std::vector<QString>{"Border Contested! \u2694\uFE0F", "Hexi Reserve Full! ⬡"}));

    // Cancelling everything also drops requests this service did not make.
    center->add({"someone-else", {"Other", "Body", "other"}, 5});
    service.scheduleTradeOfferNotification("A", "B", 10);
    // Passing no category means everything, including the request added directly to the center
    // above.
    service.cancelNotifications(std::nullopt);
    EXPECT_TRUE(service.scheduledNotifications().empty());
    EXPECT_TRUE(center->pendingIdentifiers().isEmpty());
    // Goes beyond both delays, 5 and 10 seconds, so a request that survived the cancellation would
    // be shown by now.
    scheduler->advance(60);
    EXPECT_EQ(bus->shown.size(), 2u);
}

// The counter follows each flip of the state: true after start-up, false when the bus fails, true
// when it is available again, false when it is unavailable. That makes the 4 expected at the end.
TEST_F(LocalNotificationServiceTest, AuthorisedOnlyWhileANotificationServerAnswers) {
    int changes = 0;
    QObject::connect(&service, &LocalNotificationService::isAuthorizedChanged, [&] { ++changes; });
    EXPECT_FALSE(service.isAuthorized());
    QCoreApplication::processEvents();  // the refresh queued by the constructor
    EXPECT_TRUE(service.isAuthorized());
    EXPECT_EQ(changes, 1);

    bus->availability = RecordingNotificationBus::Availability::failing;
    // The request is a coroutine; waitFor runs the event loop until it has finished and hands back
    // its result.
    EXPECT_FALSE(QCoro::waitFor(service.requestAuthorization()));
    EXPECT_FALSE(service.isAuthorized());

    bus->availability = RecordingNotificationBus::Availability::available;
    EXPECT_TRUE(QCoro::waitFor(service.requestAuthorization()));
    bus->availability = RecordingNotificationBus::Availability::unavailable;
    // Uses the plain refresh in place of a request, to show that both ways update the state.
    QCoro::waitFor(service.refreshAuthorizationStatus());
    EXPECT_FALSE(service.isAuthorized());
    EXPECT_EQ(changes, 4);

    // Without a server, scheduling still records and hands the request over; nothing fails.
    service.scheduleTradeOfferNotification("A", "B", 0);
    scheduler->advance(1);
    EXPECT_EQ(service.scheduledNotifications().size(), 1u);
}

} // namespace TESSAVO_FILE_LOCAL
} // namespace tessavo
