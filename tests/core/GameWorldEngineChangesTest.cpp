/*
 * Checks two ways of following a world through time: rollback points, which return the engine to
 * an earlier moment, and the change feed, which tells an observer what an operation altered. The
 * rollback tests compare the engine with exported snapshots, using PlayedWorld for a busy world
 * and CommandWorld for a small one. The feed tests collect WorldChange reports in a vector and
 * compare their number and content. The final test sends commands through GameActionDispatcher, so
 * refusals and dispatcher rollbacks are covered as well.
 */
#include "CommandTestSupport.h"

#include "Dispatch/GameActionDispatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace tessavo {

// GoogleTest finds this printer by argument-dependent lookup, so it has to stay in the namespace
// of WorldChange and outside the file-local one. Without it a failed comparison of reports would
// be hard to read.
inline void PrintTo(const WorldChange& change, std::ostream* os) {
    if (change.allTiles) *os << "allTiles ";
    *os << "tiles[";
    for (const auto& c : change.changedCoordinates) *os << c.description() << " ";
    *os << "]";
    // The first entry names std::pair so that the list's element type can be deduced; the bare
    // braces after it rely on that.
    for (const auto& [flag, name] : {std::pair{change.players, "players"},
                                     {change.playersBeyondReserves, "playersBeyondReserves"},
                                     {change.resources, "resources"},
                                     {change.diplomacy, "diplomacy"}, {change.trade, "trade"},
                                     {change.progress, "progress"}, {change.raiders, "raiders"},
                                     {change.turnClock, "turnClock"}})
        if (flag) *os << " " << name;
}

namespace TESSAVO_FILE_LOCAL {

using test::CommandWorld;
using A = GameAction;

const HexCoordinate home{0, 0};
const HexCoordinate east{1, 0};
const HexShardID shard = HexCoordinate{0, 0}.shardID();

// The demonstration world with its computer factions, played a few turns, one a minute.
struct PlayedWorld {
    // Clock and random source must be declared before the engine, since members are initialised in
    // declaration order and the engine's initialiser reads both.
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>(Date(700000000));
    std::shared_ptr<SeededRandomSource> random = std::make_shared<SeededRandomSource>(2026);
    GameWorldEngine engine{true, 2, GameWorldEngineServices{clock, random, {}, AIRivalEngine::computerFactions()}};

