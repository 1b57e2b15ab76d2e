/*
 * Builds and resets worlds: a demo region with two computer rivals, a solo world around a chosen
 * home, and an emptied world for onboarding. Both setups replace the state through startNewWorld,
 * generate tiles, register players with an empty balance and then hand out tiles, in that order,
 * because a claim adds the tile's natural resources to its owner's balance. Rivals can also be
 * spawned next to an existing player, with a strength scaled from that player's frontier. Tile
 * changes are made on a copy and take effect through tiles_.store.
 */
#include "Engine/GameWorldEngine.h"

#include "Engine/EngineSupport.h"
#include "Foundation/Numbers.h"
#include "Models/PlayerDisplayNameValidator.h"

#include <algorithm>
#include <array>

namespace tessavo {

namespace {

constexpr std::int64_t demoWorldRadius = 6;
// An exclusive bound: a tile six hexes away still counts as near, one seven away does not.
constexpr std::int64_t nearbyPowerDistance = 7;
constexpr std::int64_t minimumScaledPower = 2;
// Scaled power above this goes into the rival's HX reserve instead of its home tile.
constexpr std::int64_t maximumHomeGarrison = 4;

// The strings are borrowed pointers, so they must outlive the record; string literals do.
struct SeededFaction {
    const char* id;
    const char* name;
    const char* colorHex;
    bool isAI;
    std::int64_t hxBalance;
    HexCoordinate home;
};

} // namespace

// Swaps in a default WorldState and carries over only the members moved or copied here. Any other
// field falls back to its default, so state that should survive a new world has to be added to
// this list.
void GameWorldEngine::startNewWorld() {
    WorldState fresh;
    fresh.onboardingState = std::move(world_.onboardingState);
    fresh.playstyleMastery = std::move(world_.playstyleMastery);
    fresh.activeQuests = std::move(world_.activeQuests);
    fresh.tileBookmarks = std::move(world_.tileBookmarks);
    fresh.filteredOutOfShardEventsCount = world_.filteredOutOfShardEventsCount;
    fresh.streamingYieldManager = std::move(world_.streamingYieldManager);
    // The manager outlives the swap but not its contents. It is used without a null check, so
    // world_ must hold one whenever a new world starts.
    fresh.streamingYieldManager->reset();
    // The swap sits between two calls on tiles_: the first comes while the old tiles are still in
    // place, the second once the new ones are.
    tiles_.willReplaceAll();
    world_ = std::move(fresh);
    tiles_.reindex();
}

// ---- Ownership primitives --------------------------------------------------------------------------------

void GameWorldEngine::claimTileInternal(const HexCoordinate& coordinate, const std::string& playerID, bool isHomeBase,
                                        std::int64_t initialHX) {
    HexTile tile = tileRef(coordinate);
    // The owner's id is copied out because the tile's ownership is overwritten and the tile moved
    // away before the id is used for the last time.
    const std::optional<std::string> previousOwner =
        ownerOf(tile) ? std::optional<std::string>(*ownerOf(tile)) : std::nullopt;
    const bool changesHands = previousOwner && *previousOwner != playerID;

    if (changesHands) world_.playerResources[*previousOwner].subtract(tile.naturalResources);
    // Trap and siphon direction belong to the former holder's setup, so they go when a wild or
    // foreign tile is claimed and stay when the owner claims its own tile again.
    if (!previousOwner || changesHands) {
        tile.trap.reset();
        tile.siphonPreferredDirection.reset();
    }
    const std::int64_t capacity = maxTileHXCapacity(coordinate, playerID);
    tile.ownership = TileOwnership::owned(playerID);
    tile.isHomeBase = isHomeBase;
    // At least 1 HX, but never above capacity: with a capacity of 5, a request for 0 gives 1 and a
    // request for 9 gives 5.
    tile.hx = std::min(capacity, std::max<std::int64_t>(initialHX, 1));
    tile.walkProgress = 1.0;
    tile.lastTendedTurn = world_.currentTurn;
    tile.turnsNeglected = 0;
    tile.discoveredByPlayerIDs.insert(playerID);
    // Copied before the tile is moved into the store, since the balance is credited afterwards.
    const ResourceBundle natural = tile.naturalResources;
    tiles_.store(std::move(tile));

    if (PlayerState* player = findPlayer(playerID)) player->footstepVisitedCoordinates.erase(coordinate);
    world_.playerResources[playerID].add(natural);
    // Runs last, when the tile is stored under its new owner and both balances are settled.
    if (changesHands) handleRaiderTileCaptured(*previousOwner, coordinate, playerID, now());
}

// Founds a home without the bookkeeping of claimTileInternal: no previous owner is debited or
// reported, and trap, walk progress and tending fields stay as they are. Attack and defense start
// at zero.
void GameWorldEngine::assignInitialHomeTile(const HexCoordinate& at, const std::string& playerID,
                                            std::int64_t initialHX) {
    HexTile tile = tileRef(at);
    const std::int64_t capacity = maxTileHXCapacity(at, playerID);
    tile.ownership = TileOwnership::owned(playerID);
    tile.isHomeBase = true;
    tile.hx = std::min(capacity, std::max<std::int64_t>(initialHX, 1));
    tile.attackLevel = 0;
    tile.defenseLevel = 0;
    tile.discoveredByPlayerIDs.insert(playerID);
    const ResourceBundle natural = tile.naturalResources;
    tiles_.store(std::move(tile));
    world_.playerResources[playerID].add(natural);
}

// ---- Worlds --------------------------------------------------------------------------------------------

void GameWorldEngine::setupDefaultSinglePlayerWorld() {
    ChangeScope scope(*this);
    startNewWorld();
    world_.currentTurn = 1;
    world_.lastTurnTimestamp = now();
    world_.hasPlacedHomeBase = true;
    const HexCoordinate origin{0, 0};
    world_.subscribedShards = {origin.shardID()};
    for (const auto& hex : origin.hexesWithin(demoWorldRadius))
        tiles_.store(HexTile::generateWildTile(hex, std::nullopt, std::nullopt));

    const auto seedPlayer = [&](const SeededFaction& f) {
        registerPlayer(makeSeededPlayer(f.id, f.name, f.colorHex, f.isAI, f.hxBalance, f.home, true,
                                        f.home.hexesWithin(visionRadius_)));
        // Must come before the player's first tile is assigned; clearing the balance later would
        // wipe the natural resources that tile brought in.
        world_.playerResources[f.id] = ResourceBundle();
    };

    const SeededFaction local{localPlayerID, "You (Explorer)", "#EC4899", false, 3, {0, 0}};
    seedPlayer(local);
    assignInitialHomeTile(local.home, local.id, 2);

    // Each outpost adjoins its faction's home on the side facing the player. In axial distance
    // both homes lie three hexes from the origin and both outposts two, well inside the demo
    // radius.
    const struct {
        SeededFaction faction;
        AIArchetype archetype;
        HexCoordinate outpost;
    } rivals[] = {
        {{"faction-solaris", "Solaris Guild", "#F59E0B", true, 2, {3, -1}}, AIArchetype::ambitiousConqueror, {2, 0}},
        {{"faction-vanguard", "Azure Vanguard", "#06B6D4", true, 2, {-2, 3}}, AIArchetype::defensiveHermit, {-1, 2}},
    };
    for (const auto& rival : rivals) {
        const auto& f = rival.faction;
        seedPlayer(f);
        world_.aiFactions.insert_or_assign(f.id, AIFaction(f.id, f.name, rival.archetype, f.colorHex, f.home));
        assignInitialHomeTile(f.home, f.id, 2);
        claimTileInternal(rival.outpost, f.id, false, 1);
    }

    // Replaces the quests startNewWorld carried over, whereas the solo setup keeps them if there
    // are any.
    world_.activeQuests = defaultRegionalQuests();
    seedPublicLandmarks();
    syncPlaystyleMasteryFromOnboarding(std::nullopt);
    applyBuilderStartingBonusIfNeeded(localPlayerID);
    emitShardEvent(origin.shardID(), origin,
                   "Initialized Tessavo Region at Home Base " + origin.description() +
                       ". Earned initial tile resources!");
}

void GameWorldEngine::setupSoloPlayerWorld(const SoloWorldSetup& setup) {
    ChangeScope scope(*this);
    const HexCoordinate& home = setup.at;
    startNewWorld();
    // Turns start at 1, so zero and negative values become 1 while 5 stays 5.
    world_.currentTurn = setup.initialTurn < 2 ? 1 : setup.initialTurn;
    world_.lastTurnTimestamp = setup.initialLastTurnTimestamp;
    world_.hasPlacedHomeBase = true;
    world_.subscribedShards = {home.shardID()};
    for (const auto& hex : home.hexesWithin(visionRadius_))
        tiles_.store(HexTile::generateWildTile(hex, std::nullopt, std::nullopt));

    std::string name = PlayerDisplayNameValidator::normalize(setup.displayName);
    // Normalizing can leave nothing of the entered name, and the player still needs one to show.
    if (name.empty()) name = "You";
    registerPlayer(makeSeededPlayer(localPlayerID, name, "#06B6D4", false, 3, home, setup.isPrivacySafe,
                                    home.hexesWithin(visionRadius_)));
    world_.playerResources[localPlayerID] = ResourceBundle();
    assignInitialHomeTile(home, localPlayerID, 1);

    // Onboarding progress survives startNewWorld, so the step is completed only while it is the
    // current one.
    if (onboarding().tutorial.currentStep == TutorialStep::claimHub)
        modifyOnboardingState([](OnboardingState& state) { state.completeTutorialStep(TutorialStep::claimHub); });
    if (world_.activeQuests.empty()) world_.activeQuests = defaultRegionalQuests();
    syncPlaystyleMasteryFromOnboarding(std::nullopt);
    applyBuilderStartingBonusIfNeeded(localPlayerID);
    emitShardEvent(home.shardID(), home,
                   "Established Home Base at " + home.description() +
                       " (1 HX). Stack your tile to 2+ HX to capture adjacent wild hexes!");
    // Comes last because the rival's position and strength are worked out from the home and tiles
    // set up above.
    if (setup.spawnAIRival)
        spawnAsymmetricRival("faction-solaris", "Solaris Guild", "#EF4444", AIArchetype::ambitiousConqueror, home, 1.4);
}

void GameWorldEngine::clearWorldForOnboarding() {
    // Everything persistent and transient starts afresh (the onboarding state without the extra steps of an
    // assignment); the manager is emptied in place, and the engine's settings and idle counters stay.
    ChangeScope scope(*this);
    // Taken out first, as the assignment to world_ below would otherwise drop it.
    auto manager = std::move(world_.streamingYieldManager);
    manager->reset();
    tiles_.willReplaceAll();
    // Unlike startNewWorld, this carries over no quests, bookmarks or mastery.
    world_ = WorldState();
    world_.onboardingState = OnboardingState();
    world_.streamingYieldManager = std::move(manager);
    world_.lastTurnTimestamp = now();
    tiles_.reindex();
    transient_ = TransientWorldState();
}

void GameWorldEngine::spawnRivalFactionNearby(const std::string& id, const std::string& displayName,
                                              const std::string& colorHex, std::optional<AIArchetype> archetype,
                                              std::optional<HexCoordinate> relativeTo) {
    // An explicit archetype wins. Otherwise the id decides, by a case-sensitive search:
    // "faction-solaris" gives a conqueror, an id without "solaris" a merchant.
    const AIArchetype chosen = archetype ? *archetype
                                         : (id.find("solaris") != std::string::npos ? AIArchetype::ambitiousConqueror
                                                                                    : AIArchetype::pragmaticMerchant);
    spawnAsymmetricRival(id, displayName, colorHex, chosen, relativeTo, 1.4);
}

// ---- Computer rivals -------------------------------------------------------------------------------------

std::int64_t GameWorldEngine::calculatePlayerFrontierPower(const HexCoordinate& near, const std::string& playerID) {
    // Adds up HX, attack and defense over the player's border tiles near the given hex. With no
    // tile nearby it considers all owned tiles, and with no border among those considered it
    // measures them all. A player without tiles counts as 2.
    const std::vector<HexTile> owned = ownedTiles(playerID);
    if (owned.empty()) return 2;

    std::vector<HexTile> considered;
    for (const HexTile& tile : owned)
        if (tile.coordinate.distance(near) < nearbyPowerDistance) considered.push_back(tile);
    if (considered.empty()) considered = owned;

    std::vector<HexTile> frontier;
    for (const HexTile& tile : considered) {
        // One neighbour not owned by the player is enough; stopping there keeps a tile from being
        // added, and later summed, more than once.
        for (const auto& neighbour : tile.coordinate.neighbors()) {
            if (!isOwnedBy(tileRef(neighbour), playerID)) {
                frontier.push_back(tile);
                break;
            }
        }
    }
    const std::vector<HexTile>& measured = frontier.empty() ? considered : frontier;
    std::int64_t power = 0;
    // Saturating, since the frontier may hold any number of tiles.
    for (const HexTile& tile : measured) power = saturatingAdd(power, tile.hx + tile.attackLevel + tile.defenseLevel);
    return std::max<std::int64_t>(power, 1);
}

// Places a rival near the given hex, or near the local player's home if none is given, then
// registers it, funds it and gives it a garrisoned home tile.
AIFaction GameWorldEngine::spawnAsymmetricRival(const std::string& id, const std::string& displayName,
                                                const std::string& colorHex, AIArchetype archetype,
                                                const std::optional<HexCoordinate>& relativeTo,
                                                double powerMultiplier) {
    HexCoordinate anchor{0, 0};
    if (relativeTo)
        anchor = *relativeTo;
    else if (const PlayerState* local = findPlayer(localPlayerID))
        anchor = local->homeBaseCoordinate;

    // Listed in order of preference. Around an anchor at (0, 0) they are (3, -1), (-2, 3), (2, 2)
    // and (-3, 1).
    const std::array<HexCoordinate, 4> candidates{{{anchor.q + 3, anchor.r - 1},
                                                   {anchor.q - 2, anchor.r + 3},
                                                   {anchor.q + 2, anchor.r + 2},
                                                   {anchor.q - 3, anchor.r + 1}}};
    HexCoordinate home = candidates[0];
    for (const auto& candidate : candidates) {
        if (isWildTile(tileRef(candidate))) {
            home = candidate;
            break;
        }
    }

    const std::int64_t basePower = calculatePlayerFrontierPower(home, localPlayerID);
    // With a multiplier of 1.4, a base of 5 scales to 7, split into a garrison of 4 and a reserve
    // of 3. A base of 1 rounds to 1, is raised to 2, and gives a garrison of 2 with the minimum
    // reserve of 1.
    const std::int64_t scaled =
        std::max(roundHalfAwayFromZero(static_cast<double>(basePower) * powerMultiplier), minimumScaledPower);
    const std::int64_t garrison = std::min(scaled, maximumHomeGarrison);
    const std::int64_t reserve = std::max<std::int64_t>(scaled - garrison, 1);

    const auto visible = home.hexesWithin(visionRadius());
    registerPlayer(makeSeededPlayer(id, displayName, colorHex, /*isAI=*/true, reserve, home,
                                    /*isPrivacySafeHomeBase=*/true, visible));

    ResourceBundle starting;
    starting.set(ResourceType::wood, 2);
    starting.set(ResourceType::stone, 2);
    starting.set(ResourceType::water, 1);
    // Set before the home tile is assigned, so that the tile's natural resources are added on top.
    setPlayerResources(id, starting);

    for (const auto& hex : visible) tileRef(hex);
    assignInitialHomeTile(home, id, garrison);
    world_.subscribedShards.insert(home.shardID());

    AIFaction faction(id, displayName, archetype, colorHex, home);
    world_.aiFactions.insert_or_assign(id, faction);

    emitShardEvent(home.shardID(), home,
                   "🚩 Rival faction '" + displayName + "' (" + std::string(tessavo::displayName(archetype)) + " " +
                       std::string(badgeEmoji(archetype)) + ") established outpost at " + home.description() + " (" +
                       std::to_string(garrison) + " HX, reserve: " + std::to_string(reserve) +
                       " HX, scaled power: " + std::to_string(scaled) + ")!");
    // The caller gets its own copy; changing it does not alter the entry in world_.aiFactions.
    return faction;
}

// ---- Landmarks -----------------------------------------------------------------------------------------

void GameWorldEngine::seedPublicLandmarks() {
    // Positions follow the local player's home, so the player must be registered first; without
    // one they are laid out around (0, 0). For a home there, the landmarks stand at (1, -2) and
    // (-2, 2).
    const PlayerState* local = findPlayer(localPlayerID);
    const HexCoordinate home = local ? local->homeBaseCoordinate : HexCoordinate{0, 0};
    seedPublicLandmark({home.q + 1, home.r - 2},
                       LandmarkInfo("Grand Civic Plaza", LandmarkCategory::civicMonument,
                                    "+2 Turn HX to controlling faction", 2));
    seedPublicLandmark({home.q - 2, home.r + 2},
                       LandmarkInfo("Centennial Botanical Reserve", LandmarkCategory::publicPark,
                                    "+2 Turn HX to controlling faction", 2));
}

void GameWorldEngine::seedPublicLandmark(const HexCoordinate& at, const LandmarkInfo& info) {
    // Only the landmark is replaced; owner, HX and the rest of the tile are stored back unchanged.
    HexTile tile = tileRef(at);
    tile.landmark = info;
    tiles_.store(std::move(tile));
}

} // namespace tessavo
