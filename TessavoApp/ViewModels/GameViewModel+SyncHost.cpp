// The view model's side of the multiplayer sync: what the sync is handed, and the view model's state and
// operations behind the sync's host.

#include "ViewModels/GameViewModel.h"

#include "ViewModels/GameFeedback.h"
#include "ViewModels/SyncHost.h"

namespace tessavo {

// Lets the multiplayer sync read and change the view model through a narrow interface, and gathers
// the services it works with. The adapter holds no state of its own: each call goes straight to
// the view model's members or setters, so changes made by the sync signal QML just as local ones
// do. A single adapter is created on first demand and handed over by reference with the engine,
// the hubs and the platform services. Since these are references, the view model and its parts
// must exist before the hand-over and outlive their use.
class GameViewModel::SyncHostAdapter final : public SyncHost {
public:
    explicit SyncHostAdapter(GameViewModel& viewModel) : vm_(viewModel) {}

    const std::shared_ptr<SupabaseGameServiceClient>& serviceClient() const override { return vm_.serviceClient_; }
    void setServiceClient(std::shared_ptr<SupabaseGameServiceClient> client) override {
        vm_.setServiceClient(std::move(client));
    }

    bool isPlacingHomeBase() const override { return vm_.isPlacingHomeBase_; }
    void endHomeBasePlacement() override { vm_.setIsPlacingHomeBase(false); }
    // Placement has to be ended before this call, because the classification returns at once while
    // a home base is being placed. The camera target is worked out from the anchor, so the anchor
    // must be final as well.
    void showPlacedHomeBase() override {
        vm_.camera_->recenterCamera(vm_.localPlayer().homeBaseCoordinate.centerCoordinate(vm_.anchorCoordinate_, 0, 0),
                                    false);
        vm_.classifyVisibleTilesGeography();
    }
    LocationCoordinate2D anchorCoordinate() const override { return vm_.anchorCoordinate_; }
    HexShardID activeCanonicalShardID() const override { return vm_.activeCanonicalShardID(); }
    PlayerState localPlayer() const override { return vm_.localPlayer(); }

    const std::optional<std::string>& chosenPlayerDisplayName() const override {
        return vm_.chosenPlayerDisplayName_;
    }
    const std::optional<std::string>& provisionalPlayerDisplayName() const override {
        return vm_.provisionalPlayerDisplayName_;
    }
    void setProvisionalPlayerDisplayName(std::optional<std::string> name) override {
        vm_.setProvisionalPlayerDisplayName(std::move(name));
    }
    // The provisional name goes first, so by the time the chosen name is announced no provisional
    // one is left beside it.
    void adoptChosenPlayerDisplayName(std::string name) override {
        vm_.setProvisionalPlayerDisplayName(std::nullopt);
        vm_.setChosenPlayerDisplayName(std::move(name));
    }
    bool hasRegisteredPlayerOnServer() const override { return vm_.hasRegisteredPlayerOnServer_; }
    void markPlayerRegisteredOnServer() override { vm_.setHasRegisteredPlayerOnServer(true); }
    void forgetPlayerRegisteredOnServer() override { vm_.setHasRegisteredPlayerOnServer(false); }
    // Dismissal is switched off before the prompt appears, so it does not open for a moment with a
    // way out. Hiding the prompt leaves dismissal off too.
    void showDisplayNamePrompt(bool shown) override {
        vm_.setCanDismissDisplayNamePrompt(false);
        vm_.setIsShowingDisplayNamePrompt(shown);
    }

    void setStatusBanner(std::string text) override { vm_.setStatusBanner(std::move(text)); }
    void setErrorBanner(std::string text) override { vm_.setErrorBanner(std::move(text)); }
    // The banner is shown either way; a raider incursion has its own feedback in place of the
    // plain haptic.
    void announceRemoteEvent(std::string message, bool isRaiderIncursion) override {
        vm_.setStatusBanner(std::move(message));
        if (isRaiderIncursion)
            vm_.triggerRaiderIncursionFeedback();
        else
            vm_.feedback().perform(FeedbackCue::genericHaptic);
    }
    void bumpStateVersion() override { vm_.bumpStateVersion(); }
    // No hexes are named here, so the listeners are told that everything may have changed.
    void tellWorldChanged() override { vm_.onWorldChanged(WorldChange::everything()); }
    // A running timer is left alone, so repeated calls do not restart the turn under way.
    void ensureTurnTimerRunning() override {
        if (!vm_.isTurnTimerRunning()) vm_.startRealTimeTurnTimer();
    }

    void saveWorldSnapshot() override { vm_.saveWorldSnapshot(); }
    void keepWorldAside() override { vm_.keepWorldAsideBeforeWipe(false); }
    // The world is kept aside before the reset, since afterwards there would be nothing left to
    // keep.
    void resetToFreshInstall(std::string statusMessage) override {
        vm_.keepWorldAsideBeforeWipe(true);
        vm_.resetLocalDeviceToFreshInstall(statusMessage, true);
    }

private:
    GameViewModel& vm_;
};

SyncSurroundings GameViewModel::syncSurroundings() {
    // Later calls reuse the same adapter, so a host reference handed out earlier stays valid as
    // long as the view model keeps it.
    if (!syncHost_) syncHost_ = std::make_unique<SyncHostAdapter>(*this);
    return SyncSurroundings{.host = *syncHost_,
                            .owner = *this,
                            .engine = *engine_,
                            .dispatcher = actionDispatcher_,
                            .status = *syncStatus_,
                            .worldHub = *worldHub_,
                            .inbox = *inbox_,
                            .storage = *storage_,
                            .location = *locationManager_,
                            .gameCenter = *gameCenter_,
                            .settings = *environment_.settings,
                            .scheduler = *environment_.scheduler,
                            .clock = *environment_.clock};
}

} // namespace tessavo
