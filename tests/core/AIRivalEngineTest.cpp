/*
 * Exercises the AI side of the engine: measuring a player's strength near a hex, placing a rival
 * scaled to it, judging tile trades, and removing a raider faction when its last tile is taken. A
 * test builds its own harness, sets up players, factions and tiles, then makes the call and
 * inspects what it returned or left behind. That setup has to come first, since the results are
 * worked out from the world as it stands at the call.
 */
#include "AI/AIRivalEngine.h"
#include "EngineTestSupport.h"
#include "Models/RaiderTuning.h"

#include <gtest/gtest.h>

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

using test::EngineHarness;
using test::local;

TEST(AIRivalEngine, FrontierPowerMeasuresNearbyFrontierTiles) {
    EngineHarness h;
    h.addPlayer("a", false);
    // A player with no tiles counts as 2, yet one holding a single tile with 0 HX counts as 1
    // below. Having no tiles is therefore a case of its own, not the lower limit.
    EXPECT_EQ(h.engine.calculatePlayerFrontierPower({0, 0}, "a"), 2);

    h.own({0, 0}, "a");
    h.editTile({0, 0}, [](HexTile& t) { t.hx = 0; });
    EXPECT_EQ(h.engine.calculatePlayerFrontierPower({0, 0}, "a"), 1);

    // A walled-in interior tile does not count while frontier tiles exist.
    for (const auto& n : HexCoordinate{0, 0}.neighbors()) h.own(n, "a", 2);
    // The centre is made strong on purpose, so that counting it by mistake would show. The six
    // neighbours with 2 HX each give 12 without it.
    h.editTile({0, 0}, [](HexTile& t) {
        t.hx = 9;
        t.attackLevel = 1;
    });
    EXPECT_EQ(h.engine.calculatePlayerFrontierPower({0, 0}, "a"), 12);
    // Defense levels add to a frontier tile's strength: 12 plus 3 gives 15.
    h.editTile({1, 0}, [](HexTile& t) { t.defenseLevel = 3; });
    EXPECT_EQ(h.engine.calculatePlayerFrontierPower({0, 0}, "a"), 15);
    // Nothing within 6: every tile is measured.
    EXPECT_EQ(h.engine.calculatePlayerFrontierPower({50, 50}, "a"), 15);
}

TEST(AIRivalEngine, RivalIsScaledFromTheLocalPower) {
    EngineHarness h;
    h.soloWorld({0, 0});
    h.editTile({0, 0}, [](HexTile& t) { t.hx = 5; }); // frontier power 5: S = 7
    // Power 5 times the factor 1.4 gives 7, divided into 4 HX on the home tile and 3 in reserve.
    // With no anchor passed, the rival is placed near the player's tile at {0, 0}.
    const AIFaction rival =
        h.engine.spawnAsymmetricRival("rival", "Rival", "#123456", AIArchetype::pragmaticMerchant, std::nullopt, 1.4);
    EXPECT_EQ(rival, AIFaction("rival", "Rival", AIArchetype::pragmaticMerchant, "#123456", {3, -1}));
    EXPECT_EQ(h.engine.aiFactions().at("rival"), rival);
    EXPECT_EQ(h.engine.tile({3, -1}).hx, 4);
    EXPECT_TRUE(h.engine.tile({3, -1}).isHomeBase);
    const PlayerState& player = h.engine.players().at("rival");
    EXPECT_EQ(player.hxBalance, 3);
    EXPECT_TRUE(player.isAI);
    // A radius of 2 covers 1 + 6 + 12 = 19 hexes, the same area that the loop below expects to
    // exist as tiles.
    EXPECT_EQ(player.discoveredCoordinates.size(), 19u);
    ResourceBundle expected;
    expected.set(ResourceType::wood, 2);
    expected.set(ResourceType::stone, 2);
    expected.set(ResourceType::water, 1);
    // The home tile's own resources come on top of the fixed starting stock. They are read from
    // the engine because they belong to the generated tile.
    expected.add(h.engine.tile({3, -1}).naturalResources);
    EXPECT_EQ(h.engine.resources("rival"), expected);
    for (const auto& hex : HexCoordinate{3, -1}.hexesWithin(2)) EXPECT_TRUE(h.engine.tiles().count(hex));
    EXPECT_EQ(h.lastMessage(), "🚩 Rival faction 'Rival' (Pragmatic Merchant ⚖️) established outpost at Hex(3, -1) "
                               "(4 HX, reserve: 3 HX, scaled power: 7)!");
}

