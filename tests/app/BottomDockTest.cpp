/*
 * Checks what the dock at the bottom of the game screen shows and does, in two layers. The
 * BottomDockRules tests call free functions in hud with plain values, so precedence, widths, texts
 * and steps are pinned without a view model. The BottomDock tests wire a BottomDockPresenter to a
 * harness view model, change the selection, walk or quick pour, and read the result back from the
 * presenter. One test puts a fake source in place of the view model to count how often the
 * presenter asks for a figure. Signal spies are made just before the change they watch, since a
 * spy records only what is emitted after it exists.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>

#include <cmath>

#include "GameViewModelBoardSupport.h"
#include "Views/HUD/BottomDockPresenter.h"
#include "Views/HUD/BottomDockRules.h"
#include "PresenterInputs.h"

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

using namespace testing;
using hud::DockCase;

// Placing beats everything and a selection beats a walk, so the stride card needs a walk with
// nothing selected.
TEST(BottomDockRules, TheFirstCaseThatHoldsFillsTheDock) {
    struct Case {
        bool placing, walking, selected;
        DockCase dock;
    };
    const std::vector<Case> cases{
        {true, true, true, DockCase::placement},   {true, false, false, DockCase::placement},
        {false, true, false, DockCase::strideCard}, {false, true, true, DockCase::selection},
        {false, false, true, DockCase::selection},  {false, false, false, DockCase::empty},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(hud::dockCase(c.placing, c.walking, c.selected), c.dock)
            << c.placing << c.walking << c.selected;
    }
}

// The arguments are the move count, walking and quick pour. The last two refusals still have three
// moves ready, so only the flag can be what hides the button.
TEST(BottomDockRules, NextButtonShowsOnlyWithMovesOutsideAWalkAndQuickPour) {
    EXPECT_TRUE(hud::showsNextMoveButton(1, false, false));
    EXPECT_FALSE(hud::showsNextMoveButton(0, false, false));
    EXPECT_FALSE(hud::showsNextMoveButton(3, true, false));
    EXPECT_FALSE(hud::showsNextMoveButton(3, false, true));
    EXPECT_EQ(hud::nextMoveButtonText(3), "Next (3)");
    EXPECT_EQ(hud::nextMoveAccessibilityLabel(3), "Next Available Move, 3 ready");
}

TEST(BottomDockRules, DockWidthsFollowTheBandsInnerWidth) {
    // Containers 32 wider than the inner widths 300, 500, 1000 and 800.
    struct Case {
        bool landscape;
        double container;
        double width;
    };
    // In landscape the dock takes the inner width less 108, held between 220 and 440: 532 gives
    // 500 and then 392, 332 gives 192 raised to 220, and 1032 gives 892 cut to 440. In portrait it
    // takes the whole inner width up to 470. A container of 10 has a negative inner width:
    // portrait stops at 0, landscape at its floor of 220.
    const std::vector<Case> cases{
        {true, 332, 220},  {true, 532, 392}, {true, 1032, 440}, {true, 10, 220},
        {false, 332, 300}, {false, 832, 470}, {false, 10, 0},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(hud::dockMaxWidth(c.landscape, c.container), c.width) << c.landscape << " " << c.container;
    }
}

TEST(BottomDockRules, BiomesHaveShortLabelsOfTheirOwn) {
    const std::vector<std::pair<TerrainBiome, std::string>> labels{
        {TerrainBiome::forestAndJungle, "Forest"}, {TerrainBiome::lakeAndRiver, "Waterway"},
        {TerrainBiome::cobblestone, "Cobblestone"}, {TerrainBiome::beach, "Beach"},
        {TerrainBiome::swamp, "Swamp"},           {TerrainBiome::grassland, "Grassland"},
        {TerrainBiome::desert, "Desert"},
    };
    for (const auto& [biome, label] : labels) EXPECT_EQ(hud::biomeShortLabel(biome), label);
}

TEST(BottomDockRules, ClaimLineAndSteps) {
    using hud::StrideClaimLine;
    // The first flag decides alone when set, whatever the second says. Only with it off does the
    // second choose between the button and no line.
    EXPECT_EQ(hud::strideClaimLine(true, true), StrideClaimLine::autoClaimNotice);
    EXPECT_EQ(hud::strideClaimLine(true, false), StrideClaimLine::autoClaimNotice);
    EXPECT_EQ(hud::strideClaimLine(false, true), StrideClaimLine::claimButton);
    EXPECT_EQ(hud::strideClaimLine(false, false), StrideClaimLine::none);

    const HexCoordinate at{4, -2};
    // strideSteps holds four steps, 0 to 3. Index 4 is one past the end and must give back the
    // starting hex.
    EXPECT_EQ(hud::strideStepTarget(at, 4), at);

    EXPECT_EQ(hud::strideHexesText(3), "👣 3 Hexes");
    EXPECT_EQ(hud::strideFoundText(2), "🧭 +2 Found");
    EXPECT_EQ(hud::strideClaimedText(1), "🚩 1 Claimed");
    EXPECT_EQ(hud::strideEarnedText(4), "⬡+4 Earned");
    EXPECT_EQ(hud::compactStrideText(3, 4), "Stride: 3 Hexes • ⬡+4 HX");
}

// Each button moves the walker one hex the way its label says, on the map as drawn (north up, east right): a
// neighbour whose centre lies within 30 degrees of that compass point. North and south, pressed twice, come back
// to the same column.
TEST(BottomDockRules, EachStepGoesWhereItsLabelPoints) {
    const LocationCoordinate2D anchor{47.37, 8.54};
    const double metresPerDegreeLongitude = 111320 * std::cos(47.37 * M_PI / 180);
    // Gives the way from one hex centre to another in metres east and north. A degree of latitude
    // counts as 111320 m; one of longitude is shortened by the cosine of the anchor's latitude,
    // here to about 75,400 m. Without that factor the eastward part would be stretched and the
    // bearings below would be wrong.
    const auto offset = [&](const HexCoordinate& from, const HexCoordinate& to) {
        const auto a = from.centerCoordinate(anchor, 0, 0), b = to.centerCoordinate(anchor, 0, 0);
        return std::pair((b.longitude - a.longitude) * metresPerDegreeLongitude, (b.latitude - a.latitude) * 111320);
    };
    // Bearings are those of atan2(north, east): east is 0 and angles grow anticlockwise. The order
    // must match strideSteps, as one index reads both.
    const std::vector<std::pair<std::string, double>> compass{{"↑ N", 90}, {"↓ S", -90}, {"→ E", 0}, {"← W", 180}};
    ASSERT_EQ(hud::strideSteps.size(), compass.size());
    // The starts mix even and odd rows because north and south lean a different way on each.
    // Negative odd rows matter too: in C++ the remainder of -3 by 2 is -1, so a parity test
    // against 1 would miss them.
    for (const HexCoordinate from : {HexCoordinate{4, -2}, HexCoordinate{4, -3}, HexCoordinate{0, 0},
                                     HexCoordinate{-7, 5}, HexCoordinate{3, -1}}) {
        for (std::size_t i = 0; i < compass.size(); ++i) {
            const auto& [label, bearing] = compass[i];
            EXPECT_EQ(hud::strideSteps[i].label, label);
            const HexCoordinate to = hud::strideStepTarget(from, i);
            EXPECT_EQ(from.distance(to), 1) << label << " from " << from.description();
            const auto [east, north] = offset(from, to);
            // The difference is folded into 0 to 180. A westward step may come out of atan2 as
            // -180 instead of 180; the raw difference is then 360, which folds to 0.
            double off = std::fmod(std::abs(std::atan2(north, east) * 180 / M_PI - bearing), 360);
            off = std::min(off, 360 - off);
            // No neighbour lies due north or south: the nearest two lean 30 degrees to either
            // side. A right step therefore sits on the limit itself, and the extra half degree
            // absorbs rounding and projection error.
            EXPECT_LE(off, 30.5) << label << " from " << from.description() << " went " << east << " m east, "
                                 << north << " m north";
        }
        // Each of these steps leans half a hex sideways. If the second leaned the same way as the
        // first, a whole hex of drift would remain; the tolerance is a millimetre.
        for (std::size_t i : {0u, 1u}) {
            const HexCoordinate twice = hud::strideStepTarget(hud::strideStepTarget(from, i), i);
            EXPECT_NEAR(offset(from, twice).first, 0, 1e-3) << compass[i].first << " twice from " << from.description();
        }
        // South undoes north and north undoes south.
        EXPECT_EQ(hud::strideStepTarget(hud::strideStepTarget(from, 0), 1), from);
        EXPECT_EQ(hud::strideStepTarget(hud::strideStepTarget(from, 1), 0), from);
    }
}

TEST(BottomDock, PlacementCardUntilTheBaseIsBuilt) {
    ViewModelHarness harness;
    BottomDockPresenter dock;
    wire(dock, &harness.start());
    auto& vm = *harness.viewModel;
    ASSERT_TRUE(vm.isPlacingHomeBase());
    EXPECT_EQ(dock.dockCase(), "placement");
    EXPECT_FALSE(dock.showsNextButton());

    for (const auto& [biome, label] : {std::pair{TerrainBiome::lakeAndRiver, "Waterway"},
                                       std::pair{TerrainBiome::forestAndJungle, "Forest"}}) {
        // The edit works on a copy and reaches the view model only through
        // setPlacementPreviewTiles. The view model's biome is checked before the label, so a
        // failure shows which side lost the change.
        HexTile candidate = vm.candidateHomeTilePreview();
        candidate.biome = biome;
        vm.setPlacementPreviewTiles({candidate});
        EXPECT_EQ(vm.candidateHomeTilePreview().biome, biome);
        EXPECT_EQ(dock.placementBiomeLabel(), label);
    }

    // Made after the previews so that only signals from the confirmation count.
    QSignalSpy changes(&dock, &BottomDockPresenter::dockCaseChanged);
    dock.confirmHomeBasePlacement();
    EXPECT_FALSE(vm.isPlacingHomeBase());
    EXPECT_GE(changes.count(), 1);
    EXPECT_NE(dock.dockCase(), "placement");
}

// A world in play; the walk starts at the home base.
struct InPlay : BoardHarness {
    // The base class is built before dock and destroyed after it, so what the harness holds
    // outlives the presenter that reads it. The wiring stands in the body because dock, a member,
    // exists only by then.
    InPlay() { wire(dock, &vm()); }
    BottomDockPresenter dock;
};

TEST(BottomDock, NextButtonCountsTheSuggestedMoves) {
    InPlay p;
    p.own({0, 0}, local, 6);
    const auto moves = p.vm().availableTacticalMoves().size();
    // The count comes from the view model instead of being written down. It must be above zero,
    // since the button hides at zero and the checks below would then fail for another reason.
    ASSERT_GT(moves, 0u);
    EXPECT_EQ(p.dock.dockCase(), "empty");
    EXPECT_TRUE(p.dock.showsNextButton());
    EXPECT_EQ(p.dock.nextButtonText(), QString("Next (%1)").arg(moves));
    EXPECT_EQ(p.dock.nextAccessibilityLabel(), QString("Next Available Move, %1 ready").arg(moves));

    // The button selects the first suggestion.
    p.dock.cycleToNextMove();
    EXPECT_TRUE(p.vm().selection().selectedCoordinate().has_value());
    EXPECT_EQ(p.dock.dockCase(), "selection");

    QSignalSpy changes(&p.dock, &BottomDockPresenter::showsNextButtonChanged);
    // Quick pour is switched on and off again before the walk starts, so each of the two is seen
    // to hide the button on its own.
    p.vm().interactionStateMachine().toggleQuickPour(true);
    EXPECT_GE(changes.count(), 1);
    EXPECT_FALSE(p.dock.showsNextButton());
    p.vm().interactionStateMachine().toggleQuickPour(false);
    EXPECT_TRUE(p.dock.showsNextButton());
    p.vm().walking().startStride(HexCoordinate{0, 0});
    EXPECT_FALSE(p.dock.showsNextButton());
}

// A dock source whose Next count is counted as it is asked, and whose changes come in a burst, as a command's do.
class CountingDockSource final : public QObject, public BottomDockSource, public ChangeSettling {
public:
    // Starts at 3 so that the first round of the test, also 3, is a command that leaves the figure
    // as it was.
    std::size_t moves = 3;
    // Mutable because availableMoveCount is const yet has to count its calls.
    mutable int countsAsked = 0;

    bool isPlacingHomeBase() const override { return false; }
    std::size_t availableMoveCount() const override {
        ++countsAsked;
        return moves;
    }
    bool isQuickPourActive() const override { return false; }
    HexTile candidateHomeTilePreview() const override { return {}; }
    void cycleToNextAvailableMove() override {}
    bool confirmHomeBasePlacement() override { return false; }
    // Keeps the callback for command to call directly, so there are no links to return. A later
    // call replaces it, which makes this a source for one presenter at a time.
    ChangeLinks followBottomDock(QObject*, std::function<void()> changed) override {
        changed_ = std::move(changed);
        return {};
    }
    bool isSettlingChanges() const override { return settling_; }
    QMetaObject::Connection onChangesSettled(QObject*, std::function<void()> settled) override {
        settled_ = std::move(settled);
        return {};
    }
    // A command raising `burst` changes, then settling.
    void command(int burst) {
        // The flag is up during the burst so that a presenter asking isSettlingChanges can hold
        // its refresh back, and down before settled_ runs so that the refresh can go ahead. Both
        // callbacks must have been registered through setSource, as calling an empty std::function
        // throws.
        settling_ = true;
        for (int i = 0; i < burst; ++i) changed_();
        settling_ = false;
        settled_();
    }

private:
    bool settling_ = false;
    std::function<void()> changed_, settled_;
};

// Counting the suggested moves walks them: a settled command asks once for the button's three figures.
TEST(BottomDock, TheNextCountIsAskedOncePerSettledCommand) {
    CountingDockSource source;
    BottomDockPresenter dock;
    dock.setSource(&source);
    QSignalSpy text(&dock, &BottomDockPresenter::nextButtonTextChanged);
    // The first round leaves the count at 3 and must emit no text signal; the second goes from 3
    // to 4 and emits one. Either way three changes lead to a single count.
    for (const std::size_t moves : {3u, 4u}) {
        SCOPED_TRACE(moves);
        source.moves = moves;
        source.countsAsked = 0;
        text.clear();
        source.command(3);
        // Checked before the text is read below, so the one count belongs to the command itself.
        EXPECT_EQ(source.countsAsked, 1);
        EXPECT_EQ(text.count(), moves == 4u ? 1 : 0);
        EXPECT_EQ(dock.nextButtonText(), QString("Next (%1)").arg(moves));
    }
}

TEST(BottomDock, AWalkShowsTheCardWithoutASelectionAndTheStripWithOne) {
    InPlay p;
    EXPECT_FALSE(p.dock.hasActiveStride());
    EXPECT_EQ(p.dock.compactStrideText(), "");

    // A selection would win over the walk and give the selection case instead of the card.
    p.vm().selection().clearSelection();
    p.vm().walking().startStride(HexCoordinate{0, 0});
    ASSERT_TRUE(p.dock.hasActiveStride());
    EXPECT_EQ(p.dock.dockCase(), "strideCard");
    // A copy taken at the start of the walk. No step follows, so its figures still hold for the
    // compact text further down.
    const auto walk = *p.vm().walking().activeStride();
    EXPECT_EQ(p.dock.strideHexesText(), QString("👣 %1 Hexes").arg(walk.pathCoordinates.size()));
    EXPECT_EQ(p.dock.underfootText(),
              "Underfoot: " + QString::fromStdString(p.world().tile({0, 0}).displayTitle()));

    p.vm().selection().setSelectedCoordinate(HexCoordinate{0, 0});
    EXPECT_EQ(p.dock.dockCase(), "selection");
    EXPECT_EQ(p.dock.compactStrideText(), QString("Stride: %1 Hexes • ⬡+%2 HX")
                                              .arg(walk.pathCoordinates.size())
                                              .arg(walk.hxEarnedDuringStride));
    // The walk is still active, so losing the selection brings the card back; the dock becomes
    // empty only after endStride.
    p.vm().selection().setSelectedCoordinate(std::nullopt);
    EXPECT_EQ(p.dock.dockCase(), "strideCard");

    p.dock.endStride();
    EXPECT_FALSE(p.dock.hasActiveStride());
    EXPECT_EQ(p.dock.dockCase(), "empty");
}

TEST(BottomDock, StepsLeadFromTheHexUnderfootAndTheClaimLineFollowsIt) {
    InPlay p;
    p.vm().walking().startStride(HexCoordinate{0, 0});
    // A walk starts with auto-claim on.
    EXPECT_EQ(p.dock.claimLine(), "autoClaimNotice");
    // While auto-claim is on its notice hides the difference between owned and wild hexes, so it
    // is switched off to let ownership decide.
    p.vm().walking().setIsAutoClaimUnderfootEnabled(false);
    EXPECT_EQ(p.dock.claimLine(), "none");  // the home base is owned

    p.dock.stepStride(2);  // → E
    EXPECT_EQ(p.vm().walking().activeStride()->currentTile, (HexCoordinate{1, 0}));
    // The walk may take the hex as it enters it; a wild hex underfoot offers the claim.
    p.editTile({1, 0}, [](HexTile& t) {
        t.ownership = TileOwnership::wild();
        t.hx = 0;
        t.biome = TerrainBiome::desert;
    });
    EXPECT_EQ(p.dock.claimLine(), "claimButton");
    EXPECT_EQ(p.dock.underfootBiomeLabel(), "Desert");
    EXPECT_TRUE(p.dock.canClaimUnderfoot());

    // Without reserve the button stays but does nothing.
    p.setReserve(0);
    // Only the reserve changed since the check that allowed the claim. The command refuses as
    // well, so calling it regardless leaves the hex wild.
    EXPECT_FALSE(p.dock.canClaimUnderfoot());
    p.dock.claimTileUnderfoot();
    EXPECT_TRUE(p.world().tile({1, 0}).ownership.isWild());

    // Auto-claim replaces the button even on a wild hex.
    p.vm().walking().setIsAutoClaimUnderfootEnabled(true);
    EXPECT_EQ(p.dock.claimLine(), "autoClaimNotice");
    p.vm().walking().setIsAutoClaimUnderfootEnabled(false);

    p.dock.stepStride(0);  // ↑ N, from where the walker now stands: its north-east neighbour on an even row
    // This hex is two away from 0, 0, where the walk began, so reaching it proves that the step
    // started from 1, 0.
    EXPECT_EQ(p.vm().walking().activeStride()->currentTile, (HexCoordinate{1, 1}));
    // No step has index 7, so the walker stays where it is.
    p.dock.stepStride(7);
    EXPECT_EQ(p.vm().walking().activeStride()->currentTile, (HexCoordinate{1, 1}));

    // Read first so that the checks hold whichever way the camera starts. Title and symbol
    // describe the state after the toggle: a camera that was following now reads "Camera: Free".
    const bool following = p.dock.isCameraFollowing();
    p.dock.toggleCameraFollowing();
    EXPECT_EQ(p.dock.isCameraFollowing(), !following);
    EXPECT_EQ(p.dock.cameraToggleTitle(), following ? "Camera: Free" : "Camera: Locked");
    EXPECT_EQ(p.dock.cameraToggleSymbol(), following ? "video.slash" : "video.fill");
}

} // namespace TESSAVO_FILE_LOCAL
} // namespace tessavo
