// The inspector's, the first run's and the settings' presenters over a real view model: a command raises a burst
// of the signals they follow, and each screen redraws once, after the burst, as the HUD's do.

#include <gtest/gtest.h>

#include "GameViewModelBoardSupport.h"
#include "PresenterInputsSupport.h"
#include "Views/Inspector/TileInspectorPresenter.h"
#include "Views/Inspector/TileReportPresenter.h"
#include "Views/Onboarding/OnboardingFlowPresenter.h"
#include "Views/Onboarding/TutorialOverlayPresenter.h"
#include "Views/Settings/PrivacySettingsPresenter.h"
#include "Views/Settings/SettingsPresenter.h"

#include <map>
#include <string>
#include <vector>

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

using testing::BoardHarness;

// Every screen on one view model; for each, whether the view model was inside a command at each redraw.
struct Screens : BoardHarness {
    Screens() {
        settings.setServices(nullptr, nullptr);
        watch("inspector", inspector, &TileInspectorPresenter::chipsChanged);
        watch("report", report, &TileReportPresenter::ownerLineChanged);
        watch("first run", flow, &OnboardingFlowPresenter::errorTextChanged);
        watch("tutorial", tutorial, &TutorialOverlayPresenter::stepBadgeTextChanged);
        watch("settings", settings, &SettingsPresenter::summaryRowsChanged);
        watch("privacy", privacy, &PrivacySettingsPresenter::previewNameForRivalsChanged);
        vm().selection().setSelectedCoordinate(HexCoordinate{0, 0});
        redraws.clear();
    }

    // A screen telling each figure by its own signal is watched by the figure a stack moves.
    template <class Presenter>
    void watch(const std::string& name, Presenter& presenter, void (Presenter::*redraw)()) {
        testing::handInputs(presenter, &vm());
        QObject::connect(&presenter, redraw, [this, name] {
            redraws[name].push_back(vm().isSettlingChanges() ? "during" : "after");
        });
    }

    TileInspectorPresenter inspector;
    TileReportPresenter report;
    OnboardingFlowPresenter flow;
    TutorialOverlayPresenter tutorial;
    SettingsPresenter settings;
    PrivacySettingsPresenter privacy;
    std::map<std::string, std::vector<std::string>> redraws;
};

TEST(PresenterSettling, EachScreenRedrawsOnceWhenACommandIsOver) {
    using Seen = std::vector<std::string>;
    const struct {
        const char* command;
        std::function<void(GameViewModel&)> run;
        // The screens that tell each figure by its own signal tell only what moved: a turn leaves the selected
        // tile's figures as they were, and neither moves the tutorial, the flow or the privacy sheet.
        Seen inspector;
        // The form has no tile here: neither command moves what it shows.
        Seen report;
    } commands[]{
        // A turn: the world, the player, the banners and the progress all change.
        {"turn", [](GameViewModel& vm) { vm.advanceTurn(); }, {}, {}},
        // A stack on the selected home tile, the map's gesture left as it is.
        {"stack",
         [](GameViewModel& vm) { vm.tileCommands().reinforceTile(HexCoordinate{0, 0}, 1, 0, false); },
         {"after"}, {}},
    };
    for (const auto& c : commands) {
        SCOPED_TRACE(c.command);
        Screens s;
        c.run(s.vm());
        EXPECT_EQ(s.redraws["inspector"], c.inspector);
        EXPECT_EQ(s.redraws["report"], c.report);
        EXPECT_EQ(s.redraws["settings"], Seen{"after"});
        for (const char* screen : {"first run", "tutorial", "privacy"}) {
            SCOPED_TRACE(screen);
            EXPECT_EQ(s.redraws[screen], Seen{});
        }
    }

    // A command the engine refuses changes only the error banner: the first run shows it, once.
    Screens s;
    s.vm().performEngineAction(GameAction::UpgradeStructure{testing::local, HexCoordinate{5, 5}}, "Upgraded");
    ASSERT_TRUE(s.vm().errorBanner());
    EXPECT_EQ(s.redraws["first run"], Seen{"after"});
    EXPECT_EQ(s.flow.errorText().toStdString(), *s.vm().errorBanner());
}

} // namespace TESSAVO_FILE_LOCAL
} // namespace tessavo
