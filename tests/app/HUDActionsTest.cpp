#include <gtest/gtest.h>

#include "GameViewModelTestSupport.h"
#include "Views/HUD/MainScreenPresenter.h"
#include "Views/HUD/TopHUDPresenter.h"
#include "Views/HUD/TurnReservePresenter.h"

namespace tessavo {
namespace {

using testing::ViewModelHarness;

// A view model whose operations of walking, connection, quick pour and war only record that they ran and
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
    Q_INVOKABLE void startStride() { calls.push_back("startStride"); }
    Q_INVOKABLE void endStride() { calls.push_back("endStride"); }
    Q_INVOKABLE void retryServerConnection() { calls.push_back("retryServerConnection"); }
    Q_INVOKABLE void toggleQuickPourMode() { calls.push_back("toggleQuickPourMode"); }
    Q_INVOKABLE void exitQuickPourMode(bool quiet) {
        calls.push_back(std::string("exitQuickPourMode(") + (quiet ? "true" : "false") + ")");
    }
    Q_INVOKABLE void confirmWarDeclarationAndAttack(const QString& faction) {
        calls.push_back("confirmWarDeclarationAndAttack(" + faction.toStdString() + ")" +
                        (isShowingDeclareWarConfirmation() ? " dialog open" : " dialog closed"));
    }
    Q_INVOKABLE void recenterOnHomeBase() { calls.push_back("recenterOnHomeBase"); }
    Q_INVOKABLE void centerOnUserGPSLocation() { calls.push_back("centerOnUserGPSLocation"); }
    Q_INVOKABLE void resetCameraNorth() { calls.push_back("resetCameraNorth"); }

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
    // Two taps before a redraw both start (the view model ignores the second).
    a.hud.toggleStride(false);
    a.hud.toggleStride(false);
    a.hud.toggleStride(true);
    a.hud.centerOnHomeBase();
    a.hud.locate();
    a.hud.resetNorth();
    a.screen.retryServerConnection();
    EXPECT_EQ(a.vm->calls, (std::vector<std::string>{"startStride", "startStride", "endStride", "recenterOnHomeBase",
                                                      "centerOnUserGPSLocation", "resetCameraNorth",
                                                      "retryServerConnection"}));
    // The Stride taps play the haptic; the camera buttons leave that to the view model.
    EXPECT_EQ(a.harness.feedback->cues.size(), 3u);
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
