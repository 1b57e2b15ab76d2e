/*
 * Runs a game world engine through one reconcile call after another and checks what it keeps,
 * replaces or drops when the server's state comes in. A test seeds a fresh harness, copies
 * whatever it needs from before, fills a Pull, sends it with `into`, and then reads the engine
 * back. Seeding and copying have to come before the pull, because the pull rewrites the state they
 * read. The tests share no state, so they can run in any order.
 */
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

using test::EngineHarness;
using test::local;

// One pull of the server's state; every optional kind of data absent unless a test sets it.
struct Pull {
    // These three are not optional, so leaving them empty is itself a statement: the server has no
    // tiles, players or resources to report. The first test relies on this to have records pruned.
    std::vector<HexTile> tiles;
    std::vector<PlayerState> players;
    std::map<std::string, ResourceBundle> resources;
    // For the optional kinds, absent and empty differ. An absent list means the pull says nothing
    // of that kind, so trade routes, for instance, stay as the engine holds them.
    std::optional<std::map<std::string, DiplomaticRelation>> diplomacy;
    std::optional<std::map<std::string, DiplomaticRelation>> pairwise;
    std::optional<std::vector<TradeRoute>> routes;
    std::optional<std::vector<AlliedTroopLoan>> loans;
    std::optional<std::vector<TileTradeOffer>> offers;
    std::optional<std::vector<RaiderCamp>> camps;
    std::optional<std::vector<RaiderPatrol>> patrols;
    // Without a shared turn, the engine's turn counter and last-turn stamp stay put.
    std::optional<std::int64_t> sharedTurn;
    std::optional<Date> sharedLastTurnAt;
    // When set, the turn counter still follows the server, but the turns between are not played
    // out, so nothing is credited for them.
    bool alignOnly = false;
    bool allowRemovingLocal = false;
    std::unordered_set<HexCoordinate> protectedCoordinates;
    // Left empty unless a test sets it, and an empty function is handed on as it is.
    std::function<bool(const HexCoordinate&)> inSyncedShards;

    // Sends the fields without changing them, so a test can alter one Pull and send it again. The
    // designated initialisers must follow the declaration order of the parameter struct, or the
    // call does not compile.
    void into(GameWorldEngine& engine) const {
        engine.reconcileAuthoritativeShardState({.remoteTiles = tiles,
                                                 .remotePlayers = players,
                                                 .remotePlayerResources = resources,
                                                 .remoteDiplomacy = diplomacy,
                                                 .remotePairwiseDiplomacy = pairwise,
                                                 .remoteTradeRoutes = routes,
                                                 .remoteAlliedLoans = loans,
                                                 .remoteTileTradeOffers = offers,
                                                 .remoteRaiderCamps = camps,
                                                 .remoteRaiderPatrols = patrols,
                                                 .sharedTurn = sharedTurn,
                                                 .sharedLastTurnAt = sharedLastTurnAt,
                                                 .alignSharedTurnClockOnly = alignOnly,
                                                 .allowRemovingMissingLocalOwnedTiles = allowRemovingLocal,
                                                 .protectedCoordinates = protectedCoordinates,
                                                 .isCoordinateInSyncedShards = inSyncedShards});
    }
};

// Starts from a generated wild tile, so biome and natural resources are filled in for the
// coordinate; a test that depends on those has to set them itself.
HexTile ownedTile(const HexCoordinate& at, const std::string& owner, std::int64_t hx = 2) {
    HexTile tile = HexTile::generateWildTile(at);
    tile.ownership = TileOwnership::owned(owner);
    tile.hx = hx;
    return tile;
}

// The local player is the owner in every route built here; tests vary the id and the partner
// alone.
TradeRoute route(const std::string& id, const std::string& partner) {
    TradeRoute r;
    r.id = id;
    r.ownerFactionId = local;
    r.partnerFactionId = partner;
    return r;
}

