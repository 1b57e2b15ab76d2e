/*
 * Pins down the timers that stream HX from owned tiles between global turns. A tick takes elapsed
 * seconds, the current tile map and one player; it drops that player's timers for lost tiles,
 * advances the rest and returns one harvest for each completed cycle. Harvests add to a credit per
 * player, which the turn pulse sets against tile income so that the same HX is not paid twice.
 * Timers, owners and harvest counts are keyed by coordinate and credit by player, so ticks for
 * different players can share one manager. The remaining tests cover listing, totals, copying and
 * the stored form.
 */
#include "Foundation/Keyed.h"
#include "Models/StreamingYieldManager.h"

#include <gtest/gtest.h>

#include <limits>

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

using TileMap = StreamingYieldManager::TileMap;
using State = TileStreamingYieldState;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

HexTile makeWildTile(HexCoordinate at) { return HexTile::generateWildTile(at); }

// An owned tile, with a landmark when `bonus` is given.
HexTile ownedTile(HexCoordinate at, const std::string& owner, std::optional<std::int64_t> bonus = std::nullopt,
                  bool besieged = false) {
    HexTile tile(at, TileOwnership::owned(owner), TerrainBiome::grassland, ResourceBundle{});
    // A bonus of 0 still places a landmark, which differs from passing no bonus; the rate test
    // uses both and expects the same cycle.
    if (bonus) tile.landmark = LandmarkInfo{"Old Mill", LandmarkCategory::historicPlaza, "More HX", *bonus};
    tile.isUnderSiege = besieged;
    return tile;
}

TileMap tilesOf(std::initializer_list<HexTile> tiles) {
    TileMap map;
    // Keyed by the tile's own coordinate; if one is given twice, the later tile wins.
    for (const auto& tile : tiles) map.insert_or_assign(tile.coordinate, tile);
    return map;
}

std::vector<HexCoordinate> coordinatesOf(const std::vector<StreamingYieldHarvest>& harvests) {
    std::vector<HexCoordinate> out;
    // Repeats are kept, so a tile that completed two cycles appears twice in the result.
    for (const auto& h : harvests) out.push_back(h.coordinate);
    return out;
}

TEST(TileStreamingYieldStateTest, ConstructorCorrectsAndDerives) {
    const HexCoordinate c{1, 2};
    struct Case {
        State made;
        double cycle, accumulated, progress, rate;
    };
    // Left out, progress and rate are derived: 150 / 600 = 0.25 and 3600 / 600 = 6 per hour.
    // Given, they are just brought into range: 1.5 becomes 1, and a rate of 7 stays although a 300
    // s cycle would yield 12. Negative or NaN input becomes 0 and does not fall back to the
    // derived value. Accumulated seconds may exceed the cycle: 900 is kept while progress stops at
    // 1.
    const std::vector<Case> cases = {
        {State(c, 600, 150), 600, 150, 0.25, 6},
        {State(c, 600, 900), 600, 900, 1, 6},
        {State(c, 0, 10), 0, 10, 0, 0},
        {State(c, -5, kNaN), 0, 0, 0, 0},
        {State(c, kNaN, 10, 1.5, -3.0), 0, 10, 1, 0},
        {State(c, 300, 10, kNaN, kNaN), 300, 10, 0, 0},
        {State(c, 300, 10, -0.5, 7.0), 300, 10, 0, 7},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const auto& k = cases[i];
        EXPECT_EQ(k.made.cycleDurationSeconds, k.cycle) << i;
        EXPECT_EQ(k.made.accumulatedSeconds, k.accumulated) << i;
        EXPECT_EQ(k.made.progress, k.progress) << i;
        EXPECT_EQ(k.made.yieldRatePerHour, k.rate) << i;
    }
    // Remaining time has a floor of 0, so an overfull timer does not report -300.
    EXPECT_EQ(State(c, 600, 900).remainingSecondsInCycle(), 0);
    EXPECT_EQ(State(c, 600, 150).remainingSecondsInCycle(), 450);
    EXPECT_EQ(State(c, 0, 150).remainingSecondsInCycle(), 0);
    EXPECT_EQ(State(c, 600, 150).id(), c);
}

