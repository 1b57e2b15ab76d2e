#pragma once

// The authoritative in-memory world: one class, its definitions split by concern over
// GameWorldEngine<Concern>.cpp (state and queries, capacity, economy, diplomacy, quests, setup, vision,
// siege, bookmarks, raiders) and Commands/. The engine is synchronous and holds no lock: callers
// serialise every call (the application calls from its main thread).

#include "Engine/ActionableMove.h"
#include "Engine/AuthoritativeShardState.h"
#include "Engine/ComputerFactions.h"
#include "Engine/EngineCaches.h"
#include "Engine/EngineRecords.h"
#include "Engine/GameWorldEngineServices.h"
#include "Engine/GameWorldSnapshot.h"
#include "Engine/GameWorldStateAccess.h"
#include "Engine/SoloWorldSetup.h"
#include "Engine/TileStore.h"
#include "Engine/WorldBaselines.h"
#include "Engine/WorldChange.h"
#include "Engine/WorldState.h"
#include "Foundation/Clock.h"
#include "Foundation/Date.h"
#include "Foundation/LocationCoordinate.h"
#include "Foundation/Random.h"
#include "Foundation/UUID.h"
#include "Models/AIFaction.h"
#include "Models/AlliedTroopLoan.h"
#include "Models/CombatOddsPreview.h"
#include "Models/CombatResolution.h"
#include "Models/DiplomaticRelation.h"
#include "Models/HexCoordinate.h"
#include "Models/HexShardID.h"
#include "Models/HexTile.h"
#include "Models/LandmarkInfo.h"
#include "Models/NeighborDefenseBonusBreakdown.h"
#include "Models/Onboarding/OnboardingState.h"
#include "Models/Onboarding/Playstyle.h"
#include "Models/Onboarding/PlaystyleMasteryState.h"
#include "Models/Onboarding/RegionalQuest.h"
#include "Models/PlayerState.h"
#include "Models/RaiderCamp.h"
#include "Models/RaiderIncursionEvent.h"
#include "Models/RaiderPatrol.h"
#include "Models/RaiderTuning.h"
#include "Models/RegionShardEvent.h"
#include "Models/RegionalImprovement.h"
#include "Models/ResourceBundle.h"
#include "Models/StreamingYieldManager.h"
#include "Models/TacticalWeapons.h"
#include "Models/TileBookmark.h"
#include "Models/TileTradeOffer.h"
#include "Models/TradeRoute.h"
#include "Models/WorldTileQuery.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

namespace tessavo {

struct GameAction;

class GameWorldEngine : public WorldTileQuery, public GameWorldStateAccess {
public:
    // ---- Tuning constants ----------------------------------------------------------------------------
    static constexpr const char* localPlayerID = "player-local";
    static constexpr std::int64_t defaultVisionRadius = 2;
    static constexpr double turnDurationSeconds = 60.0;
    static constexpr std::int64_t baseReserveHXCap = 30;
    static constexpr std::int64_t maxReserveHXVaultCeiling = 90;
    static constexpr std::int64_t activeWindowIdleTurns = 15;
    static constexpr std::int64_t idleTaperMaxTurns = 30;
    static constexpr std::int64_t conquestBountyHX = 1;
    static constexpr std::int64_t raiderTileBountyHX = 2;
    static constexpr std::int64_t raiderCampClearBonusHX = 3;
    static constexpr std::int64_t strideStreakInterval = 3;
    static constexpr std::int64_t strideStreakBonusHX = 1;
    static constexpr std::int64_t defaultMaxTileHX = 10;
    static constexpr std::int64_t settlerReserveHXCost = 5;
    static constexpr std::int64_t respawnStarterReserveHX = 5;
    static constexpr std::int64_t respawnStarterShieldTurns = 6;
    static const ResourceBundle& settlerResourceCost();

    // ---- Records of the engine's own ----------------------------------------------------------------
    using TriggeredMineEvent = tessavo::TriggeredMineEvent;
    using FirstContactRival = tessavo::FirstContactRival;
    using TickHXCredit = tessavo::TickHXCredit;
    using Region = PlayerRegion;

    // ---- Construction --------------------------------------------------------------------------------
    explicit GameWorldEngine(bool seedDefaultWorld = false, std::int64_t visionRadius = defaultVisionRadius,
                             GameWorldEngineServices services = {});
    GameWorldEngine(const GameWorldEngine&) = delete;
    GameWorldEngine& operator=(const GameWorldEngine&) = delete;

    Date now() const { return clock_->now(); }
    UUID makeUUID() { return UUID::generate(*random_); }