TEST(Reconciliation, AnEmptyPullPrunesWhatTheServerNoLongerHas) {
    // Both modes get the same world and the same empty pull. They part over the computer faction:
    // the authoritative client drops it and its home tile, while the other mode keeps both.
    for (const bool authoritative : {false, true}) {
        EngineHarness h;
        h.soloWorld();
        h.engine.setIsAuthoritativeMultiplayerClient(authoritative);
        h.engine.spawnRivalFactionNearby("faction-solaris", "Solaris", "#EF4444", AIArchetype::pragmaticMerchant,
                                         HexCoordinate{0, 0});
        // A raider needs a player record, a faction record and a tile. Unlike Solaris, it goes in
        // both modes.
        h.engine.registerPlayer(test::makePlayer("ai_raider_1", "Raiders", true, {9, 0}));
        h.engine.setAIFaction(AIFaction{"ai_raider_1", "Raiders", AIArchetype::raiderHorde, "#E63946", {9, 0}});
        h.own({9, 0}, "ai_raider_1");
        h.addPlayer("player-bob", false, {6, 0});
        h.own({6, 0}, "player-bob");
        // A marker to show that pruning clears the owner of a tile but not the list of those who
        // discovered it.
        h.editTile({6, 0}, [](HexTile& t) { t.discoveredByPlayerIDs = {"x"}; });
        // Read before the pull, since the authoritative run removes the faction and a later lookup
        // with `at` could throw.
        const HexCoordinate solarisHome = h.engine.aiFactions().at("faction-solaris").homeCoordinate;
        // The partner is a player who is about to be pruned. The route must survive that, because
        // the pull carries no route list.
        h.engine.setTradeRoutes({route("r1", "player-bob")});
        const auto turn = h.engine.currentTurn();
        const auto stamp = h.engine.lastTurnTimestamp();
        const auto relations = h.engine.diplomaticRelations();

        Pull{}.into(h.engine);

        EXPECT_TRUE(h.engine.players().count(local));
        EXPECT_FALSE(h.engine.players().count("player-bob"));
        EXPECT_FALSE(h.engine.players().count("ai_raider_1"));
        EXPECT_EQ(h.engine.players().count("faction-solaris"), authoritative ? 0u : 1u);
        EXPECT_TRUE(isWildTile(h.engine.tile({6, 0})));
        EXPECT_EQ(h.engine.tile({6, 0}).discoveredByPlayerIDs, std::set<std::string>{"x"});
        EXPECT_TRUE(isWildTile(h.engine.tile({9, 0})));
        // Wild exactly when the flag is set, so one line covers both modes.
        EXPECT_EQ(isWildTile(h.engine.tile(solarisHome)), authoritative);
        EXPECT_TRUE(isOwnedBy(h.engine.tile({0, 0}), local)) << "local tiles stay unless removal is allowed";
        EXPECT_EQ(h.engine.tradeRoutes().size(), 1u);
        EXPECT_EQ(h.engine.currentTurn(), turn);
        EXPECT_EQ(h.engine.lastTurnTimestamp(), stamp);
        // Relations are compared in this mode alone, because here the computer faction stays and
        // its relation with it.
        if (!authoritative) {
            EXPECT_EQ(h.engine.diplomaticRelations(), relations);
        }
    }
}

TEST(Reconciliation, ProtectedCoordinatesAreLeftAlone) {
    EngineHarness h;
    h.soloWorld();
    h.engine.spawnRivalFactionNearby("faction-solaris", "Solaris", "#EF4444", AIArchetype::pragmaticMerchant,
                                     HexCoordinate{0, 0});
    h.engine.setIsAuthoritativeMultiplayerClient(true);
    // The two tiles test two different dangers: the server claims this one for someone else, and
    // it does not send the next one at all, which for an authoritative client would otherwise turn
    // it wild.
    h.own({1, 0}, local, 4);
    h.own({2, 0}, "faction-solaris", 3);
    // Copies, not references, so they still hold the old values once the pull has run.
    const HexTile mine = h.engine.tile({1, 0});
    const HexTile theirs = h.engine.tile({2, 0});

    Pull pull;
    pull.tiles = {ownedTile({1, 0}, "player-eve"), ownedTile({0, 0}, local)};
    // The record is sent but the faction's home tile is not, so the protected tile is what it
    // still holds on the map.
    PlayerState solaris = h.engine.players().at("faction-solaris");
    pull.players = {solaris};
    pull.protectedCoordinates = {{1, 0}, {2, 0}};
    pull.into(h.engine);

    // Only the local player's vision may mark them discovered.
    EXPECT_EQ(h.engine.tile({1, 0}), mine);
    EXPECT_EQ(h.engine.tile({2, 0}).ownership, theirs.ownership);
    EXPECT_EQ(h.engine.tile({2, 0}).hx, theirs.hx);
    EXPECT_TRUE(h.engine.players().count("faction-solaris")) << "its protected tile keeps it in the world";
    EXPECT_FALSE(h.engine.players().count("player-eve")) << "owners at protected coordinates are not counted";
}