TEST(StreamingYieldManagerTest, CycleLengthsAndRatesByBonus) {
    struct Case { std::optional<std::int64_t> bonus; bool besieged; double cycle, perHour; };
    // The cycle is 600 / (1 + bonus) seconds and the rate 6 x (1 + bonus) per hour, so bonus 2
    // gives 200 and 18. A bonus of -1 would make the divisor 0 and -3 would make it negative; both
    // stop the tile, as a siege does.
    for (const auto& k : {Case{std::nullopt, false, 600, 6}, Case{0, false, 600, 6}, Case{1, false, 300, 12},
                          Case{2, false, 200, 18}, Case{3, false, 150, 24}, Case{2, true, 0, 0},
                          Case{-1, false, 0, 0}, Case{-3, false, 0, 0}}) {
        const auto tile = ownedTile({0, 0}, "p", k.bonus, k.besieged);
        // The -99 is just a label in a failure message for a tile without a bonus.
        EXPECT_EQ(StreamingYieldManager::cycleDurationSeconds(tile), k.cycle) << k.bonus.value_or(-99);
        EXPECT_EQ(StreamingYieldManager::yieldRatePerHour(tile), k.perHour) << k.bonus.value_or(-99);
    }
    EXPECT_EQ(StreamingYieldManager::cycleDurationSeconds(makeWildTile({0, 0})), 0);
    // Streaming brings HX and no resources, even on a tile with a bonus; the harvests below carry
    // the same zero bundle.
    EXPECT_EQ(StreamingYieldManager::resourceTrickle(ownedTile({0, 0}, "p", 3), 7), ResourceBundle::zero());
}

TEST(StreamingYieldManagerTest, TicksHarvestWholeCycles) {
    struct Case {
        std::string label;
        std::optional<std::int64_t> bonus;
        double delta;
        std::size_t harvests;
        double accumulated, progress;
    };
    // The two cases near 600 s bracket the tolerance for rounding: a shortfall of 0.0000005 s
    // completes the cycle, one of 0.00001 s does not. Over 1500 s a plain tile completes 2 cycles
    // and keeps 300 s, while bonus 1 completes 5 cycles of 300 s.
    const std::vector<Case> cases = {
        {"zero seconds", std::nullopt, 0, 0, 0, 0},
        {"one plain cycle", std::nullopt, 600, 1, 0, 0},
        {"within a microsecond of the cycle", std::nullopt, 599.9999995, 1, 0, 0},
        {"just short of the cycle", std::nullopt, 599.99999, 0, 599.99999, 599.99999 / 600},
        {"an hour on a plain tile", std::nullopt, 3600, 6, 0, 0},
        {"bonus 1 over 1500 s", 1, 1500, 5, 0, 0},
        {"plain tile over 1500 s", std::nullopt, 1500, 2, 300, 0.5},
    };
    for (const auto& k : cases) {
        StreamingYieldManager manager;
        const HexCoordinate at{3, -1};
        const auto harvests = manager.tickStreamingYields(k.delta, tilesOf({ownedTile(at, "p", k.bonus)}), "p");
        ASSERT_EQ(harvests.size(), k.harvests) << k.label;
        for (const auto& h : harvests) {
            EXPECT_EQ(h.coordinate, at);
            EXPECT_EQ(h.hxDelta, 1);
            EXPECT_EQ(h.resources, ResourceBundle::zero());
        }
        const auto timer = manager.state(at);
        ASSERT_TRUE(timer) << k.label;
        // The tolerance is tighter than the shortfall of the microsecond case, so a remainder of
        // -0.0000005 carried over would fail; it has to be brought back to 0.
        EXPECT_NEAR(timer->accumulatedSeconds, k.accumulated, 1e-9) << k.label;
        EXPECT_NEAR(timer->progress, k.progress, 1e-12) << k.label;
        EXPECT_EQ(manager.ownerByCoordinate.at(at), "p");
        const auto count = static_cast<std::int64_t>(k.harvests);
        // A tick without a harvest may or may not leave an entry behind, so a missing one is read
        // as 0 here.
        EXPECT_EQ(manager.streamedHXCreditByPlayer.contains("p") ? manager.streamedHXCreditByPlayer.at("p") : 0, count)
            << k.label;
        EXPECT_EQ(manager.totalHarvestCountByCoordinate.contains(at) ? manager.totalHarvestCountByCoordinate.at(at) : 0,
                  count)
            << k.label;
    }
}

