#pragma once

// The rules of the display-name prompt that decide a text, a colour, an enabled state or what a check does, as
// plain functions over plain values.

#include "Services/DesignSystem/TessavoPalette.h"
#include "ViewModels/DisplayNameAvailabilityStatus.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tessavo::nameprompt {

// A design-system colour at an opacity.
struct Tint {
    PaletteToken token = PaletteToken::textMuted;
    double opacity = 1;
    bool operator==(const Tint&) const = default;
};

// "Update Display Name" when the prompt may be closed, else "Choose Your Display Name".
std::string title(bool canDismiss);

// The counter: the draft's characters as typed (grapheme clusters, nothing trimmed), "/", and the longest name.
std::size_t typedCharacterCount(std::string_view draft);
std::string counterText(std::string_view draft);
bool counterIsOverLimit(std::string_view draft);

// What the local rules make of a draft: idle when it is blank, invalid with the rule's message, or none when
// the backend must be asked.
std::optional<DisplayNameAvailabilityStatus> localCheck(std::string_view draft);

// A submission may start while none runs, the rules take the draft, and the latest answer is neither invalid
// nor taken (checking and a network error allow it: the confirmation asks the backend again).
bool canSubmit(bool isSubmitting, std::string_view draft, const DisplayNameAvailabilityStatus& availability);

// The game-service chip: its alias, normalised, when signed in with an alias other than "Player" (any case)
// that the rules take and that differs (ignoring case) from the normalised draft.
std::optional<std::string> gameServiceSuggestion(bool isAuthenticated, std::string_view alias, std::string_view draft);

Tint fieldBorder(DisplayNameAvailabilityStatus::Kind kind);

// The row under the field.
struct AvailabilityRow {
    std::string symbol;   // empty: no icon
    bool showsSpinner = false;
    std::string text;
    Tint tint;
    bool isRulesLine = false;  // idle: the rules line in the caption style
    int maximumLineCount = 0;  // 0: no limit
};
AvailabilityRow availabilityRow(const DisplayNameAvailabilityStatus& availability);

std::string_view kindName(DisplayNameAvailabilityStatus::Kind kind);

} // namespace tessavo::nameprompt
