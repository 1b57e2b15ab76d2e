/*
 * Runs player actions through a dispatcher that numbers them, applies them to an engine and keeps
 * the world as it stood before each accepted one, so that a rejected command can be undone. A
 * fresh fixture gives player a the home tile with 5 HX and 20 more in reserve. Tests then compare
 * the next sequence number, the buffer of unacknowledged snapshots and the presentation history.
 * Events also go to an observer callback, which lets live delivery be checked apart from the
 * stored history. Dispatch order matters, because sequence numbers follow it and a rollback
 * replays the later commands.
 */
#include "CommandTestSupport.h"
#include "PresentationEventPrinting.h"

#include "Dispatch/GameActionDispatcher.h"

#include <gtest/gtest.h>

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

using test::CommandWorld;
using Ev = GamePresentationEvent;
using A = GameAction;

const HexCoordinate home{0, 0};
const HexCoordinate east{1, 0};
const HexShardID shard = HexCoordinate{0, 0}.shardID();

// Keeps the buffer's own iteration order instead of sorting, so comparisons with ascending lists
// also check that order.
std::vector<std::int64_t> keys(const GameActionDispatcher& d) {
    std::vector<std::int64_t> out;
    for (const auto& [key, snapshot] : d.unacknowledgedBuffer()) out.push_back(key);
    return out;
}

// The callback set in the constructor captures this, so the object has to stay where it was built.
struct DispatcherWorld : CommandWorld {
    GameActionDispatcher dispatcher{GameActionDispatcher::defaultMaxBufferCapacity,
                                    GameActionDispatcher::defaultMaxPresentationHistory, clock, random};
    std::vector<GamePresentationEvent> observed;

    DispatcherWorld() {
        own(home, "a", 5);
        setReserve("a", 20);
        dispatcher.onPresentationEvent = [this](const GamePresentationEvent& e) { observed.push_back(e); };
    }
    // The acting player and the shard are passed beside the action, and the envelope takes both
    // from these arguments.
    GameCommandEnvelope run(GameAction action) { return dispatcher.dispatch(action, engine, "a", shard); }
    // Passing the engine's own anchor back in means the anchor cannot be what makes two snapshots
    // differ.
    GameWorldSnapshot world() const {
        return engine.exportSnapshot(engine.gridAnchor().latitude, engine.gridAnchor().longitude);
    }
};

// Serves as filler: repeating it is accepted like the first time, takes a new sequence number and
// adds an event.
GameAction war() { return A::DeclareWar{"a", "b"}; }

TEST(GameActionDispatcher, NumbersSnapshotsAndRecordsEachCommand) {
    DispatcherWorld w;
    // Must be taken before the command runs, since the buffered snapshot should hold the world
    // without its effect.
    const GameWorldSnapshot before = w.world();
    const auto envelope = w.run(A::ReinforceTile{"a", home, 2});

    EXPECT_EQ(envelope.sequence, 1);
    EXPECT_EQ(envelope.playerID, "a");
    EXPECT_EQ(envelope.shardID, shard);
    EXPECT_EQ(envelope.timestamp, w.clock->now());
    EXPECT_EQ(envelope.action, GameAction(A::ReinforceTile{"a", home, 2}));
    EXPECT_FALSE(envelope.combatRoll);
    EXPECT_EQ(w.dispatcher.nextSequence(), 2);
    ASSERT_EQ(keys(w.dispatcher), std::vector<std::int64_t>{1});
    const auto& snapshot = w.dispatcher.unacknowledgedBuffer().at(1);
    EXPECT_EQ(snapshot.envelope, envelope);
    EXPECT_EQ(snapshot.worldSnapshot, before);
    // The fields after the player are old HX, new HX and the change: 5 + 2 = 7.
    const std::vector<GamePresentationEvent> expected{Ev::TileReinforced{home, "a", 5, 7, 2}};
    EXPECT_EQ(w.dispatcher.recentPresentationEvents(), expected);
    EXPECT_EQ(w.observed, expected);
    EXPECT_NE(w.run(war()).id, envelope.id);
}

