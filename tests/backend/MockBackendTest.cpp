/*
 * Drives the client's in-memory command path from end to end. A test seeds tiles or starts from
 * empty tables, wraps an action in an envelope, dispatches it and compares the acknowledgement,
 * the published event and the HX left on the tile. An envelope meets the rejection hook first,
 * then the answer cache, and then either the built-in rules or an attached engine. An accepted
 * command is recorded as an event before listeners hear it. Events, answers and tables persist
 * between dispatches, so the order of calls inside a test matters.
 */
#include "support/BackendTestSupport.h"

#include "Backend/ActionPayloadMapping.h"
#include "Engine/GameEngineError.h"
#include "core/EngineTestSupport.h"

// The mock backend behind a mock-transport client: what each command does to the tables, the event it
// announces, the rejection hook and the acknowledgement cache.

using namespace tessavo;
using namespace tessavo::testing;
using A = GameAction;
using Texts = std::map<std::string, std::string>;

namespace TESSAVO_FILE_LOCAL {

// Key and shard are both derived from the coordinate, so a seeded row sits in the shard where hxAt
// later looks for it.
SupabaseHexTileRow tile(HexCoordinate at, std::optional<std::string> owner, std::int64_t hx, std::int64_t tier = 1) {
    return SupabaseHexTileRow(SupabaseHexTileRow::coordinateKey(at.q, at.r), at.q, at.r, at.shardID().description(),
                              std::move(owner), hx, "Grasslands", std::nullopt, tier, 0, 0, {}, false, 0, 1,
                              std::nullopt, std::nullopt, std::nullopt);
}

const HexCoordinate S{3, 4};
const HexCoordinate T{4, 4};
// S, T and their neighbours fall in this shard, while {70, -70} falls in {1, -1}. It is also the
// fallback for actions that carry no coordinate.
const HexShardID kHome{0, 0};

class MockBackendTest : public BackendClientTest {
protected:
    // Each call draws a fresh id, so two envelopes built from the same action are separate
    // commands to the answer cache. To test a replay, keep the returned envelope and send that one
    // again.
    GameCommandEnvelope envelope(GameAction action, std::int64_t sequence = 12,
                                 std::optional<double> roll = std::nullopt) {
        // Braced initialisation evaluates its items from left to right, so the player and shard
        // are read before the action is moved from. Putting the move earlier would leave those two
        // calls reading a moved-from action.
        return GameCommandEnvelope{UUID::generate(*random), sequence, Date(kTestNow), action.actorPlayerID(),
                                   action.shardID(kHome), std::move(action), roll};
    }
    // Reads through the client's own fetch, so it sees what a caller would see. An empty result
    // means the table has no row for the coordinate, which is not the same as a row holding 0 HX.
    std::optional<std::int64_t> hxAt(const HexCoordinate& c) {
        for (const auto& row : awaitTask(mock.fetchTiles(c.shardID())))
            if (row.q == c.q && row.r == c.r) return row.hx;
        return std::nullopt;
    }
};

TEST_F(MockBackendTest, EachRuleAnnouncesWhatItDid) {
    // One command with the event it must produce. An empty roll also means that the payload has no
    // combatRoll entry, and an empty affected coordinate belongs to commands that aim at no tile.
    struct Case {
        GameAction action;
        std::optional<double> roll;
        std::string message;
        std::optional<HexCoordinate> affected;
        Texts payload;  // without seqId and envelopeId
    };
    // The numbers follow from the tiles seeded in the loop: S holds 5, T holds 12 and {3, 5} holds
    // 2. Reinforcing S by 4 gives 9, but T is cut to 10, and its delta is reported as 0 instead of
    // -2. Claims and marches from S leave 1 HX behind, so 4 move and {3, 5} ends at 6. Without a
    // source a claim brings 1. The unseeded {9, 9} defends with 1 and has no defenderID. Ally help
    // of 7 from S, which has only 5, sends 0.
    const std::vector<Case> cases{
        {A::ReinforceTile{"p1", S, 4}, std::nullopt, "p1 reinforced tile to 9 HX", S,
         {{"playerID", "p1"}, {"q", "3"}, {"r", "4"}, {"hx", "9"}, {"newHX", "9"}, {"deltaHX", "4"}, {"oldHX", "5"}}},
        {A::ReinforceTile{"p1", T, 3}, std::nullopt, "p1 reinforced tile to 10 HX", T,  // held 12 at tier 1
         {{"playerID", "p1"}, {"q", "4"}, {"r", "4"}, {"hx", "10"}, {"newHX", "10"}, {"deltaHX", "0"}, {"oldHX", "12"}}},
        {A::ClaimWildTile{"p1", S, HexCoordinate{2, 4}}, std::nullopt, "p1 captured frontier tile at Hex(2, 4)",
         HexCoordinate{2, 4},
         {{"playerID", "p1"}, {"targetQ", "2"}, {"targetR", "4"}, {"sourceQ", "3"}, {"sourceR", "4"},
          {"transferredHX", "4"}}},
        {A::ClaimWildTile{"p1", std::nullopt, HexCoordinate{2, 4}}, std::nullopt,
         "p1 captured frontier tile at Hex(2, 4)", HexCoordinate{2, 4},
         {{"playerID", "p1"}, {"targetQ", "2"}, {"targetR", "4"}, {"transferredHX", "1"}}},
        {A::TransferFriendlyHX{"p1", S, HexCoordinate{3, 5}}, std::nullopt, "p1 marched +4 HX to Hex(3, 5)",
         HexCoordinate{3, 5},
         {{"playerID", "p1"}, {"sourceQ", "3"}, {"sourceR", "4"}, {"targetQ", "3"}, {"targetR", "5"},
          {"movedHX", "4"}, {"newSourceHX", "1"}, {"newTargetHX", "6"}, {"hx", "6"}}},
        {A::LaunchTacticalAttack{"p1", S, T, 4}, 0.5, "\u2694\uFE0F p1 attacked Hex(4, 4) (Won: false)", T,
         {{"playerID", "p1"}, {"attacker", "p1"}, {"attackerID", "p1"}, {"sourceQ", "3"}, {"sourceR", "4"},
          {"targetQ", "4"}, {"targetR", "4"}, {"committedHX", "4"}, {"attackScore", "4"}, {"defenseScore", "12"},
          {"winProbability", "0.0"}, {"won", "false"}, {"attackerWon", "false"}, {"combatRoll", "0.5"},
          {"defenderID", "rival"}}},
        {A::LaunchTacticalAttack{"p1", S, HexCoordinate{9, 9}, 0}, std::nullopt,
         "\u2694\uFE0F p1 attacked Hex(9, 9) (Won: false)", HexCoordinate{9, 9},
         {{"playerID", "p1"}, {"attacker", "p1"}, {"attackerID", "p1"}, {"sourceQ", "3"}, {"sourceR", "4"},
          {"targetQ", "9"}, {"targetR", "9"}, {"committedHX", "0"}, {"attackScore", "0"}, {"defenseScore", "1"},
          {"winProbability", "0.0"}, {"won", "false"}, {"attackerWon", "false"}}},
        {A::ReinforceAlly{"p1", HexCoordinate{3, 5}, 7, std::nullopt}, std::nullopt,
         "\U0001F6E1\uFE0F p1 reinforced ally at Hex(3, 5) (+7 HX)", HexCoordinate{3, 5},
         {{"playerID", "p1"}, {"targetQ", "3"}, {"targetR", "5"}, {"hxSent", "7"}}},
        {A::ReinforceAlly{"p1", T, 7, S}, std::nullopt, "\U0001F6E1\uFE0F p1 reinforced ally at Hex(4, 4) (+0 HX)", T,
         {{"playerID", "p1"}, {"targetQ", "4"}, {"targetR", "4"}, {"hxSent", "0"}, {"sourceQ", "3"},
          {"sourceR", "4"}}},
        {A::ProcessTurn{}, std::nullopt, "Executed processTurn", std::nullopt, {{"playerID", "server"}}},
        {A::DeclareWar{"p1", "ai-2"}, std::nullopt, "Executed declareWar", std::nullopt,
         {{"playerID", "p1"}, {"factionA", "p1"}, {"factionB", "ai-2"}, {"status", "hostile"}}},
        {A::UpgradeStructure{"p1", S}, std::nullopt, "Executed upgradeStructure", S,
         {{"playerID", "p1"}, {"q", "3"}, {"r", "4"}, {"newTier", "2"}}},
    };
    for (const auto& c : cases) {
        // Clearing and seeding again gives each case the same starting tiles and exactly one
        // event, so cases can be added or reordered freely.
        mock.clearMockEvents();
        mock.seedMockTiles({tile(S, "p1", 5), tile(T, "rival", 12), tile({3, 5}, "p1", 2)}, kHome);
        const auto sent = envelope(c.action, 21, c.roll);
        const ActionDispatchAck ack = awaitTask(mock.dispatchEnvelope(sent));
        const std::string name = c.action.actionTypeName() + " / " + c.message;
        EXPECT_TRUE(ack.accepted) << name;
        const auto events = mock.publishedMockEvents();
        ASSERT_EQ(events.size(), 1u) << name;
        const RegionShardEvent& event = events[0];
        EXPECT_EQ(event.message, c.message) << name;
        EXPECT_EQ(event.eventType, c.action.actionTypeName()) << name;
        EXPECT_EQ(event.affectedCoordinate, c.affected) << name;
        EXPECT_EQ(event.shardID, kHome) << name;
        EXPECT_EQ(event.timestamp, Date(kTestNow)) << name;
        // The two envelope fields are added here because the id is new on each pass and can't
        // stand in the table. The whole map is then compared, so an unexpected extra key fails as
        // well.
        Texts expected = c.payload;
        expected["seqId"] = "21";
        expected["envelopeId"] = sent.id.uuidString();
        EXPECT_EQ(event.payload, expected) << name;
    }
    // The mock answers from its own tables, so no command may reach the transport.
    EXPECT_TRUE(backend.requests().empty());
}

TEST_F(MockBackendTest, TheAttackAcknowledgementCarriesTheResolution) {
    mock.seedMockTiles({tile(S, "p1", 9), tile(T, "rival", 3)}, kHome);
    const ActionDispatchAck ack =
        awaitTask(mock.dispatchEnvelope(envelope(A::LaunchTacticalAttack{"p1", S, T, 5}, 3, 0.25)));
    ASSERT_TRUE(ack.combatResolution);
    // Five committed against three wins. The two survivors hold T, and S keeps 9 - 5 = 4, as the
    // next two checks confirm.
    EXPECT_EQ(*ack.combatResolution,
              CombatResolution::make("p1", "rival", S, T, 5, 5, 3, true, 1.0, 0.25, {}, "Victory! Tile captured."));
    EXPECT_EQ(hxAt(T), 2);
    EXPECT_EQ(hxAt(S), 4);

    // S now has 4 HX and T has 2, both under p1. The new envelope has its own id and sequence, so
    // the cache can't answer it with the earlier victory.
    const ActionDispatchAck lost =
        awaitTask(mock.dispatchEnvelope(envelope(A::LaunchTacticalAttack{"p1", S, T, 2}, 4, 0.9)));
    ASSERT_TRUE(lost.combatResolution);
    EXPECT_EQ(lost.combatResolution->summary, "Repelled by defender.");
    EXPECT_EQ(lost.combatResolution->defenderID, "p1");  // the tile taken a moment ago
}

TEST_F(MockBackendTest, TheEnvelopeShardWinsOverTheTileShard) {
    GameCommandEnvelope sent = envelope(A::ReinforceTile{"p1", {70, -70}, 1});
    // The helper derived the shard from the tile. Overwriting it separates the two sources, so the
    // test can tell which one the event uses.
    sent.shardID = HexShardID{5, 5};
    awaitTask(mock.dispatchEnvelope(sent));
    EXPECT_EQ(mock.publishedMockEvents().at(0).shardID, (HexShardID{5, 5}));
    // The table change itself lands where the tile lives.
    EXPECT_EQ(awaitTask(mock.fetchTiles(HexShardID{1, -1})).size(), 1u);

    mock.clearMockEvents();
    // A bare action has no envelope to name a shard, so the event falls back to the shard of the
    // tile, and there is no sequence to put in the payload.
    awaitTask(mock.dispatchAction(A::ReinforceTile{"p1", {70, -70}, 1}));
    EXPECT_EQ(mock.publishedMockEvents().at(0).shardID, (HexShardID{1, -1}));
    EXPECT_FALSE(mock.publishedMockEvents().at(0).payload->contains("seqId"));
}

TEST_F(MockBackendTest, TheListenerSeesTheChangeAlreadyMade) {
    std::vector<std::string> heard;
    // The recorded count is 1 inside the callback, which proves that the event is stored before
    // the listener runs.
    mock.subscribe(kHome, [&](const RegionShardEvent& event) {
        const auto rows = mock.publishedMockEvents();  // calling back into the client must not deadlock
        heard.push_back(event.message + " / " + std::to_string(rows.size()));
    });
    awaitTask(mock.dispatchEnvelope(envelope(A::ReinforceTile{"p1", S, 2})));
    EXPECT_EQ(heard, (std::vector<std::string>{"p1 reinforced tile to 3 HX / 1"}));
    // S was never seeded. The rules start a missing tile at 1 HX, so reinforcing by 2 gives 3.
    EXPECT_EQ(hxAt(S), 3);
}

TEST_F(MockBackendTest, ARefusedTransferIsARejectionThatChangesNothing) {
    mock.seedMockTiles({tile(S, "p1", 1), tile({3, 5}, "p1", 2)}, kHome);
    const auto sent = envelope(A::TransferFriendlyHX{"p1", S, {3, 5}}, 8);
    const ActionDispatchAck ack = awaitTask(mock.dispatchEnvelope(sent));
    // A march must leave 1 HX on the source and move at least 1, so it needs 2 where S has only 1.
    const std::string text = GameEngineError::insufficientSourceTileHX(S, 2, 1).description();
    EXPECT_EQ(ack, (ActionDispatchAck{8, false, "transferFriendlyHX", std::nullopt, text, false,
                                      {{"seqId", "8"}, {"error", text}}}));
    EXPECT_TRUE(mock.publishedMockEvents().empty());
    // Not cached: the same envelope is tried again once the source can pay.
    mock.seedMockTiles({tile(S, "p1", 4)}, kHome);
    EXPECT_TRUE(awaitTask(mock.dispatchEnvelope(sent)).accepted);
}

TEST_F(MockBackendTest, TheCacheReplaysTheSameEnvelopeOnly) {
    const auto sent = envelope(A::ReinforceTile{"p1", S, 2}, 30);
    const ActionDispatchAck first = awaitTask(mock.dispatchEnvelope(sent));
    EXPECT_EQ(first, (ActionDispatchAck{30, true, "reinforceTile", std::nullopt, std::nullopt, false,
                                        {{"seqId", "30"}}}));
    // A replay differs from the first answer only in its flag. Resetting the flag lets the whole
    // acknowledgement be compared, while the event count and the HX show that the command didn't
    // run twice.
    ActionDispatchAck replay = awaitTask(mock.dispatchEnvelope(sent));
    EXPECT_TRUE(replay.idempotentReplay);
    replay.idempotentReplay = false;
    EXPECT_EQ(replay, first);
    EXPECT_EQ(mock.publishedMockEvents().size(), 1u);
    EXPECT_EQ(hxAt(S), 3);

    // Another sequence is another command.
    GameCommandEnvelope next = sent;
    // The id stays the same, so this shows that the sequence is part of what identifies a cached
    // answer.
    next.sequence = 31;
    EXPECT_FALSE(awaitTask(mock.dispatchEnvelope(next)).idempotentReplay);
    EXPECT_EQ(hxAt(S), 5);

    // Forgetting the events forgets the answers too.
    mock.clearMockEvents();
    EXPECT_FALSE(awaitTask(mock.dispatchEnvelope(sent)).idempotentReplay);
    // Clearing the events left the tiles alone: the command ran for real on top of 5, which gives
    // 7.
    EXPECT_EQ(hxAt(S), 7);
}

TEST_F(MockBackendTest, TheRejectionHookComesFirstAndCachesNothing) {
    const auto sent = envelope(A::ReinforceTile{"p1", S, 2}, 40);
    awaitTask(mock.dispatchEnvelope(sent));
    int asked = 0;
    // Refuses 40, which already has a cached acceptance, and 41, which is new. Together they show
    // that the hook is asked before the cache is consulted.
    mock.setMockRejectionHandler([&](const GameCommandEnvelope& e) -> std::optional<std::string> {
        ++asked;
        if (e.sequence == 40 || e.sequence == 41) return "Not on my watch";
        return std::nullopt;
    });
    EXPECT_EQ(awaitTask(mock.dispatchEnvelope(sent)),
              (ActionDispatchAck{40, false, "reinforceTile", std::nullopt, "Not on my watch", false,
                                 {{"seqId", "40"}, {"error", "Not on my watch"}}}));
    GameCommandEnvelope other = sent;
    other.sequence = 41;
    EXPECT_FALSE(awaitTask(mock.dispatchEnvelope(other)).accepted);
    EXPECT_EQ(hxAt(S), 3);  // applied once, before the hook
    EXPECT_EQ(asked, 2);

    mock.setMockRejectionHandler(std::nullopt);
    // The accepted answer for 40 outlived the refusal, so it is replayed. The refusal of 41 was
    // not stored, so that command now runs.
    EXPECT_TRUE(awaitTask(mock.dispatchEnvelope(sent)).idempotentReplay);
    EXPECT_TRUE(awaitTask(mock.dispatchEnvelope(other)).accepted);
}

TEST_F(MockBackendTest, ClearingAPlayerForgetsOnlyThatPlayersAnswers) {
    // One player id is a prefix of the other. Matching cached answers by a bare prefix would
    // wrongly drop the answers of "pa" along with those of "p".
    const auto mine = envelope(A::ReinforceTile{"p", S, 1}, 1);
    const auto theirs = envelope(A::ReinforceTile{"pa", T, 1}, 1);
    awaitTask(mock.dispatchEnvelope(mine));
    awaitTask(mock.dispatchEnvelope(theirs));
    awaitTask(mock.clearPlayerBackendData("p"));
    EXPECT_FALSE(awaitTask(mock.dispatchEnvelope(mine)).idempotentReplay);
    EXPECT_TRUE(awaitTask(mock.dispatchEnvelope(theirs)).idempotentReplay);

    awaitTask(mock.resetEntireServerWorld());
    EXPECT_TRUE(mock.publishedMockEvents().empty());
    EXPECT_FALSE(awaitTask(mock.dispatchEnvelope(theirs)).idempotentReplay);
}

// The answer cache used to grow for as long as the client lived.
TEST_F(MockBackendTest, TheCacheKeepsOnlyTheNewestThousandAnswers) {
    constexpr int extra = 5;
    // Taken from the client's own limit, so the test still holds if that limit changes. With five
    // answers too many, entries 0 to 4 are pushed out and entry 5 is the oldest one left.
    const int total = static_cast<int>(ClientStateManager::maxMockAcks) + extra;
    std::vector<GameCommandEnvelope> sent;
    for (int i = 0; i < total; ++i) {
        sent.push_back(envelope(A::EndStride{"p1"}, i));
        awaitTask(mock.dispatchEnvelope(sent.back()));
    }
    EXPECT_TRUE(awaitTask(mock.dispatchEnvelope(sent[extra])).idempotentReplay);
    EXPECT_TRUE(awaitTask(mock.dispatchEnvelope(sent[total - 1])).idempotentReplay);
    // Asked last on purpose: this command runs again and its answer is stored, which would push
    // out the oldest entry and upset the checks above.
    EXPECT_FALSE(awaitTask(mock.dispatchEnvelope(sent[extra - 1])).idempotentReplay);
}

TEST_F(MockBackendTest, TheClientFulfilsTheServiceContract) {
    // Calls go through the interface, so the test fails to compile if the client stops
    // implementing it.
    GameServiceProtocol& contract = mock;
    std::vector<std::string> heard;
    contract.subscribe(kHome, [&](const RegionShardEvent& event) { heard.push_back(event.message); });
    EXPECT_TRUE(awaitTask(contract.dispatchEnvelope(envelope(A::ReinforceTile{"p1", S, 1}))).accepted);
    EXPECT_FALSE(awaitTask(contract.dispatchAction(A::EndStride{"p1"})));
    contract.unsubscribe(kHome);
    // Sent after unsubscribing, so it must not appear among the messages heard. The earlier stride
    // was heard on the home shard although it names no coordinate.
    awaitTask(contract.dispatchAction(A::EndStride{"p1"}));
    EXPECT_EQ(heard, (std::vector<std::string>{"p1 reinforced tile to 2 HX", "Executed endStride"}));
}

TEST_F(MockBackendTest, AnAttachedEngineAppliesTheCommandsInsteadOfTheRules) {
    test::EngineHarness h;
    h.addPlayer("p1", false, S, 10);
    h.own(S, "p1", 2);
    GameWorldEngineTestAccess::setIdleTurns(h.engine, "p1", 4);
    GameWorldEngineTestAccess::subscribe(h.engine, HexShardID{3, 1});
    GameWorldEngineTestAccess::subscribe(h.engine, HexShardID{2, 7});
    // The harness owns the engine, so the shared pointer gets a deleter that does nothing. The
    // default one would delete an object that isn't its own, and the harness has to outlive the
    // dispatches below.
    mock.setMockEngine(std::shared_ptr<GameWorldEngine>(&h.engine, [](GameWorldEngine*) {}));

    const GameAction reinforce = A::ReinforceTile{"p1", S, 3};
    const auto sent = envelope(reinforce, 9);
    EXPECT_TRUE(awaitTask(mock.dispatchEnvelope(sent)).accepted);
    // The engine adds 3 to the 2 HX it holds for S. The idle count falls from 4 to 0, so the
    // command also counts as player activity.
    EXPECT_EQ(h.engine.tile(S).hx, 5);
    EXPECT_EQ(h.engine.idleTurnsByPlayer().at("p1"), 0);
    EXPECT_FALSE(hxAt(S));  // the mock tables stay as they were
    ASSERT_EQ(mock.publishedMockEvents().size(), 1u);
    const RegionShardEvent first = mock.publishedMockEvents()[0];
    EXPECT_EQ(first.message, "p1 executed reinforceTile");
    EXPECT_EQ(first.eventType, "reinforceTile");
    EXPECT_EQ(first.affectedCoordinate, S);
    Texts expected = eventPayload(reinforce, std::nullopt);
    expected["seqId"] = "9";
    expected["envelopeId"] = sent.id.uuidString();
    EXPECT_EQ(first.payload, expected);

    // Without a coordinate the event goes to a shard the engine follows.
    EXPECT_FALSE(awaitTask(mock.dispatchAction(A::ProcessTurn{})));
    // {2, 7} is picked although {3, 1} was subscribed first.
    EXPECT_EQ(mock.publishedMockEvents().back().shardID, (HexShardID{2, 7}));
    EXPECT_EQ(mock.publishedMockEvents().back().message, "server executed processTurn");

    // The engine's refusal is the answer; nothing is announced.
    const ActionDispatchAck refused = awaitTask(mock.dispatchEnvelope(envelope(A::ReinforceTile{"p1", T, 1}, 10)));
    EXPECT_FALSE(refused.accepted);
    EXPECT_EQ(refused.errorMessage, GameEngineError::tileNotOwnedByPlayer().description());
    EXPECT_EQ(mock.publishedMockEvents().size(), 2u);
}

} // namespace
