#pragma once

#include <string>
#include <utility>

namespace tessavo {

// The answer to a display-name check or confirmation, as the name prompt shows it.
struct DisplayNameAvailabilityStatus {
    enum class Kind { available, invalid, taken, networkError, idle, checking };

    Kind kind = Kind::idle;
    // available: the normalised name; invalid: the rule's message; taken: the name; networkError: the error's
    // description. Empty for idle and checking.
    std::string text;

    static DisplayNameAvailabilityStatus available(std::string name) { return {Kind::available, std::move(name)}; }
    static DisplayNameAvailabilityStatus invalid(std::string message) { return {Kind::invalid, std::move(message)}; }
    static DisplayNameAvailabilityStatus taken(std::string name) { return {Kind::taken, std::move(name)}; }
    static DisplayNameAvailabilityStatus networkError(std::string description) {
        return {Kind::networkError, std::move(description)};
    }

    bool operator==(const DisplayNameAvailabilityStatus&) const = default;
};

} // namespace tessavo