TEST(Reconciliation, FirstConnectionTakesTheServersHomeThenKeepsTheLocalOne) {
    EngineHarness h;
    // Registering gives the player a home coordinate but does not mark the base as placed. That
    // unset mark is what lets the first pull replace the home, balance and resources.
    h.engine.registerPlayer(test::makePlayer(local, "You", false, {0, 0}, 3));
    h.engine.setPlayerResources(local, ResourceBundle(1, 0, 0));
    ASSERT_FALSE(h.engine.hasPlacedHomeBase());

    Pull pull;
    pull.tiles = {ownedTile({5, 5}, local)};
    PlayerState row = test::makePlayer(local, "Ann", false, {5, 5}, 12);
    // Lower case and without the hash on purpose: the engine must store it as "#FF8800".
    row.factionColorHex = "ff8800";
    row.isPrivacySafeHomeBase = false;
    pull.players = {row};
    pull.resources = {{local, ResourceBundle(4, 4, 4)}};
    pull.into(h.engine);

    const PlayerState& player = h.engine.players().at(local);
    EXPECT_TRUE(h.engine.hasPlacedHomeBase());
    EXPECT_EQ(player.hxBalance, 12);
    EXPECT_EQ(player.homeBaseCoordinate, (HexCoordinate{5, 5}));
    EXPECT_FALSE(player.isPrivacySafeHomeBase);
    EXPECT_EQ(player.factionColorHex, "#FF8800");
    EXPECT_EQ(player.displayName, "Ann");
    EXPECT_TRUE(player.hasPlacedBase);
    EXPECT_EQ(h.engine.resources(local), ResourceBundle(4, 4, 4));
    // This hex is one step from the new home and was not in the pull, so it can be discovered only
    // through vision.
    EXPECT_TRUE(h.engine.tile({5, 6}).discoveredByPlayerIDs.count(local)) << "vision around the home";

    // The base now counts as placed, so the same kind of row no longer wins: the balance stays 12
    // rather than 40, the home stays at (5, 5) rather than (9, 9), and the resources stay at 4
    // each.
    row.hxBalance = 40;
    row.homeBaseCoordinate = {9, 9};
    row.factionColorHex = "#DC2626";
    pull.players = {row};
    pull.resources = {{local, ResourceBundle(9, 9, 9)}};
    pull.into(h.engine);
    // Looked up again, because the second pull ran after the earlier reference was taken.
    EXPECT_EQ(h.engine.players().at(local).hxBalance, 12);
    EXPECT_EQ(h.engine.players().at(local).homeBaseCoordinate, (HexCoordinate{5, 5}));
    EXPECT_EQ(h.engine.resources(local), ResourceBundle(4, 4, 4));
}

TEST(Reconciliation, AReservedRedFromTheServerFallsBackToTheDefaultColour) {
    EngineHarness h;
    // No base is placed, so the server's row is the one that counts, as in the test above; yet its
    // colour is one a player may not have, and the default is stored in its place.
    h.engine.registerPlayer(test::makePlayer(local, "You", false, {0, 0}));
    Pull pull;
    pull.tiles = {ownedTile({0, 0}, local)};
    PlayerState row = test::makePlayer(local, "You", false, {0, 0});
    row.factionColorHex = "#DC2626";
    pull.players = {row};
    pull.into(h.engine);
    EXPECT_EQ(h.engine.players().at(local).factionColorHex, "#00E5FF");
}

