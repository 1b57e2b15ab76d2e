/*
 * Looks up the heading and icon name of a dashboard tab. Neither switch has a default, so a new
 * tab needs a case in both; without one it gets an empty text.
 */
#include "ViewModels/RegionDashboardTab.h"

namespace tessavo {

std::string_view title(RegionDashboardTab tab) {
    switch (tab) {
    case RegionDashboardTab::myRegion: return "My Region";
    case RegionDashboardTab::players: return "Players";
    case RegionDashboardTab::shardFeed: return "World Feed";
    }
    return {};
}

std::string_view systemImage(RegionDashboardTab tab) {
    switch (tab) {
    case RegionDashboardTab::myRegion: return "hexagon.fill";
    case RegionDashboardTab::players: return "person.2.fill";
    case RegionDashboardTab::shardFeed: return "dot.radiowaves.left.and.right";
    }
    return {};
}

} // namespace tessavo
