/*
 * Supplies the display texts and badges for physical hazards, the texts for their severities, and
 * the JSON form of a zone report. Writing and reading use the same eight keys, so a report makes
 * the round trip just as long as both functions change together. The enum functions hold no state
 * and return views of string literals.
 */
#include "Services/Privacy/UnsafePhysicalZoneReport.h"

#include "Foundation/Keyed.h"

namespace tessavo {

std::string_view displayName(PhysicalHazardType type) {
    switch (type) {
    case PhysicalHazardType::construction: return "Active Construction Site";
    case PhysicalHazardType::railwayOrHighway: return "Active Railroad / Busy Highway";
    case PhysicalHazardType::waterHazard: return "Deep Water / Flood Hazard";
    case PhysicalHazardType::restrictedAccess: return "Gated / Restricted Access";
    case PhysicalHazardType::crimeRisk: return "Safety / High Incident Risk";
    case PhysicalHazardType::steepCliff: return "Steep Cliff / Unstable Ground";
    case PhysicalHazardType::other: return "General Hazard";
    }
    // Gives an empty view for a value that matches no enumerator, so control never runs off the
    // end of the function, which would be undefined behaviour.
    return {};
}

std::string_view badgeEmoji(PhysicalHazardType type) {
    switch (type) {
    case PhysicalHazardType::construction: return "🚧";
    case PhysicalHazardType::railwayOrHighway: return "🚂";
    case PhysicalHazardType::waterHazard: return "🌊";
    case PhysicalHazardType::restrictedAccess: return "🔒";
    // This badge is the same one that offensive tile content uses, so an emoji alone does not
    // identify a hazard or a report kind.
    case PhysicalHazardType::crimeRisk: return "⚠️";
    case PhysicalHazardType::steepCliff: return "⛰️";
    case PhysicalHazardType::other: return "🛑";
    }
    return {};
}

std::string_view displayName(HazardSeverity severity) {
    switch (severity) {
    case HazardSeverity::advisory: return "Advisory";
    case HazardSeverity::warning: return "Warning";
    case HazardSeverity::restricted: return "Restricted (No Entry)";
    }
    return {};
}

void to_json(Json& j, const UnsafePhysicalZoneReport& report) {
    // Replaces whatever j held before, so the output has just the keys written below.
    j = Json::object();
    keyed::put(j, "id", report.id);
    keyed::put(j, "coordinate", report.coordinate);
    keyed::put(j, "name", report.name);
    keyed::put(j, "hazardType", report.hazardType);
    keyed::put(j, "severity", report.severity);
    keyed::put(j, "reportedBy", report.reportedBy);
    keyed::put(j, "timestamp", report.timestamp);
    keyed::put(j, "isVerified", report.isVerified);
}

// Every field is read as required, including isVerified, whose default of false in the struct does
// not stand in here. Fields are assigned one at a time, so a read that throws leaves the report
// partly updated.
void from_json(const ParsedJson& j, UnsafePhysicalZoneReport& report) {
    report.id = keyed::required<UUID>(j, "id");
    report.coordinate = keyed::required<HexCoordinate>(j, "coordinate");
    report.name = keyed::required<std::string>(j, "name");
    report.hazardType = keyed::required<PhysicalHazardType>(j, "hazardType");
    report.severity = keyed::required<HazardSeverity>(j, "severity");
    report.reportedBy = keyed::required<std::string>(j, "reportedBy");
    report.timestamp = keyed::required<Date>(j, "timestamp");
    report.isVerified = keyed::required<bool>(j, "isVerified");
}

} // namespace tessavo
