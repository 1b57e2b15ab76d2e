// Onboarding and the tutorial: the first-run flow, the playstyle, the safe origin and the tutorial's steps.

#include "ViewModels/OnboardingPart.h"

#include "ViewModels/GameViewModel.h"

#include "Models/Onboarding/SafeOriginPicker.h"
#include "ViewModels/OnboardingUIState.h"
#include "ViewModels/QmlValues.h"

#include <QLoggingCategory>

#include <utility>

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

OnboardingPart::OnboardingPart(GameViewModel& viewModel, QObject* parent)
    : QObject(parent), viewModel_(viewModel) {
    // The first-run screens also set the shared flags themselves, which tell only real changes.
    connect(&ui(), &OnboardingUIState::isShowingFlowChanged, this, &OnboardingPart::isShowingFlowChanged);
    connect(&ui(), &OnboardingUIState::isShowingTutorialOverlayChanged, this,
            &OnboardingPart::isShowingTutorialOverlayChanged);
    for (const auto moved : {&GameViewModel::candidateHomeBaseHexChanged, &GameViewModel::anchorCoordinateChanged})
        connect(&viewModel_, moved, this, &OnboardingPart::availableSafeOriginsChanged);
}

void OnboardingPart::recheckWorldProgress() {
    // Most commands move the world's progress (its event log at least) but not the onboarding.
    const OnboardingState now = state();
    // Stored before any signal goes out: a reader may change the progress again, and is told in turn.
    const std::optional<OnboardingState> before = std::exchange(told_, now);
    if (before && *before == now) return;
    const auto moved = [&](auto read) { return !before || read(*before) != read(now); };
    if (moved([](const OnboardingState& s) { return s.selectedPlaystyle; })) emit selectedPlaystyleChanged();
    if (moved([](const OnboardingState& s) { return s.starterQuests; })) emit activeStarterQuestsChanged();
    if (moved([](const OnboardingState& s) { return s.tutorial.currentStep; })) emit currentTutorialStepChanged();
    if (moved([](const OnboardingState& s) { return s.tutorial.progressFraction(); }))
        emit tutorialProgressFractionChanged();
    emit stateChanged();
}

// ---- State -------------------------------------------------------------------------------------------------

OnboardingUIState& OnboardingPart::ui() const { return OnboardingUIState::shared(); }

bool OnboardingPart::isShowingFlow() const { return ui().isShowingFlow(); }

void OnboardingPart::setIsShowingFlow(bool value) { ui().setIsShowingFlow(value); }

bool OnboardingPart::isShowingTutorialOverlay() const {
    return OnboardingUIState::isTutorialOverlayEnabled && ui().isShowingTutorialOverlay();
}

void OnboardingPart::setIsShowingTutorialOverlay(bool value) { ui().setIsShowingTutorialOverlay(value); }

const OnboardingState& OnboardingPart::state() const { return viewModel_.engine().onboardingState(); }

void OnboardingPart::setState(OnboardingState state) {
    viewModel_.engine().setOnboardingState(std::move(state));
    announceChange();
}

void OnboardingPart::modifyState(const std::function<void(OnboardingState&)>& change) {
    OnboardingState copy = viewModel_.engine().onboardingState();
    change(copy);
    viewModel_.engine().setOnboardingState(std::move(copy));
}

std::vector<SafeOriginOption> OnboardingPart::availableSafeOrigins() const {
    return SafeOriginPicker::generateOptions(viewModel_.candidateHomeBaseHex(), viewModel_.anchorCoordinate(),
                                             HexCoordinate::activeScalePreset.load());
}

// ---- The first-run flow ------------------------------------------------------------------------------------

void OnboardingPart::startOnboardingFlow() {
    ui().setIsShowingFlow(true);
    ui().setIsShowingTutorialOverlay(true);
}

void OnboardingPart::selectPlaystyle(Playstyle style) {
    // Replaces any quests of an earlier choice.
    modifyState([style](OnboardingState& state) { state.selectPlaystyle(style); });
    viewModel_.setStatusBanner("Selected " + displayName(style) + " • " + subtitle(style));
    viewModel_.bumpStateVersion();
    viewModel_.saveWorldSnapshot();
    announceChange();
}

void OnboardingPart::selectPlaystyle(const QString& style) {
    if (const auto parsed = fromRawValue<Playstyle>(style.toStdString())) selectPlaystyle(*parsed);
}

void OnboardingPart::selectSafeHomeOrigin(const SafeOriginOption& option) {
    modifyState([&option](OnboardingState& state) { state.selectSafeOrigin(option); });
    ui().setSelectedOrigin(option);
    viewModel_.setCandidateHomeBaseHex(option.coordinate);
    viewModel_.setStatusBanner(option.isPrivacySafe ? "Privacy-safe origin set: " + option.title
                                         : "Exact residential location selected (Unblurred)");
    viewModel_.rebuildPlacementPreviewTiles();
    viewModel_.bumpStateVersion();
    // Not saved here: the choice is saved with the world once the base is placed.
    announceChange();
}

