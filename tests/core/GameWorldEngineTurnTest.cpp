/*
 * Covers turn processing from single turns up to long games. processElapsedTurns turns wall-clock
 * time into whole turns, while processTurn and dispatched turn actions run one at once; the tests
 * check how these move the turn counter and the timestamp. Others set up small worlds to isolate
 * one step of a turn, such as sieges, shields, karma, income or trade routes, and compare a normal
 * engine with an authoritative multiplayer client, which leaves world-wide steps to the server.
 * The last group plays seeded demonstration worlds with computer factions for many turns and
 * checks that equal seeds give equal worlds.
 */
#include "EngineTestSupport.h"

#include "Engine/GameAction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

using test::EngineHarness;

// Shard of the hex that the sample remote claim names. The tests below use it to switch that claim
// between filtered and logged.
const HexShardID madridShard = HexCoordinate{5400, 2700}.shardID();

// A solo world around (0, 0), last turn at the harness clock's start.
struct TurnWorld : EngineHarness {
    TurnWorld() { soloWorld(); }

    // Newest first, like the log itself, so front() of a result belongs to the latest turn.
    std::vector<std::string> messages() const {
        std::vector<std::string> out;
        for (const auto& event : engine.shardEventLog()) out.push_back(event.message);
        return out;
    }
    // Needs the whole text to match and searches the whole log, so a message from an earlier turn
    // also counts while the log still holds it.
    bool logged(const std::string& message) const {
        const auto all = messages();
        return std::find(all.begin(), all.end(), message) != all.end();
    }
    std::vector<std::string> tickMessages() const {
        std::vector<std::string> out;
        for (const auto& message : messages())
            if (message.starts_with("⏱️ Tick")) out.push_back(message);
        return out;
    }
    // A ring of "b" around `centre`, which `owner` holds with `hx`.
    void besiege(const HexCoordinate& centre, const std::string& owner, std::int64_t hx) {
        // "b" is added only once, so one world can hold several sieges.
        if (!engine.players().count("b")) addPlayer("b", false, {40, 40});
        own(centre, owner, hx);
        // Takes over every neighbour, whoever held it before. Two sieges in one world need centres
        // far enough apart that neither ring covers the other's centre.
        for (const auto& n : centre.neighbors()) own(n, "b", 3);
        // Without the subscription the siege messages would only be counted as filtered and never
        // reach the log.
        GameWorldEngineTestAccess::subscribe(engine, centre.shardID());
    }
};

