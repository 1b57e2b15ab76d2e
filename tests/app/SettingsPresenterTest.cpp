// The settings sheet's rules, and its presenter over a real view model, engine and sound and haptics services:
// what the cards show, what each control does, and that each setting outlives a restart where it is stored.

#include "GameViewModelTestSupport.h"
#include "PresenterInputsSupport.h"

#include "Models/AppVersion.h"
#include "Services/AppAppearance.h"
#include "Services/Audio/AudioService.h"
#include "Services/Haptics/TactileFeedbackService.h"
#include "ViewModels/MapCameraHUDState.h"
#include "Views/Settings/SettingsPresenter.h"
#include "Views/Settings/SettingsRules.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

using testing::ViewModelHarness;
using Cues = std::vector<std::string>;

// The engine's ID for the player of this device; the summary test uses it to set resources and to
// ask for that player's tiles and income.
const std::string localID = GameWorldEngine::localPlayerID;

// ---- Rules ----------------------------------------------------------------------------------------------------

TEST(SettingsRules, VolumeReadoutsTruncateAndEveryTwentiethReadsItsOwnPercent) {
    // Each step is computed as a fresh quotient of a whole number, so no rounding error builds up
    // from one step to the next.
    for (int k = 0; k <= settings::volumeSteps; ++k) {
        SCOPED_TRACE(k);
        const double volume = settings::snappedVolume(k / 20.0);
        // The comparison is exact on purpose: the snapped value has to be the very double that k /
        // 20.0 gives. A value a hair lower would lose a whole percent in the truncating readout
        // below.
        EXPECT_EQ(volume, k / 20.0);
        EXPECT_EQ(settings::volumePercentText(volume), std::to_string(k * 5) + "%");
    }
    // Stepping down by 0.05 from 1 drifts below the twentieths; the slider snaps to the quotient instead.
    double stepped = 1.0;
    // 1 - 0.05 - 0.05 comes out just under 0.9, which would truncate to "89%". Snapping first
    // turns it into 18 / 20, and that reads "90%".
    for (int i = 0; i < 2; ++i) stepped -= 0.05;
    EXPECT_EQ(settings::volumePercentText(settings::snappedVolume(stepped)), "90%");
    // Unsnapped volumes, as a stored setting may hold them. The readout cuts off the fraction and
    // does not round, so 0.999 gives 99.9 and then "99%", and only a full 1.0 reads "100%".
    const struct {
        double volume;
        const char* text;
    } cases[]{{0.999, "99%"}, {0.9999, "99%"}, {1.0, "100%"}, {0.05, "5%"}, {0.0, "0%"}, {0.337, "33%"}};
    for (const auto& c : cases) EXPECT_EQ(settings::volumePercentText(c.volume), c.text) << c.volume;
    // 0.337 * 20 is 6.74, which rounds to step 7, and 7 / 20 is 0.35. The readout of the same raw
    // value is "33%", so text and slider agree only once the value has been snapped.
    EXPECT_EQ(settings::snappedVolume(0.337), 0.35);
    // Values outside 0 to 1 end at the nearer limit.
    EXPECT_EQ(settings::snappedVolume(1.7), 1.0);
    EXPECT_EQ(settings::snappedVolume(-0.2), 0.0);
    // NaN compares unequal to everything, itself included, so this line passes only if the rule
    // replaces it with a real zero before it can reach a slider or a service.
    EXPECT_EQ(settings::snappedVolume(std::nan("")), 0.0);
}

TEST(SettingsRules, PitchPresetsReadoutAndSliderPositions) {
    const struct {
        double pitch;
        const char* readout;
        bool flat;
        bool tilted;
    } cases[]{
        {0, "0°", true, false},   {5, "5°", true, false},   {6, "6°", false, false},  {30, "30°", false, false},
        {31, "31°", false, true}, {32, "32°", false, true}, {33, "33°", false, true}, {34, "34°", false, false},
        {70, "70°", false, false}, {32.9, "32°", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pitch);
        EXPECT_EQ(settings::pitchReadout(c.pitch), c.readout);
        EXPECT_EQ(settings::isFlatPresetSelected(c.pitch), c.flat);
        EXPECT_EQ(settings::isTiltedPresetSelected(c.pitch), c.tilted);
    }
    // The slider's range is 0 to 70, and values beyond it are pulled to the nearer end. Inside the
    // range snapping rounds, so 31.6 becomes 32, while the readout truncates and would show 31.6
    // as "31°".
    EXPECT_EQ(settings::snappedPitch(-3), 0);
    EXPECT_EQ(settings::snappedPitch(80), 70);
    EXPECT_EQ(settings::snappedPitch(31.6), 32);
}

