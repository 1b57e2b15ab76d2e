// A play session in a real window: the program's own main window and QML over its own settings store (in a
// temporary folder) and the embedded mock backend, driven by input events alone. What the program takes from
// the machine stands in as in the screen tests: a light desktop, no sound device, no haptics, no position, no
// buses. Time is the session's to move (the view model's timers and clock), so nothing waits for real seconds.

#include <QDir>
#include <QQmlContext>
#include <QQmlEngine>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest>

#include "AppEntry.h"
#include "Backend/SupabaseBackendConfig.h"
#include "Backend/SupabaseGameServiceClient.h"
#include "Foundation/Clock.h"
#include "Platform/ApplicationLifecycle.h"
#include "Platform/DesktopSettingsStore.h"
#include "Platform/GameServiceAuthProvider.h"
#include "Platform/LocationService.h"
#include "Platform/NotificationCenter.h"
#include "Platform/PointOfInterestProvider.h"
#include "Platform/Scheduler.h"
#include "Services/AppAppearance.h"
#include "Services/Audio/AudioService.h"
#include "Services/GameCenterService.h"
#include "Services/Haptics/TactileFeedbackService.h"
#include "Services/LocalNotificationService.h"
#include "ViewModels/CanonicalRewrite.h"
#include "ViewModels/DioramaAnimator.h"
#include "ViewModels/GameFeedback.h"
#include "ViewModels/GameViewModel.h"
#include "ViewModels/GameViewModelEnvironment.h"
#include "ViewModels/ServerMultiplayerSync.h"
#include "Views/HUD/Motion.h"
#include "Views/Map/HexBoardHitTest.h"
#include "Views/Map/MapSurface.h"

#include <QCoreApplication>
#include <QCoroTask>

#include <algorithm>
#include <map>

Q_IMPORT_QML_PLUGIN(TessavoPlugin)

// What the session may do besides input: move time, look where a hex is drawn, find a hex to play on (it
// reads the world, never changes it) and start the program again over the files it saved.
class Session : public QObject {
    Q_OBJECT
public:
    QTemporaryDir folder;
    std::shared_ptr<tessavo::SettingsStore> settings;
    std::shared_ptr<tessavo::ManualScheduler> scheduler = std::make_shared<tessavo::ManualScheduler>();
    std::shared_ptr<tessavo::ManualClock> clock = std::make_shared<tessavo::ManualClock>(tessavo::Date(700000000));

    Session() { startAgain(); }

    // The program's files as it left them, read by a new store, as a new process would.
    Q_INVOKABLE void startAgain() {
        settings = std::make_shared<tessavo::DesktopSettingsStore>(folder.filePath(QStringLiteral("tessavo.conf")),
                                                                   folder.filePath(QStringLiteral("data")));
    }

    // Wall-clock time and the timers move together, in small steps so every check falls due at its time.
    Q_INVOKABLE void advance(double seconds) {
        for (double left = seconds; left > 1e-9; left -= 0.05) {
            const double step = std::min(0.05, left);
            clock->advance(step);
            scheduler->advance(step);
            QCoreApplication::processEvents();
        }
    }

    // Where to click to hit hex (q, r), in the map's own coordinates: its centre, else the first point towards
    // one of its corners that the map's hit shapes give to it (a raised tile in front may hide part of it).
    Q_INVOKABLE QPointF hexPoint(QObject* map, QObject* viewModel, int q, int r) const {
        auto* surface = qobject_cast<tessavo::MapSurface*>(map);
        auto* vm = qobject_cast<tessavo::GameViewModel*>(viewModel);
        if (!surface || !vm) return {};
        const tessavo::HexCoordinate hex{q, r};
        const auto anchor = vm->anchorCoordinate();
        const auto centre = hex.centerCoordinate(anchor, 0, 0);
        std::vector<QPointF> candidates{surface->pointFor(centre.latitude, centre.longitude)};
        for (const auto& corner : hex.polygonVertices(anchor, 0.6, 0, 0))
            candidates.push_back(surface->pointFor(corner.latitude, corner.longitude));
        for (const QPointF& point : candidates)
            if (tessavo::HexBoardHitTest::hitTest(point, surface->cachedHitShapes()) == hex) return point;
        return candidates.front();
    }

