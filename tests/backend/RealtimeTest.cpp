/*
 * Checks the live-update side of the client against a loopback backend: the websocket address, the
 * join and heartbeat frames, which incoming frames reach a listener, and how subscriptions are
 * replaced, ended or survive a lost socket. Most tests build a client with a polling and a
 * heartbeat interval, where kNever silences one of the two loops, then subscribe a listener and
 * wait for a condition on what the backend recorded or the listener heard. A quiet stretch of
 * running time often follows, so that surplus frames, reads or events would show up in the counts.
 */
#include "Backend/ClientStateManager.h"
#include "backend/RealtimeTestSupport.h"

#include <set>

using namespace tessavo;
using namespace tessavo::testing;

namespace TESSAVO_FILE_LOCAL {

using namespace tessavo::testing::realtime_test;

// The three join frames are compared as whole strings, so key order, the absence of spaces and the
// refs 1 to 3 in sending order all count.
const std::string kJoinHexTiles =
    R"({"topic":"realtime:public:hex_tiles","event":"phx_join","payload":{"config":{"postgres_changes":)"
    R"([{"event":"*","schema":"public","table":"hex_tiles"}]}},"ref":"1"})";
const std::string kJoinRelations =
    R"({"topic":"realtime:public:diplomatic_relations","event":"phx_join","payload":{"config":{"postgres_changes":)"
    R"([{"event":"*","schema":"public","table":"diplomatic_relations"}]}},"ref":"2"})";
const std::string kJoinShards =
    R"({"topic":"realtime:public:world_shards","event":"phx_join","payload":{"config":{"postgres_changes":)"
    R"([{"event":"*","schema":"public","table":"world_shards"}]}},"ref":"3"})";

// The ref is a quoted decimal. The tests expect 11 for the first heartbeat of a connection and 12
// for the next, and a new connection begins at 11 again.
std::string heartbeat(int ref) {
    return R"({"topic":"phoenix","event":"heartbeat","payload":{},"ref":")" + std::to_string(ref) + R"("})";
}

TEST(RealtimeFramesTest, WebSocketAddressFollowsTheEndpoint) {
    // Only http gives ws; https and even ftp give wss. The endpoint's own query is dropped and its
    // port kept. One trailing slash at most is removed before the realtime path is added: "/base/"
    // gives "/base/realtime", while "/a/b//" keeps one of its slashes and gives "/a/b//realtime".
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
        // The fully encoded form keeps the percent escapes in the text, which is what shows that
        // "&", "=", "#" and "+" in a key were escaped.
        EXPECT_EQ(url->toString(QUrl::FullyEncoded).toStdString(), c.expected);
    }
    // An empty endpoint gives no address at all, so callers have to handle the missing value.
    EXPECT_EQ(realtime::webSocketURL(QUrl(), "k"), std::nullopt);
}

// Pins the values used when nothing is injected. The client tests here pass their own polling and
// heartbeat intervals, so they would not notice a change to those defaults.
TEST(RealtimeFramesTest, DefaultIntervalsAndReadTimeout) {
    const SupabaseGameServiceClient::Dependencies defaults{};
    EXPECT_EQ(defaults.realtime.polling, 8);
    EXPECT_EQ(defaults.realtime.heartbeat, 25);
    EXPECT_EQ(defaults.timeouts.poll, 6);
}