TEST(SettingsRules, TestChimeNeedsMoreThanAFaintEffectiveVolume) {
    // The argument is the effective volume, master times effects. The product 0.05 is still too
    // faint and 0.1 is enough, so one slider step on the effects side decides it when the master
    // is at 1.
    EXPECT_FALSE(settings::isTestChimeEnabled(1.0 * 0.05));
    EXPECT_TRUE(settings::isTestChimeEnabled(1.0 * 0.1));
    EXPECT_FALSE(settings::isTestChimeEnabled(0));
}

TEST(SettingsRules, CardsToolsSummaryAndColourTexts) {
    // Reduces the cards to their IDs, so that the checks below depend on order and presence and
    // not on titles or icons.
    const auto ids = [](bool unlocked) {
        std::vector<std::string> out;
        for (const auto& card : settings::cardOrder(unlocked)) out.push_back(card.id);
        return out;
    };
    // Locked, the developer card is absent altogether, not merely disabled.
    EXPECT_EQ(ids(false), (std::vector<std::string>{"mapAndDisplay", "audioAndFeel", "playerAndFaction"}));
    // Unlocking puts the extra card first and keeps the three others, which makes four.
    EXPECT_EQ(ids(true).front(), "developerTools");
    EXPECT_EQ(ids(true).size(), 4u);

    // The 7 passed in is the tick income and shows up as "+7 HX" in the first row's subtitle. The
    // size is asserted before the rows are indexed, so a shorter list stops the test instead of
    // reading past its end.
    const auto tools = settings::developerToolRows(7);
    ASSERT_EQ(tools.size(), 7u);
    EXPECT_EQ(tools[0].subtitle, "Collects income (+7 HX) and advances tick clock");
    EXPECT_EQ(tools[4].subtitle, "Seeds an aggressive At-War Raider AI horde (2–4 hexes away)");
    EXPECT_EQ(tools[5].accent, "sovereignGold");
    EXPECT_EQ(tools[6].accent, "hostileCrimson");

    // The arguments are owned tiles, reserve, income, then the three resources in the order the
    // last row prints them. One tile still reads "1 Hexes", and a zero income keeps its plus sign.
    const auto rows = settings::summaryRows(1, 3, 0, 4, 2, 9);
    EXPECT_EQ(rows, (std::vector<settings::SummaryRow>{{"Owned Territory", "1 Hexes"},
                                                       {"Reserve HX", "⬡ 3 HX"},
                                                       {"Tick Income", "+0 HX / tick"},
                                                       {"Resources", "🪵 4  🪨 2  💧 9"}}));
    // Stored colours may be lower case; the line shown to the player is upper case in both halves.
    EXPECT_EQ(settings::colorLine("#00e5ff", "#f59e0b"), "Region: #00E5FF • Avatar: #F59E0B");
}

// ---- Presenter ------------------------------------------------------------------------------------------------

// A view model over a saved solo world, the sound and haptics services over the same settings, and the
// presenter on both. With `throughServices` the view model's cues reach the real services (so the haptics
// switch and the sound cooldowns apply); otherwise they are recorded by name.
struct SettingsFixture {
    // The parameter hides the member of the same name, so the move in the initialiser list reads
    // the argument. From the constructor's body on, start() uses the member, which stays in place
    // to be shared with each later view model.
    explicit SettingsFixture(bool throughServices = false,
                             std::shared_ptr<SupabaseGameServiceClient> client = ViewModelHarness::mockClient())
        : throughServices(throughServices), client(std::move(client)) {
        // The world has to be in storage before start() builds the first view model over it.
        harness.saveSoloWorld();
        start();
    }

    // A (re)start: new services and a new view model over the same stored settings.
    void start() {
        // Teardown runs from the user to the used. The old presenter goes first because it was
        // handed raw pointers to the view model and the services, then the view model, whose
        // feedback may refer to both services, then the tactile service, which was built on the
        // audio one. Replacing the audio service any earlier would leave one of them pointing at a
        // destroyed object.
        presenter = std::make_unique<SettingsPresenter>();
        vm.reset();
        tactile.reset();
        audio = std::make_unique<AudioService>(harness.settings, harness.scheduler, std::make_unique<FakeAudioDevice>());
        auto performer = std::make_unique<RecordingHapticPerformer>();
        // The raw pointer is taken before ownership moves into the service, since the unique
        // pointer is empty afterwards. Each start makes a new performer, so its pattern list
        // begins empty again.
        haptics = performer.get();
        tactile = std::make_unique<TactileFeedbackService>(harness.settings, harness.scheduler, std::move(performer),
                                                           *audio);
        auto environment = harness.environment();
        // Replaces the environment's feedback with the real services. Tests in this mode therefore
        // count patterns at the performer with genericPatterns() and do not look at the recorded
        // cue names.
        if (throughServices) environment.feedback = std::make_shared<ServiceGameFeedback>(*audio, *tactile);
        GameWorldEngineServices services;
        services.clock = harness.clock;
        // The engine and view model are new while the harness and client stay the same, so a value
        // that is still there after a second start() must have come from storage.
        vm = std::make_unique<GameViewModel>(std::make_shared<GameWorldEngine>(false, 2, std::move(services)),
                                             client, std::move(environment));
        // The presenter gets its services and clipboard before its inputs, so they are in place by
        // the time it first sees the view model. The copied texts collect in the fixture and are
        // kept across restarts.
        presenter->setServices(audio.get(), tactile.get());
        presenter->setClipboardWriter([this](const QString& text) { clipboard.push_back(text); });
        testing::handInputs(*presenter, vm.get());
    }

