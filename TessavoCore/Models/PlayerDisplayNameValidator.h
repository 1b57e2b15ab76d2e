#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tessavo {

class RandomSource;

// Rules for the commander name a player chooses: normalisation, validation with its player-facing messages,
// the provisional name of a new device and uniqueness among the names already taken. No state.
struct PlayerDisplayNameValidator {
    PlayerDisplayNameValidator() = delete;

    // Both count extended grapheme clusters.
    static constexpr std::int64_t minLength = 2;
    static constexpr std::int64_t maxLength = 20;

    struct Valid {
        std::string normalizedName;
        bool operator==(const Valid&) const = default;
    };
    struct Invalid {
        std::string message;
        bool operator==(const Invalid&) const = default;
    };

    struct ValidationResult : std::variant<Valid, Invalid> {
        using std::variant<Valid, Invalid>::variant;

        static ValidationResult valid(std::string name) { return Valid{std::move(name)}; }
        static ValidationResult invalid(std::string message) { return Invalid{std::move(message)}; }

        bool isValid() const { return std::holds_alternative<Valid>(*this); }
        std::optional<std::string> normalizedValue() const;
        std::optional<std::string> errorMessage() const;

        bool operator==(const ValidationResult& other) const {
            return static_cast<const std::variant<Valid, Invalid>&>(*this) ==
                   static_cast<const std::variant<Valid, Invalid>&>(other);
        }
    };

    // Trims white space at both ends and turns every inner run of white space into one U+0020.
    static std::string normalize(std::string_view name);
    static ValidationResult validate(std::string_view name);

    // "Explorer " and six upper-case ASCII letters or digits taken from the seed, padded from a random UUID.
    static std::string generateProvisionalName(const std::optional<std::string>& seed);
    static std::string generateProvisionalName(const std::optional<std::string>& seed, RandomSource& random);

    // False when the normalised name is empty or equals, ignoring case, one of the normalised taken names
    // (callers leave out the name of the player who asks).
    static bool isUnique(std::string_view name, const std::vector<std::string>& takenNames);
};

} // namespace tessavo
