#include "Backend/ClientStateManager.h"
#include "Backend/PostgresDateFormatterBox.h"
#include "Backend/RealtimeChannel.h"
#include "Backend/SupabaseRestTransport.h"
#include "support/BackendTestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cmath>
#include <set>

using namespace tessavo;
using namespace tessavo::testing;

namespace TESSAVO_FILE_LOCAL {

using Query = std::vector<std::pair<std::string, std::string>>;

// An interval that does not end within a test.
constexpr double kNever = 3600;

const std::string kJoinHexTiles =
    R"({"topic":"realtime:public:hex_tiles","event":"phx_join","payload":{"config":{"postgres_changes":)"
    R"([{"event":"*","schema":"public","table":"hex_tiles"}]}},"ref":"1"})";
const std::string kJoinRelations =
    R"({"topic":"realtime:public:diplomatic_relations","event":"phx_join","payload":{"config":{"postgres_changes":)"
    R"([{"event":"*","schema":"public","table":"diplomatic_relations"}]}},"ref":"2"})";
const std::string kJoinShards =
    R"({"topic":"realtime:public:world_shards","event":"phx_join","payload":{"config":{"postgres_changes":)"
    R"([{"event":"*","schema":"public","table":"world_shards"}]}},"ref":"3"})";

std::string heartbeat(int ref) {
    return R"({"topic":"phoenix","event":"heartbeat","payload":{},"ref":")" + std::to_string(ref) + R"("})";
}

// Runs the event loop until the condition holds (false when it never did within the limit).
bool waitUntil(const std::function<bool()>& condition, int limitMilliseconds = 5000) {
    QElapsedTimer elapsed;
    elapsed.start();
    while (!condition()) {
        if (elapsed.elapsed() > limitMilliseconds) return false;
        QEventLoop loop;
        QTimer::singleShot(1, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

void runFor(int milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

bool isTick(const RegionShardEvent& event) {
    return event.message == "shardSyncTick" && event.eventType == "shardSyncTick";
}

Json eventRow(const std::string& id, const std::string& shard, const std::string& createdAt, const std::string& message) {
    return Json{{"id", id},           {"shard_id", shard},           {"coord_q", 5},
                {"coord_r", -6},      {"message", message},          {"event_type", "claimWildTile"},
                {"payload", Json{{"playerID", "p-2"}}}, {"created_at", createdAt}};
}

// A "created_at" text to the microsecond, the given seconds after 12:34:56.
std::string microsecondStamp(double secondsAfter) {
    const double whole = std::floor(secondsAfter);
    const std::string seconds = PostgresDateFormatterBox::shared().isoString(Date(kTestNow + whole));
    char fraction[16];
    std::snprintf(fraction, sizeof fraction, ".%06lldZ", std::llround((secondsAfter - whole) * 1e6));
    return seconds.substr(0, seconds.size() - 1) + fraction;
}

// A time as a read's bound sends it: to the millisecond, rounded down.
Date asSent(Date date) {
    const auto& formatter = PostgresDateFormatterBox::shared();
    return formatter.parse(formatter.isoFractionalString(date)).value();
}

// Every event a listener heard, each with the number of polling reads the backend had received by then.
struct Heard {
    std::vector<std::pair<std::size_t, RegionShardEvent>> events;
    std::size_t ticks() const {
        return static_cast<std::size_t>(
            std::count_if(events.begin(), events.end(), [](const auto& e) { return isTick(e.second); }));
    }
};

class RealtimeTest : public BackendClientTest {
protected:
    ~RealtimeTest() override {
        // Closed websockets and ended loops go through deferred deletion.
        runFor(20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    std::unique_ptr<SupabaseGameServiceClient> makeClient(double polling, double heartbeat,
                                                          SupabaseRequestTimeouts timeouts = {},
                                                          std::optional<SupabaseBackendConfig> config = {}) {
        auto deps = dependencies(timeouts);
        deps.realtime = {polling, heartbeat};
        return std::make_unique<SupabaseGameServiceClient>(config.value_or(liveConfig()), deps);
    }

    ShardEventHandler recordInto(Heard& heard) {
        return [this, &heard](const RegionShardEvent& event) {
            heard.events.emplace_back(polls(), event);
        };
    }

    std::size_t polls(const std::string& shardKey = "shard:3:-2") const {
        std::size_t count = 0;
        for (const auto& request : backend.requestsTo("shard_events"))
            if (request.queryValue("shard_id") == "eq." + shardKey) ++count;
        return count;
    }

    const HexShardID shard{3, -2};
};

TEST(RealtimeFramesTest, WebSocketAddressFollowsTheEndpoint) {
    const struct {
        const char* endpoint;
        std::string key;
        const char* expected;
    } cases[] = {
        {"http://127.0.0.1:54321", "key", "ws://127.0.0.1:54321/realtime/v1/websocket?apikey=key&vsn=1.0.0"},
        // A path prefix stays, as it does for the REST requests.
        {"https://abc.supabase.co/base?x=1", "k",
         "wss://abc.supabase.co/base/realtime/v1/websocket?apikey=k&vsn=1.0.0"},
        {"https://host/base/", "k", "wss://host/base/realtime/v1/websocket?apikey=k&vsn=1.0.0"},
        {"https://host/a/b//", "k", "wss://host/a/b//realtime/v1/websocket?apikey=k&vsn=1.0.0"},
        {"https://host/", "k", "wss://host/realtime/v1/websocket?apikey=k&vsn=1.0.0"},
        {"ftp://host:21/a", "k", "wss://host:21/a/realtime/v1/websocket?apikey=k&vsn=1.0.0"},
        // A key cannot add query items or cut the address short.
        {"http://h", "a&vsn=2#x+y", "ws://h/realtime/v1/websocket?apikey=a%26vsn%3D2%23x%2By&vsn=1.0.0"},
    };
    for (const auto& c : cases) {
        const auto url = realtime::webSocketURL(QUrl(QString::fromLatin1(c.endpoint)), c.key);
        ASSERT_TRUE(url.has_value()) << c.endpoint;
        EXPECT_EQ(url->toString(QUrl::FullyEncoded).toStdString(), c.expected);
    }
    EXPECT_EQ(realtime::webSocketURL(QUrl(), "k"), std::nullopt);
}

TEST(RealtimeFramesTest, DefaultIntervalsAndReadTimeout) {
    const SupabaseGameServiceClient::Dependencies defaults{};
    EXPECT_EQ(defaults.realtime.polling, 8);
    EXPECT_EQ(defaults.realtime.heartbeat, 25);
    EXPECT_EQ(defaults.timeouts.poll, 6);
}

TEST(ClientStateManagerTest, KeepsTheNewestThousandEvents) {
    ClientStateManager state;
    SeededRandomSource ids(3);
    for (int i = 0; i < 1005; ++i)
        state.recordEventAndGetListeners(
            RegionShardEvent{UUID::generate(ids), Date(i), {0, 0}, std::nullopt, std::to_string(i), {}, {}});
    const auto events = state.recordedEvents();
    ASSERT_EQ(events.size(), ClientStateManager::maxRecordedEvents);
    EXPECT_EQ(events.front().message, "5");
    EXPECT_EQ(events.back().message, "1004");
}

TEST_F(RealtimeTest, SubscribingSendsTheJoinsThenHeartbeats) {
    auto client = makeClient(kNever, 0.02);
    client->subscribe(shard, [](const RegionShardEvent&) {});
    ASSERT_TRUE(waitUntil([&] { return backend.realtimeFrames().size() >= 5; }));

    ASSERT_EQ(backend.realtimeConnections().size(), 1u);
    const auto& connection = backend.realtimeConnections()[0];
    EXPECT_TRUE(connection.accepted);
    EXPECT_EQ(connection.path, "/realtime/v1/websocket");
    EXPECT_EQ(connection.query, (Query{{"apikey", backend.anonKey()}, {"vsn", "1.0.0"}}));
    const auto frames = backend.realtimeFrames();
    EXPECT_EQ(std::vector(frames.begin(), frames.begin() + 5),
              (std::vector{kJoinHexTiles, kJoinRelations, kJoinShards, heartbeat(11), heartbeat(12)}));
    EXPECT_EQ(frames[0].size(), 162u);
    EXPECT_EQ(frames[1].size(), 184u);
    EXPECT_EQ(frames[2].size(), 168u);
    EXPECT_EQ(frames[3].size(), 63u);
    EXPECT_TRUE(backend.requests().empty());
    EXPECT_EQ(client->connectionState(), SupabaseConnectionState::connected(1));
}

TEST_F(RealtimeTest, ChangeMessagesBecomeTicksOtherFramesNothing) {
    auto client = makeClient(kNever, 0.01);
    Heard heard;
    client->subscribe(shard, recordInto(heard));
    // Join and heartbeat replies without the change marker produce nothing.
    ASSERT_TRUE(waitUntil([&] { return backend.realtimeFrames().size() >= 6; }));
    runFor(20);
    EXPECT_TRUE(heard.events.empty());

    const struct {
        std::string text;
        bool ticks;
    } cases[] = {
        {R"({"event":"postgres_changes","payload":{"data":{"type":"UPDATE"}},"ref":null})", true},
        {R"({"event":"system","payload":{"message":"postgres_changes ready"}})", true},
        {R"({"topic":"realtime:public:hex_tiles","event":"INSERT","payload":{}})", true},
        {R"({"type":"UPDATE"})", true},
        {R"({"type":"DELETE"})", true},
        {R"({"type":"insert"})", false},
        {R"({"type":INSERT})", false},
        {R"({"event":"presence_state","payload":{}})", false},
        {R"({"event":"phx_reply","payload":{"status":"ok","response":{}},"ref":"11","topic":"phoenix"})", false},
        {"not json", false},
    };
    std::size_t expected = 0;
    for (const auto& c : cases) {
        backend.pushRealtimeText(c.text);
        backend.pushRealtimeChange("hex_tiles");  // a marker that always ticks, after the case
        expected += c.ticks ? 2 : 1;
        ASSERT_TRUE(waitUntil([&] { return heard.events.size() >= expected; })) << c.text;
        runFor(5);
        EXPECT_EQ(heard.events.size(), expected) << c.text;
    }
    backend.pushRealtimeBinary(R"({"event":"postgres_changes","type":"INSERT"})");
    backend.pushRealtimeChange("world_shards", "DELETE");
    ASSERT_TRUE(waitUntil([&] { return heard.events.size() >= expected + 1; }));
    runFor(5);
    EXPECT_EQ(heard.events.size(), expected + 1);

    std::set<UUID> ids;
    for (const auto& [poll, event] : heard.events) {
        EXPECT_TRUE(isTick(event));
        EXPECT_EQ(event.shardID, shard);
        EXPECT_EQ(event.affectedCoordinate, std::nullopt);
        EXPECT_EQ(event.payload, std::nullopt);
        EXPECT_EQ(event.timestamp, Date(kTestNow));
        ids.insert(event.id);
    }
    EXPECT_EQ(ids.size(), heard.events.size());
    EXPECT_TRUE(backend.requests().empty());
}

TEST_F(RealtimeTest, JoinRepliesListingTheChangeFeedsTick) {
    backend.setRealtimeJoinRepliesListChanges(true);
    auto client = makeClient(kNever, 0.01);
    Heard heard;
    client->subscribe(shard, recordInto(heard));
    ASSERT_TRUE(waitUntil([&] { return heard.events.size() >= 3 && backend.realtimeFrames().size() >= 6; }));
    runFor(20);
    EXPECT_EQ(heard.events.size(), 3u);
}

TEST_F(RealtimeTest, PollingDeliversNewerRowsInOrderOrOneTick) {
    backend.seedRows("shard_events", {eventRow("8d1f5a6e-0c55-4b8e-9e39-1f1c7a8b9c01", "shard:3:-2",
                                               "2024-05-01T12:34:50Z", "before subscribing")});
    auto client = makeClient(0.02, kNever);
    Heard heard;
    client->subscribe(shard, recordInto(heard));
    ASSERT_TRUE(waitUntil([&] { return heard.events.size() >= 1; }));
    const auto first = backend.requestsTo("shard_events").at(0);
    EXPECT_EQ(first.query, (Query{{"shard_id", "eq.shard:3:-2"},
                                  {"created_at", "gte.2024-05-01T12:34:56.000Z"},
                                  {"order", "created_at.asc"},
                                  {"limit", "20"}}));
    EXPECT_EQ(first.header("apikey"), backend.anonKey());
    EXPECT_EQ(first.header("authorization"), "Bearer " + backend.anonKey());

    backend.seedRows("shard_events",
                     {eventRow("8d1f5a6e-0c55-4b8e-9e39-1f1c7a8b9c03", "shard:3:-2", "2024-05-01T12:35:10.250Z", "later"),
                      eventRow("8d1f5a6e-0c55-4b8e-9e39-1f1c7a8b9c02", "shard:3:-2", "2024-05-01 12:35:05+00", "sooner"),
                      eventRow("8d1f5a6e-0c55-4b8e-9e39-1f1c7a8b9c04", "shard:0:0", "2024-05-01T12:35:06Z", "elsewhere")});
    ASSERT_TRUE(waitUntil([&] {
        const auto at = std::find_if(heard.events.begin(), heard.events.end(),
                                     [](const auto& e) { return e.second.message == "later"; });
        return at != heard.events.end() && heard.events.end() - at >= 3;
    }));

    std::map<std::size_t, std::vector<RegionShardEvent>> byPoll;
    for (const auto& [poll, event] : heard.events) byPoll[poll].push_back(event);
    std::size_t rowsPoll = 0;
    for (const auto& [poll, events] : byPoll) {
        if (events.size() == 1 && isTick(events[0])) continue;
        ASSERT_EQ(events.size(), 2u) << "poll " << poll;
        rowsPoll = poll;
        EXPECT_EQ(events[0].message, "sooner");
        EXPECT_EQ(events[1].message, "later");
        EXPECT_EQ(events[1].id, UUID::parse("8D1F5A6E-0C55-4B8E-9E39-1F1C7A8B9C03").value());
        EXPECT_EQ(events[1].shardID, shard);
        EXPECT_EQ(events[1].affectedCoordinate, (HexCoordinate{5, -6}));
        EXPECT_EQ(events[1].eventType, "claimWildTile");
        EXPECT_EQ(events[1].payload, (std::map<std::string, std::string>{{"playerID", "p-2"}}));
    }
    ASSERT_GT(rowsPoll, 0u);
    const auto requests = backend.requestsTo("shard_events");
    for (std::size_t i = 0; i < requests.size(); ++i)
        EXPECT_EQ(requests[i].queryValue("created_at"),
                  i < rowsPoll ? "gte.2024-05-01T12:34:56.000Z" : "gte.2024-05-01T12:35:02.250Z")
            << "request " << i;
    for (const auto& [poll, event] : heard.events) EXPECT_NE(event.message, "before subscribing");
}

TEST_F(RealtimeTest, AFailedPollTicksAndKeepsTheNewestSeenTime) {
    SupabaseRequestTimeouts timeouts;
    // Long enough that a loopback answer on a loaded machine is not taken for the slow one.
    timeouts.poll = 0.25;
    auto client = makeClient(0.01, kNever, timeouts);
    Heard heard;
    client->subscribe(shard, recordInto(heard));
    const LoopbackFault faults[] = {
        LoopbackFault::status(500, "down"),
        LoopbackFault::status(200, R"([{"id":"8d1f5a6e-0c55-4b8e-9e39-1f1c7a8b9c05","message":5}])"),
        LoopbackFault::status(200, "not json"),
        LoopbackFault::delay(700),  // beyond the read's time-out
        // A new row in a page heavier than twenty events can be.
        LoopbackFault::status(200, R"([{"id":"0f8fad5b-d9cb-469f-a165-70867728950e","message":"m",)"
                                   R"("created_at":"2024-05-01T12:35:00Z"})" +
                                       QByteArray(SupabaseRestTransport::fewRowsBodyLimit, ' ') + "]"),
    };
    for (const auto& fault : faults) {
        const std::size_t before = polls();
        backend.injectFault("GET", "shard_events", fault);
        // The faulty read and the one after it each deliver exactly one tick.
        ASSERT_TRUE(waitUntil([&] { return heard.events.size() >= before + 2 && polls() >= before + 2; }));
    }
    runFor(5);
    for (const auto& [poll, event] : heard.events) EXPECT_TRUE(isTick(event));
    std::map<std::size_t, int> perPoll;
    for (const auto& [poll, event] : heard.events) ++perPoll[poll];
    for (const auto& [poll, count] : perPoll) EXPECT_EQ(count, 1) << "poll " << poll;
    for (const auto& request : backend.requestsTo("shard_events"))
        EXPECT_EQ(request.queryValue("created_at"), "gte.2024-05-01T12:34:56.000Z");
}

TEST_F(RealtimeTest, PausedPollingReadsNothingThenCatchesUpTwentyAtATime) {
    auto client = makeClient(0.01, kNever);
    Heard heard;
    client->setBackgroundPollingPaused(true);
    client->subscribe(shard, recordInto(heard));
    runFor(120);
    EXPECT_EQ(polls(), 0u);
    EXPECT_TRUE(heard.events.empty());

    std::vector<Json> rows;
    for (int i = 0; i < 25; ++i) {
        char id[40];
        std::snprintf(id, sizeof id, "8d1f5a6e-0c55-4b8e-9e39-%012d", i);
        rows.push_back(eventRow(id, "shard:3:-2", "2024-05-01T12:35:" + std::to_string(10 + i) + "Z",
                                "row " + std::to_string(i)));
    }
    backend.seedRows("shard_events", rows);
    client->setBackgroundPollingPaused(false);
    ASSERT_TRUE(waitUntil([&] { return heard.events.size() >= 26; }));
    for (int i = 0; i < 25; ++i) {
        EXPECT_EQ(heard.events[i].second.message, "row " + std::to_string(i));
        EXPECT_EQ(heard.events[i].first, i < 20 ? 1u : 2u);
    }
    EXPECT_TRUE(isTick(heard.events[25].second));
    // After a full page the next read starts at its last stamp, without look-back.
    EXPECT_EQ(backend.requestsTo("shard_events").at(1).queryValue("created_at"), "gte.2024-05-01T12:35:29.000Z");
}

TEST_F(RealtimeTest, ResubscribingLeavesOneSocketOnePollerOneListener) {
    auto client = makeClient(0.01, 0.01);
    Heard old, current;
    client->subscribe(shard, recordInto(old));
    ASSERT_TRUE(waitUntil([&] {
        return old.events.size() >= 2 && backend.realtimeConnections().size() == 1 &&
               backend.realtimeConnections()[0].frames.size() >= 4;
    }));

    // No read in flight at the switch, so that every later read is the new poller's.
    client->setBackgroundPollingPaused(true);
    runFor(40);
    clock->advance(60);  // the new poller starts from this later moment
    const std::size_t heardBefore = old.events.size();
    const std::size_t requestsBefore = backend.requestsTo("shard_events").size();
    client->subscribe(shard, recordInto(current));
    client->setBackgroundPollingPaused(false);
    EXPECT_EQ(old.events.size(), heardBefore);
    ASSERT_TRUE(waitUntil([&] {
        const auto& connections = backend.realtimeConnections();
        return connections.size() == 2 && connections[0].closeCode && !connections[0].open &&
               connections[1].frames.size() >= 5 && current.events.size() >= 3;
    }));
    const auto& connections = backend.realtimeConnections();
    EXPECT_EQ(connections[0].closeCode, 1000);
    EXPECT_EQ(backend.openRealtimeConnections(), 1u);
    EXPECT_EQ(std::vector(connections[1].frames.begin(), connections[1].frames.begin() + 4),
              (std::vector{kJoinHexTiles, kJoinRelations, kJoinShards, heartbeat(11)}));
    const std::size_t oldFrames = connections[0].frames.size();

    runFor(60);
    EXPECT_EQ(old.events.size(), heardBefore);
    EXPECT_EQ(backend.realtimeConnections()[0].frames.size(), oldFrames);
    const auto requests = backend.requestsTo("shard_events");
    for (std::size_t i = requestsBefore; i < requests.size(); ++i)
        EXPECT_EQ(requests[i].queryValue("created_at"), "gte.2024-05-01T12:35:56.000Z") << "request " << i;
    // One poller: every read delivers one tick, and reads do not overlap.
    std::map<std::size_t, int> perPoll;
    for (const auto& [poll, event] : current.events) ++perPoll[poll];
    for (const auto& [poll, count] : perPoll) EXPECT_EQ(count, 1) << "poll " << poll;
    EXPECT_EQ(client->connectionState(), SupabaseConnectionState::connected(1));
    EXPECT_EQ(client->subscribedChannels(), (std::set<std::string>{"shard:3:-2"}));
}

TEST_F(RealtimeTest, UnsubscribingAndDestructionEndEveryLoop) {
    auto client = makeClient(0.01, 0.01);
    const HexShardID other{-1, 4};
    Heard heard, otherHeard;
    client->subscribe(shard, recordInto(heard));
    client->subscribe(other, recordInto(otherHeard));
    ASSERT_TRUE(waitUntil([&] {
        return backend.openRealtimeConnections() == 2 && polls() >= 1 && polls("shard:-1:4") >= 1 &&
               !otherHeard.events.empty();
    }));
    EXPECT_EQ(client->connectionState(), SupabaseConnectionState::connected(2));

    client->unsubscribe(other);
    EXPECT_EQ(client->connectionState(), SupabaseConnectionState::connected(1));
    client->unsubscribe(HexShardID{9, 9});
    EXPECT_EQ(client->connectionState(), SupabaseConnectionState::connected(1));
    ASSERT_TRUE(waitUntil([&] { return backend.openRealtimeConnections() == 1; }));
    // Both sockets opened at once, so either may be the first the backend saw.
    const auto closedCodes = [&] {
        std::multiset<std::optional<int>> codes;
        for (const auto& c : backend.realtimeConnections()) codes.insert(c.closeCode);
        return codes;
    };
    EXPECT_EQ(closedCodes(), (std::multiset<std::optional<int>>{std::nullopt, 1000}));
    const std::size_t otherPolls = polls("shard:-1:4"), otherEvents = otherHeard.events.size();
    const std::size_t shardPolls = polls();
    ASSERT_TRUE(waitUntil([&] { return polls() >= shardPolls + 3; }));
    EXPECT_EQ(polls("shard:-1:4"), otherPolls);
    EXPECT_EQ(otherHeard.events.size(), otherEvents);

    client.reset();
    ASSERT_TRUE(waitUntil([&] { return backend.openRealtimeConnections() == 0; }));
    EXPECT_EQ(closedCodes(), (std::multiset<std::optional<int>>{1000, 1000}));
    const std::size_t total = backend.requests().size(), frames = backend.realtimeFrames().size();
    runFor(60);
    EXPECT_EQ(backend.requests().size(), total);
    EXPECT_EQ(backend.realtimeFrames().size(), frames);

    // Disconnecting all shards ends the loops the same way.
    auto second = makeClient(0.01, 0.01);
    second->subscribe(shard, [](const RegionShardEvent&) {});
    ASSERT_TRUE(waitUntil([&] { return backend.openRealtimeConnections() == 1; }));
    second->disconnectAllShards();
    EXPECT_EQ(second->connectionState(), SupabaseConnectionState::disconnected());
    ASSERT_TRUE(waitUntil([&] { return backend.openRealtimeConnections() == 0; }));
    EXPECT_EQ(backend.realtimeConnections().back().closeCode, 1000);
}

TEST_F(RealtimeTest, ListenersMayCallBackIntoTheClient) {
    // From the websocket: read the state, then re-subscribe, which closes the socket that is delivering.
    auto client = makeClient(kNever, kNever);
    int replaced = 0, calls = 0;
    client->subscribe(shard, [&](const RegionShardEvent&) {
        ++calls;
        EXPECT_EQ(client->connectionState(), SupabaseConnectionState::connected(1));
        EXPECT_EQ(client->subscribedChannels().size(), 1u);
        client->setBackgroundPollingPaused(false);
        client->subscribe(shard, [&](const RegionShardEvent&) { ++replaced; });
    });
    ASSERT_TRUE(waitUntil([&] { return backend.openRealtimeConnections() == 1; }));
    backend.pushRealtimeChange("hex_tiles");
    ASSERT_TRUE(waitUntil([&] {
        const auto& connections = backend.realtimeConnections();
        return connections.size() == 2 && connections[0].closeCode && connections[1].open;
    }));
    EXPECT_EQ(backend.realtimeConnections()[0].closeCode, 1000);
    backend.pushRealtimeChange("hex_tiles");
    ASSERT_TRUE(waitUntil([&] { return replaced == 1; }));
    EXPECT_EQ(calls, 1);

    // From the poller: unsubscribe.
    auto polled = makeClient(0.01, kNever);
    const HexShardID other{7, 7};
    int polledCalls = 0;
    polled->subscribe(other, [&](const RegionShardEvent&) {
        ++polledCalls;
        polled->unsubscribe(other);
    });
    ASSERT_TRUE(waitUntil([&] { return polledCalls == 1; }));
    runFor(50);
    EXPECT_EQ(polledCalls, 1);
    EXPECT_EQ(polls("shard:7:7"), 1u);
    EXPECT_EQ(polled->connectionState(), SupabaseConnectionState::disconnected());

    // Destroying the client from a listener, on either loop.
    for (const bool fromSocket : {true, false}) {
        auto doomed = makeClient(fromSocket ? kNever : 0.01, kNever);
        const HexShardID doomedShard{fromSocket ? 20 : 21, 0};
        doomed->subscribe(doomedShard, [&](const RegionShardEvent&) { doomed.reset(); });
        const std::size_t connectionIndex = backend.realtimeConnections().size();
        ASSERT_TRUE(waitUntil([&] {
            return backend.realtimeConnections().size() > connectionIndex &&
                   backend.realtimeConnections()[connectionIndex].open;
        }));
        if (fromSocket) backend.pushRealtimeChange("world_shards");
        ASSERT_TRUE(waitUntil([&] { return doomed == nullptr; })) << fromSocket;
        ASSERT_TRUE(waitUntil([&] { return !backend.realtimeConnections()[connectionIndex].open; }));
        EXPECT_EQ(backend.realtimeConnections()[connectionIndex].closeCode, 1000);
        const std::size_t total = backend.requests().size();
        runFor(40);
        EXPECT_EQ(backend.requests().size(), total);
    }
}

TEST_F(RealtimeTest, ADroppedOrRefusedSocketIsNotReopenedAndPollingGoesOn) {
    for (const bool drop : {true, false}) {
        auto client = makeClient(0.01, 0.01);
        Heard heard;
        const std::size_t index = backend.realtimeConnections().size();
        client->subscribe(shard, recordInto(heard));
        ASSERT_TRUE(waitUntil([&] {
            const auto& connections = backend.realtimeConnections();
            return connections.size() > index && connections[index].frames.size() >= 4;
        }));
        if (drop)
            backend.dropRealtimeConnections();
        else
            backend.closeRealtimeConnections(4000);
        ASSERT_TRUE(waitUntil([&] { return backend.openRealtimeConnections() == 0; }));
        const std::size_t ticks = heard.ticks();
        ASSERT_TRUE(waitUntil([&] { return heard.ticks() >= ticks + 3; }));
        runFor(20);
        EXPECT_EQ(backend.realtimeConnections().size(), index + 1) << drop;
        EXPECT_EQ(client->connectionState(), SupabaseConnectionState::connected(1));
    }

    // A key the backend does not know: the upgrade is refused, the polls fail, and each failure ticks.
    auto stranger = makeClient(0.01, 0.01, {},
                               SupabaseBackendConfig(backend.endpoint(), "someone-else", true, false));
    Heard strangerHeard;
    const HexShardID otherShard{0, 5};
    stranger->subscribe(otherShard, recordInto(strangerHeard));
    ASSERT_TRUE(waitUntil([&] { return strangerHeard.events.size() >= 2; }));
    ASSERT_EQ(backend.realtimeConnections().size(), 3u);
    EXPECT_FALSE(backend.realtimeConnections()[2].accepted);
    EXPECT_EQ(backend.realtimeConnections()[2].query, (Query{{"apikey", "someone-else"}, {"vsn", "1.0.0"}}));
    runFor(40);
    EXPECT_EQ(backend.realtimeConnections().size(), 3u);
}

TEST_F(RealtimeTest, MockTransportRealtimeOffAndPlainSubscriptionsStartNothing) {
    auto onMock = makeClient(0.01, 0.01, {}, SupabaseBackendConfig(backend.endpoint(), backend.anonKey(), true, true));
    auto withoutRealtime = makeClient(0.01, 0.01, {}, liveConfig(false));
    auto plain = makeClient(0.01, 0.01);
    int calls = 0;
    onMock->subscribe(shard, [&](const RegionShardEvent&) { ++calls; });
    withoutRealtime->subscribe(shard, [&](const RegionShardEvent&) { ++calls; });
    plain->subscribe(shard);
    runFor(80);
    EXPECT_TRUE(backend.requests().empty());
    EXPECT_TRUE(backend.realtimeConnections().empty());
    EXPECT_EQ(calls, 0);
    for (const auto* client : {onMock.get(), withoutRealtime.get(), plain.get()})
        EXPECT_EQ(client->connectionState(), SupabaseConnectionState::connected(1));
}

// Reads of the polling loop one at a time: each delivery pauses the polling, each step seeds rows (and perhaps
// a fault for its read), resumes it for exactly one read, and checks the bound the read asked for and what
// reached the listener.
TEST_F(RealtimeTest, PollingOverlapsItsReadsAndHandsEachRowOnOnce) {
    // Rows of one shard, named by message; the id follows from the name.
    struct Row {
        std::string message;
        double at;  // seconds after 12:34:56
    };
    struct Step {
        std::vector<Row> seed;
        bool fails = false;
        std::string from;                // the read's created_at bound, after "gte."
        std::vector<std::string> heard;  // messages, "tick" for a tick
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        double subscribedAt = 0;  // seconds after 12:34:56
    };
    const auto run = [](const std::string& prefix, int count, double start, double spacing) {
        std::vector<Row> rows;
        for (int i = 0; i < count; ++i) rows.push_back({prefix + std::to_string(i), start + spacing * i});
        return rows;
    };
    const auto names = [](const std::vector<Row>& rows, std::size_t from, std::size_t to) {
        std::vector<std::string> out;
        for (std::size_t i = from; i < to; ++i) out.push_back(rows[i].message);
        return out;
    };
    const auto joined = [](std::vector<Row> a, const std::vector<Row>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const auto sameStampRun = joined(run("a", 15, 9, 0), run("b", 10, 14, 0));
    const auto denseWindow = run("w", 25, 4, 0.25);
    const auto oneStamp = run("s", 25, 14, 0);
    const auto afterFailure = run("g", 22, 24, 0.25);
    const std::vector<std::string> tick{"tick"};
    // Subscribed at 12:34:56.000.
    const Case cases[] = {
        {"a row stored late with an earlier stamp",
         {{{{"r", 14}}, false, "2024-05-01T12:34:56.000Z", {"r"}},
          {{{"late", 9}}, false, "2024-05-01T12:35:02.000Z", {"late"}},
          {{}, false, "2024-05-01T12:35:02.000Z", tick}}},
        {"rows of one stamp cut off by a full page",
         {{sameStampRun, false, "2024-05-01T12:34:56.000Z", names(sameStampRun, 0, 20)},
          {{}, false, "2024-05-01T12:35:10.000Z", names(sameStampRun, 20, 25)},
          {{}, false, "2024-05-01T12:35:02.000Z", tick}}},
        // Twenty rows handed on fill the look-back window: the read after that page moves on from its end.
        {"a window full of rows handed on",
         {{denseWindow, false, "2024-05-01T12:34:56.000Z", names(denseWindow, 0, 20)},
          {{}, false, "2024-05-01T12:35:04.750Z", names(denseWindow, 20, 25)},
          {{{"n", 11}}, false, "2024-05-01T12:34:58.000Z", tick},
          {{}, false, "2024-05-01T12:35:04.750Z", {"n"}}}},
        // A full page of one stamp already handed on is stepped past. The rows of that stamp beyond the page
        // (s20 to s24) are the one thing left out: the order cannot page within one stamp.
        {"a full page of one stamp",
         {{oneStamp, false, "2024-05-01T12:34:56.000Z", names(oneStamp, 0, 20)},
          {{}, false, "2024-05-01T12:35:10.000Z", tick},
          {{{"n", 15}}, false, "2024-05-01T12:35:10.001Z", {"n"}}}},
        {"a failed read changes nothing",
         {{{{"r", 14}}, true, "2024-05-01T12:34:56.000Z", tick},
          {{}, false, "2024-05-01T12:34:56.000Z", {"r"}},
          {afterFailure, false, "2024-05-01T12:35:02.000Z", names(afterFailure, 0, 19)},
          {{}, true, "2024-05-01T12:35:24.500Z", tick},
          {{}, false, "2024-05-01T12:35:24.500Z", names(afterFailure, 19, 22)}}},
        // The look-back never reaches below the moment of subscribing, nor does a row stamped before or at it
        // (here one in the same millisecond, which the read's bound includes) reach the listener.
        {"nothing from before subscribing",
         {{{{"early", -6}, {"sameMillisecond", 0.0002}, {"atSubscribing", 0.0006}, {"q", 1}},
           false,
           "2024-05-01T12:34:56.000Z",
           {"q"}},
          {{}, false, "2024-05-01T12:34:56.000Z", tick}},
         0.0006},
    };

    int shardQ = 40;
    int idNumber = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const HexShardID caseShard{shardQ++, 1};
        const std::string key = caseShard.description();
        clock->set(Date(kTestNow).addingTimeInterval(c.subscribedAt));
        auto client = makeClient(0.005, kNever);
        std::vector<std::string> heard;
        client->setBackgroundPollingPaused(true);
        client->subscribe(caseShard, [&](const RegionShardEvent& event) {
            heard.push_back(isTick(event) ? "tick" : event.message);
            client->setBackgroundPollingPaused(true);
        });
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            const Step& step = c.steps[i];
            SCOPED_TRACE("step " + std::to_string(i + 1));
            std::vector<Json> rows;
            for (const Row& row : step.seed) {
                char id[40];
                std::snprintf(id, sizeof id, "9e2a6b7f-1d66-4c9f-8a4a-%012d", ++idNumber);
                rows.push_back(eventRow(id, key, microsecondStamp(row.at), row.message));
            }
            backend.seedRows("shard_events", rows);
            if (step.fails) backend.injectFault("GET", "shard_events", LoopbackFault::status(500, "down"));
            const std::size_t before = heard.size(), reads = polls(key);
            client->setBackgroundPollingPaused(false);
            ASSERT_TRUE(waitUntil([&] { return heard.size() > before; }));
            ASSERT_EQ(polls(key), reads + 1);
            EXPECT_EQ(backend.requestsTo("shard_events").back().queryValue("created_at"), "gte." + step.from);
            EXPECT_EQ(std::vector(heard.begin() + static_cast<std::ptrdiff_t>(before), heard.end()), step.heard);
        }
    }
}

// Over a long session the ids kept against doubles stay those of one look-back window.
TEST(ShardEventCursorTest, RemembersOnlyTheLookBackWindow) {
    const Date subscribed(kTestNow);
    ShardEventCursor cursor(subscribed);
    SeededRandomSource ids(5);
    std::vector<SupabaseShardEventRow> stored;
    std::size_t handedOn = 0, mostRemembered = 0;
    for (int i = 1; i <= 2000; ++i) {
        SupabaseShardEventRow row;
        row.id = UUID::generate(ids);
        row.shardId = "shard:3:-2";
        row.message = std::to_string(i);
        row.createdAt = subscribed.addingTimeInterval(0.5 * i);
        stored.push_back(row);
        // What a read from the cursor's bound returns: every stored row from there on, oldest first, twenty at most.
        const Date from = asSent(cursor.readFrom());
        auto at = std::partition_point(stored.begin(), stored.end(), [&](const auto& r) { return r.createdAt < from; });
        const std::vector<SupabaseShardEventRow> page(at, at + std::min<std::ptrdiff_t>(stored.end() - at, 20));
        const auto fresh = cursor.take(page);
        ASSERT_EQ(fresh.size(), 1u) << i;
        EXPECT_EQ(fresh[0].message, row.message);
        handedOn += fresh.size();
        mostRemembered = std::max(mostRemembered, cursor.rememberedCount());
    }
    EXPECT_EQ(handedOn, 2000u);
    // Rows half a second apart: the newest one and those of the eight seconds below it.
    EXPECT_LE(mostRemembered, 17u);
    EXPECT_EQ(cursor.newestSeen(), subscribed.addingTimeInterval(1000));
}

} // namespace