// With 1005 events numbered 0 to 1004 and room for 1000, the five oldest must go: the front
// becomes 5 and the back stays 1004.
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
    // Five frames are the three joins and the first two heartbeats, the least that shows the
    // heartbeat ref counting up.
    ASSERT_TRUE(waitUntil([&] { return backend.realtimeFrames().size() >= 5; }));

    ASSERT_EQ(backend.realtimeConnections().size(), 1u);
    const auto& connection = backend.realtimeConnections()[0];
    EXPECT_TRUE(connection.accepted);
    EXPECT_EQ(connection.path, "/realtime/v1/websocket");
    EXPECT_EQ(connection.query, (Query{{"apikey", backend.anonKey()}, {"vsn", "1.0.0"}}));
    const auto frames = backend.realtimeFrames();
    EXPECT_EQ(std::vector(frames.begin(), frames.begin() + 5),
              (std::vector{kJoinHexTiles, kJoinRelations, kJoinShards, heartbeat(11), heartbeat(12)}));
    // The lengths are written out as numbers, so an edit that changes a frame's size fails here
    // even if the client and the constants above are changed together.
    EXPECT_EQ(frames[0].size(), 162u);
    EXPECT_EQ(frames[1].size(), 184u);
    EXPECT_EQ(frames[2].size(), 168u);
    EXPECT_EQ(frames[3].size(), 63u);
    // Polling is set to never, so any request here would mean that opening the socket causes a
    // REST read of its own.
    EXPECT_TRUE(backend.requests().empty());
    EXPECT_EQ(client->connectionState(), SupabaseConnectionState::connected(1));
}

// The cases show that a frame counts by the text it contains and not by its place in the message:
// postgres_changes inside a system message's payload ticks, as does a quoted upper-case INSERT,
// UPDATE or DELETE. Lower-case or unquoted forms do not.
TEST_F(RealtimeTest, ChangeMessagesBecomeTicksOtherFramesNothing) {
    auto client = makeClient(kNever, 0.01);
    Heard heard;
    client->subscribe(shard, recordInto(heard));
    // Join and heartbeat replies without the change marker produce nothing.
    ASSERT_TRUE(waitUntil([&] { return backend.realtimeFrames().size() >= 6; }));
    // The replies to the frames just counted may still be on their way; this gives them time to
    // arrive before the listener is expected to have heard nothing.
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
        // The total runs across the cases: a ticking case adds its own tick and the marker's, a
        // silent one only the marker's. The marker is sent last on the same socket, so its tick
        // shows that the case before it has been handled. Five cases of each kind bring the total
        // to 15.
        expected += c.ticks ? 2 : 1;
        ASSERT_TRUE(waitUntil([&] { return heard.events.size() >= expected; })) << c.text;
        // The wait ends as soon as the count is reached, so a surplus tick would only be seen
        // after running a little longer.
        runFor(5);
        EXPECT_EQ(heard.events.size(), expected) << c.text;
    }
    // The binary frame carries text that would tick in a text frame, yet must add nothing. The
    // text change sent after it accounts for the single extra event.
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
    // Each tick needs an id of its own, since equal ids would collapse in the set and make it
    // smaller than the list.
    EXPECT_EQ(ids.size(), heard.events.size());
    // A change message is passed on as a tick without the client reading any rows for it.
    EXPECT_TRUE(backend.requests().empty());
}

TEST_F(RealtimeTest, JoinRepliesListingTheChangeFeedsTick) {
    backend.setRealtimeJoinRepliesListChanges(true);
    auto client = makeClient(kNever, 0.01);
    Heard heard;
    client->subscribe(shard, recordInto(heard));
    // Six frames are three joins and three heartbeats, so heartbeats have gone out as well by the
    // time the ticks are counted.
    ASSERT_TRUE(waitUntil([&] { return heard.events.size() >= 3 && backend.realtimeFrames().size() >= 6; }));
    runFor(20);
    // One tick for each of the three join replies, whose list of change feeds contains the marker
    // text. Heartbeat replies add none.
    EXPECT_EQ(heard.events.size(), 3u);
}

