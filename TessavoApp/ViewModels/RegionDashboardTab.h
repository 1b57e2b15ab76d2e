#pragma once

#include "Foundation/RawEnum.h"

#include <array>
#include <string_view>
#include <utility>

namespace tessavo {

// The tabs of the region dashboard, in their order on screen. The identity of a tab is its raw value.
enum class RegionDashboardTab { myRegion, players, shardFeed };

template <>
struct EnumTraits<RegionDashboardTab> {
    static constexpr std::array<std::pair<RegionDashboardTab, std::string_view>, 3> cases{{
        {RegionDashboardTab::myRegion, "myRegion"},
        {RegionDashboardTab::players, "players"},
        {RegionDashboardTab::shardFeed, "shardFeed"},
    }};
};

inline std::string_view id(RegionDashboardTab tab) { return rawValue(tab); }
std::string_view title(RegionDashboardTab tab);
std::string_view systemImage(RegionDashboardTab tab);

} // namespace tessavo
