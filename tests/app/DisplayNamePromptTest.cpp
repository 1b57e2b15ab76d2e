// The display-name prompt: its rules, its presenter over a view model whose multiplayer half answers as the test
// says (time on the manual scheduler), and one registration end to end against the loopback backend.

#include "app/GameViewModelTestSupport.h"
#include "PresenterInputsSupport.h"
#include "support/BackendTestSupport.h"
#include "support/LoopbackBackend.h"

#include "Foundation/Random.h"
#include "Models/PlayerDisplayNameValidator.h"
#include "Views/Settings/DisplayNamePromptPresenter.h"
#include "Views/Settings/DisplayNamePromptRules.h"
#include "ViewModels/ServerMultiplayerSync.h"

#include <QElapsedTimer>
#include <QSignalSpy>

#include <coroutine>

#include <gtest/gtest.h>

namespace tessavo::testing {
namespace TESSAVO_FILE_LOCAL {

using Kind = DisplayNameAvailabilityStatus::Kind;
using Status = DisplayNameAvailabilityStatus;

// Shared by the rules tests and the presenter tests. The row cases keep a bare pointer into this
// string through c_str(), so it has to outlive them, which a constant at namespace scope does.
const std::string kReserved = "'You' is reserved. Pick a unique commander name.";
const std::string kTooLong = "Keep your display name within 20 characters.";

// ---- Rules ----------------------------------------------------------------------------------------------------

TEST(DisplayNamePromptRules, TheAvailabilityRowAndTheFieldBorderFollowTheStatus) {
    // The row and the border carry separate tokens because they do not always agree: an invalid
    // name has a gold row inside a crimson border. The border also has an opacity, and lines is
    // the expected maximum line count, which is 2 for the network error, whose text includes a
    // message passed in from outside.
    struct Case {
        Status status;
        const char* symbol;
        bool spinner;
        const char* text;
        PaletteToken rowToken;
        nameprompt::Tint border;
        int lines;
    };
    const std::vector<Case> cases{
        {Status{}, "", false, "2\u201320 characters \u2022 Letters, numbers, spaces, '-' or '_'", PaletteToken::textMuted,
         {PaletteToken::subtleBorder, 1}, 0},
        {Status{Kind::checking, {}}, "", true, "Checking uniqueness on server...", PaletteToken::electricCyanText,
         {PaletteToken::electricCyan, 0.65}, 0},
        {Status::available("Ada"), "checkmark.circle.fill", false, "\"Ada\" is available", PaletteToken::strideEmerald,
         {PaletteToken::strideEmerald, 0.75}, 0},
        {Status::invalid(kReserved), "exclamationmark.triangle.fill", false, kReserved.c_str(),
         PaletteToken::sovereignGold, {PaletteToken::hostileCrimson, 0.8}, 0},
        {Status::taken("Ada"), "xmark.octagon.fill", false, "\"Ada\" is already taken. Choose another.",
         PaletteToken::hostileCrimson, {PaletteToken::hostileCrimson, 0.8}, 0},
        {Status::networkError("timed out"), "wifi.exclamationmark", false, "Verification error: timed out",
         PaletteToken::hostileCrimson, {PaletteToken::hostileCrimson, 0.8}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(nameprompt::kindName(c.status.kind)));
        const auto row = nameprompt::availabilityRow(c.status);
        EXPECT_EQ(row.symbol, c.symbol);
        EXPECT_EQ(row.showsSpinner, c.spinner);
        EXPECT_EQ(row.text, c.text);
        EXPECT_EQ(row.tint.token, c.rowToken);
        EXPECT_EQ(row.isRulesLine, c.status.kind == Kind::idle);
        EXPECT_EQ(row.maximumLineCount, c.lines);
        EXPECT_EQ(nameprompt::fieldBorder(c.status.kind), c.border);
    }
}

TEST(DisplayNamePromptRules, TheCounterCountsWhatWasTypedAndTheLocalCheckDecidesBeforeTheBackend) {
    // The counter and the local check look at the same draft differently. The counter takes the
    // raw text, while the check normalises it first, so the two can disagree about its length.
    struct Case {
        const char* draft;
        const char* counter;
        bool overLimit;
        std::optional<Status> local;  // none: the backend is asked
    };
    // Worked through: "  Ada   Lovelace " is 2 + 3 + 3 + 8 + 1 = 17 as typed, but its normalised
    // form "Ada Lovelace" has 12 characters. The flag, the hand and the accented letter take two
    // code points each, 8 with the two spaces, yet count as 3 + 2 = 5. A blank draft yields the
    // idle status rather than an error, so an untouched field does not look wrong. Twenty
    // characters are still accepted and the twenty-first is refused.
    const std::vector<Case> cases{
        {"", "0/20", false, Status{}},
        {"   \n ", "5/20", false, Status{}},
        {"You", "3/20", false, Status::invalid(kReserved)},
        {" yOU ", "5/20", false, Status::invalid(kReserved)},
        // Outer and doubled inner spaces count as typed; the name itself is judged normalised.
        {"  Ada   Lovelace ", "17/20", false, std::nullopt},
        // One character per grapheme: a flag, a skin-toned hand and a decomposed é.
        {"\U0001F1EC\U0001F1E7 \U0001F44D\U0001F3FD e\u0301", "5/20", false,
         Status::invalid("Use only letters, numbers, spaces, '-' or '_'.")},
        {"abcdefghijklmnopqrst", "20/20", false, std::nullopt},
        {"abcdefghijklmnopqrstu", "21/20", true, Status::invalid(kTooLong)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.draft);
        EXPECT_EQ(nameprompt::counterText(c.draft), c.counter);
        EXPECT_EQ(nameprompt::counterIsOverLimit(c.draft), c.overLimit);
        EXPECT_EQ(nameprompt::localCheck(c.draft), c.local);
    }
}

TEST(DisplayNamePromptRules, ASubmissionNeedsAValidDraftAndNoRefusingAnswer) {
    struct Case {
        bool submitting;
        const char* draft;
        Status availability;
        bool expected;
    };
    // The draft must pass the local rules, no submission may be running, and the last answer must
    // not be a refusal. An unfinished check or a network error does not block, since confirming
    // asks the backend again. The last row shows that such leniency does not cover a reserved
    // name.
    const std::vector<Case> cases{
        {false, "Ada", Status{}, true},
        {false, "Ada", Status{Kind::checking, {}}, true},
        {false, "Ada", Status::available("Ada"), true},
        {false, "Ada", Status::networkError("down"), true},
        {false, "Ada", Status::taken("Ada"), false},
        {false, "Ada", Status::invalid("no"), false},
        {true, "Ada", Status::available("Ada"), false},
        {false, "   ", Status{}, false},
        {false, "you", Status::networkError("down"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.draft) + " " + std::string(nameprompt::kindName(c.availability.kind)));
        EXPECT_EQ(nameprompt::canSubmit(c.submitting, c.draft, c.availability), c.expected);
    }
}

TEST(DisplayNamePromptRules, TheGameServiceChipShowsOnlyAUsableAliasOtherThanTheDraft) {
    struct Case {
        const char* name;
        bool authenticated;
        const char* alias;
        const char* draft;
        std::optional<std::string> expected;
    };
    // The alias is normalised before it is offered, so "  Ada   Alias " becomes "Ada Alias". The
    // comparison with the draft normalises spaces and ignores case on top of that, so " ada
    // ALIAS" counts as the same name. "A" falls short of the two-character minimum, and the
    // placeholder is recognised in whatever case it arrives.
    const std::vector<Case> cases{
        {"signed in", true, "  Ada   Alias ", "", "Ada Alias"},
        {"not signed in", false, "Ada Alias", "", std::nullopt},
        {"placeholder alias", true, "pLaYeR", "", std::nullopt},
        {"alias the rules refuse", true, "A", "", std::nullopt},
        {"same as the draft ignoring case", true, "Ada Alias", " ada   ALIAS", std::nullopt},
        {"other draft", true, "Ada Alias", "Grace", "Ada Alias"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(nameprompt::gameServiceSuggestion(c.authenticated, c.alias, c.draft), c.expected);
    }
}

// ---- Presenter ------------------------------------------------------------------------------------------------

// The multiplayer half without a backend, its names answered as the test says. Each check and confirmation is
// recorded and answered by `answerName` (by default the rules' refusal, else available): at once, or, while
// `holdNameAnswers` is set, when the test releases it.
class ScriptedNames final : public OfflineMultiplayerSync {
public:
    // One pending answer, shared between the list the test releases from and the coroutine that
    // waits for it. The handle stays null until a coroutine has actually suspended on it.
    struct Held {
        Status answer;
        bool released = false;
        std::coroutine_handle<> waiting;
    };
    struct Awaiter {
        std::shared_ptr<Held> held;
        // An answer that is already released skips the suspension, so the caller gets it without a
        // turn of the event loop.
        bool await_ready() const noexcept { return held->released; }
        // Keeps the handle and schedules nothing, so the coroutine sleeps until release() resumes
        // it.
        void await_suspend(std::coroutine_handle<> handle) noexcept { held->waiting = handle; }
        // The answer is read at resumption, not when the request is made. A test may therefore
        // replace the answer of a held request up to the moment it releases it.
        Status await_resume() const { return held->answer; }
    };

    std::string suggestedPlayerDisplayName() const override { return suggestedName; }
    // The call is recorded before the wait, so a check counts as sent even while its answer is
    // held back.
    QCoro::Task<Status> checkDisplayNameAvailability(std::string name) override {
        calls.push_back("check(" + name + ")");
        co_return co_await answer(name);
    }
    QCoro::Task<Status> confirmPlayerDisplayName(std::string name) override {
        calls.push_back("confirm(" + name + ")");
        co_return co_await answer(name);
    }
    // Sets the flag and clears the handle before resuming, so releasing the same index twice
    // cannot resume a coroutine twice. Resuming may start a new request that grows the list, and
    // the reference stays good because it points at the shared object and not at a slot of the
    // vector. An index out of range throws.
    void release(std::size_t index) {
        auto& one = *held.at(index);
        if (one.released) return;
        one.released = true;
        if (auto waiting = std::exchange(one.waiting, {})) waiting.resume();
    }
    // Matches by prefix, so "check(" counts the checks for whatever name and "confirm(Ada)" those
    // for one name.
    long count(const std::string& prefix) const {
        return std::count_if(calls.begin(), calls.end(), [&](const std::string& c) { return c.starts_with(prefix); });
    }

    std::string suggestedName;
    std::function<Status(const std::string&)> answerName = [](const std::string& name) {
        const auto validation = PlayerDisplayNameValidator::validate(name);
        return validation.isValid() ? Status::available(*validation.normalizedValue())
                                    : Status::invalid(*validation.errorMessage());
    };
    // Read when a request comes in. Switching it later affects new requests, not those already
    // held.
    bool holdNameAnswers = false;
    // Filled just while answers are held, in order of request. Its indices therefore differ from
    // those in calls once some requests were answered at once.
    std::vector<std::shared_ptr<Held>> held;
    std::vector<std::string> calls;

private:
    // Works out the answer at the time of the request and shares it with the awaiter, so it stays
    // alive whichever side lets go first.
    Awaiter answer(const std::string& name) {
        auto one = std::make_shared<Held>();
        one->answer = answerName(name);
        one->released = !holdNameAnswers;
        if (holdNameAnswers) held.push_back(one);
        return {one};
    }
};

// A shown prompt over a started view model whose names are scripted; time on the manual scheduler.
struct PromptFixture {
    // The environment's factory swaps in the scripted names while the view model is being built.
    // The view model owns them and the fixture keeps a plain pointer, valid as long as the view
    // model lives. The factory also captures this, so the fixture has to stay where it was
    // constructed. The prompt starts out as one that cannot be dismissed.
    PromptFixture() {
        GameViewModelEnvironment environment = harness.environment();
        environment.makeMultiplayerSync = [this](GameViewModel&) {
            auto made = std::make_unique<ScriptedNames>();
            names = made.get();
            return made;
        };
        viewModel = std::make_unique<GameViewModel>(harness.engine, ViewModelHarness::mockClient(), environment);
        vm().setCanDismissDisplayNamePrompt(false);
        vm().setIsShowingDisplayNamePrompt(true);
    }
    // The size is read again on each pass because a resumed coroutine may add another held answer.
    // Entries a test has already released are skipped by release().
    ~PromptFixture() {
        // Held answers end before the view model does.
        for (std::size_t i = 0; i < names->held.size(); ++i) names->release(i);
    }
    GameViewModel& vm() { return *viewModel; }
    ScriptedNames& sync() { return *names; }
    // The view model has to be handed over before appeared(), which fills the field from it. A
    // test that wants a suggested name must set it before calling this.
    DisplayNamePromptPresenter& show() {
        prompt = std::make_unique<DisplayNamePromptPresenter>();
        testing::handInputs(*prompt, &vm());
        prompt->appeared();
        return *prompt;
    }
    void type(const std::string& text) { prompt->setDraftName(QString::fromStdString(text)); }
    void advance(double seconds) { harness.scheduler->advance(seconds); }
    void releaseNameAnswer(std::size_t index) { names->release(index); }
    long nameChecks() const { return names->count("check("); }
    // Keeps the two cues a submission can end with and drops the rest, so unrelated feedback from
    // the view model does not disturb the comparison.
    std::vector<std::string> haptics() const {
        std::vector<std::string> out;
        for (const auto& cue : harness.feedback->cues)
            if (cue == "triggerPanelDismiss" || cue == "triggerCombatDefeat") out.push_back(cue);
        return out;
    }

    // The order matters at destruction, which runs from the bottom up: the prompt goes first, then
    // the view model it uses, then the harness with the engine and the scheduler.
    ViewModelHarness harness;
    ScriptedNames* names = nullptr;
    std::unique_ptr<GameViewModel> viewModel;
    std::unique_ptr<DisplayNamePromptPresenter> prompt;
};

TEST(DisplayNamePromptPresenter, ABurstOfTypingMakesOneBackendCallForTheLastDraft) {
    PromptFixture f;
    auto& prompt = f.show();
    EXPECT_EQ(prompt.availability(), "idle");
    EXPECT_EQ(prompt.title(), "Choose Your Display Name");
    EXPECT_FALSE(prompt.canSubmit());

    // Each pause of 0.2 s is shorter than the delay before a check, so every keystroke starts the
    // wait again and nothing has been sent when the loop ends.
    for (const char* draft : {"A", "Ad", "Ada", "Ada ", "Ada L"}) {
        f.type(draft);
        f.advance(0.2);
    }
    EXPECT_EQ(prompt.availability(), "checking");
    EXPECT_EQ(prompt.availabilityText(), "Checking uniqueness on server...");
    EXPECT_TRUE(prompt.canSubmit()) << "checking allows a submission";
    EXPECT_EQ(f.nameChecks(), 0);

    // The last draft has waited 0.2 s already. Another 0.079 makes 0.279 and still sends nothing,
    // and 0.002 more makes 0.281 and sends the check. That places the delay at 0.28 s, counted
    // from the last keystroke.
    f.advance(0.079);
    EXPECT_EQ(f.nameChecks(), 0);
    f.advance(0.002);
    EXPECT_EQ(f.sync().calls.back(), "check(Ada L)");
    EXPECT_EQ(f.nameChecks(), 1);
    EXPECT_EQ(prompt.availability(), "available");
    EXPECT_EQ(prompt.availabilityText(), "\"Ada L\" is available");
    EXPECT_EQ(prompt.fieldBorderToken(), "strideEmerald");
    // Nothing polls: an answered draft is not checked again just because time passes.
    f.advance(5);
    EXPECT_EQ(f.nameChecks(), 1);
}

TEST(DisplayNamePromptPresenter, ADraftTheRulesRefuseNeverReachesTheBackend) {
    PromptFixture f;
    auto& prompt = f.show();
    // One second is well past the check delay, so a missing call means that the draft was refused
    // locally and not that it is still waiting.
    f.type("   ");
    f.advance(1);
    EXPECT_EQ(prompt.availability(), "idle");
    EXPECT_TRUE(prompt.availabilityIsRulesLine());
    EXPECT_FALSE(prompt.canSubmit());

    f.type("yOu");
    f.advance(1);
    EXPECT_EQ(prompt.availability(), "invalid");
    EXPECT_EQ(prompt.availabilityText().toStdString(), kReserved);

    f.type("abcdefghijklmnopqrstu");
    f.advance(1);
    EXPECT_EQ(prompt.counterText(), "21/20");
    EXPECT_TRUE(prompt.counterIsOverLimit());
    EXPECT_EQ(prompt.availabilityText().toStdString(), kTooLong);
    EXPECT_FALSE(prompt.canSubmit());
    // Called directly, as if the button had not been disabled. The presenter has to refuse by
    // itself and must not enter the submitting state.
    prompt.submitName();
    EXPECT_FALSE(prompt.isSubmitting());
    EXPECT_EQ(f.nameChecks(), 0);
    EXPECT_EQ(f.sync().count("confirm("), 0);
}

TEST(DisplayNamePromptPresenter, AnAnswerAboutAnEarlierDraftIsDroppedAndRemovingThePromptCancelsAWaitingCheck) {
    PromptFixture f;
    // Set before typing, because holding applies to requests at the time they are made.
    f.sync().holdNameAnswers = true;
    auto& prompt = f.show();
    f.type("Ada");
    f.advance(0.3);
    ASSERT_EQ(f.nameChecks(), 1);
    // The check for "Ada" has been sent and is unanswered at this point. The new draft puts the
    // prompt back to checking, and the late answer must leave that alone.
    f.type("Adam");
    // The slow answer for "Ada" must not describe "Adam".
    f.releaseNameAnswer(0);
    EXPECT_EQ(prompt.availability(), "checking");
    f.advance(0.3);
    ASSERT_EQ(f.nameChecks(), 2);
    f.releaseNameAnswer(1);
    EXPECT_EQ(prompt.availabilityText(), "\"Adam\" is available");

    f.type("Grace");
    // The presenter is destroyed while the check for "Grace" is still inside its delay. A timer
    // that outlived it would send a third check during the next second, or touch a destroyed
    // object.
    f.prompt.reset();
    f.advance(1);
    EXPECT_EQ(f.nameChecks(), 2);
}

TEST(DisplayNamePromptPresenter, ASubmissionShowsItsSpinnerThenItsOutcomeWithTheMatchingHaptic) {
    // After a refusal for "taken" the same draft cannot be sent again, whereas a network error
    // leaves the button usable so that the player can retry.
    struct Case {
        Status answer;
        const char* haptic;
        bool canSubmitAfter;
    };
    const std::vector<Case> cases{
        {Status::available("Ada"), "triggerPanelDismiss", true},
        {Status::taken("Ada"), "triggerCombatDefeat", false},
        {Status::networkError("The network connection was lost."), "triggerCombatDefeat", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(nameprompt::kindName(c.answer.kind)));
        PromptFixture f;
        f.vm().setChosenPlayerDisplayName("Old Name");
        // Opening the editor makes the prompt dismissable. Without it the refused close further
        // down would prove nothing, since a mandatory prompt does not close anyway.
        f.vm().openDisplayNameEditor();
        auto& prompt = f.show();
        // The manual time stands still in this test, so the delayed check for the typed draft is
        // never sent and the confirmation is the newest held answer.
        f.sync().holdNameAnswers = true;
        f.type("Ada");
        prompt.submitName();
        EXPECT_TRUE(prompt.isSubmitting());
        EXPECT_EQ(prompt.confirmTitle(), "Registering...");
        EXPECT_FALSE(prompt.canSubmit());
        // Neither a second submission nor a close while it runs.
        prompt.submitName();
        prompt.dismiss();
        prompt.backdropTapped();
        EXPECT_TRUE(f.vm().isShowingDisplayNamePrompt());
        EXPECT_EQ(f.sync().count("confirm(Ada)"), 1);
        EXPECT_TRUE(f.haptics().empty());

        // Swapped in before the release, which works because the awaiter reads the answer when it
        // resumes. One flow can thus end in each of the three outcomes.
        f.sync().held.back()->answer = c.answer;
        f.releaseNameAnswer(f.sync().held.size() - 1);
        EXPECT_FALSE(prompt.isSubmitting());
        EXPECT_EQ(prompt.confirmTitle(), "Confirm Display Name");
        EXPECT_EQ(prompt.availabilityStatus(), c.answer);
        EXPECT_EQ(f.haptics(), std::vector<std::string>{c.haptic});
        EXPECT_EQ(prompt.canSubmit(), c.canSubmitAfter);
    }
}

TEST(DisplayNamePromptPresenter, OnlyADismissablePromptClosesAndItsTitleSaysWhich) {
    PromptFixture f;
    auto& prompt = f.show();
    EXPECT_FALSE(prompt.canDismiss());
    // Both ways of closing are tried, as each has to respect the flag on its own.
    prompt.backdropTapped();
    prompt.dismiss();
    EXPECT_TRUE(f.vm().isShowingDisplayNamePrompt());

    f.vm().setChosenPlayerDisplayName("Ada");
    // The prompt is already on screen here. Its title and its permission to close follow the view
    // model, so it need not be built again.
    f.vm().openDisplayNameEditor();
    EXPECT_TRUE(prompt.canDismiss());
    EXPECT_EQ(prompt.title(), "Update Display Name");
    prompt.backdropTapped();
    EXPECT_FALSE(f.vm().isShowingDisplayNamePrompt());
}

TEST(DisplayNamePromptPresenter, TheFieldOpensWithTheSuggestionAndTakesTheKeyboardAfterAMoment) {
    PromptFixture f;
    // Has to come before show(), which takes the suggestion over into the field.
    f.sync().suggestedName = "Ada Lovelace";
    auto& prompt = f.show();
    // Connected after the prompt has appeared and still early enough, because the focus request
    // waits on the manual scheduler. The steps below show nothing at 0.17 s and one request by
    // 0.19 s.
    QSignalSpy focus(&prompt, &DisplayNamePromptPresenter::focusRequested);
    EXPECT_EQ(prompt.draftName(), "Ada Lovelace");
    EXPECT_EQ(prompt.availability(), "checking");
    f.advance(0.17);
    EXPECT_EQ(focus.count(), 0);
    f.advance(0.02);
    EXPECT_EQ(focus.count(), 1);
    // Brings the total to 0.29 s, past the 0.28 s check delay. A suggested name is checked like a
    // typed one, although the player has not touched a key.
    f.advance(0.1);
    EXPECT_EQ(f.sync().count("check(Ada Lovelace)"), 1);
    EXPECT_EQ(prompt.availability(), "available");
}

TEST(DisplayNamePromptPresenter, TheGameServiceChipPutsTheAliasInTheField) {
    ViewModelHarness harness;
    auto provider = std::make_shared<ScriptedGameServiceAuthProvider>();
    // Replaced before start(), so that the view model is built with the scripted provider.
    harness.gameCenter = std::make_unique<GameCenterService>(provider);
    GameViewModel& vm = harness.start();
    vm.setIsShowingDisplayNamePrompt(true);
    DisplayNamePromptPresenter prompt;
    testing::handInputs(prompt, &vm);
    prompt.appeared();
    EXPECT_EQ(prompt.gameServiceSuggestion(), "");
    vm.gameCenter().authenticateLocalPlayer([](bool, const std::optional<std::string>&,
                                               const std::optional<std::string>&) {});
    provider->report({false, std::nullopt, {true, "G:1", "", " Ada   Alias"}});
    // Lets queued events run before the suggestion is read, since the report need not have reached
    // the prompt by the time the call returns.
    QCoreApplication::processEvents();
    EXPECT_EQ(prompt.gameServiceSuggestion(), "Ada Alias");
    prompt.useGameServiceSuggestion();
    EXPECT_EQ(prompt.draftName(), "Ada Alias");
    // The chip goes away once the draft equals the alias. The draft counts as new input, so it is
    // also due for a check, which stays pending because the time is not advanced.
    EXPECT_EQ(prompt.gameServiceSuggestion(), "");
    EXPECT_EQ(prompt.availability(), "checking");
}

// ---- End to end -----------------------------------------------------------------------------------------------

TEST(DisplayNamePromptPresenter, RegistersAUniqueNameAgainstTheBackend) {
    LoopbackBackend backend;
    // A name already held by another player, seeded before the client connects, so the backend
    // itself has a reason to refuse it.
    backend.seedRows("players", {Json(SupabasePlayerRow("player-other", "Taken Name"))});
    ViewModelHarness harness;
    // The local player's id is built from this value, which is how the final check can look for
    // "player-0a1b2c3d".
    harness.settings->setValue(QString::fromLatin1(GameViewModel::baseDeviceUUIDDefaultsKey), "0a1b2c3d");
    harness.saveSoloWorld();
    auto client = std::make_shared<SupabaseGameServiceClient>(
        SupabaseBackendConfig(backend.endpoint(), backend.anonKey(), false, false),
        SupabaseGameServiceClient::Dependencies{harness.clock, std::make_shared<SeededRandomSource>(3), {}, {1000, 1000}});
    GameViewModelEnvironment environment = harness.environment();
    environment.makeMultiplayerSync = [](GameViewModel& vm) {
        return std::make_unique<ServerMultiplayerSync>(vm.syncSurroundings(), std::make_shared<SeededRandomSource>(11));
    };
    GameViewModel vm(harness.engine, client, environment);
    // The backend answers through the event loop in real time, while the check delay runs on the
    // manual scheduler. So a test first advances the scheduler and then waits here. After 15
    // seconds it gives up, and the condition is evaluated once more so that the caller learns of a
    // timeout.
    const auto waitFor = [](const std::function<bool()>& done) {
        QElapsedTimer timer;
        timer.start();
        while (!done() && timer.elapsed() < 15000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return done();
    };
    // Waits for the end of connecting and of the first data pull. Connecting can also end in
    // failure, hence the separate check for success on the next line.
    ASSERT_TRUE(waitFor([&] { return !vm.syncStatus().serverBootState().isConnecting() && !vm.syncStatus().bookkeeping().isShardPullActive; }));
    ASSERT_TRUE(vm.syncStatus().serverBootState().isConnected());
    vm.openDisplayNameEditor();

    DisplayNamePromptPresenter prompt;
    testing::handInputs(prompt, &vm);
    prompt.appeared();
    prompt.setDraftName("taken   name");
    harness.scheduler->advance(0.28);
    ASSERT_TRUE(waitFor([&] { return prompt.availability() != "checking"; }));
    // The refusal ignores case and repeated spaces against the seeded "Taken Name". The message
    // quotes the player's own spelling, normalised, and not the stored one.
    EXPECT_EQ(prompt.availabilityText(), "\"taken name\" is already taken. Choose another.");
    EXPECT_FALSE(prompt.canSubmit());

    prompt.setDraftName("  Ada   Lovelace ");
    harness.scheduler->advance(0.28);
    ASSERT_TRUE(waitFor([&] { return prompt.availability() != "checking"; }));
    EXPECT_EQ(prompt.availabilityText(), "\"Ada Lovelace\" is available");
    prompt.submitName();
    // Waits for the submission to end either way; the lines below tell whether it succeeded.
    ASSERT_TRUE(waitFor([&] { return !prompt.isSubmitting(); }));
    EXPECT_EQ(prompt.availability(), "available");
    EXPECT_EQ(vm.chosenPlayerDisplayName(), "Ada Lovelace");
    EXPECT_FALSE(vm.isShowingDisplayNamePrompt());
    EXPECT_EQ(vm.statusBanner(), "🪪 Commander name set: Ada Lovelace");
    EXPECT_EQ(harness.feedback->cues.back(), "triggerPanelDismiss");
    // Looks at the backend's own rows, so the name must have been stored there under the local
    // player's id and not merely accepted by the view model.
    const auto rows = backend.rows("players");
    EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [](const Json& row) {
        return row.at("id") == "player-0a1b2c3d" && row.at("username") == "Ada Lovelace";
    }));
}

} // namespace TESSAVO_FILE_LOCAL
} // namespace tessavo::testing
