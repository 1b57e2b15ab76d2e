// Saving the world, the colour overrides and the reset to a fresh install.

#include "ViewModels/GameViewModel.h"

#include "Models/FactionColorPreset.h"
#include "Platform/SettingsStore.h"
#include "Services/HexInteractionStateMachine.h"
#include "Services/MapGeographyClassifier.h"
#include "Services/StrideLocationManager.h"
#include "Backend/SupabaseGameServiceClient.h"
#include "ViewModels/DioramaAnimator.h"
#include "ViewModels/GameFeedback.h"
#include "ViewModels/MultiplayerSync.h"
#include "ViewModels/OnboardingUIState.h"
#include "ViewModels/ViewModelShared.h"

namespace tessavo {

// ---- The world ---------------------------------------------------------------------------------------------

void GameViewModel::saveWorldSnapshot() {
    if (engine_->hasPlacedHomeBase()) storage_->requestWorldSave();
}

void GameViewModel::keepWorldAsideBeforeWipe(bool tellPlayer) {
    saveWorldSnapshot();
    storage_->keepWorldAsideBeforeWipe(chosenPlayerDisplayName_, tellPlayer);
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
    worldHub_->setIsShowingRegionSheet(false);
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
    worldHub_->setRemoteShardFeed({});
    syncStatus_->setLastShardSyncedAt(std::nullopt);
    syncStatus_->bookkeeping().lastRaiderServerTickByShard.clear();
    syncStatus_->recheckStatus();

    // 7. Settings: only the backend endpoint and key survive, and the device identity on request.
    storage_->clearForFreshInstall(preserveDeviceIdentity);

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
