/*
 * Checks how shard event rows are decoded, written and turned into shard events, and how such
 * events pass through the live and the mock client. The plain tests feed JSON text through one
 * decode helper with a fixed clock and seed, so filled-in values can be predicted. The fixture
 * tests publish or fetch through a client, then look at what the loopback backend recorded or what
 * a subscribed handler saw. Operations are run to their end with awaitTask, or with failureOf
 * where an error is expected, before their effects are checked.
 */
#include "Backend/SupabaseShardEventRow.h"
#include "support/BackendTestSupport.h"

using namespace tessavo;
using namespace tessavo::testing;

namespace TESSAVO_FILE_LOCAL {

using Query = std::vector<std::pair<std::string, std::string>>;

// The id source is static and moves on with each call, so two events built from the same arguments
// still get different ids. The ids depend on the order of calls, so tests must compare with the
// event they kept, not with a literal id.
RegionShardEvent event(HexShardID shard, double at, std::string message,
                       std::optional<HexCoordinate> coordinate = std::nullopt) {
    static SeededRandomSource ids(99);
    return RegionShardEvent{UUID::generate(ids), Date(at), shard, coordinate, std::move(message), "reinforceTile",
                            std::map<std::string, std::string>{{"playerID", "p"}}};
}

SupabaseShardEventRow decodeEvent(const char* json, Date now = Date(1)) {
    // Seeding anew on each call makes the first generated id repeatable; a second source seeded
    // with 5 predicts it.
    SeededRandomSource random(5);
    return SupabaseShardEventRow::decode(Json::parse(json), now, random);
}

TEST(SupabaseShardEventRowTest, MissingIdAndTimeAreFilledMessageIsRequired) {
    SeededRandomSource expected(5);
    const auto row = decodeEvent(R"({"message":"hello"})", Date(42));
    EXPECT_EQ(row.id, UUID::generate(expected));
    EXPECT_EQ(row.createdAt, Date(42));
    EXPECT_EQ(row.shardId, "shard:0:0");
    EXPECT_EQ(row.payload, std::nullopt);
    // The id is well formed here, so the throw comes from the absent message alone. The next two
    // show that a malformed id or time is an error and is not replaced by a generated one.
    EXPECT_THROW(decodeEvent(R"({"id":"0f8fad5b-d9cb-469f-a165-70867728950e"})"), DecodingError);
    EXPECT_THROW(decodeEvent(R"({"message":"m","id":"nope"})"), DecodingError);
    EXPECT_THROW(decodeEvent(R"({"message":"m","created_at":"yesterday"})"), DecodingError);

    // A null shard_id counts as missing, so the camel-case shardId is used in its place.
    const auto camel = decodeEvent(R"({"message":"m","shardId":"shard:1:2","coordQ":3,"coordR":4,"eventType":"t",
                                       "createdAt":"2024-05-01 12:34:56+00","shard_id":null})");
    EXPECT_EQ(camel.shardId, "shard:1:2");
    EXPECT_EQ(camel.coordQ, 3);
    EXPECT_EQ(camel.eventType, "t");
    EXPECT_EQ(camel.createdAt, Date(kTestNow));
}

TEST(SupabaseShardEventRowTest, PayloadScalarsBecomeTexts) {
    // Whole numbers lose their fraction (12.0 becomes "12"), while 1e20 keeps exponent form. The
    // null, the object and the list have no text form here and are dropped without failing the
    // row.
    const auto row = decodeEvent(R"({"message":"m","payload":{"int":12,"flag":true,"none":null,"text":"x","real":2.5,
                                     "whole":12.0,"nested":{"a":1},"list":[1],"big":1e20,"neg":-7}})");
    const std::map<std::string, std::string> expected{{"int", "12"}, {"flag", "true"}, {"text", "x"}, {"real", "2.5"},
                                                      {"whole", "12"}, {"big", "1e+20"}, {"neg", "-7"}};
    EXPECT_EQ(row.payload, expected);
    EXPECT_EQ(decodeEvent(R"({"message":"m","payload":null})").payload, std::nullopt);
    // A payload whose entries are all dropped is an empty map, which differs from the absent
    // payload of the null case above.
    EXPECT_EQ(decodeEvent(R"({"message":"m","payload":{"a":null,"b":[]}})").payload,
              (std::map<std::string, std::string>{}));
    EXPECT_THROW(decodeEvent(R"({"message":"m","payload":"flat"})"), DecodingError);
}

