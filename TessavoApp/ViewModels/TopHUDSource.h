#pragma once

#include "ViewModels/ChangeSettling.h"
#include "ViewModels/RegionDashboardTab.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace tessavo {

class GameFeedback;

// What the top HUD reads and asks beyond the walking, camera, sync status and inbox parts.
class TopHUDSource {
public:
    virtual ~TopHUDSource() = default;

    virtual bool isPlacingHomeBase() const = 0;
    virtual std::int64_t onlinePlayersCount() const = 0;
    virtual const std::optional<std::string>& statusBanner() const = 0;
    virtual const std::optional<std::string>& errorBanner() const = 0;
    virtual GameFeedback& feedback() const = 0;

    virtual void setIsShowingSettingsSheet(bool value) = 0;
    virtual void setIsShowingRegionSheet(bool value) = 0;
    virtual void setSelectedDashboardTab(RegionDashboardTab value) = 0;
    virtual void refreshShardFeed(bool force) = 0;
    virtual void syncShardNow() = 0;

    // Calls `changed` when any of the above may read differently, while `context` lives.
    virtual ChangeLinks followTopHUD(QObject* context, std::function<void()> changed) = 0;
};

} // namespace tessavo
