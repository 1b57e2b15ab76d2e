#pragma once

// The rules of the first-run screens (onboarding flow, playstyle choice, tutorial card) that decide a text, a
// colour or a lit segment, as plain functions over plain values.

#include "Models/Onboarding/OnboardingState.h"
#include "Models/Onboarding/Playstyle.h"
#include "Models/Onboarding/SafeOriginOption.h"

#include <QColor>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessavo::firstrun {

// The standard blue and teal of the dark appearance, beside the HUD's standard colours.
inline QColor standardBlue() { return QColor(10, 132, 255); }
inline QColor standardTeal() { return QColor(64, 200, 224); }

// ---- Onboarding flow ----

inline constexpr int flowStepCount = 4;

// The page a step index shows: "welcome", "safeOrigin", "playstyle", or "summary" (3 and any other value).
std::string flowPage(int stepIndex);

// The navigation bar of a step: Back from the second step on; "Continue" until the summary, which launches.
struct FlowNavigation {
    bool showsBack = false;
    std::string forwardTitle;
    std::string forwardSymbol;
    QColor gradientStart;
    QColor gradientEnd;
};
FlowNavigation flowNavigation(int stepIndex);

// Segment i (0 ... count-1) is lit up to and including `lastLit`.
std::vector<bool> litSegments(int count, int lastLit);

struct PillarRow {
    std::string icon;
    QColor color;
    std::string title;
    std::string subtitle;
};
// The welcome page's three pillars.
const std::vector<PillarRow>& welcomePillars();

// An origin card's accent: cyan for a privacy-safe option, red for the exact residence.
QColor originAccent(const SafeOriginOption& option);

struct SummaryRow {
    std::string label;
    std::string value;
    std::string systemIcon;
};
// The summary page's rows for the origin chosen in the flow and the recorded playstyle.
std::vector<SummaryRow> summaryRows(const std::optional<SafeOriginOption>& origin, std::optional<Playstyle> style);

// ---- Playstyle selection ----

// The playstyle screen's own reading of a colour text: trimmed of non-alphanumerics at both ends, read as a
// hexadecimal number from its start (optional 0x), then 8 characters ARGB, 6 characters RGB, anything else
// the fallback cyan (0, 229, 255).
QColor colorFromHex(std::string_view text);

// ---- Tutorial card ----

struct TutorialCard {
    bool isGraduation = false;
    // "STEP n OF 4"
    std::string badgeText;
    std::string systemIcon;
    std::string title;
    std::string objective;
    std::string hint;
    // The four progress capsules: lit up to and including the current step.
    std::vector<bool> segments;
};
TutorialCard tutorialCard(TutorialStep step);

// ---- Presenting the flow ----

// The main screen offers the flow to a player still placing a first home base who has not finished onboarding.
bool offersOnboardingFlow(bool isPlacingHomeBase, bool hasPlacedHomeBase, bool hasCompletedOnboarding);

} // namespace tessavo::firstrun
