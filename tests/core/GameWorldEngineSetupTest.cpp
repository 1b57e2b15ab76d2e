/*
 * Checks how a world is set up: the solo start, the emptied state before onboarding, the
 * demonstration map, and the claims, landmarks and rivals placed on them. Each test builds its own
 * harness or engine, so no state passes from one test to the next. A test sets the engine up, may
 * change tiles or players through the harness, runs one setup step and then reads the result back
 * from the tile map, the player records and the event log. Order matters inside a test, because
 * later claims and rival spawns depend on the homes and tiles already placed.
 */
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

using test::EngineHarness;
using test::local;

// Counts stored tiles with any owner, so one total covers the local player and the rivals
// together. It walks the existing map and looks up no coordinate, so counting cannot add a tile
// and upset a check on the map's size.
std::size_t ownedCount(const GameWorldEngine& engine) {
    return std::count_if(engine.tiles().begin(), engine.tiles().end(),
                         [](const auto& entry) { return !isWildTile(entry.second); });
}

// Ownership plays no part here: a landmark on a wild tile counts just like one on a claimed tile.
std::size_t landmarkCount(const GameWorldEngine& engine) {
    return std::count_if(engine.tiles().begin(), engine.tiles().end(),
                         [](const auto& entry) { return entry.second.landmark.has_value(); });
}

// Covers the whole result of one solo setup, with inputs that need correcting: a display name made
// only of blanks and a turn number of 0.
TEST(GameWorldEngineSetup, SoloWorldHoldsTheHomeAndItsVisionDisc) {
    EngineHarness h;
    const HexCoordinate home{70, -3};
    // The blank name must fall back to "You" and turn 0 must be raised to 1, while the timestamp
    // is taken over as given. The home lies away from the origin, so a disc or shard worked out
    // from (0, 0) would not pass.
    h.engine.setupSoloPlayerWorld({.at = home,
                                   .isPrivacySafe = true,
                                   .spawnAIRival = false,
                                   .displayName = "  \t ",
                                   .initialTurn = 0,
                                   .initialLastTurnTimestamp = Date(1234)});

    EXPECT_TRUE(h.engine.hasPlacedHomeBase());
    EXPECT_EQ(h.engine.currentTurn(), 1);
    EXPECT_EQ(h.engine.lastTurnTimestamp(), Date(1234));
    // A disc of radius 2 has 1 + 6 + 12 = 19 hexes. The player's discovered set below has the same
    // size, so the stored tiles and the discovered ones must agree in number.
    EXPECT_EQ(h.engine.tiles().size(), 19u);
    EXPECT_EQ(h.engine.subscribedShards(), (std::unordered_set<HexShardID>{home.shardID()}));

    const PlayerState& player = h.engine.players().at(local);
    EXPECT_EQ(player.displayName, "You");
    EXPECT_EQ(player.factionColorHex, "#06B6D4");
    EXPECT_FALSE(player.isAI);
    EXPECT_EQ(player.hxBalance, 3);
    EXPECT_EQ(player.homeBaseCoordinate, home);
    EXPECT_TRUE(player.isPrivacySafeHomeBase);
    EXPECT_EQ(player.discoveredCoordinates.size(), 19u);
    EXPECT_EQ(player.maxTileHXLimit, 10);
    EXPECT_TRUE(player.hasPlacedBase);

    const HexTile homeTile = h.engine.tile(home);
    EXPECT_TRUE(isOwnedBy(homeTile, local));
    EXPECT_TRUE(homeTile.isHomeBase);
    EXPECT_EQ(homeTile.hx, 1);
    // The starting stock is exactly what the home tile yields: claiming it credits its natural
    // resources once, and nothing else is added.
    EXPECT_EQ(h.engine.resources(local), homeTile.naturalResources);

    // This is an ASSERT because the message check that follows has no meaning unless exactly one
    // event was logged.
    ASSERT_EQ(h.engine.shardEventLog().size(), 1u);
    EXPECT_EQ(h.lastMessage(), "Established Home Base at Hex(70, -3) (1 HX). Stack your tile to 2+ HX to capture "
                               "adjacent wild hexes!");
    EXPECT_EQ(h.engine.activeQuests().size(), 6u);
    EXPECT_FALSE(h.engine.playstyleMastery().has_value());
}

