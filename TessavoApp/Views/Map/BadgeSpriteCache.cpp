#include "Views/Map/BadgeSpriteCache.h"

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

#include "Models/FactionColorPreset.h"
#include "Views/Components/SpriteShadow.h"
#include "Views/Map/TactileDiplomacyRenderer.h"

using tessavo::hashing::hashFields;

std::size_t std::hash<tessavo::BadgeCacheKey>::operator()(const tessavo::BadgeCacheKey& k) const noexcept {
    return hashFields(k.hasFootstepFoothold, k.hx, k.isOwned, k.isRivalOwned, k.diplomaticRelation, k.colorHex,
                      k.powerOnly, k.resources);
}
std::size_t std::hash<tessavo::TacticalOverlayPillKey>::operator()(
    const tessavo::TacticalOverlayPillKey& k) const noexcept {
    return hashFields(k.text, k.tint, k.isCapture);
}

namespace tessavo {

namespace {

// The heavy rounded face of the labels; the plain system face stands in (no rounded design on this desktop).
// Sizes are in points, one point being one device-independent pixel.
QFont labelFont(double size, QFont::Weight weight, double kerning) {
    QFont font = QGuiApplication::font();
    font.setPointSizeF(size * 72.0 / 96.0);
    font.setWeight(weight);
    font.setLetterSpacing(QFont::AbsoluteSpacing, kerning);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// Metrics on a 96-dpi image device, the same the sprites are painted on.
QSizeF measure(const QFont& font, const QString& text) {
    static const QImage device(1, 1, QImage::Format_ARGB32_Premultiplied);
    const QFontMetricsF metrics(font, &device);
    return {metrics.horizontalAdvance(text), metrics.height()};
}

QImage newSprite(const QSizeF& points) {
    return clearSprite(QSize(int(std::ceil(points.width() * spritePixelsPerPoint)),
                             int(std::ceil(points.height() * spritePixelsPerPoint))),
                       spritePixelsPerPoint);
}

// An empty badge of `points`; none when the bitmap cannot be made.
std::shared_ptr<BadgeSprite> newBadge(const QSizeF& points) {
    auto sprite = std::make_shared<BadgeSprite>();
    sprite->image = newSprite(points);
    sprite->pointSize = points;
    return sprite->image.isNull() ? nullptr : sprite;
}

void drawSymbolShape(QPainter& p, bool footprints, const QSizeF& size) {
    const double w = size.width(), h = size.height();
    QPainterPath path;
    if (!footprints) {
        // A pointy-top hexagon filling the glyph box.
        path.moveTo(w / 2, 0);
        path.lineTo(w, h * 0.25);
        path.lineTo(w, h * 0.75);
        path.lineTo(w / 2, h);
        path.lineTo(0, h * 0.75);
        path.lineTo(0, h * 0.25);
        path.closeSubpath();
    } else {
        // Two shoe prints, the right one a step ahead: a sole and a heel each.
        const auto print = [&](double x, double y) {
            path.addEllipse(QRectF(x, y, w * 0.36, h * 0.56));
            path.addEllipse(QRectF(x + w * 0.05, y + h * 0.62, w * 0.26, h * 0.3));
        };
        print(w * 0.04, h * 0.12);
        print(w * 0.56, h * 0.0);
    }
    p.fillPath(path, Qt::black);
}

// A symbol of ours, the hexagon or the footprints, drawn in one flat colour at three pixels per point; none when the
// bitmap cannot be made.
std::optional<QImage> tintedSymbol(bool footprints, double pointSize, const QColor& color) {
    const QSizeF size = footprints ? QSizeF(pointSize * 1.2, pointSize) : QSizeF(pointSize * 0.96, pointSize * 1.08);
    QImage image = newSprite(size);
    if (image.isNull()) return std::nullopt;
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    drawSymbolShape(p, footprints, size);
    // The colour lands only where the symbol is.
    p.setCompositionMode(QPainter::CompositionMode_SourceAtop);
    p.fillRect(QRectF(QPointF(0, 0), size), color);
    return image;
}

}  // namespace

const QImage& BadgeSprite::imageFor(double devicePixelsPerPoint) const {
    double level = spritePixelsPerPoint;
    const QImage* chosen = &image;
    for (std::size_t i = 0; level / 2 >= devicePixelsPerPoint && level / 2 >= 0.25; ++i) {
        level /= 2;
        if (reduced_.size() <= i) {
            const QImage& from = i == 0 ? image : reduced_[i - 1];
            QImage half = from.scaled(std::max(1, from.width() / 2), std::max(1, from.height() / 2),
                                      Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            half.setDevicePixelRatio(level);
            reduced_.push_back(std::move(half));
        }
        chosen = &reduced_[i];
    }
    return *chosen;
}

SharedBadgeSprite BadgeSpriteCache::render(const BadgeCacheKey& key) {
    // Neither a power part, resources nor a footprint: nothing to draw (the board asks for every tile, every frame).
    const bool listsResources = !key.powerOnly && !key.resources.empty();
    if (!((key.isOwned || key.powerOnly) && key.hx >= 2) && (key.powerOnly || !key.hasFootstepFoothold) &&
        !listsResources)
        return nullptr;
    QColor tint = QColor::fromRgbF(0, 0.9f, 1.0f);
    // A hostile rival, or one without a colour of its own, is tinted by the relation table.
    if (key.isRivalOwned && (key.diplomaticRelation == DiplomaticRelation::hostile || !key.colorHex)) {
        tint = TactileDiplomacyRenderer::factionColor(key.diplomaticRelation.value_or(DiplomaticRelation::neutral));
    } else if (key.colorHex) {
        const auto c = FactionColorPreset::rgbComponents(*key.colorHex);
        tint = QColor::fromRgbF(float(c.r), float(c.g), float(c.b));
    }

    std::optional<QImage> glyph;
    QSizeF glyphSize, numberSize;
    QString number;
    QFont numberFont;
    double contentWidth = 0, contentHeight = 0;
    if ((key.isOwned || key.powerOnly) && key.hx >= 2) {
        glyph = tintedSymbol(false, 13, tint);
        if (glyph) {
            glyphSize = glyph->deviceIndependentSize();
            number = QString::number(key.hx);
            numberFont = labelFont(18, QFont::Black, -0.3);
            numberSize = measure(numberFont, number);
            contentWidth = glyphSize.width() + 2.5 + numberSize.width();
            contentHeight = std::max(glyphSize.height(), numberSize.height());
        }
    }
    const bool hasPower = glyph.has_value();
    // The resources on a dark capsule of their own, legible over any ground.
    QString resources;
    QFont resourceFont;
    QSizeF resourceSize(0, 0);
    if (listsResources) {
        resources = QString::fromStdString(key.resources);
        resourceFont = labelFont(11, QFont::Bold, 0);
        const QSizeF text = measure(resourceFont, resources);
        resourceSize = {text.width() + 8, text.height() + 2};
    }
    std::optional<QImage> footprint;
    if (!key.powerOnly && key.hasFootstepFoothold) {
        footprint = tintedSymbol(true, hasPower ? 7.5 : 10, QColor::fromRgbF(0, 0.9f, 1.0f, 0.92f));
    }
    const QSizeF footSize = footprint ? footprint->deviceIndependentSize() : QSizeF(0, 0);
    // From the top: the power part, the resources, the footprint, one point apart.
    const double resourceTop = 3 + contentHeight + (hasPower && listsResources ? 1 : 0);
    const double footTop =
        resourceTop + resourceSize.height() + (footprint && (hasPower || listsResources) ? 1 : 0);
    const double width = std::ceil(std::max({contentWidth, footSize.width(), resourceSize.width()}) + 6);
    const double height = std::ceil(footTop + footSize.height() + 3);
    if (width <= 6 || height <= 6) return nullptr;

    auto sprite = newBadge({width, height});
    if (!sprite) return nullptr;
    QPainter p(&sprite->image);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    if (hasPower) {
        const double x0 = (width - contentWidth) / 2;
        const QRectF glyphRect(x0, 3 + (contentHeight - glyphSize.height()) / 2, glyphSize.width(), glyphSize.height());
        const QRectF numberRect(x0 + glyphSize.width() + 2.5, 3 + (contentHeight - numberSize.height()) / 2,
                                numberSize.width() + 1, numberSize.height());
        const auto drawPower = [&](QPainter& target) {
            target.drawImage(glyphRect, *glyph);
            target.setFont(numberFont);
            target.setPen(tint);
            target.drawText(numberRect, Qt::AlignLeft | Qt::AlignTop, number);
        };
        drawSoftShadow(p, QPointF(0, 1), 2.4, QColor::fromRgbF(0, 0, 0, 0.85f), drawPower);
        drawPower(p);
    }
    if (listsResources) {
        const QRectF capsule((width - resourceSize.width()) / 2, resourceTop, resourceSize.width(),
                             resourceSize.height());
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromRgbF(0.06f, 0.09f, 0.14f, 0.78f));
        p.drawRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
        p.setFont(resourceFont);
        p.setPen(QColor::fromRgbF(1, 1, 1, 0.96f));
        p.drawText(capsule, Qt::AlignCenter, resources);
    }
    if (footprint) {
        const QRectF footRect((width - footSize.width()) / 2, footTop, footSize.width(), footSize.height());
        const auto drawFoot = [&](QPainter& target) { target.drawImage(footRect, *footprint); };
        drawSoftShadow(p, QPointF(0, 0.8), 1.6, QColor::fromRgbF(0, 0, 0, 0.7f), drawFoot);
        drawFoot(p);
    }
    sprite->anchorY = hasPower && (footprint || listsResources) ? (3 + contentHeight / 2) / height : 0.5;
    return sprite;
}

QColor TacticalPillRasterizer::tintColor(TacticalPillTint tint) {
    // In the order of the tints.
    static constexpr float tints[][3] = {{0.16f, 0.90f, 0.56f}, {0.98f, 0.72f, 0.16f}, {0.98f, 0.56f, 0.24f},
                                         {0.14f, 0.88f, 1.00f}, {0.98f, 0.48f, 0.10f}, {0.96f, 0.28f, 0.32f}};
    const float* c = tints[int(tint)];
    return QColor::fromRgbF(c[0], c[1], c[2]);
}

SharedBadgeSprite TacticalOverlayPillCache::render(const TacticalOverlayPillKey& key) {
    const QString label = QString::fromStdString(key.text);
    const QFont font = labelFont(11.5, QFont::Black, -0.15);
    const QSizeF textSize = measure(font, label);
    if (label.isEmpty() || !(textSize.width() > 0)) return nullptr;
    const double pw = std::ceil(textSize.width() + 16), ph = std::ceil(textSize.height() + 7);
    auto sprite = newBadge({pw + 6, ph + 6});
    if (!sprite) return nullptr;
    const QRectF capsule(3, 3, pw, ph);
    QPainter p(&sprite->image);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    const auto drawBase = [&](QPainter& target) {
        target.setPen(Qt::NoPen);
        target.setBrush(QColor::fromRgbF(0.06f, 0.09f, 0.14f, 0.92f));
        target.drawRoundedRect(capsule, ph / 2, ph / 2);
    };
    drawSoftShadow(p, QPointF(0, 1.5), 3, QColor::fromRgbF(0, 0, 0, 0.65f), drawBase);
    drawBase(p);
    QColor fill = TacticalPillRasterizer::tintColor(key.tint);
    fill.setAlphaF(key.isCapture ? 0.28f : 0.20f);
    QColor stroke = TacticalPillRasterizer::tintColor(key.tint);
    stroke.setAlphaF(0.96f);
    p.setBrush(fill);
    p.setPen(QPen(stroke, 1.35));
    p.drawRoundedRect(capsule, ph / 2, ph / 2);
    p.setFont(font);
    p.setPen(QColor::fromRgbF(1, 1, 1, 0.98f));
    p.drawText(QRectF((pw - textSize.width()) / 2 + 3, (ph - textSize.height()) / 2 + 3 - 0.3, textSize.width() + 1,
                      textSize.height()),
               Qt::AlignLeft | Qt::AlignTop, label);
    return sprite;
}

}  // namespace tessavo
