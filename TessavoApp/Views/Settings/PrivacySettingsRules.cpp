#include "Views/Settings/PrivacySettingsRules.h"

namespace tessavo::privacysheet {

StandardColors standardColors(bool dark) {
    if (dark) return {QColor(100, 210, 255), QColor(255, 159, 10), QColor(255, 69, 58)};
    return {QColor(50, 173, 230), QColor(255, 149, 0), QColor(255, 59, 48)};
}

bool isDark(const std::optional<ColorScheme>& preferred, bool systemDark) {
    return preferred ? *preferred == ColorScheme::dark : systemDark;
}

std::string previewNameForRivals(const PlayerPrivacySettings& settings, const PlayerState& localPlayer) {
    return settings.effectiveDisplayName(localPlayer, std::string(previewViewerID), DiplomaticRelation::neutral);
}

std::string zoneBadge(std::size_t zoneCount) { return std::to_string(zoneCount) + " Zones"; }

std::array<FairPlayRow, 3> fairPlayRows(std::size_t zoneCount) {
    return {{
        {"Speed Anomaly Filter", "Enforces 35 km/h human walking speed limit and detects teleportation jumps.",
         "<= 35 km/h", "safetyGreen", "cyan"},
        {"Stationary Jitter Tolerance", "Tolerates indoor GPS drift (< 15m) without false claims or unfair penalties.",
         "15m Buffer", "cyan", "cyan"},
        {"Restricted Safe Zones", "Prevents interactions in active military, airport, or private property locations.",
         zoneBadge(zoneCount), "orange", "orange"},
    }};
}

const std::array<AlertRow, 3>& alertRows() {
    static const std::array<AlertRow, 3> rows{{
        {GameNotificationCategory::borderContest, "Border Contests & Attacks \u2694\uFE0F",
         "Notify when a rival faction contests your frontier tiles"},
        {GameNotificationCategory::tradeOffer, "Diplomatic Trade Offers \U0001F91D",
         "Notify when an ally proposes or updates a trade route"},
        {GameNotificationCategory::bankCapFull, "24-Hour Bank Cap Full \u2B21",
         "Notify when reserve HX reaches maximum capacity"},
    }};
    return rows;
}

bool isOptedIn(const PlayerPrivacySettings& settings, GameNotificationCategory category) {
    switch (category) {
    case GameNotificationCategory::borderContest: return settings.optInBorderContestAlerts;
    case GameNotificationCategory::tradeOffer: return settings.optInTradeOfferAlerts;
    case GameNotificationCategory::bankCapFull: return settings.optInBankCapAlerts;
    }
    return false;
}

std::vector<std::string> blockedPlayerList(const std::set<std::string>& blocked) {
    return {blocked.begin(), blocked.end()};
}

} // namespace tessavo::privacysheet
