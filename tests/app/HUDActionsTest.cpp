#include <gtest/gtest.h>

#include "GameViewModelTestSupport.h"
#include "Services/HexInteractionStateMachine.h"
#include "Views/HUD/MainScreenPresenter.h"
#include "Views/HUD/TopHUDPresenter.h"
#include "Views/HUD/TurnReservePresenter.h"
#include "PresenterInputs.h"

namespace tessavo {
namespace {

using testing::ViewModelHarness;

// The multiplayer half of a real view model, recording the calls the HUD's buttons lead to and what the screen
// showed at that moment, so the order of each button's steps shows.
class RecordingSync final : public OfflineMultiplayerSync {
public:
    RecordingSync(GameViewModel& viewModel, std::vector<std::string>& calls) : viewModel_(viewModel), calls_(calls) {}

    void syncShardNow() override { calls_.push_back("syncShardNow" + hubState()); }
    void retryServerConnection() override { calls_.push_back("retryServerConnection"); }
    void syncDiplomacyToServer(const std::string& factionID) override {
        calls_.push_back("syncDiplomacyToServer(" + factionID + ")" +
                         (viewModel_.diplomacy().isShowingDeclareWarConfirmation() ? " dialog open" : " dialog closed"));
    }

private:
    std::string hubState() const { return viewModel_.worldHub().isShowingRegionSheet() ? " [hub open]" : " [hub closed]"; }

    GameViewModel& viewModel_;
    std::vector<std::string>& calls_;
};

struct Actions {
    Actions() {
        harness.saveSoloWorld();
        auto environment = harness.environment();
        environment.makeMultiplayerSync = [this](GameViewModel& viewModel) {
            return std::make_unique<RecordingSync>(viewModel, calls);
        };
        vm = std::make_unique<GameViewModel>(harness.engine, ViewModelHarness::mockClient(), std::move(environment));
        wire(hud, vm.get());
        wire(reserve, vm.get());
        wire(screen, vm.get());
        harness.feedback->cues.clear();
    }
    ~Actions() {
        wire(hud, nullptr);
        wire(reserve, nullptr);
        wire(screen, nullptr);
    }

    // The shard feed was last read a second ago; a forced refresh reads it again now.
    void feedReadASecondAgo() {
        vm->syncStatus().bookkeeping().lastShardFeedFetchDate = harness.clock->now();
        harness.clock->advance(1);
    }
    bool feedReadNow() const { return vm->syncStatus().bookkeeping().lastShardFeedFetchDate == harness.clock->now(); }
    // Records when the hub opens and whether the feed was read before.
    void recordHubOpening() {
        QObject::connect(&vm->worldHub(), &WorldHubPart::isShowingRegionSheetChanged, vm.get(), [this] {
            if (vm->worldHub().isShowingRegionSheet())
                calls.push_back(feedReadNow() ? "hub opened, feed read" : "hub opened");
        });
    }

