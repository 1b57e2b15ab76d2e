/*
 * Tests what a player sees of the hex world, what counts as territory and frontier, and how a
 * tile's terrain feeds its owner's resources. Each test builds a fresh EngineHarness, places
 * tiles, players and walks by hand, then queries the engine and compares coordinates, often with
 * exact counts. Setup order matters: soloWorld drops the territory set before it, and the
 * discovery query stays empty until a home base exists. Queries can also store the tiles they
 * list, so tile counts are part of what is checked.
 */
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

using test::EngineHarness;
using test::local;

// Keeps the input order, so comparing the result or calling is_sorted on it also checks the order
// in which the engine listed the tiles.
std::vector<HexCoordinate> coordinatesOf(const std::vector<HexTile>& tiles) {
    std::vector<HexCoordinate> out;
    for (const auto& t : tiles) out.push_back(t.coordinate);
    return out;
}

std::vector<HexCoordinate> sorted(std::vector<HexCoordinate> v) {
    std::sort(v.begin(), v.end());
    return v;
}

bool contains(const std::vector<HexCoordinate>& v, const HexCoordinate& c) {
    return std::find(v.begin(), v.end(), c) != v.end();
}

// Fills only the three route fields and leaves the rest at their defaults. With a path the origin
// is its first step, so walking at (21, 0) along (19, 0), (21, 0) starts from (19, 0); with an
// empty path the walk starts where it stands.
StrideSession walkAt(const HexCoordinate& at, std::vector<HexCoordinate> path) {
    StrideSession stride;
    // The path is read here because it is moved into the session two lines down.
    stride.originTile = path.empty() ? at : path.front();
    stride.currentTile = at;
    stride.pathCoordinates = std::move(path);
    return stride;
}

TEST(GameWorldEngineVision, ExplorerTierThreeSeesFurtherOnlyWhileWalking) {
    EngineHarness h;
    h.soloWorld();
    h.addPlayer("rival", true);
    // The rival is walking too, so its unchanged radius of 2 shows that the mastery set on the
    // engine does not reach other players.
    h.player("rival").activeStride = walkAt({0, 0}, {{0, 0}});
    h.engine.setPlaystyleMastery(PlaystyleMasteryState(Playstyle::explorer, 300, 3, 0));
    EXPECT_EQ(h.engine.effectiveVisionRadius("rival"), 2);
    EXPECT_EQ(h.engine.effectiveVisionRadius(local), 2);
    h.player(local).activeStride = walkAt({0, 0}, {{0, 0}});
    EXPECT_EQ(h.engine.effectiveVisionRadius(local), 3);
    // The second argument replaces the base radius and the walking bonus still adds one: 5 + 1 =
    // 6.
    EXPECT_EQ(h.engine.effectiveVisionRadius(local, 5), 6);
    // The walk is still active here, so the drop back to 2 comes from tier 2 alone.
    h.engine.setPlaystyleMastery(PlaystyleMasteryState(Playstyle::explorer, 150, 2, 0));
    EXPECT_EQ(h.engine.effectiveVisionRadius(local), 2);
}

TEST(GameWorldEngineVision, DistanceAndAdjacencyToTerritory) {
    EngineHarness h;
    h.soloWorld();
    EXPECT_EQ(h.engine.minDistanceToOwned({0, 0}, local), 0);
    // Axial hex distance is the largest of |q|, |r| and |q + r|: for (3, -1) that is the largest
    // of 3, 1 and 2.
    EXPECT_EQ(h.engine.minDistanceToOwned({3, -1}, local), 3);
    // A player who owns nothing has no distance at all, which callers must tell apart from 0, the
    // distance on an owned tile.
    EXPECT_FALSE(h.engine.minDistanceToOwned({0, 0}, "ghost").has_value());
    // Adjacent means a distance of exactly 1, so the owned tile itself does not count as its own
    // neighbour.
    EXPECT_FALSE(h.engine.isAdjacentToOwnedTile({0, 0}, local));
    EXPECT_TRUE(h.engine.isAdjacentToOwnedTile({1, -1}, local));
    EXPECT_FALSE(h.engine.isAdjacentToOwnedTile({2, 0}, local));
}

