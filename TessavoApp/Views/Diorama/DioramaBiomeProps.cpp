// The small scenery a wild tile's biome puts on its top: trees, boulders, reeds, palms, mesas, flowers, each on
// a patch of the biome's own ground, so that forest, grassland and stone read apart at a glance.
#include "Views/Diorama/DioramaDrawingSupport.h"
#include "Views/Diorama/TactileDiorama3DRenderer.h"

#include <array>

#include "Models/BiomePropProfile.h"
#include "Views/Map/HexBoardDecorations.h"

namespace tessavo::TactileDiorama3DRenderer {

using namespace diorama_support;

namespace {

// The default alpha lets a little of the ground show through each figure.
QColor rgb(double r, double g, double b, double a = 0.92) {
    return QColor::fromRgbF(float(r), float(g), float(b), float(a));
}

// The ground patch each figure stands on, in its biome's tone.
QColor groundTone(TerrainBiome biome) {
    // Forest, lake, cobblestone, beach, swamp, grassland, desert: in the order of the biomes.
    static const QColor tones[] = {rgb(0.14, 0.40, 0.20, 0.5), rgb(0.26, 0.56, 0.86, 0.5), rgb(0.50, 0.51, 0.54, 0.55),
                                   rgb(0.93, 0.80, 0.52, 0.6), rgb(0.30, 0.38, 0.22, 0.55), rgb(0.52, 0.78, 0.32, 0.5),
                                   rgb(0.88, 0.66, 0.38, 0.55)};
    // The biome's enum value is the index, so the table must follow the enum's order, and a new
    // biome needs its own entry at the matching place.
    return tones[int(biome)];
}

// Size of one figure in whole points (shared pictures need few distinct sizes).
double figureSize(double radiusPx, double slotScale) {
    // A radius of 50 gives 8, and a slot scale of 1.2 makes that 9.6, rounded to 10. The limits
    // allow 4 to 21 points, and the result is a whole number, which the picture key in
    // drawBiomeProps relies on.
    return std::max(4.0, std::round(clampTo(0.16 * radiusPx, 4, 14) * clampTo(slotScale, 0.5, 1.5)));
}

// One figure standing at `at`, `s` points tall-ish; `m` = ±1 mirrors it.
void drawFigure(DioramaCanvas& c, BiomePropKind kind, TerrainBiome biome, const QPointF& at, double s, double m) {
    // The standing point is the centre of the ground patch and parts rise towards smaller y. The
    // patch is painted first so that it lies under everything. All measures are fractions of s, so
    // a figure that grows past the box given in drawBiomeProps needs that box enlarged too.
    const double x = at.x(), y = at.y();
    c.fillEllipse(QRectF(x - 0.75 * s, y - 0.3 * s, 1.5 * s, 0.6 * s), groundTone(biome));
    const QColor trunk = rgb(0.42, 0.28, 0.16);
    switch (kind) {
    case BiomePropKind::pineTree: {
        // The trunk reaches slightly into the lower triangle, so no gap shows between them; the
        // upper triangle overlaps the lower one's tip in the same way.
        c.fillRect(QRectF(x - 0.08 * s, y - 0.35 * s, 0.16 * s, 0.35 * s), trunk);
        const QPointF low[3] = {{x - 0.45 * s, y - 0.3 * s}, {x + 0.45 * s, y - 0.3 * s}, {x, y - 1.0 * s}};
        const QPointF high[3] = {{x - 0.34 * s, y - 0.66 * s}, {x + 0.34 * s, y - 0.66 * s}, {x, y - 1.3 * s}};
        c.fillPolygon(low, rgb(0.10, 0.38, 0.22));
        c.fillPolygon(high, rgb(0.15, 0.48, 0.27));
        break;
    }
    case BiomePropKind::deciduousTree:
        c.fillRect(QRectF(x - 0.08 * s, y - 0.45 * s, 0.16 * s, 0.45 * s), trunk);
        c.fillCircle(QPointF(x, y - 0.78 * s), 0.42 * s, rgb(0.27, 0.60, 0.28));
        c.fillCircle(QPointF(x - 0.13 * m * s, y - 0.9 * s), 0.18 * s, rgb(0.42, 0.74, 0.38));
        break;
    case BiomePropKind::stoneBoulders:
        // Ellipses are mirrored by choosing another left edge: the large one spans -0.6 to 0.1 for
        // m = 1 and -0.1 to 0.6 for m = -1. The highlight stays near its left edge both ways, so
        // the light does not change sides.
        c.fillEllipse(QRectF(x - (m > 0 ? 0.6 : 0.1) * s, y - 0.52 * s, 0.7 * s, 0.52 * s), rgb(0.62, 0.62, 0.65));
        c.fillEllipse(QRectF(x - (m > 0 ? 0.05 : 0.5) * s, y - 0.38 * s, 0.55 * s, 0.38 * s), rgb(0.46, 0.47, 0.51));
        c.fillEllipse(QRectF(x - (m > 0 ? 0.45 : 0.0) * s, y - 0.46 * s, 0.25 * s, 0.14 * s), rgb(0.82, 0.82, 0.84));
        break;
    case BiomePropKind::waterReeds: {
        c.fillEllipse(QRectF(x - 0.6 * s, y - 0.22 * s, 1.2 * s, 0.44 * s), rgb(0.24, 0.58, 0.9, 0.75));
        // At small sizes the width would vanish: 0.08 of a 4 point figure is 0.32, so at least 1
        // is used.
        const DioramaStroke reed = strokeOf(rgb(0.28, 0.52, 0.22), std::max(0.08 * s, 1.0));
        const QPointF bases[3] = {{x - 0.2 * m * s, y}, {x, y}, {x + 0.2 * m * s, y}};
        const QPointF tops[3] = {{x - 0.3 * m * s, y - 0.8 * s}, {x, y - 1.0 * s}, {x + 0.3 * m * s, y - 0.72 * s}};
        for (int i = 0; i < 3; ++i) {
            c.strokeLine(bases[i], tops[i], reed);
            // The seed head hangs down from the reed's tip, so it must be painted after its stalk.
            c.fillEllipse(QRectF(tops[i].x() - 0.07 * s, tops[i].y(), 0.14 * s, 0.26 * s), rgb(0.45, 0.3, 0.16));
        }
        break;
    }
    case BiomePropKind::palmTree: {
        // The fronds and the end of the stem share this point, so the crown stays attached when
        // mirroring leans the palm to the other side.
        const QPointF crown(x + 0.12 * m * s, y - 1.1 * s);
        DioramaStroke stem = strokeOf(rgb(0.58, 0.42, 0.24), std::max(0.12 * s, 1.2));
        c.strokeQuadCurve(QPointF(x, y), QPointF(x + 0.3 * m * s, y - 0.6 * s), crown, stem);
        const QColor leaf = rgb(0.18, 0.60, 0.30);
        for (const double dx : {-0.55, 0.55}) {
            const QPointF frond[3] = {crown, {crown.x() + dx * s, crown.y() + 0.12 * s},
                                      {crown.x() + 0.5 * dx * s, crown.y() - 0.14 * s}};
            c.fillPolygon(frond, leaf);
        }
        const QPointF upright[3] = {crown, {crown.x() - 0.12 * s, crown.y() - 0.32 * s},
                                    {crown.x() + 0.16 * s, crown.y() - 0.3 * s}};
        c.fillPolygon(upright, rgb(0.24, 0.70, 0.34));
        break;
    }
    case BiomePropKind::desertMesa: {
        const QPointF body[4] = {{x - 0.62 * s, y}, {x - 0.4 * s, y - 0.62 * s}, {x + 0.36 * s, y - 0.62 * s},
                                 {x + 0.62 * s, y}};
        c.fillPolygon(body, rgb(0.80, 0.50, 0.28));
        // As wide as the body's top edge, from -0.4 to 0.36. The body widens downwards, so the
        // band stays within its outline.
        c.fillRect(QRectF(x - 0.4 * s, y - 0.62 * s, 0.76 * s, 0.14 * s), rgb(0.92, 0.66, 0.40));
        break;
    }
    case BiomePropKind::flowerPatch: {
        c.fillEllipse(QRectF(x - 0.5 * s, y - 0.3 * s, s, 0.4 * s), rgb(0.40, 0.68, 0.30, 0.85));
        // Blossoms keep a radius of 1.2 in figures of up to 10 points. The lowest one is painted
        // last, as the nearest.
        const double r = std::max(0.12 * s, 1.2);
        c.fillCircle(QPointF(x - 0.25 * m * s, y - 0.22 * s), r, rgb(0.95, 0.42, 0.62));
        c.fillCircle(QPointF(x + 0.22 * m * s, y - 0.26 * s), r, rgb(1.0, 0.84, 0.28));
        c.fillCircle(QPointF(x, y - 0.06 * s), r, rgb(0.98, 0.96, 0.96));
        break;
    }
    }
}

}  // namespace

void drawBiomeProps(DioramaCanvas& canvas, const HexBiomeProfile& profile, Polygon topOuter, const QPointF& center,
                    double radiusPx) {
    // The negated comparison also turns away a radius that is not a number, for which a plain
    // "less than" would be false. Six corners are required because the slots index them directly.
    if (topOuter.size() < 6 || !(radiusPx >= biomePropMinimumRadius) || !isFinite(center)) return;
    struct Placed {
        QPointF at;
        const BiomePropSlot* slot;
    };
    std::array<Placed, 3> placed{};
    std::size_t count = 0;
    for (const BiomePropSlot& slot : profile.propSlots) {
        // Slots beyond the third are ignored, in the order in which the profile lists them.
        if (count == placed.size()) break;
        // An index outside the ring is pulled to the nearest end: 7 becomes corner 5 and -1
        // becomes corner 0.
        const QPointF& corner = topOuter[std::size_t(std::clamp<std::int64_t>(slot.vertexIndex, 0, 5))];
        // In from the corner, farther the larger the slot's fraction; on whole points so pictures repeat.
        const QPointF at = corner + (center - corner) * (0.34 + clampTo(slot.edgeFraction, 0, 0.3));
        // The fraction moves the spot between 34 and 64 percent of the way to the centre. From
        // corner (100, 40) towards (60, 60) with fraction 0.1 it is 44 percent: (82.4, 48.8),
        // rounded to (82, 49). The stored pointer refers into the profile, which must stay
        // unchanged during this call.
        placed[count++] = {QPointF(std::round(at.x()), std::round(at.y())), &slot};
    }
    // Back to front.
    std::sort(placed.begin(), placed.begin() + std::ptrdiff_t(count),
              [](const Placed& a, const Placed& b) { return a.at.y() < b.at.y(); });
    for (std::size_t i = 0; i < count; ++i) {
        const BiomePropSlot& slot = *placed[i].slot;
        const double s = figureSize(radiusPx, slot.scale);
        const double m = slot.rotationDeg >= 180 ? -1 : 1;
        // The key must name everything that changes the picture: kind, biome for the ground tone,
        // size and side. A new input to drawFigure has to be added here, or two different figures
        // would share one picture. The position stays out, so equal figures on other tiles can
        // reuse it.
        const std::string key = "biome," + std::to_string(int(slot.kind)) + ',' + std::to_string(int(profile.biome)) +
                                ',' + std::to_string(int(s)) + (m > 0 ? ",r" : ",l");
        // The box is relative to the standing point: 1.4 sizes up, 0.4 down and 0.8 to each side,
        // with 2 points of slack for soft edges.
        canvas.drawCachedGroup(key, placed[i].at, QRectF(-0.8 * s - 2, -1.4 * s - 2, 1.6 * s + 4, 1.8 * s + 4),
                               [&](DioramaCanvas& c, const QPointF& at) {
                                   // Draws at the point handed to the callback, not at the tile's
                                   // own spot, since the picture may be painted somewhere else
                                   // first.
                                   drawFigure(c, slot.kind, profile.biome, at, s, m);
                               });
    }
}

QRectF biomePropsReach(Polygon topOuter, const QPointF& center, double radiusPx) {
    // Takes the largest slot scale, so the reach holds without looking at the slots. A radius of
    // 100 gives 14 · 1.5 = 21 points, and a radius that is not finite counts as 0.
    const double s = figureSize(std::isfinite(radiusPx) ? radiusPx : 0, 1.5);
    // One point more than the margin used in drawing, which takes in the rounding to whole points.
    return boundsWith(topOuter, center, QMarginsF(0.8 * s + 3, 1.4 * s + 3, 0.8 * s + 3, 0.4 * s + 3));
}

}  // namespace tessavo::TactileDiorama3DRenderer