TEST(SupabaseShardEventRowTest, ConvertsToAndFromShardEvents) {
    const auto original = event({2, -1}, kTestNow, "Claimed", HexCoordinate{130, -70});
    const SupabaseShardEventRow row(original);
    EXPECT_EQ(row.shardId, "shard:2:-1");
    EXPECT_EQ(row.coordQ, 130);
    EXPECT_EQ(row.toRegionShardEvent(), original);
    // The full text is compared, so this also fixes the order of the keys and not just their
    // values.
    EXPECT_EQ(Json(row).dump(), R"({"id":")" + original.id.uuidString() +
                                    R"(","shard_id":"shard:2:-1","coord_q":130,"coord_r":-70,"message":"Claimed",)"
                                    R"("event_type":"reinforceTile","payload":{"playerID":"p"},)"
                                    R"("created_at":"2024-05-01T12:34:56Z"})");
    // With no coordinate, type or payload, those four keys are left out, which leaves id,
    // shard_id, message and created_at.
    const Json bare = SupabaseShardEventRow(RegionShardEvent{original.id, Date(0), {0, 0}, std::nullopt, "m", {}, {}});
    EXPECT_EQ(bare.size(), 4u);

    // Empty pieces between colons are skipped, the word before the first colon is not checked, a
    // plus sign is accepted and a fourth piece is ignored. If either number is missing, not whole
    // or too large, the result is {0, 0} as a pair: "shard:1:2.5" does not keep its 1.
    const std::pair<const char*, HexShardID> shards[] = {
        {"shard::2:-1", {2, -1}}, {"x:+4:5:9", {4, 5}}, {"shard:3", {0, 0}},  {"shard:x:1", {0, 0}},
        {"", {0, 0}},             {"shard:1:2.5", {0, 0}}, {"shard:99999999999999999999:1", {0, 0}},
    };
    for (const auto& [text, expected] : shards) {
        auto r = row;
        r.shardId = text;
        EXPECT_EQ(r.toRegionShardEvent().shardID, expected) << text;
    }
    // Half a coordinate is treated as none, and the conversion still succeeds.
    auto half = row;
    half.coordR = std::nullopt;
    EXPECT_EQ(half.toRegionShardEvent().affectedCoordinate, std::nullopt);
}

class ShardEventTableTest : public BackendClientTest {
protected:
    const HexShardID shard{-1, 2};
};

TEST_F(ShardEventTableTest, FetchAsksForTheNewestRowsFirst) {
    // The messages mislead on purpose of order: "new" at 14:00 with offset +02:00 is 12:00:00 UTC,
    // half a second before "old" at 12:00:00.5. Newest first therefore puts "old" in front, which
    // a comparison of the time texts would get wrong.
    backend.seedRows("shard_events", {
        Json{{"id", "0f8fad5b-d9cb-469f-a165-70867728950e"}, {"shard_id", "shard:-1:2"}, {"message", "old"},
             {"created_at", "2024-05-01 12:00:00.5+00"}},
        Json{{"shard_id", "shard:-1:2"}, {"message", "new"}, {"created_at", "2024-05-01T14:00:00+02:00"},
             {"payload", Json{{"n", 3}}}},
        Json{{"shard_id", "shard:0:0"}, {"message", "elsewhere"}, {"created_at", "2024-05-01T13:00:00Z"}},
    });
    const auto rows = awaitTask(live.fetchShardEvents(shard, 5));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].message, "old");
    EXPECT_EQ(rows[1].message, "new");
    EXPECT_EQ(rows[1].payload, (std::map<std::string, std::string>{{"n", "3"}}));
    EXPECT_EQ(backend.requests().at(0).query, (Query{{"shard_id", "eq.shard:-1:2"},
                                                     {"select", "*"},
                                                     {"order", "created_at.desc"},
                                                     {"limit", "5"}}));
    // Limits below one are raised to one before the request is sent, so a single row comes back
    // even for 0 or -3.
    for (const std::int64_t limit : {0, -3}) {
        EXPECT_EQ(awaitTask(live.fetchShardEvents(shard, limit)).size(), 1u);
        EXPECT_EQ(backend.requests().back().queryValue("limit"), "1");
    }
}

