/*
 * Checks both outcomes of dispatchOptimisticAction, which applies an action to the local world and
 * sends it to the backend. A refused action gives an error banner and must leave world, version,
 * store and sequence untouched. An accepted one updates the world, redraws once, saves, plays its
 * feedback and submits one envelope.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "GameViewModelTestSupport.h"

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

using testing::ViewModelHarness;

const QString worldKey = QString::fromLatin1(GameViewModel::savedWorldSnapshotKey);
const std::string local = GameWorldEngine::localPlayerID;

// Starts from a saved solo world. Saving has to come before start, which builds the view model
// from it; the calls and the saved world are then dropped so that each test sees only its own.
struct DispatchHarness : ViewModelHarness {
    DispatchHarness() {
        saveSoloWorld();
        start();
        // Gives the player HX to spend, so that stacking a tile isn't refused for lack of it.
        viewModel->engine().grantBonusHX(5, local);
        sync->calls.clear();
        forgetSavedWorld();
    }
    GameViewModel& vm() { return *viewModel; }
    GameWorldSnapshot world() { return vm().engine().exportSnapshot(0, 0); }
};

TEST(GameViewModelDispatch, ARefusalBecomesTheErrorBannerAndChangesNothing) {
    DispatchHarness harness;
    auto& vm = harness.vm();
    const auto before = harness.world();
    const auto version = vm.stateVersion();
    QSignalSpy worldSpy(&vm, &GameViewModel::worldChanged);

    // Tile (7, 7) can't be reinforced by the player, so the success text must not appear.
    const auto envelope = vm.dispatchOptimisticAction(GameAction::ReinforceTile{local, {7, 7}, 1}, "never shown");

    EXPECT_EQ(envelope, std::nullopt);
    ASSERT_TRUE(vm.errorBanner());
    EXPECT_FALSE(vm.errorBanner()->empty());
    EXPECT_EQ(vm.statusBanner(), std::nullopt);
    EXPECT_TRUE(vm.hasPendingBannerDismissal());
    EXPECT_EQ(harness.world(), before);
    EXPECT_EQ(vm.stateVersion(), version);
    EXPECT_EQ(worldSpy.count(), 0);
    EXPECT_TRUE(harness.sync->calls.empty());
    EXPECT_EQ(harness.savedWorldData(), std::nullopt);
    // A refusal uses up no number, so the next accepted action still gets sequence 1.
    EXPECT_EQ(vm.actionDispatcher().nextSequence(), 1);
}

TEST(GameViewModelDispatch, ASuccessIsShownRedrawnSavedAndSent) {
    DispatchHarness harness;
    auto& vm = harness.vm();
    // Left standing on purpose: a success has to remove an older refusal.
    vm.setErrorBanner("an earlier refusal");
    const auto version = vm.stateVersion();
    const auto hxBefore = vm.engine().tile({0, 0}).hx;
    QSignalSpy worldSpy(&vm, &GameViewModel::worldChanged);

    const auto envelope = vm.dispatchOptimisticAction(GameAction::ReinforceTile{local, {0, 0}, 1}, "Stacked to 2 HX");

    ASSERT_TRUE(envelope);
    EXPECT_EQ(envelope->sequence, 1);
    EXPECT_EQ(envelope->shardID, vm.activeCanonicalShardID());
    EXPECT_EQ(vm.engine().tile({0, 0}).hx, hxBefore + 1);
    EXPECT_EQ(vm.errorBanner(), std::nullopt);
    EXPECT_EQ(vm.statusBanner(), std::optional<std::string>("Stacked to 2 HX"));
    EXPECT_EQ(vm.stateVersion(), version + 1);
    EXPECT_EQ(worldSpy.count(), 1);
    // Decodes the saved text to show that it was written after the tile changed, not before.
    EXPECT_EQ(decodeSnapshotText(harness.savedWorldData()->toStdString()).tiles.at({0, 0}).hx, hxBefore + 1);
    EXPECT_EQ(harness.sync->calls, (std::vector<std::string>{"submitOptimisticEnvelope(reinforceTile)"}));
    // Its presentation event went through the feedback table.
    ASSERT_EQ(harness.animator->appliedEvents.size(), 1u);
    EXPECT_TRUE(harness.animator->appliedEvents[0].event.is<GamePresentationEvent::TileReinforced>());
    EXPECT_EQ(harness.feedback->cues, (std::vector<std::string>{"playReinforce", "triggerReinforce"}));

    // No banner, or an empty one, leaves the status banner as it is.
    vm.dispatchOptimisticAction(GameAction::ReinforceTile{local, {0, 0}, 1}, "");
    EXPECT_EQ(vm.statusBanner(), std::optional<std::string>("Stacked to 2 HX"));
}

} // namespace TESSAVO_FILE_LOCAL
} // namespace tessavo
