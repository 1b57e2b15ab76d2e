#pragma once

#include "Backend/ShardSyncStatus.h"
#include "Foundation/Date.h"
#include "Foundation/UUID.h"
#include "Models/DiplomaticRelation.h"
#include "Models/HexCoordinate.h"
#include "Models/HexShardID.h"
#include "ViewModels/ServerBootState.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>

namespace tessavo {

// Where the game stands with the server, owned by the game view model and written by the multiplayer sync:
// the connection, the shard, the work in flight and the sync badge, plus the sync's own bookkeeping (not
// published). The view model reads it and resets it; nothing else writes it. Main thread only.
class SyncStatusPart : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The game view model's sync status part")

    Q_PROPERTY(QString multiplayerStatus READ qmlMultiplayerStatus NOTIFY multiplayerStatusChanged)
    Q_PROPERTY(bool isMultiplayerActive READ isMultiplayerActive NOTIFY isMultiplayerActiveChanged)
    Q_PROPERTY(QString connectedShardID READ qmlConnectedShardID NOTIFY connectedShardIDChanged)
    Q_PROPERTY(QVariantMap serverBootState READ qmlServerBootState NOTIFY serverBootStateChanged)
    Q_PROPERTY(bool isServerConnected READ isServerConnected NOTIFY serverBootStateChanged)
    Q_PROPERTY(bool hasCompletedInitialServerUpload READ hasCompletedInitialServerUpload
                   NOTIFY hasCompletedInitialServerUploadChanged)
    Q_PROPERTY(qint64 presenceRevision READ presenceRevision NOTIFY presenceRevisionChanged)
    Q_PROPERTY(bool isShardPullInProgress READ isShardPullInProgress NOTIFY isShardPullInProgressChanged)
    Q_PROPERTY(bool hasRecentShardSyncError READ hasRecentShardSyncError NOTIFY hasRecentShardSyncErrorChanged)
    Q_PROPERTY(qint64 inFlightSyncCount READ inFlightSyncCount NOTIFY inFlightSyncCountChanged)
    Q_PROPERTY(QVariant lastShardSyncedAt READ qmlLastShardSyncedAt NOTIFY lastShardSyncedAtChanged)
    Q_PROPERTY(bool isBackendResetInProgress READ isBackendResetInProgress NOTIFY isBackendResetInProgressChanged)
    Q_PROPERTY(QString shardSyncStatus READ qmlShardSyncStatus NOTIFY shardSyncStatusChanged)

public:
    // What the badge needs from outside the part: the commands not yet answered by the server, and the
    // client's connection.
    struct Sources {
        std::function<std::int64_t()> unacknowledgedCommands;
        std::function<SupabaseConnectionState()> connectionState;
    };

    explicit SyncStatusPart(Sources sources, QObject* parent = nullptr);

    const std::string& multiplayerStatus() const { return multiplayerStatus_; }
    void setMultiplayerStatus(std::string value);
    bool isMultiplayerActive() const { return isMultiplayerActive_; }
    void setIsMultiplayerActive(bool value);
    const std::optional<HexShardID>& connectedShardID() const { return connectedShardID_; }
    void setConnectedShardID(const std::optional<HexShardID>& value);
    const ServerBootState& serverBootState() const { return serverBootState_; }
    void setServerBootState(ServerBootState value);
    bool isServerConnected() const { return serverBootState_.isConnected(); }
    bool hasCompletedInitialServerUpload() const { return hasCompletedInitialServerUpload_; }
    void setHasCompletedInitialServerUpload(bool value);
    std::int64_t presenceRevision() const { return presenceRevision_; }
    void setPresenceRevision(std::int64_t value);
    bool isShardPullInProgress() const { return isShardPullInProgress_; }
    void setIsShardPullInProgress(bool value);
    bool hasRecentShardSyncError() const { return hasRecentShardSyncError_; }
    void setHasRecentShardSyncError(bool value);
    std::int64_t inFlightSyncCount() const { return inFlightSyncCount_; }
    void setInFlightSyncCount(std::int64_t value);
    const std::optional<Date>& lastShardSyncedAt() const { return lastShardSyncedAt_; }
    void setLastShardSyncedAt(const std::optional<Date>& value);
    bool isBackendResetInProgress() const { return isBackendResetInProgress_; }
    void setIsBackendResetInProgress(bool value);
    // The sync badge, from the boot state, the client's connection and the work in flight.
    ShardSyncStatus shardSyncStatus() const;
    // Works the badge out again after an input outside the part may have moved (the client's connection, the
    // commands not yet answered); tells it only when it changed.
    void recheckStatus();

    // The sync's bookkeeping (not published).
    struct RecentDiplomacyMutation {
        DiplomaticRelation relation{};
        Date at;
    };
    struct Bookkeeping {
        bool isShardPullActive = false;
        // Asynchronous backend work started under an older generation drops its result.
        std::int64_t backendResetGeneration = 0;
        Date lastShardFeedFetchDate = Date::distantPast();
        Date lastPlayerPullDate = Date::distantPast();
        std::unordered_map<HexShardID, Date> lastRaiderServerTickByShard;
        std::map<std::int64_t, std::set<HexCoordinate>> inFlightOptimisticCoordinates;
        std::map<HexCoordinate, Date> recentlyAcknowledgedCoordinates;
        std::map<std::string, RecentDiplomacyMutation> recentlyMutatedDiplomacy;
        std::optional<UUID> lastHandledRaiderEventID;
    };
    Bookkeeping& bookkeeping() { return bookkeeping_; }
    const Bookkeeping& bookkeeping() const { return bookkeeping_; }

signals:
    void multiplayerStatusChanged();
    void isMultiplayerActiveChanged();
    void connectedShardIDChanged();
    void serverBootStateChanged();
    void hasCompletedInitialServerUploadChanged();
    void presenceRevisionChanged();
    void isShardPullInProgressChanged();
    void hasRecentShardSyncErrorChanged();
    void inFlightSyncCountChanged();
    void lastShardSyncedAtChanged();
    void isBackendResetInProgressChanged();
    // The badge changed.
    void shardSyncStatusChanged();

private:
    QString qmlMultiplayerStatus() const;
    QString qmlConnectedShardID() const;
    QVariantMap qmlServerBootState() const;
    QVariant qmlLastShardSyncedAt() const;
    QString qmlShardSyncStatus() const;

    Sources sources_;
    std::string multiplayerStatus_ = "Connecting...";
    bool isMultiplayerActive_ = false;
    std::optional<HexShardID> connectedShardID_;
    ServerBootState serverBootState_ = ServerBootState::connecting("Connecting to Tessavo server...");
    bool hasCompletedInitialServerUpload_ = false;
    std::int64_t presenceRevision_ = 0;
    bool isShardPullInProgress_ = false;
    bool hasRecentShardSyncError_ = false;
    std::int64_t inFlightSyncCount_ = 0;
    std::optional<Date> lastShardSyncedAt_;
    bool isBackendResetInProgress_ = false;
    std::optional<ShardSyncStatus> toldStatus_;
    Bookkeeping bookkeeping_;
};

} // namespace tessavo