void OnboardingPart::selectSafeHomeOrigin(const QVariant& option) {
    if (const auto parsed = recordFromQml<SafeOriginOption>(option, "a home-base origin")) selectSafeHomeOrigin(*parsed);
}

void OnboardingPart::confirmSafeOriginPlacement(const SafeOriginOption& option) {
    selectSafeHomeOrigin(option);
    // The first step is done only when the base was really placed: a refused placement shows its own error
    // and leaves the tutorial where it was.
    if (!viewModel_.confirmHomeBasePlacement()) return;
    if (currentTutorialStep() != TutorialStep::claimHub) return;
    modifyState([](OnboardingState& state) { state.completeTutorialStep(TutorialStep::claimHub); });
    handleTutorialProgressionChange();
}

void OnboardingPart::confirmSafeOriginPlacement(const QVariant& option) {
    if (const auto parsed = recordFromQml<SafeOriginOption>(option, "a home-base origin"))
        confirmSafeOriginPlacement(*parsed);
}

// ---- The tutorial ------------------------------------------------------------------------------------------

void OnboardingPart::completeTutorialStep(TutorialStep step) {
    // Any step may be marked; only the current one moves the tutorial on.
    modifyState([step](OnboardingState& state) { state.completeTutorialStep(step); });
    handleTutorialProgressionChange();
}

void OnboardingPart::completeTutorialStep(int step) {
    if (const auto parsed = tutorialStepFromRawValue(step)) completeTutorialStep(*parsed);
}

void OnboardingPart::advanceTutorialStep() {
    // Reaching the end this way does not mark onboarding as completed.
    modifyState([](OnboardingState& state) { state.tutorial.advance(); });
    handleTutorialProgressionChange();
}

void OnboardingPart::evaluateAndProgressTutorial() {
    const TutorialStep step = currentTutorialStep();
    if (step == TutorialStep::completed) return;
    if (!TutorialStateMachine::isStepSatisfied(step, viewModel_.engine(), GameWorldEngine::localPlayerID)) return;
    completeTutorialStep(step);
}

void OnboardingPart::skipTutorial() {
    // Marks everything done; a player who chose no playstyle becomes an explorer.
    modifyState([](OnboardingState& state) { state.skipOnboarding(); });
    ui().setIsShowingTutorialOverlay(false);
    viewModel_.setStatusBanner("Tutorial skipped • Welcome to Tessavo Sandbox!");
    viewModel_.bumpStateVersion();
    viewModel_.saveWorldSnapshot();
    announceChange();
}

void OnboardingPart::claimStarterQuestReward(const QString& questID) {
    auto& engine = viewModel_.engine();
    OnboardingState copy = engine.onboardingState();
    const auto reward = copy.claimQuestReward(questID.toStdString());
    engine.setOnboardingState(std::move(copy));
    // An unknown, unfinished or already claimed quest: nothing to tell.
    if (!reward) return;
    viewModel_.setStatusBanner("🏆 Starter milestone recorded!");
    viewModel_.bumpStateVersion();
    viewModel_.saveWorldSnapshot();
    announceChange();
}

void OnboardingPart::handleTutorialProgressionChange() {
    const TutorialStep step = currentTutorialStep();
    viewModel_.setStatusBanner(step == TutorialStep::completed
                        ? "🎉 Onboarding tutorial complete! Your territory is live on the shard."
                        : "Step Completed: " + title(step));
    viewModel_.bumpStateVersion();
    viewModel_.saveWorldSnapshot();
    announceChange();
}

void OnboardingPart::announceChange() {
    recheckWorldProgress();
    // The engine's setter may have granted a playstyle's starting bonus.
    emit viewModel_.localPlayerChanged();
}

// ---- QML forms ---------------------------------------------------------------------------------------------

QObject* OnboardingPart::qmlUI() const { return &ui(); }
QVariantMap OnboardingPart::qmlState() const { return toQmlValue(Json(state())).toMap(); }

QString OnboardingPart::qmlSelectedPlaystyle() const {
    const auto style = selectedPlaystyle();
    return style ? toQmlText(rawValue(*style)) : QString();
}

QVariantList OnboardingPart::qmlActiveStarterQuests() const { return toQmlList(activeStarterQuests()); }
int OnboardingPart::qmlCurrentTutorialStep() const { return static_cast<int>(rawValue(currentTutorialStep())); }
QString OnboardingPart::qmlCurrentTutorialStepTitle() const { return QString::fromStdString(title(currentTutorialStep())); }
QVariantList OnboardingPart::qmlAvailableSafeOrigins() const { return toQmlList(availableSafeOrigins()); }

} // namespace tessavo