TEST(StreamingYieldManagerTest, FirstTickCreatesTimersAndHarvestsComeInCoordinateOrder) {
    StreamingYieldManager manager;
    const auto tiles = tilesOf({ownedTile({2, 0}, "p"), ownedTile({-1, 5}, "p"), ownedTile({-1, 3}, "p"),
                                ownedTile({0, 0}, "rival"), makeWildTile({7, 7})});
    // A tick of 0 seconds is valid: it creates timers without advancing them. Just the three tiles
    // of p get one, not the rival's or the wild tile.
    EXPECT_TRUE(manager.tickStreamingYields(0, tiles, "p").empty());
    EXPECT_EQ(manager.tileStates.size(), 3u);
    EXPECT_EQ(manager.state({2, 0}), (State{{2, 0}, 600, 0, 0, 6}));
    EXPECT_EQ(manager.ownerByCoordinate,
              (std::map<HexCoordinate, std::string>{{{-1, 3}, "p"}, {{-1, 5}, "p"}, {{2, 0}, "p"}}));

    const auto harvests = manager.tickStreamingYields(1200, tiles, "p");
    // Harvests are sorted by q, then r, whatever order the tiles were given in. 1200 s is two
    // cycles, and both harvests of a tile come one after the other.
    EXPECT_EQ(coordinatesOf(harvests), (std::vector<HexCoordinate>{{-1, 3}, {-1, 3}, {-1, 5}, {-1, 5}, {2, 0}, {2, 0}}));
    EXPECT_EQ(manager.streamedHXCreditByPlayer.at("p"), 6);
    // Harvests of the same tile in the same tick still get separate ids.
    EXPECT_NE(harvests[0].id, harvests[1].id);
}

TEST(StreamingYieldManagerTest, RefusedDeltasChangeNothing) {
    // The tile was lost since the last tick, so even the pruning would show.
    StreamingYieldManager manager;
    manager.tickStreamingYields(300, tilesOf({ownedTile({1, 1}, "p")}), "p");
    const auto before = manager.copy();
    const auto lost = tilesOf({ownedTile({1, 1}, "rival")});
    // Negative and non-finite values are turned away before any state is touched. Zero is not
    // among them, since a tick of 0 still creates and prunes timers.
    for (double delta : {-1.0, -kInf, kNaN, kInf}) {
        EXPECT_TRUE(manager.tickStreamingYields(delta, lost, "p").empty()) << delta;
        EXPECT_EQ(manager, *before) << delta;
    }
}

TEST(StreamingYieldManagerTest, ACycleThatChangesLengthKeepsItsFraction) {
    StreamingYieldManager manager;
    const HexCoordinate at{0, 1};
    manager.tickStreamingYields(300, tilesOf({ownedTile(at, "p")}), "p");
    // The landmark shortens the cycle from 600 to 300 s. Half of the old cycle was done, so 300 s
    // become 150 s; keeping the raw 300 would have completed a cycle at once.
    EXPECT_TRUE(manager.tickStreamingYields(0, tilesOf({ownedTile(at, "p", 1)}), "p").empty());
    EXPECT_EQ(manager.state(at), (State{at, 300, 150, 0.5, 12}));

    // Besieged: the timer stops at zero and the harvest count stays.
    manager.tickStreamingYields(150, tilesOf({ownedTile(at, "p", 1)}), "p");
    EXPECT_EQ(manager.totalHarvestCountByCoordinate.at(at), 1);
    const auto besieged = tilesOf({ownedTile(at, "p", 1, true)});
    // The first pass stops a running timer; the second ticks one whose stored cycle is already 0,
    // where there is no fraction to carry over. The 1000 s of the siege are not saved up.
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(manager.tickStreamingYields(1000, besieged, "p").empty());
        EXPECT_EQ(manager.state(at), (State{at, 0, 0, 0, 0}));
    }
    EXPECT_EQ(manager.totalHarvestCountByCoordinate.at(at), 1);

    // After the siege the stored cycle is 0: it continues from the stored (zero) seconds.
    EXPECT_TRUE(manager.tickStreamingYields(100, tilesOf({ownedTile(at, "p", 1)}), "p").empty());
    EXPECT_EQ(manager.state(at), (State{at, 300, 100, 100.0 / 300, 12}));
}

