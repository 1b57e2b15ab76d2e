/*
 * Exposes colours, fonts, layout rules and icon glyphs to QML through singleton objects that can
 * be read but not set. Colours are the part that changes at run time: the palette looks up the
 * scheme on each read and emits changed when it flips, which makes bindings read again. Fonts,
 * layout constants and the icon font family are CONSTANT, so QML expects them to stay the same
 * while the program runs. The remaining invokables compute from their arguments, and a binding
 * repeats such a call only when a property it read has changed.
 */
#pragma once

// The design system as QML sees it: singletons over the C++ tokens, resolved against the shared appearance.

#include <QColor>
#include <QFont>
#include <QObject>
#include <QPointF>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include "Services/AppAppearance.h"
#include "Services/DesignSystem/TessavoPalette.h"

// The engines appear here only as pointers in the signature of create, so declaring them is enough
// and their headers stay out of this one.
class QQmlEngine;
class QJSEngine;

namespace tessavo {

// `TessavoPalette` in QML: every token resolved for the current appearance; `changed` fires when the
// appearance flips, so bindings recolour.
class TessavoPaletteObject : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(TessavoPalette)
    QML_SINGLETON
    Q_PROPERTY(bool dark READ dark NOTIFY changed)
    Q_PROPERTY(QColor obsidianSurface READ obsidianSurface NOTIFY changed)
    Q_PROPERTY(QColor obsidianElevated READ obsidianElevated NOTIFY changed)
    Q_PROPERTY(QColor canvasBackground READ canvasBackground NOTIFY changed)
    Q_PROPERTY(QColor electricCyan READ electricCyan NOTIFY changed)
    Q_PROPERTY(QColor electricCyanText READ electricCyanText NOTIFY changed)
    Q_PROPERTY(QColor hostileCrimson READ hostileCrimson NOTIFY changed)
    Q_PROPERTY(QColor sovereignGold READ sovereignGold NOTIFY changed)
    Q_PROPERTY(QColor strideEmerald READ strideEmerald NOTIFY changed)
    Q_PROPERTY(QColor diplomaticTeal READ diplomaticTeal NOTIFY changed)
    Q_PROPERTY(QColor settlerIndigo READ settlerIndigo NOTIFY changed)
    Q_PROPERTY(QColor subtleBorder READ subtleBorder NOTIFY changed)
    Q_PROPERTY(QColor textPrimary READ textPrimary NOTIFY changed)
    Q_PROPERTY(QColor textSecondary READ textSecondary NOTIFY changed)
    Q_PROPERTY(QColor textMuted READ textMuted NOTIFY changed)
    Q_PROPERTY(QColor subtleFill READ subtleFill NOTIFY changed)
    Q_PROPERTY(QColor cardShadow READ cardShadow NOTIFY changed)
    Q_PROPERTY(QColor onCyanFill READ onCyanFill CONSTANT)
    Q_PROPERTY(QColor onDarkAccentFill READ onDarkAccentFill CONSTANT)

public:
    // Keeps a reference to appearance, which must therefore outlive this object.
    explicit TessavoPaletteObject(AppAppearance& appearance, QObject* parent = nullptr);
    // The factory QML uses in place of the constructor; it binds the object to the shared
    // appearance.
    static TessavoPaletteObject* create(QQmlEngine* engine, QJSEngine*);