    // ---- State (read; writes through the setters and the operations below) -------------------------
    // The world's plain reads and writes come from GameWorldStateAccess; here are the engine's settings and
    // the writes that keep what depends on them in step.
    std::int64_t visionRadius() const { return visionRadius_; }
    void setVisionRadius(std::int64_t radius) { visionRadius_ = radius; }
    bool hasPlacedHomeBase() const override { return world_.hasPlacedHomeBase; }
    const std::map<std::string, std::int64_t>& idleTurnsByPlayer() const { return idleTurnsByPlayer_; }
    const std::function<double()>& combatRollProvider() const { return combatRollProvider_; }
    void setCombatRollProvider(std::function<double()> provider);
    bool isAuthoritativeMultiplayerClient() const { return isAuthoritativeMultiplayerClient_; }
    void setIsAuthoritativeMultiplayerClient(bool value) { isAuthoritativeMultiplayerClient_ = value; }

    const LocationCoordinate2D& gridAnchor() const { return gridAnchor_; }
    void setGridAnchor(LocationCoordinate2D v) { gridAnchor_ = v; }
    // Adds the faction, or replaces the one with its id.
    void setAIFaction(AIFaction faction);
    void setStreamingYieldManager(std::shared_ptr<StreamingYieldManager> manager);

    // Assigning or changing the onboarding state re-syncs the playstyle mastery and the builder bonus
    // (not while a snapshot is being restored).
    void setOnboardingState(OnboardingState state);
    void modifyOnboardingState(const std::function<void(OnboardingState&)>& change);

    // ---- Tile queries --------------------------------------------------------------------------------
    // The stored tile; a hex never seen before gets its deterministic wild tile, which is stored.
    HexTile tile(const HexCoordinate& at);
    // The same without a copy: the reference stays valid until that tile is erased.
    const HexTile& tileRef(const HexCoordinate& at);
    std::vector<HexTile> ownedTiles(const std::string& playerID) const override;
    std::size_t ownedTileCount(const std::string& playerID) const;
    // Owned tiles at distance 1, strongest stack first (HX, then HX + attack; ties keep q, r order).
    std::vector<HexTile> adjacentOwnedTiles(const std::string& playerID, const HexCoordinate& to) const;

    // ---- Shard event log -----------------------------------------------------------------------------
    static constexpr std::size_t maxShardEventLogCount = 40;
    void emitShardEvent(const HexShardID& shardID, const std::optional<HexCoordinate>& coordinate,
                        const std::string& message, const std::optional<std::string>& eventType = std::nullopt,
                        const std::optional<std::map<std::string, std::string>>& payload = std::nullopt);

    // ---- Player registry and world mutators ----------------------------------------------------------
    void registerPlayer(const PlayerState& player);
    void addPlayer(const PlayerState& player) { registerPlayer(player); }
    void setPlayerResources(const std::string& playerID, const ResourceBundle& bundle);
    void setTile(const HexTile& tile);
    void grantResources(const ResourceBundle& bundle, const std::string& playerID);
    void grantBonusHX(std::int64_t amount, const std::string& playerID);
    std::string playerDisplayName(const std::string& playerID) const;
    // The registered player, or nullptr; the pointer stays valid until that player is removed.
    const PlayerState* player(const std::string& playerID) const { return findPlayer(playerID); }
    void removeFactionState(const std::string& factionID);
    void clearLatestFirstContact() { transient_.latestFirstContactRival.reset(); }

    // ---- Tile capacity -------------------------------------------------------------------------------
    std::int64_t maxTileHXCapacity(const HexCoordinate& coordinate,
                                   const std::optional<std::string>& playerID = std::nullopt);
    void sanitizeTileCapacities();
    void unlockMaxTileHXCapacity(const std::string& playerID, std::int64_t newLimit);

    // ---- Reserve-HX economy --------------------------------------------------------------------------
    void recordPlayerActivity(const std::string& playerID);
    double passiveYieldMultiplier(const std::string& playerID) const;
    double perMinuteHXRate(const std::string& playerID);
    // What one owned tile adds to its owner's rate: nothing under siege, else the base, the home base's,
    // a Market's from its neighbours and a landmark's bonus.
    double tilePerMinuteHXRate(const HexTile& tile);
    double effectivePerMinuteHXRate(const std::string& playerID);
    std::int64_t turnHXIncome(const std::string& playerID);
    std::int64_t hourlyHXIncome(const std::string& playerID) { return turnHXIncome(playerID); }
    std::int64_t maxReserveHXCapacity(const std::string& playerID) const;
    double marketNeighborIncome(const HexTile& tile);
    std::int64_t tradeRouteIncome(const std::string& playerID) const;
    std::int64_t addReserveHX(std::int64_t amount, const std::string& playerID, bool respectVaultCap);
    TickHXCredit creditTickHXIncome(const std::string& playerID);
    ResourceBundle resources(const std::string& playerID) const;

