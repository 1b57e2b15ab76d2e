/*
 * Pins down the numbers of the HX economy: how much a tile may hold, what tiles, markets and trade
 * routes earn, and how earnings reach a player's reserve. A rate per minute is first added up from
 * tiles and routes, then tapered for idle players, and finally credited in whole HX, with the
 * remaining fraction carried to the next turn. The vault limits that credit, while some other ways
 * of adding HX may go above it. Most tests set tiles, balances or idle turns directly through the
 * harness, so expected values can be worked out by hand.
 */
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

using test::EngineHarness;
using test::local;

// ---- Tile capacity ---------------------------------------------------------------------------------------

struct CapacityCase {
    const char* name;
    // Goes into the player's maxTileHXLimit. The cases show that 9 and 16 are not clamped to the
    // nearest bound but replaced by 10.
    std::int64_t limit;
    std::int64_t tier;
    std::optional<RegionalImprovement> improvement;
    // Set on the engine and not on a tile; nullopt stands for no mastery.
    std::optional<PlaystyleMasteryState> mastery;
    std::int64_t expected;
};

// Capacity is the limit plus a tier bonus of 0, 2 or 5, with a further bonus for a tier-3 builder
// if the tile has an improvement, and the sum stops at 15. So limit 12 with tier 2 gives 14, limit
// 16 becomes 10 and gives 12, and limit 15 with tier 3 stays at 15.
TEST(GameWorldEngineCapacity, CapacityAddsTierAndBuilderBonusesUpToFifteen) {
    const PlaystyleMasteryState builder3(Playstyle::builder, 300, 3, 0);
    const PlaystyleMasteryState builder2(Playstyle::builder, 150, 2, 0);
    const std::vector<CapacityCase> cases = {
        {"limit 12, tier-2 market", 12, 2, RegionalImprovement::market, std::nullopt, 14},
        {"limit 16 falls back to 10", 16, 2, RegionalImprovement::market, std::nullopt, 12},
        {"limit 9 falls back to 10", 9, 1, std::nullopt, std::nullopt, 10},
        {"tier 3 at limit 15 stays 15", 15, 3, RegionalImprovement::market, std::nullopt, 15},
        {"builder tier 3 on a structure", 10, 1, RegionalImprovement::spring, builder3, 15},
        {"builder tier 3 without a structure", 10, 1, std::nullopt, builder3, 10},
        {"tier 3 without a structure", 10, 3, std::nullopt, std::nullopt, 15},
        {"builder tier 2 gets nothing", 10, 2, RegionalImprovement::spring, builder2, 12},
    };
    for (const auto& c : cases) {
        EngineHarness h;
        h.soloWorld();
        h.player(local).maxTileHXLimit = c.limit;
        h.engine.setPlaystyleMastery(c.mastery);
        h.editTile({1, 0}, [&](HexTile& t) {
            t.structureTier = c.tier;
            t.improvement = c.improvement;
        });
        h.own({1, 0}, local);
        // Without a player argument the tile's owner is used, so both forms must agree on a tile
        // the local player owns.
        EXPECT_EQ(h.engine.maxTileHXCapacity({1, 0}), c.expected) << c.name;
        EXPECT_EQ(h.engine.maxTileHXCapacity({1, 0}, local), c.expected) << c.name;
    }
}

// The one rule every reader of a tier's cap asks (the inspector, its drawer, the mock backend's rows).
TEST(GameWorldEngineCapacity, TierCapIsTenThenTwelveThenFifteen) {
    // Tiers outside 1 to 3 take the nearest cap: 0 counts like 1 and 4 like 3. The static form and
    // the member form are both asked, so they cannot drift apart.
    const std::vector<std::pair<std::int64_t, std::int64_t>> cases = {{0, 10}, {1, 10}, {2, 12}, {3, 15}, {4, 15}};
    for (const auto& [tier, expected] : cases) {
        EXPECT_EQ(HexTile::maxTileHXCapacity(tier), expected) << "tier " << tier;
        HexTile tile;
        tile.structureTier = tier;
        EXPECT_EQ(tile.maxTileHXCapacity(), expected) << "tier " << tier;
    }
}