    // This getter and those after it look their token up on each read. Since no colour is stored,
    // there is nothing to refresh before changed is emitted. A new token needs a getter here and a
    // property with NOTIFY changed above, or its bindings keep the old colour.
    QColor obsidianSurface() const { return token(PaletteToken::obsidianSurface); }
    QColor obsidianElevated() const { return token(PaletteToken::obsidianElevated); }
    QColor canvasBackground() const { return token(PaletteToken::canvasBackground); }
    QColor electricCyan() const { return token(PaletteToken::electricCyan); }
    QColor electricCyanText() const { return token(PaletteToken::electricCyanText); }
    QColor hostileCrimson() const { return token(PaletteToken::hostileCrimson); }
    QColor sovereignGold() const { return token(PaletteToken::sovereignGold); }
    QColor strideEmerald() const { return token(PaletteToken::strideEmerald); }
    QColor diplomaticTeal() const { return token(PaletteToken::diplomaticTeal); }
    QColor settlerIndigo() const { return token(PaletteToken::settlerIndigo); }
    QColor subtleBorder() const { return token(PaletteToken::subtleBorder); }
    QColor textPrimary() const { return token(PaletteToken::textPrimary); }
    QColor textSecondary() const { return token(PaletteToken::textSecondary); }
    QColor textMuted() const { return token(PaletteToken::textMuted); }
    QColor subtleFill() const { return token(PaletteToken::subtleFill); }
    QColor cardShadow() const { return token(PaletteToken::cardShadow); }

    // Reads the same scheme as the token getters, so a binding that combines dark with a colour
    // sees both for one appearance.
    bool dark() const { return scheme() == ColorScheme::dark; }
    // Takes no scheme, unlike the tokens above, which is why its property is CONSTANT and stays
    // out of changed.
    QColor onCyanFill() const { return TessavoPalette::onCyanFill(); }
    QColor onDarkAccentFill() const { return TessavoPalette::onDarkAccentFill(); }

    // Depends on the text alone, so the result does not follow the appearance; adaptive picks
    // between two such colours.
    Q_INVOKABLE QColor color(const QString& hex) const { return TessavoPalette::color(hex); }
    // Of two colours, the one for the current appearance.
    Q_INVOKABLE QColor adaptive(const QColor& light, const QColor& dark) const { return this->dark() ? dark : light; }
    // Works on the colour passed in. A binding follows the appearance when that colour is itself
    // read from a palette property.
    Q_INVOKABLE QColor withOpacity(const QColor& color, double opacity) const;
    // {background, border, foreground}; tint and foreground may be undefined. Pass `dark` so bindings
    // re-evaluate when the appearance flips.
    Q_INVOKABLE QVariantMap buttonColors(const QString& variant, const QVariant& tint, const QVariant& foreground,
                                         bool pressed, bool enabled, bool dark) const;
    // Returns {fill, stroke, content}. It takes no dark flag: tint and isFilled are its only
    // inputs.
    Q_INVOKABLE QVariantMap badgePillColors(const QColor& tint, bool isFilled) const;
    // Returns {fill, stroke, title, value}. As with buttonColors, pass the dark property, so that
    // the binding depends on it and runs again after a flip.
    Q_INVOKABLE QVariantMap statChipColors(const QColor& tint, bool dark) const;

signals:
    // One signal serves dark and all the token colours, since a flip can alter any of them. QML
    // subscribes a binding by the properties it reads, not by the methods it calls: an expression
    // that only calls adaptive with fixed colours is not run again by this signal.
    void changed();

private:
    // Asks the appearance each time instead of keeping a copy, so the two cannot disagree.
    ColorScheme scheme() const { return appearance_.effectiveColorScheme(); }
    // The single path from a token to a colour; the getters above go through it, so they share one
    // scheme lookup.
    QColor token(PaletteToken t) const { return TessavoPalette::token(t, scheme()); }
    // Not owned. It is a reference, so it cannot be null or be pointed at another appearance
    // later.
    AppAppearance& appearance_;
};

// `TessavoTypography` in QML.
class TessavoTypographyObject : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(TessavoTypography)
    QML_SINGLETON
    Q_PROPERTY(QFont microBadge READ microBadge CONSTANT)
    Q_PROPERTY(QFont caption READ caption CONSTANT)
    Q_PROPERTY(QFont captionBold READ captionBold CONSTANT)
    Q_PROPERTY(QFont captionMono READ captionMono CONSTANT)
    Q_PROPERTY(QFont body READ body CONSTANT)
    Q_PROPERTY(QFont bodyBold READ bodyBold CONSTANT)
    Q_PROPERTY(QFont title READ title CONSTANT)
    Q_PROPERTY(QFont heroMetric READ heroMetric CONSTANT)
    Q_PROPERTY(double minimumPointSize READ minimumPointSize CONSTANT)