    // ---- Diplomacy and karma -------------------------------------------------------------------------
    static std::string relationPairKey(const std::string& a, const std::string& b);
    DiplomaticRelation diplomaticRelation(const std::string& a, const std::string& b) const;
    // The local player's standing with a faction.
    DiplomaticRelation diplomaticRelation(const std::string& factionID) const;
    void setDiplomaticRelation(DiplomaticRelation relation, const std::string& a, const std::string& b);
    bool isAllied(const std::string& a, const std::string& b) const;
    std::int64_t adjustDiplomacyKarma(const std::string& playerID, std::int64_t delta,
                                      const std::optional<std::string>& reason = std::nullopt);
    void proposePact(const std::string& factionID, const std::string& playerID);
    void formCoalition(const std::string& factionID, const std::string& playerID);
    void breakPact(const std::string& factionID, const std::string& playerID);
    void declareWar(const std::string& factionID, const std::string& playerID);

    // ---- Quests, first contact and playstyle progression ---------------------------------------------
    static std::vector<RegionalQuest> defaultRegionalQuests();
    void evaluateQuests(const std::string& playerID);
    std::vector<RegionalQuest> prioritizedActiveQuests() const;
    std::optional<RegionalQuestClaimResult> claimCompletedQuest(const std::string& questID, const std::string& playerID);
    void claimQuestReward(const std::string& questID, const std::string& playerID);
    std::optional<Region> regionCenterAndRadius(const std::string& playerID) const;
    PlaystyleMasteryState effectivePlaystyleMastery() const;
    void selectPlaystyle(Playstyle style);
    std::optional<std::int64_t> awardPlaystyleXP(std::int64_t xp, bool questCompleted);

    // ---- World setup and seeding ---------------------------------------------------------------------
    void setupDefaultSinglePlayerWorld();
    void clearWorldForOnboarding();
    void setupSoloPlayerWorld(const SoloWorldSetup& setup);
    void spawnRivalFactionNearby(const std::string& id, const std::string& displayName, const std::string& colorHex,
                                 std::optional<AIArchetype> archetype = std::nullopt,
                                 std::optional<HexCoordinate> relativeTo = std::nullopt);
    // Creates and registers a computer faction near the anchor (else the local home, else the origin), scaled
    // to the local player's nearby power.
    AIFaction spawnAsymmetricRival(const std::string& id, const std::string& displayName, const std::string& colorHex,
                                   AIArchetype archetype, const std::optional<HexCoordinate>& relativeTo,
                                   double powerMultiplier);
    // A player's strength near a place: HX, attack and defence of its nearby frontier tiles; at least 1,
    // and 2 for a player without tiles.
    std::int64_t calculatePlayerFrontierPower(const HexCoordinate& near, const std::string& playerID);
    // Library use (computer factions, raiders): makes the tile the player's home tile.
    void assignInitialHomeTile(const HexCoordinate& at, const std::string& playerID, std::int64_t initialHX);
    void seedPublicLandmarks();
    void seedPublicLandmark(const HexCoordinate& at, const LandmarkInfo& info);

    // ---- Vision, discovery and frontier --------------------------------------------------------------
    std::int64_t effectiveVisionRadius(const std::string& playerID,
                                       std::optional<std::int64_t> baseRadius = std::nullopt) const;
    std::optional<std::int64_t> minDistanceToOwned(const HexCoordinate& coordinate, const std::string& playerID) const;
    bool isAdjacentToOwnedTile(const HexCoordinate& coordinate, const std::string& playerID) const;
    std::vector<HexTile> adjacentWildTiles(const std::string& playerID);
    std::vector<HexTile> frontierTiles(const std::string& playerID) { return adjacentWildTiles(playerID); }
    std::vector<HexTile> ownedAndAdjacentWildTiles(const std::string& playerID);
    std::vector<HexTile> ownedAndFrontierTiles(const std::string& playerID) {
        return ownedAndAdjacentWildTiles(playerID);
    }
    std::vector<HexTile> discoveredTiles(const std::string& playerID,
                                         std::optional<std::int64_t> visionRadius = std::nullopt);
    void updateTileGeographyBiome(const HexCoordinate& at, TerrainBiome biome,
                                  const std::optional<HexCoordinate>& globalSeedCoordinate, bool allowOwnedMutation);
    void lockPreviewTileTerrain(const HexCoordinate& at, TerrainBiome biome, const ResourceBundle& naturalResources);

    // ---- Siege, encirclement and neglect -------------------------------------------------------------
    std::set<HexCoordinate> detectEncircledPockets();
    std::set<HexCoordinate> updateSiegeStatus();
    void evaluateStewardshipDecay();

