/*
 * Resolves colour tokens for the light or dark scheme, parses hex colours and derives the colour
 * sets of buttons, badges and chips. A token picks a row of the table, the scheme picks a side of
 * that row, and the component functions then scale the alpha of the result to make fills and
 * borders. Nothing is cached, so a caller has to ask again when the scheme changes.
 */
#include "Services/DesignSystem/TessavoPalette.h"

#include "Foundation/HexText.h"
#include "Foundation/Text.h"

namespace tessavo {

namespace {

struct AdaptivePair {
    RGBA light;
    RGBA dark;
};

// Rows are found by the numeric value of PaletteToken, so their order must match the enum exactly.
// A token inserted in one place only would shift the colours of those after it.
constexpr std::array<AdaptivePair, 16> tokenTable{{
    {{0.96, 0.97, 0.99, 0.94}, {0.06, 0.09, 0.16, 0.94}},  // obsidianSurface
    {{1.0, 1.0, 1.0, 0.98}, {0.10, 0.14, 0.23, 0.96}},     // obsidianElevated
    {{0.93, 0.95, 0.98, 1.0}, {0.04, 0.06, 0.11, 1.0}},    // canvasBackground
    {{0.0, 0.78, 0.92, 1.0}, {0.0, 0.90, 1.0, 1.0}},       // electricCyan
    {{0.0, 0.48, 0.65, 1.0}, {0.12, 0.91, 1.0, 1.0}},      // electricCyanText
    {{0.82, 0.15, 0.22, 1.0}, {0.92, 0.24, 0.30, 1.0}},    // hostileCrimson
    {{0.76, 0.45, 0.02, 1.0}, {1.0, 0.74, 0.10, 1.0}},     // sovereignGold
    {{0.05, 0.58, 0.37, 1.0}, {0.15, 0.84, 0.48, 1.0}},    // strideEmerald
    {{0.06, 0.56, 0.53, 1.0}, {0.18, 0.80, 0.74, 1.0}},    // diplomaticTeal
    {{0.31, 0.27, 0.90, 1.0}, {0.45, 0.46, 0.98, 1.0}},    // settlerIndigo
    {{0.06, 0.09, 0.16, 0.12}, {1.0, 1.0, 1.0, 0.14}},     // subtleBorder
    {{0.06, 0.09, 0.16, 1.0}, {0.97, 0.98, 1.0, 1.0}},     // textPrimary
    {{0.24, 0.31, 0.42, 1.0}, {0.71, 0.78, 0.89, 1.0}},    // textSecondary
    {{0.42, 0.48, 0.58, 1.0}, {0.55, 0.63, 0.75, 1.0}},    // textMuted
    {{0.06, 0.09, 0.16, 0.06}, {1.0, 1.0, 1.0, 0.08}},     // subtleFill
    {{0.04, 0.08, 0.16, 0.12}, {0.0, 0.0, 0.0, 0.42}},     // cardShadow
}};

QColor fromRGBA(const RGBA& c) { return QColor::fromRgbF(float(c.r), float(c.g), float(c.b), float(c.a)); }

} // namespace

QColor TessavoPalette::adaptive(const RGBA& light, const RGBA& dark, ColorScheme scheme) {
    return fromRGBA(scheme == ColorScheme::dark ? dark : light);
}

QColor TessavoPalette::token(PaletteToken token, ColorScheme scheme) {
    const auto& pair = tokenTable[static_cast<std::size_t>(token)];
    return adaptive(pair.light, pair.dark, scheme);
}

QColor TessavoPalette::onCyanFill() { return fromRGBA({0.03, 0.07, 0.12, 1.0}); }

QColor TessavoPalette::onDarkAccentFill() { return QColor(255, 255, 255); }

QColor TessavoPalette::color(QStringView hex) {
    const std::string digits = text::trimNonAlphanumerics(hex.toString().toStdString());
    // Text without a leading hex digit reads as 0, so six such letters give opaque black rather
    // than the cyan fallback.
    const std::uint64_t value = text::scanHexPrefix(digits).value_or(0);
    auto byte = [&](int shift) { return static_cast<int>((value >> shift) & 0xFF); };
    // The length counts all characters left after trimming, not just the digits that were parsed:
    // "12345G" uses the six character layout with the value 0x12345, giving (1, 35, 69).
    switch (text::graphemeCount(digits)) {
    // Alpha sits in the top byte: "80FF0000" is red with alpha 128.
    case 8: return QColor(byte(16), byte(8), byte(0), byte(24));
    case 6: return QColor(byte(16), byte(8), byte(0), 255);
    case 3:
        // Multiplying by 17 repeats the digit, so F becomes 255 and 8 becomes 136; "F80" gives
        // (255, 136, 0).
        return QColor(static_cast<int>((value >> 8) & 0xF) * 17, static_cast<int>((value >> 4) & 0xF) * 17,
                      static_cast<int>(value & 0xF) * 17, 255);
    default: return QColor(0, 229, 255, 255);
    }
}

QColor withOpacity(const QColor& color, double opacity) {
    QColor out = color;
    // Scales the existing alpha instead of replacing it, so a translucent colour stays
    // proportionally translucent. The factor may exceed 1 as long as the product stays within 0 to
    // 1.
    out.setAlphaF(float(color.alphaF() * opacity));
    return out;
}

ButtonColors buttonColors(ButtonVariant variant, const std::optional<QColor>& tint,
                          const std::optional<QColor>& foregroundOverride, bool isPressed, bool isEnabled,
                          ColorScheme scheme) {
    auto token = [scheme](PaletteToken t) { return TessavoPalette::token(t, scheme); };
    // Disabled wins over everything else: variant, tint, pressed state and the foreground override
    // are all ignored.
    if (!isEnabled) {
        return {token(PaletteToken::subtleFill), token(PaletteToken::subtleBorder), token(PaletteToken::textMuted)};
    }
    ButtonColors colors;
    switch (variant) {
    case ButtonVariant::primary:
        colors.background = withOpacity(tint.value_or(token(PaletteToken::electricCyan)), isPressed ? 0.88 : 1.0);
        colors.border = Qt::transparent;
        // A custom tint switches the text from near-black to white, because the dark text is meant
        // for the default cyan fill.
        colors.foreground = tint ? TessavoPalette::onDarkAccentFill() : TessavoPalette::onCyanFill();
        break;
    case ButtonVariant::secondary: {
        // The same base colour serves as text, border and fill, so the default is the text shade
        // of cyan, which is darker in the light scheme.
        const QColor base = tint.value_or(token(PaletteToken::electricCyanText));
        colors.background = withOpacity(base, 0.14 + (isPressed ? 0.08 : 0.0));
        colors.border = withOpacity(base, 0.45);
        colors.foreground = base;
        break;
    }
    case ButtonVariant::destructive: {
        // The tint is not consulted here, so a destructive button stays crimson.
        const QColor crimson = token(PaletteToken::hostileCrimson);
        colors.background = withOpacity(crimson, 0.15 + (isPressed ? 0.08 : 0.0));
        colors.border = withOpacity(crimson, 0.45);
        colors.foreground = crimson;
        break;
    }
    case ButtonVariant::ghost:
        // Pressing strengthens the faint fill: alpha 0.06 becomes 0.108 in light and 0.08 becomes
        // 0.144 in dark.
        colors.background = withOpacity(token(PaletteToken::subtleFill), isPressed ? 1.8 : 1.0);
        colors.border = token(PaletteToken::subtleBorder);
        colors.foreground = token(PaletteToken::textPrimary);
        break;
    }
    // Applied after the switch so that it replaces the text colour of whichever variant was
    // chosen, leaving fill and border alone.
    if (foregroundOverride) colors.foreground = *foregroundOverride;
    return colors;
}

BadgePillColors badgePillColors(const QColor& tint, bool isFilled) {
    // A filled pill takes the tint at its own alpha and needs no visible stroke.
    if (isFilled) return {tint, Qt::transparent, TessavoPalette::onCyanFill()};
    return {withOpacity(tint, 0.15), withOpacity(tint, 0.42), tint};
}

StatChipColors statChipColors(const QColor& tint, ColorScheme scheme) {
    return {withOpacity(tint, 0.12), withOpacity(tint, 0.32), TessavoPalette::token(PaletteToken::textSecondary, scheme),
            tint};
}

} // namespace tessavo
