// The saved world, the colour overrides and the reset to a fresh install.

#include "ViewModels/GameViewModel.h"

#include "Engine/GameWorldSnapshotText.h"
#include "Models/FactionColorPreset.h"
#include "Platform/SettingsStore.h"
#include "Services/HexInteractionStateMachine.h"
#include "Services/MapGeographyClassifier.h"
#include "Services/StrideLocationManager.h"
#include "Backend/SupabaseBackendConfig.h"
#include "Backend/SupabaseGameServiceClient.h"
#include "ViewModels/DioramaAnimator.h"
#include "ViewModels/GameFeedback.h"
#include "ViewModels/MultiplayerSync.h"
#include "ViewModels/OnboardingUIState.h"
#include "ViewModels/ViewModelShared.h"
#include "ViewModels/WorldSaver.h"

#include <QDateTime>
#include <QLoggingCategory>

#include <exception>
#include <stdexcept>
#include <string_view>

namespace tessavo {

namespace {

Q_LOGGING_CATEGORY(persistenceLog, "tessavo.persistence", QtInfoMsg)

// A saved world larger than this is no world the game wrote: it is kept aside unread.
constexpr qsizetype maxSavedWorldBytes = qsizetype{256} << 20;

// " in <folder>" when the store keeps its data where the player can look.
std::string whereKept(const SettingsStore& settings) {
    const QString location = settings.dataLocation();
    return location.isEmpty() ? std::string() : " in " + location.toStdString();
}

} // namespace

// ---- The world ---------------------------------------------------------------------------------------------

void GameViewModel::saveWorldSnapshot() {
    if (!engine_->hasPlacedHomeBase()) return;
    worldSaver_->request();
}

void GameViewModel::flushWorldSave() {
    if (worldSaver_) worldSaver_->flush();
}

std::optional<GameWorldSnapshot> GameViewModel::worldToSave() const {
    if (!engine_->hasPlacedHomeBase()) return std::nullopt;
    if (!mayWrite(key(savedWorldSnapshotKey))) {
        qCWarning(persistenceLog) << "The saved world could not be read or kept aside; it is not written over";
        return std::nullopt;
    }
    try {
        return engine_->exportSnapshot(anchorCoordinate_.latitude, anchorCoordinate_.longitude);
    } catch (const std::exception& error) {
        qCWarning(persistenceLog) << "The world could not be written:" << error.what();
        return std::nullopt;
    }
}

void GameViewModel::worldSaveFinished(bool saved) {
    if (isBeingDestroyed_) return;
    if (!saved) {
        // Told once; every later save tries again.
        if (!isSaveFailureReported_) {
            isSaveFailureReported_ = true;
            setStorageNotice("Your world could not be saved: the disk may be full. The last save is kept" +
                             whereKept(*environment_.settings) + ". Saving goes on trying.");
        }
        return;
    }
    if (isSaveFailureReported_) {
        isSaveFailureReported_ = false;
        setStorageNotice("Your world is saved again.");
    }
}

std::optional<GameWorldSnapshot> GameViewModel::loadPersistedSnapshot() {
    auto& settings = *environment_.settings;
    const auto stored = settings.data(key(savedWorldSnapshotKey));
    if (!stored) return std::nullopt;
    try {
        if (stored->size() > maxSavedWorldBytes) throw std::runtime_error("the saved world is larger than any world");
        return decodeSnapshotText(std::string_view(stored->constData(), static_cast<std::size_t>(stored->size())));
    } catch (const std::exception& error) {
        // The next save would write over the only copy of this world.
        keepUnreadableDataAside(key(savedWorldSnapshotKey), *stored, error.what());
        setStorageNotice(mayWrite(key(savedWorldSnapshotKey))
                             ? "Your saved world could not be read, so a new world starts. The old save is kept" +
                                   whereKept(settings) + "."
                             : "Your saved world could not be read, so a new world starts. The old save is left as "
                               "it was" + whereKept(settings) + " and this session will not save over it.");
        return std::nullopt;
    }
}

void GameViewModel::keepUnreadableDataAside(const QString& dataKey, const QByteArray& bytes, const char* reason) {
    if (const auto aside = keepDataAside(dataKey, bytes, unreadableKeySuffix)) {
        qCWarning(persistenceLog) << dataKey << "could not be read (" << reason << "); it is kept as" << *aside;
    } else {
        unwritableKeys_.append(dataKey);
        qCWarning(persistenceLog) << dataKey << "could not be read (" << reason
                                  << ") nor kept aside; it is not written over";
    }
}

std::optional<QString> GameViewModel::keepDataAside(const QString& dataKey, const QByteArray& bytes,
                                                    const char* suffix) {
    auto& settings = *environment_.settings;
    const QString start = dataKey + key(suffix);
    // One copy per content: the same unreadable file met at every start is kept once.
    for (const QString& name : settings.allKeys())
        if (name.startsWith(start) && settings.data(name) == bytes) return name;
    const QString stamp =
        QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(now().timeIntervalSince1970() * 1000.0), Qt::UTC)
            .toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    const QString prefix = start + stamp;
    QString asideKey = prefix;
    for (int n = 2; settings.contains(asideKey); ++n) asideKey = prefix + QStringLiteral("-%1").arg(n);
    if (!settings.setData(asideKey, bytes)) return std::nullopt;
    return asideKey;
}

