#pragma once

#include "Models/AlliedTroopLoan.h"
#include "Models/CombatOddsPreview.h"
#include "Models/DiplomaticRelation.h"
#include "Models/HexCoordinate.h"
#include "Models/HexTile.h"
#include "Models/NeighborDefenseBonusBreakdown.h"
#include "Models/PlayerState.h"
#include "Models/RegionalImprovement.h"
#include "Models/TacticalWeapons.h"

#include <QMetaObject>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QObject;

namespace tessavo {

enum class FeedbackCue;
class HexInteractionStateMachine;
class Timer;

// What the tile inspector, its drawer and the tile report ask of the world and of the local player, beyond the
// selection and diplomacy parts. "Local" is the player on this device. Answered afresh at every call.
class InspectorReads {
public:
    virtual ~InspectorReads() = default;

    // Runs `changed` (in `context`) whenever an answer may differ: the world, the local player, the names shown.
    virtual std::vector<QMetaObject::Connection> observeInspectorReads(QObject* context,
                                                                       std::function<void()> changed) = 0;
    // The map's gesture, whose phase the action bars follow and whose ranged aim the drawer's cards drive.
    virtual HexInteractionStateMachine& boardInteraction() = 0;

    virtual HexTile inspectedTile(const HexCoordinate& at) = 0;
    virtual PlayerState localPlayerState() const = 0;
    virtual std::string localFactionColor() const = 0;
    // The registered player's own name; none for a player the world does not know.
    virtual std::optional<std::string> registeredPlayerName(const std::string& playerID) const = 0;
    virtual bool isRaider(const std::string& playerID) const = 0;
    // The local player's relation with this one.
    virtual DiplomaticRelation relationTo(const std::string& playerID) const = 0;
    virtual std::vector<std::string> playerIDs() const = 0;
    virtual bool isAdjacentToRegion(const HexCoordinate& at, const std::string& ownerID) = 0;
    virtual std::vector<AlliedTroopLoan> troopLoans() const = 0;

    // ---- The local player's territory ----
    virtual bool hasPlacedHomeBase() const = 0;
    virtual std::size_t localOwnedTileCount() const = 0;
    // Own tiles next to `at`.
    virtual std::size_t localNeighbourCount(const HexCoordinate& at) const = 0;
    // Steps from `at` to the nearest own tile (to the candidate base while placing it), 99 when none.
    virtual std::int64_t hexesToOwnedRegion(const HexCoordinate& at) const = 0;
    virtual std::int64_t localStructureCount(RegionalImprovement improvement) const = 0;
    // The tile's HX ceiling as it stands for the local player.
    virtual std::int64_t localTileHXCapacity(const HexCoordinate& at) = 0;
    virtual bool canWalkFoothold(const HexCoordinate& at) = 0;

    // ---- Rules the engine answers ----
    virtual double tileIncomeRate(const HexTile& tile) = 0;
    virtual std::int64_t effectiveDefense(const HexTile& tile) = 0;
    virtual NeighborDefenseBonusBreakdown defenseBreakdown(const HexTile& tile) = 0;
    virtual std::optional<CombatOddsPreview> combatOdds(const HexCoordinate& from, const HexCoordinate& to,
                                                        std::int64_t commit) = 0;
    // The local player's targets from `from`.
    virtual std::vector<HexCoordinate> rangedTargets(const HexCoordinate& from, RangedAttackKind kind) = 0;
};

// What the inspector's buttons do that no part of the view model does: the tile commands, sounds and haptics,
// and the report form's timer.
class InspectorCommands {
public:
    virtual ~InspectorCommands() = default;

    virtual void playCue(FeedbackCue cue) = 0;
    virtual std::unique_ptr<Timer> makeTimer(std::function<void()> fire) = 0;

    virtual void beginAim(RangedAttackKind kind, const HexCoordinate& from, std::int64_t commit) = 0;
    virtual void cancelAim() = 0;
    virtual void attackTile(const HexCoordinate& source, const HexCoordinate& target,
                            std::optional<std::int64_t> commit) = 0;
    virtual void claimTile(const std::optional<HexCoordinate>& source, const HexCoordinate& target) = 0;
    virtual void stackAttackSource() = 0;
    virtual void buildOnSelectedTile(RegionalImprovement improvement) = 0;
    virtual void demolishOnSelectedTile() = 0;
    // The banner shows when the engine takes the upgrade.
    virtual void upgradeStructure(const HexCoordinate& at, const std::string& successBanner) = 0;
    virtual void respawnAt(const HexCoordinate& at) = 0;
    // Deletes the world on this device and the player's data on the server.
    virtual void rePickHomeBase() = 0;
};

} // namespace tessavo
