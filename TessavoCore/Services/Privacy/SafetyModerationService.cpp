/*
 * Keeps tile reports, unsafe-zone reports and blocked players in memory, and finds and masks
 * prohibited words in text. Filing a tile report can also file a zone report for the same tile,
 * and the tile queries then read that zone map. Tile reports accumulate, while the zone map holds
 * one report per tile. The text functions are independent of this state and work from a fixed word
 * list.
 */
#include "Services/Privacy/SafetyModerationService.h"

#include <algorithm>
#include <array>

namespace tessavo {

namespace {

// Lower-case ASCII only, so that matching works on the original bytes: a multi-byte UTF-8 sequence never
// matches and never shifts the positions that masking replaces.
constexpr std::array<std::string_view, 5> kProhibitedKeywords{
    "fuck", "wanker", "bastard", "horseshit", "douchebag",
};

// Unlike std::tolower this ignores the locale and accepts negative char values, so bytes of
// multi-byte characters pass through unchanged.
char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Position of the first ASCII-case-insensitive occurrence of `word` (lower case) at or after `from`.
std::size_t findIgnoringASCIICase(std::string_view text, std::string_view word, std::size_t from) {
    // An empty word must not match: it would be found at every position, and the masking loop,
    // which advances by the word's length, would never end.
    if (word.empty() || text.size() < word.size()) return std::string_view::npos;
    // The bound is written as a sum because a subtraction of unsigned sizes could wrap around. In
    // a text of 10 bytes a word of 6 is last tried at position 4, and a start beyond that finds
    // nothing.
    for (std::size_t i = from; i + word.size() <= text.size(); ++i) {
        bool match = true;
        for (std::size_t k = 0; k < word.size(); ++k) {
            if (asciiLower(text[i + k]) != word[k]) {
                match = false;
                break;
            }
        }
        if (match) return i;
    }
    return std::string_view::npos;
}

// The parts of a zone report that depend on the reason; submitTileReport adds the identity, tile,
// reporter and time.
struct ZoneReportTemplate {
    std::string name;
    PhysicalHazardType hazardType;
    HazardSeverity severity;
};

// The unsafe-zone report that a tile report of this reason also files, if any.
std::optional<ZoneReportTemplate> zoneReportFiledWith(TileReportReason reason) {
    const std::string flagged = "Flagged Hazard: ";
    switch (reason) {
    case TileReportReason::unsafePhysicalZone:
        return ZoneReportTemplate{flagged + std::string(displayName(reason)), PhysicalHazardType::other,
                                  HazardSeverity::warning};
    // The one reason whose zone report is filed as restricted, which is what
    // isTileRestrictedFromInteraction looks for. The other two that file a report only give a
    // warning.
    case TileReportReason::trespassingPrivateProperty:
        return ZoneReportTemplate{"Private Property", PhysicalHazardType::restrictedAccess, HazardSeverity::restricted};
    case TileReportReason::inaccessibleTerrain:
        return ZoneReportTemplate{flagged + std::string(displayName(reason)), PhysicalHazardType::steepCliff,
                                  HazardSeverity::warning};
    // These reasons concern content or conduct, or are unspecific, and file no zone report. They
    // are listed instead of using a default so that the compiler can warn about a new reason.
    case TileReportReason::offensiveContent:
    case TileReportReason::harassment:
    case TileReportReason::other:
        break;
    }
    return std::nullopt;
}

} // namespace

// A null clock is replaced by the system clock here, so the methods can use clock_ without a
// check. A null random source is kept as it is, and newIdentity deals with it on each call.
SafetyModerationService::SafetyModerationService(std::vector<TileReport> tileReports, UnsafeZoneMap unsafeZones,
                                                 std::set<std::string> blockedPlayerIDs,
                                                 std::shared_ptr<Clock> clock, std::shared_ptr<RandomSource> random)
    : tileReports_(std::move(tileReports)), unsafeZones_(std::move(unsafeZones)),
      blockedPlayerIDs_(std::move(blockedPlayerIDs)), clock_(clock ? std::move(clock) : SystemClock::shared()),
      random_(std::move(random)) {}

UUID SafetyModerationService::newIdentity() { return random_ ? UUID::generate(*random_) : UUID::generate(); }

TileReport SafetyModerationService::submitTileReport(const HexCoordinate& coordinate, const std::string& reporterID,
                                                     const std::optional<std::string>& reportedOwnerID,
                                                     TileReportReason reason, const std::string& details) {
    TileReport report{newIdentity(), coordinate, reporterID, reportedOwnerID, reason, details, clock_->now(),
                      TileReportStatus::pending};
    // Appended without looking for duplicates, so a second report of the same tile by the same
    // player is a second entry.
    tileReports_.push_back(report);

    if (auto zone = zoneReportFiledWith(reason)) {
        UnsafePhysicalZoneReport zoneReport{newIdentity(), coordinate, std::move(zone->name), zone->hazardType,
                                            zone->severity, reporterID, clock_->now(), false};
        // The new zone report replaces an earlier one for the tile, severity included. It has an
        // identity of its own, so it cannot be looked up by the id of the tile report that caused
        // it.
        unsafeZones_.insert_or_assign(coordinate, std::move(zoneReport));
    }
    return report;
}

UnsafePhysicalZoneReport SafetyModerationService::flagUnsafePhysicalZone(const HexCoordinate& coordinate,
                                                                         const std::string& name,
                                                                         PhysicalHazardType hazardType,
                                                                         HazardSeverity severity,
                                                                         const std::string& reportedBy) {
    UnsafePhysicalZoneReport report{newIdentity(), coordinate, name, hazardType, severity, reportedBy,
                                    clock_->now(), false};
    // Stored as a copy because the same report is returned to the caller. As in submitTileReport,
    // the latest report for a tile wins.
    unsafeZones_.insert_or_assign(coordinate, report);
    return report;
}

// Scans the whole list and returns copies in the order of filing; the result is empty for a tile
// without reports.
std::vector<TileReport> SafetyModerationService::reports(const HexCoordinate& coordinate) const {
    std::vector<TileReport> out;
    std::copy_if(tileReports_.begin(), tileReports_.end(), std::back_inserter(out),
                 [&](const TileReport& report) { return report.tileCoordinate == coordinate; });
    return out;
}

// Returns a copy, so what the caller holds is unaffected when a later report replaces the entry.
std::optional<UnsafePhysicalZoneReport> SafetyModerationService::unsafeZone(const HexCoordinate& at) const {
    const auto it = unsafeZones_.find(at);
    if (it == unsafeZones_.end()) return std::nullopt;
    return it->second;
}

bool SafetyModerationService::isCoordinateFlaggedUnsafe(const HexCoordinate& coordinate) const {
    return unsafeZones_.contains(coordinate);
}

// Stricter than isCoordinateFlaggedUnsafe: a tile whose report has severity warning is flagged but
// not restricted.
bool SafetyModerationService::isTileRestrictedFromInteraction(const HexCoordinate& coordinate) const {
    const auto it = unsafeZones_.find(coordinate);
    return it != unsafeZones_.end() && it->second.severity == HazardSeverity::restricted;
}

// The ids form a set, so blocking twice has no further effect, and one unblocking is enough to
// undo it.
void SafetyModerationService::blockPlayer(const std::string& id) { blockedPlayerIDs_.insert(id); }

void SafetyModerationService::unblockPlayer(const std::string& id) { blockedPlayerIDs_.erase(id); }

bool SafetyModerationService::isPlayerBlocked(const std::string& id) const { return blockedPlayerIDs_.contains(id); }

// A keyword also counts inside a longer word, since no word boundaries are checked.
bool SafetyModerationService::containsProhibitedLanguage(std::string_view text) {
    return std::any_of(kProhibitedKeywords.begin(), kProhibitedKeywords.end(), [&](std::string_view word) {
        return findIgnoringASCIICase(text, word, 0) != std::string_view::npos;
    });
}

std::string SafetyModerationService::sanitizedText(std::string_view text) {
    std::string out(text);
    for (const auto word : kProhibitedKeywords) {
        std::size_t at = findIgnoringASCIICase(out, word, 0);
        while (at != std::string_view::npos) {
            // One asterisk per letter keeps the length, so "Bastards" becomes "*******s" and the
            // next search can start right after the masked part. No keyword contains an asterisk,
            // so a masked part cannot match again for a later keyword.
            out.replace(at, word.size(), word.size(), '*');
            at = findIgnoringASCIICase(out, word, at + word.size());
        }
    }
    return out;
}

} // namespace tessavo