    // The local player's home base, as {q, r}.
    Q_INVOKABLE QVariantMap homeBase(QObject* viewModel) const {
        auto* vm = qobject_cast<tessavo::GameViewModel*>(viewModel);
        if (!vm) return {};
        return hexValue(vm->localPlayer().homeBaseCoordinate);
    }

    // A wild hex next to the player's territory: the one nearest `toward` (when given), else the one drawn
    // lowest on screen (nearest the camera); {} if none.
    Q_INVOKABLE QVariantMap wildBorderHex(QObject* map, QObject* viewModel, const QVariant& toward = {}) const {
        using namespace tessavo;
        auto* vm = qobject_cast<GameViewModel*>(viewModel);
        if (!vm) return {};
        const auto target = hexOf(toward);
        const auto& tiles = vm->engine().tiles();
        std::optional<HexCoordinate> best;
        std::pair<std::int64_t, double> bestRank;
        for (const auto& [hex, tile] : tiles) {
            if (tile.ownership.ownerID() != GameWorldEngine::localPlayerID) continue;
            for (const auto& next : hex.neighbors()) {
                const auto found = tiles.find(next);
                if (found == tiles.end() || !found->second.ownership.isWild()) continue;
                const std::pair<std::int64_t, double> rank{
                    target ? next.distance(*target) : 0, -hexPoint(map, viewModel, int(next.q), int(next.r)).y()};
                if (!best || rank < bestRank) {
                    best = next;
                    bestRank = rank;
                }
            }
        }
        return best ? hexValue(*best) : QVariantMap{};
    }

    // The hex of a raider horde or another faction nearest the player's territory, with its distance; {} if none.
    Q_INVOKABLE QVariantMap nearestEnemyHex(QObject* viewModel) const {
        using namespace tessavo;
        auto* vm = qobject_cast<GameViewModel*>(viewModel);
        if (!vm) return {};
        const auto& tiles = vm->engine().tiles();
        std::optional<HexCoordinate> best;
        std::int64_t bestDistance = 0;
        for (const auto& [hex, tile] : tiles) {
            const auto owner = tile.ownership.ownerID();
            if (!owner || *owner == GameWorldEngine::localPlayerID) continue;
            for (const auto& [own, ownTile] : tiles) {
                if (ownTile.ownership.ownerID() != GameWorldEngine::localPlayerID) continue;
                if (!best || hex.distance(own) < bestDistance) {
                    best = hex;
                    bestDistance = hex.distance(own);
                }
            }
        }
        if (!best) return {};
        auto value = hexValue(*best);
        value.insert(QStringLiteral("distance"), qint64(bestDistance));
        return value;
    }

    // The tile's owner ("" when wild) and HX.
    Q_INVOKABLE QVariantMap tile(QObject* viewModel, int q, int r) const {
        auto* vm = qobject_cast<tessavo::GameViewModel*>(viewModel);
        if (!vm) return {};
        const auto& tiles = vm->engine().tiles();
        const auto found = tiles.find(tessavo::HexCoordinate{q, r});
        if (found == tiles.end()) return {};
        const auto owner = found->second.ownership.ownerID();
        return {{QStringLiteral("owner"), QString::fromStdString(owner.value_or(std::string()))},
                {QStringLiteral("hx"), qint64(found->second.hx)}};
    }