// Setup may complete the claimHub step, but must not disturb a tutorial that is already further
// on.
TEST(GameWorldEngineSetup, SoloWorldAdvancesOnlyTheFirstTutorialStep) {
    EngineHarness h;
    h.soloWorld();
    EXPECT_EQ(h.engine.onboardingState().tutorial.currentStep, TutorialStep::marchAdjacent);
    EXPECT_TRUE(h.engine.onboardingState().tutorial.completedSteps.count(TutorialStep::claimHub));

    // Here the tutorial already stands at reinforceTile before the world is made. The whole
    // onboarding state is compared, so neither the current step nor the set of completed steps may
    // change.
    EngineHarness later;
    OnboardingState state;
    state.tutorial.currentStep = TutorialStep::reinforceTile;
    later.engine.setOnboardingState(state);
    later.soloWorld();
    EXPECT_EQ(later.engine.onboardingState(), state);
}

// A second setup on the same engine replaces players and tiles but carries over bookmarks and
// quest progress. Turn 7 is a valid start and is kept, unlike the 0 that is raised to 1.
TEST(GameWorldEngineSetup, NewSoloWorldKeepsBookmarksQuestsAndNamesTheTurn) {
    EngineHarness h;
    h.soloWorld();
    ASSERT_TRUE(h.engine.setTileBookmark({1, 0}, "Camp", TileBookmarkTag::rally, local).has_value());
    auto quests = h.engine.activeQuests();
    // Progress of 4 marks this list as the old one. Quests generated afresh during the second
    // setup would fail the comparison with the saved copy.
    quests[0].currentProgress = 4;
    h.engine.setActiveQuests(quests);
    h.addPlayer("rival", true);

    h.engine.setupSoloPlayerWorld(
        {.at = {5, 5}, .displayName = "  Ada   Lovelace ", .initialTurn = 7, .initialLastTurnTimestamp = Date(99)});
    EXPECT_TRUE(h.engine.isBookmarked({1, 0}));
    EXPECT_EQ(h.engine.activeQuests(), quests);
    EXPECT_EQ(h.engine.currentTurn(), 7);
    // The rival added before the second setup is gone, leaving the local player alone. The name
    // also shows the clean-up at work: outer blanks are dropped and the inner run of three shrinks
    // to one.
    EXPECT_EQ(h.engine.players().size(), 1u);
    EXPECT_EQ(h.engine.players().at(local).displayName, "Ada Lovelace");
    // Again 19 tiles, so the disc around the former home was dropped and not merged with the one
    // around (5, 5).
    EXPECT_EQ(h.engine.tiles().size(), 19u);
}