    ViewModelHarness harness;
    std::vector<std::string> calls;
    std::unique_ptr<GameViewModel> vm;
    TopHUDPresenter hud;
    TurnReservePresenter reserve;
    MainScreenPresenter screen;
};

TEST(HUDActions, TheGlobeSyncsFirstWhenItShowedOfflineThenOpensTheHubAndReadsTheFeed) {
    Actions offline;
    offline.feedReadASecondAgo();
    offline.recordHubOpening();
    offline.hud.openWorldHub("offline");
    EXPECT_EQ(offline.calls, (std::vector<std::string>{"syncShardNow [hub closed]", "hub opened"}));
    EXPECT_TRUE(offline.feedReadNow());
    EXPECT_EQ(offline.harness.feedback->cues, std::vector<std::string>{"genericHaptic"});

    Actions online;
    online.feedReadASecondAgo();
    online.recordHubOpening();
    online.hud.openWorldHub("syncing");
    EXPECT_EQ(online.calls, std::vector<std::string>{"hub opened"});
    EXPECT_TRUE(online.feedReadNow());
}

TEST(HUDActions, ButtonsActOnWhatTheyShowed) {
    Actions a;
    // Two taps before a redraw both start; the second finds the walk under way and does nothing.
    a.hud.toggleStride(false);
    ASSERT_TRUE(a.vm->walking().isStrideActive());
    const auto walk = a.vm->localPlayer().activeStride;
    a.hud.toggleStride(false);
    EXPECT_EQ(a.vm->localPlayer().activeStride, walk);
    EXPECT_EQ(a.hud.strideTitle(), "End Stride");
    a.hud.toggleStride(true);
    EXPECT_FALSE(a.vm->walking().isStrideActive());

    // The compass asks the map once per tap to turn back to north.
    const auto north = a.vm->camera().cameraResetNorthTrigger();
    a.hud.resetNorth();
    a.hud.resetNorth();
    EXPECT_EQ(a.vm->camera().cameraResetNorthTrigger(), north + 2);

    // The home button flies to the home base.
    const auto recentres = a.vm->camera().cameraRecenterTrigger();
    a.hud.centerOnHomeBase();
    EXPECT_EQ(a.vm->camera().cameraRecenterTrigger(), recentres + 1);

    a.screen.retryServerConnection();
    EXPECT_EQ(a.calls, std::vector<std::string>{"retryServerConnection"});
}

TEST(HUDActions, ReservePillTogglesQuickPourOnlyWhenEnabled) {
    Actions a;
    ASSERT_GT(a.vm->localPlayer().hxBalance, 0);
    a.reserve.toggleQuickPour();
    EXPECT_TRUE(a.vm->interactionStateMachine().isQuickPourActive());
    EXPECT_EQ(a.vm->statusBanner(), std::optional<std::string>("Quick-Pour active · Tap owned tiles to add +1 ⬡"));
    a.harness.feedback->cues.clear();
    // Finishing is not quiet: the panel's dismissal is felt.
    a.reserve.finishQuickPour();
    EXPECT_FALSE(a.vm->interactionStateMachine().isQuickPourActive());
    EXPECT_EQ(a.harness.feedback->cues, std::vector<std::string>{"triggerPanelDismiss"});

    // No reserve and not pouring: the dimmed pill takes no tap.
    PlayerState local = *a.vm->engine().player(GameWorldEngine::localPlayerID);
    local.hxBalance = 0;
    a.vm->engine().registerPlayer(local);
    a.harness.feedback->cues.clear();
    a.vm->setStatusBanner(std::nullopt);
    EXPECT_FALSE(a.reserve.isEnabled());
    a.reserve.toggleQuickPour();
    EXPECT_FALSE(a.vm->interactionStateMachine().isQuickPourActive());
    EXPECT_TRUE(a.harness.feedback->cues.empty());
    EXPECT_EQ(a.vm->statusBanner(), std::nullopt);
}

TEST(HUDActions, ConfirmingWarDeclaresThenClosesTheDialog) {
    Actions a;
    a.vm->diplomacy().setPendingWarDeclarationFactionID(std::string("ai-iron"));
    a.vm->diplomacy().setIsShowingDeclareWarConfirmation(true);
    a.screen.confirmDeclareWar();
    EXPECT_EQ(a.calls, std::vector<std::string>{"syncDiplomacyToServer(ai-iron) dialog open"});
    EXPECT_FALSE(a.vm->diplomacy().isShowingDeclareWarConfirmation());

    // Without a pending faction only the dialog closes.
    a.calls.clear();
    a.vm->diplomacy().setPendingWarDeclarationFactionID(std::nullopt);
    a.vm->diplomacy().setIsShowingDeclareWarConfirmation(true);
    a.screen.confirmDeclareWar();
    EXPECT_TRUE(a.calls.empty());
    EXPECT_FALSE(a.vm->diplomacy().isShowingDeclareWarConfirmation());
}

} // namespace
} // namespace tessavo