TEST(Reconciliation, TheLocalRecordTakesOnlyTrustedFields) {
    struct Case {
        std::string localName, rowName, expectedName;
        std::int64_t localKarma, rowKarma, expectedKarma;
    };
    // A local name gives way only if it is empty or the placeholder "You", and only to a real
    // name: "Zed" stays, and an empty name is not replaced by "You". Karma follows the server
    // unless the server sends 0, so 12 against 0 stays 12, 12 against 7 becomes 7, and 0 against
    // -3 becomes -3.
    for (const auto& c : std::vector<Case>{{"You", "Ann", "Ann", 12, 0, 12},
                                           {"", "Ann", "Ann", 12, 7, 7},
                                           {"You", "", "You", 0, -3, -3},
                                           {"", "You", "", 5, 5, 5},
                                           {"Zed", "Ann", "Zed", 12, 0, 12}}) {
        EngineHarness h;
        h.soloWorld({0, 0}, "x");
        h.player(local).displayName = c.localName;
        h.player(local).diplomacyKarma = c.localKarma;
        // A copy, so the comparisons below are with the values from before the pull.
        const PlayerState before = h.engine.players().at(local);
        Pull pull;
        // Home (4, 4) and balance 99 differ from the local record so that any leak of those fields
        // would show.
        PlayerState row = test::makePlayer(local, c.rowName, false, {4, 4}, 99);
        row.diplomacyKarma = c.rowKarma;
        row.lastSeenAt = Date(55);
        pull.players = {row};
        pull.tiles = {ownedTile({0, 0}, local, 1)};
        pull.into(h.engine);
        const PlayerState& after = h.engine.players().at(local);
        EXPECT_EQ(after.displayName, c.expectedName) << c.localName << "/" << c.rowName;
        EXPECT_EQ(after.diplomacyKarma, c.expectedKarma) << c.localName << "/" << c.rowName;
        EXPECT_EQ(after.lastSeenAt, Date(55));
        EXPECT_EQ(after.hxBalance, before.hxBalance);
        EXPECT_EQ(after.homeBaseCoordinate, before.homeBaseCoordinate);
        EXPECT_EQ(after.factionColorHex, before.factionColorHex);
    }
}

TEST(Reconciliation, HumanColoursThatClashWithTheLocalOneBecomeRed) {
    struct Case {
        std::string localColor, rowColor, expected;
        bool isAI;
    };
    // The comparison ignores letter case, and the default "#00E5FF" also clashes with "#06B6D4"
    // although the text differs. With a local "#123456" the same default passes. A computer player
    // keeps even an identical colour, since the change to red applies to humans.
    for (const auto& c : std::vector<Case>{{"#06B6D4", "#06b6d4", "#E63946", false},
                                           {"#06B6D4", "#00E5FF", "#E63946", false},
                                           {"#123456", "#00E5FF", "#00E5FF", false},
                                           {"#06B6D4", "#06B6D4", "#06B6D4", true},
                                           {"#06B6D4", "#AABBCC", "#AABBCC", false}}) {
        EngineHarness h;
        h.soloWorld();
        h.player(local).factionColorHex = c.localColor;
        Pull pull;
        PlayerState row = test::makePlayer("player-ann", "Ann", c.isAI, {7, 7});
        row.factionColorHex = c.rowColor;
        pull.players = {row};
        pull.tiles = {ownedTile({7, 7}, "player-ann")};
        pull.into(h.engine);
        EXPECT_EQ(h.engine.players().at("player-ann").factionColorHex, c.expected) << c.localColor << " " << c.rowColor;
        // The pull has to create the faction record itself from the row's computer flag, because
        // the harness never adds one.
        EXPECT_EQ(h.engine.aiFactions().count("player-ann"), c.isAI ? 1u : 0u);
    }
}

TEST(Reconciliation, UnknownOwnersGetStandByRecords) {
    EngineHarness h;
    h.soloWorld();
    Pull pull;
    // No player records are sent, so the engine must build one for each owner from the tile and
    // the form of the id.
    pull.tiles = {ownedTile({8, 0}, "player-9f3a"), ownedTile({9, 0}, "raider-horde-1_2_3")};
    pull.into(h.engine);

    const PlayerState& stranger = h.engine.players().at("player-9f3a");
    // The name takes its second word from the front of the id, "player", and not from the part
    // after the dash.
    EXPECT_EQ(stranger.displayName, "Player player");
    EXPECT_EQ(stranger.factionColorHex, "#E63946");
    EXPECT_FALSE(stranger.isAI);
    EXPECT_EQ(stranger.hxBalance, 3);
    EXPECT_EQ(stranger.maxTileHXLimit, 10);
    // With no record to give a home, the coordinate of the owned tile stands in for it.
    EXPECT_EQ(stranger.homeBaseCoordinate, (HexCoordinate{8, 0}));
    EXPECT_TRUE(stranger.hasPlacedBase);
    EXPECT_FALSE(h.engine.aiFactions().count("player-9f3a"));

    // An id of this form makes the owner a computer player, with a faction record beside the
    // player record and a hostile relation, although the pull has no relations in it.
    const PlayerState& raider = h.engine.players().at("raider-horde-1_2_3");
    EXPECT_EQ(raider.displayName, "Wild Raiders");
    EXPECT_TRUE(raider.isAI);
    const AIFaction& faction = h.engine.aiFactions().at("raider-horde-1_2_3");
    EXPECT_EQ(faction.archetype, AIArchetype::raiderHorde);
    EXPECT_EQ(faction.colorHex, "#E63946");
    EXPECT_EQ(faction.homeCoordinate, (HexCoordinate{9, 0}));
    EXPECT_EQ(h.engine.diplomaticRelation("raider-horde-1_2_3"), DiplomaticRelation::hostile);
    // Eight hexes from the local home, yet discovered: an owned tile sent by the server is marked
    // for the local player.
    EXPECT_TRUE(h.engine.tile({8, 0}).discoveredByPlayerIDs.count(local));
}