TEST(GameWorldEngineCapacity, BuilderBonusIsTheLocalPlayersAndWildTilesUseTheBase) {
    EngineHarness h;
    h.soloWorld();
    // Mastery belongs to the local player. On the same tier-2 tile it lifts the local player's 12
    // to 15, while the rival and the ownerless reading stay at 12.
    h.engine.setPlaystyleMastery(PlaystyleMasteryState(Playstyle::builder, 300, 3, 0));
    h.addPlayer("rival", true);
    h.editTile({5, 5}, [](HexTile& t) {
        t.structureTier = 2;
        t.improvement = RegionalImprovement::market;
    });
    EXPECT_EQ(h.engine.maxTileHXCapacity({5, 5}), 12);           // wild: 10 + tier bonus
    EXPECT_EQ(h.engine.maxTileHXCapacity({5, 5}, "rival"), 12);  // not the local player
    EXPECT_EQ(h.engine.maxTileHXCapacity({5, 5}, local), 15);
    EXPECT_EQ(h.engine.maxTileHXCapacity({9, 9}, "ghost"), 10);  // unregistered: base
}

TEST(GameWorldEngineCapacity, SanitizeCreditsTheExcessToRegisteredOwnersAboveTheVault) {
    EngineHarness h;
    h.soloWorld();
    h.player(local).hxBalance = 29;
    // The excess is 14 - 10 = 4, so the reserve goes from 29 to 33, above the vault of 30.
    // Stopping at the vault would lose 3 HX the player already had.
    h.editTile({0, 0}, [](HexTile& t) { t.hx = 14; });
    h.editTile({3, 3}, [](HexTile& t) { t.hx = 12; });                        // wild excess is dropped
    // This owner has no player entry, yet the tile is still cut to 10.
    h.editTile({4, 4}, [](HexTile& t) {
        t.ownership = TileOwnership::owned("ghost");
        t.hx = 13;
    });
    h.engine.sanitizeTileCapacities();
    EXPECT_EQ(h.engine.tile({0, 0}).hx, 10);
    EXPECT_EQ(h.reserve(local), 33);
    EXPECT_EQ(h.engine.tile({3, 3}).hx, 10);
    EXPECT_EQ(h.engine.tile({4, 4}).hx, 10);
}

TEST(GameWorldEngineCapacity, UnlockClampsTheLimitAndLogs) {
    EngineHarness h;
    h.soloWorld();
    // A request of 40 is clamped to 15, and the message names the clamped value. The later request
    // of 3 becomes 10, so the call can also lower a limit.
    h.engine.unlockMaxTileHXCapacity(local, 40);
    EXPECT_EQ(h.engine.players().at(local).maxTileHXLimit, 15);
    EXPECT_EQ(h.lastMessage(), "⚡ Tester unlocked higher tile HX capacity: ⬡15 HX!");
    h.engine.unlockMaxTileHXCapacity(local, 3);
    EXPECT_EQ(h.engine.players().at(local).maxTileHXLimit, 10);

    const auto before = h.engine.shardEventLog().size();
    // An unknown player is refused before anything is written to the log.
    EXPECT_THROW(h.engine.unlockMaxTileHXCapacity("ghost", 12), GameEngineError);
    EXPECT_EQ(h.engine.shardEventLog().size(), before);
}

// ---- Reserve-HX economy ----------------------------------------------------------------------------------

