/*
 * Drives the report form for one hex over a real view model: the sheet is presented, the form is
 * handed the view model and the coordinate, and the test then acts as the player would. Results
 * are read back from outside the form, in the safety service's reports, the status text, the
 * haptic cues and the coordinate whose sheet is open. A submitted form closes only after a delay,
 * so the tests move the harness's time by hand.
 */
#include <gtest/gtest.h>

#include "GameViewModelBoardSupport.h"
#include "PresenterInputsSupport.h"
#include "Views/Inspector/TileReportPresenter.h"

#include <QSignalSpy>

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

using namespace testing;

// A form over the view model's sheet for one hex, as the main screen presents it.
struct ReportForm : BoardHarness {
    // The sheet is presented before the form gets its inputs, as in play. The records are cleared
    // last, so that nothing from the setup slips into the exact comparisons of cues in the tests.
    explicit ReportForm(HexCoordinate at = {3, -1}) : at(at) {
        vm().privacy().presentTileReportSheet(at);
        testing::handInputs(form, &vm());
        form.setCoordinate(QVariantMap{{"q", static_cast<int>(at.q)}, {"r", static_cast<int>(at.r)}});
        clearRecords();
    }
    const std::vector<TileReport>& reports() { return vm().privacy().safetyService().allReports(); }

    HexCoordinate at;
    // A member of the derived struct, so it is destroyed before the BoardHarness base it reads
    // from.
    TileReportPresenter form;
};

TEST(TileReportForm, SubmittingAtOnceSendsTheDefaultsOnceAndClosesAfterEightTenths) {
    ReportForm f;
    QSignalSpy dismissed(&f.form, &TileReportPresenter::dismissed);
    EXPECT_EQ(f.form.selectedReason(), TileReportReason::offensiveContent);
    EXPECT_EQ(f.form.submitTitle(), "Submit Report");
    EXPECT_EQ(f.form.submitSymbol(), "paperplane.fill");

    f.form.submit();
    // Fatal on failure, because the lines below index the first report.
    ASSERT_EQ(f.reports().size(), 1u);
    EXPECT_EQ(f.reports()[0].reason, TileReportReason::offensiveContent);
    EXPECT_EQ(f.reports()[0].details, "");
    EXPECT_EQ(f.reports()[0].tileCoordinate, f.at);
    EXPECT_EQ(f.reports()[0].reportedOwnerID, std::nullopt);
    EXPECT_EQ(f.status(), "Tile Report submitted: Offensive Name / Symbol. Thank you for keeping Tessavo safe.");
    EXPECT_EQ(f.feedback->cues, (Cues{"triggerPanelDismiss"}));
    EXPECT_TRUE(f.form.hasSubmitted());
    EXPECT_EQ(f.form.submitTitle(), "Report Submitted");
    EXPECT_EQ(f.form.submitSymbol(), "checkmark");

    // A second tap during the wait sends nothing more.
    f.form.submit();
    EXPECT_EQ(f.reports().size(), 1u);

    // The two advances bracket the delay: at 0.79 s the sheet is still up, at 0.81 s it is gone
    // and the signal went out once.
    f.advance(0.79, 0.79);
    EXPECT_EQ(f.vm().privacy().reportingTileCoordinate(), f.at);
    EXPECT_EQ(dismissed.count(), 0);
    f.advance(0.02, 0.02);
    EXPECT_EQ(f.vm().privacy().reportingTileCoordinate(), std::nullopt);
    EXPECT_EQ(dismissed.count(), 1);
    // Two more seconds would bring out a second closing, had the repeated tap scheduled one.
    f.advance(2);
    EXPECT_EQ(dismissed.count(), 1);
}

