#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QQmlContext>
#include <QQmlEngine>
#include <QStandardPaths>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest>

#include "AppEntry.h"
#include "Foundation/Clock.h"
#include "Platform/ApplicationLifecycle.h"
#include "Platform/GameServiceAuthProvider.h"
#include "Platform/LocationService.h"
#include "Platform/NotificationCenter.h"
#include "Platform/PointOfInterestProvider.h"
#include "Platform/Scheduler.h"
#include "Platform/SettingsStore.h"
#include "Services/AppAppearance.h"
#include "Services/Audio/AudioService.h"
#include "Services/GameCenterService.h"
#include "Services/Haptics/TactileFeedbackService.h"
#include "Services/LocalNotificationService.h"
#include "ViewModels/DioramaAnimator.h"
#include "ViewModels/GameFeedback.h"
#include "ViewModels/GameViewModelEnvironment.h"
#include "ViewModels/GameViewModel.h"
#include "ViewModels/MultiplayerSync.h"
#include "Engine/GameWorldEngine.h"
#include "Engine/GameWorldSnapshotText.h"
#include "Views/HUD/Motion.h"
#include "Backend/SupabaseGameServiceClient.h"
#include "Services/HexInteractionStateMachine.h"

#include "InspectorScenes.h"
#include "ProfileScenes.h"

#include <QCoreApplication>

Q_IMPORT_QML_PLUGIN(TessavoPlugin)

// What a screen test may do beyond simulated input: let time pass on the shared timers, drive the server's
// boot state, and save a world in play before a screen starts.
class TestControl : public QObject {
    Q_OBJECT
public:
    std::shared_ptr<tessavo::ManualScheduler> scheduler;
    std::shared_ptr<tessavo::SettingsStore> settings;

    Q_INVOKABLE void advance(double seconds) {
        // In small steps, so that every check falls due at its own time.
        for (double left = seconds; left > 1e-9; left -= 0.05) {
            scheduler->advance(std::min(0.05, left));
            QCoreApplication::processEvents();
        }
    }
    Q_INVOKABLE void setServerBootState(QObject* viewModel, const QString& state, const QString& message) {
        using tessavo::ServerBootState;
        auto* vm = qobject_cast<tessavo::GameViewModel*>(viewModel);
        if (!vm) return;
        if (state == QLatin1String("connected")) vm->syncStatus().setServerBootState(ServerBootState::connected());
        else if (state == QLatin1String("failed")) vm->syncStatus().setServerBootState(ServerBootState::failed(message.toStdString()));
        else vm->syncStatus().setServerBootState(ServerBootState::connecting(message.toStdString()));
    }
    // The next screen restores a world whose home base stands at (0, 0); `false` clears it again.
    Q_INVOKABLE void setSavedWorldInPlay(bool inPlay) {
        using namespace tessavo;
        const QString key = QString::fromLatin1(GameViewModel::savedWorldSnapshotKey);
        if (!inPlay) {
            settings->remove(key);
            return;
        }
        GameWorldEngineServices services;
        services.clock = std::make_shared<ManualClock>(Date(700000000));
        GameWorldEngine world(false, 2, std::move(services));
        world.setupSoloPlayerWorld({.at = {0, 0}, .displayName = "Tester", .initialLastTurnTimestamp = Date(700000000)});
        settings->setData(key, QByteArray::fromStdString(encodeSnapshotText(world.exportSnapshot(51.5, -0.12))));
    }
    // An attack on a neutral faction waits for the war declaration.
    Q_INVOKABLE void askWarDeclaration(QObject* viewModel, const QString& factionID, const QString& name) {
        auto* vm = qobject_cast<tessavo::GameViewModel*>(viewModel);
        if (!vm) return;
        tessavo::PlayerState faction;
        faction.id = factionID.toStdString();
        faction.displayName = name.toStdString();
        faction.isAI = true;
        vm->engine().addPlayer(faction);
        vm->diplomacy().setPendingWarDeclarationFactionID(faction.id);
        vm->diplomacy().setIsShowingDeclareWarConfirmation(true);
    }
    // Quick-pour mode on, as a tap on the reserve pill turns it on.
    Q_INVOKABLE void enterQuickPour(QObject* viewModel) {
        if (auto* vm = qobject_cast<tessavo::GameViewModel*>(viewModel)) vm->interactionStateMachine().toggleQuickPour(true);
    }
    Q_INVOKABLE void setMotionEnabled(bool enabled) { tessavo::Motion::shared().setEnabled(enabled); }
    // The offscreen platform's clipboard lives in this process.
    Q_INVOKABLE QString clipboardText() const {
        const QClipboard* clipboard = QGuiApplication::clipboard();
        return clipboard ? clipboard->text() : QString();
    }
    Q_INVOKABLE void setClipboardText(const QString& text) {
        if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(text);
    }

