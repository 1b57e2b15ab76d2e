// Onboarding and the tutorial: the first-run screens' shared flags, and the onboarding progress that the engine
// keeps with the world. Every change of the progress copies the engine's state, changes the copy and writes it
// back through the engine's setter, which keeps the playstyle mastery in step.

#include "ViewModels/GameViewModel.h"

#include "Models/Onboarding/SafeOriginPicker.h"
#include "ViewModels/OnboardingUIState.h"
#include "ViewModels/QmlValues.h"

#include <QLoggingCategory>

namespace tessavo {

namespace {

Q_LOGGING_CATEGORY(onboardingLog, "tessavo.onboarding", QtInfoMsg)

// A record QML handed back, read through its keyed form; none (and a log line) when it does not read.
template <typename Record>
std::optional<Record> recordFromQml(const QVariant& value, const char* what) {
    try {
        return fromQmlValue(value).get<Record>();
    } catch (const std::exception& failure) {
        qCWarning(onboardingLog) << "Ignored" << what << "that does not read:" << failure.what();
        return std::nullopt;
    }
}

} // namespace

// ---- State -------------------------------------------------------------------------------------------------

OnboardingUIState& GameViewModel::onboardingUI() const { return OnboardingUIState::shared(); }

bool GameViewModel::isShowingOnboardingFlow() const { return onboardingUI().isShowingFlow(); }

void GameViewModel::setIsShowingOnboardingFlow(bool value) {
    onboardingUI().setIsShowingFlow(value);
    emit onboardingChanged();
}

bool GameViewModel::isShowingTutorialOverlay() const {
    return OnboardingUIState::isTutorialOverlayEnabled && onboardingUI().isShowingTutorialOverlay();
}

void GameViewModel::setIsShowingTutorialOverlay(bool value) {
    onboardingUI().setIsShowingTutorialOverlay(value);
    emit onboardingChanged();
}

const OnboardingState& GameViewModel::onboardingState() const { return engine_->onboardingState(); }

void GameViewModel::setOnboardingState(OnboardingState state) {
    engine_->setOnboardingState(std::move(state));
    announceOnboardingChange();
}

void GameViewModel::modifyOnboardingState(const std::function<void(OnboardingState&)>& change) {
    OnboardingState copy = engine_->onboardingState();
    change(copy);
    engine_->setOnboardingState(std::move(copy));
}

std::vector<SafeOriginOption> GameViewModel::availableSafeOrigins() const {
    return SafeOriginPicker::generateOptions(candidateHomeBaseHex_, anchorCoordinate_,
                                             HexCoordinate::activeScalePreset.load());
}

// ---- The first-run flow ------------------------------------------------------------------------------------

void GameViewModel::startOnboardingFlow() {
    onboardingUI().setIsShowingFlow(true);
    onboardingUI().setIsShowingTutorialOverlay(true);
    emit onboardingChanged();
}

void GameViewModel::selectPlaystyle(Playstyle style) {
    // Replaces any quests of an earlier choice.
    modifyOnboardingState([style](OnboardingState& state) { state.selectPlaystyle(style); });
    setStatusBanner("Selected " + displayName(style) + " • " + subtitle(style));
    bumpStateVersion();
    saveWorldSnapshot();
    announceOnboardingChange();
}

void GameViewModel::selectPlaystyle(const QString& style) {
    if (const auto parsed = fromRawValue<Playstyle>(style.toStdString())) selectPlaystyle(*parsed);
}

void GameViewModel::selectSafeHomeOrigin(const SafeOriginOption& option) {
    modifyOnboardingState([&option](OnboardingState& state) { state.selectSafeOrigin(option); });
    onboardingUI().setSelectedOrigin(option);
    setCandidateHomeBaseHex(option.coordinate);
    setStatusBanner(option.isPrivacySafe ? "Privacy-safe origin set: " + option.title
                                         : "Exact residential location selected (Unblurred)");
    rebuildPlacementPreviewTiles();
    bumpStateVersion();
    // Not saved here: the choice is saved with the world once the base is placed.
    announceOnboardingChange();
}

void GameViewModel::selectSafeHomeOrigin(const QVariant& option) {
    if (const auto parsed = recordFromQml<SafeOriginOption>(option, "a home-base origin")) selectSafeHomeOrigin(*parsed);
}

void GameViewModel::confirmSafeOriginPlacement(const SafeOriginOption& option) {
    selectSafeHomeOrigin(option);
    // The first step is done only when the base was really placed: a refused placement shows its own error
    // and leaves the tutorial where it was.
    if (!confirmHomeBasePlacement()) return;
    if (currentTutorialStep() != TutorialStep::claimHub) return;
    modifyOnboardingState([](OnboardingState& state) { state.completeTutorialStep(TutorialStep::claimHub); });
    handleTutorialProgressionChange();
}

void GameViewModel::confirmSafeOriginPlacement(const QVariant& option) {
    if (const auto parsed = recordFromQml<SafeOriginOption>(option, "a home-base origin"))
        confirmSafeOriginPlacement(*parsed);
}

// ---- The tutorial ------------------------------------------------------------------------------------------

void GameViewModel::completeTutorialStep(TutorialStep step) {
    // Any step may be marked; only the current one moves the tutorial on.
    modifyOnboardingState([step](OnboardingState& state) { state.completeTutorialStep(step); });
    handleTutorialProgressionChange();
}

void GameViewModel::completeTutorialStep(int step) {
    if (const auto parsed = tutorialStepFromRawValue(step)) completeTutorialStep(*parsed);
}

void GameViewModel::advanceTutorialStep() {
    // Reaching the end this way does not mark onboarding as completed.
    modifyOnboardingState([](OnboardingState& state) { state.tutorial.advance(); });
    handleTutorialProgressionChange();
}

void GameViewModel::evaluateAndProgressTutorial() {
    const TutorialStep step = currentTutorialStep();
    if (step == TutorialStep::completed) return;
    if (!TutorialStateMachine::isStepSatisfied(step, *engine_, GameWorldEngine::localPlayerID)) return;
    completeTutorialStep(step);
}

void GameViewModel::skipTutorial() {
    // Marks everything done; a player who chose no playstyle becomes an explorer.
    modifyOnboardingState([](OnboardingState& state) { state.skipOnboarding(); });
    onboardingUI().setIsShowingTutorialOverlay(false);
    setStatusBanner("Tutorial skipped • Welcome to Tessavo Sandbox!");
    bumpStateVersion();
    saveWorldSnapshot();
    announceOnboardingChange();
}

void GameViewModel::claimStarterQuestReward(const QString& questID) {
    OnboardingState copy = engine_->onboardingState();
    const auto reward = copy.claimQuestReward(questID.toStdString());
    engine_->setOnboardingState(std::move(copy));
    // An unknown, unfinished or already claimed quest: nothing to tell.
    if (!reward) return;
    setStatusBanner("🏆 Starter milestone recorded!");
    bumpStateVersion();
    saveWorldSnapshot();
    announceOnboardingChange();
}

void GameViewModel::handleTutorialProgressionChange() {
    const TutorialStep step = currentTutorialStep();
    setStatusBanner(step == TutorialStep::completed
                        ? "🎉 Onboarding tutorial complete! Your territory is live on the shard."
                        : "Step Completed: " + title(step));
    bumpStateVersion();
    saveWorldSnapshot();
    announceOnboardingChange();
}

void GameViewModel::announceOnboardingChange() {
    emit onboardingChanged();
    // The engine's setter may have granted a playstyle's starting bonus.
    emit localPlayerChanged();
}

// ---- QML forms ---------------------------------------------------------------------------------------------

QObject* GameViewModel::qmlOnboardingUI() const { return &onboardingUI(); }
QVariantMap GameViewModel::qmlOnboardingState() const { return toQmlValue(Json(onboardingState())).toMap(); }

QString GameViewModel::qmlSelectedPlaystyle() const {
    const auto style = selectedPlaystyle();
    return style ? toQmlText(rawValue(*style)) : QString();
}

QVariantList GameViewModel::qmlActiveStarterQuests() const { return toQmlList(activeStarterQuests()); }
int GameViewModel::qmlCurrentTutorialStep() const { return static_cast<int>(rawValue(currentTutorialStep())); }
QString GameViewModel::qmlCurrentTutorialStepTitle() const { return QString::fromStdString(title(currentTutorialStep())); }
QVariantList GameViewModel::qmlAvailableSafeOrigins() const { return toQmlList(availableSafeOrigins()); }

} // namespace tessavo