TEST(StreamingYieldManagerTest, LostTilesArePrunedAndHandedOver) {
    const HexCoordinate at{4, 4};
    const HexCoordinate kept{5, 5};
    // After 900 s each tile has one harvest and 300 s left on its timer, and A holds a credit of
    // 2. The counts and seconds expected below come from there.
    auto seeded = [&] {
        StreamingYieldManager manager;
        manager.tickStreamingYields(900, tilesOf({ownedTile(at, "A"), ownedTile(kept, "A")}), "A");
        return manager;
    };
    const auto takenByB = tilesOf({ownedTile(at, "B"), ownedTile(kept, "A")});

    // A ticks first: A's tick forgets the coordinate, then B starts it at 0 with a new count.
    auto manager = seeded();
    // Zero seconds is enough to prune, so the effect is not mixed with any progress.
    manager.tickStreamingYields(0, takenByB, "A");
    EXPECT_FALSE(manager.state(at));
    EXPECT_FALSE(manager.ownerByCoordinate.contains(at));
    EXPECT_FALSE(manager.totalHarvestCountByCoordinate.contains(at));
    EXPECT_TRUE(manager.state(kept));
    // B's 10 s do not complete a cycle, so the harvest count has no entry yet.
    manager.tickStreamingYields(10, takenByB, "B");
    EXPECT_EQ(manager.state(at), (State{at, 600, 10, 10.0 / 600, 6}));
    EXPECT_FALSE(manager.totalHarvestCountByCoordinate.contains(at));

    // B ticks first: the coordinate moves to B with fresh seconds and keeps its count until pruned.
    manager = seeded();
    manager.tickStreamingYields(10, takenByB, "B");
    EXPECT_EQ(manager.ownerByCoordinate.at(at), "B");
    // The 300 s that A had built up are not inherited; B has its own 10.
    EXPECT_EQ(manager.state(at), (State{at, 600, 10, 10.0 / 600, 6}));
    EXPECT_EQ(manager.totalHarvestCountByCoordinate.at(at), 1);
    EXPECT_EQ(manager.state(kept)->accumulatedSeconds, 300) << "B's tick leaves A's timers alone";

    // A wild or vanished tile is pruned on its owner's next tick.
    manager = seeded();
    // Both kinds of loss in one map: the first tile is wild and the second is missing altogether.
    manager.tickStreamingYields(0, tilesOf({makeWildTile(at)}), "A");
    EXPECT_TRUE(manager.tileStates.empty());
    EXPECT_TRUE(manager.ownerByCoordinate.empty());
    EXPECT_TRUE(manager.totalHarvestCountByCoordinate.empty());
    EXPECT_EQ(manager.streamedHXCreditByPlayer.at("A"), 2) << "credit is not pruned";
}

TEST(StreamingYieldManagerTest, TurnPulseSetsStreamedHXAgainstTileIncome) {
    struct Case {
        std::string label;
        std::optional<std::int64_t> credit;
        std::int64_t tileIncome, tradeIncome;
        std::int64_t creditAfter, toPay;
        bool resets;
    };
    // The pulse pays the tile income not yet covered by credit, plus trade income. Credit 2
    // against income 5 and trade 1 pays 3 + 1 = 4 and leaves no credit. Credit 5 against 3 pays
    // just the trade income of 2 and keeps 2 for the next turn. Timers restart when tile income
    // exceeds the credit; equality does not restart them.
    const std::vector<Case> cases = {
        {"credit covers the turn", 5, 3, 2, 2, 2, false},
        {"turn pays more than was streamed", 2, 5, 1, 0, 4, true},
        {"credit equal to the income", 3, 3, 0, 0, 0, false},
        {"no entry yet", std::nullopt, 4, 1, 0, 5, true},
        {"no entry and no tile income", std::nullopt, 0, 3, 0, 3, false},
        {"negative incomes count as 0", std::nullopt, -4, -1, 0, 0, false},
    };
    const HexCoordinate at{0, 0};
    for (const auto& k : cases) {
        StreamingYieldManager manager;
        // 420 s stays below a full cycle, so neither player harvests and both timers sit at 420 /
        // 600 = 0.7, where a reset is easy to tell from no reset.
        manager.tickStreamingYields(420, tilesOf({ownedTile(at, "p"), ownedTile({1, 0}, "q")}), "p");
        manager.tickStreamingYields(420, tilesOf({ownedTile(at, "p"), ownedTile({1, 0}, "q")}), "q");
        // Removes any entry so that the cases without credit really start from a missing key.
        manager.streamedHXCreditByPlayer.erase("p");
        if (k.credit) manager.streamedHXCreditByPlayer["p"] = *k.credit;

        EXPECT_EQ(manager.reconcileGlobalTurnPulse("p", k.tileIncome, k.tradeIncome), k.toPay) << k.label;
        // at() throws on a missing key, so this also requires the pulse to leave an entry where
        // there was none.
        EXPECT_EQ(manager.streamedHXCreditByPlayer.at("p"), k.creditAfter) << k.label;
        EXPECT_EQ(manager.state(at), (k.resets ? State{at, 600, 0, 0, 6} : State{at, 600, 420, 0.7, 6})) << k.label;
        EXPECT_EQ(manager.state({1, 0})->accumulatedSeconds, 420) << "other players' timers stay: " << k.label;
    }
}