TEST_F(ShardEventTableTest, PublishingCallsTheListenerAndPostsTheRow) {
    std::vector<RegionShardEvent> heard;
    live.subscribe(shard, [&](const RegionShardEvent& e) { heard.push_back(e); });
    const auto published = event(shard, kTestNow, "Reinforced", HexCoordinate{-64, 130});
    awaitTask(live.publishShardEvent(published));
    // The handler hears the event from the publishing client itself; the one request counted next
    // is the post.
    EXPECT_EQ(heard, std::vector{published});
    ASSERT_EQ(backend.requests().size(), 1u);
    const auto& request = backend.requests()[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/rest/v1/shard_events");
    EXPECT_TRUE(request.query.empty());
    EXPECT_EQ(request.header("content-type"), "application/json");
    EXPECT_EQ(request.header("prefer"), std::nullopt);
    // The body must equal the row built from the same event, so the post and the row's own JSON
    // form cannot drift apart.
    EXPECT_EQ(request.json(), Json(SupabaseShardEventRow(published)));
    EXPECT_EQ(backend.rows("shard_events").size(), 1u);

    // A failed post fails the operation after the listener ran.
    backend.injectFault("POST", "shard_events", LoopbackFault::status(500, "nope"));
    EXPECT_EQ(failureOf<BackendError>(live.publishShardEvent(event(shard, kTestNow, "Again")))->message(),
              "HTTP 500: nope");
    EXPECT_EQ(heard.size(), 2u);
}

TEST_F(ShardEventTableTest, AnEventThatCannotBeEncodedFailsAsABackendError) {
    int calls = 0;
    live.subscribe(shard, [&](const RegionShardEvent&) { ++calls; });
    // The byte C3 opens a two-byte UTF-8 sequence and 28 cannot continue it, so the message cannot
    // be written as JSON. The space after \x28 also ends the hex escape.
    const auto failure = failureOf<BackendError>(live.publishShardEvent(event(shard, kTestNow, "bad \xC3\x28 text")));
    ASSERT_TRUE(failure);
    EXPECT_TRUE(isURLError(*failure, URLErrorCode::unknown));
    // The handler has already run when encoding fails, and the failure comes before any request is
    // made.
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(backend.requests().empty());
}

TEST_F(ShardEventTableTest, WithoutRealtimeOrOnTheMockNothingIsSent) {
    SupabaseGameServiceClient quiet(liveConfig(false), dependencies());
    int calls = 0;
    quiet.subscribe(shard, [&](const RegionShardEvent&) { ++calls; });
    mock.subscribe(shard, [&](const RegionShardEvent&) { ++calls; });
    awaitTask(quiet.publishShardEvent(event(shard, kTestNow, "a")));
    awaitTask(mock.publishShardEvent(event(shard, kTestNow, "b")));
    awaitTask(mock.publishShardEvent(event({5, 5}, kTestNow, "other shard")));
    // One call comes from "a" on the quiet client and one from "b" on the mock. The event for
    // shard {5, 5} reaches no handler, as none is subscribed there.
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(backend.requests().empty());
}

TEST_F(ShardEventTableTest, TheMockReadsItsOwnEventsNewestFirst) {
    const auto first = event(shard, 100, "first");
    const auto tieA = event(shard, 300, "tie a");
    const auto tieB = event(shard, 300, "tie b");
    const auto middle = event(shard, 200, "middle");
    // Published out of time order, with the two events at 300 separated by another shard's event,
    // so the result must come from sorting and filtering. Equal times keep their order of
    // publishing: "tie a" stays before "tie b".
    for (const auto& e : {first, tieA, event({0, 0}, 999, "elsewhere"), tieB, middle})
        awaitTask(mock.publishShardEvent(e));
    const auto rows = awaitTask(mock.fetchShardEvents(shard, 10));
    std::vector<std::string> messages;
    for (const auto& row : rows) messages.push_back(row.message);
    EXPECT_EQ(messages, (std::vector<std::string>{"tie a", "tie b", "middle", "first"}));
    EXPECT_EQ(rows[2], SupabaseShardEventRow(middle));
    // The mock raises a limit of 0 to one, as the live client does.
    EXPECT_EQ(awaitTask(mock.fetchShardEvents(shard, 0)).size(), 1u);
    awaitTask(mock.resetEntireServerWorld());
    EXPECT_TRUE(awaitTask(mock.fetchShardEvents(shard, 10)).empty());
    EXPECT_TRUE(backend.requests().empty());
}

TEST_F(ShardEventTableTest, SubscriptionsReplaceHandlersAndCountChannels) {
    int first = 0, second = 0;
    mock.subscribe(shard, [&](const RegionShardEvent&) { ++first; });
    mock.subscribe(shard, [&](const RegionShardEvent&) { ++second; });
    // A subscription without a handler still counts as a channel. Three calls give two channels,
    // because the second call for the same shard replaced the first handler.
    mock.subscribe(HexShardID{0, 0});
    EXPECT_EQ(mock.connectionState(), SupabaseConnectionState::connected(2));
    EXPECT_EQ(mock.subscribedChannels(), (std::set<std::string>{"shard:-1:2", "shard:0:0"}));
    awaitTask(mock.publishShardEvent(event(shard, 1, "x")));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    mock.unsubscribe(shard);
    // Publishing still succeeds after unsubscribing; the old handler is just no longer called.
    awaitTask(mock.publishShardEvent(event(shard, 2, "y")));
    EXPECT_EQ(second, 1);
    EXPECT_EQ(mock.connectionState(), SupabaseConnectionState::connected(1));
    // Removing the last channel changes the state to disconnected, not to connected with a count
    // of 0.
    mock.unsubscribe(HexShardID{0, 0});
    EXPECT_EQ(mock.connectionState(), SupabaseConnectionState::disconnected());
}

} // namespace