    // Counts over the whole life of the fixture: start() does not replace the harness, so cues
    // from before a restart are included.
    long recorded(const std::string& cue) const {
        const auto& cues = harness.feedback->cues;
        return std::count(cues.begin(), cues.end(), cue);
    }
    // Counts what reached the performer, which is after the haptics switch has had its say. A cue
    // that the service holds back does not appear here.
    long genericPatterns() const {
        return std::count(haptics->patterns.begin(), haptics->patterns.end(), HapticPattern::generic);
    }
    // Reads the cards as variant maps, the form in which the presenter hands them out, so a wrong
    // or missing "id" key shows up as an empty string.
    std::vector<QString> cardIDs() const {
        std::vector<QString> out;
        for (const auto& card : presenter->cards()) out.push_back(card.toMap().value("id").toString());
        return out;
    }
    QVariantMap swatch(const QVariantList& list, const QString& name) const {
        for (const auto& entry : list)
            if (entry.toMap().value("name") == name) return entry.toMap();
        return {};
    }
    // Returns the names of all selected entries, not just the first. Comparing with a list of one
    // name thus also proves that no second swatch is selected.
    std::vector<QString> selectedSwatches(const QVariantList& list) const {
        std::vector<QString> out;
        for (const auto& entry : list)
            if (entry.toMap().value("selected").toBool()) out.push_back(entry.toMap().value("name").toString());
        return out;
    }

    bool throughServices;
    std::shared_ptr<SupabaseGameServiceClient> client;
    // Holds the settings, scheduler and clock that outlive each start(). It is declared ahead of
    // the services, view model and presenter, and since members are destroyed in reverse order, it
    // is still alive while they go.
    ViewModelHarness harness;
    std::unique_ptr<AudioService> audio;
    std::unique_ptr<TactileFeedbackService> tactile;
    // Not owned: it points into the performer held by the tactile service and is valid only until
    // that service is replaced, so read it through the fixture and do not keep a copy across
    // start().
    RecordingHapticPerformer* haptics = nullptr;
    std::unique_ptr<GameViewModel> vm;
    std::unique_ptr<SettingsPresenter> presenter;
    std::vector<QString> clipboard;
};

TEST(SettingsSheet, SevenTapsOnTheTaglineBringTheDeveloperCardToTheTopOnce) {
    SettingsFixture f;
    // The spy is attached before the first tap, so its final count covers every tap of the test.
    QSignalSpy cards(f.presenter.get(), &SettingsPresenter::cardsChanged);
    EXPECT_EQ(f.cardIDs(), (std::vector<QString>{"mapAndDisplay", "audioAndFeel", "playerAndFaction"}));
    EXPECT_TRUE(f.presenter->developerTools().isEmpty());

    // The argument is the tap's time in seconds. Six taps from 100.0 to 100.5 are one short of the
    // seven needed.
    for (int i = 0; i < 6; ++i) f.presenter->tapTagline(100 + 0.1 * i);
    EXPECT_FALSE(f.vm->isDeveloperModeUnlocked());
    // A pause longer than a multi-tap starts the count again.
    f.presenter->tapTagline(110);
    EXPECT_FALSE(f.vm->isDeveloperModeUnlocked());
    // The tap at 110 came 9.5 seconds after the sixth and counts as the first of a new run. These
    // six, up to 110.6, complete the seven.
    for (int i = 1; i < 7; ++i) f.presenter->tapTagline(110 + 0.1 * i);
    EXPECT_TRUE(f.vm->isDeveloperModeUnlocked());
    EXPECT_EQ(f.vm->statusBanner(), std::optional<std::string>("🛠 Developer mode unlocked"));
    EXPECT_EQ(f.cardIDs().front(), "developerTools");
    EXPECT_EQ(f.cardIDs().size(), 4u);
    EXPECT_EQ(f.presenter->developerTools().size(), 7);
    // One signal for the whole sequence: taps that only advance the count do not announce new
    // cards.
    EXPECT_EQ(cards.count(), 1);

    // Seven more taps: no banner, no haptic.
    f.vm->setStatusBanner(std::nullopt);
    // A copy, not a reference, so the comparison after the extra taps is against the list as it
    // was. The banner was cleared first, because the same text shown again could not be told from
    // one left standing.
    const auto cues = f.harness.feedback->cues;
    for (int i = 0; i < 7; ++i) f.presenter->tapTagline(120 + 0.1 * i);
    EXPECT_EQ(f.vm->statusBanner(), std::nullopt);
    EXPECT_EQ(f.harness.feedback->cues, cues);
}

