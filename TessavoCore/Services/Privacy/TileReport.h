/*
 * Defines a filed tile report with its reason and status, and the functions that show and
 * serialize them. Each enum has a table pairing its values with text names, and the JSON macro
 * follows that table. A new enumerator needs an entry there, a larger array size and a case in the
 * display switches.
 */
#pragma once

#include "Foundation/Date.h"
#include "Foundation/Json.h"
#include "Foundation/RawEnum.h"
#include "Foundation/UUID.h"
#include "Models/HexCoordinate.h"

#include <optional>
#include <string>
#include <string_view>

namespace tessavo {

enum class TileReportReason {
    offensiveContent,
    unsafePhysicalZone,
    trespassingPrivateProperty,
    inaccessibleTerrain,
    harassment,
    other,
};

template <>
struct EnumTraits<TileReportReason> {
    // The size must equal the number of entries. Too small fails to compile; too large pads the
    // table with pairs of the first enumerator and an empty name.
    static constexpr std::array<std::pair<TileReportReason, std::string_view>, 6> cases{{
        {TileReportReason::offensiveContent, "offensiveContent"},
        {TileReportReason::unsafePhysicalZone, "unsafePhysicalZone"},
        {TileReportReason::trespassingPrivateProperty, "trespassingPrivateProperty"},
        {TileReportReason::inaccessibleTerrain, "inaccessibleTerrain"},
        {TileReportReason::harassment, "harassment"},
        {TileReportReason::other, "other"},
    }};
};

// Stays below the specialization, which has to be declared before anything instantiates these
// traits.
TESSAVO_RAW_ENUM_JSON(TileReportReason)

std::string_view displayName(TileReportReason reason);
std::string_view badgeEmoji(TileReportReason reason);

enum class TileReportStatus {
    pending,
    underInvestigation,
    actioned,
    dismissed,
};

template <>
struct EnumTraits<TileReportStatus> {
    static constexpr std::array<std::pair<TileReportStatus, std::string_view>, 4> cases{{
        {TileReportStatus::pending, "pending"},
        {TileReportStatus::underInvestigation, "underInvestigation"},
        {TileReportStatus::actioned, "actioned"},
        {TileReportStatus::dismissed, "dismissed"},
    }};
};

TESSAVO_RAW_ENUM_JSON(TileReportStatus)

std::string_view displayName(TileReportStatus status);

// A report the local player filed against a hex.
struct TileReport {
    UUID id;
    HexCoordinate tileCoordinate;
    std::string reporterPlayerID;
    // Empty when the report names no owner, which differs from holding an empty string.
    std::optional<std::string> reportedOwnerID;
    TileReportReason reason = TileReportReason::other;
    std::string details;
    Date timestamp;
    TileReportStatus status = TileReportStatus::pending;

    // Compares every field, so two reports with the same content but different ids are unequal.
    bool operator==(const TileReport&) const = default;
};

void to_json(Json& j, const TileReport& report);
void from_json(const ParsedJson& j, TileReport& report);

} // namespace tessavo