TEST(GameWorldEngineTurn, ElapsedTurnsCatchUpAtMostSixtyAndKeepTheFraction) {
    struct Case {
        double elapsed;
        std::int64_t run;
        double clockMovedBy;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // 150 seconds give 2 turns and move the stamp by 120, leaving 30 for the next call. Three
    // hours owe 180 turns: 60 run, and the stamp still moves the full 10800, so the other 120 are
    // dropped, not postponed. With 59 seconds more, that fraction is kept. Time running backwards
    // and NaN change nothing, and 1e300 has to reach the limit without overflowing an integer turn
    // count.
    for (const Case& c : {Case{59, 0, 0}, Case{60, 1, 60}, Case{150, 2, 120}, Case{3 * 3600, 60, 3 * 3600},
                          Case{3 * 3600 + 59, 60, 3 * 3600}, Case{-600, 0, 0}, Case{nan, 0, 0}, Case{1e300, 60, 1e300}}) {
        TurnWorld w;
        const Date last = w.engine.lastTurnTimestamp();
        const std::int64_t turn = w.engine.currentTurn();
        w.clock->advance(5); // the wall clock each turn stamps, overridden afterwards
        EXPECT_EQ(w.engine.processElapsedTurns(last.addingTimeInterval(c.elapsed)), c.run) << c.elapsed;
        EXPECT_EQ(w.engine.currentTurn(), turn + c.run) << c.elapsed;
        EXPECT_EQ(w.engine.lastTurnTimestamp(), last.addingTimeInterval(c.clockMovedBy)) << c.elapsed;
    }
}

TEST(GameWorldEngineTurn, ElapsedTurnsWaitForTheHomeBaseAndDoNothingBeforeIt) {
    EngineHarness h;
    const Date last = h.engine.lastTurnTimestamp();
    const auto filtered = h.engine.filteredOutOfShardEventsCount();
    // A full day would be 1440 turns, but without a home base neither the counter nor the stamp
    // may move.
    EXPECT_EQ(h.engine.processElapsedTurns(last.addingTimeInterval(86400)), 0);
    EXPECT_EQ(h.engine.currentTurn(), 1);
    EXPECT_EQ(h.engine.lastTurnTimestamp(), last);
    EXPECT_EQ(h.engine.filteredOutOfShardEventsCount(), filtered);
}

TEST(GameWorldEngineTurn, ElapsedTurnsCountFromTheSplitRemainder) {
    TurnWorld w;
    const Date last = w.engine.lastTurnTimestamp();
    // 90 seconds run one turn and leave the stamp at 60. 119 is then only 59 seconds later and
    // runs nothing, while 120 completes the next turn.
    EXPECT_EQ(w.engine.processElapsedTurns(last.addingTimeInterval(90)), 1);
    EXPECT_EQ(w.engine.processElapsedTurns(last.addingTimeInterval(119)), 0);
    EXPECT_EQ(w.engine.processElapsedTurns(last.addingTimeInterval(120)), 1);
    EXPECT_EQ(w.engine.lastTurnTimestamp(), last.addingTimeInterval(120));
}

TEST(GameWorldEngineTurn, DirectTurnAdvancesTheCounterAndStampsTheWallClock) {
    TurnWorld w;
    // Less than a turn's length: direct calls do not look at elapsed time, and both kinds advance
    // the same counter, from 1 to 3.
    w.clock->advance(42);
    w.engine.processTurn();
    w.engine.processHourlyTurn();
    EXPECT_EQ(w.engine.currentTurn(), 3);
    EXPECT_EQ(w.engine.currentTurnHour(), 3);
    EXPECT_EQ(w.engine.lastTurnTimestamp(), w.clock->now());
}

TEST(GameWorldEngineTurn, DispatchedTurnsRunOneTurnEachAndMarkTheServerActive) {
    TurnWorld w;
    // A count above zero, so the 0 expected below can only come from the dispatched actions
    // resetting it.
    GameWorldEngineTestAccess::setIdleTurns(w.engine, "server", 7);
    const Date last = w.engine.lastTurnTimestamp();
    w.clock->advance(30);
    EXPECT_EQ(w.engine.dispatch(GameAction::ProcessTurn{}), std::nullopt);
    EXPECT_EQ(w.engine.currentTurn(), 2);
    EXPECT_EQ(w.engine.dispatch(GameAction::ProcessHourlyTurn{}), std::nullopt);
    EXPECT_EQ(w.engine.currentTurn(), 3);
    EXPECT_EQ(w.engine.idleTurnsByPlayer().at("server"), 0);
    // A dispatched turn leaves the wall-clock stamp: the catch-up counts from it.
    EXPECT_EQ(w.engine.lastTurnTimestamp(), w.clock->now());
    // The dispatched turns moved the stamp to 30 seconds after the start, so this time is only 30
    // seconds past it. The next call is a full 60 past it and runs one turn.
    EXPECT_EQ(w.engine.processElapsedTurns(last.addingTimeInterval(60)), 0);
    EXPECT_EQ(w.engine.processElapsedTurns(w.clock->now().addingTimeInterval(60)), 1);
}

TEST(GameWorldEngineTurn, SampleRemoteClaimIsCountedUnlessItsShardIsSubscribed) {
    TurnWorld w;
    auto filtered = w.engine.filteredOutOfShardEventsCount();
    for (int i = 0; i < 3; ++i) {
        w.engine.processTurn();
        // At least one more per turn, not exactly one, since other events of the same turn may be
        // filtered too. The baseline is therefore read again after each turn.
        EXPECT_GE(w.engine.filteredOutOfShardEventsCount(), filtered + 1);
        filtered = w.engine.filteredOutOfShardEventsCount();
    }
    EXPECT_FALSE(w.logged("Remote player in Madrid claimed Hex(5400, 2700)"));

    GameWorldEngineTestAccess::subscribe(w.engine, madridShard);
    w.engine.processTurn();
    ASSERT_FALSE(w.engine.shardEventLog().empty());
    // The claim has to be the newest entry, so in this world nothing that the turn logs may come
    // after it.
    const RegionShardEvent& event = w.engine.shardEventLog().front();
    EXPECT_EQ(event.message, "Remote player in Madrid claimed Hex(5400, 2700)");
    EXPECT_EQ(event.shardID, HexShardID(84, 42));
    EXPECT_EQ(event.affectedCoordinate, (HexCoordinate{5400, 2700}));
    EXPECT_FALSE(event.eventType.has_value());
    EXPECT_FALSE(event.payload.has_value());
}

TEST(GameWorldEngineTurn, TreatiesEarnBothPartiesKarmaEveryTurn) {
    TurnWorld w;
    for (const char* id : {"ai-pact", "ai-trade", "ai-coalition", "ai-hostile", "ai-neutral"})
        w.addPlayer(id, true, {30, 30});
    // A pact, a trade partnership and a coalition each pay 1 karma per turn to both sides. Over
    // two turns "ai-pact" and "ai-coalition", with two treaties each, reach 4, while the local
    // player and "ai-trade", with one each, reach 2.
    w.engine.setDiplomaticRelation(DiplomaticRelation::pact, test::local, "ai-pact");
    w.engine.setDiplomaticRelation(DiplomaticRelation::tradePartner, "ai-trade", "ai-coalition");
    w.engine.setDiplomaticRelation(DiplomaticRelation::coalitionAlly, "ai-coalition", "ai-pact");
    w.engine.setDiplomaticRelation(DiplomaticRelation::hostile, "ai-hostile", test::local);
    w.engine.setDiplomaticRelation(DiplomaticRelation::neutral, "ai-neutral", test::local);
    // Keys that do not name exactly two ids are skipped.
    w.editPairwiseRelations(
        [&](auto& relations) { relations["ai-neutral<>ai-hostile<>ai-trade"] = DiplomaticRelation::pact; });
    // Split at the separator, this key has an empty first id. Paying the id that remains would
    // lift "ai-hostile" above the expected 0.
    w.editPairwiseRelations([&](auto& relations) { relations["<>ai-hostile"] = DiplomaticRelation::pact; });

    w.engine.processTurn();
    w.engine.processTurn();
    const std::map<std::string, std::int64_t> expected{{test::local, 2}, {"ai-pact", 4},   {"ai-trade", 2},
                                                       {"ai-coalition", 4}, {"ai-hostile", 0}, {"ai-neutral", 0}};
    for (const auto& [id, karma] : expected) EXPECT_EQ(w.engine.players().at(id).diplomacyKarma, karma) << id;
}

TEST(GameWorldEngineTurn, BesiegedTileWearsDownThenCollapsesToWild) {
    TurnWorld w;
    const HexCoordinate centre{10, 0};
    w.besiege(centre, test::local, 5);
    // These fields show what a collapse clears and what it leaves: the improvement goes, while the
    // structure tier and the landmark stay.
    w.editTile(centre, [](HexTile& t) {
        t.improvement = RegionalImprovement::market;
        t.structureTier = 2;
        t.landmark = LandmarkInfo{};
    });

    std::vector<std::int64_t> hx;
    for (int turn = 0; turn < 4; ++turn) {
        w.engine.processTurn();
        // Reads the map directly instead of through tile(), which would generate a wild tile if
        // the entry were absent.
        hx.push_back(w.engine.tiles().at(centre).hx);
    }
    EXPECT_EQ(hx, (std::vector<std::int64_t>{4, 3, 2, 1}));
    EXPECT_TRUE(w.logged("⚠️ Besieged tile at Hex(10, 0) suffered -1 HX attrition (now ⬡1 HX)."));

    // State after four turns, at 1 HX. The fifth turn takes the last point, and comparing whole
    // tiles proves that nothing beyond the four fields set below changes.
    const HexTile before = w.engine.tiles().at(centre);
    w.engine.processTurn();
    HexTile expected = before;
    expected.hx = 0;
    expected.ownership = TileOwnership::wild();
    expected.improvement.reset();
    expected.isUnderSiege = false;
    EXPECT_EQ(w.engine.tiles().at(centre), expected);
    EXPECT_TRUE(w.logged("🏴☠️ Besieged tile at Hex(10, 0) collapsed from attrition and reverted to Wild!"));
}

TEST(GameWorldEngineTurn, BesiegedHomeBaseNeverCollapses) {
    for (const std::int64_t start : {3, 0}) {
        TurnWorld w;
        const HexCoordinate centre{10, 0};
        w.besiege(centre, test::local, start);
        w.editTile(centre, [start](HexTile& t) {
            t.isHomeBase = true;
            t.hx = start;
        });
        for (int turn = 0; turn < 5; ++turn) w.engine.processTurn();
        const HexTile& tile = w.engine.tiles().at(centre);
        EXPECT_TRUE(isOwnedBy(tile, test::local));
        // From 3 the attrition runs 3, 2, 1 and stops there. A home base that starts at 0 stays at
        // 0: it is neither raised to 1 nor turned wild.
        EXPECT_EQ(tile.hx, std::min<std::int64_t>(start, 1));
    }
}

TEST(GameWorldEngineTurn, StarterShieldsCountDown) {
    TurnWorld w;
    w.editTile({1, 0}, [](HexTile& t) { t.starterShieldTurns = 1; });
    w.editTile({0, 1}, [](HexTile& t) { t.starterShieldTurns = 3; });
    // Only positive counters go down. A negative one is left as it is, and the untouched tile at
    // (0, -1) stays at 0 instead of dropping below it.
    w.editTile({-1, 0}, [](HexTile& t) { t.starterShieldTurns = -2; });
    w.engine.processTurn();
    EXPECT_EQ(w.engine.tiles().at({1, 0}).starterShieldTurns, 0);
    EXPECT_EQ(w.engine.tiles().at({0, 1}).starterShieldTurns, 2);
    EXPECT_EQ(w.engine.tiles().at({-1, 0}).starterShieldTurns, -2);
    EXPECT_EQ(w.engine.tiles().at({0, -1}).starterShieldTurns, 0);
}

TEST(GameWorldEngineTurn, IncomeGoesToEveryPlayerButRaidersWithIdleCounts) {
    TurnWorld w;
    w.addPlayer("rival", false, {20, 0});
    w.own({20, 0}, "rival", 2);
    w.addPlayer("raider-horde-9", true, {30, 0});
    w.own({30, 0}, "raider-horde-9", 2);
    GameWorldEngineTestAccess::setIdleTurns(w.engine, "rival", 4);

    // The local 2.5 credits 2 and carries 0.5, so the second turn has 3.0 and credits 3. The
    // rival's 0.5 credits nothing at first and becomes 1 HX on the second turn.
    w.engine.processTurn(); // local: home 2.5 per turn; rival: one tile 0.5
    EXPECT_EQ(w.reserve(test::local), 3 + 2);
    EXPECT_EQ(w.engine.idleTurnsByPlayer().at(test::local), 1);
    EXPECT_EQ(w.engine.idleTurnsByPlayer().at("rival"), 5);
    EXPECT_EQ(w.engine.fractionalHXReserveByPlayer().at("rival"), 0.5);
    // The raider horde gets no entry at all, not merely a zero, in both the idle counts and the
    // carried fractions.
    EXPECT_FALSE(w.engine.idleTurnsByPlayer().count("raider-horde-9"));
    EXPECT_FALSE(w.engine.fractionalHXReserveByPlayer().count("raider-horde-9"));
    // One message only: the rival's income is not announced. The number is the turn counter after
    // it has advanced, hence 2 for the first turn.
    EXPECT_EQ(w.tickMessages(), (std::vector<std::string>{
                                    "⏱️ Tick 2 (1m): +2 Reserve HX generated from 1 owned tiles."}));

    w.engine.processTurn();
    EXPECT_EQ(w.reserve("rival"), 1);
    EXPECT_EQ(w.tickMessages().front(), "⏱️ Tick 3 (1m): +3 Reserve HX generated from 1 owned tiles.");
}

TEST(GameWorldEngineTurn, NoTickMessageWhenNothingIsCredited) {
    TurnWorld w;
    // With a full vault the turn's income credits nothing, so no message is due, but the turn
    // still counts as idle.
    w.player(test::local).hxBalance = 30; // at the vault
    w.engine.processTurn();
    EXPECT_TRUE(w.tickMessages().empty());
    EXPECT_EQ(w.engine.idleTurnsByPlayer().at(test::local), 1);
}

TEST(GameWorldEngineTurn, TickMessageCountsEveryRouteOfTheWorldWhenTheLocalRoutesYield) {
    struct Case {
        std::int64_t localYield;
        int otherRoutes;
        std::string suffix;
    };
    // The local player owns one route. With three foreign ones the text says 4, because it counts
    // the whole world's routes; alone it takes the singular. When the local route yields 0, the
    // suffix is left out although four routes exist.
    for (const Case& c : {Case{1, 3, " (incl. 4 trade routes)"}, Case{2, 0, " (incl. 1 trade route)"},
                          Case{0, 3, ""}}) {
        TurnWorld w;
        w.addPlayer("x", true, {30, 0});
        w.addPlayer("y", true, {30, 5});
        auto route = [](const std::string& id, const std::string& owner, const std::string& partner,
                        std::int64_t yield) {
            return TradeRoute(id, owner, partner, {0, 0}, {3, 0}, 0, yield, 1, ResourceBundle(), ResourceBundle(),
                              TradeRouteStatus::active, 0, 0);
        };
        w.addTradeRoute(route("mine", test::local, "x", c.localYield));
        for (int i = 0; i < c.otherRoutes; ++i) w.addTradeRoute(route("o" + std::to_string(i), "x", "y", 1));
        w.engine.processTurn();
        // The home's 2.5 gives 2 whole HX in the first turn, and the route's yield is added to the
        // same figure: 3, 4 and 2 for the three cases.
        const std::int64_t credited = 2 + c.localYield;
        EXPECT_EQ(w.tickMessages(), (std::vector<std::string>{"⏱️ Tick 2 (1m): +" + std::to_string(credited) +
                                                              " Reserve HX generated from 1 owned tiles" + c.suffix +
                                                              "."}));
    }
}

TEST(GameWorldEngineTurn, AuthoritativeClientLeavesTheWorldWideStepsToTheServer) {
    TurnWorld w;
    w.engine.setIsAuthoritativeMultiplayerClient(true);
    w.addPlayer("rival", false, {20, 0});
    w.own({20, 0}, "rival", 2);
    // Another player's besieged tile keeps its HX; the local player's wears down.
    w.besiege({10, 0}, "rival", 5);
    // Far enough from the siege at (10, 0) that the rings do not meet. The two differ in who holds
    // the centre, which decides whether attrition runs on a client.
    w.besiege({-10, 0}, test::local, 5);
    // A local Spring does not run either.
    w.own({0, 5}, test::local, 3);
    w.editTile({0, 5}, [](HexTile& t) { t.improvement = RegionalImprovement::spring; });
    // A weak neighbour for the Spring to feed. It stays at 1 HX here and rises to 2 in the
    // ordinary world at the end of the test.
    w.own({1, 5}, test::local, 1);
    // Route ticks and treaty karma still run.
    w.engine.setDiplomaticRelation(DiplomaticRelation::pact, test::local, "rival");
    w.addTradeRoute(TradeRoute("r", test::local, "rival", {0, 0}, {20, 0}, 0, 1, 1, ResourceBundle(), ResourceBundle(),
                               TradeRouteStatus::active, 0, 0));
    w.editTile({3, 3}, [](HexTile& t) { t.starterShieldTurns = 2; });

    w.engine.processTurn();
    EXPECT_EQ(w.engine.tiles().at({10, 0}).hx, 5);
    EXPECT_TRUE(w.engine.tiles().at({10, 0}).isUnderSiege); // the flags are still updated
    EXPECT_EQ(w.engine.tiles().at({-10, 0}).hx, 4);
    EXPECT_EQ(w.engine.tiles().at({1, 5}).hx, 1);
    EXPECT_EQ(w.reserve("rival"), 0);
    // No carried fraction either: the rival's income is not worked out and held back, it is left
    // out entirely.
    EXPECT_FALSE(w.engine.fractionalHXReserveByPlayer().count("rival"));
    EXPECT_FALSE(w.engine.idleTurnsByPlayer().count("rival"));
    EXPECT_EQ(w.engine.idleTurnsByPlayer().at(test::local), 1);
    // Only a lower bound, as both home income and the trade route can add to the starting 3.
    EXPECT_GT(w.reserve(test::local), 3);
    EXPECT_EQ(w.engine.players().at("rival").diplomacyKarma, 1);
    EXPECT_EQ(w.engine.tradeRoutes().front().turnsActive, 1);
    EXPECT_EQ(w.engine.tiles().at({3, 3}).starterShieldTurns, 1);

    // The same world, not authoritative: the Spring feeds and the other player's tile wears down.
    TurnWorld full;
    full.addPlayer("rival", false, {20, 0});
    full.besiege({10, 0}, "rival", 5);
    full.own({0, 5}, test::local, 3);
    full.editTile({0, 5}, [](HexTile& t) { t.improvement = RegionalImprovement::spring; });
    full.own({1, 5}, test::local, 1);
    full.engine.processTurn();
    EXPECT_EQ(full.engine.tiles().at({10, 0}).hx, 4);
    EXPECT_EQ(full.engine.tiles().at({1, 5}).hx, 2);
}

TEST(GameWorldEngineTurn, RunAIRivalTurnsIsANoOpOnAnAuthoritativeClient) {
    TurnWorld w;
    w.engine.setIsAuthoritativeMultiplayerClient(true);
    // Copies taken before the call, so the comparisons below see any change made to the engine's
    // own maps.
    const auto tiles = w.engine.tiles();
    const auto players = w.engine.players();
    w.engine.runAIRivalTurns({});
    EXPECT_EQ(w.engine.tiles(), tiles);
    EXPECT_EQ(w.engine.players(), players);
}

} // namespace
} // namespace tessavo

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

