#pragma once

#include <QColor>
#include <QStringView>

#include <array>
#include <optional>
#include <string_view>
#include <utility>

#include "Foundation/RawEnum.h"
#include "Services/AppThemeMode.h"

namespace tessavo {

// The colour tokens that follow the appearance: each has a light and a dark value.
enum class PaletteToken {
    obsidianSurface,
    obsidianElevated,
    canvasBackground,
    electricCyan,
    electricCyanText,
    hostileCrimson,
    sovereignGold,
    strideEmerald,
    diplomaticTeal,
    settlerIndigo,
    subtleBorder,
    textPrimary,
    textSecondary,
    textMuted,
    subtleFill,
    cardShadow,
};

template <>
struct EnumTraits<PaletteToken> {
    static constexpr std::array<std::pair<PaletteToken, std::string_view>, 16> cases{{
        {PaletteToken::obsidianSurface, "obsidianSurface"},
        {PaletteToken::obsidianElevated, "obsidianElevated"},
        {PaletteToken::canvasBackground, "canvasBackground"},
        {PaletteToken::electricCyan, "electricCyan"},
        {PaletteToken::electricCyanText, "electricCyanText"},
        {PaletteToken::hostileCrimson, "hostileCrimson"},
        {PaletteToken::sovereignGold, "sovereignGold"},
        {PaletteToken::strideEmerald, "strideEmerald"},
        {PaletteToken::diplomaticTeal, "diplomaticTeal"},
        {PaletteToken::settlerIndigo, "settlerIndigo"},
        {PaletteToken::subtleBorder, "subtleBorder"},
        {PaletteToken::textPrimary, "textPrimary"},
        {PaletteToken::textSecondary, "textSecondary"},
        {PaletteToken::textMuted, "textMuted"},
        {PaletteToken::subtleFill, "subtleFill"},
        {PaletteToken::cardShadow, "cardShadow"},
    }};
};

// sRGB red, green, blue and alpha in 0 ... 1.
struct RGBA {
    double r = 0;
    double g = 0;
    double b = 0;
    double a = 1;
};

// The colours of the design system. Every adaptive colour is resolved for the scheme it is drawn in.
struct TessavoPalette {
    static QColor adaptive(const RGBA& light, const RGBA& dark, ColorScheme scheme);
    static QColor token(PaletteToken token, ColorScheme scheme);
    static QColor onCyanFill();        // text on a cyan fill
    static QColor onDarkAccentFill();  // text on a dark accent fill

    // A colour from hex text: characters other than letters and digits are trimmed from both ends, the rest is
    // read as one hexadecimal number as far as it goes (0 when it does not start with a digit), and the number of
    // characters chooses the layout: 8 is ARGB, 6 is RGB, 3 is one digit per channel (× 17); any other length
    // gives cyan (0, 229, 255).
    static QColor color(QStringView hex);
};

// A colour with its opacity multiplied.
QColor withOpacity(const QColor& color, double opacity);

enum class ButtonVariant { primary, secondary, destructive, ghost };

template <>
struct EnumTraits<ButtonVariant> {
    static constexpr std::array<std::pair<ButtonVariant, std::string_view>, 4> cases{{
        {ButtonVariant::primary, "primary"},
        {ButtonVariant::secondary, "secondary"},
        {ButtonVariant::destructive, "destructive"},
        {ButtonVariant::ghost, "ghost"},
    }};
};

struct ButtonColors {
    QColor background;
    QColor border;
    QColor foreground;
};

// The fill, border and text of the one button style, by variant and state.
ButtonColors buttonColors(ButtonVariant variant, const std::optional<QColor>& tint,
                          const std::optional<QColor>& foregroundOverride, bool isPressed, bool isEnabled,
                          ColorScheme scheme);

// Badge pill: capsule fill and inner stroke, and the colour of its icon and text.
struct BadgePillColors {
    QColor fill;
    QColor stroke;
    QColor content;
};
BadgePillColors badgePillColors(const QColor& tint, bool isFilled);

// Stat chip: capsule fill and stroke; the title is drawn in textSecondary, icon and value in the tint.
struct StatChipColors {
    QColor fill;
    QColor stroke;
    QColor title;
    QColor value;
};
StatChipColors statChipColors(const QColor& tint, ColorScheme scheme);

} // namespace tessavo