    // ---- Tile bookmarks and faction customization ----------------------------------------------------
    std::optional<TileBookmark> bookmark(const HexCoordinate& coordinate) const;
    bool isBookmarked(const HexCoordinate& coordinate) const { return world_.tileBookmarks.count(coordinate) != 0; }
    bool canBookmarkTile(const HexCoordinate& coordinate, const std::string& playerID) const;
    std::optional<TileBookmark> setTileBookmark(const HexCoordinate& at, const std::string& name, TileBookmarkTag tag,
                                                const std::string& playerID);
    void removeTileBookmark(const HexCoordinate& at) { world_.tileBookmarks.erase(at); }
    std::vector<TileBookmark> sortedTileBookmarks() const;
    // factionColorHex none keeps the colour; avatarColorHex: outer none keeps, inner none clears.
    void setFactionCustomization(const std::string& playerID, const std::optional<std::string>& factionColorHex,
                                 const std::optional<std::optional<std::string>>& avatarColorHex);

    // ---- Raiders (GameWorldEngineRaiders.cpp, GameWorldEngineRaiderSpawn.cpp) ------------------------
    bool isRaiderFaction(const std::string& factionID) const;
    // Raider factions that still own a tile, ascending by identity.
    std::vector<AIFaction> activeRaiderFactions() const;
    // The turn's raider step: clears the server's camp lists, drops hordes without tiles and founds the
    // hordes that are due; returns those it founded.
    std::vector<AIFaction> processRaidersTick(Date now);
    std::vector<AIFaction> spawnBalancedRaiderFactionsIfNeeded(Date now);
    RaiderTuning::StartingPower proportionalRaiderStartingPower(const HexCoordinate& near) const;
    std::optional<AIFaction> spawnRaiderFaction(const HexCoordinate& at, std::optional<std::int64_t> strengthHX,
                                                std::optional<std::int64_t> reserveHX, Date now);
    std::optional<AIFaction> spawnRaiderFactionNearby(std::optional<HexCoordinate> relativeTo,
                                                      std::optional<std::int64_t> strengthHX,
                                                      std::optional<std::int64_t> reserveHX, Date now);
    void recordRaiderAttackEvent(const std::string& raiderName, const HexCoordinate& coordinate,
                                 const std::string& victimID, std::int64_t hxDelta, bool wasCaptured, Date now);
    bool handleRaiderTileCaptured(const std::string& previousOwnerID, const HexCoordinate& at,
                                  const std::string& byPlayerID, Date now);
    bool hasRaiderPresence(const HexCoordinate& at) const;
    std::optional<RaiderCamp> raiderCamp(const HexCoordinate& at) const;
    std::optional<RaiderPatrol> raiderPatrol(const HexCoordinate& at) const;
    bool isOuterBorderTile(const HexCoordinate& coordinate, const std::string& ownerID) const;

    // ---- Commands, turn pipeline, snapshot and reconciliation are added by their own files ----------

    // ---- Reinforcement, claims and transfers (Commands/ClaimsAndTransfers.cpp) -------------------------
    void reinforceTile(const std::string& playerID, const HexCoordinate& coordinate, std::int64_t hxSpent);
    void claimWildTile(const std::string& playerID, const std::optional<HexCoordinate>& source,
                       const HexCoordinate& target);
    std::int64_t transferFriendlyHX(const std::string& playerID, const HexCoordinate& source,
                                    const HexCoordinate& target);
    bool canPlayerReach(const std::string& playerID, const HexCoordinate& target) const;
    bool canPlayerCaptureFromAdjacentTile(const std::string& playerID, const HexCoordinate& target,
                                          const std::optional<HexCoordinate>& preferredSource = std::nullopt);

    // ---- Tactical attack and combat odds (Commands/TacticalAttack.cpp) ---------------------------------
    CombatResolution launchTacticalAttack(const std::string& playerID, const HexCoordinate& sourceCoordinate,
                                          const HexCoordinate& targetCoordinate, std::int64_t committedHX);
    std::int64_t effectiveAttackScore(const HexTile& from, std::int64_t committedHX,
                                      const std::string& attackerID) const;
    std::int64_t effectiveDefense(const HexTile& tile);
    NeighborDefenseBonusBreakdown neighborDefenseBreakdown(const HexTile& tile);
    std::optional<CombatOddsPreview> calculateCombatOdds(const HexCoordinate& from, const HexCoordinate& to,
                                                         std::optional<std::int64_t> committedHX = std::nullopt);

