// The multiplayer half's identity and connection end to end: view models over the loopback backend double,
// one per device.

#include "app/MultiplayerDeviceSupport.h"

#include "Backend/SupabaseShardRows.h"
#include "Engine/GameWorldSnapshotText.h"
#include "Foundation/Random.h"
#include "Platform/GameServiceAuthProvider.h"
#include "Services/GameCenterService.h"
#include "ViewModels/ServerMultiplayerSync.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace tessavo::testing {
namespace TESSAVO_FILE_LOCAL {

TEST(ServerMultiplayerSyncIdentity, TheDeviceIdentityIsStoredMigratedOrDrawnOnce) {
    struct Case {
        const char* name;
        std::optional<std::string> stored;
        std::optional<std::string> legacy;
        std::optional<std::string> expected;  // none: freshly drawn
    };
    const std::vector<Case> cases{
        {"stored", "feedbeef", "dev-11111111", "feedbeef"},
        {"an empty stored text is absent", "", "dev-1234abcd", "1234abcd"},
        {"dev- prefix", std::nullopt, "dev-1234abcd", "1234abcd"},
        {"p2- prefix", std::nullopt, "p2-99aa", "99aa"},
        {"no prefix", std::nullopt, "custom-id", "custom-id"},
        {"only the prefix", std::nullopt, "dev-", std::nullopt},
        {"nothing stored", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        ViewModelHarness harness;
        GameViewModel& viewModel = harness.start();
        const QString key = QString::fromLatin1(GameViewModel::baseDeviceUUIDDefaultsKey);
        const QString legacyKey = QString::fromLatin1(ServerMultiplayerSync::legacyDevicePlayerIDDefaultsKey);
        harness.settings->remove(key);
        if (test.stored) harness.settings->setValue(key, QString::fromStdString(*test.stored));
        if (test.legacy) harness.settings->setValue(legacyKey, QString::fromStdString(*test.legacy));

        ServerMultiplayerSync sync(viewModel.syncSurroundings(), std::make_shared<SeededRandomSource>(5));
        const std::string identity = sync.baseDeviceUUID();
        if (test.expected) {
            EXPECT_EQ(identity, *test.expected);
        } else {
            EXPECT_EQ(identity.size(), 8u);
            EXPECT_EQ(identity.find_first_not_of("0123456789abcdef"), std::string::npos) << identity;
        }
        EXPECT_EQ(sync.baseDeviceUUID(), identity);
        EXPECT_EQ(sync.persistentRemotePlayerID(), "player-" + identity);
        if (test.legacy) {
            EXPECT_EQ(harness.settings->value(legacyKey).toString().toStdString(), *test.legacy);
        }
    }
}

TEST(ServerMultiplayerSyncIdentity, NamesFallBackToTheProvisionalNameOfTheDevice) {
    ViewModelHarness harness;
    harness.settings->setValue(QString::fromLatin1(GameViewModel::baseDeviceUUIDDefaultsKey), "0a1b2c3d");
    GameViewModel& viewModel = harness.start();
    ServerMultiplayerSync sync(viewModel.syncSurroundings());
    viewModel.setProvisionalPlayerDisplayName(std::nullopt);
    viewModel.setChosenPlayerDisplayName(std::string());

    EXPECT_EQ(sync.remoteDisplayName(), "Explorer 0A1B2C");
    EXPECT_EQ(harness.settings->value(QString::fromLatin1(GameViewModel::provisionalDisplayNameDefaultsKey)).toString(),
              "Explorer 0A1B2C");
    EXPECT_EQ(sync.suggestedPlayerDisplayName(), "");

    viewModel.openDisplayNameEditor();
    EXPECT_TRUE(viewModel.isShowingDisplayNamePrompt());
    viewModel.setChosenPlayerDisplayName(std::nullopt);
    viewModel.openDisplayNameEditor();
    EXPECT_FALSE(viewModel.canDismissDisplayNamePrompt());
}

TEST(ServerMultiplayerSyncIdentity, ConfirmingANameChecksItStoresItAndUploadsTheTilesOnce) {
    LoopbackBackend backend;
    backend.seedRows("players", {Json(SupabasePlayerRow("player-other", "Taken Name"))});
    Device device(backend, "0a1b2c3d");
    device.seedPlayedWorld(kHomeAnchor);
    GameViewModel& viewModel = device.start();
    ASSERT_TRUE(viewModel.syncStatus().serverBootState().isConnected());
    // The tiles were not uploaded yet.
    viewModel.syncStatus().setHasCompletedInitialServerUpload(false);
    auto& sync = *device.sync;

    backend.clearRequests();
    const std::string reserved = "'You' is reserved. Pick a unique commander name.";
    for (const char* name : {"You", "you", "  You  "}) {
        EXPECT_EQ(awaitTask(sync.checkDisplayNameAvailability(name)), DisplayNameAvailabilityStatus::invalid(reserved));
        EXPECT_EQ(awaitTask(sync.confirmPlayerDisplayName(name)), DisplayNameAvailabilityStatus::invalid(reserved));
    }
    EXPECT_TRUE(backend.requests().empty());

    EXPECT_EQ(awaitTask(sync.checkDisplayNameAvailability("taken   name")),
              DisplayNameAvailabilityStatus::taken("taken name"));
    // The player's own current name is not held by another player.
    EXPECT_EQ(awaitTask(sync.checkDisplayNameAvailability("Tester 0a1b2c3d")),
              DisplayNameAvailabilityStatus::available("Tester 0a1b2c3d"));
    EXPECT_EQ(awaitTask(sync.confirmPlayerDisplayName("Taken Name")), DisplayNameAvailabilityStatus::taken("Taken Name"));
    EXPECT_EQ(viewModel.chosenPlayerDisplayName(), std::nullopt);

    backend.clearRequests();
    const auto tiles = viewModel.localOwnedTiles().size();
    EXPECT_EQ(awaitTask(sync.confirmPlayerDisplayName("  Ada   Lovelace ")),
              DisplayNameAvailabilityStatus::available("Ada Lovelace"));
    EXPECT_EQ(viewModel.chosenPlayerDisplayName(), "Ada Lovelace");
    EXPECT_EQ(viewModel.provisionalPlayerDisplayName(), std::nullopt);
    EXPECT_EQ(viewModel.localPlayer().displayName, "Ada Lovelace");
    EXPECT_EQ(viewModel.statusBanner(), "🪪 Commander name set: Ada Lovelace");
    EXPECT_FALSE(viewModel.isShowingDisplayNamePrompt());
    EXPECT_TRUE(viewModel.syncStatus().hasCompletedInitialServerUpload());
    EXPECT_EQ(device.requestsTo("POST", "hex_tiles"), static_cast<long>(tiles));
    EXPECT_EQ(device.requestsTo("GET", "hex_tiles"), 1);  // the pull after the confirmation
    const auto rows = backend.rows("players");
    const Json row = *std::find_if(rows.begin(), rows.end(), [](const Json& r) { return r.at("id") == "player-0a1b2c3d"; });
    EXPECT_EQ(row.at("username"), "Ada Lovelace");
    EXPECT_EQ(row.at("faction_name"), "Ada Lovelace");
    EXPECT_FALSE(row.at("home_q").is_null());
    EXPECT_EQ(device.harness.settings->value(QString::fromLatin1(GameViewModel::playerDisplayNameDefaultsKey)),
              QVariant("Ada Lovelace"));

    // Now the prompt may be closed.
    viewModel.openDisplayNameEditor();
    EXPECT_TRUE(viewModel.canDismissDisplayNamePrompt());
}

// A new player who goes into the world without the server names the commander all the same: the rules decide
// at once, and the backend's uniqueness check comes with the registration once the server is reached.
TEST(ServerMultiplayerSyncIdentity, AFirstNameConfirmedWithoutTheServerIsKeptAndRegisteredOnceItIsReached) {
    LoopbackBackend backend;
    backend.injectFault("", "hex_tiles", LoopbackFault::dropConnection());
    backend.injectFault("", "players", LoopbackFault::dropConnection());
    Device device(backend, "0a1b2c3d");
    GameViewModel& viewModel = device.start();
    ASSERT_TRUE(viewModel.syncStatus().serverBootState().isFailed());
    ASSERT_TRUE(viewModel.isShowingDisplayNamePrompt());
    ASSERT_FALSE(viewModel.canDismissDisplayNamePrompt());
    auto& sync = *device.sync;
    const auto stored = [&](const char* key) { return device.harness.settings->value(QString::fromLatin1(key)); };

    // While typing, the prompt tells that the name could not be checked.
    EXPECT_EQ(awaitTask(sync.checkDisplayNameAvailability("Offline One")).kind,
              DisplayNameAvailabilityStatus::Kind::networkError);
    // The rules hold offline too.
    EXPECT_EQ(awaitTask(sync.confirmPlayerDisplayName("you")),
              DisplayNameAvailabilityStatus::invalid("'You' is reserved. Pick a unique commander name."));
    EXPECT_TRUE(viewModel.isShowingDisplayNamePrompt());

    EXPECT_EQ(awaitTask(sync.confirmPlayerDisplayName("  Offline   One ")),
              DisplayNameAvailabilityStatus::available("Offline One"));
    EXPECT_FALSE(viewModel.isShowingDisplayNamePrompt());
    EXPECT_EQ(viewModel.localPlayer().displayName, "Offline One");
    EXPECT_EQ(viewModel.effectivePlayerDisplayName(), "Offline One");
    EXPECT_EQ(viewModel.statusBanner(),
              "🪪 Commander name set on this device: Offline One • the server checks it once it is reached");
    // Not a chosen name: no backend has held it to be unique.
    EXPECT_EQ(viewModel.chosenPlayerDisplayName(), std::nullopt);
    EXPECT_FALSE(stored(GameViewModel::playerDisplayNameDefaultsKey).isValid());
    EXPECT_EQ(stored(GameViewModel::provisionalDisplayNameDefaultsKey), QVariant("Offline One"));
    EXPECT_FALSE(viewModel.hasRegisteredPlayerOnServer());
    EXPECT_TRUE(backend.rows("players").empty());

    // The server answers again: the connection registers the name, and the prompt asks for the name to keep.
    backend.clearFaults();
    sync.retryServerConnection();
    QCoreApplication::processEvents();
    device.waitUntilBooted();
    ASSERT_TRUE(viewModel.syncStatus().serverBootState().isConnected());
    const auto rows = backend.rows("players");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows.front().at("id"), "player-0a1b2c3d");
    EXPECT_EQ(rows.front().at("username"), "Offline One");
    EXPECT_NE(viewModel.statusBanner(), std::optional<std::string>(kServerReset));
    EXPECT_TRUE(viewModel.isShowingDisplayNamePrompt());
    EXPECT_FALSE(viewModel.canDismissDisplayNamePrompt());
    // The player's own row does not hold the name against them.
    EXPECT_EQ(awaitTask(sync.confirmPlayerDisplayName("Offline One")),
              DisplayNameAvailabilityStatus::available("Offline One"));
    EXPECT_EQ(viewModel.chosenPlayerDisplayName(), "Offline One");
}

// Where the prompt can be left (a rename) or the server is connected, a failed confirmation changes nothing.
TEST(ServerMultiplayerSyncIdentity, AFailedConfirmationChangesNothingWhereThePromptCanBeLeftOrTheGateIsOpen) {
    for (const bool connected : {false, true}) {
        SCOPED_TRACE(connected ? "connected, no chosen name" : "not connected, renaming");
        LoopbackBackend backend;
        if (!connected) backend.injectFault("", "hex_tiles", LoopbackFault::dropConnection());
        Device device(backend, "0a1b2c3d");
        device.seedPlayedWorld(kHomeAnchor);
        if (!connected)
            device.harness.settings->setValue(QString::fromLatin1(GameViewModel::playerDisplayNameDefaultsKey),
                                              "Ada Lovelace");
        GameViewModel& viewModel = device.start();
        ASSERT_EQ(viewModel.syncStatus().serverBootState().isConnected(), connected);
        if (!connected) viewModel.openDisplayNameEditor();
        ASSERT_TRUE(viewModel.isShowingDisplayNamePrompt());
        const std::string before = viewModel.localPlayer().displayName;
        const auto provisional = viewModel.provisionalPlayerDisplayName();
        backend.injectFault("", "players", LoopbackFault::dropConnection());

        EXPECT_EQ(awaitTask(device.sync->confirmPlayerDisplayName("Grace Hopper")).kind,
                  DisplayNameAvailabilityStatus::Kind::networkError);
        EXPECT_TRUE(viewModel.isShowingDisplayNamePrompt());
        EXPECT_EQ(viewModel.chosenPlayerDisplayName(),
                  connected ? std::nullopt : std::optional<std::string>("Ada Lovelace"));
        EXPECT_EQ(viewModel.provisionalPlayerDisplayName(), provisional);
        EXPECT_EQ(viewModel.localPlayer().displayName, before);
    }
}

TEST(ServerMultiplayerSyncIdentity, ASignInAfterTheConnectionWritesTheGameServiceIDOnce) {
    LoopbackBackend backend;
    Device device(backend, "0a1b2c3d");
    device.seedPlayedWorld(kHomeAnchor);
    auto provider = std::make_shared<ScriptedGameServiceAuthProvider>();
    device.harness.gameCenter = std::make_unique<GameCenterService>(provider);
    GameViewModel& viewModel = device.start();
    ASSERT_TRUE(viewModel.syncStatus().serverBootState().isConnected());
    EXPECT_EQ(device.sync->suggestedPlayerDisplayName(), "");

    backend.clearRequests();
    provider->report({false, std::nullopt, {true, "G:123", "", "  Ada   Alias "}});
    QElapsedTimer timer;
    timer.start();
    while (device.requestsTo("POST", "players") == 0 && timer.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_EQ(device.requestsTo("POST", "players"), 1);
    const Json written = backend.requestsTo("players").back().json();
    EXPECT_EQ(written.at("game_center_id"), "G:123");
    EXPECT_EQ(written.at("id"), "player-0a1b2c3d");
    EXPECT_EQ(device.sync->authenticatedGameCenterID(), "G:123");
    EXPECT_EQ(device.sync->suggestedPlayerDisplayName(), "Ada Alias");
}

// A task that resumes after what it works on is gone ends quietly: the view model (and with it its sync), or a
// sync of the test's own over a view model that stays. The client is the device's and answers after either.
TEST(ServerMultiplayerSyncLifetime, ATaskResumedAfterItsViewModelOrItsSyncIsGoneEndsQuietly) {
    for (const bool viewModelGoes : {true, false}) {
        SCOPED_TRACE(viewModelGoes ? "the view model goes" : "only the sync goes");
        LoopbackBackend backend;
        Device device(backend, "0a1b2c3d");
        device.seedPlayedWorld(kHomeAnchor);
        GameViewModel& viewModel = device.start();
        ASSERT_TRUE(viewModel.syncStatus().serverBootState().isConnected());
        std::unique_ptr<ServerMultiplayerSync> own;
        if (!viewModelGoes) own = std::make_unique<ServerMultiplayerSync>(viewModel.syncSurroundings());
        ServerMultiplayerSync& sync = own ? *own : *device.sync;
        backend.clearRequests();

        auto confirming = sync.confirmPlayerDisplayName("Ada Lovelace");
        ASSERT_FALSE(confirming.isReady()) << "the name check has not been answered yet";
        if (viewModelGoes)
            device.viewModel.reset();
        else
            own.reset();

        EXPECT_EQ(awaitTask(std::move(confirming)), DisplayNameAvailabilityStatus{});
        EXPECT_EQ(device.requestsTo("POST", "players"), 0);
        if (!viewModelGoes) {
            EXPECT_EQ(viewModel.chosenPlayerDisplayName(), std::nullopt);
            EXPECT_NE(viewModel.statusBanner(), "🪪 Commander name set: Ada Lovelace");
        }
    }
}

TEST(ServerMultiplayerSyncConnection, TheRegistrationDecisionFollowsThePlayersOwnRow) {
    // What the device remembered before this connection of backends that held its row.
    enum class Held { no, here, hereForAnotherIdentity, elsewhere };
    struct Case {
        const char* name;
        bool played;            // a saved world with a placed base and tiles
        bool rowOnServer;
        bool rowHasHome;
        bool playersUnreadable;
        bool listCutShort;      // the list read misses the row; the read by id finds it
        Held held;
        int nameClashes;        // registrations refused for a taken name
        std::optional<std::string> banner;
        bool placing;
        bool uploaded;
        long registrations;     // POST players
        bool readableLater;     // the players can be read again after the first pull, and a pull follows
    };
    const std::vector<Case> cases{
        {"a device that never played registers without a reset", false, false, false, false, false, Held::no, 0,
         std::nullopt, true, false, 1, false},
        {"a device whose row the backend held and lost is reset first", true, false, false, false, false, Held::here,
         0, kServerReset, true, false, 1, false},
        {"a device that played without this backend registers its world", true, false, false, false, false,
         Held::no, 0, std::nullopt, false, true, 1, false},
        {"a row held for an identity the device no longer has proves nothing", true, false, false, false, false,
         Held::hereForAnotherIdentity, 0, std::nullopt, false, true, 1, false},
        {"a row held by another backend proves nothing here", true, false, false, false, false, Held::elsewhere, 0,
         std::nullopt, false, true, 1, false},
        {"a played world registers under a fresh name when its name is taken", true, false, false, false, false,
         Held::no, 1, std::nullopt, false, true, 2, false},
        {"a row without a home resets a placed base", true, true, false, false, false, Held::no, 0,
         "📍 Place your Home Base to begin", true, false, 0, false},
        {"a row with a home ends placement", true, true, true, false, false, Held::no, 0, std::nullopt, false, true,
         0, false},
        {"unreadable players of a backend that held the row: taken as registered", true, true, true, true, false,
         Held::here, 0, std::nullopt, false, true, 0, false},
        {"unreadable players of a backend that never held the row: the played world waits, then registers", true,
         false, false, true, false, Held::no, 0, std::nullopt, false, true, 1, true},
        {"unreadable players, then the row found: taken as held, the tiles left to the next connection", true, true,
         true, true, false, Held::no, 0, std::nullopt, false, false, 0, true},
        {"a list cut short does not reset the device", true, true, true, false, true, Held::no, 0, std::nullopt,
         false, true, 0, false},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        LoopbackBackend backend;
        Device device(backend, "0a1b2c3d");
        if (test.played) device.seedPlayedWorld(kHomeAnchor, test.rowOnServer, test.rowHasHome);
        const SupabaseBackendConfig elsewhere(QUrl("http://127.0.0.1:9"), backend.anonKey(), false, false);
        if (test.held == Held::here) device.rememberRowHeldBy(device.liveConfig());
        if (test.held == Held::hereForAnotherIdentity) device.rememberRowHeldBy(device.liveConfig(), "player-99887766");
        if (test.held == Held::elsewhere) device.rememberRowHeldBy(elsewhere);
        if (test.playersUnreadable)
            backend.injectFault("GET", "players", LoopbackFault::status(500, R"({"message":"down"})", -1));
        if (test.listCutShort) backend.injectFault("GET", "players", LoopbackFault::status(200, "[]", 1));
        if (test.nameClashes > 0)
            backend.injectFault("POST", "players", LoopbackFault::status(409, R"({"code":"23505"})", test.nameClashes));

        GameViewModel& viewModel = device.start();
        EXPECT_TRUE(viewModel.syncStatus().serverBootState().isConnected()) << viewModel.syncStatus().serverBootState().message();
        if (test.readableLater) {
            // Not taken as registered nor as uploaded: the first pull, which found none of the player's tiles on
            // the server, kept them all, and nothing was written for the player.
            const std::size_t owned = viewModel.localOwnedTiles().size();
            EXPECT_GT(owned, 0u);
            EXPECT_EQ(viewModel.statusBanner(), std::nullopt);
            EXPECT_FALSE(viewModel.hasRegisteredPlayerOnServer());
            EXPECT_FALSE(viewModel.syncStatus().hasCompletedInitialServerUpload());
            EXPECT_EQ(device.requestsTo("POST", "players"), 0);
            EXPECT_EQ(device.requestsTo("POST", "hex_tiles"), 0);
            // A command meanwhile writes its tile, not a row that would stand for the player without the rest,
            // and does not make the world's other tiles count as uploaded.
            ASSERT_TRUE(viewModel.dispatchOptimisticAction(
                GameAction::ReinforceTile{GameWorldEngine::localPlayerID, {0, 0}, 1}, std::nullopt));
            waitUntilQuiet(device);
            EXPECT_GT(device.requestsTo("POST", "hex_tiles"), 0);
            EXPECT_EQ(device.requestsTo("POST", "players"), 0);
            EXPECT_FALSE(viewModel.syncStatus().hasCompletedInitialServerUpload());
            device.pull();
            EXPECT_EQ(viewModel.localOwnedTiles().size(), owned);
            backend.clearFaults();
            device.pull();
            device.pull();
            EXPECT_EQ(viewModel.localOwnedTiles().size(), owned);
        }
        EXPECT_EQ(viewModel.statusBanner(), test.banner);
        EXPECT_EQ(viewModel.isPlacingHomeBase(), test.placing);
        EXPECT_TRUE(viewModel.hasRegisteredPlayerOnServer());
        EXPECT_EQ(viewModel.syncStatus().hasCompletedInitialServerUpload(), test.uploaded);
        EXPECT_EQ(device.requestsTo("POST", "players"), test.registrations);
        EXPECT_EQ(viewModel.syncStatus().connectedShardID(), viewModel.activeCanonicalShardID());
        // No chosen name: the prompt asks for one and cannot be closed.
        EXPECT_TRUE(viewModel.isShowingDisplayNamePrompt());
        EXPECT_FALSE(viewModel.canDismissDisplayNamePrompt());
        // A row found or written is remembered for this backend, so that its loss later reads as a wipe.
        if (test.playersUnreadable && !test.readableLater)
            EXPECT_EQ(device.rememberedRowHeldBy(device.liveConfig()),
                      test.held == Held::here ? QVariant("player-0a1b2c3d") : QVariant());
        else
            EXPECT_EQ(device.rememberedRowHeldBy(device.liveConfig()), QVariant("player-0a1b2c3d"));
        if (test.held == Held::elsewhere) {
            EXPECT_EQ(device.rememberedRowHeldBy(elsewhere), QVariant("player-0a1b2c3d"));
        }
        if (test.registrations == 0) continue;
        const Json row = backend.rows("players").back();
        EXPECT_EQ(row.at("id"), "player-0a1b2c3d");
        const auto provisional = viewModel.provisionalPlayerDisplayName();
        ASSERT_TRUE(provisional);
        EXPECT_EQ(row.at("username"), *provisional);
        EXPECT_EQ(viewModel.localPlayer().displayName, *provisional);
        if (test.nameClashes > 0) {
            EXPECT_NE(*provisional, "Explorer 0A1B2C");
        }
        if (test.placing) {
            EXPECT_EQ(row.at("reserve_hx"), 3);
            EXPECT_TRUE(!row.contains("home_q") || row.at("home_q").is_null());
            EXPECT_EQ(viewModel.localPlayer().hxBalance, 3);
            continue;
        }
        // The world stays as it was played and goes up whole: the row with its home and every owned tile.
        const auto owned = viewModel.localOwnedTiles();
        ASSERT_FALSE(owned.empty());
        EXPECT_EQ(row.at("reserve_hx"), viewModel.localPlayer().hxBalance);
        const HexCoordinate home =
            canonicalCoordinate(viewModel.localPlayer().homeBaseCoordinate, viewModel.anchorCoordinate());
        ASSERT_TRUE(row.contains("home_q") && !row.at("home_q").is_null());
        EXPECT_EQ(row.at("home_q"), home.q);
        EXPECT_EQ(row.at("home_r"), home.r);
        long tilesUp = 0;
        for (const Json& tile : backend.rows("hex_tiles"))
            if (tile.value("owner_id", Json()) == "player-0a1b2c3d") ++tilesUp;
        EXPECT_EQ(tilesUp, static_cast<long>(owned.size()));
        EXPECT_TRUE(device.harness.settings->allKeys()
                        .filter(QString::fromLatin1(GameViewModel::keptAsideKeySuffix))
                        .isEmpty());
    }
}

// A switch of backend must not carry the old one's registration over: while the new one's players cannot be
// read, nothing writes a row there that would stand for the player without its tiles.
TEST(ServerMultiplayerSyncConnection, ABackendSwitchedToWhosePlayersCannotBeReadGetsTheWholeWorldFirst) {
    LoopbackBackend backend;
    LoopbackBackend other("other-key");
    Device device(backend, "0a1b2c3d");
    device.seedPlayedWorld(kHomeAnchor);
    GameViewModel& viewModel = device.start();
    ASSERT_TRUE(viewModel.hasRegisteredPlayerOnServer());
    const std::size_t owned = viewModel.localOwnedTiles().size();
    ASSERT_GT(owned, 0u);

    other.injectFault("GET", "players", LoopbackFault::status(500, R"({"message":"down"})", -1));
    viewModel.connectToCustomSupabase(other.endpoint().toString(), "other-key");
    device.waitUntilBooted();
    ASSERT_TRUE(waitUntil([&] { return viewModel.statusBanner() == std::optional<std::string>("Connected to 127.0.0.1"); }));
    EXPECT_FALSE(viewModel.hasRegisteredPlayerOnServer());
    device.sync->syncPlayerStateToServer();
    device.sync->touchLocalPlayerPresence();
    waitUntilQuiet(device);
    EXPECT_TRUE(other.rows("players").empty());

    other.clearFaults();
    device.pull();
    EXPECT_EQ(viewModel.localOwnedTiles().size(), owned);
    EXPECT_TRUE(viewModel.hasRegisteredPlayerOnServer());
    EXPECT_TRUE(viewModel.syncStatus().hasCompletedInitialServerUpload());
    EXPECT_EQ(other.rows("players").size(), 1u);
    long tilesUp = 0;
    for (const Json& tile : other.rows("hex_tiles"))
        if (tile.value("owner_id", Json()) == "player-0a1b2c3d") ++tilesUp;
    EXPECT_EQ(tilesUp, static_cast<long>(owned));
}

// The device names a backend by its address: the key, which a settings file shows, carries no secret, and the
// same address with another key is the same backend.
TEST(ServerMultiplayerSyncConnection, ABackendIsRememberedByItsAddressAlone) {
    const auto remembered = [](const char* url, const char* anonKey) {
        return ServerMultiplayerSync::playerRowHeldKey(SupabaseBackendConfig(QUrl(url), anonKey, true, false));
    };
    const QString key = remembered("https://ada:secret@abc.example.co/rest/v1/", "anon-key-1");
    EXPECT_TRUE(key.startsWith(QString::fromLatin1(GameViewModel::playerRowHeldKeyPrefix)));
    EXPECT_FALSE(key.contains("secret"));
    EXPECT_FALSE(key.contains("anon-key"));
    // A slash would open a group of the settings file.
    EXPECT_FALSE(key.contains('/'));
    EXPECT_EQ(key, remembered("https://abc.example.co", "anon-key-2"));
    EXPECT_NE(key, remembered("https://abd.example.co", "anon-key-1"));
}

TEST(ServerMultiplayerSyncConnection, NoAnswerOfAServerCostsTheWorldItCannotGiveBack) {
    const QString worldKey = QString::fromLatin1(GameViewModel::savedWorldSnapshotKey);
    const QString nameKey = QString::fromLatin1(GameViewModel::playerDisplayNameDefaultsKey);
    const auto keptAside = [](const Device& device, const QString& of) {
        return device.harness.settings->allKeys().filter(of + QString::fromLatin1(GameViewModel::keptAsideKeySuffix));
    };

    // A backend that held the player's row and now answers [] to everything (wiped, or another project at its
    // address): the reset goes ahead, as from the server's side it is one, but the world and the chosen name are
    // kept aside first.
    LoopbackBackend empty;
    Device device(empty, "0a1b2c3d");
    device.seedPlayedWorld(kHomeAnchor, false);
    device.rememberRowHeldBy(device.liveConfig());
    device.harness.settings->setValue(nameKey, "Ada");
    GameViewModel& viewModel = device.start();
    EXPECT_EQ(viewModel.statusBanner(), std::optional<std::string>(kServerReset));
    EXPECT_TRUE(viewModel.isPlacingHomeBase());
    const QStringList worlds = keptAside(device, worldKey);
    ASSERT_EQ(worlds.size(), 1);
    const auto kept = device.harness.settings->data(worlds.front());
    ASSERT_TRUE(kept);
    const GameWorldSnapshot world = decodeSnapshotText(kept->toStdString());
    EXPECT_TRUE(world.hasPlacedHomeBase);
    EXPECT_FALSE(world.tiles.empty());
    const QStringList names = keptAside(device, nameKey);
    ASSERT_EQ(names.size(), 1);
    EXPECT_EQ(device.harness.settings->data(names.front()), QByteArray("Ada"));
    ASSERT_TRUE(viewModel.storageNotice());
    EXPECT_NE(viewModel.storageNotice()->find("kept"), std::string::npos);

    // A later reset of the fresh world leaves the copies where they are.
    viewModel.resetLocalDeviceToFreshInstall("again", true);
    EXPECT_EQ(keptAside(device, worldKey), worlds);
    EXPECT_EQ(keptAside(device, nameKey), names);
}

TEST(ServerMultiplayerSyncConnection, AServerWithoutThePlayersTilesTakesThemOnlyAfterTheyAreKeptAside) {
    LoopbackBackend backend;
    Device device(backend, "0a1b2c3d");
    device.seedPlayedWorld(kHomeAnchor);
    GameViewModel& viewModel = device.start();
    ASSERT_TRUE(viewModel.syncStatus().serverBootState().isConnected());
    ASSERT_FALSE(viewModel.localOwnedTiles().empty());
    const QString asidePrefix = QString::fromLatin1(GameViewModel::savedWorldSnapshotKey) +
                                QString::fromLatin1(GameViewModel::keptAsideKeySuffix);
    EXPECT_TRUE(device.harness.settings->allKeys().filter(asidePrefix).isEmpty());

    backend.injectFault("GET", "hex_tiles", LoopbackFault::status(200, "[]", -1));
    device.pull();
    const QStringList aside = device.harness.settings->allKeys().filter(asidePrefix);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_FALSE(decodeSnapshotText(device.harness.settings->data(aside.front())->toStdString()).tiles.empty());
}

TEST(ServerMultiplayerSyncConnection, NameClashesDrawNewProvisionalNamesUpToFourAttempts) {
    {
        LoopbackBackend backend;
        backend.injectFault("POST", "players", LoopbackFault::status(409, R"({"code":"23505"})", 3));
        Device device(backend, "0a1b2c3d");
        GameViewModel& viewModel = device.start();
        EXPECT_TRUE(viewModel.syncStatus().serverBootState().isConnected());
        EXPECT_EQ(device.requestsTo("POST", "players"), 4);
        const auto provisional = viewModel.provisionalPlayerDisplayName();
        ASSERT_TRUE(provisional);
        EXPECT_NE(*provisional, "Explorer 0A1B2C");
        EXPECT_EQ(backend.rows("players").back().at("username"), *provisional);
        EXPECT_EQ(device.harness.settings
                      ->value(QString::fromLatin1(GameViewModel::provisionalDisplayNameDefaultsKey))
                      .toString()
                      .toStdString(),
                  *provisional);
        EXPECT_EQ(viewModel.localPlayer().displayName, *provisional);
    }
    {
        LoopbackBackend backend;
        backend.injectFault("POST", "players", LoopbackFault::status(409, R"({"code":"23505"})", 4));
        Device device(backend, "0a1b2c3d");
        GameViewModel& viewModel = device.start();
        EXPECT_EQ(device.requestsTo("POST", "players"), 4);
        const std::string expected = "\"" + viewModel.provisionalPlayerDisplayName().value_or("") +
                                     "\" is already taken by another player. Choose another name.";
        EXPECT_EQ(viewModel.syncStatus().serverBootState(), ServerBootState::failed(expected));
        EXPECT_EQ(viewModel.syncStatus().multiplayerStatus(), "🔴 Offline: " + expected);
        EXPECT_TRUE(viewModel.syncStatus().hasRecentShardSyncError());
        EXPECT_FALSE(viewModel.hasRegisteredPlayerOnServer());
    }
}

TEST(ServerMultiplayerSyncConnection, AnUnreachableBackendLeavesTheGateClosedAndARetryOpensIt) {
    LoopbackBackend backend;
    backend.injectFault("GET", "hex_tiles", LoopbackFault::status(503, R"({"message":"maintenance"})", 1));
    Device device(backend, "0a1b2c3d");
    GameViewModel& viewModel = device.start();
    EXPECT_TRUE(viewModel.syncStatus().serverBootState().isFailed());
    EXPECT_TRUE(viewModel.syncStatus().multiplayerStatus().starts_with("🔴 Offline: "));
    EXPECT_FALSE(viewModel.syncStatus().isMultiplayerActive());
    EXPECT_EQ(device.requestsTo("POST", "players"), 0);

    device.sync->retryServerConnection();
    QCoreApplication::processEvents();
    device.waitUntilBooted();
    EXPECT_TRUE(viewModel.syncStatus().serverBootState().isConnected());
    EXPECT_TRUE(viewModel.syncStatus().isMultiplayerActive());
    EXPECT_TRUE(viewModel.syncStatus().multiplayerStatus().starts_with("🟢 "));
}

TEST(ServerMultiplayerSyncConnection, AMockConfigurationGivesWayToTheStoredBackend) {
    LoopbackBackend backend;
    Device device(backend, "0a1b2c3d");
    device.harness.settings->setValue(QString::fromLatin1(SupabaseBackendConfig::urlSettingsKey),
                                      backend.endpoint().toString());
    device.harness.settings->setValue(QString::fromLatin1(SupabaseBackendConfig::anonKeySettingsKey),
                                      QString::fromStdString(backend.anonKey()));
    GameViewModel& viewModel = device.start(SupabaseBackendConfig::mock());
    EXPECT_TRUE(viewModel.syncStatus().serverBootState().isConnected());
    EXPECT_FALSE(viewModel.serviceClient()->config().isMockTransport);
    EXPECT_TRUE(viewModel.engine().isAuthoritativeMultiplayerClient());
    EXPECT_EQ(device.requestsTo("POST", "players"), 1);
}

TEST(ServerMultiplayerSyncConnection, WithoutAStoredBackendTheEmbeddedMockConnects) {
    // The offline default: the splash's server gate must open on the in-memory backend alone.
    LoopbackBackend backend;
    Device device(backend, "5e6f7a8b");
    GameViewModel& viewModel = device.start(SupabaseBackendConfig::mock());
    EXPECT_TRUE(viewModel.syncStatus().serverBootState().isConnected()) << viewModel.syncStatus().serverBootState().message();
    EXPECT_TRUE(viewModel.serviceClient()->config().isMockTransport);
    EXPECT_TRUE(backend.requestsTo("players").empty());
}

TEST(ServerMultiplayerSyncConnection, TheEmbeddedMockThatForgotThePlayerKeepsTheSavedWorld) {
    // Every run of the program starts the in-memory backend empty: a played world is written to it again,
    // never taken for a server reset.
    LoopbackBackend backend;
    Device device(backend, "5e6f7a8b");
    device.seedPlayedWorld(kHomeAnchor, false);
    GameViewModel& viewModel = device.start(SupabaseBackendConfig::mock());
    EXPECT_TRUE(viewModel.syncStatus().serverBootState().isConnected()) << viewModel.syncStatus().serverBootState().message();
    EXPECT_NE(viewModel.statusBanner(), std::optional<std::string>(kServerReset));
    EXPECT_FALSE(viewModel.isPlacingHomeBase());
    EXPECT_FALSE(viewModel.engine().ownedTiles(GameWorldEngine::localPlayerID).empty());
    EXPECT_TRUE(viewModel.hasRegisteredPlayerOnServer());
    EXPECT_TRUE(viewModel.syncStatus().hasCompletedInitialServerUpload());
}

TEST(ServerMultiplayerSyncConnection, TheEmbeddedMocksTurnClockPicksUpAtTheSavedWorldsTurn) {
    // The in-memory backend has no clock after a start: its turns go on from the world's, not from 1.
    LoopbackBackend backend;
    Device device(backend, "5e6f7a8b");
    device.seedPlayedWorld(kHomeAnchor, false);
    GameViewModel& viewModel = device.start(SupabaseBackendConfig::mock());
    ASSERT_TRUE(viewModel.hasRegisteredPlayerOnServer());
    auto snapshot = viewModel.engine().exportSnapshot(kHomeAnchor.latitude, kHomeAnchor.longitude);
    snapshot.currentTurn = 23;
    viewModel.engine().restore(snapshot);

    viewModel.multiplayerSync().syncTurnAdvanceToServer();
    waitUntilQuiet(device);
    const HexShardID shard = viewModel.activeCanonicalShardID();
    const auto clock = awaitTask(device.client->fetchWorldShard(shard));
    ASSERT_TRUE(clock.has_value());
    EXPECT_EQ(clock->currentTurn, 23);
    std::vector<std::string> announced;
    for (const auto& row : awaitTask(device.client->fetchShardEvents(shard, 50)))
        if (row.eventType == std::optional<std::string>("turnAdvance")) announced.push_back(row.message);
    EXPECT_EQ(announced, std::vector<std::string>{"Turn 23 advanced on shard"});
    EXPECT_EQ(viewModel.engine().currentTurn(), 23);
}

TEST(ServerMultiplayerSyncConnection, TheDirectPlayerReadTakesWhatDecodesAndNothingElse) {
    LoopbackBackend backend;
    Device device(backend, "0a1b2c3d");
    device.seedPlayedWorld(kHomeAnchor);
    GameViewModel& viewModel = device.start();
    ASSERT_TRUE(viewModel.syncStatus().serverBootState().isConnected());

    // The client's read fails; the direct read gets the table.
    backend.injectFault("GET", "players", LoopbackFault::status(500, {}, 1));
    auto read = awaitTask(device.sync->fetchPlayersResiliently());
    EXPECT_TRUE(read.wasRead);
    ASSERT_EQ(read.rows.size(), 1u);
    EXPECT_EQ(read.rows[0].id, "player-0a1b2c3d");

    // A time the client refuses ("56.5.25": two fraction runs) reads on the direct road as ".25".
    Json odd = Json(SupabasePlayerRow("player-odd", "Odd One"));
    odd["updated_at"] = "2024-05-01T12:34:56.5.25+00:00";
    backend.seedRows("players", {odd});
    read = awaitTask(device.sync->fetchPlayersResiliently());
    EXPECT_TRUE(read.wasRead);
    ASSERT_EQ(read.rows.size(), 2u);
    ASSERT_TRUE(read.rows[1].updatedAt);
    EXPECT_NEAR(read.rows[1].updatedAt->timeIntervalSince1970(), 1714566896.25, 1e-3);

    // Both fail: an error object is no list of rows.
    backend.injectFault("GET", "players", LoopbackFault::status(500, R"({"message":"boom"})", 2));
    read = awaitTask(device.sync->fetchPlayersResiliently());
    EXPECT_FALSE(read.wasRead);
    EXPECT_TRUE(read.rows.empty());
}

TEST(ServerMultiplayerSyncConnection, TheDirectReadRewritesAnyLengthOfBodyInOneScan) {
    LoopbackBackend backend;
    Device device(backend, "0a1b2c3d");
    device.seedPlayedWorld(kHomeAnchor);
    GameViewModel& viewModel = device.start();
    ASSERT_TRUE(viewModel.syncStatus().serverBootState().isConnected());

    // Matches are taken left to right without overlap, anywhere in the body.
    Json dotted = Json(SupabasePlayerRow("player-dotted", "a.1.2.3.4"));
    // A fraction of three hundred thousand digits after a second dot: the rewrite must not recurse per
    // character, and a body this large is read on a worker thread.
    Json huge = Json(SupabasePlayerRow("player-huge", "Huge"));
    huge["updated_at"] = "2024-05-01T12:34:56.5." + std::string(300'000, '7') + "+00:00";
    backend.seedRows("players", {dotted, huge});

    backend.injectFault("GET", "players", LoopbackFault::status(500, {}, 1));
    const auto read = awaitTask(device.sync->fetchPlayersResiliently());
    ASSERT_TRUE(read.wasRead);
    ASSERT_EQ(read.rows.size(), 3u);
    EXPECT_EQ(read.rows[1].username, "a.2.4");
    ASSERT_TRUE(read.rows[2].updatedAt);
    EXPECT_NEAR(read.rows[2].updatedAt->timeIntervalSince1970(), 1714566896.78, 1e-2);
}

} // namespace TESSAVO_FILE_LOCAL
} // namespace tessavo::testing