// The demonstration world with two computer factions; the combat roll is drawn from the seeded source.
struct PlayedWorld {
    // A fixed start date, so that two worlds with the same seed also stamp the same times.
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>(Date(700000000));
    std::shared_ptr<SeededRandomSource> random;
    std::unique_ptr<GameWorldEngine> engine;

    explicit PlayedWorld(std::uint64_t seed, bool authoritative = false)
        : random(std::make_shared<SeededRandomSource>(seed)) {
        engine = std::make_unique<GameWorldEngine>(
            true, 2, GameWorldEngineServices{clock, random, {}, AIRivalEngine::computerFactions()});
        // Set after construction, so a client and an ordinary engine with the same seed start from
        // the same world.
        engine->setIsAuthoritativeMultiplayerClient(authoritative);
    }
    // One turn a minute, through the catch-up as the application runs it.
    void play(int turns) {
        for (int i = 0; i < turns; ++i) {
            clock->advance(GameWorldEngine::turnDurationSeconds);
            // Exactly one turn must come due per step. A fatal failure here only leaves play(),
            // not the calling test, so callers that depend on the full number of turns have to
            // check for it themselves.
            ASSERT_EQ(engine->processElapsedTurns(clock->now()), 1);
        }
    }
    std::vector<std::string> raiders() const {
        std::vector<std::string> out;
        for (const auto& [id, faction] : engine->aiFactions())
            if (faction.archetype == AIArchetype::raiderHorde) out.push_back(id);
        return out;
    }
    // Holds whole tiles, so a change in HX shows up as well as a change of owner. Players without
    // land appear with an empty list.
    std::map<std::string, std::vector<HexTile>> territories() const {
        std::map<std::string, std::vector<HexTile>> out;
        for (const auto& [id, player] : engine->players()) out[id] = engine->ownedTiles(id);
        return out;
    }
};

