/*
 * Exercises a new player's first run: the rules that turn a step, a colour text or a choice into
 * what the screens show, then the presenters of the flow, the playstyle screen and the tutorial
 * card over a view model. FirstRun resets the shared onboarding flags and starts the view model;
 * FlowOnScreen also opens the flow around a chosen centre and logs flag changes and the dismissal
 * in order. The flow passes choices on as cards are tapped or steps left, and its last step
 * launches the home base. State version, banners and that log show what was told and when.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "GameViewModelTestSupport.h"
#include "PresenterInputsSupport.h"
#include "Models/Onboarding/SafeOriginPicker.h"
#include "ViewModels/OnboardingUIState.h"
#include "Views/HUD/StandardColors.h"
#include "Views/Onboarding/FirstRunRules.h"
#include "Views/Onboarding/OnboardingFlowPresenter.h"
#include "Views/Onboarding/PlaystyleSelectionPresenter.h"
#include "Views/Onboarding/TutorialOverlayPresenter.h"

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

using testing::ViewModelHarness;

const QString worldKey = QString::fromLatin1(GameViewModel::savedWorldSnapshotKey);
// The refusal must read the same in the view model's banner and in the flow's own error text.
const std::string claimedByAnother = "That hex is already claimed by another player. Tap a wild hex.";

// A new player before the first home base, the shared first-run flags fresh.
struct FirstRun : ViewModelHarness {
    // OnboardingUIState::shared() outlives each test, so flags left by one would show in the next;
    // they are lowered before the view model starts. A world saved before start() makes a player
    // already in play; without one the player still has to place a base.
    explicit FirstRun(bool inPlay = false) {
        auto& ui = OnboardingUIState::shared();
        ui.setIsShowingFlow(false);
        ui.setIsShowingTutorialOverlay(false);
        ui.setSelectedOrigin(std::nullopt);
        if (inPlay) saveSoloWorld();
        start();
    }
    GameViewModel& vm() { return *viewModel; }
    bool saved() const { return savedWorldData().has_value(); }
    // Writes the tile straight into the engine, past the view model, so a hex can be taken while
    // the flow is already on screen.
    void occupy(const HexCoordinate& at) {
        HexTile tile = vm().engine().tile(at);
        tile.ownership = TileOwnership::owned("rival-7");
        vm().engine().setTile(tile);
    }
};

// The flow on screen over a new player whose candidate hex is `centre`.
struct FlowOnScreen : FirstRun {
    // The order matters. The candidate is set before the flow appears, as the options are built
    // around it then, and the banner is cleared so that a test sees only later ones. The listeners
    // are connected last, which keeps the setup's own flag changes out of events.
    explicit FlowOnScreen(HexCoordinate centre = {3, -2}) {
        vm().setCandidateHomeBaseHex(centre);
        vm().setStatusBanner(std::nullopt);
        vm().onboarding().startOnboardingFlow();
        // Starting the flow already asks for the overlay; lowered here, so that the launch's own request shows.
        OnboardingUIState::shared().setIsShowingTutorialOverlay(false);
        testing::handInputs(flow, &vm());
        flow.startPresentation();
        flow.appeared();
        QObject::connect(&flow, &OnboardingFlowPresenter::dismissed, [this] { events.push_back("dismissed"); });
        // The shared state outlives this screen, so flow is the context object: the connection
        // goes with it, and a later test's flag change does not reach a captured pointer that is
        // gone.
        QObject::connect(&OnboardingUIState::shared(), &OnboardingUIState::isShowingFlowChanged, &flow, [this] {
            events.push_back(OnboardingUIState::shared().isShowingFlow() ? "flow shown" : "flow closed");
        });
        QObject::connect(&OnboardingUIState::shared(), &OnboardingUIState::isShowingTutorialOverlayChanged, &flow,
                         [this] {
                             events.push_back(OnboardingUIState::shared().isShowingTutorialOverlay() ? "overlay on"
                                                                                                     : "overlay off");
                         });
    }
    // Throws on an unknown id, which fails the test with the id named instead of going on with a
    // wrong option.
    const SafeOriginOption& option(const std::string& id) const {
        for (const auto& option : flow.originOptions())
            if (option.id == id) return option;
        throw std::logic_error("no option " + id);
    }
    // Walks with the same calls as the buttons, so what a step does on being left happens on the
    // way. Only 0 to 3 make sense: forward() on step 3 launches the base instead of advancing.
    void goTo(int step) {
        while (flow.currentStepIndex() < step) flow.forward();
        while (flow.currentStepIndex() > step) flow.back();
    }

    OnboardingFlowPresenter flow;
    std::vector<std::string> events;
};

// ---- Rules --------------------------------------------------------------------------------------------------

TEST(FirstRunRules, ThePlaystyleScreenReadsColourTextsItsOwnWay) {
    struct Case {
        const char* text;
        QColor expected;
    };
    const QColor fallback(0, 229, 255, 255);
    // The length after stripping decides the form: six characters are an opaque RGB, eight carry
    // alpha first, so 80FF0000 is red at alpha 128, and the other lengths here fall back. Text of
    // the right length without a digit counts as 0, which gives opaque black for six characters
    // and full transparency for eight.
    const std::vector<Case> cases{
        {"#10B981", QColor(16, 185, 129, 255)},
        {"80FF0000", QColor(255, 0, 0, 128)},
        {"#FFF", fallback},
        {"", fallback},
        {"GGGGGG", QColor(0, 0, 0, 255)},
        {"GGGGGGGG", QColor(0, 0, 0, 0)},
        {"  #F59E0B;", QColor(245, 158, 11, 255)},
        // Digits are read up to the first that is not one; the length decides the form.
        {"10B9ZZ", QColor(0, 0x10, 0xB9, 255)},
        // "0x" counts towards the length but is not a digit: eight characters, alpha first.
        {"0x3B82F6", QColor(0x3B, 0x82, 0xF6, 0)},
        {"#3B82F6FF00", fallback},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const QColor color = firstrun::colorFromHex(c.text);
        // Compares the packed 8-bit channels; QColor's own comparison also looks at the colour
        // spec and at finer component values.
        EXPECT_EQ(color.rgba(), c.expected.rgba());
    }
}

TEST(FirstRunRules, TheNavigationBarAndProgressFollowTheStep) {
    struct Case {
        int step;
        bool showsBack;
        const char* title;
        const char* symbol;
        QColor start, end;
        std::vector<bool> lit;
    };
    const QColor cyan = StandardColors::cyan(), blue = firstrun::standardBlue();
    const QColor green = StandardColors::green(), teal = firstrun::standardTeal();
    // Step 3 is the last, and a step past it such as 5 behaves the same instead of overrunning.
    // Segments are lit up to and including the step, so step 1 lights two of the four.
    const std::vector<Case> cases{
        {0, false, "Continue", "arrow.right", cyan, blue, {true, false, false, false}},
        {1, true, "Continue", "arrow.right", cyan, blue, {true, true, false, false}},
        {2, true, "Continue", "arrow.right", cyan, blue, {true, true, true, false}},
        {3, true, "Launch Empire", "paperplane.fill", green, teal, {true, true, true, true}},
        {5, true, "Launch Empire", "paperplane.fill", green, teal, {true, true, true, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        const auto navigation = firstrun::flowNavigation(c.step);
        EXPECT_EQ(navigation.showsBack, c.showsBack);
        EXPECT_EQ(navigation.forwardTitle, c.title);
        EXPECT_EQ(navigation.forwardSymbol, c.symbol);
        EXPECT_EQ(navigation.gradientStart, c.start);
        EXPECT_EQ(navigation.gradientEnd, c.end);
        EXPECT_EQ(firstrun::litSegments(firstrun::flowStepCount, c.step), c.lit);
    }
    EXPECT_EQ(firstrun::flowPage(0), "welcome");
    EXPECT_EQ(firstrun::flowPage(1), "safeOrigin");
    EXPECT_EQ(firstrun::flowPage(2), "playstyle");
    EXPECT_EQ(firstrun::flowPage(3), "summary");
    EXPECT_EQ(firstrun::flowPage(9), "summary");
}

TEST(FirstRunRules, TheSummaryNamesTheChosenOriginAndTheRecordedPlaystyle) {
    // The cases index the options by their fixed order: 0 is the neighbourhood, 1 the park, 3 the
    // exact residence.
    const auto options = SafeOriginPicker::generateOptions({0, 0}, std::nullopt, HexGridScalePreset::standard);
    struct Case {
        std::optional<SafeOriginOption> origin;
        std::optional<Playstyle> style;
        std::string originValue, originIcon, styleValue, styleIcon;
    };
    // With no origin chosen the row still names the neighbourhood, but without "(Recommended)" and
    // with another icon than the card really chosen; with no playstyle recorded it shows Explorer.
    const std::vector<Case> cases{
        {std::nullopt, std::nullopt, "Neighborhood Offset", "shield.fill", "Explorer", "figure.walk"},
        {options[0], Playstyle::strategist, "Neighborhood Offset (Recommended)", "shield.lefthalf.filled", "Strategist",
         "shield.lefthalf.filled"},
        {options[1], Playstyle::builder, "Nearby Park / Green Space", "tree.fill", "Builder", "hammer.fill"},
        {options[3], Playstyle::explorer, "Exact Residence (Unblurred)", "mappin.and.ellipse", "Explorer",
         "figure.walk"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.originValue + " / " + c.styleValue);
        const auto rows = firstrun::summaryRows(c.origin, c.style);
        ASSERT_EQ(rows.size(), 3u);
        EXPECT_EQ(rows[0].label, "Home Origin");
        EXPECT_EQ(rows[0].value, c.originValue);
        EXPECT_EQ(rows[0].systemIcon, c.originIcon);
        EXPECT_EQ(rows[1].label, "Playstyle");
        EXPECT_EQ(rows[1].value, c.styleValue);
        EXPECT_EQ(rows[1].systemIcon, c.styleIcon);
        EXPECT_EQ(rows[2].label, "Starting Balance");
        EXPECT_EQ(rows[2].value, "⬡1 Home Base + 3 Reserve HX");
        EXPECT_EQ(rows[2].systemIcon, "hexagon.fill");
    }
    EXPECT_EQ(firstrun::originAccent(options[0]), StandardColors::cyan());
    EXPECT_EQ(firstrun::originAccent(options[3]), StandardColors::red());
}

TEST(FirstRunRules, TheTutorialCardCountsStepsFromOneAndGraduatesAtTheEnd) {
    struct Case {
        TutorialStep step;
        const char* badge;
        const char* icon;
        std::vector<bool> lit;
    };
    const std::vector<Case> cases{
        {TutorialStep::claimHub, "STEP 1 OF 4", "star.circle.fill", {true, false, false, false}},
        {TutorialStep::marchAdjacent, "STEP 2 OF 4", "arrow.up.right.circle.fill", {true, true, false, false}},
        {TutorialStep::reinforceTile, "STEP 3 OF 4", "square.stack.3d.up.fill", {true, true, true, false}},
        {TutorialStep::buildWatchtower, "STEP 4 OF 4", "building.2.crop.circle.fill", {true, true, true, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.badge);
        const auto card = firstrun::tutorialCard(c.step);
        EXPECT_FALSE(card.isGraduation);
        EXPECT_EQ(card.badgeText, c.badge);
        EXPECT_EQ(card.systemIcon, c.icon);
        // These texts are compared with the step's own functions, which proves that the card
        // passes them on; the literal title checked at the end pins one of them to real words.
        EXPECT_EQ(card.title, title(c.step));
        EXPECT_EQ(card.objective, objectiveDescription(c.step));
        EXPECT_EQ(card.hint, tacticalHint(c.step));
        EXPECT_EQ(card.segments, c.lit);
    }
    EXPECT_TRUE(firstrun::tutorialCard(TutorialStep::completed).isGraduation);
    EXPECT_EQ(firstrun::tutorialCard(TutorialStep::claimHub).title, "Claim Home Base");
}

// ---- Onboarding flow ----------------------------------------------------------------------------------------

TEST(OnboardingFlow, TheMainScreenOffersTheFlowOnlyToAPlayerPlacingAFirstBase) {
    {
        FirstRun newPlayer;
        OnboardingFlowPresenter flow;
        testing::handInputs(flow, &newPlayer.vm());
        // The offer both answers and acts: true means that it raised the shared flag, and a second
        // offer while that is up is declined.
        EXPECT_TRUE(flow.offerToNewPlayer());
        EXPECT_TRUE(newPlayer.vm().onboarding().isShowingFlow());
        EXPECT_FALSE(flow.offerToNewPlayer());  // already on screen
        flow.endPresentation();
        EXPECT_FALSE(newPlayer.vm().onboarding().isShowingFlow());
    }
    {
        FirstRun inPlay(true);
        OnboardingFlowPresenter flow;
        testing::handInputs(flow, &inPlay.vm());
        ASSERT_FALSE(inPlay.vm().isPlacingHomeBase());
        EXPECT_FALSE(flow.offerToNewPlayer());
        EXPECT_FALSE(inPlay.vm().onboarding().isShowingFlow());
    }
    // With the first argument true, either of the other two is enough by itself to withhold the
    // flow; it is offered with both false.
    EXPECT_FALSE(firstrun::offersOnboardingFlow(true, false, true));   // finished before, e.g. by a skip
    EXPECT_FALSE(firstrun::offersOnboardingFlow(true, true, false));   // a base stands already
    EXPECT_TRUE(firstrun::offersOnboardingFlow(true, false, false));
}

TEST(OnboardingFlow, ANewPlayerWalksThroughTheFourStepsAndLaunchesTheHomeBase) {
    FlowOnScreen screen;
    auto& vm = screen.vm();
    auto& flow = screen.flow;

    // Welcome: the first option is pre-chosen, the view model not yet told.
    EXPECT_EQ(flow.currentPage(), "welcome");
    EXPECT_EQ(flow.selectedOriginID(), "safe-origin-neighborhood");
    // The pre-chosen neighbourhood card lies at (4, -2), so a candidate still at (3, -2) shows
    // that choosing it on appearing moved nothing.
    EXPECT_EQ(vm.candidateHomeBaseHex(), (HexCoordinate{3, -2}));
    EXPECT_EQ(vm.statusBanner(), std::nullopt);
    // The state version serves as the measure of silence: where it stays the same across
    // forward(), that step told the view model nothing.
    const auto atWelcome = vm.stateVersion();
    flow.forward();
    EXPECT_EQ(vm.stateVersion(), atWelcome);

    // Safe origin: leaving forward tells the view model the chosen option.
    EXPECT_EQ(flow.currentPage(), "safeOrigin");
    EXPECT_EQ(flow.originCards().size(), 4);
    flow.chooseOrigin("safe-origin-park");
    // A copy, kept to compare with the state after the launch has closed the flow.
    const SafeOriginOption park = screen.option("safe-origin-park");
    flow.forward();
    EXPECT_EQ(vm.candidateHomeBaseHex(), park.coordinate);
    EXPECT_EQ(vm.statusBanner(), "Privacy-safe origin set: Nearby Park / Green Space");

    // Playstyle: moving on without choosing records nothing.
    EXPECT_EQ(flow.currentPage(), "playstyle");
    const auto atPlaystyle = vm.stateVersion();
    flow.forward();
    EXPECT_EQ(vm.stateVersion(), atPlaystyle);
    EXPECT_EQ(vm.onboarding().selectedPlaystyle(), std::nullopt);

    // Summary, then the launch: placed on exactly the chosen option, then the flags, then the dismissal.
    EXPECT_EQ(flow.currentPage(), "summary");
    EXPECT_EQ(flow.forwardTitle(), "Launch Empire");
    EXPECT_EQ(flow.summaryRows().front().toMap().value("value").toString(), "Nearby Park / Green Space");
    // Drops the walk's entries, so the list below holds the launch alone.
    screen.events.clear();
    flow.forward();

    EXPECT_TRUE(vm.engine().hasPlacedHomeBase());
    EXPECT_FALSE(vm.isPlacingHomeBase());
    EXPECT_EQ(vm.onboarding().state().selectedOriginOption, park);
    // The overlay goes up only after the flow is closed, and dismissed comes last, so its
    // listeners find both flags already changed.
    EXPECT_EQ(screen.events, (std::vector<std::string>{"flow closed", "overlay on", "dismissed"}));
    // Placing the base does the tutorial's first step by itself, so the player lands on the
    // second.
    EXPECT_EQ(vm.onboarding().currentTutorialStep(), TutorialStep::marchAdjacent);
    EXPECT_TRUE(screen.saved());
    EXPECT_EQ(screen.sync->count("syncPlacedHomeBaseToServer"), 1);
}

// The options stay those built when the flow appeared: a tap moves the candidate to the tapped option only.
// Rebuilt around each moved candidate, a plaza tap then a park tap would land on the player's own hex while
// the card claims a park nearby, and repeated taps would walk the base away.
TEST(OnboardingFlow, OriginCardsAreBuiltOnceAroundTheCentreSeenWhenTheFlowAppeared) {
    const HexCoordinate home{3, -2};
    FlowOnScreen screen(home);
    auto& vm = screen.vm();
    auto& flow = screen.flow;
    // Builds the list again from the same centre, anchor and scale as a yardstick, before a tap
    // can move the candidate.
    const auto built = SafeOriginPicker::generateOptions(home, vm.anchorCoordinate(),
                                                         HexCoordinate::activeScalePreset.load());
    ASSERT_EQ(flow.originOptions(), built);
    const QVariantList cards = flow.originCards();
    // Watches from after the first build, so a signal would mean a rebuild.
    QSignalSpy rebuilt(&flow, &OnboardingFlowPresenter::originCardsChanged);
    screen.goTo(1);

    struct Tap {
        const char* id;
        HexCoordinate expected;
    };
    // The places are offsets from the centre (3, -2): the plaza (-1, +2), the park (+1, -2), the
    // neighbourhood (+1, 0). The repeats are the point: options rebuilt around the moved candidate
    // would send the second neighbourhood tap on to (5, -2).
    const std::vector<Tap> taps{
        {"safe-origin-plaza", {2, 0}},        {"safe-origin-park", {4, -4}},
        {"safe-origin-park", {4, -4}},        {"safe-origin-neighborhood", {4, -2}},
        {"safe-origin-neighborhood", {4, -2}}, {"safe-origin-exact", home},
        {"safe-origin-plaza", {2, 0}},
    };
    for (const auto& tap : taps) {
        SCOPED_TRACE(tap.id);
        const auto version = vm.stateVersion();
        flow.chooseOrigin(QString::fromLatin1(tap.id));
        EXPECT_EQ(vm.candidateHomeBaseHex(), tap.expected);
        EXPECT_EQ(flow.selectedOriginID(), tap.id);
        EXPECT_EQ(vm.stateVersion(), version + 1);  // told again, also for the card already chosen
        EXPECT_EQ(flow.originOptions(), built);
        EXPECT_EQ(flow.originCards(), cards);
    }
    EXPECT_EQ(rebuilt.count(), 0);
    // A privacy-safe card never lands on the centre.
    for (const auto& option : flow.originOptions())
        EXPECT_EQ(option.coordinate == home, !option.isPrivacySafe) << option.id;

    // The launch confirms the option as built, after going back and forth between the steps.
    flow.chooseOrigin("safe-origin-park");
    screen.goTo(3);
    screen.goTo(1);
    screen.goTo(3);
    flow.forward();
    EXPECT_EQ(vm.onboarding().state().selectedOriginOption, built[1]);
    EXPECT_TRUE(vm.engine().hasPlacedHomeBase());
    // Unknown ids change nothing.
    flow.chooseOrigin("safe-origin-elsewhere");
    EXPECT_EQ(flow.selectedOriginID(), "safe-origin-park");
}

TEST(OnboardingFlow, AppearingAgainKeepsTheChoiceAndANewPresentationStartsAfresh) {
    FlowOnScreen screen({0, 0});
    auto& flow = screen.flow;
    screen.goTo(1);
    flow.chooseOrigin("safe-origin-plaza");
    // A repeated appearance within one presentation keeps the card and the step;
    // startPresentation() is what clears them.
    flow.appeared();
    EXPECT_EQ(flow.selectedOriginID(), "safe-origin-plaza");
    EXPECT_EQ(flow.currentStepIndex(), 1);

    // The candidate moved to the plaza: a new presentation builds around it and starts at the welcome.
    flow.startPresentation();
    EXPECT_EQ(flow.currentStepIndex(), 0);
    // Empty until appeared() builds the options and pre-chooses the first, so the two calls are
    // needed in this order.
    EXPECT_EQ(flow.selectedOriginID(), QString());
    flow.appeared();
    // The last option is the exact residence, which lies on the centre itself, so its place tells
    // what the options were built around: (0, 0) moved by the plaza's (-1, +2).
    EXPECT_EQ(flow.originOptions().back().coordinate, (HexCoordinate{-1, 2}));
    EXPECT_EQ(flow.selectedOriginID(), "safe-origin-neighborhood");
}

// A refused launch leaves the tutorial's first step to do and the flow open on its summary, the refusal showing;
// another origin then launches.
TEST(OnboardingFlow, ARefusedLaunchKeepsTheFlowOpenAndTheFirstStepToDo) {
    FlowOnScreen screen;
    auto& vm = screen.vm();
    auto& flow = screen.flow;
    // The pre-chosen card is used, so the walk to the summary needs no tap; its hex is taken
    // before the launch.
    screen.occupy(screen.option("safe-origin-neighborhood").coordinate);
    screen.goTo(3);
    screen.events.clear();

    flow.forward();

    EXPECT_EQ(vm.errorBanner(), claimedByAnother);
    EXPECT_EQ(flow.errorText().toStdString(), claimedByAnother);
    // rfind with position 0 matches only at the start, so anything but 0 means that the banner
    // announces no completed step.
    EXPECT_NE(vm.statusBanner().value_or("").rfind("Step Completed", 0), 0u);
    EXPECT_TRUE(vm.onboarding().isShowingFlow());
    EXPECT_FALSE(vm.onboarding().ui().isShowingTutorialOverlay());
    // No flag moved and nothing was dismissed, not even for a moment: a flow closed and opened
    // again would leave entries here.
    EXPECT_TRUE(screen.events.empty());
    EXPECT_EQ(flow.currentStepIndex(), 3);
    EXPECT_TRUE(vm.isPlacingHomeBase());
    // The first step is done only by a base that stands, so a refusal must not tick it off.
    EXPECT_EQ(vm.onboarding().currentTutorialStep(), TutorialStep::claimHub);
    EXPECT_FALSE(vm.onboarding().state().tutorial.hasCompleted(TutorialStep::claimHub));

    // Back to the origins, another card, and the launch goes through.
    screen.goTo(1);
    flow.chooseOrigin("safe-origin-park");
    screen.goTo(3);
    flow.forward();
    EXPECT_TRUE(vm.engine().hasPlacedHomeBase());
    EXPECT_EQ(vm.errorBanner(), std::nullopt);
    EXPECT_EQ(flow.errorText(), QString());
    EXPECT_EQ(screen.events, (std::vector<std::string>{"flow closed", "overlay on", "dismissed"}));
}

TEST(OnboardingFlow, WithoutAChosenOriginTheLaunchPlacesTheBaseOnTheCandidate) {
    FirstRun player;
    auto& vm = player.vm();
    vm.setCandidateHomeBaseHex({1, 1});
    vm.onboarding().startOnboardingFlow();
    OnboardingFlowPresenter flow;
    testing::handInputs(flow, &vm);  // never appeared: no options, none chosen
    for (int i = 0; i < 3; ++i) flow.forward();
    ASSERT_EQ(flow.currentPage(), "summary");
    // This is the summary's fallback text and not a choice: the base goes to the candidate all the
    // same.
    EXPECT_EQ(flow.summaryRows().front().toMap().value("value").toString(), "Neighborhood Offset");
    // Read before the launch, because the launch moves the anchor to the centre of the chosen hex,
    // here (1, 1) measured from the old anchor.
    const auto anchor = vm.anchorCoordinate();
    flow.forward();
    EXPECT_TRUE(vm.engine().hasPlacedHomeBase());
    EXPECT_EQ(vm.anchorCoordinate(), HexCoordinate(1, 1).centerCoordinate(anchor, 0, 0));
    EXPECT_FALSE(vm.onboarding().isShowingFlow());
}

// ---- Playstyle selection ------------------------------------------------------------------------------------

TEST(PlaystyleSelection, TheHighlightStartsOnTheRecordedPlaystyleAndATapOnlyMovesIt) {
    // Runs with nothing recorded, where Explorer is highlighted by default, and with Strategist,
    // which differs from that default and so proves that the record is read.
    for (const auto recorded : {std::optional<Playstyle>(), std::optional<Playstyle>(Playstyle::strategist)}) {
        SCOPED_TRACE(recorded ? "strategist recorded" : "none recorded");
        FirstRun player;
        auto& vm = player.vm();
        if (recorded) vm.onboarding().selectPlaystyle(*recorded);
        // Cleared so that a banner found after the taps could only come from them.
        vm.setStatusBanner(std::nullopt);
        PlaystyleSelectionPresenter screen;
        testing::handInputs(screen, &vm);
        const Playstyle initial = recorded.value_or(Playstyle::explorer);
        EXPECT_EQ(screen.selected(), initial);
        EXPECT_EQ(screen.confirmTitle(), "Select " + QString::fromStdString(displayName(initial)));

        const auto version = vm.stateVersion();
        QSignalSpy handler(&screen, &PlaystyleSelectionPresenter::playstyleSelected);
        screen.chooseCard("Builder");
        // A repeated tap does not unselect the card, and the unknown name below is ignored.
        screen.chooseCard("Builder");
        screen.chooseCard("Sorcerer");
        EXPECT_EQ(screen.selected(), Playstyle::builder);
        EXPECT_EQ(screen.confirmTitle(), "Select Builder");
        EXPECT_EQ(screen.selectedStyle(), "Builder");
        EXPECT_EQ(vm.onboarding().selectedPlaystyle(), recorded);
        EXPECT_EQ(vm.stateVersion(), version);
        EXPECT_EQ(vm.statusBanner(), std::nullopt);
        EXPECT_EQ(handler.count(), 0);

        // A later recording does not move the highlight of the screen on display.
        vm.onboarding().selectPlaystyle(Playstyle::explorer);
        EXPECT_EQ(screen.selected(), Playstyle::builder);
    }
}

TEST(PlaystyleSelection, ConfirmingRecordsTheChoiceBeforeTellingTheHandler) {
    FirstRun player;
    auto& vm = player.vm();
    PlaystyleSelectionPresenter screen;
    testing::handInputs(screen, &vm);
    screen.chooseCard("Builder");
    // Filled inside the handler, which runs during confirm(), so it holds the record as it was at
    // the moment of telling; reading it after confirm() could not prove the order.
    std::optional<Playstyle> recordedWhenTold;
    QString told;
    QObject::connect(&screen, &PlaystyleSelectionPresenter::playstyleSelected, [&](const QString& style) {
        told = style;
        recordedWhenTold = vm.onboarding().selectedPlaystyle();
    });

    screen.confirm();

    EXPECT_EQ(told, "Builder");
    EXPECT_EQ(recordedWhenTold, Playstyle::builder);
    EXPECT_EQ(vm.statusBanner(), "Selected Builder • Architect & Harvester");
    EXPECT_EQ(vm.onboarding().activeStarterQuests(), initialStarterQuests(Playstyle::builder));
    // Again: a fresh copy of the quests each time.
    screen.confirm();
    // The list equals the starter set again, so confirming twice replaces the quests and does not
    // add them a second time.
    EXPECT_EQ(vm.onboarding().activeStarterQuests(), initialStarterQuests(Playstyle::builder));
}

TEST(PlaystyleSelection, EachCardShowsItsPlaystyleWithThreeGoalsInItsAccent) {
    FirstRun player;
    PlaystyleSelectionPresenter screen;
    testing::handInputs(screen, &player.vm());
    struct Expected {
        const char* id;
        const char* icon;
        const char* badge;
        QColor accent;
    };
    // Order counts: each card is compared with the entry at the same index, so the list also fixes
    // the order of the cards.
    const std::vector<Expected> expected{
        {"Explorer", "🧭", "Master Scout", QColor(16, 185, 129)},
        {"Builder", "🔨", "Master Architect", QColor(245, 158, 11)},
        {"Strategist", "♟️", "Grand Strategist", QColor(59, 130, 246)},
    };
    const auto cards = screen.cards();
    ASSERT_EQ(cards.size(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(expected[i].id);
        const auto card = cards[i].toMap();
        EXPECT_EQ(card.value("id").toString(), expected[i].id);
        EXPECT_EQ(card.value("icon").toString(), QString::fromUtf8(expected[i].icon));
        EXPECT_EQ(card.value("badgeTitle").toString(), expected[i].badge);
        EXPECT_EQ(card.value("accent").value<QColor>(), expected[i].accent);
        EXPECT_EQ(card.value("goals").toStringList().size(), 3);
    }
    EXPECT_EQ(cards[1].toMap().value("goals").toStringList().front(), "Claim an adjacent Wild hex");
}

// ---- Tutorial overlay ---------------------------------------------------------------------------------------

TEST(TutorialOverlay, NextStepMovesOnUnconditionallyUpToTheGraduationCard) {
    FirstRun player;
    auto& vm = player.vm();
    TutorialOverlayPresenter overlay;
    testing::handInputs(overlay, &vm);
    QSignalSpy changes(&overlay, &TutorialOverlayPresenter::stepBadgeTextChanged);
    EXPECT_EQ(overlay.stepBadgeText(), "STEP 1 OF 4");
    EXPECT_EQ(overlay.stepSymbol(), "star.circle.fill");

    // No home base: the step is not satisfied, and it moves on all the same.
    overlay.nextStep();
    EXPECT_EQ(overlay.stepBadgeText(), "STEP 2 OF 4");
    EXPECT_EQ(overlay.stepTitle(), "Expand via N-1 March");
    EXPECT_EQ(vm.statusBanner(), "Step Completed: Expand via N-1 March");
    EXPECT_GT(changes.count(), 0);

    // After the first call, two more reach step 4 and one more leaves it for the graduation card:
    // four calls for four steps.
    overlay.nextStep();
    overlay.nextStep();
    EXPECT_EQ(overlay.stepBadgeText(), "STEP 4 OF 4");
    // The step on the card counts as lit, so all four are on before the last one is done.
    EXPECT_EQ(overlay.progressSegments(), (QVariantList{true, true, true, true}));
    overlay.nextStep();
    EXPECT_TRUE(overlay.showsGraduation());
    EXPECT_EQ(vm.statusBanner(), "🎉 Onboarding tutorial complete! Your territory is live on the shard.");
}

TEST(TutorialOverlay, SkipGraduatesAndEnterSandboxOnlyLowersTheFlag) {
    // Skipping settles the playstyle too: one chosen earlier is kept, and without one Explorer is
    // taken, with the matching quests either way.
    for (const auto chosen : {std::optional<Playstyle>(), std::optional<Playstyle>(Playstyle::builder)}) {
        SCOPED_TRACE(chosen ? "builder chosen" : "none chosen");
        FirstRun player;
        auto& vm = player.vm();
        if (chosen) vm.onboarding().selectPlaystyle(*chosen);
        ASSERT_TRUE(vm.confirmHomeBasePlacement());
        vm.onboarding().setIsShowingTutorialOverlay(true);
        TutorialOverlayPresenter overlay;
        testing::handInputs(overlay, &vm);

        overlay.skip();
        const Playstyle expected = chosen.value_or(Playstyle::explorer);
        EXPECT_EQ(vm.onboarding().selectedPlaystyle(), expected);
        EXPECT_EQ(vm.onboarding().activeStarterQuests(), initialStarterQuests(expected));
        EXPECT_TRUE(overlay.showsGraduation());
        // The card has moved to graduation while the flag that shows it is down: what the card
        // holds and whether it is on screen are separate.
        EXPECT_FALSE(vm.onboarding().ui().isShowingTutorialOverlay());
        EXPECT_EQ(vm.statusBanner(), "Tutorial skipped • Welcome to Tessavo Sandbox!");

        // Enter Sandbox: the flag down and an announcement; no state, banner, version or save.
        vm.onboarding().ui().setIsShowingTutorialOverlay(true);
        // The save made so far is dropped, so finding one after enterSandbox() would mean that it
        // wrote.
        player.forgetSavedWorld();
        // Taken after the flag was raised again, so the comparison covers enterSandbox() alone.
        const auto version = vm.stateVersion();
        const auto state = vm.onboarding().state();
        const auto banner = vm.statusBanner();
        QSignalSpy announced(&vm.onboarding(), &OnboardingPart::isShowingTutorialOverlayChanged);
        overlay.enterSandbox();
        EXPECT_FALSE(vm.onboarding().ui().isShowingTutorialOverlay());
        EXPECT_GE(announced.count(), 1);
        EXPECT_EQ(vm.stateVersion(), version);
        EXPECT_EQ(vm.onboarding().state(), state);
        EXPECT_EQ(vm.statusBanner(), banner);
        EXPECT_FALSE(player.saved());
    }
}

} // namespace TESSAVO_FILE_LOCAL
} // namespace tessavo
