/*
 * Runs first-run onboarding: a linear tutorial of four working steps followed by a terminal one,
 * plus the starter quests of a chosen playstyle. TutorialStateMachine keeps a current step and a
 * set of finished steps, and OnboardingState wraps it, adding the quest list and the flags that
 * say whether onboarding is over. Wording for each step comes from one constant table indexed by
 * the step's raw value. isStepSatisfied only answers whether the world meets a step; it moves
 * nothing, so a caller has to follow it with completeTutorialStep. Both state types are saved and
 * loaded as keyed JSON.
 */
#include "Models/Onboarding/OnboardingState.h"

#include "Foundation/Keyed.h"
#include "Models/WorldTileQuery.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace tessavo {

namespace {

// Rows are filled by position and five neighbouring columns share a type, so swapping two texts
// would still compile.
struct StepRow {
    TutorialStep step;
    std::string_view title, shortLabel, systemIcon, objectiveDescription, tacticalHint;
};

// Must stay in enum order without gaps, because row() finds an entry by position and not by
// comparing the step field.
const std::array<StepRow, 5> kSteps{{
    {TutorialStep::claimHub, "Claim Home Base", "Claim Hub", "star.circle.fill",
     "Establish your civilization's Home Base. Tap the map to select a tile and confirm your foundation.",
     "Tip: Using a recommended privacy-safe offset ensures your exact residential address remains private."},
    {TutorialStep::marchAdjacent, "Expand via N-1 March", "N-1 March", "arrow.up.right.circle.fill",
     "Expand outward! Project power from your 2+ HX tile into an adjacent wild tile (leaving 1 HX behind).",
     "Tip: Tiles need at least 2 HX to march. The marching HX claims the target and 1 HX stays behind."},
    {TutorialStep::reinforceTile, "Stack Territory (+1 HX)", "Stack", "square.stack.3d.up.fill",
     "Spend Reserve HX to stack a tile's power and 3D height (+1 HX) to strengthen defenses.",
     "Tip: Every tile you own generates +1 Reserve HX every 1-minute tick."},
    {TutorialStep::buildWatchtower, "Build Starter Watchtower", "Watchtower", "building.2.crop.circle.fill",
     "Construct a Watchtower improvement on an owned tile to expand fog-of-war vision and secure your borders.",
     "Tip: Watchtowers push back fog-of-war by an extra vision ring, revealing distant resources."},
    {TutorialStep::completed, "Tutorial Completed", "Done", "checkmark.seal.fill",
     "Congratulations! Your civilization is established. Embark on Stride walks, gather resources, or expand.",
     "Tip: Start a Stride walk to explore the neighborhood for free (0 HX cost) and discover new hexes!"},
}};

// Raw values start at 1 and array positions at 0: buildWatchtower is 4 and reads position 3. The
// step must be one of the five declared values, as the index is not checked.
const StepRow& row(TutorialStep step) { return kSteps[static_cast<std::size_t>(rawValue(step) - 1)]; }

// Returns a pointer into the vector, or nullptr for an unknown id; the first match wins. The
// pointer is good only until the list is replaced, as selectPlaystyle does, so use it at once.
StarterQuest* findQuest(std::vector<StarterQuest>& quests, const std::string& questID) {
    const auto it = std::find_if(quests.begin(), quests.end(), [&](const StarterQuest& q) { return q.id == questID; });
    return it == quests.end() ? nullptr : &*it;
}

} // namespace

// Includes the terminal step, so it yields five entries while totalTutorialSteps is 4.
std::vector<TutorialStep> allTutorialSteps() {
    std::vector<TutorialStep> steps;
    for (const auto& r : kSteps) steps.push_back(r.step);
    return steps;
}

std::string title(TutorialStep step) { return std::string(row(step).title); }
std::string shortLabel(TutorialStep step) { return std::string(row(step).shortLabel); }
std::string systemIcon(TutorialStep step) { return std::string(row(step).systemIcon); }
std::string objectiveDescription(TutorialStep step) { return std::string(row(step).objectiveDescription); }
std::string tacticalHint(TutorialStep step) { return std::string(row(step).tacticalHint); }

void to_json(Json& j, const TutorialStep& step) { j = rawValue(step); }

// Accepts 1 to 5 only; a stored 0 or 6 throws instead of falling back to some step.
void from_json(const ParsedJson& j, TutorialStep& step) {
    const std::int64_t raw = keyed::decodeValue<keyed::AnyInteger>(j);
    const auto decoded = tutorialStepFromRawValue(raw);
    if (!decoded) throw DecodingError("Cannot initialize TutorialStep from invalid raw value " + std::to_string(raw) + ".");
    step = *decoded;
}

// Each finished working step is worth a quarter, in whatever order it was finished: claimHub and
// reinforceTile give 2 * 0.25 = 0.5. The terminal step can be in the set without being current, so
// it is left out of the count.
double TutorialStateMachine::progressFraction() const {
    if (isCompleted()) return 1.0;
    const auto working = std::count_if(completedSteps.begin(), completedSteps.end(),
                                       [](TutorialStep s) { return s != TutorialStep::completed; });
    return std::min(static_cast<double>(working) * 0.25, 1.0);
}