TEST(GameWorldEngineVision, FrontierIsTheWildRingAndStoresItsTiles) {
    EngineHarness h;
    h.addPlayer("a", false);
    h.addPlayer("b", false);
    h.own({10, 10}, "a");
    const auto frontier = h.engine.adjacentWildTiles("a");
    EXPECT_EQ(coordinatesOf(frontier), sorted(HexCoordinate{10, 10}.neighbors()));
    // Asking for the frontier stores its six wild tiles next to the owned one, hence 7.
    EXPECT_EQ(h.engine.tiles().size(), 7u);
    EXPECT_EQ(coordinatesOf(h.engine.frontierTiles("a")), coordinatesOf(frontier));

    // The rival's tile and the player's second tile both lay on the first frontier. Both must
    // leave it, one for being foreign and the other for being owned, while (10, 12) joins as a
    // neighbour of (10, 11).
    h.own({11, 10}, "b");
    h.own({10, 11}, "a");
    const auto after = coordinatesOf(h.engine.adjacentWildTiles("a"));
    EXPECT_FALSE(contains(after, {11, 10}));
    EXPECT_FALSE(contains(after, {10, 11}));
    EXPECT_TRUE(contains(after, {10, 12}));
    EXPECT_TRUE(std::is_sorted(after.begin(), after.end()));

    // Before a home base is placed the combined list is empty.
    EXPECT_TRUE(h.engine.ownedAndAdjacentWildTiles("a").empty());
    h.soloWorld({40, 40});
    // The tile is claimed again because soloWorld starts the territory over. The 7 below is this
    // tile and its six neighbours; the earlier claim at (10, 11) would have made it larger.
    h.own({10, 10}, "a");
    const auto combined = coordinatesOf(h.engine.ownedAndFrontierTiles("a"));
    EXPECT_EQ(combined.size(), 7u);
    EXPECT_TRUE(std::is_sorted(combined.begin(), combined.end()));
}

TEST(GameWorldEngineVision, DiscoveredTilesShowOwnDiscsHumansAlliesAndRevealedHordes) {
    EngineHarness h;
    h.soloWorld({0, 0});
    // Clearing the stored discoveries leaves only the radius 2 disc around the home tile: 1 + 6 +
    // 12 = 19.
    h.player(local).discoveredCoordinates.clear();
    EXPECT_EQ(h.engine.discoveredTiles(local).size(), 19u);

    h.addPlayer("human", false, {30, 0});
    h.own({30, 0}, "human");
    h.addPlayer("bot", true, {-30, 0});
    h.own({-30, 0}, "bot");
    h.addPlayer("ally", true, {0, 30});
    h.own({0, 30}, "ally");
    h.player("ally").discoveredCoordinates = {HexCoordinate{0, 40}};
    h.engine.setDiplomaticRelation(DiplomaticRelation::coalitionAlly, local, "ally");

    const auto seen = coordinatesOf(h.engine.discoveredTiles(local));
    EXPECT_TRUE(contains(seen, {30, 0}));     // human territory
    EXPECT_FALSE(contains(seen, {31, 0}));    // but not its surroundings
    EXPECT_FALSE(contains(seen, {-30, 0}));   // computer territory out of view
    EXPECT_TRUE(contains(seen, {0, 32}));     // within 2 of the ally's tile
    EXPECT_TRUE(contains(seen, {0, 40}));     // the ally's discoveries
    // The parts are the own disc, the one human tile, the ally's disc and the ally's single
    // distant discovery, 40 in all. They lie far enough apart that none overlap.
    EXPECT_EQ(seen.size(), 19u + 1u + 19u + 1u);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));

    // One raider tile in view shows the whole horde.
    const std::string horde = "raider-horde-2_0_5";
    h.addPlayer(horde, true, {2, 0});
    // At distance 2 this tile sits on the rim of the home disc, which is what brings the far tile
    // at (50, 50) into the list. That far tile comes without its surroundings.
    h.own({2, 0}, horde);
    h.own({50, 50}, horde);
    const auto withRaiders = coordinatesOf(h.engine.discoveredTiles(local));
    EXPECT_TRUE(contains(withRaiders, {50, 50}));
    EXPECT_FALSE(contains(withRaiders, {51, 50}));
    EXPECT_TRUE(h.engine.tiles().count({0, 40}));
}

