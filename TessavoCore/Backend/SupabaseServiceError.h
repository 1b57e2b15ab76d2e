/*
 * Carries a refused display name as an exception, with a ready message for the player and the name
 * itself for code that handles it. Instances come from the static factory, as the constructor is
 * private.
 */
#pragma once

#include <stdexcept>
#include <string>

namespace tessavo {

// The one typed backend error: the display name is already used by another player.
class SupabaseServiceError : public std::runtime_error {
public:
    enum class Kind { displayNameTaken };

    static SupabaseServiceError displayNameTaken(std::string name) {
        return SupabaseServiceError(Kind::displayNameTaken, std::move(name));
    }

    Kind kind() const { return kind_; }
    const std::string& name() const { return name_; }
    std::string description() const { return what(); }

    bool operator==(const SupabaseServiceError& other) const { return kind_ == other.kind_ && name_ == other.name_; }

private:
    // The base class is initialised first, so the message is built from name before name is moved
    // into name_.
    SupabaseServiceError(Kind kind, std::string name)
        : std::runtime_error("\"" + name + "\" is already taken by another player. Choose another name."),
          kind_(kind), name_(std::move(name)) {}

    Kind kind_;
    std::string name_;
};

} // namespace tessavo