TEST(AIRivalEngine, RivalTakesTheFirstCandidateWhenAllAreOwned) {
    EngineHarness h;
    h.soloWorld({0, 0});
    const HexCoordinate anchor{20, 20};
    // These are the four candidate spots around the anchor, at offsets {3, -1}, {-2, 3}, {2, 2}
    // and {-3, 1}. With all of them owned, the search falls back on the first and takes it from
    // its owner.
    for (HexCoordinate c : {HexCoordinate{23, 19}, HexCoordinate{18, 23}, HexCoordinate{22, 22},
                            HexCoordinate{17, 21}})
        h.own(c, local);
    const AIFaction rival =
        h.engine.spawnAsymmetricRival("r", "R", "#123456", AIArchetype::defensiveHermit, anchor, 1.4);
    EXPECT_EQ(rival.homeCoordinate, (HexCoordinate{23, 19}));
    EXPECT_TRUE(isOwnedBy(h.engine.tile({23, 19}), "r"));
    EXPECT_TRUE(h.engine.subscribedShards().count(HexCoordinate{23, 19}.shardID()));
}

TEST(AIRivalEngine, TileTradeOffersAreJudgedByArchetypeAndKarma) {
    EngineHarness h;
    h.soloWorld({0, 0});
    h.addPlayer("merchant", true);
    h.addPlayer("conqueror", true);
    h.addPlayer("hermit", true);
    h.addPlayer("raider-horde-0_5_1", true);
    // These two need a stored record, since their ids contain nothing that would select the
    // archetype. The merchant and the raider are given none here and rely on what their ids imply.
    h.engine.setAIFaction(AIFaction("conqueror", "C", AIArchetype::ambitiousConqueror, "#123456", {0, 0}));
    h.engine.setAIFaction(AIFaction("hermit", "H", AIArchetype::defensiveHermit, "#123456", {0, 0}));
    h.editTile({1, 0}, [](HexTile& t) {
        t.ownership = TileOwnership::owned("player-local");
        t.hx = 4;
        // Natural resources are cleared so that each tile is worth just its HX, which keeps the
        // sums below exact.
        t.naturalResources = ResourceBundle();
    });
    h.editTile({5, 0}, [](HexTile& t) {
        t.hx = 3;
        t.naturalResources = ResourceBundle();
    });

    // The local player gives tile {1, 0} and asks for {5, 0} plus some wood. The wood is the one
    // thing that varies, so each unit raises the requested side by 1.
    const auto offer = [&](const std::string& recipient, std::int64_t requestedWood) {
        ResourceBundle requested;
        requested.set(ResourceType::wood, requestedWood);
        return TileTradeOffer("offer", local, recipient, {1, 0}, HexCoordinate{5, 0}, ResourceBundle(), requested,
                              TileTradeOfferStatus::pending, h.clock->now());
    };
    // Offered 4, requested 3 + wood.
    EXPECT_TRUE(AIRivalEngine::evaluateTileTradeOffer(offer("merchant", 1), h.engine));   // 4 vs 4
    // At 4 against 4 the merchant and the hermit accept, but the conqueror wants a gain and agrees
    // only at 4 against 3.
    EXPECT_FALSE(AIRivalEngine::evaluateTileTradeOffer(offer("conqueror", 1), h.engine)); // even deal
    EXPECT_TRUE(AIRivalEngine::evaluateTileTradeOffer(offer("hermit", 1), h.engine));
    EXPECT_TRUE(AIRivalEngine::evaluateTileTradeOffer(offer("conqueror", 0), h.engine));
    // The raider refuses even the deal that favours it, so its answer does not depend on the sums.
    EXPECT_FALSE(AIRivalEngine::evaluateTileTradeOffer(offer("raider-horde-0_5_1", 0), h.engine));

    // Two wood makes it 4 against 5. The merchant overlooks that gap from a karma of 15 upwards,
    // and 14 is still too little.
    EXPECT_FALSE(AIRivalEngine::evaluateTileTradeOffer(offer("merchant", 2), h.engine)); // one short, karma 0
    h.player(local).diplomacyKarma = 14;
    EXPECT_FALSE(AIRivalEngine::evaluateTileTradeOffer(offer("merchant", 2), h.engine));
    h.player(local).diplomacyKarma = 15;
    EXPECT_TRUE(AIRivalEngine::evaluateTileTradeOffer(offer("merchant", 2), h.engine));

    // Very low karma overrides the value of the deal: all three refuse 4 against 3, which the
    // conqueror accepted above.
    h.player(local).diplomacyKarma = -30;
    for (const char* recipient : {"merchant", "conqueror", "hermit"})
        EXPECT_FALSE(AIRivalEngine::evaluateTileTradeOffer(offer(recipient, 0), h.engine)) << recipient;
}

// ---- Raider hooks of the engine ---------------------------------------------------------------------------

