// The settings, privacy and name sheets and the first-run screens tell only the figures an input moved, each by
// its own signal.

#include "GameViewModelTestSupport.h"
#include "PresenterInputsSupport.h"
#include "ToldPropertiesFixture.h"

#include "Services/Audio/AudioDevice.h"
#include "Services/Audio/AudioService.h"
#include "Services/Haptics/HapticPerformer.h"
#include "Services/Haptics/TactileFeedbackService.h"
#include "ViewModels/OnboardingUIState.h"
#include "Views/Onboarding/OnboardingFlowPresenter.h"
#include "Views/Onboarding/PlaystyleSelectionPresenter.h"
#include "Views/Onboarding/TutorialOverlayPresenter.h"
#include "Views/Settings/DisplayNamePromptPresenter.h"
#include "Views/Settings/PrivacySettingsPresenter.h"
#include "Views/Settings/SettingsPresenter.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

using Names = std::vector<std::string>;

// Every sheet and first-run screen on one view model over a saved solo world, with real sound and haptics
// services; the flow on its first step, the name prompt holding a draft whose check waits on the timer.
struct Sheets {
    // The onboarding state is shared by the whole process, so it is reset first; a flow, tutorial
    // or origin left by another test would change which figures move later.
    Sheets() {
        auto& ui = OnboardingUIState::shared();
        ui.setIsShowingFlow(false);
        ui.setIsShowingTutorialOverlay(false);
        ui.setSelectedOrigin(std::nullopt);
        // The world is saved before the harness starts, so the view model comes up on it. The
        // services are then set ahead of the inputs.
        harness.saveSoloWorld();
        harness.start();
        settings.setServices(&audio, &tactile);
        testing::handInputs(settings, &vm());
        testing::handInputs(privacy, &vm());
        testing::handInputs(prompt, &vm());
        testing::handInputs(flow, &vm());
        testing::handInputs(tutorial, &vm());
        testing::handInputs(playstyle, &vm());
        // The check of this draft waits on the harness's scheduler, which the test does not
        // advance. No result of the check can therefore slip a signal into a later step.
        prompt.setDraftName("Ada");
        vm().onboarding().startOnboardingFlow();
        flow.startPresentation();
        flow.appeared();
        const std::pair<const char*, const QObject*> screens[]{
            {"settings", &settings}, {"privacy", &privacy},     {"prompt", &prompt},
            {"flow", &flow},         {"tutorial", &tutorial}, {"playstyle", &playstyle},
            {"onboarding", &vm().onboarding()},
        };
        // The listeners are attached last, after all the set-up above, so the signals of starting
        // the flow and typing the draft are not counted against the first step.
        for (const auto& [name, screen] : screens) told.emplace(name, *screen);
    }
    GameViewModel& vm() { return *harness.viewModel; }
    // Collects what each screen told since the last call and leaves out the silent ones. An
    // unexpected signal from any screen therefore appears as an extra entry and fails the
    // comparison.
    std::map<std::string, Names> take() {
        std::map<std::string, Names> out;
        for (auto& [name, screen] : told)
            if (auto names = screen.take(); !names.empty()) out[name] = std::move(names);
        return out;
    }

    // Declared first because the services below are built from its settings and scheduler; it is
    // also destroyed last.
    testing::ViewModelHarness harness;
    AudioService audio{harness.settings, harness.scheduler, std::make_unique<FakeAudioDevice>()};
    TactileFeedbackService tactile{harness.settings, harness.scheduler, std::make_unique<RecordingHapticPerformer>(),
                                   audio};
    SettingsPresenter settings;
    PrivacySettingsPresenter privacy;
    DisplayNamePromptPresenter prompt;
    OnboardingFlowPresenter flow;
    TutorialOverlayPresenter tutorial;
    PlaystyleSelectionPresenter playstyle;
    // Declared after the presenters it listens to, so the listeners are gone before the presenters
    // are destroyed.
    std::map<std::string, SignalsTold> told;
};

