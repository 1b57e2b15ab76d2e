// The device's backend identity and the player's display names.

#include "ViewModels/ServerMultiplayerSync.h"

#include "Backend/SupabaseGameServiceClient.h"
#include "Backend/SupabaseServiceError.h"
#include "Engine/GameWorldEngine.h"
#include "Foundation/Clock.h"
#include "Foundation/Random.h"
#include "Foundation/Text.h"
#include "Foundation/UUID.h"
#include "Models/PlayerDisplayNameValidator.h"
#include "Platform/SettingsStore.h"
#include "Services/GameCenterService.h"
#include "ViewModels/GameStorage.h"
#include "ViewModels/SyncStatusPart.h"
#include "ViewModels/ViewModelShared.h"

#include <exception>

namespace tessavo {

namespace {

// Derives the device's lasting identity and settles which name the player goes by. The identity is
// made once, kept in the settings and turned into the id used in server rows and in recognising
// own echoes. Names come in two grades: a provisional one held on the device, and a chosen one
// adopted after the server has taken the player's row. Confirmation runs from validation through
// the availability question and the row write to the local changes, so a failure on the way leaves
// the chosen name as it was. Coroutines here test a life guard after a wait before touching
// members again.
std::string storedText(const SettingsStore& settings, const char* name) {
    const QVariant stored = settings.value(key(name));
    return stored.isValid() ? stored.toString().toStdString() : std::string();
}

} // namespace

// The random source may be null, in which case random() falls back to the system's shared one.
ServerMultiplayerSync::ServerMultiplayerSync(const SyncSurroundings& surroundings, std::shared_ptr<RandomSource> random)
    : host_(surroundings.host), owner_(&surroundings.owner), engine_(surroundings.engine),
      dispatcher_(surroundings.dispatcher), status_(surroundings.status), worldHub_(surroundings.worldHub),
      inbox_(surroundings.inbox), storage_(surroundings.storage), location_(surroundings.location),
      gameCenter_(surroundings.gameCenter), settings_(surroundings.settings), scheduler_(surroundings.scheduler),
      clock_(surroundings.clock), random_(std::move(random)) {}

ServerMultiplayerSync::~ServerMultiplayerSync() = default;

// Event and inbox ids, a new device identity and generated provisional names all draw on this
// source, so one that is passed in governs all of them.
RandomSource& ServerMultiplayerSync::random() const {
    return random_ ? *random_ : static_cast<RandomSource&>(SystemRandomSource::shared());
}

UUID ServerMultiplayerSync::makeID() const { return UUID::generate(random()); }

// Best effort: a failure is dropped and the caller learns nothing of it. The arguments are taken
// by value so that they survive the suspension, and no member is used after the wait, so no life
// guard is needed.
QCoro::Task<> ServerMultiplayerSync::publishQuietly(HexShardID shard, std::optional<HexCoordinate> at,
                                                    std::string message, std::string type,
                                                    std::map<std::string, std::string> payload) {
    RegionShardEvent event{makeID(), clock_.now(), shard, at, std::move(message), std::move(type),
                           std::move(payload)};
    try {
        auto client = host_.serviceClient();
        co_await client->publishShardEvent(std::move(event));
    } catch (const std::exception&) {
    }
}

// Looks for the current key first, then the legacy one, and creates an identity only when both are
// empty. The result is written back, so later calls return the same text.
std::string ServerMultiplayerSync::baseDeviceUUID() {
    SettingsStore& settings = settings_;
    if (std::string stored = storedText(settings, SavedDataKeys::baseDeviceUUIDDefaultsKey); !stored.empty())
        return stored;

    // An identity of an older build carries its prefix.
    std::string legacy = storedText(settings, legacyDevicePlayerIDDefaultsKey);
    // One prefix is removed, so "dev-1a2b3c4d" and "p1-1a2b3c4d" both become "1a2b3c4d". A value
    // that is nothing but its prefix becomes empty and is replaced by a new identity below.
    if (legacy.starts_with("dev-"))
        legacy.erase(0, 4);
    else if (legacy.starts_with("p1-") || legacy.starts_with("p2-"))
        legacy.erase(0, 3);
    // A new identity is the first eight characters of a UUID in lower case, which is its first
    // group without any hyphen.
    std::string identity = !legacy.empty() ? legacy : text::lowercased(UUID::generate(random()).uuidString().substr(0, 8));
    settings.setValue(key(SavedDataKeys::baseDeviceUUIDDefaultsKey), QString::fromStdString(identity));
    return identity;
}

// An identity of "1a2b3c4d" gives "player-1a2b3c4d". Echoes are matched against this exact text,
// and the first call may write to the settings through baseDeviceUUID.
std::string ServerMultiplayerSync::persistentRemotePlayerID() { return "player-" + baseDeviceUUID(); }

// An empty id is treated like a player who is not signed in, so the caller gets either nullopt or
// a usable id.
std::optional<std::string> ServerMultiplayerSync::authenticatedGameCenterID() const {
    const GameCenterService& gameCenter = gameCenter_;
    if (!gameCenter.isAuthenticated() || gameCenter.localPlayerID().empty()) return std::nullopt;
    return gameCenter.localPlayerID();
}

// Tries the name in memory, then the saved one, then makes one. The name in memory is validated
// again and returned in normalized form; if it fails, the search goes on instead of returning it.
std::string ServerMultiplayerSync::ensureProvisionalDisplayName() {
    if (const auto& current = host_.provisionalPlayerDisplayName())
        if (auto normalized = PlayerDisplayNameValidator::validate(*current).normalizedValue()) return *normalized;
    if (auto stored = storage_.savedProvisionalDisplayName()) {
        // Puts the saved name in memory, so that the next call can answer from the first branch.
        host_.setProvisionalPlayerDisplayName(*stored);
        return *stored;
    }
    std::string made = PlayerDisplayNameValidator::generateProvisionalName(baseDeviceUUID(), random());
    keepProvisionalName(made);
    return made;
}

// Memory and settings are written together, so the name outlasts the session as well as serving
// the current one.
void ServerMultiplayerSync::keepProvisionalName(const std::string& name) {
    host_.setProvisionalPlayerDisplayName(name);
    settings_.setValue(key(SavedDataKeys::provisionalDisplayNameDefaultsKey), QString::fromStdString(name));
}

// Changes a copy of the player's state, registers it with the engine and then saves the snapshot,
// in that order, so that the snapshot includes the new name. Without a local player nothing is
// changed or saved.
void ServerMultiplayerSync::renameLocalPlayer(const std::string& name) {
    const auto& players = engine_.players();
    const auto found = players.find(GameWorldEngine::localPlayerID);
    if (found == players.end()) return;
    PlayerState renamed = found->second;
    renamed.displayName = name;
    engine_.registerPlayer(renamed);
    host_.saveWorldSnapshot();
}

// Falls through to a provisional name, creating and storing one if necessary, so it can have side
// effects, unlike suggestedPlayerDisplayName.
std::string ServerMultiplayerSync::remoteDisplayName() {
    if (const auto& chosen = host_.chosenPlayerDisplayName(); chosen && !chosen->empty()) return *chosen;
    return ensureProvisionalDisplayName();
}

// Proposes a name without storing anything. An empty result means there is neither a chosen name
// nor a game service alias that passes validation.
std::string ServerMultiplayerSync::suggestedPlayerDisplayName() const {
    if (const auto& chosen = host_.chosenPlayerDisplayName(); chosen && !chosen->empty()) return *chosen;
    const GameCenterService& gameCenter = gameCenter_;
    // "Player" is the game service's placeholder alias, not a name.
    if (gameCenter.isAuthenticated() && !text::caseInsensitiveEquals(gameCenter.playerAlias(), "Player"))
        if (auto normalized = PlayerDisplayNameValidator::validate(gameCenter.playerAlias()).normalizedValue())
            return *normalized;
    return {};
}

// Built afresh on each call, so it reflects the anchor of that moment. It is not const because
// asking for the player id may create and store the identity.
CanonicalFrame ServerMultiplayerSync::canonicalFrame() {
    return {host_.anchorCoordinate(), persistentRemotePlayerID()};
}

GameAction ServerMultiplayerSync::canonicalizeAction(const GameAction& action) {
    // The qualification is needed: inside the class the plain name finds this one-argument member,
    // which hides the free function.
    return tessavo::canonicalizeAction(action, canonicalFrame());
}

// Asks without reserving or storing anything, so the name can still be lost before confirmation.
// After the wait only locals are used, which is why there is no life guard here.
QCoro::Task<DisplayNameAvailabilityStatus> ServerMultiplayerSync::checkDisplayNameAvailability(std::string name) {
    const auto validation = PlayerDisplayNameValidator::validate(name);
    if (!validation.isValid()) co_return DisplayNameAvailabilityStatus::invalid(*validation.errorMessage());
    const std::string normalized = *validation.normalizedValue();
    const auto client = host_.serviceClient();
    try {
        const bool isFree = co_await client->isDisplayNameAvailable(normalized, persistentRemotePlayerID());
        co_return isFree ? DisplayNameAvailabilityStatus::available(normalized)
                         : DisplayNameAvailabilityStatus::taken(normalized);
    } catch (const std::exception& e) {
        co_return DisplayNameAvailabilityStatus::networkError(e.what());
    }
}

// Local name changes wait until the server has accepted the row. The exception is the device-only
// fallback, which stores the name as provisional.
QCoro::Task<DisplayNameAvailabilityStatus> ServerMultiplayerSync::confirmPlayerDisplayName(std::string name) {
    const auto validation = PlayerDisplayNameValidator::validate(name);
    if (!validation.isValid()) co_return DisplayNameAvailabilityStatus::invalid(*validation.errorMessage());
    const std::string normalized = *validation.normalizedValue();
    const LifeGuard guard = lifeGuard();
    const auto client = host_.serviceClient();
    // The message is copied out of the handler so that the guard can be tested before the failure
    // path reads any members.
    std::optional<std::string> failure;
    try {
        const bool isFree = co_await client->isDisplayNameAvailable(normalized, persistentRemotePlayerID());
        // With the sync gone there is no one to inform, so a default status ends the coroutine
        // without touching members.
        if (!guard) co_return DisplayNameAvailabilityStatus{};
        if (!isFree) co_return DisplayNameAvailabilityStatus::taken(normalized);
        co_await upsertFullPlayerRow(client, normalized, authenticatedGameCenterID());
    } catch (const SupabaseServiceError& e) {
        co_return DisplayNameAvailabilityStatus::taken(e.name());
    } catch (const std::exception& e) {
        failure = e.what();
    }
    if (!guard) co_return DisplayNameAvailabilityStatus{};
    if (failure) {
        // The prompt of a player without a name cannot be closed: while the gate is not open (the player went
        // into the world without the server) a failure here would hold the player at the prompt for good.
        if (!host_.chosenPlayerDisplayName() && !status_.isServerConnected()) co_return keepNameOnDevice(normalized);
        // A player who already has a chosen name, or who is connected, ends up here with stored
        // names untouched and can try again.
        co_return DisplayNameAvailabilityStatus::networkError(*failure);
    }

    // Skipped while a home base is still being placed or once the first upload has been marked as
    // done.
    if (!host_.isPlacingHomeBase() && !status_.hasCompletedInitialServerUpload()) {
        // Held by value, because the engine's tiles may change while the loop waits on the server.
        const auto owned = engine_.ownedTiles(GameWorldEngine::localPlayerID);
        for (const HexTile& tile : owned) {
            // Each tile is sent once; one that fails is left for the next full upload.
            try {
                co_await client->upsertTileRow(canonicalRow(tile, canonicalFrame(), clock_.now()));
            } catch (const std::exception&) {
            }
            if (!guard) co_return DisplayNameAvailabilityStatus{};
        }
        // With no owned tiles the flag stays unset, so a later confirmation enters this step
        // again.
        if (!owned.empty()) status_.setHasCompletedInitialServerUpload(true);
        // The row and the tiles are up: the played world needs no registration of its own any more.
        playedWorldAwaitsRegistration_ = false;
    }

    // From here to the pull there is no suspension, so settings, host state and the engine's
    // player change together. The provisional name is removed because the chosen one now takes
    // precedence.
    settings_.setValue(key(SavedDataKeys::playerDisplayNameDefaultsKey), QString::fromStdString(normalized));
    settings_.remove(key(SavedDataKeys::provisionalDisplayNameDefaultsKey));
    host_.adoptChosenPlayerDisplayName(normalized);
    host_.markPlayerRegisteredOnServer();
    renameLocalPlayer(normalized);

    host_.showDisplayNamePrompt(false);
    host_.setStatusBanner("🪪 Commander name set: " + normalized);
    host_.bumpStateVersion();
    status_.setPresenceRevision(status_.presenceRevision() + 1);

    if (status_.isServerConnected()) {
        // The name is stored whatever the pull gives.
        try {
            co_await pullPlayersAndShardTiles(host_.activeCanonicalShardID(), false, false);
        } catch (const std::exception&) {
        }
    }
    // Uses only a local, so the sync may have ended during the pull without harm to this return.
    co_return DisplayNameAvailabilityStatus::available(normalized);
}

// The name is kept as provisional: it is neither adopted as chosen nor is the player marked as
// registered, so server confirmation is still outstanding. The available status here reflects
// local acceptance, not an answer from the server.
DisplayNameAvailabilityStatus ServerMultiplayerSync::keepNameOnDevice(const std::string& name) {
    keepProvisionalName(name);
    renameLocalPlayer(name);
    host_.showDisplayNamePrompt(false);
    host_.setStatusBanner("🪪 Commander name set on this device: " + name +
                          " • the server checks it once it is reached");
    host_.bumpStateVersion();
    return DisplayNameAvailabilityStatus::available(name);
}

// Collects the row before the first wait and lets a failure pass to the caller. The client is
// taken as a shared pointer by value, which keeps it alive through the write.
QCoro::Task<> ServerMultiplayerSync::upsertFullPlayerRow(std::shared_ptr<SupabaseGameServiceClient> client,
                                                         std::string name, std::optional<std::string> gameCenterID) {
    const PlayerState player = host_.localPlayer();
    // Read once, so the row either carries a home coordinate or asks for it to be cleared, never
    // both.
    const bool placing = host_.isPlacingHomeBase();
    PlayerRowValues values;
    values.id = persistentRemotePlayerID();
    values.username = name;
    values.gameCenterId = std::move(gameCenterID);
    values.factionName = name;
    values.colorHex = player.factionColorHex;
    values.reserveHX = player.hxBalance;
    values.resources = engine_.resources(GameWorldEngine::localPlayerID);
    // Local coordinates depend on this device's anchor, so the home is converted to the shared
    // frame before it is sent.
    if (!placing) values.homeCoordinate = canonicalCoordinate(player.homeBaseCoordinate, host_.anchorCoordinate());
    values.isPrivacySafe = player.isPrivacySafeHomeBase;
    values.clearHomeCoordinate = placing;
    const LifeGuard guard = lifeGuard();
    // Copied because the values are moved into the call below and the id is still needed
    // afterwards.
    std::string id = values.id;
    co_await upsertPlayerRow(*client, std::move(values));
    // Reached only when the write did not throw, so a failed write is not remembered as a row the
    // server holds.
    if (guard) rememberPlayerRowHeldBy(*client, id);
}

// Shared by the full row write and the presence refresh. The arguments are positional and several
// are plain text, so a swapped pair could compile unnoticed; keep the order in step with
// upsertPlayer.
QCoro::Task<> upsertPlayerRow(SupabaseGameServiceClient& client, PlayerRowValues values) {
    co_await client.upsertPlayer(std::move(values.id), std::move(values.username), std::move(values.gameCenterId),
                                 std::move(values.factionName), std::move(values.colorHex), values.reserveHX,
                                 std::move(values.resources), values.homeCoordinate, values.isPrivacySafe,
                                 values.clearHomeCoordinate, values.diplomacyKarma);
}

} // namespace tessavo
