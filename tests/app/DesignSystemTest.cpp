/*
 * Pins the app's look as numbers: palette colours in the light and dark schemes, the button, badge
 * and chip colours built from them, layout limits, spring values and fonts. The functions under
 * test are called with plain values and the tests share no state, so their order does not matter.
 * The style tests compare with palette tokens where they can and check opacity separately, with a
 * tolerance for the steps in which a colour channel is stored.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Services/DesignSystem/TessavoLayout.h"
#include "Services/DesignSystem/TessavoPalette.h"
#include "Services/DesignSystem/TessavoTypography.h"

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

// Writes the four 8-bit channels as text so that a failure prints readable numbers. Alpha comes
// last here, although an eight-digit colour text starts with it.
std::string rgba(const QColor& c) {
    return std::to_string(c.red()) + "," + std::to_string(c.green()) + "," + std::to_string(c.blue()) + "," +
           std::to_string(c.alpha());
}

TEST(TessavoPalette, HexColoursFollowTheTrimmedLength) {
    struct Row {
        const char* text;
        const char* expected;
    };
    // The number of characters left after trimming and dropping the # picks the reading. Three
    // digits are doubled, so abc becomes AA, BB, CC, or 170, 187, 204. Eight begin with alpha, so
    // 80 gives 128. Six are read as one number up to the first character that is not hexadecimal:
    // 12GG56 leaves 0x12, which is 18 and falls in the lowest byte, blue.
    const std::vector<Row> rows{
        {"#00E5FF", "0,229,255,255"},
        {"00e5ff", "0,229,255,255"},
        {"  #00E5FF  ", "0,229,255,255"},
        {"#abc", "170,187,204,255"},
        {"#80FF0000", "255,0,0,128"},
        {"12345", "0,229,255,255"},   // five characters: the cyan fallback
        {"", "0,229,255,255"},
        {"#GGHHII", "0,0,0,255"},     // six characters, none hexadecimal: black
        {"#12GG56", "0,0,18,255"},    // read as far as it is hexadecimal
        {"#E63946", "230,57,70,255"},
    };
    for (const auto& row : rows) EXPECT_EQ(rgba(TessavoPalette::color(QString::fromUtf8(row.text))), row.expected) << row.text;
}

TEST(TessavoPalette, TokensTakeTheirLightOrDarkValue) {
    const QColor lightCyan = TessavoPalette::token(PaletteToken::electricCyan, ColorScheme::light);
    const QColor darkCyan = TessavoPalette::token(PaletteToken::electricCyan, ColorScheme::dark);
    // QColor keeps 16 bits a channel, which is fine enough for this tolerance. Rounded to 8 bits
    // the value would be 199/255, about 0.7804, and the check would fail.
    EXPECT_NEAR(lightCyan.greenF(), 0.78, 1e-4);
    EXPECT_NEAR(darkCyan.greenF(), 0.90, 1e-4);
    EXPECT_NEAR(TessavoPalette::token(PaletteToken::obsidianSurface, ColorScheme::dark).alphaF(), 0.94, 1e-4);
    EXPECT_NEAR(TessavoPalette::token(PaletteToken::cardShadow, ColorScheme::dark).alphaF(), 0.42, 1e-4);
    EXPECT_NEAR(TessavoPalette::token(PaletteToken::textPrimary, ColorScheme::light).redF(), 0.06, 1e-4);
    EXPECT_EQ(rgba(TessavoPalette::onDarkAccentFill()), "255,255,255,255");
    EXPECT_NEAR(TessavoPalette::onCyanFill().blueF(), 0.12, 1e-4);
    // Running over the enumeration covers new tokens as well; one with the same colour in both
    // schemes fails here.
    for (auto token : allCases<PaletteToken>())
        EXPECT_NE(TessavoPalette::token(token, ColorScheme::light), TessavoPalette::token(token, ColorScheme::dark))
            << rawValue(token);
}

TEST(TessavoButtonStyle, ColoursByVariantAndState) {
    const auto scheme = ColorScheme::dark;
    auto token = [&](PaletteToken t) { return TessavoPalette::token(t, scheme); };
    const QColor gold = token(PaletteToken::sovereignGold);

    // After the variant come an optional tint, an optional foreground and two state flags; false
    // in the second means disabled.
    auto primary = buttonColors(ButtonVariant::primary, std::nullopt, std::nullopt, false, true, scheme);
    EXPECT_EQ(primary.background, token(PaletteToken::electricCyan));
    EXPECT_EQ(primary.foreground, TessavoPalette::onCyanFill());
    EXPECT_EQ(primary.border.alpha(), 0);
    auto tinted = buttonColors(ButtonVariant::primary, gold, std::nullopt, true, true, scheme);
    // rgb() leaves the alpha out of the comparison, so the tint's three channels are matched here
    // and its opacity on the next line.
    EXPECT_EQ(tinted.background.rgb(), gold.rgb());
    EXPECT_NEAR(tinted.background.alphaF(), 0.88, 0.005);
    EXPECT_EQ(tinted.foreground, TessavoPalette::onDarkAccentFill());

    auto secondary = buttonColors(ButtonVariant::secondary, std::nullopt, std::nullopt, true, true, scheme);
    EXPECT_EQ(secondary.foreground, token(PaletteToken::electricCyanText));
    EXPECT_NEAR(secondary.background.alphaF(), 0.22, 0.005);
    EXPECT_NEAR(secondary.border.alphaF(), 0.45, 0.005);

    auto destructive = buttonColors(ButtonVariant::destructive, gold, std::nullopt, false, true, scheme);
    EXPECT_EQ(destructive.foreground, token(PaletteToken::hostileCrimson));  // the tint is ignored
    EXPECT_NEAR(destructive.background.alphaF(), 0.15, 0.005);

    auto ghost = buttonColors(ButtonVariant::ghost, std::nullopt, std::nullopt, true, true, scheme);
    // The first state flag is set here, which multiplies the ghost fill of 0.08 by 1.8 and gives
    // 0.144.
    EXPECT_NEAR(ghost.background.alphaF(), 0.08 * 1.8, 0.005);
    EXPECT_EQ(ghost.foreground, token(PaletteToken::textPrimary));

    auto overridden = buttonColors(ButtonVariant::ghost, std::nullopt, QColor(Qt::red), false, true, scheme);
    EXPECT_EQ(overridden.foreground, QColor(Qt::red));

    for (auto variant : allCases<ButtonVariant>()) {
        // A tint and a foreground are both supplied, so the loop shows that the disabled colours
        // outrank them in every variant.
        auto disabled = buttonColors(variant, gold, QColor(Qt::red), false, false, scheme);
        EXPECT_EQ(disabled.background, token(PaletteToken::subtleFill)) << rawValue(variant);
        EXPECT_EQ(disabled.border, token(PaletteToken::subtleBorder)) << rawValue(variant);
        EXPECT_EQ(disabled.foreground, token(PaletteToken::textMuted)) << rawValue(variant);
    }
}

TEST(TessavoBadgePillAndStatChip, FilledOrOutlinedInTheTint) {
    const QColor tint(255, 0, 0);
    auto filled = badgePillColors(tint, true);
    // A filled pill shows the full tint behind its content and has an invisible stroke. An
    // outlined one uses the tint for the content and only a faint share of it for fill and stroke.
    EXPECT_EQ(filled.fill, tint);
    EXPECT_EQ(filled.content, TessavoPalette::onCyanFill());
    EXPECT_EQ(filled.stroke.alpha(), 0);
    auto outlined = badgePillColors(tint, false);
    EXPECT_NEAR(outlined.fill.alphaF(), 0.15, 0.005);
    EXPECT_NEAR(outlined.stroke.alphaF(), 0.42, 0.005);
    EXPECT_EQ(outlined.content, tint);

    auto chip = statChipColors(tint, ColorScheme::light);
    EXPECT_NEAR(chip.fill.alphaF(), 0.12, 0.005);
    EXPECT_NEAR(chip.stroke.alphaF(), 0.32, 0.005);
    EXPECT_EQ(chip.title, TessavoPalette::token(PaletteToken::textSecondary, ColorScheme::light));
    EXPECT_EQ(chip.value, tint);
}

TEST(TessavoLayout, SizingRules) {
    // The limit itself counts as wide enough: 680 fits and 679.9 does not.
    EXPECT_FALSE(TessavoLayout::canInlineTopSideControls(679.9));
    EXPECT_TRUE(TessavoLayout::canInlineTopSideControls(680));
    EXPECT_DOUBLE_EQ(TessavoLayout::portraitDockMaxWidth(900), 470);
    EXPECT_DOUBLE_EQ(TessavoLayout::portraitDockMaxWidth(-5), 0);
    // The result is the given width less 108, held between 220 and 440. The limits are reached
    // exactly at 328 and 548, and 400 gives 292 between them.
    for (double w : {0.0, 200.0, 328.0}) EXPECT_DOUBLE_EQ(TessavoLayout::landscapeDockMaxWidth(w), 220) << w;
    EXPECT_DOUBLE_EQ(TessavoLayout::landscapeDockMaxWidth(400), 292);
    for (double w : {548.0, 1200.0}) EXPECT_DOUBLE_EQ(TessavoLayout::landscapeDockMaxWidth(w), 440) << w;
    EXPECT_DOUBLE_EQ(TessavoLayout::inspectorDrawerMaxHeight(200, true), 110);
    EXPECT_DOUBLE_EQ(TessavoLayout::inspectorDrawerMaxHeight(200, false), 110);
    // 190 is 38 percent of 500. The same share of 200 would be 76, so the result there is the
    // floor of 110.
    EXPECT_DOUBLE_EQ(TessavoLayout::inspectorDrawerMaxHeight(500, false), 190);
    EXPECT_DOUBLE_EQ(TessavoLayout::inspectorDrawerMaxHeight(1000, true), 280);
    EXPECT_EQ(TessavoLayout::capacityReadout(12, 20), "12/20");
    // The readout raises a negative amount to 0 and a capacity of 0 to 1. The fraction does not
    // borrow that 1: 5 of 0 gives 0, where 5 of 1 would be cut to a full 1.
    EXPECT_EQ(TessavoLayout::capacityReadout(-3, 0), "0/1");
    EXPECT_DOUBLE_EQ(TessavoLayout::capacityFraction(5, 0), 0);
    EXPECT_DOUBLE_EQ(TessavoLayout::capacityFraction(30, 20), 1);
    EXPECT_DOUBLE_EQ(TessavoLayout::capacityFraction(-4, 20), 0);
    EXPECT_DOUBLE_EQ(TessavoLayout::capacityFraction(5, 20), 0.25);
}

TEST(TessavoLayout, ClampedCenterKeepsTheItemInsideOrCentresAnAxisWithoutRoom) {
    const QSizeF container(400, 300);
    // Across, half the item plus the margin is 50 + 8 = 58. Down, the top inset joins in: 25 + 8 +
    // 20 = 53. At the far corner the limits are 400 - 50 - 8 = 342 and 300 - 25 - 8 - 30 = 237.
    EXPECT_EQ(TessavoLayout::clampedCenter({10, 10}, {100, 50}, container, 8, 20, 30), QPointF(58, 53));
    EXPECT_EQ(TessavoLayout::clampedCenter({390, 290}, {100, 50}, container, 8, 20, 30), QPointF(342, 237));
    EXPECT_EQ(TessavoLayout::clampedCenter({200, 150}, {100, 50}, container, 8, 20, 30), QPointF(200, 150));
    // Wider than the container less both margins: centred across; the other axis still clamps.
    EXPECT_EQ(TessavoLayout::clampedCenter({10, 10}, {390, 50}, container, 8, 0, 0), QPointF(200, 33));
    // The height of 290 exceeds the 284 left between the margins, so the lower limit would pass
    // the upper one. The axis takes its middle, 150, while the other still clamps to 58.
    EXPECT_EQ(TessavoLayout::clampedCenter({10, 10}, {100, 290}, container, 8, 0, 0), QPointF(58, 150));
}

TEST(TessavoLayout, PressSpringMatchesTheResponseAndDamping) {
    // A 0.22 s response: angular frequency 2π / 0.22; damping fraction 0.72 of critical.
    const auto p = springParameters(0.22, 0.72);
    // For a mass m the stiffness is omega squared times m, and the damping is twice the damping
    // fraction times omega times m; 0.016 takes the place of m. Omega is about 28.56, which gives
    // a spring of about 13.05 and a damping of about 0.658.
    const double omega = 2 * M_PI / 0.22;
    EXPECT_NEAR(p.spring, omega * omega * 0.016, 1e-9);
    EXPECT_NEAR(p.damping, 2 * 0.72 * omega * 0.016, 1e-9);
    EXPECT_LT(p.damping, 1.0);
}

TEST(TessavoTypography, SizesAndWeightsFromTheTable) {
    EXPECT_DOUBLE_EQ(TessavoTypography::minimumPointSize, 11);
    struct Row {
        FontToken token;
        int size;
        QFont::Weight weight;
    };
    for (const Row& row : std::vector<Row>{{FontToken::microBadge, 11, QFont::Bold},
                                           {FontToken::caption, 12, QFont::Medium},
                                           {FontToken::captionBold, 12, QFont::Bold},
                                           {FontToken::captionMono, 12, QFont::DemiBold},
                                           {FontToken::body, 14, QFont::Normal},
                                           {FontToken::bodyBold, 14, QFont::DemiBold},
                                           {FontToken::title, 16, QFont::Bold},
                                           {FontToken::heroMetric, 20, QFont::ExtraBold}}) {
        const QFont font = TessavoTypography::font(row.token);
        // pixelSize returns -1 for a font sized in points, so this also proves that the sizes are
        // set in pixels.
        EXPECT_EQ(font.pixelSize(), row.size) << rawValue(row.token);
        EXPECT_EQ(font.weight(), row.weight) << rawValue(row.token);
    }
    EXPECT_TRUE(TessavoTypography::style(FontToken::heroMetric).monospacedDigits);
    EXPECT_EQ(TessavoTypography::style(FontToken::captionMono).design, FontDesign::monospaced);
}

} // namespace TESSAVO_FILE_LOCAL
} // namespace tessavo