public:
    using QObject::QObject;
    // The fonts are returned by value, so QML code that alters one changes its own copy and not
    // the token. Being CONSTANT, they have no signal to announce a different font later.
    QFont microBadge() const;
    QFont caption() const;
    QFont captionBold() const;
    QFont captionMono() const;
    QFont body() const;
    QFont bodyBold() const;
    QFont title() const;
    QFont heroMetric() const;
    double minimumPointSize() const;
};

// `TessavoLayout` in QML: the constants, the sizing rules and the spring parameters of the press feedback.
class TessavoLayoutObject : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(TessavoLayout)
    QML_SINGLETON
    Q_PROPERTY(double hudHorizontalMargin READ hudHorizontalMargin CONSTANT)
    Q_PROPERTY(double controlLaneWidth READ controlLaneWidth CONSTANT)
    Q_PROPERTY(double landscapeLaneGap READ landscapeLaneGap CONSTANT)
    Q_PROPERTY(double compactWidthThreshold READ compactWidthThreshold CONSTANT)
    Q_PROPERTY(double inlineTopSideControlsWidthThreshold READ inlineTopSideControlsWidthThreshold CONSTANT)
    Q_PROPERTY(double narrowTopCameraClearance READ narrowTopCameraClearance CONSTANT)

public:
    using QObject::QObject;
    // Plain constants from TessavoLayout, repeated here so that QML and C++ lay out with the same
    // numbers.
    double hudHorizontalMargin() const;
    double controlLaneWidth() const;
    double landscapeLaneGap() const;
    double compactWidthThreshold() const;
    double inlineTopSideControlsWidthThreshold() const;
    double narrowTopCameraClearance() const;

    // This and the sizing rules below take the size as an argument and remember nothing. Pass a
    // live property such as the item's width, so that a resize runs the binding again.
    Q_INVOKABLE bool canInlineTopSideControls(double usableWidth) const;
    Q_INVOKABLE double portraitDockMaxWidth(double containerWidth) const;
    Q_INVOKABLE double landscapeDockMaxWidth(double containerWidth) const;
    Q_INVOKABLE double inspectorDrawerMaxHeight(double containerHeight, bool isLandscape) const;
    // Takes item and container sizes together with the margin and insets, so QML need not repeat
    // the clamping arithmetic.
    Q_INVOKABLE QPointF clampedCenter(QPointF point, QSizeF itemSize, QSizeF container, double margin,
                                      double topInset, double bottomInset) const;
    // The parameters are double because QML numbers are; the fraction is dropped, and NaN or an
    // infinity counts as 0.
    Q_INVOKABLE QString capacityReadout(double hx, double cap) const;
    Q_INVOKABLE double capacityFraction(double hx, double cap) const;
    // {spring, damping} for a SpringAnimation from a response (seconds) and a damping fraction.
    Q_INVOKABLE QVariantMap spring(double response, double dampingFraction) const;
};

// `TessavoSymbols` in QML: the symbol-name table behind the Icon item.
class TessavoSymbolsObject : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(TessavoSymbols)
    QML_SINGLETON
    Q_PROPERTY(QString fontFamily READ fontFamily CONSTANT)

public:
    // The default argument lets the QML engine construct this object itself, so no create function
    // is needed as in the palette.
    explicit TessavoSymbolsObject(QObject* parent = nullptr);
    QString fontFamily() const;
    // Looks the name up in the same shared table as contains, which lets QML test a name before
    // asking for its glyph. Draw the result in fontFamily, the font that belongs to these glyphs.
    Q_INVOKABLE QString glyph(const QString& symbol) const;
    Q_INVOKABLE bool contains(const QString& symbol) const;
};

} // namespace tessavo