    // ---- Tile upgrades and structures (Commands/Structures.cpp) ----------------------------------------
    void upgradeTile(const std::string& playerID, const HexCoordinate& coordinate, std::int64_t attackDelta,
                     std::int64_t defenseDelta, std::int64_t hxCost);
    void buildImprovement(const std::string& playerID, const HexCoordinate& coordinate,
                          RegionalImprovement improvement);
    std::int64_t upgradeStructure(const HexCoordinate& at, const std::string& playerID);
    void demolishStructure(const HexCoordinate& at, const std::string& playerID);
    std::int64_t ownedStructureCount(RegionalImprovement of, const std::string& playerID) const;
    std::int64_t buildStackCompressionCost(RegionalImprovement improvement, const std::string& playerID) const;
    std::int64_t buildMinimumTileHX(RegionalImprovement improvement, const std::string& playerID) const;

    // ---- Settler hubs, respawn and home relocation (Commands/Settlers.cpp) -----------------------------
    void foundSettlerHub(const std::string& playerID, const HexCoordinate& target);
    void comebackRespawn(const std::string& playerID, const HexCoordinate& target);
    void respawnWipedPlayer(const std::string& playerID, const HexCoordinate& at);
    bool isPlayerWipedOut(const std::string& playerID) const;
    void relocateHomeBase(const std::string& playerID, const HexCoordinate& newCoordinate, bool isPrivacySafe);

    // ---- Stride walking, walk progress and footholds (Commands/Stride.cpp, Commands/StrideFootholds.cpp)
    void startStride(const std::string& playerID, const HexCoordinate& originTile);
    // A progress increment makes the step addWalkProgress on the destination.
    void stepStride(const std::string& playerID, const HexCoordinate& destinationTile,
                    std::optional<double> progressIncrement = std::nullopt);
    void toggleStrideAutoClaim(const std::string& playerID, bool enabled);
    void endStride(const std::string& playerID);
    HexTile recordWalkProgress(const std::string& playerID, const HexCoordinate& coordinate, double progress);
    HexTile addWalkProgress(const std::string& playerID, const HexCoordinate& coordinate, double increment);
    void claimUnderfootTile(const std::string& playerID);
    void establishFootstepFoothold(const std::string& playerID, const HexCoordinate& target);
    std::int64_t footstepFootholdCost(const std::string& playerID) const;
    bool canEstablishFootstepFoothold(const std::string& playerID, const HexCoordinate& target);
    std::vector<HexTile> unestablishedFootholds(const std::string& playerID);

    // ---- World snapshot (GameWorldEngineSnapshot.cpp) ---------------------------------------------------
    // A value copy of the persistent world with the caller's map anchor; changes nothing.
    GameWorldSnapshot exportSnapshot(double anchorLatitude, double anchorLongitude) const;
    // Replaces the persistent world; everything the snapshot does not hold stays as it was. A kept snapshot
    // is copied straight into the engine, a temporary one moved.
    void restore(const GameWorldSnapshot& from);
    void restore(GameWorldSnapshot&& from);
    // Takes another engine's whole state: the world, the latest outcomes, the activity counters and the
    // settings; the services (clock, randomness, computer factions) stay this engine's. Runs that must start
    // from one prepared world each take a copy.
    void copyStateFrom(const GameWorldEngine& other);

    // ---- Change feed and rollback points (GameWorldEngineChanges.cpp) -----------------------------------
    using WorldChangeObserver = std::function<void(const WorldChange&)>;
    // Told once after each command, turn, catch-up, restore, reset or merge that changed anything; work
    // inside a ChangeScope is told once, when the outermost scope ends. The observer must not throw, and
    // must not call back into the engine's writes.
    void setWorldChangeObserver(WorldChangeObserver observer) { worldChangeObserver_ = std::move(observer); }
    // Grows with every tile write the observer is not told of (made outside any command or scope).
    std::uint64_t unreportedTileWrites() const { return tiles_.unrecordedWrites(); }

    // Folds everything the engine does while it lives into one report (scopes nest).
    class ChangeScope {
    public:
        explicit ChangeScope(GameWorldEngine& engine) : engine_(engine) { engine_.openChangeScope(nullptr); }
        // Opened on a rollback point taken just before, with nothing changed since: the scope compares with
        // the point's copy of the world instead of taking one of its own.
        ChangeScope(GameWorldEngine& engine, const WorldRollbackPoint& justTaken) : engine_(engine) {
            engine_.openChangeScope(&justTaken);
        }
        ~ChangeScope() { engine_.closeChangeScope(); }
        // The world is back as it was when the outermost scope opened (a refused command rolled back):
        // the tiles written so far are not reported. Does nothing in a nested scope.
        void discard() { engine_.discardChanges(); }
        ChangeScope(const ChangeScope&) = delete;
        ChangeScope& operator=(const ChangeScope&) = delete;

