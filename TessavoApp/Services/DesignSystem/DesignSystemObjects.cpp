/*
 * Turns QML calls into calls on the C++ design tokens and packs the results for QML. Much of it
 * only forwards; the real work is converting arguments: undefined colours become absent ones,
 * doubles become whole numbers, variant names become enum values. Groups of colours or spring
 * values go back as maps whose keys QML reads by name, so renaming a key breaks its readers
 * without a compile error. The palette alone holds state, a reference to the shared appearance
 * whose change signal it passes on.
 */
#include "Services/DesignSystem/DesignSystemObjects.h"

#include <QJSEngine>
#include <QSizeF>

#include <cmath>
#include <limits>

#include "Services/DesignSystem/SymbolTable.h"
#include "Services/DesignSystem/TessavoLayout.h"
#include "Services/DesignSystem/TessavoTypography.h"

namespace tessavo {

namespace {

// Separates "no colour given" from a real one. QML undefined arrives as an invalid variant and
// null as a null one; a value that does not convert to a valid colour, such as a misspelt colour
// name, also counts as not given.
std::optional<QColor> optionalColor(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return std::nullopt;
    const QColor color = value.value<QColor>();
    if (!color.isValid()) return std::nullopt;
    return color;
}

// QML numbers arrive as doubles; HX and caps are whole numbers (a fraction is dropped).
std::int64_t toInteger(double value) {
    // NaN and the infinities have no whole number to become, so they count as 0.
    if (!std::isfinite(value)) return 0;
    // Just below the largest 64-bit value, about 9.22e18, because casting a double outside the
    // integer range is undefined. Ordinary values pass through and lose their fraction towards
    // zero: 3.9 gives 3, -3.9 gives -3.
    constexpr double limit = 9.0e18;
    return static_cast<std::int64_t>(std::max(-limit, std::min(value, limit)));
}

} // namespace

TessavoPaletteObject::TessavoPaletteObject(AppAppearance& appearance, QObject* parent)
    : QObject(parent), appearance_(appearance) {
    // Connects signal to signal, so a scheme change reaches QML as changed with no slot between.
    // Qt drops the connection when either object is destroyed.
    connect(&appearance_, &AppAppearance::effectiveColorSchemeChanged, this, &TessavoPaletteObject::changed);
}

// The QML engine calls this factory because the constructor needs an appearance and so cannot run
// without arguments. The object gets no parent; the engine takes ownership of it.
TessavoPaletteObject* TessavoPaletteObject::create(QQmlEngine*, QJSEngine*) {
    return new TessavoPaletteObject(AppAppearance::shared());
}

QColor TessavoPaletteObject::withOpacity(const QColor& color, double opacity) const {
    // The namespace is required: inside the class the bare name finds this method first, which
    // would call itself without end. The colour functions below are qualified for the same reason,
    // as their methods hide the free functions.
    return tessavo::withOpacity(color, opacity);
}

QVariantMap TessavoPaletteObject::buttonColors(const QString& variant, const QVariant& tint,
                                               const QVariant& foreground, bool pressed, bool enabled,
                                               bool dark) const {
    // A variant name that matches no enum value falls back to primary, so a typo in QML shows a
    // primary button and raises no error.
    const ButtonVariant kind = fromRawValue<ButtonVariant>(variant.toStdString()).value_or(ButtonVariant::primary);
    // The scheme comes from the dark argument, not from the appearance held here, so the caller
    // decides which colours it gets.
    const ButtonColors colors = tessavo::buttonColors(kind, optionalColor(tint), optionalColor(foreground), pressed,
                                                      enabled, dark ? ColorScheme::dark : ColorScheme::light);
    return {{QStringLiteral("background"), colors.background},
            {QStringLiteral("border"), colors.border},
            {QStringLiteral("foreground"), colors.foreground}};
}

QVariantMap TessavoPaletteObject::badgePillColors(const QColor& tint, bool isFilled) const {
    const BadgePillColors colors = tessavo::badgePillColors(tint, isFilled);
    return {{QStringLiteral("fill"), colors.fill},
            {QStringLiteral("stroke"), colors.stroke},
            {QStringLiteral("content"), colors.content}};
}

QVariantMap TessavoPaletteObject::statChipColors(const QColor& tint, bool dark) const {
    // As with buttonColors, the dark argument selects the scheme.
    const StatChipColors colors = tessavo::statChipColors(tint, dark ? ColorScheme::dark : ColorScheme::light);
    return {{QStringLiteral("fill"), colors.fill},
            {QStringLiteral("stroke"), colors.stroke},
            {QStringLiteral("title"), colors.title},
            {QStringLiteral("value"), colors.value}};
}

QFont TessavoTypographyObject::microBadge() const { return TessavoTypography::font(FontToken::microBadge); }
QFont TessavoTypographyObject::caption() const { return TessavoTypography::font(FontToken::caption); }
QFont TessavoTypographyObject::captionBold() const { return TessavoTypography::font(FontToken::captionBold); }
QFont TessavoTypographyObject::captionMono() const { return TessavoTypography::font(FontToken::captionMono); }
QFont TessavoTypographyObject::body() const { return TessavoTypography::font(FontToken::body); }
QFont TessavoTypographyObject::bodyBold() const { return TessavoTypography::font(FontToken::bodyBold); }
QFont TessavoTypographyObject::title() const { return TessavoTypography::font(FontToken::title); }
QFont TessavoTypographyObject::heroMetric() const { return TessavoTypography::font(FontToken::heroMetric); }
double TessavoTypographyObject::minimumPointSize() const { return TessavoTypography::minimumPointSize; }

double TessavoLayoutObject::hudHorizontalMargin() const { return TessavoLayout::hudHorizontalMargin; }
double TessavoLayoutObject::controlLaneWidth() const { return TessavoLayout::controlLaneWidth; }
double TessavoLayoutObject::landscapeLaneGap() const { return TessavoLayout::landscapeLaneGap; }
double TessavoLayoutObject::compactWidthThreshold() const { return TessavoLayout::compactWidthThreshold; }
double TessavoLayoutObject::inlineTopSideControlsWidthThreshold() const {
    return TessavoLayout::inlineTopSideControlsWidthThreshold;
}
double TessavoLayoutObject::narrowTopCameraClearance() const { return TessavoLayout::narrowTopCameraClearance; }

bool TessavoLayoutObject::canInlineTopSideControls(double usableWidth) const {
    return TessavoLayout::canInlineTopSideControls(usableWidth);
}
double TessavoLayoutObject::portraitDockMaxWidth(double containerWidth) const {
    return TessavoLayout::portraitDockMaxWidth(containerWidth);
}
double TessavoLayoutObject::landscapeDockMaxWidth(double containerWidth) const {
    return TessavoLayout::landscapeDockMaxWidth(containerWidth);
}
double TessavoLayoutObject::inspectorDrawerMaxHeight(double containerHeight, bool isLandscape) const {
    return TessavoLayout::inspectorDrawerMaxHeight(containerHeight, isLandscape);
}
QPointF TessavoLayoutObject::clampedCenter(QPointF point, QSizeF itemSize, QSizeF container, double margin,
                                           double topInset, double bottomInset) const {
    return TessavoLayout::clampedCenter(point, itemSize, container, margin, topInset, bottomInset);
}
QString TessavoLayoutObject::capacityReadout(double hx, double cap) const {
    // Both numbers lose their fraction before formatting: 12.9 of 50 is shown from 12 and 50.
    return QString::fromStdString(TessavoLayout::capacityReadout(toInteger(hx), toInteger(cap)));
}
double TessavoLayoutObject::capacityFraction(double hx, double cap) const {
    // Uses the same conversion as capacityReadout, so a bar and its text are computed from the
    // same whole numbers.
    return TessavoLayout::capacityFraction(toInteger(hx), toInteger(cap));
}
QVariantMap TessavoLayoutObject::spring(double response, double dampingFraction) const {
    const SpringParameters p = springParameters(response, dampingFraction);
    return {{QStringLiteral("spring"), p.spring}, {QStringLiteral("damping"), p.damping}};
}

// Requests the icon font before QML can read fontFamily. That property is CONSTANT, so a binding
// that read it too early would not be told of a later value.
TessavoSymbolsObject::TessavoSymbolsObject(QObject* parent) : QObject(parent) { SymbolTable::ensureIconFontLoaded(); }

QString TessavoSymbolsObject::fontFamily() const { return SymbolTable::iconFontFamily(); }

QString TessavoSymbolsObject::glyph(const QString& symbol) const { return SymbolTable::shared().glyph(symbol); }

bool TessavoSymbolsObject::contains(const QString& symbol) const { return SymbolTable::shared().contains(symbol); }

} // namespace tessavo