struct RaiderWorld : EngineHarness {
    // The constructor also stores a raider record for this id and gives it {3, 0} and {4, 0},
    // hostile to the local player. Two tiles let a test take one and see the horde survive before
    // it takes the last.
    const std::string horde = "raider-horde-3_0_5";
    RaiderWorld() {
        soloWorld({0, 0});
        engine.registerPlayer(test::makePlayer(horde, "Ash Clan", true, {3, 0}));
        engine.setAIFaction(AIFaction(horde, "Ash Clan", AIArchetype::raiderHorde, "#E63946", {3, 0}));
        own({3, 0}, horde);
        own({4, 0}, horde);
        engine.setDiplomaticRelation(DiplomaticRelation::hostile, horde, local);
    }
};

TEST(AIRivalEngine, RecognisesRaidersByRecordFirstThenByPrefix) {
    RaiderWorld w;
    EXPECT_TRUE(w.engine.isRaiderFaction(w.horde));
    // No record exists for this id, so its prefix decides.
    EXPECT_TRUE(w.engine.isRaiderFaction("ai_raider_77"));
    EXPECT_FALSE(w.engine.isRaiderFaction("faction-solaris"));
    // The record says merchant while the id has a raider prefix. The record wins, and the capture
    // hook then returns false.
    w.engine.setAIFaction(AIFaction("raider-horde-tame", "Tame", AIArchetype::pragmaticMerchant, "#123456", {}));
    EXPECT_FALSE(w.engine.isRaiderFaction("raider-horde-tame"));
    EXPECT_FALSE(w.engine.handleRaiderTileCaptured("raider-horde-tame", {0, 0}, test::local, w.clock->now()));
}

TEST(AIRivalEngine, TakingARaiderTilePaysPatrolBountyThenClearsTheCamp) {
    RaiderWorld w;
    // Taken after the setup, so that anything logged while building the world is not counted.
    const auto eventsBefore = w.engine.shardEventLog().size();
    const std::int64_t reserve = w.reserve(local);

    // The horde still holds {3, 0}, so this capture logs nothing, pays no HX and leaves the
    // faction registered.
    w.own({4, 0}, local);
    EXPECT_EQ(w.engine.shardEventLog().size(), eventsBefore);
    EXPECT_TRUE(w.engine.players().count(w.horde));
    EXPECT_EQ(w.reserve(local), reserve);

    const ResourceBundle before = w.engine.resources(local);
    // Moving the clock makes the timestamp check below meaningful: the event must carry the time
    // of the second capture, not of the setup.
    w.clock->advance(30);
    // Changing the owner is enough to set off the clearing, with no separate call. As this was the
    // last tile, the horde's player, faction record and relations must all go, or other code could
    // still find a faction that holds no land.
    w.own({3, 0}, local);
    EXPECT_EQ(w.engine.players().count(w.horde), 0u);
    EXPECT_EQ(w.engine.aiFactions().count(w.horde), 0u);
    EXPECT_EQ(w.engine.diplomaticRelations().count(w.horde), 0u);
    EXPECT_EQ(w.reserve(local), reserve + 2);
    ResourceBundle expected = before;
    // The captor gains the tile's natural resources as well as the camp bounty, so both are added
    // to the stock from just before the capture.
    expected.add(w.engine.tile({3, 0}).naturalResources);
    expected.add(RaiderTuning::campClearBountyResources());
    EXPECT_EQ(w.engine.resources(local), expected);

    // A single entry also confirms that the first capture recorded no raider event.
    ASSERT_EQ(w.engine.recentRaiderEvents().size(), 1u);
    const RaiderIncursionEvent& cleared = w.engine.recentRaiderEvents().front();
    EXPECT_EQ(cleared.kind, RaiderIncursionKind::campCleared);
    EXPECT_EQ(cleared.coordinate, (HexCoordinate{3, 0}));
    EXPECT_EQ(cleared.affectedPlayerID, std::optional<std::string>(local));
    EXPECT_EQ(cleared.hxDelta, 2);
    EXPECT_EQ(cleared.timestamp, w.clock->now());

    const RegionShardEvent& event = w.engine.shardEventLog().front();
    EXPECT_EQ(event.message, "🏆 Tester defeated Ash Clan! (+2 Wood, +2 Stone, +2 HX)");
    EXPECT_EQ(event.eventType, std::optional<std::string>("raiderCampCleared"));
    ASSERT_TRUE(event.payload.has_value());
    EXPECT_EQ(event.payload->at("kind"), "campCleared");
    // Payload values are stored as text, so the coordinates and the HX change are compared as
    // strings.
    EXPECT_EQ(event.payload->at("q"), "3");
    EXPECT_EQ(event.payload->at("r"), "0");
    EXPECT_EQ(event.payload->at("hxDelta"), "2");
    EXPECT_EQ(event.payload->at("affectedPlayerID"), local);
}

} // namespace
} // namespace tessavo