// Separates what belongs to a world, which clearing removes, from what belongs to the engine,
// which survives. The steps before the call give both groups values that differ from a fresh
// engine.
TEST(GameWorldEngineSetup, ClearingForOnboardingEmptiesTheWorldButKeepsEngineSettings) {
    EngineHarness h;
    h.soloWorld();
    h.engine.setVisionRadius(3);
    h.engine.setIsAuthoritativeMultiplayerClient(true);
    h.engine.setGridAnchor(LocationCoordinate2D{1.0, 2.0});
    h.engine.recordPlayerActivity(local);
    h.engine.selectPlaystyle(Playstyle::explorer);
    h.engine.setTileBookmark({1, 0}, "Camp", TileBookmarkTag::rally, local);
    // The zero count checked after clearing proves a reset only if this event was filtered out,
    // which needs shard (9, 9) to lie outside the subscribed ones.
    h.engine.emitShardEvent(HexShardID(9, 9), std::nullopt, "counted");

    h.engine.clearWorldForOnboarding();
    EXPECT_FALSE(h.engine.hasPlacedHomeBase());
    EXPECT_TRUE(h.engine.tiles().empty());
    EXPECT_TRUE(h.engine.players().empty());
    EXPECT_TRUE(h.engine.subscribedShards().empty());
    EXPECT_TRUE(h.engine.tileBookmarks().empty());
    EXPECT_TRUE(h.engine.activeQuests().empty());
    EXPECT_TRUE(h.engine.shardEventLog().empty());
    EXPECT_EQ(h.engine.filteredOutOfShardEventsCount(), 0);
    EXPECT_FALSE(h.engine.playstyleMastery().has_value());
    EXPECT_EQ(h.engine.onboardingState(), OnboardingState());
    EXPECT_EQ(h.engine.currentTurn(), 1);

    // From here on the values must survive: vision radius, client mode, grid anchor and the
    // idle-turn entry of the local player, even though that player's own record has been removed.
    EXPECT_EQ(h.engine.visionRadius(), 3);
    EXPECT_TRUE(h.engine.isAuthoritativeMultiplayerClient());
    EXPECT_DOUBLE_EQ(h.engine.gridAnchor().latitude, 1.0);
    EXPECT_EQ(h.engine.idleTurnsByPlayer().count(local), 1u);

    // Not left restoring: a later assignment syncs again.
    OnboardingState chosen;
    // Choosing a playstyle through the onboarding state must create the mastery record that
    // clearing removed. If syncing stayed switched off after the clear, the state would be stored
    // but the mastery would remain empty.
    chosen.selectedPlaystyle = Playstyle::builder;
    h.engine.setOnboardingState(chosen);
    EXPECT_TRUE(h.engine.playstyleMastery().has_value());
}

// Follows one tile from a rival to the local player and checks three groups of fields: those that
// stay with the land, those that are reset, and those that move between the two players.
TEST(GameWorldEngineSetup, ClaimMovesResourcesKeepsBuildingsAndClearsTraps) {
    EngineHarness h;
    h.soloWorld();
    h.addPlayer("rival", true);
    const HexCoordinate c{1, 0};
    h.own(c, "rival", 4);
    // Each field gets a value that can be told apart from the result of a claim, for example walk
    // progress 0.2 against the 1.0 expected later, so a field left untouched by mistake shows up.
    h.editTile(c, [](HexTile& t) {
        t.improvement = RegionalImprovement::market;
        t.structureTier = 2;
        t.defenseLevel = 3;
        t.walkProgress = 0.2;
        t.turnsNeglected = 4;
        t.trap = TileTrapState(TileTrapKind::mine, "rival", 2, 1);
        t.siphonPreferredDirection = "E";
    });
    // The hex is marked as visited on foot first, so the check below can show that a claim takes
    // it out of that set.
    h.player(local).footstepVisitedCoordinates.insert(c);
    const ResourceBundle natural = h.engine.tile(c).naturalResources;
    // Both stocks are read after the rival's claim and before the local one, so the difference
    // between the readings comes from the second claim alone.
    const ResourceBundle localBefore = h.engine.resources(local);
    const ResourceBundle rivalBefore = h.engine.resources("rival");

    h.own(c, local, 6);
    const HexTile tile = h.engine.tile(c);
    EXPECT_TRUE(isOwnedBy(tile, local));
    EXPECT_EQ(tile.hx, 6);
    EXPECT_EQ(tile.improvement, RegionalImprovement::market);
    EXPECT_EQ(tile.structureTier, 2);
    EXPECT_EQ(tile.defenseLevel, 3);
    EXPECT_DOUBLE_EQ(tile.walkProgress, 1.0);
    EXPECT_EQ(tile.turnsNeglected, 0);
    EXPECT_EQ(tile.lastTendedTurn, h.engine.currentTurn());
    EXPECT_FALSE(tile.trap.has_value());
    EXPECT_FALSE(tile.siphonPreferredDirection.has_value());
    EXPECT_TRUE(tile.discoveredByPlayerIDs.count(local));
    EXPECT_FALSE(h.engine.players().at(local).footstepVisitedCoordinates.count(c));

    // The same bundle is added on one side and subtracted on the other. The expected values use
    // the bundle's own add and subtract, so the test follows whatever limits those apply.
    ResourceBundle expectedLocal = localBefore;
    expectedLocal.add(natural);
    ResourceBundle expectedRival = rivalBefore;
    expectedRival.subtract(natural);
    EXPECT_EQ(h.engine.resources(local), expectedLocal);
    EXPECT_EQ(h.engine.resources("rival"), expectedRival);

    // Re-claiming one's own tile keeps its trap.
    h.editTile(c, [](HexTile& t) { t.trap = TileTrapState(TileTrapKind::mine, "player-local", 2, 1); });
    h.own(c, local, 2);
    EXPECT_TRUE(h.engine.tile(c).trap.has_value());
}

