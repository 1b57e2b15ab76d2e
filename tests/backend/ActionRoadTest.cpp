/*
 * Drives the live client against an HTTP server on the loopback interface whose answer each test
 * scripts before it dispatches. A test builds a numbered envelope, waits for the acknowledgement
 * and compares it whole. Two traces show which way the command went: the requests the backend
 * recorded, and the events the client published, which appear only when the command was applied
 * locally. The last test covers the call without an envelope, which judges some answers
 * differently.
 */
#include "support/BackendTestSupport.h"

#include "Backend/ActionPayloadMapping.h"
#include "Engine/GameEngineError.h"

#include <limits>

// The action procedure over loopback: which answers are a verdict on the command (accepted or rejected) and
// which leave the command to be applied locally.

using namespace tessavo;
using namespace tessavo::testing;
using A = GameAction;
using Texts = std::map<std::string, std::string>;

namespace TESSAVO_FILE_LOCAL {

const HexCoordinate S{3, 4};
const HexCoordinate T{4, 4};
// The path below /rest/v1/, as the backend records it and as faults are attached to it. Scripting
// the procedure uses its bare name instead.
constexpr const char* kRoute = "rpc/exec_game_action";

// The payload that marks an acknowledgement as local. 12 is the number every test envelope
// carries, here as text.
const Texts kLocal{{"seqId", "12"}, {"fallback", "local"}};

class ActionRoadTest : public BackendClientTest {
protected:
    // The sequence is fixed at 12, so any other number in an acknowledgement must have come from
    // the answer.
    GameCommandEnvelope envelope(GameAction action, std::optional<double> roll = std::nullopt) {
        // The player ID is read from the action before the action is moved away. This relies on a
        // braced list being evaluated from left to right, so the order matters.
        return GameCommandEnvelope{UUID::generate(*random), 12, Date(kTestNow), action.actorPlayerID(),
                                   HexShardID{0, 0}, std::move(action), roll};
    }
    // Status and body are captured by value because the handler runs after this function has
    // returned. The same answer goes to each call, whatever its body.
    void answerWith(int status, const std::string& body) {
        backend.setProcedure("exec_game_action", [status, body](const Json&) {
            return LoopbackAnswer{status, QByteArray::fromStdString(body)};
        });
    }
    // A local application is acknowledged as accepted, under the envelope's own number and without
    // a message.
    ActionDispatchAck localAck(const std::string& type) const {
        return ActionDispatchAck{12, true, type, std::nullopt, std::nullopt, false, kLocal};
    }
};

TEST_F(ActionRoadTest, EachAnswerIsAcceptedRejectedOrLeftToTheLocalBackend) {
    struct Case {
        int status;
        std::string body;
        std::optional<ActionDispatchAck> verdict;  // none: applied locally
    };
    const auto accepted = [](std::int64_t seq, Texts payload, bool replay = false) {
        return ActionDispatchAck{seq, true, "reinforceTile", std::nullopt, std::nullopt, replay, std::move(payload)};
    };
    // Always carries the envelope's number; the row whose refusal brings its own number, 13, is
    // therefore written out in full.
    const auto rejected = [](std::string message, Texts payload) {
        return ActionDispatchAck{12, false, "reinforceTile", std::nullopt, std::move(message), false,
                                 std::move(payload)};
    };
    // An error status is a verdict only if the body has a message or error that is text, with
    // message winning over error. The exceptions are 404 and the exact code PGRST202, which go
    // local even with a message; in lower case the code is no exception. With a success status
    // only the boolean false refuses, so the text "false" is accepted, as is a body that cannot be
    // read. The number comes from a numeric seqId, then a numeric sequence, then the envelope:
    // "44" as text with sequence 46 gives 46.
    const std::vector<Case> cases{
        {404, R"({"message":"no such function"})", std::nullopt},
        {400, R"({"code":"PGRST202","message":"Could not find the function"})", std::nullopt},
        {400, R"({"code":"pgrst202","message":"Could not find"})",
         rejected("Could not find", {{"code", "pgrst202"}, {"message", "Could not find"}})},
        {500, "", std::nullopt},
        {500, R"({"hint":"h","message":5,"error":false})", std::nullopt},
        {502, "<html>bad gateway</html>", std::nullopt},
        {409, R"({"error":"Tile is busy"})", rejected("Tile is busy", {{"error", "Tile is busy"}})},
        {409, R"({"message":"Stale","error":"Tile is busy"})",
         rejected("Stale", {{"message", "Stale"}, {"error", "Tile is busy"}})},
        {200, R"({"success":false})", rejected("Server rejected action", {{"success", "false"}})},
        {200, R"({"success":false,"error":"Not your tile","seqId":13})",
         ActionDispatchAck{13, false, "reinforceTile", std::nullopt, "Not your tile", false,
                           {{"success", "false"}, {"error", "Not your tile"}, {"seqId", "13"}}}},
        {200, R"({"success":"false"})", accepted(12, {{"success", "false"}})},
        {200, R"({"success":true,"seqId":44})", accepted(44, {{"success", "true"}, {"seqId", "44"}})},
        {200, R"({"sequence":45})", accepted(45, {{"sequence", "45"}})},
        {200, R"({"seqId":"44"})", accepted(12, {{"seqId", "44"}})},
        {200, R"({"seqId":"44","sequence":46,"extra":[1],"note":null})",
         accepted(46, {{"seqId", "44"}, {"sequence", "46"}})},
        {200, "", accepted(12, {})},
        {200, "[1,2]", accepted(12, {})},
        {200, "not json", accepted(12, {})},
        {201, R"({"success":true,"idempotent_replay":true})",
         accepted(12, {{"success", "true"}, {"idempotent_replay", "true"}}, true)},
    };
    for (const auto& c : cases) {
        const std::string name = std::to_string(c.status) + " " + c.body;
        // A new client per row, so the published events counted below belong to this row alone.
        auto client = makeLiveClient();
        answerWith(c.status, c.body);
        backend.clearRequests();
        const ActionDispatchAck ack = awaitTask(client->dispatchEnvelope(envelope(A::ReinforceTile{"p1", S, 2})));
        EXPECT_EQ(ack, c.verdict.value_or(localAck("reinforceTile"))) << name;
        EXPECT_EQ(backend.requestsTo(kRoute).size(), 1u) << name;  // one attempt, never a retry
        // Only a local application touches the local tables and announces the command.
        EXPECT_EQ(client->publishedMockEvents().size(), c.verdict ? 0u : 1u) << name;
    }
}

TEST_F(ActionRoadTest, TheRequestIsThePostOfTheEnvelopeBody) {
    answerWith(200, R"({"success":true})");
    // A roll with an exact binary form, so it comes back from JSON unchanged.
    const auto sent = envelope(A::LaunchTacticalAttack{"p1", S, T, 5}, 0.375);
    awaitTask(live.dispatchEnvelope(sent));
    const auto requests = backend.requestsTo(kRoute);
    ASSERT_EQ(requests.size(), 1u);
    const RecordedRequest& request = requests[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/rest/v1/rpc/exec_game_action");
    EXPECT_EQ(request.header("apikey"), backend.anonKey());
    // The anonymous key serves twice, as the apikey header and as the bearer token.
    EXPECT_EQ(request.header("authorization"), "Bearer " + backend.anonKey());
    EXPECT_EQ(request.header("content-type"), "application/json");
    EXPECT_FALSE(request.header("prefer"));
    // The expected body is built by the mapping itself, so this checks that number, ID, shard and
    // roll are all passed on from the envelope. Parsing both sides leaves key order out of it.
    EXPECT_EQ(nlohmann::json::parse(request.body.toStdString()),
              nlohmann::json::parse(actionToRPCPayload(sent.action, 12, sent.id, HexShardID{0, 0}, 0.375).dump()));
    EXPECT_EQ(request.json()["p_payload"]["combatRoll"], 0.375);
    const QUrl address = live.rpcURL("exec_game_action");
    EXPECT_EQ(address.path().toStdString(), "/rest/v1/rpc/exec_game_action");
    EXPECT_EQ(address.port(), backend.endpoint().port());
}

TEST_F(ActionRoadTest, AnAttackAnswerCarriesItsOutcome) {
    answerWith(200, R"({"success":true,"attacker_won":true,"attack_score":5,"defense_score":3,"combat_roll":0.25,
                        "summary":"Taken","defender_id":"ai-1"})");
    const ActionDispatchAck ack = awaitTask(live.dispatchEnvelope(envelope(A::LaunchTacticalAttack{"p1", S, T, 5})));
    ASSERT_TRUE(ack.combatResolution);
    // The answer has no win_probability, so it follows from the scores: 5 against 3 gives 1.0. The
    // attacker, cells and the 5 committed come from the action.
    EXPECT_EQ(*ack.combatResolution, CombatResolution::make("p1", "ai-1", S, T, 5, 5, 3, true, 1.0, 0.25, {}, "Taken"));
    EXPECT_EQ(ack.serverPayload.at("attacker_won"), "true");
}

TEST_F(ActionRoadTest, NoAnswerInTimeOrAtAllMeansLocalApplication) {
    SupabaseRequestTimeouts timeouts;
    timeouts.action = 0.1;
    auto impatient = makeLiveClient(timeouts);
    // A refusal on purpose: if the late answer were used, the acknowledgement would not equal the
    // local one.
    answerWith(200, R"({"success":false,"error":"too late"})");
    backend.injectFault("POST", kRoute, LoopbackFault::delay(1500));
    EXPECT_EQ(awaitTask(impatient->dispatchEnvelope(envelope(A::EndStride{"p1"}))), localAck("endStride"));

    backend.injectFault("POST", kRoute, LoopbackFault::dropConnection());
    EXPECT_EQ(awaitTask(live.dispatchEnvelope(envelope(A::EndStride{"p1"}))), localAck("endStride"));

    // Nothing listens on this port any more.
    QUrl gone = backend.endpoint();
    {
        // The inner scope destroys this backend, which leaves an address that was valid a moment
        // ago.
        LoopbackBackend closed;
        gone = closed.endpoint();
    }
    SupabaseGameServiceClient unreachable(SupabaseBackendConfig(gone, "k", false, false), dependencies());
    EXPECT_EQ(awaitTask(unreachable.dispatchEnvelope(envelope(A::EndStride{"p1"}))), localAck("endStride"));
    // Pins the default limit for actions, which the short one above replaces for a single client.
    EXPECT_EQ(SupabaseRequestTimeouts{}.action, 12);
}

TEST_F(ActionRoadTest, ABodyThatCannotBeEncodedIsAppliedLocallyWithoutARequest) {
    SupabaseGameServiceClient quiet(liveConfig(false), dependencies());
    // The byte 0xff cannot occur in UTF-8, and JSON has no way to write infinity. Each action has
    // to be caught before anything is sent.
    for (const GameAction& action : {GameAction(A::EndStride{"p\xff"}),
                                     GameAction(A::RecordWalkProgress{"p1", S, std::numeric_limits<double>::infinity()})}) {
        backend.clearRequests();
        const ActionDispatchAck ack = awaitTask(quiet.dispatchEnvelope(envelope(action)));
        EXPECT_EQ(ack, localAck(action.actionTypeName()));
        EXPECT_TRUE(backend.requestsTo(kRoute).empty());
    }
}

TEST_F(ActionRoadTest, OnlyARefusalOfTheLocalApplicationFailsTheCall) {
    // The procedure is missing (the double's default) and the transfer has nothing to move.
    const auto failure = failureOf<GameEngineError>(live.dispatchEnvelope(envelope(A::TransferFriendlyHX{"p1", S, T})));
    // The refusal reaches the caller as the engine's own error, not as an acknowledgement that
    // says no.
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->description(), GameEngineError::tileNotOwnedByPlayer().description());
    EXPECT_TRUE(live.publishedMockEvents().empty());