TEST(GameActionDispatcher, ARefusalRestoresTheEngineAndConsumesNothing) {
    DispatcherWorld w;
    // One accepted command first, so that an unchanged buffer and history can be told apart from
    // empty ones.
    w.run(war());
    w.observed.clear();
    const GameWorldSnapshot before = w.world();

    // Reading the unowned target generates its wild tile; the restore takes that back too.
    EXPECT_THROW(w.run(A::ReinforceTile{"a", east, 1}), GameEngineError);

    EXPECT_EQ(w.world(), before);
    EXPECT_FALSE(w.engine.tiles().contains(east));
    EXPECT_EQ(w.dispatcher.nextSequence(), 2);
    EXPECT_EQ(keys(w.dispatcher), std::vector<std::int64_t>{1});
    EXPECT_EQ(w.dispatcher.recentPresentationEvents().size(), 1u);
    EXPECT_TRUE(w.observed.empty());
    // The next accepted command gets number 2, so a refusal leaves no gap in the sequence.
    EXPECT_EQ(w.run(war()).sequence, 2);
}

TEST(GameActionDispatcher, TheRefusalIsTheEnginesOwnError) {
    DispatcherWorld w;
    // EXPECT_THROW would check only the exception type; catching it lets the exact error case be
    // compared.
    try {
        w.run(A::ReinforceTile{"a", east, 1});
        FAIL() << "accepted";
    } catch (const GameEngineError& error) {
        EXPECT_EQ(error, GameEngineError::tileNotOwnedByPlayer());
    }
}

// Acknowledging n drops the entries numbered n or lower. With 1 to 4 buffered, 0 removes nothing,
// 3 leaves only 4, and 99 empties the buffer without moving the next sequence past 5.
TEST(GameActionDispatcher, AcknowledgementIsCumulative) {
    DispatcherWorld w;
    for (int i = 0; i < 4; ++i) w.run(war());
    const GameWorldSnapshot world = w.world();
    w.dispatcher.acknowledge(0);
    EXPECT_EQ(keys(w.dispatcher), (std::vector<std::int64_t>{1, 2, 3, 4}));
    w.dispatcher.acknowledge(3);
    EXPECT_EQ(keys(w.dispatcher), std::vector<std::int64_t>{4});
    w.dispatcher.acknowledge(99);
    EXPECT_TRUE(w.dispatcher.unacknowledgedBuffer().empty());
    EXPECT_EQ(w.world(), world);
    EXPECT_EQ(w.dispatcher.nextSequence(), 5);
    // An acknowledged command can no longer be rolled back.
    EXPECT_EQ(w.dispatcher.rollbackAndReconcile(2, w.engine, true), (RollbackReconciliationResult{2, false, {}, {}}));
}

TEST(GameActionDispatcher, CapacityEvictsTheLowestSequence) {
    DispatcherWorld w;
    // The buffer holds 32 entries, so the 33rd command pushes out number 1 and leaves 2 to 33.
    for (int i = 0; i < 33; ++i) w.run(war());
    ASSERT_EQ(w.dispatcher.unacknowledgedBuffer().size(), 32u);
    EXPECT_EQ(w.dispatcher.unacknowledgedBuffer().begin()->first, 2);
    const GameWorldSnapshot world = w.world();
    const auto history = w.dispatcher.recentPresentationEvents();

    // Number 1 has been evicted, so its rejection reports not found and must leave world, buffer,
    // history and numbering alone.
    EXPECT_EQ(w.dispatcher.rollbackAndReconcile(1, w.engine, true), (RollbackReconciliationResult{1, false, {}, {}}));
    EXPECT_EQ(w.world(), world);
    EXPECT_EQ(w.dispatcher.unacknowledgedBuffer().size(), 32u);
    EXPECT_EQ(w.dispatcher.recentPresentationEvents(), history);
    EXPECT_EQ(w.dispatcher.nextSequence(), 34);
}

TEST(GameActionDispatcher, HistoryKeepsTheNewestAndTheObserverSeesAll) {
    DispatcherWorld w;
    // The history holds 128 events, so the 129th pushes out event 0 and the front becomes event 1.
    // The observer is called for each one, including the event later dropped.
    for (int i = 0; i < 129; ++i) w.dispatcher.recordPresentationEvent(Ev::QuestCompleted{std::to_string(i), "t", i});
    ASSERT_EQ(w.dispatcher.recentPresentationEvents().size(), 128u);
    EXPECT_EQ(w.dispatcher.recentPresentationEvents().front(), Ev(Ev::QuestCompleted{"1", "t", 1}));
    EXPECT_EQ(w.dispatcher.recentPresentationEvents().back(), Ev(Ev::QuestCompleted{"128", "t", 128}));
    EXPECT_EQ(w.observed.size(), 129u);
    w.dispatcher.clearPresentationHistory();
    EXPECT_TRUE(w.dispatcher.recentPresentationEvents().empty());
}