// Both ways of placing a tile, the ordinary claim and the initial home, keep HX between 1 and the
// plain tile's capacity of 10: 0 and -5 become 1, while 40 and 99 become 10.
TEST(GameWorldEngineSetup, InitialHXIsRaisedToOneAndCappedByCapacity) {
    EngineHarness h;
    h.soloWorld();
    h.own({1, 0}, local, 0);
    EXPECT_EQ(h.engine.tile({1, 0}).hx, 1);
    h.own({2, 0}, local, 40);
    EXPECT_EQ(h.engine.tile({2, 0}).hx, 10);
    h.engine.assignInitialHomeTile({3, 0}, local, -5);
    EXPECT_EQ(h.engine.tile({3, 0}).hx, 1);
    EXPECT_TRUE(h.engine.tile({3, 0}).isHomeBase);
    h.engine.assignInitialHomeTile({4, 0}, local, 99);
    EXPECT_EQ(h.engine.tile({4, 0}).hx, 10);
}

// Landmarks are fixed offsets from the local home, (1, -2) and (-2, 2). With no home placed the
// offsets count from the origin.
TEST(GameWorldEngineSetup, LandmarksSitRelativeToTheLocalHome) {
    EngineHarness h;
    h.engine.seedPublicLandmarks();
    ASSERT_TRUE(h.engine.tile({1, -2}).landmark.has_value());
    EXPECT_EQ(h.engine.tile({1, -2}).landmark->name, "Grand Civic Plaza");
    EXPECT_EQ(h.engine.tile({-2, 2}).landmark->name, "Centennial Botanical Reserve");
    EXPECT_EQ(h.engine.tile({-2, 2}).landmark->category, LandmarkCategory::publicPark);

    EngineHarness placed;
    // With the home at (10, 10) the same offsets give (10 + 1, 10 - 2) = (11, 8) and (10 - 2, 10 +
    // 2) = (8, 12).
    placed.soloWorld({10, 10});
    placed.engine.seedPublicLandmarks();
    EXPECT_EQ(placed.engine.tile({11, 8}).landmark->turnHXBonus, 2);
    EXPECT_EQ(placed.engine.tile({8, 12}).landmark->bonusDescription, "+2 Turn HX to controlling faction");
}

// Builds the engine directly, without the harness, because the demonstration world is laid out by
// the constructor. A fixed clock and a seeded random source keep the result repeatable.
TEST(GameWorldEngineSetup, DemonstrationWorld) {
    auto clock = std::make_shared<ManualClock>(Date(5000));
    GameWorldEngine engine(true, 2,
                           GameWorldEngineServices{clock, std::make_shared<SeededRandomSource>(1), nullptr,
                                                   AIRivalEngine::computerFactions()});
    EXPECT_TRUE(engine.hasPlacedHomeBase());
    // 127 hexes make a full disc of radius 6: 1 + 6 + 12 + 18 + 24 + 30 + 36.
    EXPECT_EQ(engine.tiles().size(), 127u);
    EXPECT_EQ(engine.players().size(), 3u);
    EXPECT_EQ(engine.aiFactions().size(), 2u);
    EXPECT_EQ(ownedCount(engine), 5u);
    EXPECT_EQ(landmarkCount(engine), 2u);
    // One event in total, so placing the two factions and the landmarks must stay silent here, in
    // contrast to a rival spawned into a solo world, which announces itself.
    ASSERT_EQ(engine.shardEventLog().size(), 1u);
    EXPECT_EQ(engine.shardEventLog().front().message,
              "Initialized Tessavo Region at Home Base Hex(0, 0). Earned initial tile resources!");
    EXPECT_EQ(engine.lastTurnTimestamp(), Date(5000));

    EXPECT_EQ(engine.players().at(local).displayName, "You (Explorer)");
    EXPECT_EQ(engine.tile({0, 0}).hx, 2);
    EXPECT_EQ(engine.tile({2, 0}).hx, 1);
    EXPECT_TRUE(isOwnedBy(engine.tile({-1, 2}), "faction-vanguard"));
    EXPECT_EQ(engine.aiFactions().at("faction-solaris").archetype, AIArchetype::ambitiousConqueror);
    EXPECT_EQ(engine.aiFactions().at("faction-vanguard").homeCoordinate, (HexCoordinate{-2, 3}));
    EXPECT_TRUE(engine.pairwiseDiplomaticRelations().empty());
    EXPECT_EQ(engine.activeQuests().size(), 6u);
}