TEST(GameWorldEngineVision, DiscoveredTilesIncludeFootstepsAndTheWalk) {
    EngineHarness h;
    h.soloWorld();
    h.player(local).footstepVisitedCoordinates = {HexCoordinate{20, 0}};
    h.player(local).activeStride = walkAt({21, 0}, {{19, 0}, {21, 0}});
    // Tier 3 widens the walker's disc from 2 to 3, so (24, 0) is just inside and (25, 0), 4 away
    // from (21, 0), is outside.
    h.engine.setPlaystyleMastery(PlaystyleMasteryState(Playstyle::explorer, 300, 3, 0));
    const auto seen = coordinatesOf(h.engine.discoveredTiles(local));
    for (HexCoordinate c : {HexCoordinate{20, 0}, HexCoordinate{19, 0}, HexCoordinate{24, 0}})
        EXPECT_TRUE(contains(seen, c)) << c.description(); // (24, 0) is within 3 of the walker
    EXPECT_FALSE(contains(seen, {25, 0}));
    EXPECT_TRUE(h.engine.discoveredTiles("ghost").size() > 0); // human territory even for an unknown viewer

    // This world has an owned tile but no home base, and the missing home base alone keeps the
    // list empty.
    EngineHarness before;
    before.addPlayer("a", false);
    before.own({0, 0}, "a");
    EXPECT_TRUE(before.engine.discoveredTiles("a").empty());
}

TEST(GameWorldEngineVision, RevealMarksTheDiscAsDiscoveredWithoutTouchingThePlayer) {
    EngineHarness h;
    h.addPlayer("a", false);
    GameWorldEngineTestAccess::reveal(h.engine, {5, 5}, "a");
    EXPECT_EQ(h.engine.tiles().size(), 19u);
    for (const auto& hex : HexCoordinate{5, 5}.hexesWithin(2))
        EXPECT_TRUE(h.engine.tile(hex).discoveredByPlayerIDs.count("a"));
    // The discovery is recorded on the tiles only, so code that needs the player's own set must
    // not expect reveal to fill it.
    EXPECT_TRUE(h.engine.players().at("a").discoveredCoordinates.empty());
}

TEST(GameWorldEngineVision, GeographyBiomeMovesTheOwnersResources) {
    EngineHarness h;
    h.soloWorld();
    const HexTile home = h.engine.tile({0, 0});
    // Picks a biome that differs from the generated one, so the update below is a real change
    // whichever biome the home tile received.
    const TerrainBiome other = home.biome == TerrainBiome::desert ? TerrainBiome::forestAndJungle
                                                                   : TerrainBiome::desert;
    // With the last argument false the tile must stay as it was; the same call with true applies
    // the change.
    h.engine.updateTileGeographyBiome({0, 0}, other, std::nullopt, false);
    EXPECT_EQ(h.engine.tile({0, 0}), home);

    h.engine.updateTileGeographyBiome({0, 0}, other, std::nullopt, true);
    // The expected tile is built from the earlier copy with the tile's own method, so the engine
    // must give the same result and change nothing else on it.
    HexTile expected = home;
    expected.applyClassifiedBiome(other, std::nullopt);
    EXPECT_EQ(h.engine.tile({0, 0}), expected);
    EXPECT_EQ(h.engine.resources(local), expected.naturalResources);

    // A wild tile changes without any player's resources moving.
    const ResourceBundle before = h.engine.resources(local);
    ResourceBundle stone;
    stone.set(ResourceType::stone, 3);
    h.engine.lockPreviewTileTerrain({9, 9}, TerrainBiome::cobblestone, stone);
    EXPECT_EQ(h.engine.tile({9, 9}).biome, TerrainBiome::cobblestone);
    EXPECT_EQ(h.engine.tile({9, 9}).naturalResources, stone);
    EXPECT_EQ(h.engine.resources(local), before);

    // The home is the only owned tile, so the owner's total must become exactly this bundle.
    // Adding the new yield without taking off the old one would leave more than 3 stone.
    h.engine.lockPreviewTileTerrain({0, 0}, TerrainBiome::cobblestone, stone);
    EXPECT_EQ(h.engine.resources(local), stone);
}

} // namespace
} // namespace tessavo