TEST(StreamingYieldManagerTest, ActiveStatesSoonestFirst) {
    StreamingYieldManager manager;
    // Stores a timer with 300 s for the rival on (6, 0), a tile that later turns up as p's in the
    // map.
    manager.tickStreamingYields(300, tilesOf({ownedTile({6, 0}, "rival")}), "rival");
    auto tiles = tilesOf({ownedTile({3, 0}, "p"), ownedTile({1, 0}, "p"), ownedTile({2, 0}, "p", 2),
                          ownedTile({0, 5}, "p"), ownedTile({8, 8}, "p", std::nullopt, true),
                          ownedTile({9, 9}, "rival")});
    // Time left after this tick: 500 s on the plain tiles, 200 - 100 = 100 s on (2, 0) with bonus
    // 2, and 0 on the besieged (8, 8).
    manager.tickStreamingYields(100, tiles, "p");
    // Within 0.01 s of the 500 s left on (0, 5) and (3, 0): ordered by coordinate.
    manager.tileStates.at({1, 0}).accumulatedSeconds = 100.005;
    // Not ticked for the player yet: a fresh timer, even where another player's timer is stored.
    tiles.insert_or_assign({-4, 0}, ownedTile({-4, 0}, "p"));
    tiles.insert_or_assign({6, 0}, ownedTile({6, 0}, "p"));
    // Besieged and never ticked: nothing.
    tiles.insert_or_assign({-5, 0}, ownedTile({-5, 0}, "p", std::nullopt, true));

    // A strict comparison would put (1, 0), with 499.995 s left, ahead of (0, 5). The fresh timers
    // have the full 600 s left and come last, again by coordinate.
    const auto states = manager.activeStates("p", tiles);
    std::vector<HexCoordinate> order;
    for (const auto& s : states) order.push_back(s.coordinate);
    // The stopped timer of the besieged (8, 8) has nothing left and comes first.
    EXPECT_EQ(order, (std::vector<HexCoordinate>{{8, 8}, {2, 0}, {0, 5}, {1, 0}, {3, 0}, {-4, 0}, {6, 0}}));
    EXPECT_EQ(states.front(), (State{{8, 8}, 0, 0, 0, 0}));
    // The listed entry is a new timer for p at 0 s, neither the rival's 300 s nor a stored change.
    EXPECT_EQ(states.back(), (State{{6, 0}, 600, 0, 0, 6}));
    EXPECT_EQ(manager.state({6, 0})->accumulatedSeconds, 300) << "reading changes nothing";
    EXPECT_TRUE(manager.activeStates("nobody", tiles).empty());
}

TEST(StreamingYieldManagerTest, TotalRates) {
    const auto tiles = tilesOf({ownedTile({0, 0}, "p"), ownedTile({1, 0}, "p", 2),
                                ownedTile({2, 0}, "p", std::nullopt, true), ownedTile({3, 0}, "rival", 3)});
    StreamingYieldManager manager;
    // Per 10 minutes the plain tile gives 1, bonus 2 gives 3 and the besieged tile 0, which makes
    // 4; the hourly figure is six times that. Rates come from the tile map, so no tick is needed.
    EXPECT_EQ(manager.totalYieldRatePer10Minutes("p", tiles), 4);
    EXPECT_EQ(manager.totalYieldRatePerHour("p", tiles), 24);
    EXPECT_EQ(manager.totalYieldRatePer10Minutes("nobody", tiles), 0);
}

