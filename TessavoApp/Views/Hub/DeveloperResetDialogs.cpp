#include "Views/Hub/DeveloperResetDialogs.h"

#include "ViewModels/RegionDashboardSource.h"

namespace tessavo {

bool DeveloperResetDialogs::confirm(DeveloperReset reset, DeveloperResetCommands& commands) {
    if (!isShowing(reset)) return false;
    open_.reset();
    switch (reset) {
    case DeveloperReset::clearPlayerData: commands.clearPlayerData(); break;
    case DeveloperReset::resetServer: commands.resetServer(); break;
    }
    return true;
}

} // namespace tessavo