TEST(GameActionDispatcher, LimitsBelowOneActAsOne) {
    DispatcherWorld w;
    // This second dispatcher shares the fixture's engine but has no observer assigned, so
    // dispatching must work without one.
    GameActionDispatcher d(0, -5, w.clock, w.random);
    EXPECT_EQ(d.maxCapacity(), 1);
    EXPECT_EQ(d.maxPresentationHistory(), 1);
    d.dispatch(war(), w.engine, "a", shard);
    // With room for one entry, this command replaces the war declaration in both the buffer and
    // the history.
    d.dispatch(A::ReinforceTile{"a", home, 1}, w.engine, "a", shard);
    EXPECT_EQ(keys(d), std::vector<std::int64_t>{2});
    const std::vector<GamePresentationEvent> newest{Ev::TileReinforced{home, "a", 5, 6, 1}};
    EXPECT_EQ(d.recentPresentationEvents(), newest);
}

TEST(GameActionDispatcher, RejectingTheNewestCommandRestoresTheWorldBeforeIt) {
    DispatcherWorld w;
    w.run(war());
    const GameWorldSnapshot before = w.world();
    w.run(A::ReinforceTile{"a", home, 3});
    ASSERT_EQ(w.engine.tile(home).hx, 8);

    // Nothing was dispatched after command 2, so the lists of replayed and dropped sequences are
    // both empty.
    EXPECT_EQ(w.dispatcher.rollbackAndReconcile(2, w.engine, true), (RollbackReconciliationResult{2, true, {}, {}}));
    EXPECT_EQ(w.world(), before);
    EXPECT_EQ(keys(w.dispatcher), std::vector<std::int64_t>{1});
    // The rejected number 2 is not handed out again.
    EXPECT_EQ(w.dispatcher.nextSequence(), 3);
    // A second rejection of the same command finds nothing.
    EXPECT_FALSE(w.dispatcher.rollbackAndReconcile(2, w.engine, true).rolledBackFound);
}

TEST(GameActionDispatcher, RejectionReplaysLaterCommandsAndDropsThoseThatNowFail) {
    // The emit flag may change only the history and what the observer sees; the engine, buffer and
    // result have to match in both passes.
    for (const bool emit : {false, true}) {
        SCOPED_TRACE(emit);
        DispatcherWorld w;
        w.run(war());                                                          // 1, stays
        w.run(A::ClaimWildTile{"a", home, east});                              // 2, rejected
        // Accepted only because command 2 gave the player the east tile. Once 2 is undone, the
        // replay of 3 is refused and it ends up in the dropped list.
        const auto reinforceEast = w.run(A::ReinforceTile{"a", east, 1});      // 3, needs 2
        const auto reinforceHome = w.run(A::ReinforceTile{"a", home, 2});      // 4
        const auto earlier = w.dispatcher.unacknowledgedBuffer().at(1).worldSnapshot;
        w.observed.clear();
        const auto historyBefore = w.dispatcher.recentPresentationEvents();
        // Moves time on so that a snapshot captured during the replay can be told from the one
        // captured at first dispatch.
        w.clock->advance(60);

        const auto result = w.dispatcher.rollbackAndReconcile(2, w.engine, emit);

        EXPECT_EQ(result, (RollbackReconciliationResult{2, true, {4}, {3}}));
        EXPECT_EQ(keys(w.dispatcher), (std::vector<std::int64_t>{1, 4}));
        EXPECT_EQ(w.dispatcher.unacknowledgedBuffer().at(1).worldSnapshot, earlier);
        const auto& replayed = w.dispatcher.unacknowledgedBuffer().at(4);
        // The replay keeps the original envelope, with its id, sequence and timestamp; only the
        // snapshot around it is new.
        EXPECT_EQ(replayed.envelope, reinforceHome);
        EXPECT_EQ(replayed.capturedAt, w.clock->now());
        EXPECT_TRUE(w.engine.tile(east).ownership.isWild());
        EXPECT_EQ(w.engine.tile(home).hx, 7); // 4 applied to the world before 2
        // Replaying reuses number 4 instead of drawing a new one.
        EXPECT_EQ(w.dispatcher.nextSequence(), 5);
        (void)reinforceEast;

        // Rollback does not take back events already recorded, even those of commands 2 and 3;
        // with emit set, the replay's event is added after them.
        auto expectedHistory = historyBefore;
        std::vector<GamePresentationEvent> expectedObserved;
        if (emit) {
            expectedHistory.push_back(Ev::TileReinforced{home, "a", 5, 7, 2});
            expectedObserved.push_back(Ev::TileReinforced{home, "a", 5, 7, 2});
        }
        EXPECT_EQ(w.dispatcher.recentPresentationEvents(), expectedHistory);
        EXPECT_EQ(w.observed, expectedObserved);
    }
}

