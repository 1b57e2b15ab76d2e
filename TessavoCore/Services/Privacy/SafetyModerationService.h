#pragma once

#include "Foundation/Clock.h"
#include "Foundation/Random.h"
#include "Models/HexCoordinate.h"
#include "Services/Privacy/TileReport.h"
#include "Services/Privacy/UnsafePhysicalZoneReport.h"

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tessavo {

// The client's in-memory safety ledger: filed tile reports, unsafe hexes, the block list and the language filter.
class SafetyModerationService {
public:
    using UnsafeZoneMap = std::unordered_map<HexCoordinate, UnsafePhysicalZoneReport>;

    // `clock` stamps the reports, `random` draws their identities (the system's secure source when none).
    SafetyModerationService(std::vector<TileReport> tileReports, UnsafeZoneMap unsafeZones,
                            std::set<std::string> blockedPlayerIDs,
                            std::shared_ptr<Clock> clock = SystemClock::shared(),
                            std::shared_ptr<RandomSource> random = nullptr);

    SafetyModerationService(const SafetyModerationService&) = delete;
    SafetyModerationService& operator=(const SafetyModerationService&) = delete;

    // Files a report; the three physical-safety reasons also flag the hex.
    TileReport submitTileReport(const HexCoordinate& coordinate, const std::string& reporterID,
                                const std::optional<std::string>& reportedOwnerID, TileReportReason reason,
                                const std::string& details);

    // Flags a hex, replacing any earlier zone report of it.
    UnsafePhysicalZoneReport flagUnsafePhysicalZone(const HexCoordinate& coordinate, const std::string& name,
                                                    PhysicalHazardType hazardType, HazardSeverity severity,
                                                    const std::string& reportedBy);

    std::vector<TileReport> reports(const HexCoordinate& coordinate) const;
    const std::vector<TileReport>& allReports() const { return tileReports_; }
    std::optional<UnsafePhysicalZoneReport> unsafeZone(const HexCoordinate& at) const;
    bool isCoordinateFlaggedUnsafe(const HexCoordinate& coordinate) const;
    bool isTileRestrictedFromInteraction(const HexCoordinate& coordinate) const;

    void blockPlayer(const std::string& id);
    void unblockPlayer(const std::string& id);
    bool isPlayerBlocked(const std::string& id) const;
    const std::set<std::string>& currentBlockedPlayerIDs() const { return blockedPlayerIDs_; }

    // Any prohibited word anywhere in the text, inside longer words too, in any letter case.
    static bool containsProhibitedLanguage(std::string_view text);
    // Every prohibited word, in any letter case, masked by one "*" per letter.
    static std::string sanitizedText(std::string_view text);

private:
    UUID newIdentity();

    std::vector<TileReport> tileReports_;
    UnsafeZoneMap unsafeZones_;
    std::set<std::string> blockedPlayerIDs_;
    std::shared_ptr<Clock> clock_;
    std::shared_ptr<RandomSource> random_;
};

} // namespace tessavo
