#include "Views/Onboarding/FirstRunRules.h"

#include "Views/HUD/StandardColors.h"

#include <cctype>
#include <cstdint>

namespace tessavo::firstrun {

std::string flowPage(int stepIndex) {
    switch (stepIndex) {
    case 0: return "welcome";
    case 1: return "safeOrigin";
    case 2: return "playstyle";
    default: return "summary";
    }
}

FlowNavigation flowNavigation(int stepIndex) {
    FlowNavigation navigation;
    navigation.showsBack = stepIndex >= 1;
    if (stepIndex > 2) {
        navigation.forwardTitle = "Launch Empire";
        navigation.forwardSymbol = "paperplane.fill";
        navigation.gradientStart = StandardColors::green();
        navigation.gradientEnd = standardTeal();
    } else {
        navigation.forwardTitle = "Continue";
        navigation.forwardSymbol = "arrow.right";
        navigation.gradientStart = StandardColors::cyan();
        navigation.gradientEnd = standardBlue();
    }
    return navigation;
}

std::vector<bool> litSegments(int count, int lastLit) {
    std::vector<bool> segments;
    segments.reserve(static_cast<std::size_t>(std::max(0, count)));
    for (int i = 0; i < count; ++i) segments.push_back(i <= lastLit);
    return segments;
}

const std::vector<PillarRow>& welcomePillars() {
    static const std::vector<PillarRow> rows{
        {"cube.transparent.fill", StandardColors::cyan(), "#1 Tactile 3D Diorama",
         "Crisp hexagonal prisms woven over real-world satellite maps at 60–120fps."},
        {"shield.checkered", StandardColors::red(), "#2 Territorial Tension",
         "High-stakes diplomacy, border encirclement, and N-1 tactical marches."},
        {"figure.walk", StandardColors::green(), "#3 Real-World Wanderlust",
         "Free 0-HX Stride GPS walks uncover fog and discover natural terrain resources."},
    };
    return rows;
}

QColor originAccent(const SafeOriginOption& option) {
    return option.isPrivacySafe ? StandardColors::cyan() : StandardColors::red();
}

std::vector<SummaryRow> summaryRows(const std::optional<SafeOriginOption>& origin, std::optional<Playstyle> style) {
    std::vector<SummaryRow> rows;
    rows.push_back(origin ? SummaryRow{"Home Origin", origin->title, origin->iconName}
                          : SummaryRow{"Home Origin", "Neighborhood Offset", "shield.fill"});
    switch (style.value_or(Playstyle::explorer)) {
    case Playstyle::builder: rows.push_back({"Playstyle", "Builder", "hammer.fill"}); break;
    case Playstyle::strategist: rows.push_back({"Playstyle", "Strategist", "shield.lefthalf.filled"}); break;
    case Playstyle::explorer: rows.push_back({"Playstyle", "Explorer", "figure.walk"}); break;
    }
    rows.push_back({"Starting Balance", "⬡1 Home Base + 3 Reserve HX", "hexagon.fill"});
    return rows;
}

QColor colorFromHex(std::string_view text) {
    const auto isAlphanumeric = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
    while (!text.empty() && !isAlphanumeric(text.front())) text.remove_prefix(1);
    while (!text.empty() && !isAlphanumeric(text.back())) text.remove_suffix(1);

    std::string_view digits = text;
    if (digits.size() >= 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) digits.remove_prefix(2);
    std::uint64_t value = 0;
    for (const char c : digits) {
        const int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                          : (c >= 'a' && c <= 'f')                    ? c - 'a' + 10
                          : (c >= 'A' && c <= 'F')                    ? c - 'A' + 10
                                                                      : -1;
        if (digit < 0) break;
        // Only 6- and 8-character texts are used; the mask keeps a long run of digits from overflowing.
        value = ((value << 4) | static_cast<std::uint64_t>(digit)) & 0xFFFFFFFFu;
    }

    const auto channel = [value](int shift) { return static_cast<int>((value >> shift) & 0xFF); };
    switch (text.size()) {
    case 8: return QColor(channel(16), channel(8), channel(0), channel(24));
    case 6: return QColor(channel(16), channel(8), channel(0), 255);
    default: return QColor(0, 229, 255, 255);
    }
}

TutorialCard tutorialCard(TutorialStep step) {
    TutorialCard card;
    if (step == TutorialStep::completed) {
        card.isGraduation = true;
        return card;
    }
    const auto number = rawValue(step);  // claimHub is step 1
    card.badgeText =
        "STEP " + std::to_string(number) + " OF " + std::to_string(TutorialStateMachine::totalTutorialSteps);
    card.systemIcon = systemIcon(step);
    card.title = title(step);
    card.objective = objectiveDescription(step);
    card.hint = tacticalHint(step);
    card.segments = litSegments(static_cast<int>(TutorialStateMachine::totalTutorialSteps), static_cast<int>(number) - 1);
    return card;
}

bool offersOnboardingFlow(bool isPlacingHomeBase, bool hasPlacedHomeBase, bool hasCompletedOnboarding) {
    return isPlacingHomeBase && !hasPlacedHomeBase && !hasCompletedOnboarding;
}

} // namespace tessavo::firstrun
