// The developer tools' backend side: wiping the player's data or the whole backend world and connecting again,
// and switching between a custom backend and the build's own. The view model checks first that the tools may
// act on that backend at all.

#include "ViewModels/ServerMultiplayerSync.h"

#include "Backend/SupabaseBackendConfig.h"
#include "Backend/SupabaseGameServiceClient.h"
#include "Platform/SettingsStore.h"
#include "ViewModels/SyncStatusPart.h"
#include "ViewModels/ViewModelShared.h"

#include <QUrl>

#include <exception>

namespace tessavo {

// Runs the two wipes and the two server switches, each as a coroutine started soon after the call
// and ending in a fresh connection when it succeeds. Wipes share a token and the in-progress flag:
// a starter raises the flag, changes the token and hands the new value to its task, so an older
// task finds a mismatch and ends. With the token at 4, the first wipe runs as 5; a second makes it
// 6, and the first stops after its current await. Switches replace the client first and then
// reconnect.
void ServerMultiplayerSync::cancelActiveResetTask() {
    // A coroutine cannot be stopped from outside: the task sees the token change at its next step and ends.
    ++activeResetToken_;
}

void ServerMultiplayerSync::clearPlayerDataOnServerAndReconnect(const std::string& oldRemoteID,
                                                                const std::string& oldDisplayName) {
    // Shard, name and generation are read now, before the task starts, so the later announcement
    // describes the state at the time of the request. An empty old name falls back to the current
    // display name.
    const HexShardID shard = host_.activeCanonicalShardID();
    const std::string announced = oldDisplayName.empty() ? remoteDisplayName() : oldDisplayName;
    const std::int64_t generation = status_.bookkeeping().backendResetGeneration;
    status_.setIsBackendResetInProgress(true);
    cancelActiveResetTask();
    // The token is read after cancelActiveResetTask has changed it. Read earlier, the new task
    // would see itself as cancelled at its first test.
    launchSoon([token = activeResetToken_, generation, oldRemoteID, shard, announced](ServerMultiplayerSync& sync) {
        return sync.runPlayerDataWipe(token, generation, oldRemoteID, shard, announced);
    });
}

QCoro::Task<> ServerMultiplayerSync::runPlayerDataWipe(std::uint64_t token, std::int64_t generation,
                                                       std::string oldRemoteID, HexShardID shard,
                                                       std::string announcedName) {
    const LifeGuard guard = lifeGuard();
    // The guard is tested first, because the token is a member and must not be read once the sync
    // is gone.
    const auto isCancelled = [&] { return !guard || token != activeResetToken_; };
    const auto isCurrent = [&] { return !isCancelled() && status_.bookkeeping().backendResetGeneration == generation; };
    if (isCancelled()) co_return;
    std::optional<std::string> failure;
    try {
        auto client = host_.serviceClient();
        co_await client->clearPlayerBackendData(oldRemoteID);
    } catch (const std::exception& e) {
        failure = e.what();
    }
    // A replaced run leaves without lowering the in-progress flag: the starter that replaced it
    // has raised the flag for its own run.
    if (!isCurrent()) co_return;
    if (failure) {
        status_.setIsBackendResetInProgress(false);
        host_.setErrorBanner("Clear player data failed: " + *failure);
        co_return;
    }

    std::map<std::string, std::string> payload{{"playerID", oldRemoteID}};
    std::string message = announcedName + " cleared their player data";
    // The event goes out under the old id and before the reconnect, so other players hear of the
    // wipe in the shard the request was made from.
    co_await publishQuietly(shard, std::nullopt, std::move(message), "resetTerritory", std::move(payload));
    if (!isCurrent()) co_return;
    // Lowered before connecting, because a pull returns at once while this flag is up.
    status_.setIsBackendResetInProgress(false);
    co_await connectAndVerifyServer();
    if (guard && status_.bookkeeping().backendResetGeneration == generation)
        host_.setStatusBanner("🧹 Player data cleared · Choose your display name");
}

void ServerMultiplayerSync::resetServerWorldAndReconnect() {
    const std::int64_t generation = status_.bookkeeping().backendResetGeneration;
    status_.setIsBackendResetInProgress(true);
    cancelActiveResetTask();
    launchSoon([token = activeResetToken_, generation](ServerMultiplayerSync& sync) {
        return sync.runServerWorldWipe(token, generation);
    });
}

// Same pattern as the player wipe, but without an event for the shard. The flag is lowered before
// the failure is looked at, so both outcomes leave pulls free to run again.
QCoro::Task<> ServerMultiplayerSync::runServerWorldWipe(std::uint64_t token, std::int64_t generation) {
    const LifeGuard guard = lifeGuard();
    const auto isCurrent = [&] {
        return guard && token == activeResetToken_ && status_.bookkeeping().backendResetGeneration == generation;
    };
    if (!guard || token != activeResetToken_) co_return;
    std::optional<std::string> failure;
    try {
        auto client = host_.serviceClient();
        co_await client->resetEntireServerWorld();
    } catch (const std::exception& e) {
        failure = e.what();
    }
    if (!isCurrent()) co_return;
    status_.setIsBackendResetInProgress(false);
    if (failure) {
        host_.setErrorBanner("Server reset failed: " + *failure);
        co_return;
    }
    co_await connectAndVerifyServer();
    if (guard && status_.bookkeeping().backendResetGeneration == generation)
        host_.setStatusBanner("🌐 Server reset · Choose your display name");
}

// ---- Switching servers ------------------------------------------------------------------------------------

void ServerMultiplayerSync::replaceServiceClient(SupabaseBackendConfig config) {
    // The old client's loops and listeners would otherwise keep delivering the old server's events here.
    host_.serviceClient()->disconnectAllShards();
    // The shard was subscribed through the old client, so the new one must not be taken as
    // connected to it.
    status_.setConnectedShardID(std::nullopt);
    host_.setServiceClient(std::make_shared<SupabaseGameServiceClient>(std::move(config)));
}

void ServerMultiplayerSync::connectToCustomSupabase(const std::string& url, const std::string& anonKey) {
    // The configuration cleans both: address without trailing "/" and "/rest/v1", key trimmed.
    SupabaseBackendConfig config(QUrl(QString::fromStdString(url).trimmed()), anonKey, true, false);
    // Stores the cleaned values out of the config rather than the raw input. This and the host
    // below must be read before the config is moved into the client.
    settings_.setValue(key(SupabaseBackendConfig::urlSettingsKey), config.endpointURL.toString());
    settings_.setValue(key(SupabaseBackendConfig::anonKeySettingsKey), QString::fromStdString(config.anonKey));
    const std::string host = config.endpointURL.host().toStdString();
    replaceServiceClient(std::move(config));
    status_.setMultiplayerStatus("Connecting to " + (host.empty() ? std::string("Supabase") : host) + "...");
    const std::string banner = "Connected to " + (host.empty() ? std::string("server") : host);
    launchSoon([banner](ServerMultiplayerSync& sync) { return sync.reconnectAndAnnounce(banner); });
}

void ServerMultiplayerSync::useDefaultProductionServer() {
    // Takes back the address and key that connectToCustomSupabase stored.
    settings_.remove(key(SupabaseBackendConfig::urlSettingsKey));
    settings_.remove(key(SupabaseBackendConfig::anonKeySettingsKey));
    // A build without a hosted backend has the embedded mock as its default.
    replaceServiceClient(SupabaseBackendConfig::production().value_or(SupabaseBackendConfig::mock()));
    launchSoon([](ServerMultiplayerSync& sync) {
        return sync.reconnectAndAnnounce("Connected to default Tessavo server");
    });
}

QCoro::Task<> ServerMultiplayerSync::reconnectAndAnnounce(std::string successBanner) {
    const LifeGuard guard = lifeGuard();
    co_await connectAndVerifyServer();
    // The banner claims success, so it waits for the verified connection; a failed attempt shows
    // nothing from here.
    if (guard && status_.isServerConnected()) host_.setStatusBanner(successBanner);
}

} // namespace tessavo
