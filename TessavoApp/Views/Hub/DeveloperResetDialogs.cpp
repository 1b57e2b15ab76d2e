#include "Views/Hub/DeveloperResetDialogs.h"

#include "ViewModels/GameViewModel.h"

namespace tessavo {

bool DeveloperResetDialogs::confirm(DeveloperReset reset, GameViewModel& viewModel) {
    return confirm(reset, [&viewModel](DeveloperReset confirmed) {
        switch (confirmed) {
        case DeveloperReset::clearPlayerData: viewModel.clearPlayerData(); break;
        case DeveloperReset::resetServer: viewModel.resetServer(); break;
        }
    });
}

bool DeveloperResetDialogs::confirm(DeveloperReset reset, const std::function<void(DeveloperReset)>& run) {
    if (!isShowing(reset)) return false;
    open_.reset();
    run(reset);
    return true;
}

} // namespace tessavo