TEST(SheetsToldChanges, AnInputTellsOnlyTheFiguresItMoved) {
    // A single set of screens serves all the steps, so each step starts from the state the one
    // before it left.
    Sheets sheets;
    auto& s = sheets;
    struct Step {
        std::string what;
        // Stored now and run later in the loop. The lambdas capture by reference, which holds
        // because the screens outlive the list of steps.
        std::function<void()> input;
        // By screen; a screen not named tells nothing.
        std::map<std::string, Names> told;
    };
    // The order matters: the reset question opens only because developer mode was unlocked two
    // steps before it, and cancelling needs that question open. Muting leaves the volume texts
    // alone but disables the chime; the volume of 0.5 alone did not, as it is still well above the
    // chime's limit. The theme also moves the privacy sheet's colours. The repeated playstyle card
    // has no expected map, which means that nothing at all may be told.
    const std::vector<Step> steps{
        {"a volume slider moves", [&] { s.settings.setMasterVolume(0.5); },
         {{"settings", {"masterVolumeStepChanged", "masterVolumeTextChanged"}}}},
        {"sound is muted", [&] { s.settings.setMuted(true); },
         {{"settings", {"isMutedChanged", "muteSymbolChanged", "muteTintChanged", "testChimeEnabledChanged"}}}},
        {"haptics are switched off", [&] { s.settings.setHapticsEnabled(false); },
         {{"settings", {"hapticsEnabledChanged", "hapticsTintChanged"}}}},
        {"the map's resource icons are hidden", [&] { s.settings.setShowsResourceIcons(false); },
         {{"settings", {"showsResourceIconsChanged"}}}},
        {"the camera is laid flat", [&] { s.settings.chooseFlatPreset(); },
         {{"settings", {"cameraPitchChanged", "pitchReadoutChanged", "flatPresetSelectedChanged",
                        "tiltedPresetSelectedChanged"}}}},
        {"the dark theme", [&] { s.settings.chooseTheme("Dark"); },
         {{"settings", {"themeModesChanged", "themeIconChanged", "themeBadgeChanged", "themeDescriptionChanged"}},
          {"privacy", {"isDarkChanged", "cyanChanged", "orangeChanged", "redChanged"}}}},
        {"the home base's privacy switch", [&] { s.settings.togglePrivacySafe(); },
         {{"settings", {"isPrivacySafeChanged"}}}},
        {"developer mode unlocked", [&] { s.vm().unlockDeveloperMode(); },
         {{"settings", {"cardsChanged", "developerToolsChanged"}}}},
        {"a reset asks first", [&] { s.settings.runDeveloperTool("clearPlayerData"); },
         {{"settings", {"showingClearPlayerConfirmationChanged"}}}},
        {"the question is cancelled", [&] { s.settings.cancelDialogs(); },
         {{"settings", {"showingClearPlayerConfirmationChanged"}}}},
        {"the delayed Stride broadcast", [&] { s.privacy.setDelayedStrideBroadcast(false); },
         {{"privacy", {"delaysStrideBroadcastChanged"}}}},
        // The check of the draft still waits: only the text and its counter move.
        {"a character typed", [&] { s.prompt.setDraftName("Adam"); },
         {{"prompt", {"draftNameChanged", "counterTextChanged"}}}},
        {"the prompt may close", [&] { s.vm().setCanDismissDisplayNamePrompt(!s.prompt.canDismiss()); },
         {{"prompt", {"titleChanged", "canDismissChanged"}}}},
        {"a playstyle card", [&] { s.playstyle.chooseCard("Builder"); },
         {{"playstyle", {"selectedStyleChanged", "confirmTitleChanged"}}}},
        {"the same card again", [&] { s.playstyle.chooseCard("Builder"); }},
        {"the flow moves on a step", [&] { s.flow.forward(); },
         {{"flow", {"currentStepIndexChanged", "currentPageChanged", "progressSegmentsChanged", "showsBackChanged"}}}},
        {"another origin card", [&] { s.flow.chooseOrigin(s.flow.originCards().at(1).toMap()["id"].toString()); },
         {{"flow", {"selectedOriginIDChanged", "summaryRowsChanged"}},
          {"onboarding", {"stateChanged", "availableSafeOriginsChanged"}}}},
        {"the tutorial moves on a step", [&] { s.tutorial.nextStep(); },
         {{"tutorial", {"stepBadgeTextChanged", "stepSymbolChanged", "stepTitleChanged", "objectiveChanged",
                        "hintChanged", "progressSegmentsChanged"}},
          {"onboarding", {"stateChanged", "currentTutorialStepChanged", "tutorialProgressFractionChanged"}}}},
        {"the flow is closed", [&] { s.vm().onboarding().setIsShowingFlow(false); },
         {{"onboarding", {"isShowingFlowChanged"}}}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.input();
        // Taking the signals also empties the lists, so each step answers only for its own. The
        // whole maps are compared, so a missing signal, an extra one or one from the wrong screen
        // fails under the step's name.
        EXPECT_EQ(s.take(), step.told);
    }
}

} // namespace TESSAVO_FILE_LOCAL
} // namespace tessavo