// The outpost stands three hexes from the home, one step beyond the solo world's vision disc of
// radius 2.
TEST(GameWorldEngineSetup, SoloWorldWithRivalSpawnsSolarisNextToTheHome) {
    EngineHarness h;
    h.engine.setupSoloPlayerWorld(
        {.at = {0, 0}, .spawnAIRival = true, .displayName = "Tester", .initialLastTurnTimestamp = h.clock->now()});
    // Needed before the at() below, which would throw if the faction were absent and end the test
    // without a clear failure.
    ASSERT_EQ(h.engine.aiFactions().count("faction-solaris"), 1u);
    const AIFaction& rival = h.engine.aiFactions().at("faction-solaris");
    EXPECT_EQ(rival.homeCoordinate, (HexCoordinate{3, -1}));
    EXPECT_EQ(rival.colorHex, "#EF4444");
    // Local frontier power 1 (one tile of 1 HX): 1.4 rounds to 1, raised to 2: 2 HX at home, 1 in reserve.
    EXPECT_EQ(h.engine.tile({3, -1}).hx, 2);
    EXPECT_EQ(h.engine.players().at("faction-solaris").hxBalance, 1);
    EXPECT_EQ(h.lastMessage(), "🚩 Rival faction 'Solaris Guild' (Ambitious Conqueror ⚔️) established outpost at "
                               "Hex(3, -1) (2 HX, reserve: 1 HX, scaled power: 2)!");
}

// Covers an archetype derived from the id, one given outright, and the choice of a home hex around
// an explicit or default centre.
TEST(GameWorldEngineSetup, SpawnRivalNearbyPicksTheArchetypeFromTheId) {
    EngineHarness h;
    h.soloWorld();
    h.engine.spawnRivalFactionNearby("faction-solaris-2", "Sol", "#AAAAAA");
    // The explicit centre (20, 20) replaces the local home, and the first offset (3, -1) gives
    // (23, 19). That spot is free, so no second candidate is tried.
    h.engine.spawnRivalFactionNearby("merchants", "Merchants", "#BBBBBB", std::nullopt, HexCoordinate{20, 20});
    h.engine.spawnRivalFactionNearby("hermits", "Hermits", "#CCCCCC", AIArchetype::defensiveHermit);
    EXPECT_EQ(h.engine.aiFactions().at("faction-solaris-2").archetype, AIArchetype::ambitiousConqueror);
    EXPECT_EQ(h.engine.aiFactions().at("merchants").archetype, AIArchetype::pragmaticMerchant);
    EXPECT_EQ(h.engine.aiFactions().at("merchants").homeCoordinate, (HexCoordinate{23, 19}));
    EXPECT_EQ(h.engine.aiFactions().at("hermits").archetype, AIArchetype::defensiveHermit);
    // (3, -1) was taken by the first rival, so the second candidate (-2, 3) is used.
    EXPECT_EQ(h.engine.aiFactions().at("hermits").homeCoordinate, (HexCoordinate{-2, 3}));
}

} // namespace
} // namespace tessavo
