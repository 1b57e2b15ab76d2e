#pragma once

#include "Foundation/Date.h"
#include "Models/DiplomaticRelation.h"
#include "Models/HexCoordinate.h"
#include "Models/HexTile.h"
#include "Models/PlayerState.h"
#include "Models/RegionShardEvent.h"
#include "Models/RegionalImprovement.h"
#include "Models/TileBookmark.h"
#include "ViewModels/ChangeSettling.h"
#include "ViewModels/RegionDashboardTab.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tessavo {

class GameFeedback;

// The two destructive developer tools, as the hub's and the settings' confirmations run them.
class DeveloperResetCommands {
public:
    virtual ~DeveloperResetCommands() = default;
    virtual void clearPlayerData() = 0;
    virtual void resetServer() = 0;
};

// What the World hub reads and asks beyond the inbox, sync status, privacy and camera parts.
class RegionDashboardSource : public DeveloperResetCommands {
public:
    virtual Date now() const = 0;
    virtual GameFeedback& feedback() const = 0;

    // ---- Tabs and the danger zone ----
    virtual RegionDashboardTab selectedDashboardTab() const = 0;
    virtual bool isDeveloperModeUnlocked() const = 0;
    virtual std::int64_t onlinePlayersCount() const = 0;

    // ---- My region ----
    // The engine's local player, or before any home base a placeholder.
    virtual PlayerState localPlayer() const = 0;
    virtual std::string effectivePlayerDisplayName() const = 0;
    virtual std::string localFactionColorHex() const = 0;
    virtual std::string localAvatarColorHex() const = 0;
    virtual std::int64_t currentTurn() const = 0;
    virtual std::int64_t turnIncome() const = 0;
    virtual std::size_t ownedTileCount(const std::string& playerID) const = 0;
    // The local player's least tile HX and stack compression cost for building `structure`.
    virtual std::int64_t buildMinimumTileHX(RegionalImprovement structure) const = 0;
    virtual std::int64_t buildStackCompressionCost(RegionalImprovement structure) const = 0;
    virtual std::vector<TileBookmark> sortedTileBookmarks() const = 0;
    virtual std::optional<TileBookmark> bookmark(const HexCoordinate& hex) const = 0;
    virtual HexTile tile(const HexCoordinate& at) const = 0;

    // ---- Players and feed ----
    virtual std::vector<PlayerState> dashboardPlayers() const = 0;
    virtual DiplomaticRelation diplomaticRelation(const std::string& factionID) const = 0;
    virtual bool isPlayerOnline(const PlayerState& player, Date at) const = 0;
    virtual bool canJumpToBase(const PlayerState& player) const = 0;
    virtual std::vector<RegionShardEvent> mergedShardFeed() const = 0;
    // This device's player id on the server.
    virtual std::string ownRemotePlayerID() const = 0;
    virtual std::optional<std::string> playerDisplayName(const std::string& playerID) const = 0;

    // ---- Commands ----
    virtual void setSelectedDashboardTab(RegionDashboardTab value) = 0;
    virtual void setIsShowingRegionSheet(bool value) = 0;
    virtual void refreshShardFeed(bool force) = 0;
    virtual void unlockDeveloperMode() = 0;
    virtual void flyToPlayerBase(const QString& playerID) = 0;
    virtual void flyToShardEvent(const QString& eventID) = 0;
    virtual void removeTileBookmark(const HexCoordinate& at) = 0;
    virtual void setCustomFactionColor(const QString& hex) = 0;
    virtual void setCustomAvatarColorway(const std::optional<std::string>& hex) = 0;
    virtual void openDisplayNameEditor() = 0;

    // Calls `changed` when any of the above may read differently, while `context` lives.
    virtual ChangeLinks followRegionDashboard(QObject* context, std::function<void()> changed) = 0;
};

} // namespace tessavo