    // Another player on the same embedded backend: it joins with two hexes at the border of the local
    // territory (its rows, written as its client writes them) and offers one of them as a gift. The offer row
    // is put into the backend's trade offer table as that player's server would have stored it, and its
    // command is announced on the shard; the program reads the offer by its own road, the event's pull, into
    // the inbox. Hands back the offered hex, {} if no room.
    Q_INVOKABLE QVariantMap rivalOffersBorderHex(QObject* viewModel) {
        using namespace tessavo;
        auto* vm = qobject_cast<GameViewModel*>(viewModel);
        auto* sync = vm ? dynamic_cast<ServerMultiplayerSync*>(&vm->multiplayerSync()) : nullptr;
        if (!sync) return {};
        const auto& tiles = vm->engine().tiles();
        const auto isWild = [&](const HexCoordinate& hex) {
            const auto found = tiles.find(hex);
            return found != tiles.end() && found->second.ownership.isWild();
        };
        const auto touchesOwn = [&](const HexCoordinate& hex) {
            for (const auto& next : hex.neighbors()) {
                const auto found = tiles.find(next);
                if (found != tiles.end() && found->second.ownership.ownerID() == GameWorldEngine::localPlayerID)
                    return true;
            }
            return false;
        };
        // The gift touches the territory; the rival's home lies behind it, off the border.
        std::optional<std::pair<HexCoordinate, HexCoordinate>> place;
        for (const auto& [hex, tile] : tiles) {
            if (!isWild(hex) || !touchesOwn(hex)) continue;
            for (const auto& behind : hex.neighbors())
                if (isWild(behind) && !touchesOwn(behind)) place = std::pair(hex, behind);
            if (place) break;
        }
        if (!place) return {};
        const auto [gift, home] = *place;
        const CanonicalFrame frame = sync->canonicalFrame();
        const std::string rival = "player-5f1c2a9e-7d3b-4c1e-9a2f-0b8e6d4c3a21";
        const auto client = vm->serviceClient();
        const auto rowOf = [&](const HexCoordinate& hex, bool isHome) {
            HexTile tile = tiles.find(hex)->second;
            tile.ownership = TileOwnership::owned(rival);
            tile.hx = 3;
            tile.isHomeBase = isHome;
            return canonicalRow(tile, frame, vm->now());
        };
        QCoro::waitFor(client->upsertPlayer(rival, "Marta Quill", std::nullopt, "Quill Wardens", "#B0417A", 3,
                                            ResourceBundle(2, 2, 2), canonicalCoordinate(home, frame.anchor), true,
                                            false, std::nullopt));
        QCoro::waitFor(client->upsertTileRow(rowOf(home, true)));
        QCoro::waitFor(client->upsertTileRow(rowOf(gift, false)));
        const HexCoordinate canonicalGift = canonicalCoordinate(gift, frame.anchor);
        SupabaseTileTradeOfferRow offer;
        offer.id = "5B0D3E61-2F4A-4C7E-8D19-6A3F0C2E9B47";
        offer.shardId = vm->activeCanonicalShardID().description();  // the shard the program pulls
        offer.proposerId = rival;
        offer.recipientId = frame.remotePlayerID;
        offer.offeredQ = canonicalGift.q;
        offer.offeredR = canonicalGift.r;
        offer.createdAt = vm->now();
        client->seedMockRow(offer);
        // The proposal's shard event, as the other player's client announces a command: it brings the pull.
        RegionShardEvent announced{UUID::generate(), vm->now(), vm->activeCanonicalShardID(), canonicalGift,
                                   "Marta Quill updated " + canonicalGift.description(), "proposeTileTrade",
                                   std::map<std::string, std::string>{{"playerID", rival}}};
        QCoro::waitFor(client->publishShardEvent(std::move(announced)));
        return hexValue(gift);
    }

    // Whether the program has left a saved world in its files.
    Q_INVOKABLE bool hasSavedWorld() const {
        return settings->data(QString::fromLatin1(tessavo::GameViewModel::savedWorldSnapshotKey)).has_value();
    }

    // What a damaged file or a hand-edited setting leaves behind: the saved world's bytes as given, and the
    // backend pointed at an address; both taken back by forgetDamage.
    Q_INVOKABLE void damageSavedWorld(const QString& text) {
        settings->setData(QString::fromLatin1(tessavo::GameViewModel::savedWorldSnapshotKey), text.toUtf8());
    }
    Q_INVOKABLE void pointBackendAt(const QString& url) {
        using tessavo::SupabaseBackendConfig;
        settings->setValue(QString::fromLatin1(SupabaseBackendConfig::urlSettingsKey), url);
        settings->setValue(QString::fromLatin1(SupabaseBackendConfig::anonKeySettingsKey), QStringLiteral("k"));
    }
    Q_INVOKABLE void forgetDamage() {
        using tessavo::SupabaseBackendConfig;
        settings->remove(QString::fromLatin1(SupabaseBackendConfig::urlSettingsKey));
        settings->remove(QString::fromLatin1(SupabaseBackendConfig::anonKeySettingsKey));
        for (const QString& key : settings->allKeys())
            if (key.startsWith(QString::fromLatin1(tessavo::GameViewModel::savedWorldSnapshotKey))) settings->remove(key);
    }

