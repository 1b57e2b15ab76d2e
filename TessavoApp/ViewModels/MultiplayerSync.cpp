#include "ViewModels/MultiplayerSync.h"

#include "Models/PlayerDisplayNameValidator.h"

namespace tessavo {

namespace {

DisplayNameAvailabilityStatus withoutBackend(const std::string& name) {
    const auto validation = PlayerDisplayNameValidator::validate(name);
    if (!validation.isValid()) return DisplayNameAvailabilityStatus::invalid(*validation.errorMessage());
    return DisplayNameAvailabilityStatus::networkError("No game server connection.");
}

} // namespace

QCoro::Task<DisplayNameAvailabilityStatus> MultiplayerSync::checkDisplayNameAvailability(std::string name) {
    co_return withoutBackend(name);
}

QCoro::Task<DisplayNameAvailabilityStatus> MultiplayerSync::confirmPlayerDisplayName(std::string name) {
    co_return withoutBackend(name);
}

} // namespace tessavo
