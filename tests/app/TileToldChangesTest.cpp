// The inspector card and the reserve pill tell only the figures a command or the clock moved, each by its own
// signal.

#include "GameViewModelBoardSupport.h"
#include "PresenterInputs.h"
#include "PresenterInputsSupport.h"
#include "ToldPropertiesFixture.h"
#include "Views/Inspector/TileInspectorPresenter.h"

#include <gtest/gtest.h>

#include <functional>

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

using namespace testing;
using Names = std::vector<std::string>;

// An own tile beside the home, selected, under the card; the pill reads the same world.
struct SelectedTile : BoardHarness {
    SelectedTile() {
        own({1, 0}, local, 2);
        handInputs(inspector, &vm());
        wire(reserve, &vm());
        vm().selection().setSelectedCoordinate(HexCoordinate{1, 0});
        inspectorTold.take();
        reserveTold.take();
    }
    ~SelectedTile() { handInputs(inspector, nullptr); }

    TileInspectorPresenter inspector;
    TurnReservePresenter reserve;
    SignalsTold inspectorTold{inspector}, reserveTold{reserve};
};

TEST(TileToldChanges, ACommandOrATickTellsOnlyTheFiguresItMoved) {
    SelectedTile play;
    struct Step {
        std::string what;
        std::function<void()> command;
        Names inspector, reserve;
    };
    const std::vector<Step> steps{
        // Of the card only the tile's figure moves.
        {"a stack on the selected tile", [&] { play.vm().tileCommands().reinforceTile({1, 0}, 1, 0, false); },
         {"chipsChanged"},
         {"reserveTextChanged", "accessibilityLabelChanged", "quickPourTextChanged"}},
        {"a second of the turn", [&] { play.advance(1.0, 1.0); }, {},
         {"progressChanged", "countdownChanged", "accessibilityLabelChanged"}},
        // The income reaches the reserve, not the tile; the ring starts over.
        {"a turn", [&] { play.vm().advanceTurn(); }, {},
         {"progressChanged", "countdownChanged", "reserveTextChanged", "accessibilityLabelChanged",
          "quickPourTextChanged"}},
        {"the card opens", [&] { play.inspector.toggleExpanded(); },
         {"expandSymbolChanged", "expandAccessibilityLabelChanged", "buttonsChanged", "isExpandedChanged",
          "springChanged"}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.command();
        EXPECT_EQ(play.inspectorTold.take(), step.inspector);
        EXPECT_EQ(play.reserveTold.take(), step.reserve);
    }
}

} // namespace TESSAVO_FILE_LOCAL
} // namespace tessavo
