/*
 * Feeds activity and sleep reports to the lifecycle object and counts the signals that come out.
 * The object remembers its last state and signals just on a change, so repeated reports are
 * absorbed. The desktop variant is then built with an unreachable system bus and must still work,
 * without news of sleep.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "Platform/ApplicationLifecycle.h"

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

TEST(ApplicationLifecycle, ReportsOnlyRealChanges) {
    ApplicationLifecycle lifecycle;
    QSignalSpy resigned(&lifecycle, &ApplicationLifecycle::willResignActive);
    QSignalSpy active(&lifecycle, &ApplicationLifecycle::didBecomeActive);
    QSignalSpy sleeping(&lifecycle, &ApplicationLifecycle::willSleep);
    QSignalSpy woke(&lifecycle, &ApplicationLifecycle::didWake);

    // The object starts active and awake, so this report and the first "not sleeping" one below
    // change nothing; each signal therefore counts 1.
    lifecycle.reportActive(true);
    lifecycle.reportActive(false);
    lifecycle.reportActive(false);
    lifecycle.reportActive(true);
    lifecycle.reportPrepareForSleep(false);
    lifecycle.reportPrepareForSleep(true);
    lifecycle.reportPrepareForSleep(true);
    lifecycle.reportPrepareForSleep(false);

    EXPECT_EQ(resigned.count(), 1);
    EXPECT_EQ(active.count(), 1);
    EXPECT_EQ(sleeping.count(), 1);
    EXPECT_EQ(woke.count(), 1);
}

TEST(ApplicationLifecycle, TheDesktopOneWorksWithoutASystemBus) {
    const QByteArray saved = qgetenv("DBUS_SYSTEM_BUS_ADDRESS");
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/tessavo-test-bus");
    {
        // The inner scope destroys the object before the bus address is restored.
        DesktopApplicationLifecycle lifecycle;
        EXPECT_FALSE(lifecycle.isListeningForSleep());
        EXPECT_TRUE(lifecycle.isActive());
    }
    if (saved.isNull())
        qunsetenv("DBUS_SYSTEM_BUS_ADDRESS");
    else
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", saved);
}

} // namespace TESSAVO_FILE_LOCAL
} // namespace tessavo