TEST(TileReportForm, TheChosenReasonAndTheDetailsGoOutAsTyped) {
    ReportForm f;
    f.form.selectReason("trespassingPrivateProperty");
    // An unknown name keeps the earlier choice and plays no cue: two calls, yet a single cue is
    // recorded below.
    f.form.selectReason("noSuchReason");
    EXPECT_EQ(f.form.selectedReasonName(), "trespassingPrivateProperty");
    EXPECT_EQ(f.feedback->cues, (Cues{"triggerPanelDismiss"}));
    const auto reasons = f.form.reasons();
    ASSERT_EQ(reasons.size(), 6);
    const std::vector<std::pair<QString, QString>> shown{
        {"⚠️", "Offensive Name / Symbol"},         {"☣️", "Unsafe Physical Area"},
        {"⛔️", "Private Property / No Trespassing"}, {"🧗", "Inaccessible / Dangerous Terrain"},
        {"🛑", "Harassment / Toxic Behavior"},      {"📋", "Other Issue"},
    };
    for (qsizetype i = 0; i < reasons.size(); ++i) {
        const auto reason = reasons[i].toMap();
        EXPECT_EQ(reason["emoji"].toString(), shown[i].first);
        EXPECT_EQ(reason["label"].toString(), shown[i].second);
        // Exactly one row is marked, the third, which is the reason chosen above.
        EXPECT_EQ(reason["isSelected"].toBool(), i == 2);
    }
    f.form.setDetailsText("  Fenced yard,\nno entry  ");
    f.form.submit();
    ASSERT_EQ(f.reports().size(), 1u);
    EXPECT_EQ(f.reports()[0].reason, TileReportReason::trespassingPrivateProperty);
    // The leading and trailing spaces and the line break all survive; nothing is trimmed.
    EXPECT_EQ(f.reports()[0].details, "  Fenced yard,\nno entry  ");
    EXPECT_EQ(f.status(),
              "Tile Report submitted: Private Property / No Trespassing. Thank you for keeping Tessavo safe.");
}

TEST(TileReportForm, CancelClosesAtOnceWithoutAReport) {
    ReportForm f;
    QSignalSpy dismissed(&f.form, &TileReportPresenter::dismissed);
    f.form.selectReason("harassment");
    f.form.setDetailsText("abc");
    f.form.cancel();
    EXPECT_TRUE(f.reports().empty());
    EXPECT_EQ(f.vm().privacy().reportingTileCoordinate(), std::nullopt);
    EXPECT_EQ(dismissed.count(), 1);
    // A closed form sends nothing.
    f.form.submit();
    EXPECT_TRUE(f.reports().empty());

    // A new form starts from the defaults.
    TileReportPresenter again;
    testing::handInputs(again, &f.vm());
    EXPECT_EQ(again.selectedReason(), TileReportReason::offensiveContent);
    EXPECT_EQ(again.detailsText(), "");
    EXPECT_FALSE(again.hasSubmitted());
}

// The delayed closing may clear the open sheet only while it still belongs to the form's own tile.
// Here (5, 5) is presented inside the 0.8 s wait, and advancing a full second lets the closing
// run; the newer sheet has to stay.
TEST(TileReportForm, ClosingLeavesASheetOpenedMeanwhileForAnotherTile) {
    ReportForm f;
    f.form.submit();
    f.vm().privacy().presentTileReportSheet({5, 5});
    f.advance(1, 1);
    EXPECT_EQ(f.vm().privacy().reportingTileCoordinate(), (HexCoordinate{5, 5}));
}

TEST(TileReportForm, TheHeaderNamesTheTileAndItsOwner) {
    {
        ReportForm f({-4, 7});
        EXPECT_EQ(f.form.title(), "Tile (-4, 7)");
        EXPECT_EQ(f.form.ownerLine(), "Unclaimed Wild Hex");
        // An owner the engine does not know.
        f.own({-4, 7}, "player-vanished", 3);
        // The same form gives three answers as the tile changes hands, so the line follows the
        // world as it is now, not as it was when the form was set up.
        EXPECT_EQ(f.form.ownerLine(), "Owner: Unknown Sovereign");
        f.addRival("rival", {-4, 7}, 3);
        EXPECT_EQ(f.form.ownerLine(), "Owner: rival name");
        f.form.submit();
        // The owner is likewise the one at the time of submitting: the tile was unclaimed when the
        // form opened.
        EXPECT_EQ(f.reports()[0].reportedOwnerID, "rival");
    }
    ReportForm home({0, 0});
    EXPECT_EQ(home.form.ownerLine(), "Owner: Tester");
}

} // namespace TESSAVO_FILE_LOCAL
} // namespace tessavo