    // Processes turns after each single step of the clock, so the world is played turn by turn
    // instead of in one catch-up.
    void play(int turns) {
        for (int i = 0; i < turns; ++i) {
            clock->advance(GameWorldEngine::turnDurationSeconds);
            engine.processElapsedTurns(clock->now());
        }
    }
    // Passes the engine's own anchor back in, so two exports differ through the world's state and
    // not through a coordinate chosen by the test.
    GameWorldSnapshot exported() const {
        return engine.exportSnapshot(engine.gridAnchor().latitude, engine.gridAnchor().longitude);
    }
};

TEST(GameWorldEngineRollback, GivesTheWorldThatRestoringASnapshotOfThatMomentGives) {
    PlayedWorld w;
    w.play(8);
    // Snapshot and rollback point describe the same instant, which makes the snapshot the
    // yardstick for everything the point later yields.
    const GameWorldSnapshot then = w.exported();
    const auto point = w.engine.captureRollbackPoint();

    // Turns of every faction, commands, and the whole world replaced and played on.
    w.play(12);
    w.engine.dispatch(A::DeclareWar{GameWorldEngine::localPlayerID, "faction-solaris"});
    PlayedWorld other;
    other.play(3);
    w.engine.restore(other.exported());
    w.play(4);
    // Guards the test itself: if the later play had changed nothing, the comparisons below would
    // pass without any rollback.
    ASSERT_NE(w.exported(), then);
    // The static snapshotAt rebuilds the old world from the point alone, before rollBack is called
    // on the engine.
    EXPECT_EQ(GameWorldEngine::snapshotAt(point), then);

    w.engine.rollBack(point);
    EXPECT_EQ(w.exported(), then);
    // The indexes follow: owned tiles as a fresh engine restored from the snapshot lists them.
    GameWorldEngine restored;
    restored.restore(then);
    for (const auto& [id, player] : then.players) EXPECT_EQ(w.engine.ownedTiles(id), restored.ownedTiles(id)) << id;
    // Rolling back uses the point up, so it cannot serve a second time.
    EXPECT_FALSE(w.engine.holdsRollbackPoint(point));
}

// Home holds 5 at the earlier point and 6 at the later one. Going back to the earlier point drops
// both: the later one belongs to a course of events that no longer exists, and the earlier one is
// spent. The refused calls must leave the exported world untouched.
TEST(GameWorldEngineRollback, RefusesAPointItNoLongerHolds) {
    CommandWorld w;
    w.own(home, "a", 5);
    const auto earlier = w.engine.captureRollbackPoint();
    w.setHX(home, 6);
    const auto later = w.engine.captureRollbackPoint();
    w.setHX(home, 7);
    w.engine.rollBack(earlier);
    const auto world = w.engine.exportSnapshot(0, 0);

    EXPECT_THROW(w.engine.rollBack(later), std::logic_error);
    EXPECT_THROW(w.engine.rollBack(earlier), std::logic_error);
    EXPECT_THROW(GameWorldEngine::snapshotAt(later), std::logic_error);
    EXPECT_EQ(w.engine.exportSnapshot(0, 0), world);

    // Declared outside the block so that the point outlives the engine that captured it. Asking
    // for its snapshot then has to throw.
    std::optional<GameWorldEngine::RollbackPoint> orphan;
    {
        CommandWorld gone;
        orphan = gone.engine.captureRollbackPoint();
        EXPECT_FALSE(w.engine.holdsRollbackPoint(*orphan));
    }
    EXPECT_THROW(GameWorldEngine::snapshotAt(*orphan), std::logic_error);
}

// ---- Change feed ---------------------------------------------------------------------------------------

struct FeedWorld : CommandWorld {
    std::vector<WorldChange> reports;
    // The observer is set last, so the set-up of tile and reserve does not land in reports. It
    // captures this, so a FeedWorld must stay where it was built and not be copied or moved.
    FeedWorld() {
        own(home, "a", 5);
        setReserve("a", 20);
        engine.setWorldChangeObserver([this](const WorldChange& change) { reports.push_back(change); });
    }
};

// Builds an expected report: the coordinates given, plus the flags the callback sets. An empty
// callback leaves the flags at their defaults.
WorldChange change(std::vector<HexCoordinate> coordinates, std::function<void(WorldChange&)> flags = {}) {
    WorldChange c;
    c.changedCoordinates = std::move(coordinates);
    if (flags) flags(c);
    return c;
}

TEST(GameWorldEngineChangeFeed, ReportsEachOperationOnceWithWhatItChanged) {
    struct Case {
        std::string name;
        std::function<void(FeedWorld&)> run;
        std::vector<WorldChange> expected;
    };
    const std::vector<Case> cases{
        {"a reinforcement: its tile, the reserve and the log",
         [](FeedWorld& w) { w.engine.dispatch(A::ReinforceTile{"a", home, 2}); },
         {change({home}, [](WorldChange& c) { c.players = c.progress = true; })}},
        {"a war: relations, karma and the log, no tile",
         [](FeedWorld& w) { w.engine.dispatch(A::DeclareWar{"a", "b"}); },
         {change({}, [](WorldChange& c) { c.players = c.playersBeyondReserves = c.diplomacy = c.progress = true; })}},
        {"a restore replaces the tiles as a whole",
         [](FeedWorld& w) { w.engine.restore(w.engine.exportSnapshot(0, 0)); },
         {change({}, [](WorldChange& c) { c.allTiles = true; })}},
        {"nothing changed, nothing told",
         [](FeedWorld& w) { w.engine.dispatch(A::CloseTradeRoute{"a", "no-such-route"}); }, {}},
        {"reads and writes outside an operation are not told", [](FeedWorld& w) { w.engine.tile({9, 9}); }, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh world per case keeps reports from piling up. Comparing the whole vector means
        // that a surplus report, coordinate or flag fails as much as a missing one.
        FeedWorld w;
        c.run(w);
        EXPECT_EQ(w.reports, c.expected);
    }
}

TEST(GameWorldEngineChangeFeed, ATurnOrACatchUpIsOneReport) {
    PlayedWorld w;
    std::vector<WorldChange> reports;
    w.engine.setWorldChangeObserver([&](const WorldChange& change) { reports.push_back(change); });
    w.engine.processTurn();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(reports[0].turnClock);
    EXPECT_FALSE(reports[0].allTiles);

    reports.clear();
    // A copy from before the catch-up, needed to tell tiles that changed hands from tiles held
    // throughout.
    const auto ownedBefore = w.engine.ownedCoordinatesByOwner();
    // Ten turns fall due at once and one call works them off; they must give a single report, not
    // ten.
    w.clock->advance(10 * GameWorldEngine::turnDurationSeconds);
    ASSERT_EQ(w.engine.processElapsedTurns(w.clock->now()), 10);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(reports[0].turnClock);
    // Every tile that changed hands is listed.
    for (const auto& [id, coordinates] : w.engine.ownedCoordinatesByOwner())
        for (const auto& c : coordinates) {
            const auto it = ownedBefore.find(id);
            // The same owner held this tile before, so the report need not list it.
            if (it != ownedBefore.end() && it->second.contains(c)) continue;
            EXPECT_NE(std::find(reports[0].changedCoordinates.begin(), reports[0].changedCoordinates.end(), c),
                      reports[0].changedCoordinates.end())
                << c.description();
        }
}

TEST(GameWorldEngineChangeFeed, TheDispatcherReportsEachCommandAndEachRejectionOnce) {
    FeedWorld w;
    // The dispatcher shares the world's clock and random source, so both work from the same time
    // and the same random stream.
    GameActionDispatcher dispatcher(32, 128, w.clock, w.random);
    const auto run = [&](GameAction action) { return dispatcher.dispatch(action, w.engine, "a", shard); };

    // A refusal leaves the world as it was (the wild tile its read generated taken back): nothing to tell.
    EXPECT_THROW(run(A::ReinforceTile{"a", east, 1}), GameEngineError);
    EXPECT_TRUE(w.reports.empty());

    run(A::ClaimWildTile{"a", home, east});
    ASSERT_EQ(w.reports.size(), 1u);
    EXPECT_EQ(w.reports.back().changedCoordinates.front(), east);
    EXPECT_TRUE(w.reports.back().resources || w.reports.back().players);
    const auto reinforce = run(A::ReinforceTile{"a", east, 1});
    ASSERT_EQ(w.reports.size(), 2u);
    // The claim has already made east the player's tile, so this reinforcement passes where the
    // first one was refused, and it reports east alone.
    EXPECT_EQ(w.reports.back(), change({east}, [](WorldChange& c) { c.players = c.progress = true; }));

    // Emptied so that the count below covers the rollback alone, which must also arrive as one
    // report and list east among its tiles.
    w.reports.clear();
    const auto result = dispatcher.rollbackAndReconcile(reinforce.sequence - 1, w.engine, false);
    EXPECT_EQ(result.droppedSequences, std::vector<std::int64_t>{reinforce.sequence});
    ASSERT_EQ(w.reports.size(), 1u);
    EXPECT_TRUE(w.engine.tile(east).ownership.isWild());
    EXPECT_NE(std::find(w.reports[0].changedCoordinates.begin(), w.reports[0].changedCoordinates.end(), east),
              w.reports[0].changedCoordinates.end());
}

} // namespace
} // namespace tessavo