    // ---- World hub and inbox ----
    // The next view model starts with an empty inbox.
    Q_INVOKABLE void forgetSavedInbox() { settings->remove(QString::fromLatin1(tessavo::GameViewModel::savedInboxItemsKey)); }
    // An event published on the view model's own backend (the embedded mock) for its active shard.
    Q_INVOKABLE void publishShardEvent(QObject* viewModel, const QString& message, bool withHex) {
        auto* vm = qobject_cast<tessavo::GameViewModel*>(viewModel);
        if (!vm) return;
        tessavo::RegionShardEvent event;
        event.id = tessavo::UUID::generate();
        event.timestamp = vm->now();
        event.shardID = vm->activeCanonicalShardID();
        if (withHex) event.affectedCoordinate = tessavo::HexCoordinate{1, -1};
        event.message = message.toStdString();
        vm->serviceClient()->publishShardEvent(event);
    }
    // A human player seen `secondsAgo` before now (negative: never), in the given relation.
    Q_INVOKABLE void addHumanPlayer(QObject* viewModel, const QString& id, const QString& name, double secondsAgo,
                                    const QString& relation) {
        using namespace tessavo;
        auto* vm = qobject_cast<GameViewModel*>(viewModel);
        if (!vm) return;
        PlayerState player;
        player.id = id.toStdString();
        player.displayName = name.toStdString();
        player.factionColorHex = "#3B82F6";
        player.homeBaseCoordinate = {4, -3};
        player.diplomacyKarma = 12;
        if (secondsAgo >= 0) player.lastSeenAt = vm->now().addingTimeInterval(-secondsAgo);
        vm->engine().addPlayer(player);
        auto relations = vm->engine().diplomaticRelations();
        if (const auto value = fromRawValue<DiplomaticRelation>(relation.toStdString())) relations[player.id] = *value;
        vm->engine().setDiplomaticRelations(std::move(relations));
        vm->bumpStateVersion();
    }
    // The sample inbox (a border skirmish, a trade offer, a pact proposal) and an offline-turn summary.
    Q_INVOKABLE void fillInbox(QObject* viewModel) {
        using namespace tessavo;
        auto* vm = qobject_cast<GameViewModel*>(viewModel);
        if (!vm) return;
        auto items = vm->inbox().generateDefaultInboxItems();
        InboxItem summary;
        summary.id = UUID::generate();
        summary.timestamp = vm->now().addingTimeInterval(-7200);
        summary.title = "While you were away";
        summary.subtitle = "Your region kept working.";
        summary.category = InboxCategory::turnSummary;
        summary.isRead = true;
        summary.payload = InboxPayload::OfflineTurnSummary{3, 12, 4};
        items.push_back(summary);
        vm->engine().setPlayerResources(GameWorldEngine::localPlayerID, ResourceBundle(0, 5, 0));
        vm->inbox().setInboxItems(std::move(items));
    }
    Q_INVOKABLE int genericHaptics(QObject* viewModel) {
        auto* vm = qobject_cast<tessavo::GameViewModel*>(viewModel);
        if (!vm) return 0;
        const auto* recorder = dynamic_cast<const tessavo::RecordingGameFeedback*>(&vm->feedback());
        return recorder ? static_cast<int>(std::count(recorder->cues.begin(), recorder->cues.end(), "genericHaptic")) : 0;
    }
    // A human neighbour, "Rival Realm", at (2, 0) and its home at (3, 0), beside an own tile at (1, 0) holding
    // 4 HX; the player's reserve gets 20 HX.
    Q_INVOKABLE void addDiplomacyNeighbor(QObject* viewModel) {
        using namespace tessavo;
        auto* vm = qobject_cast<GameViewModel*>(viewModel);
        if (!vm) return;
        auto& world = vm->engine();
        world.grantBonusHX(20, GameWorldEngine::localPlayerID);
        PlayerState rival;
        rival.id = "player-rival";
        rival.displayName = "Rival Realm";
        rival.factionColorHex = "#7A3CC8";
        rival.hxBalance = 10;
        rival.homeBaseCoordinate = {3, 0};
        world.registerPlayer(rival);
        world.assignInitialHomeTile({3, 0}, rival.id, 3);
        const auto own = [&](HexCoordinate at, const std::string& owner, std::int64_t hx) {
            auto tile = world.tile(at);
            tile.ownership = TileOwnership::owned(owner);
            tile.hx = hx;
            world.setTile(tile);
        };
        own({1, 0}, GameWorldEngine::localPlayerID, 4);
        own({2, 0}, rival.id, 2);
        vm->bumpStateVersion();
    }
    // A tile of `owner` ("" for wild) with `hx`; an owner the engine does not know joins as a computer faction.
    Q_INVOKABLE void setInspectorTile(QObject* viewModel, int q, int r, const QString& owner, int hx) {
        auto* vm = qobject_cast<tessavo::GameViewModel*>(viewModel);
        if (!vm) return;
        auto& world = vm->engine();
        const std::string id = owner.toStdString();
        if (!id.empty() && !world.player(id)) {
            tessavo::PlayerState faction;
            faction.id = id;
            faction.displayName = "Iron Pact";
            faction.isAI = true;
            world.addPlayer(faction);
        }
        auto tile = world.tile({q, r});
        tile.ownership = id.empty() ? tessavo::TileOwnership::wild() : tessavo::TileOwnership::owned(id);
        tile.hx = hx;
        if (id.empty()) tile.isHomeBase = false;
        world.setTile(tile);
        vm->bumpStateVersion();
    }
    // `hx` more in the local player's reserve.
    Q_INVOKABLE void grantReserveHX(QObject* viewModel, int hx) {
        auto* vm = qobject_cast<tessavo::GameViewModel*>(viewModel);
        if (!vm) return;
        vm->engine().grantBonusHX(hx, tessavo::GameWorldEngine::localPlayerID);
        vm->bumpStateVersion();
    }
    // `relation` by its raw value ("hostile", "pact", ...).
    Q_INVOKABLE void setInspectorRelation(QObject* viewModel, const QString& faction, const QString& relation) {
        auto* vm = qobject_cast<tessavo::GameViewModel*>(viewModel);
        const auto value = tessavo::fromRawValue<tessavo::DiplomaticRelation>(relation.toStdString());
        if (!vm || !value) return;
        vm->engine().setDiplomaticRelation(*value, tessavo::GameWorldEngine::localPlayerID, faction.toStdString());
        vm->bumpStateVersion();
    }
    // ---- Bottom HUD and objectives ----
    // The hex becomes the local player's with `hx` HX (a rival's with `owner` set, wild with "wild").
    Q_INVOKABLE void setTile(QObject* viewModel, int q, int r, int hx, const QString& owner = QString()) {
        using namespace tessavo;
        auto* vm = qobject_cast<GameViewModel*>(viewModel);
        if (!vm) return;
        HexTile tile = vm->engine().tile({q, r});
        if (owner == QLatin1String("wild")) tile.ownership = TileOwnership::wild();
        else tile.ownership = TileOwnership::owned(owner.isEmpty() ? GameWorldEngine::localPlayerID : owner.toStdString());
        tile.hx = hx;
        vm->engine().setTile(tile);
        vm->bumpStateVersion();
    }
    // A slingshot drag from one hex over another (a target of null ends the hover), the pointer at (x, y).
    Q_INVOKABLE void setDrag(QObject* viewModel, const QVariant& source, const QVariant& target, double x, double y) {
        using namespace tessavo;
        auto* vm = qobject_cast<GameViewModel*>(viewModel);
        if (!vm) return;
        const auto hex = [](const QVariant& value) -> std::optional<HexCoordinate> {
            const auto map = value.toMap();
            if (map.isEmpty()) return std::nullopt;
            return HexCoordinate{map.value("q").toLongLong(), map.value("r").toLongLong()};
        };
        vm->selection().setActiveDragCurrentPoint(QPointF(x, y));
        vm->selection().setActiveDragSourceHex(hex(source));
        vm->selection().setActiveDragTargetHex(hex(target));
    }
    // Mastery of explorer at tier 2 with 180 XP, and three quests: one ready to claim, one under way and one
    // already claimed. `none`: neither a mastery nor quests.
    Q_INVOKABLE void setUpObjectives(QObject* viewModel, bool none = false) {
        using namespace tessavo;
        auto* vm = qobject_cast<GameViewModel*>(viewModel);
        if (!vm) return;
        if (none) {
            vm->engine().setPlaystyleMastery(std::nullopt);
            vm->engine().setActiveQuests({});
            vm->bumpStateVersion();
            return;
        }
        const auto quest = [](const char* id, Playstyle archetype, const char* title, std::int64_t progress,
                              std::int64_t target, bool claimed) {
            RegionalQuest q;
            q.id = id;
            q.archetype = archetype;
            q.title = title;
            q.objective = std::string("Objective of ") + title + ", long enough to wrap onto a second line of the card.";
            q.targetCount = target;
            q.currentProgress = progress;
            q.isCompleted = progress >= target;
            q.isClaimed = claimed;
            return q;
        };
        vm->engine().setPlaystyleMastery(PlaystyleMasteryState(Playstyle::explorer, 180, 2, 1));
        vm->engine().setActiveQuests({quest("scout", Playstyle::explorer, "Scout the Ridge", 3, 3, false),
                                      quest("build", Playstyle::builder, "Raise a Market", 1, 4, false),
                                      quest("hold", Playstyle::strategist, "Hold the Line", 2, 2, true)});
        vm->bumpStateVersion();
    }
};