TEST(SettingsSheet, CopyingTheVersionWritesItsExactTextAndAnnouncesIt) {
    // Runs through the real services, so that the haptics switch used further down takes effect.
    SettingsFixture f(true);
    f.vm->setIsShowingSettingsSheet(true);
    f.presenter->copyVersion();
    EXPECT_EQ(f.clipboard, (std::vector<QString>{QString::fromUtf8(AppVersion::fullDisplayWithTimestamp.data())}));
    EXPECT_EQ(f.vm->statusBanner(), std::optional<std::string>("Copied version info to clipboard"));
    EXPECT_EQ(f.genericPatterns(), 1);
    // Unlike the commands that lead elsewhere, copying leaves the sheet open.
    EXPECT_TRUE(f.vm->isShowingSettingsSheet());
    // The banner clears itself.
    f.harness.advance(4);
    EXPECT_EQ(f.vm->statusBanner(), std::nullopt);

    // With haptics off: the copy and the banner, no haptic; "Done" closes without one.
    f.tactile->setHapticsEnabled(false);
    f.presenter->copyVersion();
    EXPECT_EQ(f.clipboard.size(), 2u);
    f.presenter->done();
    EXPECT_FALSE(f.vm->isShowingSettingsSheet());
    // Still the one pattern from the first copy: neither the second copy nor closing the sheet
    // added any.
    EXPECT_EQ(f.genericPatterns(), 1);
}

TEST(SettingsSheet, TheResetDialogsOpenFromTheDeveloperCardAndRunTheirCommandOnceOnConfirm) {
    SettingsFixture f;
    // Locked: the buttons do not exist, so nothing opens.
    f.presenter->runDeveloperTool("clearPlayerData");
    EXPECT_FALSE(f.presenter->showingClearPlayerConfirmation());
    f.vm->unlockDeveloperMode();
    f.vm->setIsShowingSettingsSheet(true);

    f.presenter->runDeveloperTool("clearPlayerData");
    EXPECT_TRUE(f.presenter->showingClearPlayerConfirmation());
    // Cancelling takes back only the question; the sheet beneath it stays open.
    f.presenter->cancelDialogs();
    EXPECT_FALSE(f.presenter->showingClearPlayerConfirmation());
    EXPECT_TRUE(f.vm->isShowingSettingsSheet());
    // A confirmation without its dialog does nothing.
    f.presenter->confirmClearPlayerData();
    // The expected call is spelled out with the player's ID and display name, so the later count
    // of one also checks which player the command was run for.
    EXPECT_EQ(f.harness.sync->count("clearPlayerDataOnServerAndReconnect(player-0a1b2c3d, Explorer TEST01)"), 0);
    EXPECT_TRUE(f.vm->isShowingSettingsSheet());

    f.presenter->runDeveloperTool("clearPlayerData");
    f.presenter->confirmClearPlayerData();
    // The first confirmation has already closed its dialog, so this one finds none open and sends
    // nothing. A quick double press therefore clears the data once.
    f.presenter->confirmClearPlayerData();
    EXPECT_EQ(f.harness.sync->count("clearPlayerDataOnServerAndReconnect(player-0a1b2c3d, Explorer TEST01)"), 1);
    EXPECT_FALSE(f.vm->isShowingSettingsSheet());
    EXPECT_FALSE(f.presenter->showingClearPlayerConfirmation());
    // Developer mode outlives the local reset.
    EXPECT_TRUE(f.vm->isDeveloperModeUnlocked());

    f.vm->setIsShowingSettingsSheet(true);
    f.presenter->runDeveloperTool("resetServer");
    EXPECT_TRUE(f.presenter->showingResetServerConfirmation());
    // Confirming the clear had closed the sheet, which is why it was opened again above; this
    // command closes it in the same way and leaves its banner on the map.
    f.presenter->confirmResetServer();
    EXPECT_EQ(f.harness.sync->count("resetServerWorldAndReconnect"), 1);
    EXPECT_EQ(f.vm->statusBanner(), std::optional<std::string>("Resetting global server world..."));
    EXPECT_FALSE(f.vm->isShowingSettingsSheet());
}