TEST(Reconciliation, ServerTilesMergeResourcesAndDiscoverers) {
    EngineHarness h;
    h.soloWorld();
    h.own({1, 0}, local);
    // The first amount is wood and the third is water. One wood is less than the two the tile
    // takes with it when lost, which tests the floor at zero.
    h.engine.setPlayerResources(local, ResourceBundle(1, 0, 3));
    // The biome is set by hand on both sides, because whether stored resources survive depends on
    // the biomes matching.
    h.editTile({1, 0}, [](HexTile& t) {
        t.biome = TerrainBiome::forestAndJungle;
        t.naturalResources = ResourceBundle(2, 0, 0);
        t.discoveredByPlayerIDs = {"a"};
    });
    h.editTile({2, 0}, [](HexTile& t) {
        t.biome = TerrainBiome::forestAndJungle;
        t.naturalResources = ResourceBundle(2, 0, 0);
    });

    Pull pull;
    HexTile lost = ownedTile({1, 0}, "player-eve");
    lost.biome = TerrainBiome::forestAndJungle;
    // Empty resources with an unchanged biome do not wipe the stored ones, so two wood remain on
    // the tile.
    lost.naturalResources = {};
    lost.discoveredByPlayerIDs = {"b"};
    HexTile otherBiome = HexTile::generateWildTile({2, 0});
    otherBiome.biome = TerrainBiome::desert;
    // Here the biome changes as well, so the stored wood no longer belongs to the tile and the
    // server's empty bundle is taken.
    otherBiome.naturalResources = {};
    pull.tiles = {lost, otherBiome, ownedTile({0, 0}, local)};
    pull.into(h.engine);

    const HexTile merged = h.engine.tile({1, 0});
    EXPECT_TRUE(isOwnedBy(merged, "player-eve"));
    EXPECT_EQ(merged.naturalResources, ResourceBundle(2, 0, 0));
    // The two discoverer lists are joined, and the local player is added because the tile is
    // owned.
    EXPECT_EQ(merged.discoveredByPlayerIDs, (std::set<std::string>{"a", "b", local}));
    EXPECT_EQ(h.engine.resources(local), ResourceBundle(0, 0, 3)) << "wood 1 - 2 stops at 0";
    EXPECT_EQ(h.engine.tile({2, 0}).naturalResources, ResourceBundle());
}