TEST(GameWorldEngineTurnPlay, WithoutComputerFactionsTheyStandStill) {
    const auto territoriesAfter = [](std::shared_ptr<ComputerFactions> computerFactions) {
        GameWorldEngine engine(true, 2,
                               GameWorldEngineServices{std::make_shared<ManualClock>(Date(700000000)),
                                                       std::make_shared<SeededRandomSource>(5),
                                                       {},
                                                       std::move(computerFactions)});
        for (int turn = 0; turn < 10; ++turn) engine.processTurn();
        // Coordinates only, because tile contents may change during a turn even when no faction
        // moves.
        std::map<std::string, std::set<HexCoordinate>> out;
        for (const auto& id : {"faction-solaris", "faction-vanguard"})
            for (const HexTile& tile : engine.ownedTiles(id)) out[id].insert(tile.coordinate);
        return out;
    };
    const std::map<std::string, std::set<HexCoordinate>> seeded{{"faction-solaris", {{2, 0}, {3, -1}}},
                                                                {"faction-vanguard", {{-2, 3}, {-1, 2}}}};
    // A null service is accepted: turns still run, and both factions keep exactly the two tiles
    // they were seeded with.
    EXPECT_EQ(territoriesAfter(nullptr), seeded);
    EXPECT_NE(territoriesAfter(AIRivalEngine::computerFactions()), seeded);
}

