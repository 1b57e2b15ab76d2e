// The start-up connection: verify the backend, register or restore the player, subscribe to the player's shard
// and run the first pull. Also the player-list read with its own direct request and the shard subscription.

#include "ViewModels/ServerMultiplayerSync.h"

#include "Backend/BackendError.h"
#include "Backend/SupabaseBackendConfig.h"
#include "Backend/SupabaseGameServiceClient.h"
#include "Backend/SupabaseRest.h"
#include "Backend/SupabaseRestTransport.h"
#include "Backend/SupabaseServiceError.h"
#include "Backend/WorkerThread.h"
#include "Engine/GameWorldEngine.h"
#include "Foundation/Clock.h"
#include "Models/PlayerDisplayNameValidator.h"
#include "Platform/MainThread.h"
#include "Platform/SettingsStore.h"
#include "Services/GameCenterService.h"
#include "ViewModels/GameStorage.h"
#include "ViewModels/SyncStatusPart.h"
#include "ViewModels/ViewModelShared.h"

#include <QDebug>

#include <algorithm>
#include <exception>

namespace tessavo {

namespace {

constexpr const char* placeHomeBaseMessage = "📍 Place your Home Base to begin";

// Ends a task started from the interface: nothing it throws may reach the event loop. The count is shared, so
// a task that outlives the sync does not touch it through a dangling pointer.
QCoro::Task<> runQuietly(QCoro::Task<> task, std::shared_ptr<std::int64_t> running) {
    try {
        co_await std::move(task);
    } catch (const std::exception& e) {
        qWarning() << "multiplayer task failed:" << e.what();
    } catch (...) {
        qWarning() << "multiplayer task failed";
    }
    --*running;
}

// What the player reads on the splash and in the HUD: what happened and that the local world is safe, not the
// text of a library or a server body. The full text goes to the log.
std::string plainConnectionFailure(const std::exception& error) {
    qWarning() << "connection failed:" << error.what();
    // A name clash speaks to the player already.
    if (dynamic_cast<const SupabaseServiceError*>(&error)) return error.what();
    std::string what = "The server's answer could not be understood.";
    if (const auto* failure = dynamic_cast<const BackendError*>(&error)) {
        if (failure->domain() == BackendError::supabaseDomain)
            what = "The server refused the connection (error " + std::to_string(failure->code()) + ").";
        else if (isURLError(*failure, URLErrorCode::timedOut))
            what = "The server did not answer in time.";
        else if (isURLError(*failure, URLErrorCode::dataLengthExceedsMaximum))
            what = "The server sent far more than was asked for.";
        else
            what = "The server could not be reached.";
    }
    return what + " Your world on this device is kept; you can play offline.";
}

// A run of digits between two dots followed by more digits loses the first run: ".5.25" reads ".25". Matches
// are taken left to right without overlap. A plain scan: the body comes from outside and may be any length, and
// a backtracking regex recurses once per character.
std::string collapseDoubleFractions(const std::string& body) {
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    const auto digitsFrom = [&](std::size_t from) {
        std::size_t end = from;
        while (end < body.size() && isDigit(body[end])) ++end;
        return end;
    };
    std::string out;
    out.reserve(body.size());
    std::size_t i = 0;
    while (i < body.size()) {
        if (body[i] == '.') {
            const std::size_t firstEnd = digitsFrom(i + 1);
            if (firstEnd > i + 1 && firstEnd < body.size() && body[firstEnd] == '.') {
                const std::size_t secondEnd = digitsFrom(firstEnd + 1);
                if (secondEnd > firstEnd + 1) {
                    out += '.';
                    out.append(body, firstEnd + 1, secondEnd - firstEnd - 1);
                    i = secondEnd;
                    continue;
                }
            }
            // No match here: the first run holds no dot, so copying it whole loses no later start.
            out.append(body, i, firstEnd - i);
            i = firstEnd;
            continue;
        }
        out += body[i++];
    }
    return out;
}

// The rows of the direct players read, or none when the body is not UTF-8 text. Touches nothing but the body,
// so that a large one can be read on a worker thread.
std::optional<std::vector<SupabasePlayerRow>> directPlayerRows(const QByteArray& body) {
    const auto text = rest::utf8Text(body);
    if (!text) return std::nullopt;
    return rest::decodeRows<SupabasePlayerRow>(QByteArray::fromStdString(collapseDoubleFractions(*text)));
}

} // namespace

void ServerMultiplayerSync::launch(QCoro::Task<> task) {
    ++*runningTasks_;
    runQuietly(std::move(task), runningTasks_);
}

void ServerMultiplayerSync::launchSoon(std::function<QCoro::Task<>(ServerMultiplayerSync&)> start) {
    // A task waiting for its turn counts as running.
    ++*runningTasks_;
    postToMainThread([this, guard = lifeGuard(), start = std::move(start), running = runningTasks_] {
        if (guard) launch(start(*this));
        --*running;
    });
}

void ServerMultiplayerSync::startMultiplayerServices() {
    gameCenter_.authenticateLocalPlayer(
        [this, guard = lifeGuard()](bool authenticated, const std::optional<std::string>& playerID,
                                    const std::optional<std::string>&) {
            postToMainThread([this, guard, authenticated, playerID] {
                if (!guard || !authenticated || !playerID) return;
                if (status_.isBackendResetInProgress() || !status_.isServerConnected() ||
                    !host_.hasRegisteredPlayerOnServer())
                    return;
                launch(upsertFullPlayerRow(host_.serviceClient(), remoteDisplayName(), *playerID));
            });
        });
    retryServerConnection();
}

void ServerMultiplayerSync::retryServerConnection() {
    postToMainThread([this, guard = lifeGuard()] {
        if (guard) launch(connectAndVerifyServer());
    });
}

void ServerMultiplayerSync::failConnection(const std::string& description) {
    status_.setIsMultiplayerActive(false);
    status_.setHasRecentShardSyncError(true);
    status_.setMultiplayerStatus("🔴 Offline: " + description);
    status_.setServerBootState(ServerBootState::failed(description));
}

bool ServerMultiplayerSync::isUntouchedDevice() const {
    return host_.isPlacingHomeBase() && engine_.ownedTiles(GameWorldEngine::localPlayerID).empty() &&
           host_.localPlayer().hxBalance == freshPlayerReserveHX && !host_.chosenPlayerDisplayName();
}

QCoro::Task<> ServerMultiplayerSync::connectAndVerifyServer() {
    const LifeGuard guard = lifeGuard();

    // Without a backend of its own the device plays on the stored one, else the build's.
    if (host_.serviceClient()->config().isMockTransport) {
        const SettingsStore& settings = settings_;
        const SupabaseBackendConfig config =
            SupabaseBackendConfig::loadAppConfig([&settings](const std::string& name) -> std::optional<std::string> {
                const QVariant stored = settings.value(QString::fromStdString(name));
                if (!stored.isValid()) return std::nullopt;
                return stored.toString().toStdString();
            });
        if (!(config == host_.serviceClient()->config()))
            host_.setServiceClient(std::make_shared<SupabaseGameServiceClient>(config));
    }

    status_.setServerBootState(ServerBootState::connecting("Connecting to Tessavo server..."));
    status_.setMultiplayerStatus("Connecting...");
    status_.setIsMultiplayerActive(false);
    status_.setHasRecentShardSyncError(false);

    std::optional<std::string> failure;
    auto client = host_.serviceClient();
    try {
        co_await client->verifyConnection(connectionTimeoutSeconds);
    } catch (const std::exception& e) {
        failure = plainConnectionFailure(e);
    }
    if (!guard) co_return;
    if (failure) {
        failConnection(*failure);
        co_return;
    }
    engine_.setIsAuthoritativeMultiplayerClient(!client->config().isMockTransport);
    status_.setServerBootState(ServerBootState::connecting("Syncing shard & players..."));

    const std::string remoteID = persistentRemotePlayerID();
    playedWorldAwaitsRegistration_ = false;
    const Players players = co_await fetchPlayersResiliently();
    if (!guard) co_return;
    bool wasRead = players.wasRead;
    std::optional<SupabasePlayerRow> ownRow;
    if (wasRead) {
        const auto found = std::find_if(players.rows.begin(), players.rows.end(),
                                        [&](const SupabasePlayerRow& row) { return row.id == remoteID; });
        if (found != players.rows.end()) ownRow = *found;
    }
    if (wasRead && !ownRow) {
        const OwnRowRead confirmation = co_await fetchOwnRow(host_.serviceClient(), remoteID);
        if (!guard) co_return;
        wasRead = confirmation.wasRead;
        ownRow = confirmation.row;
    }

    if (wasRead && !ownRow && client->config().isMockTransport && playerKnownTo_.lock() != client) {
        // The in-memory mock starts empty with every run of the program: not finding the player on one this
        // device never wrote to is no server reset. The saved world stays and is written to it afresh.
        try {
            std::string name = remoteDisplayName();
            std::optional<std::string> gameCenterID = authenticatedGameCenterID();
            co_await upsertFullPlayerRow(client, std::move(name), std::move(gameCenterID));
            if (!guard) co_return;
            const auto owned = engine_.ownedTiles(GameWorldEngine::localPlayerID);
            for (const HexTile& tile : owned) {
                SupabaseHexTileRow row = canonicalRow(tile, canonicalFrame(), clock_.now());
                co_await client->upsertTileRow(std::move(row));
                if (!guard) co_return;
            }
        } catch (const std::exception& e) {
            failure = plainConnectionFailure(e);
        }
        if (!guard) co_return;
        if (failure) {
            failConnection(*failure);
            co_return;
        }
        host_.markPlayerRegisteredOnServer();
        status_.setHasCompletedInitialServerUpload(!host_.isPlacingHomeBase() &&
                                                   !engine_.ownedTiles(GameWorldEngine::localPlayerID).empty());
    } else if (wasRead && !ownRow && !isUntouchedDevice() && !hasPlayerRowBeenHeldBy(*client)) {
        // This backend never had the player (the device played without it): nothing was wiped there.
        try {
            co_await registerPlayedWorld(client, guard);
        } catch (const std::exception& e) {
            failure = plainConnectionFailure(e);
        }
        if (!guard) co_return;
        if (failure) {
            failConnection(*failure);
            co_return;
        }
    } else if (wasRead && !ownRow) {
        if (!isUntouchedDevice()) host_.resetToFreshInstall(serverResetMessage);
        try {
            co_await registerFreshPlayer(host_.serviceClient(), guard);
        } catch (const std::exception& e) {
            failure = plainConnectionFailure(e);
        }
        if (!guard) co_return;
        if (failure) {
            failConnection(*failure);
            co_return;
        }
    } else if (!wasRead && !client->config().isMockTransport && !isUntouchedDevice() &&
               !hasPlayerRowBeenHeldBy(*client)) {
        // A world played without this backend may not be on it: taken as uploaded, the pull would take the
        // missing tiles away. Nothing writes the row before its tiles; the first pull that reads the players
        // registers the world.
        playedWorldAwaitsRegistration_ = true;
        host_.forgetPlayerRegisteredOnServer();
        status_.setHasCompletedInitialServerUpload(false);
    } else if (!wasRead) {
        host_.markPlayerRegisteredOnServer();
        status_.setHasCompletedInitialServerUpload(!host_.isPlacingHomeBase() &&
                                                   !engine_.ownedTiles(GameWorldEngine::localPlayerID).empty());
    } else if (!ownRow->homeQ || !ownRow->homeR) {
        if (!host_.isPlacingHomeBase()) host_.resetToFreshInstall(placeHomeBaseMessage);
        // After the reset, which clears what the device remembers.
        rememberPlayerRowHeldBy(*client);
        host_.markPlayerRegisteredOnServer();
        status_.setHasCompletedInitialServerUpload(false);
    } else {
        // The row's other columns come in with the first pull.
        host_.endHomeBasePlacement();
        rememberPlayerRowHeldBy(*client);
        host_.markPlayerRegisteredOnServer();
        status_.setHasCompletedInitialServerUpload(true);
    }

    // From here this backend knows the player: a row missing later means the backend was wiped.
    playerKnownTo_ = client;
    if (!host_.chosenPlayerDisplayName()) host_.showDisplayNamePrompt(true);
    // Taken after the decision: a reset or the end of placement moves the shard.
    const HexShardID shard = host_.activeCanonicalShardID();
    if (const auto connected = status_.connectedShardID(); connected && *connected != shard)
        host_.serviceClient()->unsubscribe(*connected);
    status_.setConnectedShardID(shard);
    subscribeClient(shard);

    try {
        co_await pullPlayersAndShardTiles(shard, false, false);
    } catch (const std::exception& e) {
        failure = plainConnectionFailure(e);
    }
    if (!guard) co_return;
    if (failure) {
        failConnection(*failure);
        co_return;
    }
    status_.setHasRecentShardSyncError(false);
    status_.setServerBootState(ServerBootState::connected());
}

QCoro::Task<> ServerMultiplayerSync::registerFreshPlayer(std::shared_ptr<SupabaseGameServiceClient> client,
                                                         LifeGuard guard) {
    const PlayerState current = host_.localPlayer();
    PlayerState fresh;
    fresh.id = GameWorldEngine::localPlayerID;
    fresh.displayName = remoteDisplayName();
    fresh.factionColorHex = current.factionColorHex;
    fresh.isAI = false;
    fresh.hxBalance = freshPlayerReserveHX;
    fresh.homeBaseCoordinate = current.homeBaseCoordinate;
    fresh.isPrivacySafeHomeBase = current.isPrivacySafeHomeBase;
    fresh.maxTileHXLimit = PlayerState::minTileHXLimit;
    fresh.hasPlacedBase = false;
    fresh.diplomacyKarma = 0;
    engine_.registerPlayer(fresh);

    const std::string remoteID = persistentRemotePlayerID();
    std::string name = remoteDisplayName();
    const int attemptsAllowed = host_.chosenPlayerDisplayName() ? 1 : registrationAttemptsWithoutChosenName;
    for (int attempt = 1;; ++attempt) {
        bool clashed = false;
        try {
            co_await client->upsertPlayer(remoteID, name, authenticatedGameCenterID(), name, fresh.factionColorHex,
                                          freshPlayerReserveHX, ResourceBundle::zero(), std::nullopt,
                                          fresh.isPrivacySafeHomeBase, true, std::nullopt);
        } catch (const SupabaseServiceError&) {
            // A chosen name is never replaced behind the player's back.
            if (host_.chosenPlayerDisplayName() || attempt == attemptsAllowed) throw;
            clashed = true;
        }
        if (!guard) co_return;
        if (!clashed) break;
        name = drawReplacementProvisionalName();
    }
    rememberPlayerRowHeldBy(*client);

    const auto& players = engine_.players();
    if (const auto found = players.find(GameWorldEngine::localPlayerID); found != players.end()) {
        const std::string& shown = found->second.displayName;
        if (shown.empty() || shown == "You" || !host_.chosenPlayerDisplayName()) {
            PlayerState renamed = found->second;
            renamed.displayName = name;
            engine_.registerPlayer(renamed);
        }
    }
    host_.markPlayerRegisteredOnServer();
    status_.setHasCompletedInitialServerUpload(false);
}

QCoro::Task<> ServerMultiplayerSync::registerPlayedWorld(std::shared_ptr<SupabaseGameServiceClient> client,
                                                         LifeGuard guard) {
    // The tiles go first: while the row is missing the next connection comes back here and sends them again,
    // whereas a row without its tiles would be taken for the whole player.
    const bool uploadsTiles = !host_.isPlacingHomeBase();
    std::size_t uploaded = 0;
    if (uploadsTiles) {
        const auto owned = engine_.ownedTiles(GameWorldEngine::localPlayerID);
        for (const HexTile& tile : owned) {
            co_await client->upsertTileRow(canonicalRow(tile, canonicalFrame(), clock_.now()));
            if (!guard) co_return;
            ++uploaded;
        }
    }

    std::string name = remoteDisplayName();
    const int attemptsAllowed = host_.chosenPlayerDisplayName() ? 1 : registrationAttemptsWithoutChosenName;
    for (int attempt = 1;; ++attempt) {
        bool clashed = false;
        try {
            co_await upsertFullPlayerRow(client, name, authenticatedGameCenterID());
        } catch (const SupabaseServiceError&) {
            if (host_.chosenPlayerDisplayName() || attempt == attemptsAllowed) throw;
            clashed = true;
        }
        if (!guard) co_return;
        if (!clashed) break;
        name = drawReplacementProvisionalName();
    }

    const auto& players = engine_.players();
    if (const auto found = players.find(GameWorldEngine::localPlayerID);
        found != players.end() && !host_.chosenPlayerDisplayName() && found->second.displayName != name)
        renameLocalPlayer(name);
    host_.markPlayerRegisteredOnServer();
    status_.setHasCompletedInitialServerUpload(uploadsTiles && uploaded > 0);
}

std::string ServerMultiplayerSync::drawReplacementProvisionalName() {
    std::string name = PlayerDisplayNameValidator::generateProvisionalName(std::nullopt, random());
    keepProvisionalName(name);
    return name;
}

QString ServerMultiplayerSync::playerRowHeldKey(const SupabaseBackendConfig& config) {
    const QString address = config.endpointURL.adjusted(QUrl::RemoveUserInfo).toString(QUrl::FullyEncoded);
    // Percent-encoded whole: a slash would open a settings group.
    return QString::fromLatin1(SavedDataKeys::playerRowHeldKeyPrefix) +
           QString::fromLatin1(QUrl::toPercentEncoding(address));
}

bool ServerMultiplayerSync::hasPlayerRowBeenHeldBy(const SupabaseGameServiceClient& client) {
    if (client.config().isMockTransport) return false;
    const QVariant stored = settings_.value(playerRowHeldKey(client.config()));
    return stored.isValid() && stored.toString().toStdString() == persistentRemotePlayerID();
}

void ServerMultiplayerSync::rememberPlayerRowHeldBy(const SupabaseGameServiceClient& client,
                                                   std::optional<std::string> remoteID) {
    if (client.config().isMockTransport) return;
    settings_.setValue(playerRowHeldKey(client.config()),
                       QString::fromStdString(remoteID ? *remoteID : persistentRemotePlayerID()));
}

QCoro::Task<ServerMultiplayerSync::OwnRowRead>
ServerMultiplayerSync::fetchOwnRow(std::shared_ptr<SupabaseGameServiceClient> client, std::string id) {
    try {
        auto row = co_await client->fetchPlayer(std::move(id));
        co_return OwnRowRead{true, std::move(row)};
    } catch (const std::exception&) {
        co_return OwnRowRead{};
    }
}

QCoro::Task<ServerMultiplayerSync::Players> ServerMultiplayerSync::fetchPlayersResiliently() {
    const auto client = host_.serviceClient();
    try {
        auto rows = co_await client->fetchPlayers();
        co_return Players{std::move(rows), true};
    } catch (const std::exception&) {
    }
    const SupabaseBackendConfig config = client->config();
    if (config.isMockTransport) co_return Players{};

    // The client's read refused the answer; read the table directly and take what decodes.
    try {
        SupabaseRestTransport rest(config.endpointURL, config.anonKey);
        SupabaseRestTransport::Request request{"GET", rest.restURL("players", {{"select", "*"}}), std::nullopt,
                                               directPlayersReadTimeoutSeconds, false};
        const HTTPAnswer answer = co_await rest.send(std::move(request));
        std::optional<std::vector<SupabasePlayerRow>> rows;
        if (answer.body.size() < RowDecoding::defaultOffThreadBytes)
            rows = directPlayerRows(answer.body);
        else {
            // The worker's own copy of the bytes; the awaiter named, as GCC 12 may destroy a co_await's
            // temporaries twice.
            auto reading = onWorkerThread({}, [owned = QByteArray(answer.body.constData(), answer.body.size())] {
                return directPlayerRows(owned);
            });
            rows = co_await reading;
        }
        if (!rows) co_return Players{};
        co_return Players{std::move(*rows), true};
    } catch (const std::exception&) {
        co_return Players{};
    }
}

void ServerMultiplayerSync::subscribeClient(const HexShardID& shard) {
    host_.serviceClient()->subscribe(shard, [this, guard = lifeGuard()](const RegionShardEvent& event) {
        // Called on the client's threads: only the copy crosses to the main thread.
        postToMainThread([this, guard, event] {
            if (guard) handleRemoteShardEvent(event);
        });
    });
}

void ServerMultiplayerSync::subscribeToRemoteShard(const HexShardID& shard) {
    if (status_.isBackendResetInProgress()) return;
    const std::int64_t generation = status_.bookkeeping().backendResetGeneration;
    status_.setConnectedShardID(shard);
    subscribeClient(shard);
    postToMainThread([this, guard = lifeGuard(), shard, generation] {
        if (guard) launch(pullAfterSubscribing(shard, generation));
    });
}

QCoro::Task<> ServerMultiplayerSync::pullAfterSubscribing(HexShardID shard, std::int64_t generation) {
    const LifeGuard guard = lifeGuard();
    const auto isCurrent = [&] {
        return guard && status_.bookkeeping().backendResetGeneration == generation &&
               !status_.isBackendResetInProgress();
    };
    if (!isCurrent()) co_return;
    std::optional<std::string> failure;
    try {
        co_await pullPlayersAndShardTiles(shard, false, false);
    } catch (const std::exception& e) {
        failure = plainConnectionFailure(e);
    }
    if (failure && isCurrent()) {
        status_.setIsMultiplayerActive(false);
        status_.setMultiplayerStatus("🔴 Offline: " + *failure);
    }
}

void ServerMultiplayerSync::refreshRemoteShardForCurrentAnchor() {
    if (status_.isBackendResetInProgress()) return;
    const HexShardID shard = host_.activeCanonicalShardID();
    const auto connected = status_.connectedShardID();
    if (connected == shard) return;
    if (connected) host_.serviceClient()->unsubscribe(*connected);
    subscribeToRemoteShard(shard);
}

} // namespace tessavo