    Q_INVOKABLE int inboxCount(QObject* viewModel) const {
        auto* vm = qobject_cast<tessavo::GameViewModel*>(viewModel);
        return vm ? int(vm->inbox().inboxItems().size()) : -1;
    }

    static QVariantMap hexValue(const tessavo::HexCoordinate& hex) {
        return {{QStringLiteral("q"), qint64(hex.q)}, {QStringLiteral("r"), qint64(hex.r)}};
    }
    static std::optional<tessavo::HexCoordinate> hexOf(const QVariant& value) {
        const auto map = value.toMap();
        if (!map.contains(QStringLiteral("q"))) return std::nullopt;
        return tessavo::HexCoordinate{map.value(QStringLiteral("q")).toLongLong(),
                                      map.value(QStringLiteral("r")).toLongLong()};
    }

    Q_INVOKABLE void setMotionEnabled(bool enabled) { tessavo::Motion::shared().setEnabled(enabled); }
};

class Setup : public QObject {
    Q_OBJECT
public:
    Session session;

public slots:
    void applicationAvailable() {
        QStandardPaths::setTestModeEnabled(true);
        using namespace tessavo;
        AppAppearance::install(
            std::make_unique<AppAppearance>(std::make_unique<FixedColorSchemeSource>(ColorScheme::light)));
        auto scheduler = session.scheduler;
        auto clock = session.clock;
        // Sound and haptics keep their settings apart from the game's; they are no part of what is checked.
        auto soundSettings = std::make_shared<InMemorySettingsStore>();
        AudioService::install(
            std::make_unique<AudioService>(soundSettings, scheduler, std::make_unique<FakeAudioDevice>()));
        TactileFeedbackService::install(std::make_unique<TactileFeedbackService>(
            soundSettings, scheduler, std::make_unique<RecordingHapticPerformer>(), AudioService::shared()));
        static auto* notifications = new LocalNotificationService(
            std::make_shared<NotificationCenter>(scheduler, std::make_shared<RecordingNotificationBus>()), clock);
        static auto* gameCenter = new GameCenterService(std::make_shared<ScriptedGameServiceAuthProvider>());
        Session* s = &session;
        GameViewModelEnvironment::installStandard([s] {
            GameViewModelEnvironment environment;
            environment.settings = s->settings;
            environment.scheduler = s->scheduler;
            environment.clock = s->clock;
            environment.location = std::make_shared<FakeLocationService>();
            environment.pointsOfInterest = std::make_shared<NoPointsOfInterestProvider>();
            environment.lifecycle = std::make_shared<ApplicationLifecycle>();
            environment.feedback = std::make_shared<RecordingGameFeedback>();
            environment.makeAnimator = [s] { return std::make_unique<EngineDioramaAnimator>(s->scheduler); };
            // The program's own backend road, on the embedded mock backend.
            environment.makeMultiplayerSync = [](GameViewModel& viewModel) {
                return std::make_unique<ServerMultiplayerSync>(viewModel.syncSurroundings());
            };
            environment.notificationService = notifications;
            environment.gameCenter = gameCenter;
            return environment;
        });
    }

    void qmlEngineAvailable(QQmlEngine* engine) {
        tessavo::addTessavoImportPath(*engine);
        const QString screenshots = qEnvironmentVariable("TESSAVO_SCREENSHOT_DIR");
        if (!screenshots.isEmpty()) QDir().mkpath(screenshots);
        engine->rootContext()->setContextProperty(QStringLiteral("screenshotDirectory"), screenshots);
        engine->rootContext()->setContextProperty(QStringLiteral("session"), &session);
    }
};

QUICK_TEST_MAIN_WITH_SETUP(tessavo_play, Setup)

#include "main.moc"