TEST(GameWorldEngineTurnPlay, RaidersSpawnAndSitOutTheirFirstTurn) {
    PlayedWorld w(11);
    ASSERT_EQ(w.engine->aiFactions().size(), 2u);
    bool spawned = false;
    // Stops after the first turn that brings a horde, or gives up after 40. The seed therefore has
    // to produce a spawn within that span.
    for (int turn = 0; turn < 40 && !spawned; ++turn) {
        // Taken before the turn, so that only hordes new in this turn are checked; older ones may
        // already have marched.
        const auto before = w.raiders();
        w.play(1);
        for (const auto& id : w.raiders()) {
            if (std::find(before.begin(), before.end(), id) != before.end()) continue;
            spawned = true;
            // Only its camp: a horde spawned in this turn did not march in it.
            const auto tiles = w.engine->ownedTiles(id);
            ASSERT_EQ(tiles.size(), 1u) << id;
            EXPECT_EQ(tiles.front().coordinate, w.engine->aiFactions().at(id).homeCoordinate);
        }
    }
    // If no horde ever appeared, the checks inside the loop would never run and the test would
    // pass without proving anything.
    EXPECT_TRUE(spawned);
}

TEST(GameWorldEngineTurnPlay, AuthoritativeClientNeverMovesOtherFactions) {
    PlayedWorld w(11, /*authoritative=*/true);
    auto before = w.territories();
    // The local player's own land may still change on a client, so it is left out on both sides of
    // the comparison.
    before.erase(GameWorldEngine::localPlayerID);
    std::map<std::string, std::int64_t> reserves;
    for (const auto& [id, player] : w.engine->players())
        if (id != GameWorldEngine::localPlayerID) reserves[id] = player.hxBalance;

    w.play(30);
    auto after = w.territories();
    after.erase(GameWorldEngine::localPlayerID);
    EXPECT_EQ(after, before);
    EXPECT_TRUE(w.raiders().empty());
    for (const auto& [id, reserve] : reserves) EXPECT_EQ(w.engine->players().at(id).hxBalance, reserve) << id;

    // Same seed and same number of turns without the client flag. Here the territories do change,
    // so the standstill above comes from the flag and not from a quiet world.
    PlayedWorld full(11);
    full.play(30);
    auto played = full.territories();
    played.erase(GameWorldEngine::localPlayerID);
    EXPECT_NE(played, before);
}