TEST(GameWorldEngineEconomy, HomeBaseAloneEarnsTwoAndAHalfCarryingTheHalf) {
    EngineHarness h;
    h.soloWorld();
    h.player(local).hxBalance = 0;
    EXPECT_DOUBLE_EQ(h.engine.perMinuteHXRate(local), 2.5);
    // The displayed income rounds 2.5 down to 2; the lost half shows up in the carried fraction
    // instead.
    EXPECT_EQ(h.engine.turnHXIncome(local), 2);
    EXPECT_EQ(h.engine.hourlyHXIncome(local), 2);

    std::vector<std::int64_t> credits;
    for (int turn = 0; turn < 4; ++turn) credits.push_back(h.engine.creditTickHXIncome(local).creditedHX);
    // Turn one pays 2 and keeps 0.5, turn two has 2.5 + 0.5 = 3 and keeps nothing, then the
    // pattern repeats. Four turns give 10, exactly 4 x 2.5.
    EXPECT_EQ(credits, (std::vector<std::int64_t>{2, 3, 2, 3}));
    EXPECT_EQ(h.reserve(local), 10);
    // A fraction of zero is removed from the map, not stored as 0, so absence is the thing to test
    // for.
    EXPECT_EQ(h.engine.fractionalHXReserveByPlayer().count(local), 0u);

    h.engine.creditTickHXIncome(local);
    EXPECT_DOUBLE_EQ(h.engine.fractionalHXReserveByPlayer().at(local), 0.5);
}

// The inspector shows one tile's share; the player's rate is the sum of the shares.
TEST(GameWorldEngineEconomy, EachTilesRateAddsUpToThePlayersRate) {
    EngineHarness h;
    h.soloWorld();
    h.own({1, 0}, local);
    h.own({2, 0}, local);
    h.own({3, 0}, local);
    // The landmark's bonus of 2 comes on top of the plain 0.5 of owned territory, hence 2.5 below.
    h.editTile({2, 0}, [](HexTile& t) { t.landmark = LandmarkInfo("Plaza", LandmarkCategory::civicMonument, "bonus", 2); });
    h.editTile({3, 0}, [](HexTile& t) { t.isUnderSiege = true; });
    const std::vector<std::pair<HexCoordinate, double>> cases = {
        {{0, 0}, 2.5}, // home base
        {{1, 0}, 0.5}, // plain territory
        {{2, 0}, 2.5}, // landmark bonus 2
        {{3, 0}, 0.0}, // under siege
    };
    double sum = 0;
    for (const auto& [at, expected] : cases) {
        const double rate = h.engine.tilePerMinuteHXRate(h.engine.tile(at));
        EXPECT_DOUBLE_EQ(rate, expected) << at.q << "," << at.r;
        sum += rate;
    }
    // The shares come to 2.5 + 0.5 + 2.5 + 0 = 5.5, which must equal the rate computed for the
    // player as a whole.
    EXPECT_DOUBLE_EQ(h.engine.perMinuteHXRate(local), sum);
}

TEST(GameWorldEngineEconomy, SiegeSilencesTilesAndMarkets) {
    EngineHarness h;
    h.soloWorld();
    h.own({1, 0}, local);
    h.editTile({1, 0}, [](HexTile& t) {
        t.improvement = RegionalImprovement::market;
        t.isUnderSiege = true;
        t.landmark = LandmarkInfo("Plaza", LandmarkCategory::civicMonument, "bonus", 2);
    });
    // The home base is besieged too, so no income is left. The besieged market adds no vault space
    // either, leaving the base of 30.
    h.editTile({0, 0}, [](HexTile& t) { t.isUnderSiege = true; });
    EXPECT_DOUBLE_EQ(h.engine.perMinuteHXRate(local), 0.0);
    EXPECT_EQ(h.engine.maxReserveHXCapacity(local), 30);
}