bool GameViewModel::isKeptAsideKey(const QString& name) {
    return name.contains(key(unreadableKeySuffix)) || name.contains(key(keptAsideKeySuffix));
}

void GameViewModel::keepWorldAsideBeforeWipe(bool tellPlayer) {
    saveWorldSnapshot();
    flushWorldSave();
    auto& settings = *environment_.settings;
    bool kept = false;
    for (const char* name : {savedWorldSnapshotKey, previousSavedWorldSnapshotKey}) {
        const auto stored = settings.data(key(name));
        if (!stored || stored->isEmpty()) continue;
        if (const auto aside = keepDataAside(key(name), *stored, keptAsideKeySuffix)) {
            qCWarning(persistenceLog) << "The saved world is kept as" << *aside << "before it is cleared";
            kept = true;
        }
    }
    if (chosenPlayerDisplayName_) {
        const QByteArray name = QByteArray::fromStdString(*chosenPlayerDisplayName_);
        if (keepDataAside(key(playerDisplayNameDefaultsKey), name, keptAsideKeySuffix)) kept = true;
    }
    if (kept && tellPlayer)
        setStorageNotice("The server no longer knew your world, so it starts afresh. Your previous world is kept" +
                         whereKept(settings) + ".");
}

// ---- Colours -----------------------------------------------------------------------------------------------

void GameViewModel::applySavedCustomizationColors() {
    const auto& settings = *environment_.settings;
    const QVariant faction = settings.value(key(factionColorDefaultsKey));
    const QVariant avatar = settings.value(key(avatarColorDefaultsKey));
    if (!faction.isValid() && !avatar.isValid()) return;
    std::optional<std::string> factionColor;
    if (faction.isValid()) factionColor = faction.toString().toStdString();
    std::optional<std::optional<std::string>> avatarColor;
    if (avatar.isValid()) avatarColor = std::optional<std::string>(avatar.toString().toStdString());
    engine_->setFactionCustomization(GameWorldEngine::localPlayerID, factionColor, avatarColor);
}

void GameViewModel::setCustomFactionColor(const QString& hex) {
    const std::string color = FactionColorPreset::sanitizedPlayerColorHex(hex.toStdString());
    environment_.settings->setValue(key(factionColorDefaultsKey), QString::fromStdString(color));
    engine_->setFactionCustomization(GameWorldEngine::localPlayerID, color, std::nullopt);
    onWorldChanged(WorldChange::playersOnly());
    setStatusBanner("🎨 Region color updated");
    feedback().perform(FeedbackCue::genericHaptic);
    bumpStateVersion();
    saveWorldSnapshot();
    multiplayerSync_->syncPlayerStateToServer();
}