// A pull the size of a real one: repeats of stored tiles, changed and new tiles, coordinates sent twice (the
// later tile counts), and a few or many protected coordinates.
TEST(Reconciliation, ALargePullStoresTheLatestServerTileAtEveryUnprotectedCoordinate) {
    // Run with a small and a larger protected set, so that the result is shown not to depend on
    // how many coordinates are protected.
    for (const std::size_t protectedCount : {std::size_t{2}, std::size_t{40}}) {
        SCOPED_TRACE(protectedCount);
        EngineHarness h;
        h.soloWorld();
        h.addPlayer("player-eve", false, {30, 0});
        // The result is thrown away: asking for a tile makes the engine store it, and the
        // `before.at(hex)` lookups below need those entries.
        for (const auto& hex : HexCoordinate{0, 0}.hexesWithin(20)) h.engine.tile(hex);
        const TileStore::Map before = h.engine.tiles();

        Pull pull;
        // Both owners are sent, so the pull has no reason to prune them or to make stand-by
        // records.
        pull.players = {h.engine.players().at(local), h.engine.players().at("player-eve")};
        // The ring at distance 10 has 60 hexes, enough for both counts, and lies inside the stored
        // area, so each protected hex has an earlier state to compare with.
        for (const auto& hex : HexCoordinate{0, 0}.hexesWithin(10))
            if (hex.distance({0, 0}) == 10 && pull.protectedCoordinates.size() < protectedCount)
                pull.protectedCoordinates.insert(hex);
        std::unordered_map<HexCoordinate, HexTile> latest;
        int n = 0;
        for (const auto& hex : HexCoordinate{0, 0}.hexesWithin(30)) {
            const auto stored = before.find(hex);
            // Stored hexes are sent back unchanged; those beyond them are new to the engine.
            HexTile tile = stored != before.end() ? stored->second : HexTile::generateWildTile(hex);
            // The increment is in the left operand, so it runs for each hex even when the tile is
            // not wild.
            if (++n % 5 == 0 && isWildTile(tile)) tile = ownedTile(hex, "player-eve", 3);
            // An outdated tile goes in ahead of the real one. At n = 35 on a wild tile, the pull
            // holds one with 9 and then one with 3, and 3 is the value expected.
            if (n % 7 == 0) pull.tiles.push_back(ownedTile(hex, "player-eve", 9));
            pull.tiles.push_back(tile);
            latest.insert_or_assign(hex, tile);
        }
        pull.into(h.engine);

        // One stored tile per coordinate, so the duplicates must not add entries. A mismatch ends
        // the test before the lookups.
        ASSERT_EQ(h.engine.tiles().size(), latest.size());
        for (const auto& [hex, sent] : latest) {
            const HexTile& now = h.engine.tiles().at(hex);
            if (pull.protectedCoordinates.count(hex)) {
                EXPECT_EQ(now.ownership, before.at(hex).ownership) << hex.description();
                continue;
            }
            EXPECT_EQ(now.ownership, sent.ownership) << hex.description();
            EXPECT_EQ(now.hx, sent.hx) << hex.description();
            if (!isWildTile(sent)) {
                EXPECT_TRUE(now.discoveredByPlayerIDs.count(local)) << hex.description();
            }
            // The whole tile is compared only beyond distance 8, because closer in, vision from
            // the local home may add a discoverer to it.
            if (const auto stored = before.find(hex);
                stored != before.end() && stored->second == sent && hex.distance({0, 0}) > 8) {
                EXPECT_EQ(now, sent) << "a repeated tile stays as stored: " << hex.description();
            }
        }
    }
}

TEST(Reconciliation, MissingLocalTilesGoWildOnlyWhenAllowedAndInsideTheSyncedShards) {
    for (const bool allow : {false, true}) {
        EngineHarness h;
        h.soloWorld();
        // One missing tile lies inside the synced area and the other outside it, so the second
        // must stay owned even when removal is allowed.
        h.own({1, 0}, local);
        h.own({200, 0}, local);
        h.editTile({1, 0}, [](HexTile& t) { t.naturalResources = ResourceBundle(0, 2, 0); });
        h.engine.setPlayerResources(local, ResourceBundle(0, 5, 0));
        Pull pull;
        pull.tiles = {ownedTile({0, 0}, local)};
        pull.allowRemovingLocal = allow;
        pull.inSyncedShards = [](const HexCoordinate& c) { return c.q < 100; };
        pull.into(h.engine);
        EXPECT_EQ(isWildTile(h.engine.tile({1, 0})), allow);
        EXPECT_TRUE(isOwnedBy(h.engine.tile({200, 0}), local));
        // Losing the tile takes its two units from the stock, 5 - 2 = 3; when removal is not
        // allowed, the stock stays at 5.
        EXPECT_EQ(h.engine.resources(local), ResourceBundle(0, allow ? 3 : 5, 0));
    }
}