// Finishing buildWatchtower makes completed the current step but does not put completed into the
// set; skipTutorial does put it there.
void TutorialStateMachine::advance() {
    if (isCompleted()) return;
    completedSteps.insert(currentStep);
    currentStep = nextStep(currentStep).value_or(TutorialStep::completed);
}

// Marking a later step early leaves the current one in place: with claimHub current, completing
// reinforceTile only adds it to the set. Completing the terminal step while it is current stays
// there, since nextStep has no value for 6.
void TutorialStateMachine::completeStep(TutorialStep step) {
    completedSteps.insert(step);
    if (step == currentStep) currentStep = nextStep(currentStep).value_or(TutorialStep::completed);
}

void TutorialStateMachine::skipTutorial() {
    for (auto step : allTutorialSteps()) completedSteps.insert(step);
    currentStep = TutorialStep::completed;
}

void TutorialStateMachine::reset() {
    currentStep = TutorialStep::claimHub;
    completedSteps.clear();
}

// Judges the present state of the world and not how it came about: two owned tiles satisfy
// marchAdjacent however they were gained. claimHub needs both a placed home base and at least one
// tile owned by the player.
bool TutorialStateMachine::isStepSatisfied(TutorialStep step, const WorldTileQuery& engine,
                                           const std::string& playerID) {
    const auto tiles = engine.ownedTiles(playerID);
    switch (step) {
    case TutorialStep::claimHub: return engine.hasPlacedHomeBase() && !tiles.empty();
    case TutorialStep::marchAdjacent: return tiles.size() >= 2;
    case TutorialStep::reinforceTile:
        return std::any_of(tiles.begin(), tiles.end(), [](const HexTile& t) { return t.hx > 1; });
    case TutorialStep::buildWatchtower:
        // Any structure counts: no structure kind is called a watchtower any more.
        return std::any_of(tiles.begin(), tiles.end(), [](const HexTile& t) { return t.improvement.has_value(); });
    case TutorialStep::completed: return true;
    }
    return false;
}

void to_json(Json& j, const TutorialStateMachine& m) {
    j = Json::object();
    keyed::put(j, "currentStep", m.currentStep);
    keyed::put(j, "completedSteps", m.completedSteps);
}

// The two fields are read independently; neither is derived from the other.
void from_json(const ParsedJson& j, TutorialStateMachine& m) {
    m.currentStep = keyed::required<TutorialStep>(j, "currentStep");
    m.completedSteps = keyed::required<std::set<TutorialStep>>(j, "completedSteps");
}

void OnboardingState::selectPlaystyle(Playstyle style) {
    selectedPlaystyle = style;
    starterQuests = initialStarterQuests(style);
}

// Go through here rather than through tutorial directly: the state machine knows nothing of
// hasCompletedOnboarding. The flag is only ever raised here, never lowered.
void OnboardingState::completeTutorialStep(TutorialStep step) {
    tutorial.completeStep(step);
    if (tutorial.isCompleted()) hasCompletedOnboarding = true;
}

// Empty for an unknown id as well as for a quest that is unfinished or already claimed. The quest
// is marked claimed before the reward is returned, so the caller must credit it; a second call
// will not return it again.
std::optional<StarterQuest::Reward> OnboardingState::claimQuestReward(const std::string& questID) {
    auto* quest = findQuest(starterQuests, questID);
    return quest ? quest->claim() : std::nullopt;
}

void OnboardingState::updateQuestProgress(const std::string& questID, std::int64_t count) {
    if (auto* quest = findQuest(starterQuests, questID)) quest->updateProgress(count);
}

void OnboardingState::skipOnboarding() {
    tutorial.skipTutorial();
    hasCompletedOnboarding = true;
    hasDismissedWelcome = true;
    // The guard matters because selectPlaystyle rebuilds the quest list, which would wipe progress
    // made under a style already chosen.
    if (!selectedPlaystyle) selectPlaystyle(Playstyle::explorer);
}

void to_json(Json& j, const OnboardingState& s) {
    j = Json::object();
    keyed::put(j, "hasCompletedOnboarding", s.hasCompletedOnboarding);
    keyed::putOptional(j, "selectedPlaystyle", s.selectedPlaystyle);
    keyed::putOptional(j, "selectedOriginOption", s.selectedOriginOption);
    keyed::put(j, "tutorial", s.tutorial);
    keyed::put(j, "starterQuests", s.starterQuests);
    keyed::put(j, "hasDismissedWelcome", s.hasDismissedWelcome);
}

void from_json(const ParsedJson& j, OnboardingState& s) {
    s.hasCompletedOnboarding = keyed::required<bool>(j, "hasCompletedOnboarding");
    s.selectedPlaystyle = keyed::optional<Playstyle>(j, "selectedPlaystyle");
    s.selectedOriginOption = keyed::optional<SafeOriginOption>(j, "selectedOriginOption");
    s.tutorial = keyed::required<TutorialStateMachine>(j, "tutorial");
    s.starterQuests = keyed::required<std::vector<StarterQuest>>(j, "starterQuests");
    s.hasDismissedWelcome = keyed::required<bool>(j, "hasDismissedWelcome");
}

} // namespace tessavo