void GameViewModel::setCustomAvatarColorway(const std::optional<std::string>& hex) {
    std::string message;
    if (hex) {
        const std::string color = FactionColorPreset::sanitizedPlayerColorHex(*hex);
        environment_.settings->setValue(key(avatarColorDefaultsKey), QString::fromStdString(color));
        engine_->setFactionCustomization(GameWorldEngine::localPlayerID, std::nullopt,
                                         std::optional<std::string>(color));
        message = "🧭 Explorer avatar colorway updated";
    } else {
        environment_.settings->remove(key(avatarColorDefaultsKey));
        engine_->setFactionCustomization(GameWorldEngine::localPlayerID, std::nullopt,
                                         std::optional<std::string>());
        message = "🧭 Explorer avatar matched to Region color";
    }
    onWorldChanged(WorldChange::playersOnly());
    setStatusBanner(std::move(message));
    feedback().perform(FeedbackCue::genericHaptic);
    bumpStateVersion();
    saveWorldSnapshot();
}

// ---- Reset to a fresh install ------------------------------------------------------------------------------

void GameViewModel::resetLocalDeviceToFreshInstall(const std::string& statusMessage, bool preserveDeviceIdentity) {
    // 1-2. Backend work of the old generation drops its results; the client lets every shard go.
    ++syncStatus_->bookkeeping().backendResetGeneration;
    multiplayerSync_->cancelActiveResetTask();
    serviceClient_->disconnectAllShards();

    // 3-4. Connection and names.
    syncStatus_->setConnectedShardID(std::nullopt);
    syncStatus_->setIsMultiplayerActive(false);
    syncStatus_->setHasRecentShardSyncError(false);
    syncStatus_->setHasCompletedInitialServerUpload(false);
    setHasRegisteredPlayerOnServer(false);
    setChosenPlayerDisplayName(std::nullopt);
    setProvisionalPlayerDisplayName(std::nullopt);
    setCanDismissDisplayNamePrompt(false);
    setIsShowingDisplayNamePrompt(true);

    // 5. Sheets and pending choices.
    setIsShowingRegionSheet(false);
    setIsShowingSettingsSheet(false);
    diplomacy_->setIsShowingDiplomacySheet(false);
    inbox_->setIsShowingInboxSheet(false);
    privacy_->setIsShowingSettingsSheet(false);
    diplomacy_->setIsShowingDeclareWarConfirmation(false);
    diplomacy_->setPendingWarDeclarationFactionID(std::nullopt);
    selection_->setActiveRangedTargeting(std::nullopt);
    bumpStateVersion();
    diplomacy_->setPreselectedTileForTrade(std::nullopt);
    privacy_->setReportingTileCoordinate(std::nullopt);

    // 6. Dispatch and sync bookkeeping.
    actionDispatcher_.reset();
    syncStatus_->bookkeeping().inFlightOptimisticCoordinates.clear();
    syncStatus_->bookkeeping().recentlyAcknowledgedCoordinates.clear();
    syncStatus_->bookkeeping().recentlyMutatedDiplomacy.clear();
    syncStatus_->setInFlightSyncCount(0);
    setRemoteShardFeed({});
    syncStatus_->setLastShardSyncedAt(std::nullopt);
    syncStatus_->bookkeeping().lastRaiderServerTickByShard.clear();
    syncStatus_->recheckStatus();

    // 7. Settings: only the backend endpoint and key survive, and the device identity on request.
    auto& settings = *environment_.settings;
    const auto keptText = [&settings](const char* name) -> std::optional<QVariant> {
        const QVariant stored = settings.value(key(name));
        if (!stored.isValid()) return std::nullopt;
        return QVariant(stored.toString());
    };
    const auto deviceIdentity =
        preserveDeviceIdentity ? keptText(baseDeviceUUIDDefaultsKey) : std::optional<QVariant>();
    const auto backendURL = keptText(SupabaseBackendConfig::urlSettingsKey);
    const auto backendKey = keptText(SupabaseBackendConfig::anonKeySettingsKey);
    // No save asked for before the reset, nor one being written, may bring the world back.
    worldSaver_->discard();
    // Copies kept aside stay: they are what a wipe could not bring back.
    for (const QString& name : settings.allKeys())
        if (name.startsWith(key(defaultsKeyPrefix)) && !isKeptAsideKey(name)) settings.remove(name);
    settings.remove(key(savedWorldSnapshotKey));
    settings.remove(key(previousSavedWorldSnapshotKey));
    if (deviceIdentity) settings.setValue(key(baseDeviceUUIDDefaultsKey), *deviceIdentity);
    if (backendURL) settings.setValue(key(SupabaseBackendConfig::urlSettingsKey), *backendURL);
    if (backendKey) settings.setValue(key(SupabaseBackendConfig::anonKeySettingsKey), *backendKey);
    // What was protected is gone with the rest.
    unwritableKeys_.clear();

    // 8. Location and geography.
    locationManager_->setStrideTrackingActive(false);
    walking_->strideGPSFilter().reset(std::nullopt);
    geographyClassifier_->resetCache();

    // 9. The world.
    engine_->clearWorldForOnboarding();

    // 10. Onboarding screens.
    auto& onboarding = OnboardingUIState::shared();
    onboarding.setIsShowingFlow(false);
    onboarding.setIsShowingTutorialOverlay(true);
    onboarding.setSelectedOrigin(std::nullopt);
    onboarding.setHasAcknowledgedCompletion(false);

    // 11. Settings back to their defaults.
    applySettingsDefaultsAfterReset();

    // 12. Inbox (its change handling stores the empty inbox).
    inbox_->setInboxItems({});

    // 13. Selection and gestures.
    selection_->setSelectedCoordinate(std::nullopt);
    selection_->setSelectedAttackSource(std::nullopt);
    selection_->setActiveDragSourceHex(std::nullopt);
    selection_->setActiveDragTargetHex(std::nullopt);
    tileCommands_->resetPourCadence();
    interactionStateMachine_->resetToIdle();
    dioramaAnimator_->resetBaseline({});

    // 14. Banners.
    setErrorBanner(std::nullopt);
    setStatusBanner(statusMessage);

    // 15-17. Placement, anchored on the last fix when there is one.
    setIsPlacingHomeBase(true);
    if (const auto& last = locationManager_->lastLocation()) {
        setAnchorCoordinate(HexCoordinate::snapToGlobalGrid(last->coordinate));
        setCandidateHomeBaseHex(HexCoordinate::from(last->coordinate, anchorCoordinate_));
    } else {
        setAnchorCoordinate(HexCoordinate::snapToGlobalGrid(anchorCoordinate_));
        setCandidateHomeBaseHex({0, 0});
        locationManager_->requestPermissionAndStart(true);
    }
    rebuildPlacementPreviewTiles();
    camera_->recenterCamera(candidateHomeBaseHex_.centerCoordinate(anchorCoordinate_, 0, 0), false);
    camera_->recenterCamera(candidateHomeBaseHex_.centerCoordinate(anchorCoordinate_, 0, 0), false);
    bumpStateVersion();
}

void GameViewModel::applySettingsDefaultsAfterReset() {
    setThemeMode(AppThemeMode::system);
    setShowsResourceIconsOnMap(true);
    camera_->resetPitchToDefault();
    walking_->setIsAutoClaimUnderfootEnabled(true);
    walking_->setIsCameraFollowingStride(true);
    privacy_->resetToDefaults();
}

} // namespace tessavo
