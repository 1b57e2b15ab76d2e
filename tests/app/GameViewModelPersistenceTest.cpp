/*
 * Starts view models on one settings store, lets them save, fail, reset or go away, and checks
 * what the store then holds and what the next start makes of it. The store belongs to the harness
 * and outlives each view model, so calling start() again plays a restart and ends the one before.
 * Data to be loaded must therefore be written before start(), and values needed later must be
 * copied out of the old view model first. Failing writes, the clock and the system's sleep and
 * focus reports are all switched by hand, which lets a test pick the moment at which a save is
 * due.
 */
#include <gtest/gtest.h>

#include <QTest>

#include "GameViewModelTestSupport.h"
#include "Services/StrideLocationManager.h"
#include "ViewModels/OnboardingUIState.h"

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

using testing::ViewModelHarness;

QString key(const char* name) { return QString::fromLatin1(name); }

const QString worldKey = key(GameViewModel::savedWorldSnapshotKey);

// A missing save gives an empty text. Two missing saves would thus compare as equal, so the tests
// take a text from a store that has a save before they look for changes.
std::string savedText(const ViewModelHarness& harness) {
    const auto data = harness.savedWorldData();
    return data ? data->toStdString() : std::string();
}

// filter() keeps the keys that contain the given text anywhere, so copies whose key goes on after
// the suffix are counted too.
QStringList unreadableKeys(const ViewModelHarness& harness, const QString& of = worldKey) {
    return harness.settings->allKeys().filter(of + key(GameViewModel::unreadableKeySuffix));
}

TEST(GameViewModelPersistence, TheWorldColoursAndThemeSurviveARestart) {
    ViewModelHarness harness;
    harness.saveSoloWorld();
    auto& first = harness.start();
    // Both colours are given in lower case, and the avatar's without '#'. They must come back as
    // \"#A1B2C3\" and \"#0F0F0F\", so the stored form is the normalised one.
    first.setCustomFactionColor("#a1b2c3");
    first.setCustomAvatarColorway(std::optional<std::string>("0f0f0f"));
    first.setThemeMode(AppThemeMode::dark);
    // The grant goes straight to the engine, and the explicit save after it is what takes the new
    // balance into the store.
    first.engine().grantBonusHX(5, GameWorldEngine::localPlayerID);
    first.saveWorldSnapshot();
    // Anchor and world are copied now, because the next start() destroys the view model that first
    // refers to.
    const auto anchor = first.anchorCoordinate();
    const auto world = first.engine().exportSnapshot(anchor.latitude, anchor.longitude);

    auto& second = harness.start();  // the first view model is gone: a restart
    EXPECT_FALSE(second.isPlacingHomeBase());
    EXPECT_EQ(second.themeMode(), AppThemeMode::dark);
    EXPECT_EQ(second.localFactionColorHex(), "#A1B2C3");
    EXPECT_EQ(second.localAvatarColorHex(), "#0F0F0F");
    EXPECT_TRUE(second.hasCustomAvatarColorwayOverride());
    EXPECT_EQ(second.anchorCoordinate(), anchor);
    EXPECT_EQ(second.engine().exportSnapshot(second.anchorCoordinate().latitude, second.anchorCoordinate().longitude),
              world);
}

TEST(GameViewModelPersistence, AWorldWithoutAHomeBaseIsNeverSaved) {
    ViewModelHarness harness;
    auto& vm = harness.start();
    vm.saveWorldSnapshot();
    EXPECT_EQ(harness.savedWorldData(), std::nullopt);

    // After the world is cleared for onboarding, the old save stays until the reset removes it.
    harness.saveSoloWorld();
    const std::string saved = savedText(harness);
    auto& restarted = harness.start();
    restarted.engine().clearWorldForOnboarding();
    // The engine has no home base at this point, so the save is skipped. Writing the cleared world
    // would replace a good save with an empty one.
    restarted.saveWorldSnapshot();
    EXPECT_EQ(savedText(harness), saved);
}