TEST(GameWorldEngineEconomy, MarketCountsOwnNeighboursByTierAndStoresUnseenOnes) {
    EngineHarness h;
    // Home lies well away from the market, so it is not one of the neighbours and its 2.5 can be
    // added separately.
    h.soloWorld({10, 10});
    h.addPlayer("other", false);
    const HexCoordinate market{0, 0};
    h.own(market, local);
    h.editTile(market, [](HexTile& t) {
        t.improvement = RegionalImprovement::market;
        t.structureTier = 2;
    });
    const auto neighbours = market.neighbors();
    h.own(neighbours[0], local);
    h.own(neighbours[1], local);
    h.own(neighbours[2], local);
    h.own(neighbours[3], "other");
    // Makes sure this neighbour is not stored yet. Working out the market's income looks at it and
    // thereby stores it, so the call is not a pure read and can add tiles to the map.
    ASSERT_FALSE(h.engine.tiles().count(neighbours[5]));

    // Three own neighbours at 1.5 each for a tier-2 market; the neighbour owned by "other" adds
    // nothing.
    EXPECT_DOUBLE_EQ(h.engine.marketNeighborIncome(h.engine.tile(market)), 4.5);
    EXPECT_TRUE(h.engine.tiles().count(neighbours[5]));
    // Tile rate: 0.5 + 3 x 1.5 for the market, plus 0.5 for each of the three neighbours and 2.5 for home.
    EXPECT_DOUBLE_EQ(h.engine.perMinuteHXRate(local), 5.0 + 1.5 + 2.5);
}

TEST(GameWorldEngineEconomy, VaultGrowsWithMarketsUpToNinety) {
    EngineHarness h;
    h.soloWorld();
    for (std::int64_t q = 1; q <= 5; ++q) {
        h.own({q, 5}, local);
        h.editTile({q, 5}, [](HexTile& t) {
            t.improvement = RegionalImprovement::market;
            t.structureTier = 3;
        });
    }
    // Five tier-3 markets reach the ceiling of 90.
    EXPECT_EQ(h.engine.maxReserveHXCapacity(local), 90);
    h.editTile({1, 5}, [](HexTile& t) { t.structureTier = 1; });
    // Removing the improvement leaves the tier at 3, yet the tile no longer adds vault space. What
    // remains is the base of 30, 10 for the tier-1 market and 15 for the tier-2 one.
    h.editTile({2, 5}, [](HexTile& t) { t.improvement.reset(); });
    h.editTile({3, 5}, [](HexTile& t) { t.improvement.reset(); });
    h.editTile({4, 5}, [](HexTile& t) { t.improvement.reset(); });
    h.editTile({5, 5}, [](HexTile& t) { t.structureTier = 2; });
    EXPECT_EQ(h.engine.maxReserveHXCapacity(local), 30 + 10 + 15);
    EXPECT_EQ(h.engine.maxReserveHXCapacity("ghost"), 30);
}

TEST(GameWorldEngineEconomy, IdleTaperByIdleTurns) {
    EngineHarness h;
    h.soloWorld();
    // No idle turns have been set at this point, and the player earns in full.
    EXPECT_DOUBLE_EQ(h.engine.passiveYieldMultiplier(local), 1.0);
    // Both sides of each step are tested: full yield through 14 idle turns, half from 15 through
    // 29, a quarter at 30.
    const std::vector<std::pair<std::int64_t, double>> cases = {{14, 1.0}, {15, 0.5}, {29, 0.5}, {30, 0.25}};
    for (const auto& [idle, expected] : cases) {
        GameWorldEngineTestAccess::setIdleTurns(h.engine, local, idle);
        EXPECT_DOUBLE_EQ(h.engine.passiveYieldMultiplier(local), expected) << idle;
    }
    // The loop ended at 30 idle turns, so the quarter still applies: 0.625 per minute.
    EXPECT_DOUBLE_EQ(h.engine.effectivePerMinuteHXRate(local), 2.5 * 0.25);
    EXPECT_EQ(h.engine.turnHXIncome(local), 2); // shown untapered
    h.engine.recordPlayerActivity(local);
    EXPECT_EQ(h.engine.idleTurnsByPlayer().at(local), 0);
    EXPECT_DOUBLE_EQ(h.engine.passiveYieldMultiplier(local), 1.0);
}