    private:
        GameWorldEngine& engine_;
    };

    // See WorldRollbackPoint.
    using RollbackPoint = WorldRollbackPoint;
    RollbackPoint captureRollbackPoint();
    // Whether this engine can still roll back to the point (it was taken here and not rolled back past).
    bool holdsRollbackPoint(const RollbackPoint& point) const { return tiles_.holds(point.tiles); }
    // The world as restoring a snapshot exported at the point gives it; the point and every later one stop
    // holding. Throws std::logic_error for a point this engine does not hold.
    void rollBack(const RollbackPoint& point);
    // What exporting the snapshot at the point (with the anchor of then) gave. Throws std::logic_error
    // when the engine is gone or no longer holds the point.
    static GameWorldSnapshot snapshotAt(const RollbackPoint& point);
    // Each coordinate written since the point with the tile it held then (nullptr: none), in the order first
    // written; nullopt when the tiles were replaced as a whole since.
    std::optional<std::vector<std::pair<HexCoordinate, const HexTile*>>>
    tilesWrittenSince(const RollbackPoint& point) const {
        return tiles_.writtenSince(point.tiles);
    }

    // ---- Reconciliation with the server's shard state (GameWorldEngineReconciliation.cpp) ---------------
    // Merges a pull of the server's shard state: the server's tiles, players, relations, trades and raiders
    // replace the local ones, the protected coordinates stay untouched, and the shared turn clock moves
    // forward. An absent optional means that kind of data was not read; the local data stays as it is.
    void reconcileAuthoritativeShardState(const AuthoritativeShardState& pull);

    // ---- Hive pulse, bombs and mines (Commands/HivePulse.cpp) ------------------------------------------
    HivePulseResolution triggerHivePulse(const std::string& playerID, const HexCoordinate& center,
                                         HivePulseVariant variant);

    // ---- Ranged attacks and siphon activation (Commands/RangedAttacks.cpp) -----------------------------
    RangedAttackResolution launchRangedAttack(const std::string& playerID, const HexCoordinate& sourceCoordinate,
                                              const HexCoordinate& targetCoordinate, RangedAttackKind kind,
                                              std::int64_t committedHX);
    // Exactly the targets the strike accepts from this source; stores the wild tiles it scans.
    std::vector<HexCoordinate> validRangedTargets(const HexCoordinate& from, RangedAttackKind kind,
                                                  const std::string& playerID);
    // Always 0. No direction keeps the stored lock.
    std::int64_t activateSiphon(const std::string& playerID, const HexCoordinate& sourceCoordinate,
                                const std::optional<std::string>& preferredDirection);

    // ---- Trade routes, resource swaps and HX sends (Commands/TradeRoutesAndSwaps.cpp) ------------------
    TradeRoute openTradeRoute(const std::string& with, const std::optional<HexCoordinate>& sourceCoordinate,
                              const std::optional<HexCoordinate>& destinationCoordinate, std::int64_t intervalTurns,
                              const ResourceBundle& offeredResources, const ResourceBundle& requestedResources,
                              const std::string& playerID);
    // An unknown route or a player who is not a party to it changes nothing.
    void closeTradeRoute(const std::string& routeId, const std::string& playerID);
    void swapResources(const std::string& with, ResourceType offered, std::int64_t offeredCount,
                       ResourceType requested, std::int64_t requestedCount, const std::string& playerID);
    void executeResourceBundleTrade(const ResourceBundle& giving, const ResourceBundle& receiving,
                                    const std::string& partnerFactionID, const std::string& playerID);
    // Returns the HX actually sent: no more than the recipient's vault has room for.
    std::int64_t sendHX(const std::string& from, const std::string& to, std::int64_t amount);
    bool hasValidTradeAnchor(const HexCoordinate& at, const std::string& ownerID);

    // ---- Ally reinforcement and troop loans (Commands/AllyTroops.cpp) ----------------------------------
    // No source tile: paid from the reserve. An offer of 0 or less does nothing.
    void reinforceAllyTile(const HexCoordinate& target, std::int64_t hxSent, const std::optional<HexCoordinate>& from,
                           const std::string& playerID);
    AlliedTroopLoan lendAlliedTroops(const std::string& playerID, const HexCoordinate& source,
                                     const HexCoordinate& target, std::int64_t hxSent);
    // Returns the HX taken off the borrower's tile.
    std::int64_t recallAlliedTroops(const std::string& playerID, const std::string& loanID);

