// Floating texts: capsule labels rising from a hex, each (text, colour) rasterised once.
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>

#include "Services/Animation/DioramaAnimationEngine.h"
#include "Views/Diorama/DioramaDrawingSupport.h"
#include "Views/Diorama/TactileDiorama3DRenderer.h"
#include "Views/Components/SpriteShadow.h"

namespace tessavo {

using namespace diorama_support;

namespace {

// Paints each label once into an image at three pixels per point, then only places, scales and
// fades that image on later frames. drawWorldSpaceFloaters looks the sprite up in the shared cache
// by text and colour and calls render on a miss. Position, alpha and scale come from the tween at
// drawing time and must stay out of the sprite, since floaters with the same text and colour share
// it.
constexpr double floaterPixelsPerPoint = 3;

// The heavy system face (no rounded design on this desktop) at 11.5 points, one point per pixel at 96 dpi.
QFont floaterFont() {
    QFont font = QGuiApplication::font();
    // Gives 8.625 points, which is 11.5 pixels at 96 dpi.
    font.setPointSizeF(11.5 * 72.0 / 96.0);
    font.setWeight(QFont::ExtraBold);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

}  // namespace

FloaterSpriteCache& FloaterSpriteCache::shared() {
    static FloaterSpriteCache instance;  // made once, also under concurrent first use
    return instance;
}

std::shared_ptr<const FloaterSprite> FloaterSpriteCache::render(const std::string& text, const std::string& colorHex) {
    const QString label = QString::fromStdString(text);
    const QFont font = floaterFont();
    // The metrics are taken for an image rather than a screen, since the label is painted into
    // one.
    static const QImage device(1, 1, QImage::Format_ARGB32_Premultiplied);
    const QFontMetricsF metrics(font, &device);
    const double tw = metrics.horizontalAdvance(label), th = metrics.height();
    if (!std::isfinite(tw) || !std::isfinite(th)) return nullptr;
    // The capsule adds 7 points on each side of the text and 3 above and below. The size then adds
    // a margin of 2 all round: text of 40 by 15 gives a capsule of 54 by 21 and an image of 174 by
    // 75 pixels.
    const double w = std::ceil(tw + 14), h = std::ceil(th + 6);
    const QSizeF size(w + 4, h + 4);
    const double pixelsWide = size.width() * floaterPixelsPerPoint, pixelsHigh = size.height() * floaterPixelsPerPoint;
    // Beyond what one image can hold the label cannot be made (QImage would refuse it anyway).
    if (pixelsWide > 32767 || pixelsHigh > 32767) return nullptr;
    QImage image = clearSprite(QSize(int(pixelsWide), int(pixelsHigh)), floaterPixelsPerPoint);
    if (image.isNull()) return nullptr;
    {
        // The scope ends the painter before the image is moved into the sprite.
        QPainter p(&image);
        p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        const QRectF capsule(2, 2, w, h);
        const auto drawBase = [&](QPainter& target) {
            target.setPen(Qt::NoPen);
            target.setBrush(dioramaRGB(0.05, 0.08, 0.14, 0.9));
            target.drawRoundedRect(capsule, h / 2, h / 2);
        };
        drawSoftShadow(p, QPointF(0, 1.5), 3, dioramaRGB(0, 0, 0, 0.72), drawBase);
        drawBase(p);
        // drawBase leaves its dark brush set; without this the outline would fill the capsule
        // again.
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(DioramaAnimationEngine::cgColor(colorHex, 0.95), 1.1));
        p.drawRoundedRect(capsule, h / 2, h / 2);
        p.setFont(font);
        p.setPen(Qt::white);
        // The text starts at 9, the margin of 2 plus the padding of 7, with one point of slack in
        // the width.
        p.drawText(QRectF(9, 2 + (h - th) / 2, tw + 1, th), Qt::AlignLeft | Qt::AlignTop, label);
    }
    return std::make_shared<const FloaterSprite>(FloaterSprite{std::move(image), size});
}

void TactileDiorama3DRenderer::drawWorldSpaceFloaters(DioramaCanvas& canvas,
                                                      const std::vector<WorldSpaceFloaterTween>& floaters,
                                                      const TopCenterResolver& resolveTopCenter) {
    if (floaters.empty() || !resolveTopCenter) return;
    DioramaCanvasSaver saver(canvas);
    auto& cache = FloaterSpriteCache::shared().cache;
    for (const WorldSpaceFloaterTween& floater : floaters) {
        const auto top = finitePoint(resolveTopCenter(floater.coordinate));
        if (!top) continue;
        const FloaterCacheKey key{floater.text, floater.colorHex};
        auto sprite = cache.value(key).value_or(nullptr);
        if (!sprite) {
            sprite = FloaterSpriteCache::render(floater.text, floater.colorHex);
            if (!sprite) continue;  // not remembered: the next frame tries again
            cache.setValue(sprite, key);
        }
        const double alpha = floater.alpha();
        // Tested after the lookup, so a label that starts out invisible already has its sprite
        // when it fades in.
        if (!(alpha > 0.01)) continue;
        const double scale = floater.scale(), rise = floater.verticalRisePx();
        const QSizeF size = sprite->size * scale;
        // The centre starts 18 points above the hex top, and the rise is subtracted because y
        // grows downwards.
        const QPointF center(top->x(), top->y() - 18 - rise);
        // Restores the alpha after each label.
        DioramaCanvasSaver one(canvas);
        canvas.setAlpha(alpha);
        canvas.drawImage(QRectF(center - QPointF(size.width() / 2, size.height() / 2), size), sprite->image);
    }
}

}  // namespace tessavo
