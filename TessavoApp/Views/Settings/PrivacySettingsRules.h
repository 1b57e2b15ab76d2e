#pragma once

// The rules of the privacy and player-safety sheet that decide a text, a colour or a list, as plain functions
// over plain values. The sheet keeps its own fixed dark look; only the desktop's standard colours (cyan, orange,
// red) follow the appearance the game's theme forces on it.

#include "Services/AppThemeMode.h"
#include "Services/Privacy/GameNotificationTrigger.h"
#include "Services/Privacy/PlayerPrivacySettings.h"

#include <QColor>

#include <array>
#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tessavo::privacysheet {

// The stranger whose view the name preview shows: not allied, neutral.
inline constexpr const char* previewViewerID = "rival-faction-99";

struct StandardColors {
    QColor cyan;
    QColor orange;
    QColor red;
};
StandardColors standardColors(bool dark);

// Forced by the theme, else the desktop's own.
bool isDark(const std::optional<ColorScheme>& preferred, bool systemDark);

// The local player's name as a neutral stranger sees it under the settings.
std::string previewNameForRivals(const PlayerPrivacySettings& settings, const PlayerState& localPlayer);

// The count of restricted zones followed by " Zones".
std::string zoneBadge(std::size_t zoneCount);

// The three fair-play rows; the first two badges are fixed texts, not the detector's settings.
struct FairPlayRow {
    std::string title;
    std::string description;
    std::string badge;
    std::string circleColor;  // "safetyGreen", "cyan" or "orange"
    std::string badgeColor;   // "cyan" or "orange"
};
std::array<FairPlayRow, 3> fairPlayRows(std::size_t zoneCount);

struct AlertRow {
    GameNotificationCategory category;
    std::string title;
    std::string description;
};
const std::array<AlertRow, 3>& alertRows();
bool isOptedIn(const PlayerPrivacySettings& settings, GameNotificationCategory category);

// The blocked identifiers as the list shows them, in the set's own order.
std::vector<std::string> blockedPlayerList(const std::set<std::string>& blocked);

} // namespace tessavo::privacysheet
