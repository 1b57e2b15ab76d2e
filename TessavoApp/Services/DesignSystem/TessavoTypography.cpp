/*
 * Turns a font token into a QFont by looking up its size, weight and design in a fixed table, then
 * applying them to a system or application font.
 */
#include "Services/DesignSystem/TessavoTypography.h"

#include <QFontDatabase>
#include <QGuiApplication>

namespace tessavo {

namespace {

// Indexed by the value of FontToken, so rows must keep the enum's order.
constexpr std::array<FontStyle, 8> styles{{
    {11, QFont::Bold, FontDesign::rounded, true},          // microBadge
    {12, QFont::Medium, FontDesign::standard, false},      // caption
    {12, QFont::Bold, FontDesign::standard, false},        // captionBold
    {12, QFont::DemiBold, FontDesign::monospaced, true},   // captionMono
    {14, QFont::Normal, FontDesign::standard, false},      // body
    {14, QFont::DemiBold, FontDesign::standard, false},    // bodyBold
    {16, QFont::Bold, FontDesign::rounded, false},         // title
    {20, QFont::ExtraBold, FontDesign::rounded, true},     // heroMetric
}};

} // namespace

const FontStyle& TessavoTypography::style(FontToken token) { return styles[static_cast<std::size_t>(token)]; }

QFont TessavoTypography::font(FontToken token) {
    const FontStyle& s = style(token);
    QFont font = s.design == FontDesign::monospaced ? QFontDatabase::systemFont(QFontDatabase::FixedFont)
                                                    : QGuiApplication::font();
    // Pixel size makes the result independent of screen DPI; the cast would drop any fraction.
    font.setPixelSize(static_cast<int>(s.size));
    font.setWeight(s.weight);
    // Clears a slant inherited from the base font.
    font.setItalic(false);
    return font;
}

} // namespace tessavo
