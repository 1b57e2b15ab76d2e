/*
 * Supplies the display texts and badges for report reasons and statuses, and converts a report to
 * and from a JSON object. The text functions are plain switches returning views of string
 * literals, so callers may keep the views for the whole run. The two JSON functions mirror each
 * other key by key, and a key changed in one must change in the other.
 */
#include "Services/Privacy/TileReport.h"

#include "Foundation/Keyed.h"

namespace tessavo {

std::string_view displayName(TileReportReason reason) {
    switch (reason) {
    case TileReportReason::offensiveContent: return "Offensive Name / Symbol";
    case TileReportReason::unsafePhysicalZone: return "Unsafe Physical Area";
    case TileReportReason::trespassingPrivateProperty: return "Private Property / No Trespassing";
    case TileReportReason::inaccessibleTerrain: return "Inaccessible / Dangerous Terrain";
    case TileReportReason::harassment: return "Harassment / Toxic Behavior";
    case TileReportReason::other: return "Other Issue";
    }
    // Reached just for a value outside the enumerators, such as one cast from an integer, which
    // yields an empty view. With no default case, compilers can warn when a new reason lacks a
    // text.
    return {};
}

std::string_view badgeEmoji(TileReportReason reason) {
    switch (reason) {
    case TileReportReason::offensiveContent: return "⚠️";
    case TileReportReason::unsafePhysicalZone: return "☣️";
    case TileReportReason::trespassingPrivateProperty: return "⛔️";
    case TileReportReason::inaccessibleTerrain: return "🧗";
    case TileReportReason::harassment: return "🛑";
    case TileReportReason::other: return "📋";
    }
    return {};
}

std::string_view displayName(TileReportStatus status) {
    switch (status) {
    case TileReportStatus::pending: return "Pending Review";
    case TileReportStatus::underInvestigation: return "Under Investigation";
    case TileReportStatus::actioned: return "Actioned";
    case TileReportStatus::dismissed: return "Dismissed";
    }
    return {};
}

void to_json(Json& j, const TileReport& report) {
    // Starts from an empty object, so nothing the caller had in j survives.
    j = Json::object();
    keyed::put(j, "id", report.id);
    keyed::put(j, "tileCoordinate", report.tileCoordinate);
    keyed::put(j, "reporterPlayerID", report.reporterPlayerID);
    keyed::putOptional(j, "reportedOwnerID", report.reportedOwnerID);
    keyed::put(j, "reason", report.reason);
    keyed::put(j, "details", report.details);
    keyed::put(j, "timestamp", report.timestamp);
    keyed::put(j, "status", report.status);
}

// Fills the report in place, field by field. If a read throws midway, the fields before it already
// hold new values.
void from_json(const ParsedJson& j, TileReport& report) {
    report.id = keyed::required<UUID>(j, "id");
    report.tileCoordinate = keyed::required<HexCoordinate>(j, "tileCoordinate");
    report.reporterPlayerID = keyed::required<std::string>(j, "reporterPlayerID");
    // The one field read as optional, matching putOptional on the writing side; a report need not
    // name an owner.
    report.reportedOwnerID = keyed::optional<std::string>(j, "reportedOwnerID");
    report.reason = keyed::required<TileReportReason>(j, "reason");
    report.details = keyed::required<std::string>(j, "details");
    report.timestamp = keyed::required<Date>(j, "timestamp");
    report.status = keyed::required<TileReportStatus>(j, "status");
}

} // namespace tessavo
