/*
 * Cleans, checks and generates commander names. Validation and the uniqueness test both start from
 * normalize, so differences in spacing alone change neither result. Validation does not look at
 * taken names; a caller that needs both answers must also call isUnique.
 */
#include "Models/PlayerDisplayNameValidator.h"

#include "Foundation/Random.h"
#include "Foundation/Text.h"
#include "Foundation/UUID.h"

namespace tessavo {

namespace {

// "Explorer " has 9 characters, so a provisional name has 15, within the maximum of 20. A value
// above 11 would exceed that limit.
constexpr std::size_t provisionalLength = 6;

// Combining marks count too, so a letter written as a base character plus an accent passes the
// per-scalar check in validate.
bool isNameLetterOrDigit(char32_t c) { return text::isLetter(c) || text::isMark(c) || text::isDecimalDigit(c); }

bool isAllowedNameCharacter(char32_t c) {
    return isNameLetterOrDigit(c) || c == U' ' || c == U'-' || c == U'_';
}

bool isASCIILetterOrDigit(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

} // namespace

std::optional<std::string> PlayerDisplayNameValidator::ValidationResult::normalizedValue() const {
    // The two accessors read different alternatives, so at most one of them returns a value for a
    // given result.
    if (const auto* v = std::get_if<Valid>(this)) return v->normalizedName;
    return std::nullopt;
}

std::optional<std::string> PlayerDisplayNameValidator::ValidationResult::errorMessage() const {
    if (const auto* v = std::get_if<Invalid>(this)) return v->message;
    return std::nullopt;
}

std::string PlayerDisplayNameValidator::normalize(std::string_view name) {
    std::u32string out;
    bool pendingSpace = false;
    for (char32_t c : text::toUTF32(name)) {
        if (text::isWhitespaceOrNewline(c)) {
            // White space is only remembered here and written once another character follows.
            // Leading space is dropped because out is still empty, trailing space because nothing
            // follows it: "  Ann   Lee " becomes "Ann Lee".
            pendingSpace = !out.empty();
            continue;
        }
        if (pendingSpace) out.push_back(U' ');
        pendingSpace = false;
        out.push_back(c);
    }
    return text::toUTF8(out);
}

PlayerDisplayNameValidator::ValidationResult PlayerDisplayNameValidator::validate(std::string_view name) {
    const auto normalized = normalize(name);
    // Length counts what a reader sees as characters, while the loop below checks single code
    // points. An "e" with a combining accent has length 1 and is too short, though it holds two
    // code points.
    const auto length = static_cast<std::int64_t>(text::graphemeCount(normalized));
    if (length < minLength)
        return ValidationResult::invalid("Enter at least " + std::to_string(minLength) + " characters.");
    if (length > maxLength)
        return ValidationResult::invalid("Keep your display name within " + std::to_string(maxLength) + " characters.");
    if (text::caseInsensitiveEquals(normalized, "You"))
        return ValidationResult::invalid("'You' is reserved. Pick a unique commander name.");
    const auto scalars = text::toUTF32(normalized);
    bool hasLetterOrDigit = false;
    for (char32_t c : scalars) {
        if (!isAllowedNameCharacter(c)) return ValidationResult::invalid("Use only letters, numbers, spaces, '-' or '_'.");
        // Gathered over the whole name, because "--" passes both the length and the character
        // checks and must still be refused.
        hasLetterOrDigit = hasLetterOrDigit || isNameLetterOrDigit(c);
    }
    if (!hasLetterOrDigit) return ValidationResult::invalid("Include at least one letter or number.");
    return ValidationResult::valid(normalized);
}

std::string PlayerDisplayNameValidator::generateProvisionalName(const std::optional<std::string>& seed) {
    return generateProvisionalName(seed, SystemRandomSource::shared());
}

std::string PlayerDisplayNameValidator::generateProvisionalName(const std::optional<std::string>& seed,
                                                                RandomSource& random) {
    const auto source = seed ? *seed : UUID::generate(random).uuidString();
    // ASCII bytes never occur inside a multi-byte UTF-8 sequence, so filtering bytes keeps whole characters.
    std::string kept;
    // Upper-casing comes before the filter, so the seed "ab-7" leaves "AB7"; letters outside ASCII
    // are dropped.
    for (char c : text::uppercased(source))
        if (isASCIILetterOrDigit(c)) kept.push_back(c);
    // A UUID's text holds 32 hex digits besides its hyphens, enough to reach six even when the
    // seed left nothing. "AB7" takes its last three characters from here. A seed that leaves six
    // or more draws no random data and gives the same name each time.
    if (kept.size() < provisionalLength) {
        for (char c : UUID::generate(random).uuidString())
            if (c != '-') kept.push_back(c);
    }
    return "Explorer " + kept.substr(0, provisionalLength);
}

bool PlayerDisplayNameValidator::isUnique(std::string_view name, const std::vector<std::string>& takenNames) {
    const auto normalized = normalize(name);
    if (normalized.empty()) return false;
    const auto folded = text::caseFolded(normalized);
    // Taken names are normalised and folded as well, so "ann  lee" blocks "Ann Lee".
    for (const auto& taken : takenNames)
        if (text::caseFolded(normalize(taken)) == folded) return false;
    return true;
}

} // namespace tessavo
