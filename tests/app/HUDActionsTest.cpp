#include <gtest/gtest.h>

#include "GameViewModelTestSupport.h"
#include "Views/HUD/MainScreenPresenter.h"
#include "Views/HUD/TopHUDPresenter.h"
#include "Views/HUD/TurnReservePresenter.h"

namespace tessavo {
namespace {

using testing::ViewModelHarness;

// A view model whose operations of connection, quick pour and war only record that they ran and
// what the view model's state was at that moment, so the order of each button's steps shows.
class RecordingViewModel : public GameViewModel {
    Q_OBJECT
public:
    using GameViewModel::GameViewModel;
    std::vector<std::string> calls;

    Q_INVOKABLE void syncShardNow() { calls.push_back(std::string("syncShardNow") + sheetState()); }
    Q_INVOKABLE void refreshShardFeed(bool force) {
        calls.push_back(std::string("refreshShardFeed(") + (force ? "true" : "false") + ")" + sheetState());
    }
    Q_INVOKABLE void retryServerConnection() { calls.push_back("retryServerConnection"); }
    Q_INVOKABLE void toggleQuickPourMode() { calls.push_back("toggleQuickPourMode"); }
    Q_INVOKABLE void exitQuickPourMode(bool quiet) {
        calls.push_back(std::string("exitQuickPourMode(") + (quiet ? "true" : "false") + ")");
    }
    Q_INVOKABLE void confirmWarDeclarationAndAttack(const QString& faction) {
        calls.push_back("confirmWarDeclarationAndAttack(" + faction.toStdString() + ")" +
                        (isShowingDeclareWarConfirmation() ? " dialog open" : " dialog closed"));
    }

private:
    std::string sheetState() const { return isShowingRegionSheet() ? " [hub open]" : " [hub closed]"; }
};

struct Actions {
    Actions() {
        harness.saveSoloWorld();
        vm = std::make_unique<RecordingViewModel>(harness.engine, ViewModelHarness::mockClient(),
                                                  harness.environment());
        hud.setViewModel(vm.get());
        reserve.setViewModel(vm.get());
        screen.setViewModel(vm.get());
        harness.feedback->cues.clear();
    }
    ~Actions() {
        hud.setViewModel(nullptr);
        reserve.setViewModel(nullptr);
        screen.setViewModel(nullptr);
    }

    ViewModelHarness harness;
    std::unique_ptr<RecordingViewModel> vm;
    TopHUDPresenter hud;
    TurnReservePresenter reserve;
    MainScreenPresenter screen;
};

TEST(HUDActions, TheGlobeSyncsFirstWhenItShowedOffline) {
    Actions offline;
    offline.hud.openWorldHub("offline");
    EXPECT_EQ(offline.vm->calls,
              (std::vector<std::string>{"syncShardNow [hub closed]", "refreshShardFeed(true) [hub open]"}));
    EXPECT_EQ(offline.harness.feedback->cues, std::vector<std::string>{"genericHaptic"});

    Actions online;
    online.hud.openWorldHub("syncing");
    EXPECT_EQ(online.vm->calls, std::vector<std::string>{"refreshShardFeed(true) [hub open]"});
}

TEST(HUDActions, ButtonsActOnWhatTheyShowed) {
    Actions a;
    // Two taps before a redraw both start; the second finds the walk under way and does nothing.
    a.hud.toggleStride(false);
    ASSERT_TRUE(a.vm->isStrideActive());
    const auto walk = a.vm->localPlayer().activeStride;
    a.hud.toggleStride(false);
    EXPECT_EQ(a.vm->localPlayer().activeStride, walk);
    EXPECT_EQ(a.hud.strideTitle(), "End Stride");
    a.hud.toggleStride(true);
    EXPECT_FALSE(a.vm->isStrideActive());

    // The compass asks the map once per tap to turn back to north.
    const auto north = a.vm->cameraResetNorthTrigger();
    a.hud.resetNorth();
    a.hud.resetNorth();
    EXPECT_EQ(a.vm->cameraResetNorthTrigger(), north + 2);

    // The home button flies to the home base.
    const auto recentres = a.vm->cameraRecenterTrigger();
    a.hud.centerOnHomeBase();
    EXPECT_EQ(a.vm->cameraRecenterTrigger(), recentres + 1);

    a.screen.retryServerConnection();
    EXPECT_EQ(a.vm->calls, std::vector<std::string>{"retryServerConnection"});
}

TEST(HUDActions, ReservePillTogglesQuickPourOnlyWhenEnabled) {
    Actions a;
    ASSERT_GT(a.vm->localPlayer().hxBalance, 0);
    a.reserve.toggleQuickPour();
    a.reserve.finishQuickPour();
    EXPECT_EQ(a.vm->calls, (std::vector<std::string>{"toggleQuickPourMode", "exitQuickPourMode(false)"}));

    // No reserve and not pouring: the dimmed pill takes no tap.
    PlayerState local = *a.vm->engine().player(GameWorldEngine::localPlayerID);
    local.hxBalance = 0;
    a.vm->engine().registerPlayer(local);
    a.vm->calls.clear();
    EXPECT_FALSE(a.reserve.isEnabled());
    a.reserve.toggleQuickPour();
    EXPECT_TRUE(a.vm->calls.empty());
}

TEST(HUDActions, ConfirmingWarDeclaresThenClosesTheDialog) {
    Actions a;
    a.vm->setPendingWarDeclarationFactionID(std::string("ai-iron"));
    a.vm->setIsShowingDeclareWarConfirmation(true);
    a.screen.confirmDeclareWar();
    EXPECT_EQ(a.vm->calls, std::vector<std::string>{"confirmWarDeclarationAndAttack(ai-iron) dialog open"});
    EXPECT_FALSE(a.vm->isShowingDeclareWarConfirmation());

    // Without a pending faction only the dialog closes.
    a.vm->calls.clear();
    a.vm->setPendingWarDeclarationFactionID(std::nullopt);
    a.vm->setIsShowingDeclareWarConfirmation(true);
    a.screen.confirmDeclareWar();
    EXPECT_TRUE(a.vm->calls.empty());
    EXPECT_FALSE(a.vm->isShowingDeclareWarConfirmation());
}

} // namespace
} // namespace tessavo

#include "HUDActionsTest.moc"
