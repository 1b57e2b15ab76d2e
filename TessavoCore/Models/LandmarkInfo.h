#pragma once

#include "Foundation/RawEnum.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace tessavo {

enum class LandmarkCategory { civicMonument, publicPark, historicPlaza, culturalCenter };

template <>
struct EnumTraits<LandmarkCategory> {
    static constexpr std::array<std::pair<LandmarkCategory, std::string_view>, 4> cases{{
        {LandmarkCategory::civicMonument, "Civic Monument"},
        {LandmarkCategory::publicPark, "Public Park"},
        {LandmarkCategory::historicPlaza, "Historic Plaza"},
        {LandmarkCategory::culturalCenter, "Cultural Center"},
    }};
};

std::string_view icon(LandmarkCategory category);

TESSAVO_RAW_ENUM_JSON(LandmarkCategory)

// A named public place on a tile; its owner earns `turnHXBonus` extra HX every turn.
struct LandmarkInfo {
    std::string name;
    LandmarkCategory category = LandmarkCategory::civicMonument;
    std::string bonusDescription;
    std::int64_t turnHXBonus = 0;

    // The bonus a keyed form may carry. A landmark adds a few HX a turn (the public ones 2); a tile's streaming
    // timer runs 1 + bonus cycles every ten minutes, so a bonus beyond a thousand (a cycle shorter than 0.6 s)
    // would only serve to make every tick harvest without end.
    static constexpr std::int64_t turnHXBonusLimit = 1000;

    bool operator==(const LandmarkInfo&) const = default;
};

void to_json(Json& j, const LandmarkInfo& landmark);
void from_json(const ParsedJson& j, LandmarkInfo& landmark);

} // namespace tessavo
