// The connection and sync state the multiplayer sync writes and the screens read.

#include "ViewModels/SyncStatusPart.h"

#include "Foundation/RawEnum.h"
#include "ViewModels/QmlValues.h"
#include "ViewModels/ViewModelShared.h"

#include <QDateTime>

#include <algorithm>

namespace tessavo {

SyncStatusPart::SyncStatusPart(Sources sources, QObject* parent) : QObject(parent), sources_(std::move(sources)) {}

// The signal goes out only when the stored value really changes, so a repeated write wakes no
// binding. This setter and the five after it skip recheckStatus() because the badge is not worked
// out from their values.
void SyncStatusPart::setMultiplayerStatus(std::string value) {
    if (assignIfChanged(multiplayerStatus_, std::move(value))) emit multiplayerStatusChanged();
}

void SyncStatusPart::setConnectedShardID(const std::optional<HexShardID>& value) {
    if (assignIfChanged(connectedShardID_, value)) emit connectedShardIDChanged();
}

void SyncStatusPart::setHasCompletedInitialServerUpload(bool value) {
    if (assignIfChanged(hasCompletedInitialServerUpload_, value)) emit hasCompletedInitialServerUploadChanged();
}

void SyncStatusPart::setPresenceRevision(std::int64_t value) {
    if (assignIfChanged(presenceRevision_, value)) emit presenceRevisionChanged();
}

void SyncStatusPart::setLastShardSyncedAt(const std::optional<Date>& value) {
    if (assignIfChanged(lastShardSyncedAt_, value)) emit lastShardSyncedAtChanged();
}

void SyncStatusPart::setIsBackendResetInProgress(bool value) {
    if (assignIfChanged(isBackendResetInProgress_, value)) emit isBackendResetInProgressChanged();
}

// ---- Inputs of the badge -----------------------------------------------------------------------------------

void SyncStatusPart::setServerBootState(ServerBootState value) {
    // An equal state stops here. Otherwise the new state is stored before either signal, so a slot
    // reading it back sees the new one.
    if (!assignIfChanged(serverBootState_, std::move(value))) return;
    // Also tells isServerConnected, which is derived from the boot state and has no signal of its
    // own.
    emit serverBootStateChanged();
    recheckStatus();
}

void SyncStatusPart::setIsMultiplayerActive(bool value) {
    if (!assignIfChanged(isMultiplayerActive_, value)) return;
    emit isMultiplayerActiveChanged();
    recheckStatus();
}

void SyncStatusPart::setIsShardPullInProgress(bool value) {
    if (!assignIfChanged(isShardPullInProgress_, value)) return;
    emit isShardPullInProgressChanged();
    recheckStatus();
}

void SyncStatusPart::setHasRecentShardSyncError(bool value) {
    if (!assignIfChanged(hasRecentShardSyncError_, value)) return;
    emit hasRecentShardSyncErrorChanged();
    recheckStatus();
}

// A change here need not move the badge: going from 2 to 3 while 4 commands are unacknowledged
// leaves the highest count at 4.
void SyncStatusPart::setInFlightSyncCount(std::int64_t value) {
    if (!assignIfChanged(inFlightSyncCount_, value)) return;
    emit inFlightSyncCountChanged();
    recheckStatus();
}

// Writes through bookkeeping() signal nothing, so whoever changes the optimistic coordinates there
// must call this for the badge to follow.
void SyncStatusPart::recheckStatus() {
    // Inputs move far more often than the badge (every command changes the work in flight offline too).
    const ShardSyncStatus now = shardSyncStatus();
    // toldStatus_ starts empty, so the first call always signals.
    if (toldStatus_ == now) return;
    // Stored before the signal, so a slot that calls back in here with the same badge stops at the
    // comparison.
    toldStatus_ = now;
    emit shardSyncStatusChanged();
}

// Worked out afresh on each call; toldStatus_ only decides when to signal.
ShardSyncStatus SyncStatusPart::shardSyncStatus() const {
    // Calling an empty std::function throws, so a source left unset counts as zero.
    const std::int64_t unacknowledged = sources_.unacknowledgedCommands ? sources_.unacknowledgedCommands() : 0;
    // Counts the map's entries, not their hexes: two entries of 3 and 5 hexes give 2.
    const auto optimistic = static_cast<std::int64_t>(bookkeeping_.inFlightOptimisticCoordinates.size());
    // The largest count, not the sum: 2, 1 and 3 give 3, so work present in several counts is not
    // added up twice.
    const std::int64_t inFlight = std::max({inFlightSyncCount_, optimistic, unacknowledged});
    return resolveShardSyncStatus(isServerConnected(), serverBootState_.isConnecting(), isMultiplayerActive_,
                                  sources_.connectionState ? sources_.connectionState() : SupabaseConnectionState{},
                                  inFlight, isShardPullInProgress_, hasRecentShardSyncError_);
}

// ---- QML forms ---------------------------------------------------------------------------------------------

QString SyncStatusPart::qmlMultiplayerStatus() const { return QString::fromStdString(multiplayerStatus_); }

QString SyncStatusPart::qmlConnectedShardID() const {
    return connectedShardID_ ? QString::fromStdString(connectedShardID_->description()) : QString();
}

QVariantMap SyncStatusPart::qmlServerBootState() const {
    return {{QStringLiteral("state"), toQmlText(serverBootState_.caseName())},
            {QStringLiteral("message"), QString::fromStdString(serverBootState_.message())}};
}

// Without a sync yet QML gets undefined. Fractions of a millisecond are cut off: 1.2345 s becomes
// 1234 ms.
QVariant SyncStatusPart::qmlLastShardSyncedAt() const {
    if (!lastShardSyncedAt_) return {};
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(lastShardSyncedAt_->timeIntervalSince1970() * 1000.0),
                                          Qt::UTC);
}

QString SyncStatusPart::qmlShardSyncStatus() const { return toQmlText(rawValue(shardSyncStatus())); }

} // namespace tessavo