TEST(GameViewModelPersistence, AnUnreadableSaveIsKeptAsideAndANewWorldStarts) {
    ViewModelHarness harness;
    // The text breaks off inside the tile list. The home base flag before the break could be read,
    // but a save counts as a whole or not at all, so placement starts anew.
    const QByteArray damaged("{\"hasPlacedHomeBase\": true, \"tiles\": [");
    harness.settings->setData(worldKey, damaged);
    auto& vm = harness.start();

    EXPECT_TRUE(vm.isPlacingHomeBase());
    EXPECT_FALSE(vm.engine().hasPlacedHomeBase());
    const QStringList aside = unreadableKeys(harness);
    ASSERT_EQ(aside.size(), 1);
    // The copy must match byte for byte, so that nothing of the damaged save is lost by setting it
    // aside.
    EXPECT_EQ(harness.settings->data(aside.front()), damaged);

    // Playing on writes the new world; the unreadable one is still there to look at.
    vm.engine().setupSoloPlayerWorld(
        {.at = {0, 0}, .displayName = "Tester", .initialLastTurnTimestamp = harness.clock->now()});
    vm.saveWorldSnapshot();
    EXPECT_NO_THROW(decodeSnapshotText(savedText(harness)));
    EXPECT_EQ(harness.settings->data(aside.front()), damaged);

    // A second unreadable save read in the same second gets a key of its own.
    harness.settings->setData(worldKey, "not a world");
    harness.start();
    // The clock has not moved and the content differs from the first, so a second copy is due and
    // must not replace the one made in the same second.
    EXPECT_EQ(unreadableKeys(harness).size(), 2);
}

TEST(GameViewModelPersistence, TheSameUnreadableSaveIsKeptAsideOnceAndThePlayerIsTold) {
    ViewModelHarness harness;
    // Nested past any form of the game: refused without building a tree, like any unreadable save.
    const QByteArray brackets = "{\"x\": " + QByteArray(200'000, '[');
    harness.settings->setData(worldKey, brackets);
    for (int start = 0; start < 3; ++start) {
        auto& vm = harness.start();
        EXPECT_TRUE(vm.isPlacingHomeBase());
        ASSERT_TRUE(vm.storageNotice());
        EXPECT_NE(vm.storageNotice()->find("could not be read"), std::string::npos);
        EXPECT_NE(vm.storageNotice()->find("kept"), std::string::npos);
        // Moves the clock between starts, so the single copy found below cannot be explained by
        // equal times: the same content has to be recognised.
        harness.advance(5);
    }
    const QStringList aside = unreadableKeys(harness);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(harness.settings->data(aside.front()), brackets);
    // Uses the harness's pointer, since the references taken in the loop ended with their round.
    harness.viewModel->dismissStorageNotice();
    EXPECT_FALSE(harness.viewModel->storageNotice());
}

TEST(GameViewModelPersistence, ASaveThatFailsKeepsThePreviousOneTellsThePlayerOnceAndKeepsTrying) {
    ViewModelHarness harness;
    harness.saveSoloWorld();
    const std::string saved = savedText(harness);
    auto& vm = harness.start();
    EXPECT_FALSE(vm.storageNotice());

    // From here on writes of data fail in the store, while reading still works and shows what the
    // last good write left.
    harness.settings->setFailDataWrites(true);
    vm.engine().grantBonusHX(5, GameWorldEngine::localPlayerID);
    vm.saveWorldSnapshot();
    EXPECT_EQ(savedText(harness), saved);
    ASSERT_TRUE(vm.storageNotice());
    // Copied before the notice is dismissed, which clears the original.
    const std::string told = *vm.storageNotice();
    EXPECT_NE(told.find("could not be saved"), std::string::npos);
    vm.dismissStorageNotice();
    // Two more failed attempts follow the dismissal, one by saving and one by flushing. Neither
    // may bring the notice back, or the player would be told at each save.
    vm.saveWorldSnapshot();
    vm.flushWorldSave();
    EXPECT_FALSE(vm.storageNotice());  // once

    harness.settings->setFailDataWrites(false);
    vm.saveWorldSnapshot();
    EXPECT_NE(savedText(harness), saved);
    // The first write that succeeds after a failure is announced once more, so the player knows
    // that the earlier warning no longer holds.
    EXPECT_EQ(vm.storageNotice(), std::optional<std::string>("Your world is saved again."));
}

TEST(GameViewModelPersistence, ACommandIsSavedWithinTheIntervalAndAtOnceOnSleepAndOnQuitting) {
    ViewModelHarness harness;
    harness.saveSoloWorld();
    const std::string saved = savedText(harness);
    auto& vm = harness.start();
    // Reads the balance out of the saved text rather than from the engine, so the test sees what a
    // restart would see.
    const auto reserve = [](const std::string& text) {
        return decodeSnapshotText(text).players.at(GameWorldEngine::localPlayerID).hxBalance;
    };
    // Looks at the store itself at the moment of the call; an absent save counts as empty.
    const auto held = [&] { return harness.settings->data(worldKey).value_or(QByteArray()).toStdString(); };
    const std::int64_t before = reserve(saved);

    // Two commands within the interval: nothing is written at once; once it ends, the last state is.
    vm.grantDeveloperBonusHX(1);
    harness.advance(GameStorage::worldSaveIntervalSeconds / 2);
    vm.grantDeveloperBonusHX(1);
    // Half the interval has passed and two grants have been made, yet the store still holds the
    // old text.
    EXPECT_EQ(held(), saved);
    harness.advance(GameStorage::worldSaveIntervalSeconds / 2);
    // The write does not land within advance(), so the event loop is run for up to five seconds
    // until the text changes.
    ASSERT_TRUE(QTest::qWaitFor([&] { return held() != saved; }, 5000));
    // Both grants arrive in one write: the balance is before + 2, not before + 1 with a second
    // write to come.
    EXPECT_EQ(reserve(held()), before + 2);

    // Before the system sleeps the save is written at once, and when the game leaves the front it starts.
    vm.grantDeveloperBonusHX(1);
    harness.lifecycle->reportPrepareForSleep(true);
    // Checked without waiting, because the write must be finished when the sleep report returns;
    // the system may stop right after it.
    EXPECT_EQ(reserve(held()), before + 3);
    harness.lifecycle->reportPrepareForSleep(false);
    vm.grantDeveloperBonusHX(1);
    // Losing the front only starts the write, so here the test waits for the exact balance of
    // before + 4.
    harness.lifecycle->reportActive(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return reserve(held()) == before + 4; }, 5000));

    // The view model going away writes what was asked for.
    vm.grantDeveloperBonusHX(1);
    // Ends the view model, after which vm must not be used. The store lives on in the harness and
    // has to hold the last grant.
    harness.viewModel.reset();
    EXPECT_EQ(reserve(held()), before + 5);
}