TEST(GameWorldEngineEconomy, AddReserveRespectsTheVaultOnlyWhenAsked) {
    EngineHarness h;
    h.soloWorld();
    // With 28 in a vault of 30 there is room for 2 of the 5. The return value is what was really
    // added, not what was asked for.
    h.player(local).hxBalance = 28;
    EXPECT_EQ(h.engine.addReserveHX(5, local, true), 2);
    EXPECT_EQ(h.reserve(local), 30);
    // A balance already above the vault gets nothing but is not cut back to 30.
    h.player(local).hxBalance = 31;
    EXPECT_EQ(h.engine.addReserveHX(5, local, true), 0);
    EXPECT_EQ(h.reserve(local), 31);
    EXPECT_EQ(h.engine.addReserveHX(5, local, false), 5);
    EXPECT_EQ(h.reserve(local), 36);
    // Zero, negative amounts and unknown players add nothing and return 0, so this call cannot be
    // used to take HX away.
    EXPECT_EQ(h.engine.addReserveHX(0, local, false), 0);
    EXPECT_EQ(h.engine.addReserveHX(-3, local, false), 0);
    EXPECT_EQ(h.engine.addReserveHX(5, "ghost", false), 0);
}

TEST(GameWorldEngineEconomy, TickCreditRoundsWithinToleranceAndStopsAtTheVault) {
    EngineHarness h;
    h.soloWorld();
    h.player(local).hxBalance = 0;
    GameWorldEngineTestAccess::setIdleTurns(h.engine, local, 30); // 2.5 x 0.25 = 0.625 per turn
    std::int64_t total = 0;
    // The carried sum reaches a whole HX on turns 2, 4, 5, 7 and 8, which makes five credits of 1
    // and leaves no fraction.
    for (int i = 0; i < 8; ++i) total += h.engine.creditTickHXIncome(local).creditedHX;
    EXPECT_EQ(total, 5); // 8 x 0.625 = 5 exactly, no fraction lost
    EXPECT_EQ(h.engine.fractionalHXReserveByPlayer().count(local), 0u);

    // The reserve is at its limit, so the balance cannot take in the new route's 3 HX; an unknown
    // player gets zeros throughout.
    h.player(local).hxBalance = 30;
    h.addTradeRoute(TradeRoute("r", local, "p", {0, 0}, {1, 0}, 0, 3, 1, ResourceBundle(), ResourceBundle(),
                               TradeRouteStatus::active, 0, 0));
    const auto atVault = h.engine.creditTickHXIncome(local);
    EXPECT_EQ(atVault, (GameWorldEngine::TickHXCredit{0, 1, 3}));
    EXPECT_EQ(h.engine.creditTickHXIncome("ghost"), (GameWorldEngine::TickHXCredit{0, 0, 0}));

    // Filling the vault mid-credit drops the carried fraction.
    GameWorldEngineTestAccess::setIdleTurns(h.engine, local, 0);
    h.player(local).hxBalance = 25;
    const auto filled = h.engine.creditTickHXIncome(local); // 2.5 + 3 = 5.5, room for 5
    EXPECT_EQ(filled.creditedHX, 5);
    EXPECT_EQ(h.engine.fractionalHXReserveByPlayer().count(local), 0u);
}

TEST(GameWorldEngineEconomy, ActiveRoutesPayBothEnds) {
    EngineHarness h;
    h.soloWorld();
    // The four routes differ only in id and status, so a difference in income can come from the
    // status alone.
    const auto route = [](const char* id, TradeRouteStatus status) {
        return TradeRoute(id, "owner", "partner", {0, 0}, {1, 0}, 0, 2, 1, ResourceBundle(), ResourceBundle(), status,
                          0, 0);
    };
    h.engine.setTradeRoutes({route("a", TradeRouteStatus::active), route("b", TradeRouteStatus::pausedMissingAnchor),
                             route("c", TradeRouteStatus::severed),
                             route("d", TradeRouteStatus::pausedMissingInventory)});
    // Only "a" is active. Owner and partner receive the full 2 apiece; the amount is not split
    // between them.
    EXPECT_EQ(h.engine.tradeRouteIncome("owner"), 2);
    EXPECT_EQ(h.engine.tradeRouteIncome("partner"), 2);
    EXPECT_EQ(h.engine.tradeRouteIncome(local), 0);
    EXPECT_DOUBLE_EQ(h.engine.perMinuteHXRate("owner"), 2.0); // routes only, no tiles
}

} // namespace
} // namespace tessavo
