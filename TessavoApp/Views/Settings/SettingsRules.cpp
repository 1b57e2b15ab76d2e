#include "Views/Settings/SettingsRules.h"

#include <algorithm>
#include <cmath>

namespace tessavo::settings {

namespace {

// Truncation that a product like 0.35 * 100 = 34.999... does not push one whole below the intended value.
constexpr double truncationSlack = 1e-9;

std::string upperCased(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c); });
    return out;
}

std::int64_t truncated(double value) {
    if (!std::isfinite(value)) return 0;
    return static_cast<std::int64_t>(std::trunc(value + (value >= 0 ? truncationSlack : -truncationSlack)));
}

} // namespace

std::vector<SettingsCard> cardOrder(bool developerModeUnlocked) {
    std::vector<SettingsCard> cards;
    if (developerModeUnlocked)
        cards.push_back({"developerTools", "Developer & Testing Tools", "wrench.and.screwdriver.fill"});
    cards.push_back({"mapAndDisplay", "Map & Display", "map.fill"});
    cards.push_back({"audioAndFeel", "Audio & Feel", "speaker.wave.2.fill"});
    cards.push_back({"playerAndFaction", "Player & Faction", "person.crop.circle.badge.checkmark"});
    return cards;
}

std::string pitchReadout(double pitch) { return std::to_string(truncated(pitch)) + "°"; }

double snappedPitch(double pitch) {
    if (!std::isfinite(pitch)) return flatCameraPitch;
    return std::clamp(std::round(pitch), 0.0, maximumCameraPitch);
}

bool isFlatPresetSelected(double pitch) { return pitch <= 5; }

bool isTiltedPresetSelected(double pitch) { return std::abs(pitch - tiltedCameraPitch) < 2; }

double snappedVolume(double volume) {
    if (!std::isfinite(volume)) return 0;
    const double step = std::clamp(std::round(volume * volumeSteps), 0.0, double(volumeSteps));
    return step / volumeSteps;
}

std::string volumePercentText(double volume) { return std::to_string(truncated(volume * 100)) + "%"; }

bool isTestChimeEnabled(double effectiveVolume) { return effectiveVolume > testChimeMinimumVolume; }

std::string_view muteSymbol(bool muted) { return muted ? "speaker.slash.fill" : "speaker.wave.3.fill"; }

std::string_view muteTint(bool muted) { return muted ? "hostileCrimson" : "electricCyanText"; }

std::string_view hapticsTint(bool hapticsEnabled) { return hapticsEnabled ? "electricCyanText" : "textSecondary"; }

std::vector<DeveloperToolRow> developerToolRows(std::int64_t turnIncome) {
    return {
        {DeveloperTool::fastForward, "fastForward", "clock.badge.checkmark.fill", "Fast-Forward +1 Tick (1m)",
         "Collects income (+" + std::to_string(turnIncome) + " HX) and advances tick clock", ""},
        {DeveloperTool::grantReserve, "grantReserve", "hexagon.fill", "Grant +10 Reserve HX",
         "Instantly adds power for tactical moves & upgrades", ""},
        {DeveloperTool::simulateStride, "simulateStride", "figure.walk", "Simulate Stride Step (IRL Walk)",
         "Walks 1 hex forward, testing discovery and auto-claim", ""},
        {DeveloperTool::spawnRival, "spawnRival", "flag.badge.ellipsis", "Spawn AI Rival Faction Nearby",
         "Seeds a rival faction for diplomacy & combat testing", ""},
        {DeveloperTool::spawnRaider, "spawnRaider", "flame.fill", "Spawn Raider Faction Nearby",
         "Seeds an aggressive At-War Raider AI horde (2–4 hexes away)", ""},
        {DeveloperTool::clearPlayerData, "clearPlayerData", "person.crop.circle.badge.xmark", "Clear Player Data",
         "Resets this device like a fresh install and removes your backend identity", "sovereignGold"},
        {DeveloperTool::resetServer, "resetServer", "arrow.counterclockwise.circle.fill", "Reset Server",
         "Wipes all players and territories globally for a pristine new world", "hostileCrimson"},
    };
}

std::string colorLine(std::string_view factionHex, std::string_view avatarHex) {
    return "Region: " + upperCased(factionHex) + " • Avatar: " + upperCased(avatarHex);
}

std::vector<SummaryRow> summaryRows(std::int64_t ownedTiles, std::int64_t reserveHX, std::int64_t turnIncome,
                                    std::int64_t wood, std::int64_t stone, std::int64_t water) {
    std::string resources = "🪵 ";
    resources += std::to_string(wood);
    resources += "  🪨 ";
    resources += std::to_string(stone);
    resources += "  💧 ";
    resources += std::to_string(water);
    std::string reserve = "⬡ ";
    reserve += std::to_string(reserveHX);
    reserve += " HX";
    std::string income = "+";
    income += std::to_string(turnIncome);
    income += " HX / tick";
    return {
        {"Owned Territory", std::to_string(ownedTiles) + " Hexes"},
        {"Reserve HX", std::move(reserve)},
        {"Tick Income", std::move(income)},
        {"Resources", std::move(resources)},
    };
}

} // namespace tessavo::settings