    // ---- Tile trades (Commands/TileTrades.cpp) ---------------------------------------------------------
    // A computer recipient answers at once: the offer comes back accepted or declined.
    TileTradeOffer proposeTileTrade(const std::string& playerID, const std::string& targetFactionID,
                                    const HexCoordinate& offeredCoordinate,
                                    const std::optional<HexCoordinate>& requestedCoordinate,
                                    const ResourceBundle& offeredResources, const ResourceBundle& requestedResources);
    TileTradeOffer respondTileTrade(const std::string& playerID, const std::string& offerID, bool accept);
    bool isCoordinateAdjacentToRegion(const HexCoordinate& coordinate, const std::string& ownerID);
    std::vector<HexTile> eligibleTradeableTiles(const std::string& from, const std::string& to);

    // ---- Actionable moves and move helpers (Commands/ActionableMoves.cpp) -------------------------------
    using ActionableMoveKind = tessavo::ActionableMoveKind;
    using ActionableMoveDescriptor = tessavo::ActionableMoveDescriptor;
    // At most one suggestion per own tile of 2 HX or more, in q, r order; stores the wild tiles it reads.
    // Kept between calls: only the tiles next to those written since, and the weapon tiles, are read again.
    std::vector<ActionableMoveDescriptor> actionableTacticalMoves(const std::string& playerID);
    // How many actionableTacticalMoves lists, without the list.
    std::size_t actionableMoveCount(const std::string& playerID);
    CombatResolution attackTile(const HexCoordinate& from, const HexCoordinate& to,
                                std::optional<std::int64_t> committedHX, const std::string& playerID);
    void executeMove(const HexCoordinate& from, const HexCoordinate& to, const std::string& playerID);

    // ---- Command dispatch (Commands/CommandDispatch.cpp) -----------------------------------------------
    // Routes the action to its command; on success the actor ("server" for the turn cases) counts as
    // active. Only a tactical attack returns a resolution.
    std::optional<CombatResolution> dispatch(const GameAction& action);

    // ---- Turn pipeline, route ticks, springs and siphons, streaming yields (GameWorldEngineTurn.cpp,
    //      GameWorldEngineRouteTicks.cpp, GameWorldEngineSprings.cpp, GameWorldEngineStreaming.cpp) ----------
    static constexpr std::int64_t maxCatchUpTurns = 60;
    void processTurn();
    void processHourlyTurn() { processTurn(); }
    // Runs the turns due since the last one, at most 60; the clock moves by every due turn (the rest are
    // forfeited) and keeps the unfinished fraction of a turn. Returns the number of turns run.
    std::int64_t processElapsedTurns(Date now);
    std::int64_t processElapsedHourlyTurns(Date now) { return processElapsedTurns(now); }
    void runAIRivalTurns(const std::set<std::string>& excludingIDs);
    void processTradeRouteTicks();
    // Without a coordinate every qualifying structure acts; with one, only the structure there.
    std::int64_t processSprings(const std::optional<HexCoordinate>& onlyCoordinate = std::nullopt);
    std::int64_t processSiphons(const std::optional<HexCoordinate>& onlyCoordinate = std::nullopt);
    std::vector<StreamingYieldHarvest> tickStreamingYields(double deltaSeconds, const std::string& playerID);

private:
    friend struct GameWorldEngineTestAccess;

    const PlayerState* findPlayer(const std::string& playerID) const;
    PlayerState* findPlayer(const std::string& playerID);
    // Logs at the player's home base, or at shard (0, 0) without a coordinate when it is not registered.
    void emitAtHomeBase(const std::string& playerID, const std::string& message);
    // An empty world for a new setup; the player's onboarding, mastery, quests and bookmarks carry over, as
    // does the count of filtered events. The streaming-yield manager is emptied in place.
    void startNewWorld();
    OnboardingState& onboarding() { return *world_.onboardingState; }
    const OnboardingState& onboarding() const { return *world_.onboardingState; }

    void claimTileInternal(const HexCoordinate& coordinate, const std::string& playerID, bool isHomeBase,
                           std::int64_t initialHX);
    void revealVisionRadius(const HexCoordinate& around, const std::string& playerID);
    void evaluateFirstContactProximity(const HexCoordinate& claimedTile, const std::string& byPlayerID);
    void syncPlaystyleMasteryFromOnboarding(std::optional<Playstyle> explicitStyle);
    void applyBuilderStartingBonusIfNeeded(const std::string& playerID);
    void syncMastery(Playstyle style);
    void runOnboardingSteps();
    // Commands' shared steps.
    void completeTutorialStepIfCurrent(const std::string& playerID, TutorialStep step);
    void applyRespawnBase(const std::string& playerID, const HexCoordinate& target, const std::string& logPrefix);
    // Auto-claim, discovery and their messages when a walker enters a tile (the tile is a working copy).
    void completeStrideArrival(PlayerState& player, HexTile& tile);
    void recordRaiderIncursion(RaiderIncursionKind kind, const HexCoordinate& coordinate,
                               const std::optional<std::string>& affectedPlayerID, std::int64_t hxDelta, Date at);
    // Raiders: the camp for a new horde in the shard, 2 to 4 hexes off the nearest owned tile.
    std::optional<HexCoordinate> selectBalancedRaiderSpawnCoordinate(const HexShardID& shard,
                                                                     const std::vector<HexCoordinate>& shardOwnedCoords,
                                                                     const std::vector<HexCoordinate>& allOwnedCoords);

