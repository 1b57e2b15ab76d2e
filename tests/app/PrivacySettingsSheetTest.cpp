// The privacy and player-safety sheet: its rules, and its presenter over a view model on fakes (the recording
// feedback, the notification layer's recording bus, settings in memory that a second view model restarts from).

#include "app/GameViewModelTestSupport.h"
#include "PresenterInputsSupport.h"

#include "Views/Settings/PrivacySettingsPresenter.h"
#include "Views/Settings/PrivacySettingsRules.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace tessavo::testing {
namespace TESSAVO_FILE_LOCAL {

// Keeps one player and changes only the mode between calls, so any difference in the preview comes
// from the mode alone.
TEST(PrivacySettingsRules, RivalsSeeTheNameOnlyInPublicModeElseOneAliasForTheRun) {
    PlayerState player;
    player.id = GameWorldEngine::localPlayerID;
    player.displayName = "Ada Lovelace";
    PlayerPrivacySettings settings;

    settings.usernamePrivacyMode = UsernamePrivacyMode::publicMode;
    EXPECT_EQ(privacysheet::previewNameForRivals(settings, player), "Ada Lovelace");
    settings.usernamePrivacyMode = UsernamePrivacyMode::alliesOnly;
    const std::string alias = privacysheet::previewNameForRivals(settings, player);
    // The anchors make the whole text match: exactly four digits, leading zeros allowed, so
    // "Player #0042" passes and "Player #42" does not. The failing alias is printed because its
    // digits are not fixed here.
    EXPECT_TRUE(QRegularExpression("^Player #[0-9]{4}$").match(QString::fromStdString(alias)).hasMatch()) << alias;
    settings.usernamePrivacyMode = UsernamePrivacyMode::anonymous;
    // Both non-public modes must give the same alias, and asking again below must not draw a new
    // one.
    EXPECT_EQ(privacysheet::previewNameForRivals(settings, player), alias);
    settings.usernamePrivacyMode = UsernamePrivacyMode::alliesOnly;
    EXPECT_EQ(privacysheet::previewNameForRivals(settings, player), alias);
}

TEST(PrivacySettingsRules, TheFairPlayBadgesAreFixedButTheZoneCount) {
    // Zero and one check that the wording does not change with the count: one zone still reads "1
    // Zones". Twelve covers a count of two digits.
    for (const std::size_t zones : {0u, 1u, 12u}) {
        const auto rows = privacysheet::fairPlayRows(zones);
        EXPECT_EQ(rows[0].badge, "<= 35 km/h");
        EXPECT_EQ(rows[1].badge, "15m Buffer");
        EXPECT_EQ(rows[2].badge, std::to_string(zones) + " Zones");
        EXPECT_EQ(rows[2].badgeColor, "orange");
    }
}

TEST(PrivacySettingsRules, TheThemeForcesTheAppearanceAndSystemFollowsTheDesktop) {
    struct Case {
        std::optional<ColorScheme> preferred;
        bool systemDark;
        bool expected;
    };
    // The two forced cases set the desktop to the opposite of the theme, so a result copied from
    // the desktop would fail. Without a preferred scheme, the result must equal systemDark.
    for (const auto& c : std::vector<Case>{{ColorScheme::dark, false, true},
                                           {ColorScheme::light, true, false},
                                           {std::nullopt, true, true},
                                           {std::nullopt, false, false}})
        EXPECT_EQ(privacysheet::isDark(c.preferred, c.systemDark), c.expected);
    // The two palettes must differ in cyan, or the presenter test's cyan comparison could not tell
    // dark from light.
    EXPECT_NE(privacysheet::standardColors(true).cyan, privacysheet::standardColors(false).cyan);
}

// A sheet over a started view model; restart() builds a new view model over the same stored settings.
struct SheetFixture {
    SheetFixture() {
        // The service shares notificationBus with the fixture, so the tests can count its
        // questions and change its answer while the view model is running.
        harness.notifications = std::make_unique<LocalNotificationService>(
            std::make_shared<NotificationCenter>(harness.scheduler, notificationBus), harness.clock);
        // The world is saved once, here and not in open(), so a test that calls open() again
        // restarts on what the first run stored.
        harness.saveSoloWorld();
        open();
    }
    void open() {
        // Clears the engine pointer before start(), so a second open() does not carry over the one
        // from the previous run.
        harness.engine = nullptr;
        harness.start();
        sheet = std::make_unique<PrivacySettingsPresenter>();
        testing::handInputs(*sheet, harness.viewModel.get());
        // Lets queued events from the start and the wiring run before a test takes its first
        // readings.
        QCoreApplication::processEvents();
    }
    GameViewModel& vm() { return *harness.viewModel; }
    // Counts this one cue from the whole recording, so other feedback cues do not disturb the
    // numbers the tests expect.
    long generic() const {
        return std::count(harness.feedback->cues.begin(), harness.feedback->cues.end(), "genericHaptic");
    }
    // Runs pending events before reading the counter, so a question that arrives through the event
    // loop is included. The count runs from the fixture's creation, so tests compare it with an
    // earlier reading.
    int authorisationRequests() {
        QCoreApplication::processEvents();
        return notificationBus->availabilityQuestions;
    }
    // Positions follow the sheet's order: index 1 is "tradeOffer" and index 2 is "bankCapFull".
    // The index must exist, since at() does no recovery.
    QVariantMap alert(int index) const { return sheet->alerts().at(index).toMap(); }