TEST(StreamingYieldManagerTest, CopyIsDeepAndResetEmpties) {
    StreamingYieldManager manager;
    const auto tiles = tilesOf({ownedTile({0, 0}, "p")});
    manager.tickStreamingYields(700, tiles, "p");
    const auto snapshot = manager.copy();
    EXPECT_EQ(*snapshot, manager);
    // The first tick left one harvest and 100 s. This one brings the original to two harvests, and
    // the snapshot must stay at the earlier numbers.
    manager.tickStreamingYields(700, tiles, "p");
    EXPECT_EQ(snapshot->streamedHXCreditByPlayer.at("p"), 1);
    EXPECT_EQ(snapshot->state({0, 0})->accumulatedSeconds, 100);
    // Emptying the copy tests independence in the other direction: the original keeps its credit
    // of 2.
    snapshot->reset();
    EXPECT_EQ(manager.streamedHXCreditByPlayer.at("p"), 2);
    EXPECT_EQ(*snapshot, StreamingYieldManager());
}

TEST(StreamingYieldManagerTest, KeyedForms) {
    // The four keys are optional when decoding: an empty object gives an empty manager.
    const auto empty = keyed::decodeValue<StreamingYieldManager>(Json::object());
    EXPECT_EQ(empty, StreamingYieldManager());
    // Maps keyed by coordinate become flat arrays that alternate key and value, because a JSON
    // object can have nothing but strings as keys. The credit map is keyed by player ID and stays
    // an object.
    EXPECT_EQ(Json(empty).dump(),
              R"({"tileStates":[],"streamedHXCreditByPlayer":{},"ownerByCoordinate":[],"totalHarvestCountByCoordinate":[]})");

    StreamingYieldManager manager;
    manager.tickStreamingYields(700, tilesOf({ownedTile({0, -2}, "p")}), "p");
    const Json json = manager;
    EXPECT_EQ(json["ownerByCoordinate"].dump(), R"([{"q":0,"r":-2},"p"])");
    // Index 1 is the timer, following its coordinate at index 0. 700 s leaves 100 s after one
    // harvest, hence a progress of 100 / 600.
    EXPECT_EQ(json["tileStates"][1].dump(),
              R"({"coordinate":{"q":0,"r":-2},"cycleDurationSeconds":600.0,"accumulatedSeconds":100.0,"progress":0.16666666666666666,"yieldRatePerHour":6.0})");
    EXPECT_EQ(keyed::decodeValue<StreamingYieldManager>(json), manager);

    // The timer's decoder keeps values the constructor would correct.
    const auto raw = keyed::decodeValue<State>(keyed::parseJson(
        R"({"coordinate":{"q":1,"r":1},"cycleDurationSeconds":-5,"accumulatedSeconds":-1,"progress":3,"yieldRatePerHour":-2})"));
    EXPECT_EQ(raw.cycleDurationSeconds, -5);
    EXPECT_EQ(raw.progress, 3);

    // In turn: an object where the flat array belongs, a key without its value, a fractional
    // credit where a whole number is required, a coordinate lacking r, and a timer with nothing
    // but its coordinate. Optional keys may be missing, but malformed ones are refused and not
    // replaced by empty maps.
    for (const char* bad : {R"({"tileStates":{}})", R"({"ownerByCoordinate":[{"q":0,"r":0}]})",
                            R"({"streamedHXCreditByPlayer":{"p":1.5}})",
                            R"({"totalHarvestCountByCoordinate":[{"q":0},1]})",
                            R"({"tileStates":[{"q":0,"r":0},{"coordinate":{"q":0,"r":0}}]})"}) {
        EXPECT_THROW(keyed::decodeValue<StreamingYieldManager>(keyed::parseJson(bad)), DecodingError) << bad;
    }

    const StreamingYieldHarvest harvest{UUID::generate(), {2, 3}, 1, ResourceBundle::zero()};
    EXPECT_EQ(keyed::decodeValue<StreamingYieldHarvest>(Json(harvest)), harvest);
    auto noResources = Json(harvest);
    // In a harvest the resources are required, even though streaming writes a zero bundle.
    noResources.erase("resources");
    EXPECT_THROW(keyed::decodeValue<StreamingYieldHarvest>(noResources), DecodingError);
}

} // namespace
} // namespace tessavo