TEST_F(RealtimeTest, ResubscribingLeavesOneSocketOnePollerOneListener) {
    auto client = makeClient(0.01, 0.01);
    Heard old, current;
    client->subscribe(shard, recordInto(old));
    // The old subscription must be fully running first, with reads delivered and a heartbeat sent
    // after the three joins; otherwise its silence later would prove nothing.
    ASSERT_TRUE(waitUntil([&] {
        return old.events.size() >= 2 && backend.realtimeConnections().size() == 1 &&
               backend.realtimeConnections()[0].frames.size() >= 4;
    }));

    // No read in flight at the switch, so that every later read is the new poller's.
    client->setBackgroundPollingPaused(true);
    // Pausing starts no new read, but one already sent may still deliver. Running on lets it
    // finish before the counts below are taken.
    runFor(40);
    clock->advance(60);  // the new poller starts from this later moment
    const std::size_t heardBefore = old.events.size();
    const std::size_t requestsBefore = backend.requestsTo("shard_events").size();
    client->subscribe(shard, recordInto(current));
    client->setBackgroundPollingPaused(false);
    // Checked before any waiting, so the switch itself must not deliver anything to the replaced
    // listener.
    EXPECT_EQ(old.events.size(), heardBefore);
    ASSERT_TRUE(waitUntil([&] {
        const auto& connections = backend.realtimeConnections();
        return connections.size() == 2 && connections[0].closeCode && !connections[0].open &&
               connections[1].frames.size() >= 5 && current.events.size() >= 3;
    }));
    const auto& connections = backend.realtimeConnections();
    EXPECT_EQ(connections[0].closeCode, 1000);
    EXPECT_EQ(backend.openRealtimeConnections(), 1u);
    // The new socket sends all three joins again and starts its refs afresh, taking over nothing
    // from the old connection.
    EXPECT_EQ(std::vector(connections[1].frames.begin(), connections[1].frames.begin() + 4),
              (std::vector{kJoinHexTiles, kJoinRelations, kJoinShards, heartbeat(11)}));
    const std::size_t oldFrames = connections[0].frames.size();

    runFor(60);
    EXPECT_EQ(old.events.size(), heardBefore);
    EXPECT_EQ(backend.realtimeConnections()[0].frames.size(), oldFrames);
    const auto requests = backend.requestsTo("shard_events");
    // The clock stood at 12:34:56 for the first subscription and was moved on by 60 seconds, so a
    // read by the old poller would give itself away by asking from 12:34:56.
    for (std::size_t i = requestsBefore; i < requests.size(); ++i)
        EXPECT_EQ(requests[i].queryValue("created_at"), "gte.2024-05-01T12:35:56.000Z") << "request " << i;
    // One poller: every read delivers one tick, and reads do not overlap.
    std::map<std::size_t, int> perPoll;
    // Events are grouped by the number of reads made when they were heard. A second poller or
    // overlapping reads could put two events under one number.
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
    // Unsubscribing a shard that was never subscribed leaves the count of connected channels as it
    // is.
    client->unsubscribe(HexShardID{9, 9});
    EXPECT_EQ(client->connectionState(), SupabaseConnectionState::connected(1));
    ASSERT_TRUE(waitUntil([&] { return backend.openRealtimeConnections() == 1; }));
    // Both sockets opened at once, so either may be the first the backend saw.
    const auto closedCodes = [&] {
        // A multiset keeps equal codes apart, so two sockets both closed with 1000 count as two.
        // An empty entry stands for a socket that has not been closed.
        std::multiset<std::optional<int>> codes;
        for (const auto& c : backend.realtimeConnections()) codes.insert(c.closeCode);
        return codes;
    };
    EXPECT_EQ(closedCodes(), (std::multiset<std::optional<int>>{std::nullopt, 1000}));
    const std::size_t otherPolls = polls("shard:-1:4"), otherEvents = otherHeard.events.size();
    const std::size_t shardPolls = polls();
    // Three more reads for the remaining shard show that the polling loop had time to run, which
    // gives the unchanged counts of the other shard their meaning.
    ASSERT_TRUE(waitUntil([&] { return polls() >= shardPolls + 3; }));
    EXPECT_EQ(polls("shard:-1:4"), otherPolls);
    EXPECT_EQ(otherHeard.events.size(), otherEvents);

    client.reset();
    ASSERT_TRUE(waitUntil([&] { return backend.openRealtimeConnections() == 0; }));
    EXPECT_EQ(closedCodes(), (std::multiset<std::optional<int>>{1000, 1000}));
    // Taken only after both sockets have closed, so that frames sent before the destruction are
    // not counted as late ones.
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
    // The backend's list keeps ended connections, so the last entry is the second client's.
    EXPECT_EQ(backend.realtimeConnections().back().closeCode, 1000);
}

