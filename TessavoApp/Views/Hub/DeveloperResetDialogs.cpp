#include "Views/Hub/DeveloperResetDialogs.h"

#include "ViewModels/GameViewModel.h"

namespace tessavo {

bool DeveloperResetDialogs::confirm(DeveloperReset reset, GameViewModel& viewModel) {
    if (!isShowing(reset)) return false;
    open_.reset();
    switch (reset) {
    case DeveloperReset::clearPlayerData: viewModel.clearPlayerData(); break;
    case DeveloperReset::resetServer: viewModel.resetServer(); break;
    }
    return true;
}

} // namespace tessavo
