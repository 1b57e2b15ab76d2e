#pragma once

#include "Foundation/Date.h"
#include "Foundation/LocationCoordinate.h"
#include "Models/DiplomaticRelation.h"
#include "Models/HexCoordinate.h"
#include "Models/HexShardID.h"
#include "Models/PlayerState.h"
#include "Models/RegionShardEvent.h"
#include "ViewModels/RegionDashboardTab.h"
#include "ViewModels/WorldReads.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tessavo {

class SupabaseGameServiceClient;
class SyncStatusPart;

// The World hub, owned by the game view model: whether it shows, its tab, the feed the backend last sent and its
// throttled refresh, who counts as online, the players list, and the camera flights to a player's base or a feed
// event. It reads the world and the sync's bookkeeping, and asks the rest of the view model only what `Sources`
// names. Main thread only.
class WorldHubPart : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The game view model's world hub part")

    Q_PROPERTY(bool isShowingRegionSheet READ isShowingRegionSheet WRITE setIsShowingRegionSheet
                   NOTIFY isShowingRegionSheetChanged)
    // The tab's raw value (myRegion, players, shardFeed).
    Q_PROPERTY(QString selectedDashboardTab READ qmlSelectedDashboardTab WRITE qmlSetSelectedDashboardTab
                   NOTIFY selectedDashboardTabChanged)
    Q_PROPERTY(QVariantList remoteShardFeed READ qmlRemoteShardFeed NOTIFY remoteShardFeedChanged)

public:
    static constexpr double shardFeedRefreshIntervalSeconds = 10;
    static constexpr std::int64_t shardFeedReadLimit = 50;

    // What the hub asks of the view model; each is answered at the time of the call.
    struct Sources {
        std::function<Date()> now;
        // The engine's local player, or before any home base a placeholder.
        std::function<PlayerState()> localPlayer;
        std::function<bool()> isPlacingHomeBase;
        std::function<LocationCoordinate2D()> anchorCoordinate;
        std::function<HexShardID()> activeCanonicalShardID;
        // This device's player id on the server.
        std::function<std::string()> ownRemotePlayerID;
        // Switching servers replaces the client: the feed reads from the one in use when it starts.
        std::function<std::shared_ptr<SupabaseGameServiceClient>()> serviceClient;
        std::function<void()> syncShardNow;
        // Closes the hub, flies the camera to the hex and selects it.
        std::function<void(const HexCoordinate&)> flyFromHub;
    };

    // `syncStatus` keeps the feed's throttle and the backend reset generation; it outlives the part.
    WorldHubPart(std::unique_ptr<const WorldReads> world, SyncStatusPart& syncStatus, Sources sources,
                 QObject* parent = nullptr);
    ~WorldHubPart() override;

    // ---- State ----
    bool isShowingRegionSheet() const { return isShowingRegionSheet_; }
    void setIsShowingRegionSheet(bool value);
    RegionDashboardTab selectedDashboardTab() const { return selectedDashboardTab_; }
    void setSelectedDashboardTab(RegionDashboardTab value);
    const std::vector<RegionShardEvent>& remoteShardFeed() const { return remoteShardFeed_; }
    void setRemoteShardFeed(std::vector<RegionShardEvent> value);
    // False while the application is inactive or the system asleep: presence is not refreshed then.
    bool isAppActiveForPresence() const { return isAppActiveForPresence_; }
    void setIsAppActiveForPresence(bool value) { isAppActiveForPresence_ = value; }

    // ---- Opening the hub ----
    // Shows the hub on `tab` and reads the feed at once.
    void openDashboard(RegionDashboardTab tab);
    // `tab` is the tab's raw value; an unknown one does nothing.
    Q_INVOKABLE void openDashboard(const QString& tab);
    // A sync of the shard started by hand; without a connection it retries the connection.
    Q_INVOKABLE void syncShardNow();

    // ---- Players and presence ----
    // The human players: the local one first, then the others by name (localised, case-insensitive).
    std::vector<PlayerState> dashboardPlayers() const;
    // The local player plus the humans seen within 180 seconds of the latest pull (when recent) or now.
    std::int64_t onlinePlayersCount() const;
    bool isPlayerOnline(const PlayerState& player, Date at) const;
    DiplomaticRelation diplomaticStanding(const std::string& factionID) const;
    // Nobody without a base; the local player unless placing it; others once scouted or as coalition allies.
    bool canJumpToBase(const PlayerState& player) const;
    void flyToPlayerBase(const PlayerState& player);
    Q_INVOKABLE void flyToPlayerBase(const QString& playerID);

    // ---- Shard feed ----
    // The remote events, then the engine's own log; one per id (the first wins), newest first.
    std::vector<RegionShardEvent> mergedShardFeed() const;
    void flyToShardEvent(const RegionShardEvent& event);
    Q_INVOKABLE void flyToShardEvent(const QString& eventID);
    // Reads the newest events of the connected (else the active) shard into remoteShardFeed; unless forced,
    // not within 10 seconds of the previous refresh. A failed read keeps the previous feed.
    Q_INVOKABLE void refreshShardFeed(bool force);

signals:
    void isShowingRegionSheetChanged();
    void selectedDashboardTabChanged();
    void remoteShardFeedChanged();

private:
    QString qmlSelectedDashboardTab() const;
    void qmlSetSelectedDashboardTab(const QString& rawValue);
    QVariantList qmlRemoteShardFeed() const;

    std::unique_ptr<const WorldReads> world_;
    SyncStatusPart& syncStatus_;
    Sources sources_;
    bool isShowingRegionSheet_ = false;
    RegionDashboardTab selectedDashboardTab_ = RegionDashboardTab::myRegion;
    std::vector<RegionShardEvent> remoteShardFeed_;
    bool isAppActiveForPresence_ = true;
};

} // namespace tessavo
