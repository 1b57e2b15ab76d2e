/*
 * Reads the start-up state's variant by testing its alternatives in turn; what is neither
 * connecting nor failed counts as connected, without a message.
 */
#include "ViewModels/ServerBootState.h"

namespace tessavo {

std::string_view ServerBootState::caseName() const {
    if (isConnecting()) return "connecting";
    if (isFailed()) return "failed";
    return "connected";
}

std::string ServerBootState::message() const {
    if (const auto* connecting = std::get_if<Connecting>(&value)) return connecting->message;
    if (const auto* failed = std::get_if<Failed>(&value)) return failed->message;
    return {};
}

} // namespace tessavo
