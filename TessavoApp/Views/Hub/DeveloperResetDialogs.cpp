/*
 * Runs a developer reset only while its own confirmation is open, and closes that confirmation as
 * it does so.
 */
#include "Views/Hub/DeveloperResetDialogs.h"

#include "ViewModels/RegionDashboardSource.h"

namespace tessavo {

bool DeveloperResetDialogs::confirm(DeveloperReset reset, DeveloperResetCommands& commands) {
    return confirm(reset, [&commands](DeveloperReset confirmed) {
        switch (confirmed) {
        case DeveloperReset::clearPlayerData: commands.clearPlayerData(); break;
        case DeveloperReset::resetServer: commands.resetServer(); break;
        }
    });
}

bool DeveloperResetDialogs::confirm(DeveloperReset reset, const std::function<void(DeveloperReset)>& run) {
    if (!isShowing(reset)) return false;
    // Closed before the command runs, so a second confirm, even from within `run`, finds nothing
    // open.
    open_.reset();
    run(reset);
    return true;
}

} // namespace tessavo
