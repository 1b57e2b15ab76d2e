// The totals the engine keeps as its tiles change (the reserve's vault, the per-minute rate, the suggested
// moves) against a walk of the same world, after every step of a run of commands.

#include "CommandTestSupport.h"

#include "Engine/GameWorldSnapshotText.h"

#include <gtest/gtest.h>

#include <functional>

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

using test::CommandWorld;

const HexCoordinate home{0, 0};
const HexCoordinate east{1, 0};
const HexCoordinate west{-1, 0};
const HexCoordinate north{0, -1};
const HexCoordinate rival{2, 0};
const HexCoordinate rivalBack{3, 0};
const HexCoordinate wildSouth{0, 1};

// What the engine keeps for `id`, asked of it, against a fresh engine over the same world (which walks every
// tile for the suggestions and rebuilds its indexes) and a walk of the rate in q, r order.
void expectKeptTotalsMatchAWalk(GameWorldEngine& engine, const std::string& id, const std::string& step) {
    SCOPED_TRACE(step);
    GameWorldEngine fresh(false, 2, {});
    fresh.copyStateFrom(engine);
    const auto walkedMoves = fresh.actionableTacticalMoves(id);
    EXPECT_EQ(engine.actionableTacticalMoves(id), walkedMoves);
    EXPECT_EQ(engine.actionableMoveCount(id), walkedMoves.size());

    double walkedRate = 0;
    for (const HexTile& tile : engine.ownedTiles(id)) walkedRate += engine.tilePerMinuteHXRate(tile);
    walkedRate += static_cast<double>(engine.tradeRouteIncome(id));
    EXPECT_EQ(engine.perMinuteHXRate(id), walkedRate);
    EXPECT_EQ(engine.maxReserveHXCapacity(id), fresh.maxReserveHXCapacity(id));
    EXPECT_EQ(engine.perMinuteHXRate(id), fresh.perMinuteHXRate(id));

    // Both read the same neighbours: the wild tiles stored on the way are the same.
    EXPECT_EQ(engine.tiles(), fresh.tiles());
}

struct Step {
    const char* what;
    std::function<void(CommandWorld&)> run;
};

void build(CommandWorld& w, const HexCoordinate& at, RegionalImprovement improvement) {
    w.engine.grantResources(ResourceBundle(1000, 1000, 1000), "a");
    w.setHX(at, 10);
    w.engine.buildImprovement("a", at, improvement);
}

std::vector<Step> steps() {
    static std::optional<GameWorldEngine::RollbackPoint> undoPoint;
    return {
        {"stack", [](CommandWorld& w) { w.engine.reinforceTile("a", home, 1); }},
        {"pour until the tile is full",
         [](CommandWorld& w) {
             while (w.engine.tile(east).hx < w.engine.maxTileHXCapacity(east, std::string("a")))
                 w.engine.reinforceTile("a", east, 1);
         }},
        {"claim a wild neighbour", [](CommandWorld& w) { w.engine.claimWildTile("a", home, wildSouth); }},
        {"build a market", [](CommandWorld& w) { build(w, north, RegionalImprovement::market); }},
        {"upgrade the market", [](CommandWorld& w) {
             w.engine.grantResources(ResourceBundle(1000, 1000, 1000), "a");
             w.setHX(north, 12);
             w.engine.upgradeStructure(north, "a");
         }},
        {"war without a tile written", [](CommandWorld& w) { w.engine.declareWar("b", "a"); }},
        {"capture the rival's tile",
         [](CommandWorld& w) {
             w.setHX(east, 10);
             w.engine.launchTacticalAttack("a", east, rival, 9);
         }},
        {"a higher tile limit without a tile written",
         [](CommandWorld& w) { w.engine.unlockMaxTileHXCapacity("a", 13); }},
        {"a landmark on an own tile", [](CommandWorld& w) {
             LandmarkInfo well;
             well.name = "Well";
             well.turnHXBonus = 3;
             w.editTile(west, [&](HexTile& t) { t.landmark = well; });
         }},
        {"the market under siege", [](CommandWorld& w) { w.editTile(north, [](HexTile& t) { t.isUnderSiege = true; }); }},
        {"a stored wild tile dropped", [](CommandWorld& w) { GameWorldEngineTestAccess::erase(w.engine, {-1, -1}); }},
        {"mark for undo", [](CommandWorld& w) { undoPoint = w.engine.captureRollbackPoint(); }},
        {"commands after the mark",
         [](CommandWorld& w) {
             w.editTile(north, [](HexTile& t) { t.isUnderSiege = false; });
             w.engine.reinforceTile("a", west, 1);
             w.engine.claimWildTile("a", west, {-2, 0});
         }},
        {"undo", [](CommandWorld& w) { w.engine.rollBack(*undoPoint); }},
        {"load the saved world",
         [](CommandWorld& w) {
             const auto text = encodeSnapshotText(w.engine.exportSnapshot(51.5, -0.12));
             w.engine.restore(decodeSnapshotText(text));
         }},
        {"stack after the load", [](CommandWorld& w) { w.engine.reinforceTile("a", west, 1); }},
    };
}

struct TotalsWorld : CommandWorld {
    TotalsWorld() {
        own(home, "a", 5);
        editTile(home, [](HexTile& t) { t.isHomeBase = true; });
        own(east, "a", 3);
        own(west, "a", 2);
        own(north, "a", 1);
        own(rival, "b", 2);
        own(rivalBack, "b", 4);
        setReserve("a", 500);
    }
};

// Asked after every step, and asked only once at the end of the same run.
TEST(KeptTerritoryTotals, EqualAWalkAfterEachCommand) {
    for (const bool askEveryStep : {true, false}) {
        SCOPED_TRACE(askEveryStep ? "asked after every step" : "asked at the end");
        TotalsWorld w;
        expectKeptTotalsMatchAWalk(w.engine, "a", "start");
        for (const Step& step : steps()) {
            try {
                step.run(w);
            } catch (const GameEngineError& refusal) {
                ADD_FAILURE() << step.what << " refused: " << refusal.description();
            }
            // One player at a time: the engine keeps the suggestions of the player asked last.
            if (askEveryStep) expectKeptTotalsMatchAWalk(w.engine, "a", step.what);
        }
        expectKeptTotalsMatchAWalk(w.engine, "a", "end");
        expectKeptTotalsMatchAWalk(w.engine, "b", "end");
    }
}

} // namespace TESSAVO_FILE_LOCAL
} // namespace tessavo
