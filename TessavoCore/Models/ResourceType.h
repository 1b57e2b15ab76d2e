#pragma once

#include "Foundation/RawEnum.h"

#include <string_view>

namespace tessavo {

// Declaration order is the order of `summaryText` and of every per-resource listing.
enum class ResourceType { wood, water, stone };

template <>
struct EnumTraits<ResourceType> {
    static constexpr std::array<std::pair<ResourceType, std::string_view>, 3> cases{{
        {ResourceType::wood, "Wood"},
        {ResourceType::water, "Water"},
        {ResourceType::stone, "Stone"},
    }};
};

std::string_view emoji(ResourceType type);
std::string_view symbolName(ResourceType type);

TESSAVO_RAW_ENUM_JSON(ResourceType)

} // namespace tessavo
