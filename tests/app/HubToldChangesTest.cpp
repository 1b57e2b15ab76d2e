// The hub's sheets, the tile report, the inspector's drawer and the drag pill tell only the figures an input
// moved, each by its own signal.

#include "GameViewModelBoardSupport.h"
#include "PresenterInputs.h"
#include "PresenterInputsSupport.h"
#include "ToldPropertiesFixture.h"
#include "Views/HUD/DragPreviewPresenter.h"
#include "Views/Hub/DiplomacyDashboardPresenter.h"
#include "Views/Inspector/InspectorDrawerPresenter.h"
#include "Views/Inspector/TileReportPresenter.h"

#include <gtest/gtest.h>

#include <functional>

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

using namespace testing;
using Names = std::vector<std::string>;

// Every one of these screens open over a world in play: an own tile beside the home, selected and reported, a
// neutral neighbour, and a trade offer in the inbox with the counter-offer editor open on it.
struct OpenSheets : BoardHarness {
    // The recorders are already listening while the screens are wired and filled, so the
    // constructor ends by taking and dropping all they heard. Any further setup belongs before
    // that last loop, or its signals would be counted in the first step.
    OpenSheets() {
        own(tile, local, 2);
        addRival("rival", {-2, 0}, 3, DiplomaticRelation::neutral);
        vm().inbox().setInboxItems({offer()});
        wire(hub, &vm());
        diplomacy.setDiplomacy(&vm().diplomacy());
        wire(inbox, &vm());
        handInputs(report, &vm());
        // The same place as `tile`, written as the map of q and r that the report takes. The two
        // must be changed together.
        report.setCoordinate(QVariantMap{{"q", 1}, {"r", 0}});
        handInputs(drawer, &vm());
        drag.setSelection(&vm().selection());
        drag.setTileCommands(&vm().tileCommands());
        vm().selection().setSelectedCoordinate(tile);
        // The editor can be opened only once the inbox holds the offer and the feed is wired. The
        // front item is the one offer put in above.
        inbox.toggleCounter(QString::fromStdString(vm().inbox().inboxItems().front().id.uuidString()));
        for (auto* told : {&hubTold, &diplomacyTold, &inboxTold, &reportTold, &drawerTold, &dragTold}) told->take();
    }
    // Withdraws the inputs from the report and the drawer while everything they refer to still
    // exists: this body runs before the members are destroyed, and the base with the view model
    // goes last.
    ~OpenSheets() {
        handInputs(report, nullptr);
        handInputs(drawer, nullptr);
    }
    InboxItem offer() {
        InboxItem item;
        item.id = UUID::generate();
        item.timestamp = vm().now();
        item.title = "Offer";
        item.category = InboxCategory::trade;
        item.payload = InboxPayload::TradeProposal{"", "Verdant Dominion", ResourceBundle(3, 0, 0),
                                                   ResourceBundle(0, 2, 0), vm().now().addingTimeInterval(3600)};
        return item;
    }

    const HexCoordinate tile{1, 0};
    RegionDashboardPresenter hub;
    DiplomacyDashboardPresenter diplomacy;
    InboxFeedPresenter inbox;
    TileReportPresenter report;
    InspectorDrawerPresenter drawer;
    DragPreviewPresenter drag;
    // Declared after the presenters they listen to, so that each is built on a finished object and
    // is destroyed before it.
    SignalsTold hubTold{hub}, diplomacyTold{diplomacy}, inboxTold{inbox}, reportTold{report}, drawerTold{drawer},
        dragTold{drag};
};

// The steps run in order on one set of screens, so each starts from the state the previous one
// left. Moving or removing a step can change what later ones tell: the drag needs its source set
// before its target.
TEST(HubToldChanges, AnInputTellsOnlyTheFiguresItMoved) {
    OpenSheets sheets;
    struct Step {
        std::string what;
        std::function<void()> input;
        // The names each screen is expected to tell. Lists left off the end of a step are empty,
        // which means silence is expected there and not that the screen goes unchecked.
        Names hub, diplomacy, inbox, report, drawer, drag;
    };
    const std::vector<Step> steps{
        // The reserve pays for it: of the sheets only the region's economy and the tile's own sections move.
        {"a stack on the selected tile", [&] { sheets.vm().tileCommands().reinforceTile(sheets.tile, 1, 0, false); },
         {"economyChanged"}, {}, {}, {}, {"sectionsChanged"}},
        {"a stepper tap on the card the editor is open on", [&] { sheets.inbox.stepCounterOffered(1); }, {}, {},
         {"counterOfferedCountChanged"}},
        {"the other stepper at its least", [&] { sheets.inbox.stepCounterRequested(-1); }},
        {"a drag starts on the tile", [&] { sheets.vm().selection().setActiveDragSourceHex(sheets.tile); }, {}, {},
         {}, {}, {},
         {"hasPillChanged", "isCancelChanged", "textChanged", "symbolChanged", "accentChanged", "isTextGoldChanged"}},
        {"the drag moves onto the home", [&] { sheets.vm().selection().setActiveDragTargetHex(HexCoordinate{0, 0}); },
         {}, {}, {}, {}, {}, {"isCancelChanged", "textChanged", "symbolChanged", "accentChanged"}},
        {"the hub's inbox section", [&] { sheets.hub.selectSection("Inbox"); },
         {"activeHubSectionChanged", "sectionsChanged"}},
        {"a reserve drawer opens", [&] { sheets.diplomacy.toggleHXDrawer("rival"); }, {},
         {"selectedFactionForSwapChanged", "hxDrawerChanged"}},
        {"another reason", [&] { sheets.report.selectReason("harassment"); }, {}, {}, {},
         {"reasonsChanged", "selectedReasonChanged"}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.input();
        // All six recorders are emptied after every step, including those expected to be silent.
        // Leaving one out would carry its signals over into the next step's comparison.
        EXPECT_EQ(sheets.hubTold.take(), step.hub);
        EXPECT_EQ(sheets.diplomacyTold.take(), step.diplomacy);
        EXPECT_EQ(sheets.inboxTold.take(), step.inbox);
        EXPECT_EQ(sheets.reportTold.take(), step.report);
        EXPECT_EQ(sheets.drawerTold.take(), step.drawer);
        EXPECT_EQ(sheets.dragTold.take(), step.drag);
    }
}

} // namespace TESSAVO_FILE_LOCAL
} // namespace tessavo
