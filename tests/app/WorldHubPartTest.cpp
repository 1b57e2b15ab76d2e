// The World hub part on its own, over a real engine and a loopback backend: its feed reads follow the sources it
// is given (the time, the client in use, the sync's bookkeeping), with no view model behind them.

#include "Backend/SupabaseBackendConfig.h"
#include "Backend/SupabaseGameServiceClient.h"
#include "Engine/GameWorldEngine.h"
#include "Foundation/Clock.h"
#include "support/LoopbackBackend.h"
#include "ViewModels/EngineWorldReads.h"
#include "ViewModels/SyncStatusPart.h"
#include "ViewModels/WorldHubPart.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

using testing::LoopbackBackend;

std::shared_ptr<SupabaseGameServiceClient> clientOf(const LoopbackBackend& backend) {
    return std::make_shared<SupabaseGameServiceClient>(
        SupabaseBackendConfig(backend.endpoint(), backend.anonKey(), false, false));
}

// Seeds one feed event, `message`, on the shard the part reads.
void seedEvent(LoopbackBackend& backend, const char* id, const char* message) {
    backend.seedRows("shard_events", {Json{{"id", id},
                                           {"shard_id", HexShardID{0, 0}.description()},
                                           {"message", message},
                                           {"created_at", "2023-01-01T00:00:00Z"}}});
}

std::vector<std::string> messages(const WorldHubPart& hub) {
    std::vector<std::string> shown;
    for (const auto& event : hub.remoteShardFeed()) shown.push_back(event.message);
    return shown;
}

// Only what a feed read asks for is given: any other source the part reached for would throw.
struct LoneHub {
    explicit LoneHub(const LoopbackBackend& backend) : client(clientOf(backend)) {
        GameWorldEngineServices services;
        services.clock = std::make_shared<ManualClock>(now);
        engine = std::make_unique<GameWorldEngine>(false, 2, std::move(services));
        hub = std::make_unique<WorldHubPart>(std::make_unique<EngineWorldReads>(*engine), syncStatus,
                                             WorldHubPart::Sources{
                                                 .now = [this] { return now; },
                                                 .activeCanonicalShardID = [] { return HexShardID{0, 0}; },
                                                 .serviceClient = [this] { return client; },
                                             });
    }

    Date now = Date(700000000);
    std::shared_ptr<SupabaseGameServiceClient> client;
    std::unique_ptr<GameWorldEngine> engine;
    SyncStatusPart syncStatus{SyncStatusPart::Sources{}};
    std::unique_ptr<WorldHubPart> hub;
};

TEST(WorldHubPartAlone, AnUnforcedReadWaitsOnTheSharedThrottleAndGoesToTheClientInUse) {
    LoopbackBackend first;
    LoopbackBackend second;
    seedEvent(first, "6A3C2F1E-0000-4000-8000-000000000001", "from the first server");
    seedEvent(second, "6A3C2F1E-0000-4000-8000-000000000002", "from the second server");
    LoneHub f(first);
    QSignalSpy told(f.hub.get(), &WorldHubPart::remoteShardFeedChanged);

    f.hub->refreshShardFeed(false);
    ASSERT_TRUE(told.wait(5000));
    EXPECT_EQ(messages(*f.hub), std::vector<std::string>{"from the first server"});

    // The sync's own pull read the feed 10 seconds later: the throttle counts from there.
    f.now = f.now.addingTimeInterval(10);
    f.syncStatus.bookkeeping().lastShardFeedFetchDate = f.now;
    f.now = f.now.addingTimeInterval(10);
    f.hub->refreshShardFeed(false);
    // Switching servers: the next read goes to the new client.
    f.client = clientOf(second);
    f.now = f.now.addingTimeInterval(0.5);
    f.hub->refreshShardFeed(false);
    ASSERT_TRUE(told.wait(5000));
    EXPECT_EQ(messages(*f.hub), std::vector<std::string>{"from the second server"});
    EXPECT_EQ(first.requestsTo("shard_events").size(), 1u);
    EXPECT_EQ(second.requestsTo("shard_events").size(), 1u);
}

// A reset of the backend (a fresh install, a server reset) while a read is on its way: the old server's events
// must not land in the fresh world.
TEST(WorldHubPartAlone, AReadAnsweredAfterABackendResetIsDropped) {
    LoopbackBackend backend;
    seedEvent(backend, "6A3C2F1E-0000-4000-8000-000000000003", "before the reset");
    LoneHub f(backend);
    QSignalSpy told(f.hub.get(), &WorldHubPart::remoteShardFeedChanged);

    f.hub->refreshShardFeed(true);
    ++f.syncStatus.bookkeeping().backendResetGeneration;
    QTRY_COMPARE_WITH_TIMEOUT(backend.requestsTo("shard_events").size(), 1u, 5000);
    QTest::qWait(50);
    EXPECT_EQ(told.count(), 0);
    EXPECT_TRUE(f.hub->remoteShardFeed().empty());

    // A read asked for after the reset lands.
    f.hub->refreshShardFeed(true);
    ASSERT_TRUE(told.wait(5000));
    EXPECT_EQ(messages(*f.hub), std::vector<std::string>{"before the reset"});
}

} // namespace TESSAVO_FILE_LOCAL
} // namespace tessavo