    // ---- Hive pulse, bombs and mines (Commands/HivePulse.cpp) ----
    struct HostileDamage {
        std::int64_t damageDealt = 0;
        bool neutralized = false;
    };
    // Unshielded, another faction's, and that faction is at war with the player or is a raider faction.
    bool isHostileTarget(const HexTile& tile, const std::string& playerID) const;
    // Checks no relation: callers decide what may be hit. A home base keeps at least 1 HX.
    HostileDamage applyHostileDamage(const HexCoordinate& at, std::int64_t damage);
    void neutralizeTileToWild(const HexCoordinate& at);

    // ---- Trade routes, resource swaps and HX sends (Commands/TradeRoutesAndSwaps.cpp) ----
    // The first Market in q, r order, else the home base; (0, 0) for an unknown id.
    HexCoordinate preferredTradeAnchorCoordinate(const std::string& factionID) const;

    // ---- Tile trades (Commands/TileTrades.cpp) ----
    void validateTileForTrade(const HexCoordinate& coord, const std::string& expectedOwnerID,
                              const std::string& recipientID);
    void transferTileOwnershipInTrade(const HexCoordinate& coord, const std::string& from, const std::string& to);

    // ---- Command dispatch (Commands/CommandDispatch.cpp) ----
    std::optional<CombatResolution> dispatchCore(const GameAction& action);

    // ---- World snapshot (GameWorldEngineSnapshot.cpp) ----
    // Takes the world as the engine's own, then re-derives what depends on it.
    void restoreWorld(WorldState&& world);
    // What a restore re-derives: the mastery from the onboarding when absent, and tile capacities.
    void rederiveAfterRestore();

    // ---- Change feed (GameWorldEngineChanges.cpp) ----
    void openChangeScope(const WorldRollbackPoint* justTaken);
    void closeChangeScope();
    void discardChanges();
    // A copy of the persistent world without its tiles (its manager shared with the engine's).
    WorldState copyWorldWithoutTiles();
    using ChangeBase = ChangeScopeBase;

    // ---- Turn pipeline helpers (GameWorldEngineTurn.cpp, GameWorldEngineSprings.cpp) ----
    void applyTreatyKarma();
    void applySiegeAttrition(const std::set<HexCoordinate>& encircled);
    std::set<std::string> runRaiderStep();
    void creditTurnIncome();
    void tickStarterShields();
    void runComputerFactionsStep(const std::set<std::string>& excludingIDs);
    std::int64_t raiseOwnedTileHX(const HexCoordinate& at, std::int64_t amount, const std::string& playerID);

    std::shared_ptr<Clock> clock_;
    std::shared_ptr<RandomSource> random_;
    std::shared_ptr<ComputerFactions> computerFactions_;

    // Settings of the engine and the activity counters: a new world, onboarding or restored, keeps them.
    std::int64_t visionRadius_;
    std::function<double()> combatRollProvider_;
    bool isAuthoritativeMultiplayerClient_ = false;
    LocationCoordinate2D gridAnchor_{37.7749, -122.4194};
    std::map<std::string, std::int64_t> idleTurnsByPlayer_;
    bool isRestoringSnapshot_ = false;

    using PocketCache = EncircledPocketCache;
    std::optional<PocketCache> pocketCache_;

    using MoveSuggestions = MoveSuggestionCache;
    std::optional<MoveSuggestions> moveSuggestions_;
    // The player's suggestions brought up to date; nullptr for an unknown player.
    const std::map<HexCoordinate, ActionableMoveKind>* refreshMoveSuggestions(const std::string& playerID);
    std::optional<ActionableMoveKind> actionableMoveAt(const HexTile& tile, const std::string& playerID);
    // Adds the tiles of the territory's closed pockets to `encircled`, pocket by pocket in the territory's order.
    void findEncircledPockets(const std::string& owner, const TileStore::OwnedSet& territory,
                              std::vector<HexCoordinate>& encircled);

    WorldChangeObserver worldChangeObserver_;
    int changeScopeDepth_ = 0;
    std::optional<ChangeBase> changeBase_;
};

} // namespace tessavo
