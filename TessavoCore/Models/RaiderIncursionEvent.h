/*
 * Defines the raider feed's entry, the kinds of incursion it can report and the text paired with
 * each kind. The JSON functions declared at the end carry an entry to and from storage form.
 */
#pragma once

#include "Foundation/Date.h"
#include "Foundation/RawEnum.h"
#include "Foundation/UUID.h"
#include "Models/HexCoordinate.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace tessavo {

enum class RaiderIncursionKind { campSpawned, patrolSpotted, borderRaid, tileAbandonedToWild, campCleared };

// The array length is written by hand, so a new kind needs a new row and a higher count. A count
// above the number of rows would pad the table with campSpawned and an empty text.
template <>
struct EnumTraits<RaiderIncursionKind> {
    static constexpr std::array<std::pair<RaiderIncursionKind, std::string_view>, 5> cases{{
        {RaiderIncursionKind::campSpawned, "campSpawned"},
        {RaiderIncursionKind::patrolSpotted, "patrolSpotted"},
        {RaiderIncursionKind::borderRaid, "borderRaid"},
        {RaiderIncursionKind::tileAbandonedToWild, "tileAbandonedToWild"},
        {RaiderIncursionKind::campCleared, "campCleared"},
    }};
};
TESSAVO_RAW_ENUM_JSON(RaiderIncursionKind)

// One entry of the raider feed.
struct RaiderIncursionEvent {
    UUID id;
    RaiderIncursionKind kind = RaiderIncursionKind::campSpawned;
    HexCoordinate coordinate;
    std::optional<std::string> affectedPlayerID;
    std::int64_t hxDelta = 0;
    Date timestamp;

    bool operator==(const RaiderIncursionEvent&) const = default;
};

void to_json(Json& j, const RaiderIncursionEvent& event);
void from_json(const ParsedJson& j, RaiderIncursionEvent& event);

} // namespace tessavo
