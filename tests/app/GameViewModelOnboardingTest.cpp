/*
 * Takes a started view model through placing the home base and through the first-run tutorial,
 * then compares banners, state version, saved world and announced changes with exact values. A
 * test builds a harness, chooses a candidate hex or an origin, confirms it, and reads the outcome
 * back from the engine, the onboarding progress and the recording sync double. Order matters: a
 * world has to be founded before progress can be saved, and founding it completes the first
 * tutorial step. That is why tests that confirm the placement first go on from marchAdjacent,
 * while a refused placement leaves them at claimHub.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>

#include <map>

#include "Engine/GameWorldSnapshotText.h"
#include "GameViewModelTestSupport.h"
#include "Models/Onboarding/Playstyle.h"
#include "ToldPropertiesFixture.h"
#include "ViewModels/OnboardingUIState.h"

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

using testing::ViewModelHarness;

const QString worldKey = QString::fromLatin1(GameViewModel::savedWorldSnapshotKey);
const std::string local = GameWorldEngine::localPlayerID;
// The two texts below are compared with the whole banner, emoji and punctuation included, so a
// change of wording in the view model has to be made here as well.
const std::string tutorialComplete = "🎉 Onboarding tutorial complete! Your territory is live on the shard.";
const std::string claimedByAnother = "That hex is already claimed by another player. Tap a wild hex.";

// A first launch: no world yet, the home base still to be placed. The first-run screens' flags are shared by
// the whole program, so each test starts them afresh.
struct FirstRunHarness : ViewModelHarness {
    // The flags are reset before start(), so the view model is not built on what an earlier test
    // left in the shared object.
    FirstRunHarness() {
        auto& ui = OnboardingUIState::shared();
        ui.setIsShowingFlow(false);
        ui.setIsShowingTutorialOverlay(false);
        ui.setSelectedOrigin(std::nullopt);
        ui.setHasAcknowledgedCompletion(false);
        start();
    }
    // Valid from construction on, because the constructor has already called start(). A reference
    // taken from it lasts only as long as that view model.
    GameViewModel& vm() { return *viewModel; }
    bool saved() const { return savedWorldData().has_value(); }
    void forgetSaved() { forgetSavedWorld(); }
    // Needs a save to exist: the optional is read without a check, so call it only after a step
    // that saves.
    GameWorldSnapshot savedWorld() { return decodeSnapshotText(savedWorldData()->toStdString()); }
    // Another player's tile where the home base would go.
    void occupy(const HexCoordinate& at) {
        // The tile is a copy. Changing its owner has no effect on the world until setTile puts it
        // back, and its terrain stays as it was.
        HexTile tile = vm().engine().tile(at);
        tile.ownership = TileOwnership::owned("rival-7");
        vm().engine().setTile(tile);
    }
    SafeOriginOption origin(bool privacySafe) {
        // The first option with the wanted flag wins. If there is none, ADD_FAILURE marks the test
        // as failed but lets it run on, and the empty option only gives the caller something to
        // work with.
        for (const auto& option : vm().onboarding().availableSafeOrigins())
            if (option.isPrivacySafe == privacySafe) return option;
        ADD_FAILURE() << "no origin with isPrivacySafe " << privacySafe;
        return {};
    }
};

TEST(GameViewModelPlacement, ConfirmingFoundsTheWorldOnTheCandidateWithThePreviewedTerrain) {
    FirstRunHarness harness;
    auto& vm = harness.vm();
    // A candidate away from (0, 0) is needed here: with it, the coordinates before and after
    // founding differ, and a world that forgot to move its terrain would show.
    vm.setCandidateHomeBaseHex({2, -1});
    vm.rebuildPlacementPreviewTiles();
    ASSERT_EQ(vm.placementPreviewTiles().size(), 19u);
    std::map<HexCoordinate, HexTile> previewByOffset;
    // Keys the preview by distance from the candidate, since founding makes the candidate the new
    // (0, 0). With the candidate at (2, -1), the tile previewed at (3, -1) gets the key (1, 0),
    // which is where it must lie afterwards.
    for (const auto& tile : vm.placementPreviewTiles())
        previewByOffset[{tile.coordinate.q - 2, tile.coordinate.r + 1}] = tile;
    EXPECT_EQ(vm.candidateHomeTilePreview(), previewByOffset.at({0, 0}));
    // Worked out before confirming, because the placement moves the anchor. Taken afterwards, the
    // same hex would be measured from the new anchor and give another point.
    const auto homeCentre = HexCoordinate{2, -1}.centerCoordinate(vm.anchorCoordinate(), 0, 0);

    ASSERT_TRUE(vm.confirmHomeBasePlacement());

    EXPECT_FALSE(vm.isPlacingHomeBase());
    EXPECT_EQ(vm.candidateHomeBaseHex(), (HexCoordinate{0, 0}));
    EXPECT_EQ(vm.anchorCoordinate(), homeCentre);
    EXPECT_EQ(vm.selection().selectedCoordinate(), std::nullopt);
    const HexTile home = vm.engine().tile({0, 0});
    EXPECT_TRUE(home.isHomeBase);
    EXPECT_EQ(home.ownership.ownerID(), std::optional<std::string>(local));
    // Looks up each previewed tile at its offset in the founded world. Only biome and resources
    // are compared, because these are what the player was shown as terrain; ownership is checked
    // for the home tile alone.
    for (const auto& [offset, previewed] : previewByOffset) {
        const HexTile placed = vm.engine().tile(offset);
        EXPECT_EQ(placed.biome, previewed.biome) << offset.description();
        EXPECT_EQ(placed.naturalResources, previewed.naturalResources) << offset.description();
    }
    EXPECT_EQ(vm.statusBanner(), "Home Base placed · Stack to 2 HX to expand");
    EXPECT_EQ(vm.errorBanner(), std::nullopt);
    EXPECT_EQ(vm.engine().currentTurn(), 1);
    // Named as the backend would name the player, saved and sent.
    EXPECT_EQ(vm.localPlayer().displayName, harness.sync->displayName);
    EXPECT_TRUE(harness.saved());
    EXPECT_EQ(harness.sync->count("syncPlacedHomeBaseToServer"), 1);
    // The streaming yield counts from the moment of founding, so no time before it is paid out.
    EXPECT_EQ(vm.lastStreamingYieldTickDate(), harness.clock->now());
}

TEST(GameViewModelPlacement, AWorldPlacedLateKeepsItsTurn) {
    FirstRunHarness harness;
    auto& vm = harness.vm();
    // The exported world has no home base yet. Only its turn is changed before it goes back, so
    // the placement meets a world already at turn 7; a fresh one ends at turn 1, as the first test
    // shows.
    auto world = vm.engine().exportSnapshot(0, 0);
    world.currentTurn = 7;
    vm.engine().restore(world);
    ASSERT_TRUE(vm.confirmHomeBasePlacement());
    EXPECT_EQ(vm.engine().currentTurn(), 7);
}

TEST(GameViewModelPlacement, AnotherPlayersHexIsRefusedAndPlacementGoesOn) {
    FirstRunHarness harness;
    auto& vm = harness.vm();
    // The candidate is set first and the hex taken afterwards, so the refusal has to come from the
    // check made on confirming.
    vm.setCandidateHomeBaseHex({1, 0});
    harness.occupy({1, 0});
    // Kept to prove that a refusal moves nothing: anchor, candidate and engine must be as before,
    // and nothing may be sent to the server.
    const auto anchor = vm.anchorCoordinate();

    EXPECT_FALSE(vm.confirmHomeBasePlacement());

    EXPECT_EQ(vm.errorBanner(), claimedByAnother);
    EXPECT_TRUE(vm.isPlacingHomeBase());
    EXPECT_EQ(vm.candidateHomeBaseHex(), (HexCoordinate{1, 0}));
    EXPECT_EQ(vm.anchorCoordinate(), anchor);
    EXPECT_FALSE(vm.engine().hasPlacedHomeBase());
    EXPECT_EQ(harness.sync->count("syncPlacedHomeBaseToServer"), 0);
}

TEST(GameViewModelOnboarding, APlayerPassesTheFirstRunAndTheTutorialThroughTheViewModel) {
    FirstRunHarness harness;
    auto& vm = harness.vm();

    vm.onboarding().startOnboardingFlow();
    EXPECT_TRUE(vm.onboarding().isShowingFlow());
    // Starting the flow raises the shared flag, yet the onboarding object's own getter stays
    // false. The two getters are not interchangeable.
    EXPECT_TRUE(vm.onboarding().ui().isShowingTutorialOverlay());
    EXPECT_FALSE(vm.onboarding().isShowingTutorialOverlay());  // the overlay is switched off

    vm.onboarding().selectPlaystyle(Playstyle::builder);
    EXPECT_EQ(vm.statusBanner(), "Selected Builder • Architect & Harvester");
    EXPECT_EQ(vm.onboarding().activeStarterQuests(), initialStarterQuests(Playstyle::builder));

    const SafeOriginOption option = harness.origin(true);
    // Read before the launch, which may raise the version more than once; the check below
    // therefore asks only for a higher number.
    const auto version = vm.stateVersion();
    vm.onboarding().confirmSafeOriginPlacement(option);
    EXPECT_TRUE(vm.engine().hasPlacedHomeBase());
    // The chosen origin is held twice, in the flags shared by the screens and in the progress that
    // is saved with the world. Both must agree.
    EXPECT_EQ(vm.onboarding().ui().selectedOrigin(), option);
    EXPECT_EQ(vm.onboarding().state().selectedOriginOption, option);
    // Founding the world already completed the first step.
    EXPECT_EQ(vm.onboarding().currentTutorialStep(), TutorialStep::marchAdjacent);
    // Choosing the origin sets a banner too, but the placement comes after it and its message is
    // the one that remains.
    EXPECT_EQ(vm.statusBanner(), "Home Base placed · Stack to 2 HX to expand");
    EXPECT_GT(vm.stateVersion(), version);
    EXPECT_EQ(harness.savedWorld().onboardingState->tutorial.currentStep, TutorialStep::marchAdjacent);

    // The banner carries the title of the step that is current after the move. From marchAdjacent
    // the three calls reach reinforceTile, buildWatchtower and completed, and the last one shows
    // the closing text instead of a title.
    vm.onboarding().advanceTutorialStep();
    EXPECT_EQ(vm.statusBanner(), "Step Completed: Stack Territory (+1 HX)");
    vm.onboarding().advanceTutorialStep();
    EXPECT_EQ(vm.statusBanner(), "Step Completed: Build Starter Watchtower");
    vm.onboarding().advanceTutorialStep();
    EXPECT_TRUE(vm.onboarding().isTutorialCompleted());
    EXPECT_EQ(vm.onboarding().tutorialProgressFraction(), 1);
    EXPECT_EQ(vm.statusBanner(), tutorialComplete);
    EXPECT_FALSE(vm.onboarding().state().hasCompletedOnboarding);  // only completing operations set it

    // Once more at the end: nothing moves, but it is announced and saved all the same.
    harness.forgetSaved();
    // Banner and save are both emptied first, so whatever is found afterwards can only come from
    // the next call.
    vm.setStatusBanner(std::nullopt);
    // Read after the banner is cleared, so that the one step counted below belongs to the advance
    // alone.
    const auto atEnd = vm.stateVersion();
    vm.onboarding().advanceTutorialStep();
    EXPECT_EQ(vm.onboarding().currentTutorialStep(), TutorialStep::completed);
    EXPECT_EQ(vm.statusBanner(), tutorialComplete);
    EXPECT_EQ(vm.stateVersion(), atEnd + 1);
    EXPECT_TRUE(harness.saved());
}

TEST(GameViewModelOnboarding, ARefusedLaunchLeavesTheFirstStepToDo) {
    FirstRunHarness harness;
    auto& vm = harness.vm();
    const SafeOriginOption option = harness.origin(true);
    // The harness picks the option first and then gives its hex to a rival, so the launch starts
    // from a valid choice and fails only at the placement.
    harness.occupy(option.coordinate);

    vm.onboarding().confirmSafeOriginPlacement(option);

    EXPECT_EQ(vm.errorBanner(), claimedByAnother);
    EXPECT_TRUE(vm.isPlacingHomeBase());
    EXPECT_EQ(vm.onboarding().currentTutorialStep(), TutorialStep::claimHub);
    EXPECT_FALSE(vm.onboarding().state().tutorial.hasCompleted(TutorialStep::claimHub));
    // The launch first sets the origin and then tries to place the base. The refusal stops the
    // second part only, so the banner of the first is still there beside the error.
    EXPECT_EQ(vm.statusBanner(), "Privacy-safe origin set: " + option.title);
    // The choice itself stands, for the next try.
    EXPECT_EQ(vm.candidateHomeBaseHex(), option.coordinate);
    EXPECT_EQ(vm.onboarding().state().selectedOriginOption, option);
}

TEST(GameViewModelOnboarding, ALaunchPastTheFirstStepOnlyPlacesTheBase) {
    FirstRunHarness harness;
    auto& vm = harness.vm();
    // Completes the first step by hand while there is no world. The later founding must not count
    // again: a second advance would end at reinforceTile instead of marchAdjacent.
    vm.onboarding().completeTutorialStep(TutorialStep::claimHub);
    ASSERT_EQ(vm.onboarding().currentTutorialStep(), TutorialStep::marchAdjacent);

    vm.onboarding().confirmSafeOriginPlacement(harness.origin(true));

    EXPECT_TRUE(vm.engine().hasPlacedHomeBase());
    EXPECT_EQ(vm.onboarding().currentTutorialStep(), TutorialStep::marchAdjacent);
    EXPECT_EQ(vm.statusBanner(), "Home Base placed · Stack to 2 HX to expand");
}

TEST(GameViewModelOnboarding, ChoosingAnOriginMovesTheCandidateWithoutSaving) {
    for (const bool privacySafe : {true, false}) {
        SCOPED_TRACE(privacySafe ? "privacy-safe" : "exact");
        FirstRunHarness harness;
        auto& vm = harness.vm();
        // Removes any save left from the start, so that a save found at the end would have to come
        // from the choice.
        harness.forgetSaved();
        const SafeOriginOption option = harness.origin(privacySafe);
        const auto version = vm.stateVersion();
        vm.onboarding().selectSafeHomeOrigin(option);
        // A privacy-safe origin is announced with its title, the exact one with a fixed text that
        // does not repeat the place.
        EXPECT_EQ(vm.statusBanner(), privacySafe ? "Privacy-safe origin set: " + option.title
                                                 : "Exact residential location selected (Unblurred)");
        EXPECT_EQ(vm.candidateHomeBaseHex(), option.coordinate);
        EXPECT_EQ(vm.candidateHomeTilePreview().coordinate, option.coordinate);
        EXPECT_TRUE(vm.candidateHomeTilePreview().isHomeBase);
        // Candidate, preview and banner all change, yet the version rises by one: observers are
        // told once for the whole choice.
        EXPECT_EQ(vm.stateVersion(), version + 1);
        EXPECT_FALSE(harness.saved());
    }
}

TEST(GameViewModelOnboarding, ASecondPlaystyleReplacesTheFirstsQuests) {
    FirstRunHarness harness;
    auto& vm = harness.vm();
    vm.onboarding().selectPlaystyle(Playstyle::explorer);
    // No confirmation and no world are needed to change one's mind. The quests are compared as a
    // whole list, so leftovers of the explorer set would fail the test.
    vm.onboarding().selectPlaystyle(Playstyle::strategist);
    EXPECT_EQ(vm.onboarding().selectedPlaystyle(), Playstyle::strategist);
    EXPECT_EQ(vm.onboarding().activeStarterQuests(), initialStarterQuests(Playstyle::strategist));
    EXPECT_EQ(vm.statusBanner(), "Selected Strategist • Tactician & Diplomat");
}

TEST(GameViewModelOnboarding, TheProgressIsAnnouncedOncePerChangeAndNotBySelectionOrSettings) {
    FirstRunHarness harness;
    auto& vm = harness.vm();
    // Founded before the recorder is attached, so the signals of the founding itself are not among
    // those compared.
    ASSERT_TRUE(vm.confirmHomeBasePlacement());
    using Names = std::vector<std::string>;
    SignalsTold told(vm.onboarding());

    // These four calls change selection, privacy and map settings. They share the view model with
    // the onboarding progress but must not announce it.
    vm.selection().selectTile({0, 0});
    vm.selection().clearSelection();
    vm.privacy().setDelayedStrideBroadcast(false);
    vm.setShowsResourceIconsOnMap(false);
    EXPECT_EQ(told.take(), Names{});

    // Each change tells the progress once, and of its figures only those it moved.
    vm.onboarding().selectPlaystyle(Playstyle::builder);
    EXPECT_EQ(told.take(), (Names{"stateChanged", "selectedPlaystyleChanged", "activeStarterQuestsChanged"}));
    vm.onboarding().advanceTutorialStep();
    // An advance moves the step and the fraction only. The playstyle and quest signals told just
    // before must not come again.
    EXPECT_EQ(told.take(), (Names{"stateChanged", "currentTutorialStepChanged", "tutorialProgressFractionChanged"}));
}

TEST(GameViewModelOnboarding, SkippingEndsTheTutorialAndKeepsAChosenPlaystyle) {
    for (const auto chosen : {std::optional<Playstyle>(), std::optional<Playstyle>(Playstyle::builder)}) {
        SCOPED_TRACE(chosen ? "builder chosen" : "none chosen");
        FirstRunHarness harness;
        auto& vm = harness.vm();
        vm.onboarding().startOnboardingFlow();
        if (chosen) vm.onboarding().selectPlaystyle(*chosen);
        ASSERT_TRUE(vm.confirmHomeBasePlacement());  // nothing is saved before there is a world
        harness.forgetSaved();

        vm.onboarding().skipTutorial();

        // Without a choice, skipping falls back to explorer and hands out that set of quests; with
        // builder chosen, builder and its quests stay.
        const Playstyle expected = chosen.value_or(Playstyle::explorer);
        EXPECT_EQ(vm.onboarding().selectedPlaystyle(), expected);
        EXPECT_EQ(vm.onboarding().activeStarterQuests(), initialStarterQuests(expected));
        EXPECT_TRUE(vm.onboarding().isTutorialCompleted());
        EXPECT_EQ(vm.onboarding().tutorialProgressFraction(), 1);
        // Skipping sets this flag, whereas advancing step by step to the end leaves it false.
        EXPECT_TRUE(vm.onboarding().state().hasCompletedOnboarding);
        EXPECT_TRUE(vm.onboarding().state().hasDismissedWelcome);
        EXPECT_FALSE(vm.onboarding().ui().isShowingTutorialOverlay());
        EXPECT_EQ(vm.statusBanner(), "Tutorial skipped • Welcome to Tessavo Sandbox!");
        EXPECT_TRUE(harness.saved());
    }
}

TEST(GameViewModelOnboarding, ACompletedStarterQuestIsClaimedOnce) {
    FirstRunHarness harness;
    auto& vm = harness.vm();
    vm.onboarding().selectPlaystyle(Playstyle::explorer);
    ASSERT_TRUE(vm.confirmHomeBasePlacement());
    // A copy of the progress. Editing it below changes nothing in the view model until setState
    // hands it back whole.
    OnboardingState state = vm.onboarding().state();
    ASSERT_FALSE(state.starterQuests.empty());
    const std::string questID = state.starterQuests.front().id;

    // Not yet completed, or unknown: nothing.
    harness.forgetSaved();
    vm.setStatusBanner(std::nullopt);
    vm.onboarding().claimStarterQuestReward(QString::fromStdString(questID));
    vm.onboarding().claimStarterQuestReward(QStringLiteral("no-such-quest"));
    // An open quest and an unknown id are both ignored silently: no banner, no error and no save.
    EXPECT_EQ(vm.statusBanner(), std::nullopt);
    EXPECT_FALSE(harness.saved());

    // Marks the quest as completed directly, so the test does not depend on how a quest is
    // fulfilled in play.
    state.starterQuests.front().isCompleted = true;
    vm.onboarding().setState(state);
    vm.onboarding().claimStarterQuestReward(QString::fromStdString(questID));
    EXPECT_EQ(vm.statusBanner(), "🏆 Starter milestone recorded!");
    EXPECT_TRUE(vm.onboarding().activeStarterQuests().front().isClaimed);
    EXPECT_TRUE(harness.saved());

    harness.forgetSaved();
    vm.setStatusBanner(std::nullopt);
    // With the quest already claimed, a further claim must leave version, banner and save
    // untouched, so a double tap records the milestone once.
    const auto version = vm.stateVersion();
    vm.onboarding().claimStarterQuestReward(QString::fromStdString(questID));
    EXPECT_EQ(vm.statusBanner(), std::nullopt);
    EXPECT_EQ(vm.stateVersion(), version);
    EXPECT_FALSE(harness.saved());
}

TEST(GameViewModelOnboarding, EvaluatingCompletesOnlyASatisfiedStep) {
    FirstRunHarness harness;
    auto& vm = harness.vm();
    vm.onboarding().evaluateAndProgressTutorial();  // no home base yet
    EXPECT_EQ(vm.onboarding().currentTutorialStep(), TutorialStep::claimHub);
    ASSERT_TRUE(vm.confirmHomeBasePlacement());
    ASSERT_EQ(vm.onboarding().currentTutorialStep(), TutorialStep::marchAdjacent);
    // The version is compared twice with this value: unchanged after an evaluation that finds
    // nothing, and one higher after the one that completes the step.
    const auto version = vm.stateVersion();
    vm.onboarding().evaluateAndProgressTutorial();  // one hex only
    EXPECT_EQ(vm.onboarding().currentTutorialStep(), TutorialStep::marchAdjacent);
    EXPECT_EQ(vm.stateVersion(), version);

    // An own tile with 1 HX beside the home base is what satisfies marchAdjacent. It is written
    // straight into the engine, so the tutorial moves only when it is evaluated again.
    HexTile next = vm.engine().tile({1, 0});
    next.ownership = TileOwnership::owned(local);
    next.hx = 1;
    vm.engine().setTile(next);
    vm.onboarding().evaluateAndProgressTutorial();
    EXPECT_EQ(vm.onboarding().currentTutorialStep(), TutorialStep::reinforceTile);
    EXPECT_EQ(vm.statusBanner(), "Step Completed: Stack Territory (+1 HX)");
    EXPECT_EQ(vm.stateVersion(), version + 1);
}

TEST(GameViewModelOnboarding, CompletingTheLastStepCompletesOnboarding) {
    FirstRunHarness harness;
    auto& vm = harness.vm();
    ASSERT_TRUE(vm.confirmHomeBasePlacement());
    vm.onboarding().completeTutorialStep(TutorialStep::buildWatchtower);  // not the current step: only marked
    EXPECT_EQ(vm.onboarding().currentTutorialStep(), TutorialStep::marchAdjacent);
    EXPECT_EQ(vm.statusBanner(), "Step Completed: Expand via N-1 March");
    vm.onboarding().completeTutorialStep(TutorialStep::marchAdjacent);
    vm.onboarding().completeTutorialStep(TutorialStep::reinforceTile);
    // Two of the three remaining steps have been worked through and the third was marked early,
    // but onboarding is complete only when the last step is completed as the current one.
    EXPECT_FALSE(vm.onboarding().state().hasCompletedOnboarding);
    // The step marked early is current again and has to be completed once more.
    ASSERT_EQ(vm.onboarding().currentTutorialStep(), TutorialStep::buildWatchtower);
    vm.onboarding().completeTutorialStep(TutorialStep::buildWatchtower);
    EXPECT_TRUE(vm.onboarding().isTutorialCompleted());
    // Reaching the end by completing the step sets the flag and saves it, unlike reaching it with
    // advanceTutorialStep.
    EXPECT_TRUE(vm.onboarding().state().hasCompletedOnboarding);
    EXPECT_EQ(vm.statusBanner(), tutorialComplete);
    EXPECT_TRUE(harness.savedWorld().onboardingState->hasCompletedOnboarding);
}

} // namespace TESSAVO_FILE_LOCAL
} // namespace tessavo