TEST(Reconciliation, SharedTurnClock) {
    struct Case {
        const char* name;
        // Compared with a local counter of 4, set below for each case.
        std::int64_t sharedTurn;
        std::optional<double> lastTurnAfter; // seconds after the local lastTurnTimestamp
        bool alignOnly;
        bool placed;
        std::int64_t expectedTurn;
        // How many turns the pull must play out. It is separate from the move of the counter,
        // which can jump without crediting anything.
        std::int64_t caughtUp;
        std::optional<double> expectedStampAfter; // none: the clock's now
    };
    // Elapsed time decides the catch-up, not the gap in turns: going from 4 to 10 credits three
    // turns after 200 seconds and none after 20. With no shared time the gap is used, yet 4 to 500
    // credits 144 turns, not 496. Neither the counter nor the stamp goes backwards: a shared turn
    // of 2 leaves 4, and a time 50 seconds behind leaves the stamp alone.
    const std::vector<Case> cases{
        {"three turns", 10, 200, false, true, 10, 3, 200},
        {"too soon", 10, 20, false, true, 10, 0, 0},
        {"no shared time", 500, std::nullopt, false, true, 500, 144, std::nullopt},
        {"align only", 10, 200, true, true, 10, 0, 200},
        {"align only, time behind", 10, -50, true, true, 10, 0, 0},
        {"no home base", 10, 200, false, false, 10, 0, 200},
        {"behind the local counter", 2, 200, false, true, 4, 0, 200},
    };
    for (const auto& c : cases) {
        EngineHarness h;
        h.soloWorld();
        // What the caught-up turns credit: the same world crediting one turn after each route ages.
        EngineHarness twin;
        twin.soloWorld();
        twin.engine.setTradeRoutes({route("r1", "faction-x")});
        for (std::int64_t i = 0; i < c.caughtUp; ++i) {
            twin.editRoutes([&](auto& routes) { ++routes.front().turnsActive; });
            twin.engine.creditTickHXIncome(local);
        }
        GameWorldEngineTestAccess::setCurrentTurn(h.engine, 4);
        // Each turn played out takes one off the shield, down to zero: three turns leave 0, not
        // -1.
        h.editTile({0, 0}, [](HexTile& t) { t.starterShieldTurns = 2; });
        h.engine.setTradeRoutes({route("r1", "faction-x")});
        if (!c.placed) {
            // The home-base mark is cleared by editing a snapshot and restoring it, after the
            // turn, shield and route are set, so that they are carried through.
            GameWorldSnapshot s = h.engine.exportSnapshot(0, 0);
            s.hasPlacedHomeBase = false;
            h.engine.restore(s);
        }
        // Read after the restore, because the shared times and expected stamps are all offsets
        // from this value.
        const Date stamp = h.engine.lastTurnTimestamp();
        // Moves the clock away from the stamp, so that "now" cannot be mistaken for any of the
        // offsets in the table.
        h.clock->advance(1000);
        Pull pull;
        pull.sharedTurn = c.sharedTurn;
        if (c.lastTurnAfter) pull.sharedLastTurnAt = stamp.addingTimeInterval(*c.lastTurnAfter);
        pull.alignOnly = c.alignOnly;
        // Keeps the pull's tile handling off the home tile, so a change in its shield can come
        // only from turns played out.
        pull.protectedCoordinates = {{0, 0}};
        pull.into(h.engine);

        EXPECT_EQ(h.engine.currentTurn(), c.expectedTurn) << c.name;
        EXPECT_EQ(h.engine.tradeRoutes().front().turnsActive, c.caughtUp) << c.name;
        EXPECT_EQ(h.engine.tile({0, 0}).starterShieldTurns, std::max<std::int64_t>(2 - c.caughtUp, 0)) << c.name;
        // The twin was credited turn by turn with no pull, so equal reserves show that catching up
        // pays the same as playing.
        EXPECT_EQ(h.reserve(local), twin.reserve(local)) << c.name;
        const Date expectedStamp =
            c.expectedStampAfter ? stamp.addingTimeInterval(*c.expectedStampAfter) : h.clock->now();
        EXPECT_EQ(h.engine.lastTurnTimestamp(), expectedStamp) << c.name;
    }
}

TEST(Reconciliation, TradesWithComputerFactionsStayLocal) {
    EngineHarness h;
    h.soloWorld();
    h.engine.spawnRivalFactionNearby("faction-solaris", "Solaris", "#EF4444", AIArchetype::pragmaticMerchant,
                                     HexCoordinate{0, 0});
    h.engine.setTradeRoutes({route("a", "player-bob"), route("b", "faction-solaris")});
    Pull absent;
    // The faction is sent back just as the engine holds it, which leaves the routes as the one
    // difference between the two pulls.
    absent.players = {h.engine.players().at("faction-solaris")};
    absent.tiles = h.engine.ownedTiles("faction-solaris");
    absent.into(h.engine);
    EXPECT_EQ(h.engine.tradeRoutes().size(), 2u);

    Pull given = absent;
    // The server's "b" names another partner, but the local "b" is with a computer faction and
    // wins. The local "a" is with a human, so the server's version replaces it, and "c" is new.
    given.routes = std::vector<TradeRoute>{route("b", "player-x"), route("c", "player-y"), route("a", "player-z")};
    given.into(h.engine);
    std::vector<std::string> ids;
    for (const auto& r : h.engine.tradeRoutes()) ids.push_back(r.id + ":" + r.partnerFactionId);
    // The order is the server's, not the local "a" then "b".
    EXPECT_EQ(ids, (std::vector<std::string>{"b:faction-solaris", "c:player-y", "a:player-z"}));
}

