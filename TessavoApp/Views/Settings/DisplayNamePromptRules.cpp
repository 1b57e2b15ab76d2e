#include "Views/Settings/DisplayNamePromptRules.h"

#include "Foundation/Text.h"
#include "Models/PlayerDisplayNameValidator.h"

namespace tessavo::nameprompt {

using Kind = DisplayNameAvailabilityStatus::Kind;

std::string title(bool canDismiss) { return canDismiss ? "Update Display Name" : "Choose Your Display Name"; }

std::size_t typedCharacterCount(std::string_view draft) { return text::graphemeCount(draft); }

std::string counterText(std::string_view draft) {
    return std::to_string(typedCharacterCount(draft)) + "/" + std::to_string(PlayerDisplayNameValidator::maxLength);
}

bool counterIsOverLimit(std::string_view draft) {
    return typedCharacterCount(draft) > static_cast<std::size_t>(PlayerDisplayNameValidator::maxLength);
}

std::optional<DisplayNameAvailabilityStatus> localCheck(std::string_view draft) {
    if (text::trimWhitespaceAndNewlines(draft).empty()) return DisplayNameAvailabilityStatus{};
    const auto validation = PlayerDisplayNameValidator::validate(draft);
    if (!validation.isValid()) return DisplayNameAvailabilityStatus::invalid(*validation.errorMessage());
    return std::nullopt;
}

bool canSubmit(bool isSubmitting, std::string_view draft, const DisplayNameAvailabilityStatus& availability) {
    if (isSubmitting || !PlayerDisplayNameValidator::validate(draft).isValid()) return false;
    return availability.kind != Kind::invalid && availability.kind != Kind::taken;
}

std::optional<std::string> gameServiceSuggestion(bool isAuthenticated, std::string_view alias, std::string_view draft) {
    if (!isAuthenticated || text::caseInsensitiveEquals(alias, "Player")) return std::nullopt;
    auto normalized = PlayerDisplayNameValidator::validate(alias).normalizedValue();
    if (!normalized || text::caseInsensitiveEquals(*normalized, PlayerDisplayNameValidator::normalize(draft)))
        return std::nullopt;
    return normalized;
}

Tint fieldBorder(Kind kind) {
    switch (kind) {
    case Kind::available: return {PaletteToken::strideEmerald, 0.75};
    case Kind::invalid:
    case Kind::taken:
    case Kind::networkError: return {PaletteToken::hostileCrimson, 0.8};
    case Kind::checking: return {PaletteToken::electricCyan, 0.65};
    case Kind::idle: break;
    }
    return {PaletteToken::subtleBorder, 1};
}

AvailabilityRow availabilityRow(const DisplayNameAvailabilityStatus& availability) {
    const std::string quoted = "\"" + availability.text + "\"";
    switch (availability.kind) {
    case Kind::idle:
        return {"", false, "2\u201320 characters \u2022 Letters, numbers, spaces, '-' or '_'", {PaletteToken::textMuted, 1},
                true, 0};
    case Kind::checking:
        return {"", true, "Checking uniqueness on server...", {PaletteToken::electricCyanText, 1}, false, 0};
    case Kind::available:
        return {"checkmark.circle.fill", false, quoted + " is available", {PaletteToken::strideEmerald, 1}, false, 0};
    case Kind::invalid:
        return {"exclamationmark.triangle.fill", false, availability.text, {PaletteToken::sovereignGold, 1}, false, 0};
    case Kind::taken:
        return {"xmark.octagon.fill", false, quoted + " is already taken. Choose another.",
                {PaletteToken::hostileCrimson, 1}, false, 0};
    case Kind::networkError:
        return {"wifi.exclamationmark", false, "Verification error: " + availability.text,
                {PaletteToken::hostileCrimson, 1}, false, 2};
    }
    return {};
}

std::string_view kindName(Kind kind) {
    switch (kind) {
    case Kind::available: return "available";
    case Kind::invalid: return "invalid";
    case Kind::taken: return "taken";
    case Kind::networkError: return "networkError";
    case Kind::idle: return "idle";
    case Kind::checking: return "checking";
    }
    return "idle";
}

} // namespace tessavo::nameprompt