TEST(GameViewModelPersistence, AnUnreadableSaveThatCannotBeKeptAsideIsNeverWrittenOver) {
    ViewModelHarness harness;
    harness.settings->setData(worldKey, "not a world");
    // Writes fail just while the view model starts, so the copy of the unreadable save cannot be
    // made.
    harness.settings->setFailDataWrites(true);
    auto& vm = harness.start();
    // Writes work again before anything is saved. If the old text survives the next save, it is
    // because the view model holds back, not because the store refuses.
    harness.settings->setFailDataWrites(false);
    EXPECT_TRUE(unreadableKeys(harness).isEmpty());

    vm.engine().setupSoloPlayerWorld(
        {.at = {0, 0}, .displayName = "Tester", .initialLastTurnTimestamp = harness.clock->now()});
    vm.saveWorldSnapshot();
    EXPECT_EQ(harness.savedWorldData(), QByteArray("not a world"));

    // A device reset gives the player a fresh start, saves included.
    vm.resetLocalDeviceToFreshInstall("fresh", false);
    vm.engine().setupSoloPlayerWorld(
        {.at = {0, 0}, .displayName = "Tester", .initialLastTurnTimestamp = harness.clock->now()});
    vm.saveWorldSnapshot();
    EXPECT_NO_THROW(decodeSnapshotText(savedText(harness)));
}

