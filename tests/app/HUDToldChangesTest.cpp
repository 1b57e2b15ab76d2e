// The main screen's bands tell only the figures a command moved, each by its own signal.

#include "GameViewModelBoardSupport.h"
#include "PresenterInputs.h"
#include "ToldPropertiesFixture.h"
#include "ViewModels/KeyedListModel.h"

#include <gtest/gtest.h>

#include <functional>

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

using namespace testing;
using Names = std::vector<std::string>;

RegionalQuest quest(const std::string& id, std::int64_t progress, std::int64_t target) {
    RegionalQuest q;
    q.id = id;
    q.title = "Quest " + id;
    q.targetCount = target;
    q.currentProgress = progress;
    return q;
}

// The four bands over a world in play with an own tile beside the home and two quests under way.
struct Bands : BoardHarness {
    Bands() {
        own({1, 0}, local, 2);
        setQuests({quest("a", 3, 5), quest("b", 1, 5)});
        wire(dock, &vm());
        wire(top, &vm());
        wire(screen, &vm());
        wire(objectives, &vm());
        for (auto* band : {&dockTold, &topTold, &screenTold, &objectivesTold}) band->take();
    }
    void setQuests(std::vector<RegionalQuest> quests) {
        world().setActiveQuests(std::move(quests));
        vm().bumpStateVersion();
    }

    BottomDockPresenter dock;
    TopHUDPresenter top;
    MainScreenPresenter screen;
    ObjectivesPresenter objectives;
    SignalsTold dockTold{dock}, topTold{top}, screenTold{screen}, objectivesTold{objectives};
};

TEST(HUDToldChanges, ACommandTellsOnlyTheFiguresItMoved) {
    Bands bands;
    struct Step {
        std::string what;
        std::function<void()> command;
        Names dock, top, screen, objectives;
    };
    const Names toast{"showsToastChanged", "toastTextChanged"};
    const std::vector<Step> steps{
        // The tile's figure is the inspector's: of the bands only the toast moves.
        {"a stack", [&] { bands.vm().tileCommands().reinforceTile({1, 0}, 1, 0, false); }, {}, toast},
        {"the toast's time runs out", [&] { bands.advance(10.0, 1.0); }, {}, toast},
        {"a selection", [&] { bands.vm().selection().setSelectedCoordinate(HexCoordinate{1, 0}); },
         {"dockCaseChanged"}},
        {"a walk starts", [&] { bands.vm().walking().startStride(HexCoordinate{0, 0}); },
         {"isStrideActiveChanged", "showsNextButtonChanged", "hasActiveStrideChanged", "underfootTextChanged",
          "strideHexesTextChanged", "strideFoundTextChanged", "strideClaimedTextChanged", "strideEarnedTextChanged",
          "compactStrideTextChanged", "underfootBiomeLabelChanged"},
         {"isStrideActiveChanged", "strideTitleChanged", "strideAccessibilityLabelChanged", "showsToastChanged",
          "toastTextChanged", "showsLocateButtonChanged", "isCameraFollowingChanged", "locateTintChanged",
          "locateAccessibilityLabelChanged"}},
        {"the map turns", [&] { bands.vm().camera().cameraHUDState().setHeading(90); }, {},
         {"showsCompassChanged", "compassHeadingChanged"}},
        // Its row is the list's own change.
        {"a quest below the top one moves", [&] { bands.setQuests({quest("a", 3, 5), quest("b", 2, 5)}); }},
        {"the top quest moves", [&] { bands.setQuests({quest("a", 4, 5), quest("b", 2, 5)}); }, {}, {}, {},
         {"topQuestProgressTextChanged"}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.command();
        EXPECT_EQ(bands.dockTold.take(), step.dock);
        EXPECT_EQ(bands.topTold.take(), step.top);
        EXPECT_EQ(bands.screenTold.take(), step.screen);
        EXPECT_EQ(bands.objectivesTold.take(), step.objectives);
    }
}

// A quest below the top one moves while no figure of the panel does: its row follows all the same.
TEST(HUDToldChanges, AQuestRowFollowsItsQuestWhenNothingElseMoves) {
    Bands bands;
    const auto progressOf = [&](const char* id) {
        const auto* model = bands.objectives.questModel();
        const auto row = model->data(model->index(model->indexOf(id)), Qt::UserRole).toMap();
        return row["progressText"].toString().toStdString();
    };
    ASSERT_EQ(progressOf("b"), "1/5");
    bands.setQuests({quest("a", 3, 5), quest("b", 2, 5)});
    EXPECT_EQ(progressOf("b"), "2/5");
}

} // namespace TESSAVO_FILE_LOCAL
} // namespace tessavo