TEST(GameWorldEngineTurnPlay, TwoHundredTurnsPlayTheSameFromTheSameSeed) {
    PlayedWorld first(2026);
    PlayedWorld second(2026);
    first.play(200);
    second.play(200);
    // The counter starts at 1, so 201 confirms that all 200 turns ran.
    ASSERT_EQ(first.engine->currentTurn(), 201);

    const GameWorldEngine& a = *first.engine;
    const GameWorldEngine& b = *second.engine;
    // Both worlds share only the seed and the start date. A draw from another random source, or a
    // result that depends on real time, would make some of these collections differ.
    EXPECT_EQ(a.tiles(), b.tiles());
    EXPECT_EQ(a.players(), b.players());
    EXPECT_EQ(a.playerResources(), b.playerResources());
    EXPECT_EQ(a.fractionalHXReserveByPlayer(), b.fractionalHXReserveByPlayer());
    EXPECT_EQ(a.idleTurnsByPlayer(), b.idleTurnsByPlayer());
    EXPECT_EQ(a.lastTurnTimestamp(), b.lastTurnTimestamp());
    EXPECT_EQ(a.shardEventLog(), b.shardEventLog());
    EXPECT_EQ(a.filteredOutOfShardEventsCount(), b.filteredOutOfShardEventsCount());
    EXPECT_EQ(a.aiFactions(), b.aiFactions());
    EXPECT_EQ(a.pairwiseDiplomaticRelations(), b.pairwiseDiplomaticRelations());
    EXPECT_EQ(a.diplomaticRelations(), b.diplomaticRelations());
    EXPECT_EQ(a.tradeRoutes(), b.tradeRoutes());
    EXPECT_EQ(a.recentRaiderEvents(), b.recentRaiderEvents());
    EXPECT_EQ(a.lastCombatResolution(), b.lastCombatResolution());
    EXPECT_EQ(a.activeQuests(), b.activeQuests());
    EXPECT_EQ(a.encounteredFactionIDs(), b.encounteredFactionIDs());

    // The world was played: the factions and raiders acted.
    EXPECT_FALSE(a.recentRaiderEvents().empty());
    bool aiMoved = false;
    for (const auto& [id, faction] : a.aiFactions())
        if (faction.archetype != AIArchetype::raiderHorde && a.ownedTileCount(id) != 1) aiMoved = true;
    EXPECT_TRUE(aiMoved);
}

} // namespace
} // namespace tessavo