TEST(SettingsSheet, DeveloperButtonsRunTheCommandThenItsSoundThenItsHaptic) {
    SettingsFixture f;
    f.vm->unlockDeveloperMode();
    // The expected pair for each tool, sound first and haptic second. The last two tools have a
    // sound of their own but share the plain haptic.
    const struct {
        const char* id;
        Cues cues;
    } cases[]{
        {"fastForward", {"playTurnTick", "triggerTurnTick"}},
        {"grantReserve", {"playReinforce", "triggerReinforce"}},
        {"simulateStride", {"playStrideStep", "triggerStrideStep"}},
        {"spawnRival", {"playVictory", "genericHaptic"}},
        {"spawnRaider", {"playRaiderIncursionWarning", "genericHaptic"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        // A reference to the growing list. Only its size is remembered, because iterators taken
        // now could be invalid once the tool has appended its cues.
        auto& cues = f.harness.feedback->cues;
        const auto before = cues.size();
        f.presenter->runDeveloperTool(c.id);
        const Cues added(cues.begin() + static_cast<long>(before), cues.end());
        // The command's own feedback (a walk's step sound, say) comes first; the button's pair ends the list.
        ASSERT_GE(added.size(), 2u);
        EXPECT_EQ(Cues(added.end() - 2, added.end()), c.cues);
    }

    // Twice +10: 20 more HX and the banner each time.
    const auto reserve = f.vm->localPlayer().hxBalance;
    f.vm->setStatusBanner(std::nullopt);
    f.presenter->runDeveloperTool("grantReserve");
    EXPECT_EQ(f.vm->statusBanner(), std::optional<std::string>("Dev · +10 Reserve HX"));
    f.vm->setStatusBanner(std::nullopt);
    f.presenter->runDeveloperTool("grantReserve");
    EXPECT_EQ(f.vm->statusBanner(), std::optional<std::string>("Dev · +10 Reserve HX"));
    EXPECT_EQ(f.vm->localPlayer().hxBalance, reserve + 20);
}

TEST(SettingsSheet, OnASharedServerTheBackendToolsRefuseWithTheirBannerYetStillSoundAndBuzz) {
    // A client with a remote project URL takes the place of the mock, and that is what makes the
    // tools below refuse.
    SettingsFixture f(false, std::make_shared<SupabaseGameServiceClient>(SupabaseBackendConfig(
                                 QUrl("https://project.supabase.co"), "anon-key", false, false)));
    auto& vm = *f.vm;
    auto& presenter = *f.presenter;
    vm.unlockDeveloperMode();
    // Drops whatever the unlocking played, so that the list at the end can be compared as a whole.
    f.harness.feedback->cues.clear();
    const auto reserve = vm.localPlayer().hxBalance;
    const auto turn = vm.engine().currentTurn();

    for (const char* tool : {"grantReserve", "fastForward"}) {
        SCOPED_TRACE(tool);
        // Cleared for each tool; otherwise the banner of the first refusal would satisfy the check
        // for the second.
        vm.setErrorBanner(std::nullopt);
        presenter.runDeveloperTool(tool);
        ASSERT_TRUE(vm.errorBanner());
        EXPECT_NE(vm.errorBanner()->find("mock backend or a local one"), std::string::npos);
    }
    // The refusal comes before any effect: neither the reserve nor the turn has moved.
    EXPECT_EQ(vm.localPlayer().hxBalance, reserve);
    EXPECT_EQ(vm.engine().currentTurn(), turn);
    // Exactly the buttons' own pairs, in the order of the presses. The refused commands add no cue
    // of their own.
    EXPECT_EQ(f.harness.feedback->cues, (Cues{"playReinforce", "triggerReinforce", "playTurnTick", "triggerTurnTick"}));
}

TEST(SettingsMapAndDisplay, ThemeChangesRestyleAtOnceWithOneHapticAndOutliveARestart) {
    SettingsFixture f;
    EXPECT_EQ(f.presenter->themeIcon(), "circle.lefthalf.filled");
    EXPECT_EQ(f.presenter->themeBadge(), "System (Auto)");
    // Building the presenter and reading its theme is silent; only a change performs the haptic.
    EXPECT_EQ(f.recorded("genericHaptic"), 0);

    f.presenter->chooseTheme("Dark");
    EXPECT_EQ(f.vm->themeMode(), AppThemeMode::dark);
    // The appearance object is shared by the whole process, so the choice takes effect without a
    // restart.
    EXPECT_TRUE(AppAppearance::shared().isDark());
    EXPECT_EQ(f.presenter->themeIcon(), "moon.fill");
    EXPECT_EQ(f.presenter->themeBadge(), "Tactile (Dark)");
    EXPECT_EQ(f.presenter->themeDescription(),
              "Deep contrast night styling with glowing cyan/crimson diorama bevels.");
    EXPECT_EQ(f.recorded("genericHaptic"), 1);
    // The same mode again, or an unknown one: no change, no haptic.
    f.presenter->chooseTheme("Dark");
    // Theme names are matched with their case, so "dark" counts as unknown and is ignored.
    f.presenter->chooseTheme("dark");
    EXPECT_EQ(f.recorded("genericHaptic"), 1);
    // Gathers every selected title, which shows that exactly one mode is marked.
    QVariantList selected;
    for (const auto& mode : f.presenter->themeModes())
        if (mode.toMap().value("selected").toBool()) selected.append(mode.toMap().value("title"));
    EXPECT_EQ(selected, QVariantList{"Dark"});

    f.start();
    EXPECT_EQ(f.vm->themeMode(), AppThemeMode::dark);
    EXPECT_EQ(f.presenter->themeBadge(), "Tactile (Dark)");
    // Going back to System leaves no preferred scheme on the shared appearance, where Dark would
    // otherwise stay set.
    f.presenter->chooseTheme("System");
    EXPECT_FALSE(AppAppearance::shared().preferredColorScheme());
}

TEST(SettingsMapAndDisplay, ResourceIconsAndPitchChangeTheMapAndStartAfreshEachLaunch) {
    SettingsFixture f;
    f.presenter->setShowsResourceIcons(false);
    EXPECT_FALSE(f.vm->showsResourceIconsOnMap());
    EXPECT_FALSE(f.presenter->showsResourceIcons());
    // Setting the value it already has is not a change, so the count below stays at one.
    f.presenter->setShowsResourceIcons(false);
    EXPECT_EQ(f.recorded("genericHaptic"), 1);

    // Slider steps go through the pitch command and play nothing.
    const auto trigger = f.vm->camera().cameraPitchToggleTrigger();
    // 6 is the first whole pitch past the flat limit: the map counts as 3D and neither preset is
    // lit. At 5 both answers flip.
    f.presenter->setCameraPitch(6);
    EXPECT_EQ(f.vm->camera().preferredCameraPitch(), 6);
    EXPECT_TRUE(f.vm->camera().cameraHUDState().is3DPitched());
    EXPECT_EQ(f.presenter->pitchReadout(), "6°");
    EXPECT_FALSE(f.presenter->flatPresetSelected());
    EXPECT_FALSE(f.presenter->tiltedPresetSelected());
    f.presenter->setCameraPitch(5);
    EXPECT_FALSE(f.vm->camera().cameraHUDState().is3DPitched());
    EXPECT_TRUE(f.presenter->flatPresetSelected());
    f.presenter->setCameraPitch(95);
    EXPECT_EQ(f.presenter->pitchReadout(), "70°");
    // Three slider moves, three requests to the map. The one to 95 counts as well, though it was
    // cut to 70.
    EXPECT_EQ(f.vm->camera().cameraPitchToggleTrigger(), trigger + 3);
    EXPECT_EQ(f.recorded("genericHaptic"), 1);

    // Each preset press asks the map again, even at the pitch it already has, with a haptic.
    f.presenter->chooseTiltedPreset();
    f.presenter->chooseTiltedPreset();
    EXPECT_EQ(f.vm->camera().preferredCameraPitch(), 32);
    EXPECT_EQ(f.vm->camera().cameraPitchToggleTrigger(), trigger + 5);
    EXPECT_TRUE(f.presenter->tiltedPresetSelected());
    f.presenter->chooseFlatPreset();
    EXPECT_EQ(f.presenter->pitchReadout(), "0°");
    // One from the icon switch, two from the tilted preset and one from the flat preset; the
    // slider moves added none.
    EXPECT_EQ(f.recorded("genericHaptic"), 4);

    f.start();
    EXPECT_TRUE(f.presenter->showsResourceIcons());
    // Before the restart the icons were hidden and the pitch was 0. Both are back at their
    // defaults, so neither is stored.
    EXPECT_EQ(f.presenter->cameraPitch(), 32);
}

TEST(SettingsAudioAndFeel, MuteKeepsTheVolumesAndSlidersSnapPersistAndGateTheChime) {
    SettingsFixture f;
    // 0.337 * 20 is 6.74, so the slider lands on step 7, and the service receives 0.35 and not the
    // raw value.
    f.presenter->setMasterVolume(0.337);
    EXPECT_EQ(f.audio->masterVolume(), 0.35);
    EXPECT_EQ(f.presenter->masterVolumeText(), "35%");
    EXPECT_EQ(f.presenter->masterVolumeStep(), 7);

    f.presenter->setMuted(true);
    EXPECT_EQ(f.presenter->muteSymbol(), "speaker.slash.fill");
    EXPECT_EQ(f.presenter->muteTint(), "hostileCrimson");
    EXPECT_FALSE(f.presenter->testChimeEnabled());
    f.presenter->setSfxVolume(0.2);  // the slider is disabled while muted
    // The presenter itself refuses the change, whatever the state of the control on screen.
    EXPECT_EQ(f.audio->sfxVolume(), 1.0);
    EXPECT_EQ(f.presenter->masterVolumeText(), "35%");
    // Also guarded in the presenter: calling it while the chime is disabled plays nothing.
    f.presenter->playTestChime();
    EXPECT_EQ(f.recorded("playCapture"), 0);
    f.presenter->setMuted(false);
    EXPECT_EQ(f.presenter->muteSymbol(), "speaker.wave.3.fill");
    EXPECT_EQ(f.audio->masterVolume(), 0.35);

    // With the master at 1 the effective volume equals the effects volume, so 0.05 and then 0.1
    // step across the chime's limit.
    f.presenter->setMasterVolume(1.0);
    f.presenter->setSfxVolume(0.05);
    EXPECT_FALSE(f.presenter->testChimeEnabled());
    f.presenter->setSfxVolume(0.1);
    EXPECT_TRUE(f.presenter->testChimeEnabled());
    // A stored volume just below 1 reads 99%.
    f.audio->setMasterVolume(0.999);
    EXPECT_EQ(f.presenter->masterVolumeText(), "99%");
    // Left muted and with haptics off, the opposite of both defaults, so the checks after the
    // restart cannot pass on defaults alone.
    f.presenter->setMuted(true);
    f.presenter->setHapticsEnabled(false);

    f.start();
    // The 0.999 was set on the service directly and comes back as it was. Had loading snapped it
    // to a twentieth, it would read "100%".
    EXPECT_EQ(f.presenter->masterVolumeText(), "99%");
    EXPECT_EQ(f.presenter->sfxVolumeText(), "10%");
    EXPECT_TRUE(f.presenter->isMuted());
    EXPECT_FALSE(f.presenter->hapticsEnabled());
    EXPECT_EQ(f.presenter->hapticsTint(), "textSecondary");
}

TEST(SettingsAudioAndFeel, HapticsOnConfirmsOnceAndTheChimeFollowsTheServicesRules) {
    SettingsFixture f(true);
    // Opening with haptics on performs nothing; off performs nothing; on performs one.
    EXPECT_EQ(f.genericPatterns(), 0);
    f.presenter->setHapticsEnabled(false);
    f.presenter->setHapticsEnabled(false);
    EXPECT_EQ(f.genericPatterns(), 0);
    // With haptics off the chime only sounds.
    const auto played = f.audio->nextPlayerIndex();
    f.presenter->playTestChime();
    // The index moves on by one when a sound is really played, so its difference serves as a count
    // of sounds.
    EXPECT_EQ(f.audio->nextPlayerIndex(), played + 1);
    EXPECT_EQ(f.genericPatterns(), 0);
    f.presenter->setHapticsEnabled(true);
    EXPECT_EQ(f.genericPatterns(), 1);
    f.presenter->setHapticsEnabled(true);
    EXPECT_EQ(f.genericPatterns(), 1);

    // Two presses within the capture sound's cooldown: one sound, a haptic each.
    f.harness.advance(1);
    const auto before = f.audio->nextPlayerIndex();
    f.presenter->playTestChime();
    f.presenter->playTestChime();
    EXPECT_EQ(f.audio->nextPlayerIndex(), before + 1);
    // One from switching haptics on and one for each of the two presses: the cooldown holds back
    // the sound, not the haptic.
    EXPECT_EQ(f.genericPatterns(), 3);
}

TEST(SettingsPlayerAndFaction, IdentitySwatchesAndMatchRegion) {
    SettingsFixture f;
    // The saved world's colour is in no preset: nothing selected.
    EXPECT_TRUE(f.selectedSwatches(f.presenter->regionSwatches()).empty());
    f.vm->setCustomFactionColor("#00E5FF");
    // Clears the banner so that the check after matchRegion() can show it stayed silent.
    f.vm->setStatusBanner(std::nullopt);
    EXPECT_EQ(f.presenter->playerName(), "Explorer TEST01");
    EXPECT_EQ(f.presenter->factionColorHex(), "#00E5FF");
    EXPECT_EQ(f.presenter->colorLine(), "Region: #00E5FF • Avatar: #00E5FF");
    // The two palettes name the same colour differently: #00E5FF is "Electric Cyan" for the region
    // and "Arctic Cyan" for the avatar.
    EXPECT_EQ(f.selectedSwatches(f.presenter->regionSwatches()), std::vector<QString>{"Electric Cyan"});
    EXPECT_EQ(f.selectedSwatches(f.presenter->avatarSwatches()), std::vector<QString>{"Arctic Cyan"});
    EXPECT_FALSE(f.presenter->matchRegionEnabled());
    // The colours already match, so the call does nothing and shows no banner.
    f.presenter->matchRegion();
    EXPECT_EQ(f.vm->statusBanner(), std::nullopt);

    // A region colour no avatar preset has: no avatar swatch selected.
    f.presenter->chooseRegionColor("#14B8A6");
    EXPECT_EQ(f.vm->statusBanner(), std::optional<std::string>("🎨 Region color updated"));
    EXPECT_EQ(f.selectedSwatches(f.presenter->regionSwatches()), std::vector<QString>{"Mint Teal"});
    EXPECT_TRUE(f.selectedSwatches(f.presenter->avatarSwatches()).empty());

    // Until now the avatar has followed the region's colour. Choosing one for it parts the two, so
    // the next region change leaves the avatar gold until matchRegion() is called.
    f.presenter->chooseAvatarColor("#F59E0B");
    EXPECT_TRUE(f.presenter->matchRegionEnabled());
    EXPECT_EQ(f.presenter->colorLine(), "Region: #14B8A6 • Avatar: #F59E0B");
    EXPECT_EQ(f.selectedSwatches(f.presenter->avatarSwatches()), std::vector<QString>{"Solar Gold"});
    f.presenter->chooseRegionColor("#00E5FF");
    f.presenter->matchRegion();
    EXPECT_EQ(f.vm->statusBanner(), std::optional<std::string>("🧭 Explorer avatar matched to Region color"));
    EXPECT_FALSE(f.presenter->matchRegionEnabled());
    EXPECT_EQ(f.selectedSwatches(f.presenter->avatarSwatches()), std::vector<QString>{"Arctic Cyan"});

    // A hostile red never becomes the player's colour; the colours outlive a restart.
    f.presenter->chooseRegionColor("#E63946");
    // The refused red leaves the former colour in place.
    EXPECT_EQ(f.presenter->factionColorHex(), "#00E5FF");
    f.presenter->chooseRegionColor("#8B5CF6");
    f.vm->setChosenPlayerDisplayName("HexCommander");
    EXPECT_EQ(f.presenter->playerName(), "HexCommander");
    f.start();
    EXPECT_EQ(f.presenter->factionColorHex(), "#8B5CF6");
    // After the match the avatar follows the region again, so the violet chosen for the region is
    // the avatar's too, and it is still so after the restart.
    EXPECT_EQ(f.selectedSwatches(f.presenter->avatarSwatches()), std::vector<QString>{"Violet Nova"});
}

TEST(SettingsPlayerAndFaction, SummaryPrivacySwitchAndTheButtonsThatLeadElsewhere) {
    SettingsFixture f(true);
    auto& engine = f.vm->engine();
    // Set on the engine directly, with no presenter call between, so the rows read next must
    // reflect the engine's present state.
    engine.setPlayerResources(localID, ResourceBundle(4, 2, 9));
    const auto rows = f.presenter->summaryRows();
    ASSERT_EQ(rows.size(), 4);
    // Compared with the engine's own numbers and not with literals, so the check does not depend
    // on what the saved world holds.
    EXPECT_EQ(rows[0].toMap().value("value").toString(),
              QString::number(engine.ownedTileCount(localID)) + " Hexes");
    EXPECT_EQ(rows[1].toMap().value("value").toString(),
              "⬡ " + QString::number(f.vm->localPlayer().hxBalance) + " HX");
    EXPECT_EQ(rows[2].toMap().value("value").toString(),
              "+" + QString::number(engine.turnHXIncome(localID)) + " HX / tick");
    EXPECT_EQ(rows[3].toMap().value("value").toString(), "🪵 4  🪨 2  💧 9");

    // The switch shows the engine's flag after the command.
    const bool privacy = f.presenter->isPrivacySafe();
    f.presenter->togglePrivacySafe();
    // The first check ties the switch to the engine's flag, and the second proves that the command
    // really turned it.
    EXPECT_EQ(f.presenter->isPrivacySafe(), f.vm->localPlayer().isPrivacySafeHomeBase);
    EXPECT_NE(f.presenter->isPrivacySafe(), privacy);

    // Rename closes the settings, then opens a prompt that cannot be dismissed without a chosen name.
    f.vm->setIsShowingSettingsSheet(true);
    // A baseline, since the steps before may have performed patterns; the two checks below are
    // about what is added from here on.
    const auto patterns = f.genericPatterns();
    f.presenter->rename();
    EXPECT_FALSE(f.vm->isShowingSettingsSheet());
    EXPECT_TRUE(f.vm->isShowingDisplayNamePrompt());
    EXPECT_FALSE(f.vm->canDismissDisplayNamePrompt());
    EXPECT_EQ(f.genericPatterns(), patterns);

    // The privacy button with haptics off: no haptic, but the settings close and the privacy sheet opens.
    f.vm->setIsShowingDisplayNamePrompt(false);
    f.vm->setIsShowingSettingsSheet(true);
    f.tactile->setHapticsEnabled(false);
    f.presenter->openPrivacySettings();
    EXPECT_FALSE(f.vm->isShowingSettingsSheet());
    // This flag belongs to the privacy part of the view model and is separate from the settings
    // sheet's flag checked just above.
    EXPECT_TRUE(f.vm->privacy().isShowingSettingsSheet());
    EXPECT_EQ(f.genericPatterns(), patterns);
}

} // namespace TESSAVO_FILE_LOCAL
} // namespace tessavo