TEST(GameViewModelPersistence, ColourOverridesAreNormalisedStoredAndApplied) {
    struct Case {
        const char* name;
        QString faction;
        std::string stored;
    };
    // A colour that is reserved or unreadable is not rejected with an error. It is replaced by
    // \"#00E5FF\" and then stored, applied and announced like a valid one.
    const std::vector<Case> cases{
        {"the reserved hostile red, lower case without #", "e63946", "#00E5FF"},
        {"a usable colour in lower case", "#a1b2c3", "#A1B2C3"},
        {"not a colour", "blue", "#00E5FF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ViewModelHarness harness;
        harness.saveSoloWorld();
        auto& vm = harness.start();
        const auto version = vm.stateVersion();
        vm.setCustomFactionColor(c.faction);
        // The same value must arrive in three places: the setting, the player in the engine and
        // the saved world. If one lagged behind, the colour would change at the next start.
        EXPECT_EQ(harness.settings->stringValue(key(GameViewModel::factionColorDefaultsKey)).toStdString(), c.stored);
        EXPECT_EQ(vm.engine().players().at(GameWorldEngine::localPlayerID).factionColorHex, c.stored);
        EXPECT_EQ(vm.statusBanner(), std::optional<std::string>("🎨 Region color updated"));
        EXPECT_EQ(vm.stateVersion(), version + 1);
        // One cue and one upload for each change, counted exactly so that a repeated notification
        // shows up.
        EXPECT_EQ(harness.feedback->cues, (std::vector<std::string>{"genericHaptic"}));
        EXPECT_EQ(harness.sync->count("syncPlayerStateToServer"), 1);
        EXPECT_EQ(decodeSnapshotText(savedText(harness)).players.at(GameWorldEngine::localPlayerID).factionColorHex,
                  c.stored);
    }
}

TEST(GameViewModelPersistence, TheAvatarColourFollowsTheRegionColourWhenCleared) {
    ViewModelHarness harness;
    harness.saveSoloWorld();
    auto& vm = harness.start();
    vm.setCustomFactionColor("#123456");
    vm.setCustomAvatarColorway(std::optional<std::string>("#abcdef"));
    EXPECT_EQ(vm.statusBanner(), std::optional<std::string>("🧭 Explorer avatar colorway updated"));
    EXPECT_EQ(vm.localAvatarColorHex(), "#ABCDEF");
    EXPECT_EQ(harness.sync->count("syncPlayerStateToServer"), 1);  // the avatar colour is not uploaded

    vm.setCustomAvatarColorway(std::nullopt);
    EXPECT_EQ(vm.statusBanner(), std::optional<std::string>("🧭 Explorer avatar matched to Region color"));
    // Clearing removes the key instead of storing an empty or copied colour. With no override
    // stored, the avatar follows the region colour, \"#123456\" here, and would follow later
    // changes too.
    EXPECT_FALSE(harness.settings->value(key(GameViewModel::avatarColorDefaultsKey)).isValid());
    EXPECT_FALSE(vm.hasCustomAvatarColorwayOverride());
    EXPECT_EQ(vm.localAvatarColorHex(), "#123456");
}

TEST(GameViewModelPersistence, AResetKeepsOnlyTheBackendSettingsAndTheIdentityOnRequest) {
    for (const bool preserveIdentity : {false, true}) {
        SCOPED_TRACE(preserveIdentity);
        ViewModelHarness harness;
        harness.saveSoloWorld();
        auto& settings = *harness.settings;
        // Fills the store with settings of each kind before start(): some that a reset keeps, some
        // that it drops, and a key that does not belong to the game.
        settings.setValue(key(SupabaseBackendConfig::urlSettingsKey), "https://example.invalid");
        settings.setValue(key(SupabaseBackendConfig::anonKeySettingsKey), "anon-key");
        settings.setValue(key(GameViewModel::baseDeviceUUIDDefaultsKey), "1a2b3c4d");
        settings.setValue(key(GameViewModel::playerDisplayNameDefaultsKey), "Ada");
        settings.setValue(key(GameViewModel::factionColorDefaultsKey), "#123456");
        settings.setValue(key(GameViewModel::themeModeDefaultsKey), "Dark");
        settings.setValue("tessavo.audio.masterVolume", 0.5);
        settings.setData(key(GameViewModel::previousSavedWorldSnapshotKey), "old");
        settings.setValue("other.key", "kept");
        auto& vm = harness.start(testing::ViewModelHarness::mockClient());
        // An open sheet and a pending war declaration stand for screen state that must not outlive
        // the reset.
        vm.setIsShowingSettingsSheet(true);
        vm.diplomacy().setPendingWarDeclarationFactionID(std::optional<std::string>("rival"));
        const auto generation = vm.syncStatus().bookkeeping().backendResetGeneration;

        vm.resetLocalDeviceToFreshInstall("🌐 Server reset · Choose your display name", preserveIdentity);

        // The inbox and theme keys are here because they exist again after the reset with their
        // defaults, \"[]\" and \"System\"; the old values, such as \"Dark\", are gone.
        QStringList expectedKeys{"other.key",
                                 key(SupabaseBackendConfig::anonKeySettingsKey),
                                 key(GameViewModel::savedInboxItemsKey),
                                 key(GameViewModel::themeModeDefaultsKey),
                                 key(SupabaseBackendConfig::urlSettingsKey)};
        // Keeping the identity saves the device id alone. The display name goes in both rounds,
        // which is why the prompt below appears either way.
        if (preserveIdentity) expectedKeys.append(key(GameViewModel::baseDeviceUUIDDefaultsKey));
        // The lists are compared in order, so the expected keys are sorted after the optional one
        // has been added.
        expectedKeys.sort();
        EXPECT_EQ(settings.allKeys(), expectedKeys);
        EXPECT_EQ(settings.stringValue(key(GameViewModel::themeModeDefaultsKey)), "System");
        EXPECT_EQ(settings.data(key(GameViewModel::savedInboxItemsKey)), QByteArray("[]"));
        EXPECT_EQ(settings.stringValue(key(SupabaseBackendConfig::urlSettingsKey)), "https://example.invalid");
        if (preserveIdentity) {
            EXPECT_EQ(settings.stringValue(key(GameViewModel::baseDeviceUUIDDefaultsKey)), "1a2b3c4d");
        }

        // The view model is back at a first launch.
        EXPECT_EQ(vm.syncStatus().bookkeeping().backendResetGeneration, generation + 1);
        EXPECT_TRUE(vm.isPlacingHomeBase());
        EXPECT_FALSE(vm.engine().hasPlacedHomeBase());
        EXPECT_TRUE(vm.engine().players().empty());
        EXPECT_TRUE(vm.isShowingDisplayNamePrompt());
        // There is no name to fall back on, so the player cannot leave the prompt without choosing
        // one.
        EXPECT_FALSE(vm.canDismissDisplayNamePrompt());
        EXPECT_EQ(vm.chosenPlayerDisplayName(), std::nullopt);
        EXPECT_FALSE(vm.isShowingSettingsSheet());
        EXPECT_EQ(vm.diplomacy().pendingWarDeclarationFactionID(), std::nullopt);
        EXPECT_EQ(vm.themeMode(), AppThemeMode::system);
        EXPECT_EQ(vm.statusBanner(), std::optional<std::string>("🌐 Server reset · Choose your display name"));
        EXPECT_EQ(vm.errorBanner(), std::nullopt);
        EXPECT_TRUE(vm.inbox().inboxItems().empty());
        // The action counter begins at 1 again, together with the emptied world.
        EXPECT_EQ(vm.actionDispatcher().nextSequence(), 1);
        EXPECT_TRUE(OnboardingUIState::shared().isShowingTutorialOverlay());
        EXPECT_EQ(harness.sync->count("cancelActiveResetTask"), 1);
        EXPECT_EQ(vm.placementPreviewTiles().size(), 19u);
        // No fix yet: the candidate stays at (0, 0) and the next fix counts as the first again.
        EXPECT_EQ(vm.candidateHomeBaseHex(), (HexCoordinate{0, 0}));
        // The total over one start and one reset: the reset asks for the location again, as a
        // first launch does.
        EXPECT_EQ(harness.location->whenInUseRequests, 2);
        EXPECT_EQ(vm.camera().cameraTargetCoordinate(), vm.anchorCoordinate());
    }
}

TEST(GameViewModelPersistence, AResetAnchorsThePlacementOnTheLastFix) {
    ViewModelHarness harness;
    harness.saveSoloWorld();
    // Set before start(), so the view model begins with the location already permitted.
    harness.location->status = LocationAuthorizationStatus::authorizedAlways;
    auto& vm = harness.start();
    LocationFix fix;
    fix.coordinate = {48.8566, 2.3522};
    fix.horizontalAccuracy = 8;
    harness.location->deliver({fix});
    // Lets queued work from the delivery run before the trigger is read; otherwise a late
    // recentring could be counted as the reset's.
    QCoreApplication::processEvents();
    const auto recentres = vm.camera().cameraRecenterTrigger();

    vm.resetLocalDeviceToFreshInstall("📍 Place your Home Base to begin", true);
    // The anchor is the fix snapped to the global grid, not the fix itself. The candidate is then
    // the hex of the fix as seen from that anchor, so it need not be (0, 0).
    const auto anchor = HexCoordinate::snapToGlobalGrid(fix.coordinate);
    EXPECT_EQ(vm.anchorCoordinate(), anchor);
    EXPECT_EQ(vm.candidateHomeBaseHex(), HexCoordinate::from(fix.coordinate, anchor));
    EXPECT_EQ(vm.camera().cameraTargetCoordinate(), vm.candidateHomeBaseHex().centerCoordinate(anchor, 0, 0));
    // Recentred, then asked once more.
    EXPECT_EQ(vm.camera().cameraRecenterTrigger(), recentres + 2);
}

InboxItem inboxItem(std::uint8_t id, InboxCategory category, bool isRead) {
    InboxItem item;
    // Only the first byte is given and the other fifteen are zero, so items made with different
    // numbers have different ids.
    item.id = UUID(std::array<std::uint8_t, 16>{id});
    item.title = "item " + std::to_string(id);
    item.category = category;
    item.isRead = isRead;
    return item;
}

TEST(GameViewModelPersistence, TheInboxIsLoadedCountedAndClearedOfTurnSummariesOnce) {
    const QString inboxKey = key(GameViewModel::savedInboxItemsKey);
    const QString cleanedKey = key(GameViewModel::cleanedTurnSpamKey);
    // Items 1 and 2 are unread and item 3 is read. Cleaning drops the turn summary, item 1, which
    // leaves two items and one unread.
    const std::vector<InboxItem> saved{inboxItem(1, InboxCategory::turnSummary, false),
                                       inboxItem(2, InboxCategory::alert, false),
                                       inboxItem(3, InboxCategory::trade, true)};
    ViewModelHarness harness;
    harness.settings->setData(inboxKey, QByteArray::fromStdString(Json(saved).dump()));

    auto& first = harness.start();
    EXPECT_EQ(first.inbox().inboxItems(), (std::vector<InboxItem>{saved[1], saved[2]}));
    EXPECT_EQ(first.inbox().unreadInboxCount(), 1);
    EXPECT_TRUE(harness.settings->boolValue(cleanedKey, false));

    // Once cleaned, a turn summary stays.
    harness.settings->setData(inboxKey, QByteArray::fromStdString(Json(saved).dump()));
    auto& second = harness.start();
    EXPECT_EQ(second.inbox().inboxItems(), saved);
    // With nothing removed, items 1 and 2 are both counted as unread again.
    EXPECT_EQ(second.inbox().unreadInboxCount(), 2);
}

TEST(GameViewModelPersistence, AnInboxThatDoesNotReadIsKeptAside) {
    const QString inboxKey = key(GameViewModel::savedInboxItemsKey);
    ViewModelHarness harness;
    harness.settings->setData(inboxKey, "{ not a list");
    auto& vm = harness.start();
    EXPECT_TRUE(vm.inbox().inboxItems().empty());
    // The suffix is the same as for an unreadable world; only the key in front of it differs.
    const QStringList aside = unreadableKeys(harness, inboxKey);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(harness.settings->data(aside.front()), QByteArray("{ not a list"));
    // The inbox key itself now holds an empty list, so the next start reads a valid inbox instead
    // of the damaged text.
    EXPECT_EQ(harness.settings->data(inboxKey), QByteArray("[]"));
}

} // namespace TESSAVO_FILE_LOCAL
} // namespace tessavo