TEST(Reconciliation, AnOfferAnsweredHereStaysAnsweredOverAServerCopyStillPending) {
    using S = TileTradeOfferStatus;
    struct Case {
        const char* name;
        S local;
        S server;
        S expected;
    };
    // A local answer outlasts only a server copy that is still pending. Once the server has an
    // answer of its own, that one is stored, even if it contradicts the local one.
    const Case cases[] = {
        {"accepted here, server not told", S::accepted, S::pending, S::accepted},
        {"declined here, server not told", S::declined, S::pending, S::declined},
        {"cancelled here, server not told", S::cancelled, S::pending, S::cancelled},
        {"answered elsewhere", S::pending, S::declined, S::declined},
        {"pending on both sides", S::pending, S::pending, S::pending},
        {"the server's answer wins over a different one", S::accepted, S::cancelled, S::cancelled},
    };
    for (const auto& c : cases) {
        EngineHarness h;
        h.soloWorld();
        TileTradeOffer offer;
        offer.id = "offer-1";
        offer.proposerID = "player-bob";
        offer.recipientID = local;
        offer.status = c.local;
        h.engine.setTileTradeOffers({offer});

        TileTradeOffer copy = offer;
        copy.status = c.server;
        // An offer the engine has never seen, there to show that the local answer is carried over
        // by id and does not reach other offers.
        TileTradeOffer other = copy;
        other.id = "offer-2";
        other.status = S::pending;
        Pull pull;
        pull.offers = std::vector<TileTradeOffer>{copy, other};
        pull.into(h.engine);

        const auto& offers = h.engine.tileTradeOffers();
        // Stops the case before the two index lookups if an offer is missing; they also depend on
        // the server's order being kept.
        ASSERT_EQ(offers.size(), 2u) << c.name;
        EXPECT_EQ(offers[0].status, c.expected) << c.name;
        EXPECT_EQ(offers[1].status, S::pending) << c.name;
    }
}

TEST(Reconciliation, RelationsFromTheServer) {
    EngineHarness h;
    h.soloWorld();
    h.engine.spawnRivalFactionNearby("faction-solaris", "Solaris", "#EF4444", AIArchetype::pragmaticMerchant,
                                     HexCoordinate{0, 0});
    // A relation with a computer faction, which the server's map leaves out and which must survive
    // all the same.
    h.engine.setDiplomaticRelation(DiplomaticRelation::pact, local, "faction-solaris");
    // A relation with a player whom the server's map leaves out, so the pull must remove it.
    h.engine.setDiplomaticRelation(DiplomaticRelation::hostile, local, "player-gone");
    h.editPairwiseRelations([&](auto& relations) { relations["p<>q"] = DiplomaticRelation::pact; });
    Pull pull;
    pull.players = {h.engine.players().at("faction-solaris")};
    pull.tiles = h.engine.ownedTiles("faction-solaris");
    pull.diplomacy = std::map<std::string, DiplomaticRelation>{{"player-ann", DiplomaticRelation::tradePartner}};
    pull.pairwise = std::map<std::string, DiplomaticRelation>{{"a<>b", DiplomaticRelation::hostile}};
    pull.into(h.engine);
    EXPECT_EQ(h.engine.diplomaticRelations().count("player-gone"), 0u);
    EXPECT_EQ(h.engine.diplomaticRelation("faction-solaris"), DiplomaticRelation::pact);
    EXPECT_EQ(h.engine.diplomaticRelation("player-ann"), DiplomaticRelation::tradePartner);
    EXPECT_EQ(h.engine.diplomaticRelation(local, "player-ann"), DiplomaticRelation::tradePartner);
    // Pairwise relations are merged rather than replaced: the pair missing from the pull stays
    // beside the new one.
    EXPECT_EQ(h.engine.pairwiseDiplomaticRelations().at("p<>q"), DiplomaticRelation::pact);
    EXPECT_EQ(h.engine.pairwiseDiplomaticRelations().at("a<>b"), DiplomaticRelation::hostile);
}

} // namespace
} // namespace tessavo
