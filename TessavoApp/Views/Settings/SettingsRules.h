#pragma once

// The settings sheet's rules that decide a text, a selection or an enabled state, as plain functions over plain
// values. Colours are palette token names ("electricCyanText").

#include "Services/AppThemeMode.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tessavo::settings {

inline constexpr double maximumCameraPitch = 70;
inline constexpr double flatCameraPitch = 0;
inline constexpr double tiltedCameraPitch = 32;
// Volumes move in twentieths: 21 positions from 0 to 1.
inline constexpr int volumeSteps = 20;
// The test chime needs more than this effective volume.
inline constexpr double testChimeMinimumVolume = 0.05;

// ---- Cards ----
struct SettingsCard {
    std::string id;
    std::string title;
    std::string symbol;
    bool operator==(const SettingsCard&) const = default;
};
// Top to bottom: the developer tools first while unlocked, then map and display, audio and feel, player and
// faction.
std::vector<SettingsCard> cardOrder(bool developerModeUnlocked);

inline constexpr std::string_view tagline = "Tessavo • 3D Diorama & Live Stride";
inline constexpr std::string_view copiedVersionBanner = "Copied version info to clipboard";

// ---- Map and display ----
// The pitch as the readout shows it: whole degrees, truncated, then "°".
std::string pitchReadout(double pitch);
// A slider position: a whole degree from 0 to 70.
double snappedPitch(double pitch);
bool isFlatPresetSelected(double pitch);
bool isTiltedPresetSelected(double pitch);

// ---- Audio and feel ----
// A slider position: the nearest k/20 from 0 to 1 (computed as a quotient, never by repeated steps).
double snappedVolume(double volume);
// The volume as whole percent, truncated, then "%": 0.999 reads "99%".
std::string volumePercentText(double volume);
bool isTestChimeEnabled(double effectiveVolume);
std::string_view muteSymbol(bool muted);
std::string_view muteTint(bool muted);
std::string_view hapticsTint(bool hapticsEnabled);

// ---- Developer tools ----
enum class DeveloperTool {
    fastForward,
    grantReserve,
    simulateStride,
    spawnRival,
    spawnRaider,
    clearPlayerData,
    resetServer,
};
struct DeveloperToolRow {
    DeveloperTool tool;
    std::string id;
    std::string symbol;
    std::string title;
    std::string subtitle;
    // "" for the standard colours; the destructive rows take their accent.
    std::string accent;
    bool operator==(const DeveloperToolRow&) const = default;
};
// The seven buttons in order; the first subtitle carries the turn income.
std::vector<DeveloperToolRow> developerToolRows(std::int64_t turnIncome);

// ---- Player and faction ----
// "Region: #00E5FF • Avatar: #00E5FF", both upper-cased.
std::string colorLine(std::string_view factionHex, std::string_view avatarHex);
struct SummaryRow {
    std::string label;
    std::string value;
    bool operator==(const SummaryRow&) const = default;
};
std::vector<SummaryRow> summaryRows(std::int64_t ownedTiles, std::int64_t reserveHX, std::int64_t turnIncome,
                                    std::int64_t wood, std::int64_t stone, std::int64_t water);

} // namespace tessavo::settings
