#include "Backend/PostgresDateFormatterBox.h"
#include "Backend/SupabaseRestTransport.h"
#include "backend/RealtimeTestSupport.h"

#include <algorithm>
#include <cmath>

using namespace tessavo;
using namespace tessavo::testing;

namespace TESSAVO_FILE_LOCAL {

using namespace tessavo::testing::realtime_test;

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