TEST(GameActionDispatcher, PostAppliedEnvelopesConsumeASequence) {
    DispatcherWorld w;
    const GameAction gift = A::SendHX{"a", "b", 3};
    // The action counts as already applied, so it takes a number without being run. With no
    // snapshot given there is nothing to roll back to, and the buffer stays empty.
    const auto bare = w.dispatcher.enqueuePostAppliedEnvelope(gift, "remote-a", shard, std::nullopt);
    EXPECT_EQ(bare.sequence, 1);
    EXPECT_EQ(bare.playerID, "remote-a");
    EXPECT_TRUE(w.dispatcher.unacknowledgedBuffer().empty());

    GameCommandEnvelope other;
    // An envelope number unlike any in use shows that storing replaces the snapshot's envelope
    // with the new one, numbered 2, while its capture time and world are kept.
    other.sequence = 77;
    const EngineRollbackSnapshot pre(other, w.engine, Date(5));
    const auto kept = w.dispatcher.enqueuePostAppliedEnvelope(gift, "remote-a", shard, pre);
    EXPECT_EQ(kept.sequence, 2);
    ASSERT_EQ(keys(w.dispatcher), std::vector<std::int64_t>{2});
    const auto& stored = w.dispatcher.unacknowledgedBuffer().at(2);
    EXPECT_EQ(stored.envelope, kept);
    EXPECT_EQ(stored.capturedAt, Date(5));
    EXPECT_EQ(stored.worldSnapshot, pre.worldSnapshot);
    EXPECT_EQ(w.dispatcher.nextSequence(), 3);
    EXPECT_TRUE(w.dispatcher.recentPresentationEvents().empty());
}

TEST(GameActionDispatcher, ResetKeepsTheObserver) {
    DispatcherWorld w;
    w.run(war());
    w.run(war());
    w.dispatcher.reset();
    EXPECT_EQ(w.dispatcher.nextSequence(), 1);
    EXPECT_TRUE(w.dispatcher.unacknowledgedBuffer().empty());
    EXPECT_TRUE(w.dispatcher.recentPresentationEvents().empty());
    // Events from before the reset are still in this vector, so it is emptied to make the final
    // count cover one dispatch.
    w.observed.clear();
    EXPECT_EQ(w.run(war()).sequence, 1);
    EXPECT_EQ(w.observed.size(), 1u);
}

TEST(EngineRollbackSnapshot, ReadsAndRestoresTheWholeWorld) {
    DispatcherWorld w;
    const EngineRollbackSnapshot snapshot(GameCommandEnvelope{}, w.engine, Date(1));
    EXPECT_EQ(snapshot.tiles().at(home).hx, 5);
    EXPECT_EQ(snapshot.players().at("a").hxBalance, 20);
    EXPECT_EQ(snapshot.currentTurn(), w.engine.currentTurn());
    // Calls the engine directly, bypassing the dispatcher, so restore alone has to bring the tile
    // back from 6 to 5.
    w.engine.reinforceTile("a", home, 1);
    snapshot.restore(w.engine);
    EXPECT_EQ(w.engine.tile(home).hx, 5);
    EXPECT_EQ(w.engine.players().at("a").hxBalance, 20);
}

} // namespace
} // namespace tessavo
