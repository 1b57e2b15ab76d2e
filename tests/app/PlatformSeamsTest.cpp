/*
 * Checks a scheduler whose clock the test moves by hand and a settings store kept in memory.
 * Timers are made and started, then advance runs the callbacks that fall due.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Platform/Scheduler.h"
#include "Platform/SettingsStore.h"

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

TEST(ManualScheduler, FiresDueTimersInTimeOrderAndRepeats) {
    ManualScheduler scheduler;
    std::vector<std::string> fired;
    // Each callback logs the clock as it runs, which shows that advance stops at every due time
    // instead of jumping straight to 3.0.
    auto slow = scheduler.makeTimer([&] { fired.push_back("slow@" + std::to_string(scheduler.monotonicSeconds())); });
    auto fast = scheduler.makeTimer([&] { fired.push_back("fast@" + std::to_string(scheduler.monotonicSeconds())); });
    slow->start(2.5, false);
    fast->start(1.0, true);
    scheduler.advance(3.0);
    EXPECT_EQ(fired, (std::vector<std::string>{"fast@1.000000", "fast@2.000000", "slow@2.500000", "fast@3.000000"}));
    EXPECT_FALSE(slow->isActive());
    EXPECT_TRUE(fast->isActive());
    fast.reset();  // destroying a timer stops it
    EXPECT_EQ(scheduler.activeTimerCount(), 0);
    EXPECT_DOUBLE_EQ(scheduler.monotonicSeconds(), 3.0);
}

TEST(ManualScheduler, ACallbackMayStopOrRestartTimers) {
    ManualScheduler scheduler;
    int ticks = 0;
    // Due at 1.0, but the first timer stops it at 0.5, inside the same advance.
    std::unique_ptr<Timer> other = scheduler.makeTimer([&] { ADD_FAILURE() << "stopped timer fired"; });
    std::unique_ptr<Timer> first = scheduler.makeTimer([&] {
        ++ticks;
        other->stop();
        // The timer restarts itself from its own callback, so it fires at 0.5, 1.0 and 1.5 and
        // then stays idle for the rest of the ten seconds.
        if (ticks < 3) first->start(0.5, false);
    });
    first->start(0.5, false);
    other->start(1.0, false);
    scheduler.advance(10);
    EXPECT_EQ(ticks, 3);
}

TEST(InMemorySettingsStore, MissingKeysReadAsDefaultAndDataWritesCanFailKeepingTheOldValue) {
    InMemorySettingsStore store;
    EXPECT_FALSE(store.value("tessavo.settings.themeMode").isValid());
    EXPECT_TRUE(store.boolValue("tessavo.settings.hapticsEnabled", true));
    store.setValue("tessavo.settings.themeMode", "Dark");
    EXPECT_EQ(store.stringValue("tessavo.settings.themeMode"), "Dark");

    ASSERT_TRUE(store.setData("tessavo.savedWorldSnapshot.v4", "old"));
    store.setFailDataWrites(true);
    EXPECT_FALSE(store.setData("tessavo.savedWorldSnapshot.v4", "new"));
    EXPECT_EQ(store.data("tessavo.savedWorldSnapshot.v4"), QByteArray("old"));
    // The keys come back sorted, not in order of writing, and reading hapticsEnabled with a
    // default did not create a key.
    EXPECT_EQ(store.allKeys(), (QStringList{"tessavo.savedWorldSnapshot.v4", "tessavo.settings.themeMode"}));
    store.remove("tessavo.savedWorldSnapshot.v4");
    EXPECT_FALSE(store.data("tessavo.savedWorldSnapshot.v4").has_value());
}

} // namespace TESSAVO_FILE_LOCAL
} // namespace tessavo
