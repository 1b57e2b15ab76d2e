#pragma once

#include "Engine/ComputerFactions.h"
#include "Models/AIFaction.h"
#include "Models/HexCoordinate.h"
#include "Models/TileTradeOffer.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tessavo {

class GameWorldEngine;

// The computer factions' logic: operations of the type itself, without state, working on the engine
// they are handed through its public operations only.
class AIRivalEngine {
public:
    AIRivalEngine() = delete;

    // The computer factions as the engine takes them in GameWorldEngineServices: these operations, shared.
    static std::shared_ptr<ComputerFactions> computerFactions();

    // ---- The turn and diplomacy ----------------------------------------------------------------------
    // Gives every computer faction that owns a tile its turn, in ascending id order, skipping the excluded
    // ids (hordes founded in this turn). Refused commands are dropped: the turn never fails.
    static void processAITurn(GameWorldEngine& engine, const std::set<std::string>& excludingPlayerIDs);
    // The anti-snowball rule: a faction of one or two tiles allies against a leader of four or more.
    static bool evaluateUnderdogCoalition(const std::string& factionID, GameWorldEngine& engine);
    // The faction's stance towards every contact, by archetype, karma and power ratio.
    static void evaluateDiplomacy(const std::string& factionID, AIArchetype archetype, GameWorldEngine& engine);

    // ---- Fortification, combat and expansion ---------------------------------------------------------
    static void executeFortification(const std::string& factionID, AIArchetype archetype, GameWorldEngine& engine);
    // At most one attack or one claim; raider hordes take their own step.
    static void executeTacticalCombatAndExpansion(const std::string& factionID, AIArchetype archetype,
                                                  GameWorldEngine& engine);
    // Up to two attacks, then one march towards the prey.
    static void executeRaiderCombatAndMarch(const std::string& factionID, GameWorldEngine& engine);
    // The tiles a horde hunts: owned by others than raiders, with no starter shield left, and in an
    // authoritative client only the local player's or a computer faction's.
    static std::vector<HexCoordinate> raiderTargetCoordinates(const std::string& factionID, GameWorldEngine& engine);

    // Whether the computer faction receiving a pending offer accepts it. Changes nothing but the wild tiles
    // its tile reads store.
    static bool evaluateTileTradeOffer(const TileTradeOffer& offer, GameWorldEngine& engine);
};

} // namespace tessavo