    // Members are destroyed in reverse order: the sheet goes first, then the harness with its view
    // model, then this reference to the bus. Keep the sheet declared last so it does not outlive
    // what it was wired to.
    std::shared_ptr<RecordingNotificationBus> notificationBus = std::make_shared<RecordingNotificationBus>();
    ViewModelHarness harness;
    std::unique_ptr<PrivacySettingsPresenter> sheet;
};

TEST(PrivacySettingsPresenter, EveryActionPlaysTheHapticFirstThenChangesTheSettingWithItsBanner) {
    SheetFixture f;
    // What the haptic count was when each change reached the view model.
    std::vector<long> hapticsAtChange;
    // Reading the haptic count inside the signal records the order: a change made before its
    // haptic would store a number one too low.
    QObject::connect(&f.vm().privacy(), &PrivacyPart::settingsChanged, [&] { hapticsAtChange.push_back(f.generic()); });

    EXPECT_EQ(f.sheet->modeExplanation(), "Only Allies see your name. Other players see an anonymized alias.");
    f.sheet->chooseMode("public");
    EXPECT_EQ(f.vm().statusBanner(), "Privacy Mode updated: Public");
    EXPECT_EQ(f.sheet->previewNameForRivals().toStdString(), f.vm().localPlayer().displayName);
    EXPECT_EQ(f.sheet->modeExplanation(), "Your real display name is visible to everyone on the map and leaderboard.");
    f.sheet->chooseMode("alliesOnly");
    EXPECT_EQ(f.vm().statusBanner(), "Privacy Mode updated: Allies Only");
    // Index 1 in the list of modes is "alliesOnly"; the restart test finds "anonymous" at index 2.
    EXPECT_TRUE(f.sheet->modes().at(1).toMap().value("isSelected").toBool());
    EXPECT_TRUE(f.sheet->previewNameForRivals().startsWith("Player #"));

    f.sheet->setDelayedStrideBroadcast(false);
    EXPECT_FALSE(f.sheet->delaysStrideBroadcast());
    EXPECT_EQ(f.vm().statusBanner(), "Delayed Stride Broadcast OFF: Live steps broadcast in real-time.");
    f.sheet->setDelayedStrideBroadcast(true);
    EXPECT_EQ(f.vm().statusBanner(), "Delayed Stride Broadcast ON: Walks are private until ended.");

    f.sheet->setAlert("tradeOffer", false);
    EXPECT_FALSE(f.alert(1).value("isOn").toBool());
    EXPECT_TRUE(f.alert(0).value("isOn").toBool());
    EXPECT_TRUE(f.alert(2).value("isOn").toBool());

    // Two modes, two broadcast switches and one alert make five changes. The first sees a count of
    // 1, the fifth a count of 5, so each action plays one haptic and raises one change signal.
    EXPECT_EQ(hapticsAtChange, (std::vector<long>{1, 2, 3, 4, 5}));
    // Unknown keys are ignored before the haptic, so the count stays at 5.
    f.sheet->chooseMode("nonsense");
    f.sheet->setAlert("nonsense", true);
    EXPECT_EQ(f.generic(), 5);

    f.sheet->done();
    EXPECT_EQ(f.generic(), 6);
    EXPECT_FALSE(f.vm().privacy().isShowingSettingsSheet());
}

TEST(PrivacySettingsPresenter, SwitchingAnAlertOnAsksForPermissionEveryTimeAndOffNever) {
    SheetFixture f;
    // Taken as a baseline so that questions asked during the start do not count against the
    // switches.
    const int before = f.authorisationRequests();
    f.sheet->setAlert("borderContest", false);
    EXPECT_EQ(f.authorisationRequests(), before);
    f.sheet->setAlert("borderContest", true);
    EXPECT_EQ(f.authorisationRequests(), before + 1);
    // Switching on an alert that is already on asks again. With the other alert's request, the
    // total goes from before + 1 to before + 3.
    f.sheet->setAlert("borderContest", true);
    f.sheet->setAlert("bankCapFull", true);
    EXPECT_EQ(f.authorisationRequests(), before + 3);

    // A refused permission leaves the opt-in on.
    f.notificationBus->availability = RecordingNotificationBus::Availability::unavailable;
    f.sheet->setAlert("tradeOffer", true);
    EXPECT_EQ(f.authorisationRequests(), before + 4);
    EXPECT_TRUE(f.alert(1).value("isOn").toBool());
}

TEST(PrivacySettingsPresenter, UnblockingRemovesOnlyThatPlayerAndTheChoicesSurviveARestart) {
    SheetFixture f;
    EXPECT_TRUE(f.sheet->blockedPlayers().isEmpty());
    EXPECT_EQ(f.sheet->fairPlayRows().at(2).toMap().value("badge"), "0 Zones");
    f.vm().privacy().blockPlayer(std::string("player-7f3a"));
    f.vm().privacy().blockPlayer(std::string("player-01bc"));
    // The second player blocked comes first in the list, so the order expected here is by ID and
    // not by time of blocking.
    EXPECT_EQ(f.sheet->blockedPlayers(), (QStringList{"player-01bc", "player-7f3a"}));

    f.sheet->unblock("player-7f3a");
    EXPECT_EQ(f.sheet->blockedPlayers(), QStringList{"player-01bc"});
    EXPECT_EQ(f.vm().statusBanner(), "Unblocked player: player-7f3a");
    f.sheet->chooseMode("anonymous");
    f.sheet->setDelayedStrideBroadcast(false);
    f.sheet->setAlert("bankCapFull", false);
    // Kept from the first run to compare after the restart. Both runs share one process, so the
    // comparison covers a new view model, not a new launch of the program.
    const QString alias = f.sheet->previewNameForRivals();

    // Replaces both the view model and the sheet; values read below can only come from what was
    // stored.
    f.open();
    EXPECT_EQ(f.sheet->blockedPlayers(), QStringList{"player-01bc"});
    EXPECT_TRUE(f.sheet->modes().at(2).toMap().value("isSelected").toBool());
    EXPECT_FALSE(f.sheet->delaysStrideBroadcast());
    EXPECT_FALSE(f.alert(2).value("isOn").toBool());
    EXPECT_TRUE(f.alert(0).value("isOn").toBool());
    EXPECT_EQ(f.sheet->previewNameForRivals(), alias);
}

TEST(PrivacySettingsPresenter, TheZoneBadgeCountsTheDetectorsZonesAndTheThemeSetsTheAppearance) {
    SheetFixture f;
    for (const char* id : {"z1", "z2"}) {
        RestrictedZone zone;
        zone.id = id;
        f.vm().privacy().spoofDetector().restrictedZones.push_back(zone);
    }
    // Pushing into the detector's vector raises no signal, so the test emits the change itself.
    emit f.vm().privacy().spoofDetectorChanged();
    EXPECT_EQ(f.sheet->fairPlayRows().at(2).toMap().value("badge"), "2 Zones");

    f.vm().setThemeMode(AppThemeMode::dark);
    EXPECT_TRUE(f.sheet->isDark());
    EXPECT_EQ(f.sheet->cyan(), privacysheet::standardColors(true).cyan);
    f.vm().setThemeMode(AppThemeMode::light);
    EXPECT_FALSE(f.sheet->isDark());
    EXPECT_EQ(f.sheet->red(), privacysheet::standardColors(false).red);
}

} // namespace TESSAVO_FILE_LOCAL
} // namespace tessavo::testing