// Every Quick Test engine sees the program's own QML module, and the shared services run on fakes: a light
// desktop, no sound device, no haptics, settings in memory, no position, no buses, time that stands still.
class Setup : public QObject {
    Q_OBJECT
public slots:
    void applicationAvailable() {
        QStandardPaths::setTestModeEnabled(true);
        using namespace tessavo;
        AppAppearance::install(
            std::make_unique<AppAppearance>(std::make_unique<FixedColorSchemeSource>(ColorScheme::light)));
        auto settings = std::make_shared<InMemorySettingsStore>();
        auto scheduler = std::make_shared<ManualScheduler>();
        control.scheduler = scheduler;
        control.settings = settings;
        AudioService::install(std::make_unique<AudioService>(settings, scheduler, std::make_unique<FakeAudioDevice>()));
        TactileFeedbackService::install(std::make_unique<TactileFeedbackService>(
            settings, scheduler, std::make_unique<RecordingHapticPerformer>(), AudioService::shared()));
        profileScenes.notificationBus = std::make_shared<RecordingNotificationBus>();
        profileScenes.settings = settings;
        static auto* notifications = new LocalNotificationService(
            std::make_shared<NotificationCenter>(scheduler, profileScenes.notificationBus));
        static auto* gameCenter = new GameCenterService(std::make_shared<ScriptedGameServiceAuthProvider>());
        GameViewModelEnvironment::installStandard([this, settings, scheduler] {
            GameViewModelEnvironment environment;
            environment.settings = settings;
            environment.scheduler = scheduler;
            environment.clock = std::make_shared<ManualClock>(Date(700000000));
            environment.location = std::make_shared<FakeLocationService>();
            environment.pointsOfInterest = std::make_shared<NoPointsOfInterestProvider>();
            environment.lifecycle = std::make_shared<ApplicationLifecycle>();
            environment.feedback = std::make_shared<RecordingGameFeedback>();
            environment.makeAnimator = [] { return std::make_unique<InertDioramaAnimator>(); };
            environment.makeMultiplayerSync = [this](GameViewModel& viewModel) {
                return std::make_unique<ScriptedNameSync>(viewModel, profileScenes);
            };
            environment.notificationService = notifications;
            environment.gameCenter = gameCenter;
            return environment;
        });
    }

public:
    TestControl control;
    InspectorScenes inspectorScenes;
    ProfileScenes profileScenes;

public slots:
    void qmlEngineAvailable(QQmlEngine* engine) {
        tessavo::addTessavoImportPath(*engine);
        // Screen tests save what they draw here, for a person to look at.
        const QString screenshots = qEnvironmentVariable("TESSAVO_SCREENSHOT_DIR");
        if (!screenshots.isEmpty()) QDir().mkpath(screenshots);
        engine->rootContext()->setContextProperty(QStringLiteral("screenshotDirectory"), screenshots);
        engine->rootContext()->setContextProperty(QStringLiteral("testControl"), &control);
        engine->rootContext()->setContextProperty(QStringLiteral("inspectorScenes"), &inspectorScenes);
        engine->rootContext()->setContextProperty(QStringLiteral("profileScenes"), &profileScenes);
    }
};

QUICK_TEST_MAIN_WITH_SETUP(tessavo_qml, Setup)

#include "main.moc"