TEST_F(RealtimeTest, ListenersMayCallBackIntoTheClient) {
    // From the websocket: read the state, then re-subscribe, which closes the socket that is delivering.
    auto client = makeClient(kNever, kNever);
    int replaced = 0, calls = 0;
    // Subscribing again from inside the listener replaces the very callback that is running, so
    // the client has to survive that in the middle of a delivery. Polling is off, so each call
    // here comes from a pushed change.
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
    // The second change went to the replacement, so the first listener stays at its one call.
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
    // The unsubscribe takes effect before another read is sent: one read, one call, and with the
    // last subscription gone the state is disconnected.
    EXPECT_EQ(polls("shard:7:7"), 1u);
    EXPECT_EQ(polled->connectionState(), SupabaseConnectionState::disconnected());

    // Destroying the client from a listener, on either loop.
    for (const bool fromSocket : {true, false}) {
        auto doomed = makeClient(fromSocket ? kNever : 0.01, kNever);
        const HexShardID doomedShard{fromSocket ? 20 : 21, 0};
        // The listener resets the pointer that owns the client, so the client is destroyed while
        // it is still delivering. The pointer itself is a local of the loop and outlives the
        // callback.
        doomed->subscribe(doomedShard, [&](const RegionShardEvent&) { doomed.reset(); });
        // Clients from earlier in the test have left connections in the list, so the new one is
        // found by its position. This relies on the new connection not being listed yet at this
        // point.
        const std::size_t connectionIndex = backend.realtimeConnections().size();
        ASSERT_TRUE(waitUntil([&] {
            return backend.realtimeConnections().size() > connectionIndex &&
                   backend.realtimeConnections()[connectionIndex].open;
        }));
        // Only the socket round needs a push; in the other round polling delivers the tick that
        // destroys the client.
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
        // Both ways of losing a socket must end alike: a dropped connection, and a close by the
        // backend with a code other than 1000.
        if (drop)
            backend.dropRealtimeConnections();
        else
            backend.closeRealtimeConnections(4000);
        ASSERT_TRUE(waitUntil([&] { return backend.openRealtimeConnections() == 0; }));
        // Three further ticks counted from here can only come from polling, as no socket is open
        // any more.
        const std::size_t ticks = heard.ticks();
        ASSERT_TRUE(waitUntil([&] { return heard.ticks() >= ticks + 3; }));
        runFor(20);
        EXPECT_EQ(backend.realtimeConnections().size(), index + 1) << drop;
        // The state counts subscriptions, not open sockets, so it still says connected after the
        // socket is lost.
        EXPECT_EQ(client->connectionState(), SupabaseConnectionState::connected(1));
    }

    // A key the backend does not know: the upgrade is refused, the polls fail, and each failure ticks.
    auto stranger = makeClient(0.01, 0.01, {},
                               SupabaseBackendConfig(backend.endpoint(), "someone-else", true, false));
    Heard strangerHeard;
    const HexShardID otherShard{0, 5};
    stranger->subscribe(otherShard, recordInto(strangerHeard));
    ASSERT_TRUE(waitUntil([&] { return strangerHeard.events.size() >= 2; }));
    // Two connections come from the rounds above and the third is the refused attempt, which the
    // backend records as well. The count is the same after more running time, so a refusal is not
    // retried either.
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
    // Without a listener there is nobody to deliver to, so this subscription is recorded but opens
    // no socket and starts no polling.
    plain->subscribe(shard);
    runFor(80);
    EXPECT_TRUE(backend.requests().empty());
    EXPECT_TRUE(backend.realtimeConnections().empty());
    EXPECT_EQ(calls, 0);
    // All three clients still report one connected channel, although none of them has contacted
    // the backend.
    for (const auto* client : {onMock.get(), withoutRealtime.get(), plain.get()})
        EXPECT_EQ(client->connectionState(), SupabaseConnectionState::connected(1));
}

} // namespace