    // The local application also announces the command to the backend's event table.
    awaitTask(live.dispatchEnvelope(envelope(A::ReinforceTile{"p1", S, 2})));
    // Exactly one: the refused transfer before it must not have been announced either.
    ASSERT_EQ(backend.requestsTo("shard_events").size(), 1u);
    EXPECT_EQ(backend.requestsTo("shard_events")[0].json()["event_type"], "reinforceTile");
}

TEST_F(ActionRoadTest, TheLiveClientNeverCachesAnswers) {
    // The same envelope, with the same ID, is sent twice.
    const auto sent = envelope(A::ReinforceTile{"p1", S, 2});
    EXPECT_EQ(awaitTask(live.dispatchEnvelope(sent)), localAck("reinforceTile"));
    EXPECT_EQ(awaitTask(live.dispatchEnvelope(sent)), localAck("reinforceTile"));
    // Two events show that the second dispatch was applied again, not answered from memory.
    EXPECT_EQ(live.publishedMockEvents().size(), 2u);
}

TEST_F(ActionRoadTest, TheBareActionReadsOnlyTheCombatOutcome) {
    const GameAction attack = A::LaunchTacticalAttack{"p1", S, T, 5};
    struct Case {
        int status;
        std::string body;
        bool local;
        bool resolved;
    };
    // This call ignores success: a refusal that holds an outcome still yields it. "[1]" is JSON
    // without an outcome, so there is no resolution, yet nothing is applied locally. An empty body
    // and a 409 with a message both go local here, whereas with an envelope they are an acceptance
    // and a refusal.
    for (const Case& c : {Case{200, R"({"success":false,"attacker_won":false,"attack_score":5,"defense_score":9})",
                               false, true},
                          Case{200, "[1]", false, false}, Case{200, "", true, true}, Case{404, "{}", true, true},
                          Case{409, R"({"message":"No"})", true, true}}) {
        auto client = makeLiveClient();
        answerWith(c.status, c.body);
        const auto resolution = awaitTask(client->dispatchAction(attack));
        EXPECT_EQ(resolution.has_value(), c.resolved) << c.status << " " << c.body;
        EXPECT_EQ(client->publishedMockEvents().size(), c.local ? 1u : 0u) << c.status << " " << c.body;
        if (c.local && resolution) {
            EXPECT_TRUE(resolution->attackerWon);  // 5 against an empty tile
        }
    }
    EXPECT_FALSE(awaitTask(mock.dispatchAction(A::EndStride{"p1"})));
    // One request for each of the five rows; the mock client's call added none.
    EXPECT_EQ(backend.requestsTo(kRoute).size(), 5u);
}

} // namespace
