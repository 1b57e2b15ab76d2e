// The flying and exploding effects: projectiles, mortar shells, beam tracers, hex shockwaves and blasts.
#include "Services/Animation/DioramaAnimationEngine.h"
#include "Views/Diorama/DioramaDrawingSupport.h"
#include "Views/Diorama/TactileDiorama3DRenderer.h"

namespace tessavo::TactileDiorama3DRenderer {

using namespace diorama_support;

namespace {

// Draws combat effects for a single frame from progress values the caller supplies, and keeps no
// state of its own between calls. The functions that take a list of tweens turn hex coordinates
// into screen points or polygons through the resolvers, skip what cannot be resolved, and pass
// plain geometry to the single-effect functions. Mortar projectiles go through drawMortarArc,
// which ends in drawBlastShockwave; explosive beams and blast tweens end there too. Canvas state
// is changed only under a saver, so a glow or transform set for one part does not leak into the
// next.
QColor tint(const std::string& colorHex, double alpha) { return DioramaAnimationEngine::cgColor(colorHex, alpha); }

// roundCap returns a reference to the temporary stroke; returning by value copies it before the
// temporary dies.
DioramaStroke roundStroke(const QColor& color, double width) { return strokeOf(color, width).roundCap(); }

}  // namespace

// Brightness of a beam over its life: a straight rise to 1 at p = 0.16, then a curved fall to 0 at
// p = 1. For example 0.08 gives 0.5 and 0.58 gives about 0.61. A negative p gives a negative
// result, which the threshold in drawBeamTracer rejects.
double beamAlpha(double p) {
    if (!std::isfinite(p)) return 0;
    if (p < 0.16) return p / 0.16;
    return std::max(0.0, 1 - std::pow((p - 0.16) / 0.84, 1.35));
}

// ---- Blasts and shockwaves -----------------------------------------------------------------------------------

void drawBlastShockwave(DioramaCanvas& canvas, const QPointF& at, double maxRadius, double progress,
                        const std::string& colorHex) {
    if (!std::isfinite(progress) || !std::isfinite(maxRadius) || !isFinite(at)) return;
    // The clamp keeps the bases of both powers below from going negative, where a fractional
    // exponent would give NaN.
    const double p = clampTo(progress, 0, 1), m = maxRadius;
    if (p <= 0.005 || m <= 2) return;
    // Fade factor shared by all colours of the blast. It falls slowly at first: at p = 0.5 it is
    // still about 0.63.
    const double f = 1 - std::pow(p, 1.45);
    if (f <= 0.01) return;
    // The radius starts at 0.22 of the maximum and eases out, so most of the growth comes early:
    // at p = 0.5 it is already about 0.90 of the maximum.
    const double r = m * (0.22 + 0.78 * (1 - std::pow(1 - p, 3)));
    const QColor spark = dioramaRGB(1, 0.96, 0.84, 0.9 * f);
    DioramaCanvasSaver saver(canvas);
    canvas.fillCircle(at, r, tint(colorHex, 0.16 * f));
    const QRectF circle(at.x() - r, at.y() - r, 2 * r, 2 * r);
    // A wide faint ring under a narrow strong one reads as a glowing edge. Both thin out with
    // progress, and the minimum widths keep them visible on small blasts.
    canvas.strokeEllipse(circle, strokeOf(tint(colorHex, 0.28 * f), (1 - 0.45 * p) * std::max(0.16 * m, 4.5)));
    canvas.strokeEllipse(circle, strokeOf(tint(colorHex, 0.94 * f), (1 - 0.35 * p) * std::max(0.055 * m, 1.8)));
    if (p < 0.78) {
        const double inner = 0.66 * r;
        canvas.strokeEllipse(ellipseAround(at.x(), at.y(), inner, inner), strokeOf(spark, std::max(0.032 * m, 1.2)));
    }
    const DioramaStroke ray = roundStroke(spark, 1.5);
    // Eight rays 45 degrees apart, turned by 0.2 radians so that none lies on an axis. They end at
    // 1.12 times the current radius, so the picture reaches beyond maxRadius; any bounds computed
    // for a blast must allow for that.
    for (int k = 0; k < 8; ++k) {
        const double theta = 0.2 + k * pi / 4;
        const QPointF u(std::cos(theta), std::sin(theta));
        canvas.strokeLine(at + u * (0.58 * r), at + u * (1.12 * r), ray);
    }
}

void drawHexShockwaves(DioramaCanvas& canvas, const std::vector<HexShockwaveTween>& shockwaves,
                       const HexPolygonResolver& resolveHexPolygon) {
    if (shockwaves.empty() || !resolveHexPolygon) return;
    DioramaCanvasSaver saver(canvas);
    for (const HexShockwaveTween& wave : shockwaves) {
        const auto hex = resolveHexPolygon(wave.coordinate);
        // The ring below is a fixed array of six points, so a polygon with any other corner count
        // is skipped.
        if (!hex || hex->topOuter.size() != 6 || !isFinite(hex->center)) continue;
        const double s = wave.scale(), a = wave.alpha();
        // Written as a negated comparison so that a NaN alpha is skipped as well.
        if (!(a > 0.01)) continue;
        QPointF ring[6];
        // Each corner moves along its line from the hex centre, so the ring keeps the hex's shape
        // while it grows or shrinks.
        for (int i = 0; i < 6; ++i) ring[i] = hex->center + (hex->topOuter[std::size_t(i)] - hex->center) * s;
        DioramaStroke glow = strokeOf(tint(wave.colorHex, 0.34 * a), std::max(0.14 * hex->radiusPx, 4.0)).roundJoin();
        canvas.strokePolyline(ring, true, glow);
        DioramaStroke edge = strokeOf(tint(wave.colorHex, 0.92 * a), std::max(0.055 * hex->radiusPx, 1.8)).roundJoin();
        canvas.strokePolyline(ring, true, edge);
    }
}

void drawBlastShockwaves(DioramaCanvas& canvas, const std::vector<BlastShockwaveTween>& shockwaves,
                         const HexPolygonResolver& resolveHexPolygon) {
    if (shockwaves.empty() || !resolveHexPolygon) return;
    DioramaCanvasSaver saver(canvas);
    for (const BlastShockwaveTween& blast : shockwaves) {
        const auto hex = resolveHexPolygon(blast.coordinate);
        if (!hex) continue;
        // The radius is at least 26 so a blast on a small hex still shows: a radius of 10 with a
        // multiplier of 1.5 gives 26, not 15. A centre or radius that is not finite is turned away
        // by drawBlastShockwave itself.
        drawBlastShockwave(canvas, hex->center, std::max(hex->radiusPx * blast.maxRadiusMultiplier, 26.0),
                           blast.progress(), blast.colorHex);
    }
}

// ---- Projectiles and mortars ---------------------------------------------------------------------------------

void drawMortarArc(DioramaCanvas& canvas, const QPointF& from, const QPointF& to, double progress,
                   std::optional<double> arcHeight, const std::string& colorHex) {
    const double d = distance(from, to);
    // The negated test also catches a NaN distance; an infinite one needs the separate check.
    if (!(d > 6) || !std::isfinite(d) || !std::isfinite(progress)) return;
    const double p = clampTo(progress, 0, 1);
    // Without a usable height the arc follows the distance: 200 points give 128, while 50 points
    // give the lower limit of 64.
    const double h = arcHeight && std::isfinite(*arcHeight) ? *arcHeight : clampTo(0.64 * d, 64, 190);
    // The control point sits h above the higher end (y grows downwards). The curve itself only
    // climbs about half as far when both ends are level.
    const QPointF c((from.x() + to.x()) / 2, std::min(from.y(), to.y()) - h);
    // Flight takes the first 78 percent of the progress and the blast the rest, so p = 0.39 is the
    // middle of the flight.
    const double f = p < 0.78 ? p / 0.78 : 1;
    if (f < 1) {
        DioramaCanvasSaver flight(canvas);
        // q is 0 at both ends and 1 at mid-flight, so the ground shadow is smallest and faintest
        // when the shell is highest.
        const double q = 4 * f * (1 - f);
        const QPointF ground = from + (to - from) * f;
        const double rx = 7.2 - 2.6 * q, ry = 0.52 * rx;
        canvas.fillEllipse(ellipseAround(ground.x(), ground.y(), rx, ry),
                           dioramaRGB(0.02, 0.03, 0.06, 0.48 - 0.22 * q));
        for (int k = 1; k <= 10; ++k) {
            // Puffs trail up to 0.26 of the flight behind the shell. Early on, those that would
            // lie before the start gather at the launch point.
            const double t = std::max(f - 0.26 * k / 10, 0.0);
            const double r = std::max(6.2 * (1 - 0.65 * k / 10), 1.8);
            const QColor puff = k <= 4 ? tint(colorHex, 0.78 * (1 - k / 10.0))
                                       : dioramaRGB(0.24, 0.24, 0.28, 0.45 * (1 - k / 10.0));
            canvas.fillCircle(quadPoint(from, c, to, t), r, puff);
        }
        // The derivative of the quadratic curve at f, of which only the direction is used, to turn
        // the shell along its path.
        const QPointF direction = (c - from) * (2 * (1 - f)) + (to - c) * (2 * f);
        // A second saver, so the glow and the transform end with the shell. The shapes below are
        // laid out around the origin with the nose towards positive x.
        DioramaCanvasSaver shell(canvas);
        canvas.setShadow({12, tint(colorHex, 0.98)});
        const QPointF at = quadPoint(from, c, to, f);
        canvas.translate(at.x(), at.y());
        canvas.rotate(std::atan2(direction.y(), direction.x()));
        canvas.fillEllipse(QRectF(-7.5, -5.2, 15, 10.4), tint(colorHex, 0.98));
        const QPointF casing[5] = {QPointF(6.8, 0), QPointF(1, -4), QPointF(-5.2, -3.2), QPointF(-5.2, 3.2),
                                   QPointF(1, 4)};
        canvas.fillPolygon(casing, dioramaRGB(0.17, 0.18, 0.22, 0.98));
        canvas.fillEllipse(QRectF(1.2, -2.4, 5, 4.8), dioramaRGB(1, 0.92, 0.56, 0.98));
    }
    if (p > 0.78) {
        const double impact = std::min((p - 0.78) / 0.22, 1.0);
        // The blast grows with the range within limits: a shot of 200 points gets a radius of 48.
        if (impact > 0.005) drawBlastShockwave(canvas, to, clampTo(0.24 * d, 30, 58), impact, colorHex);
    }
}

void drawParabolicProjectiles(DioramaCanvas& canvas, const std::vector<ParabolicProjectileTween>& projectiles,
                              const TopCenterResolver& resolveTopCenter) {
    if (projectiles.empty() || !resolveTopCenter) return;
    DioramaCanvasSaver saver(canvas);
    for (const ParabolicProjectileTween& shot : projectiles) {
        const auto s = finitePoint(resolveTopCenter(shot.source));
        const auto t = finitePoint(resolveTopCenter(shot.target));
        if (!s || !t) continue;
        const double d = distance(*s, *t);
        if (d <= 6) continue;
        if (shot.kind == ProjectileKind::mortar) {
            // Mortars take the raw progress, because drawMortarArc divides it into flight and
            // blast itself; the other shots use the eased value.
            drawMortarArc(canvas, *s, *t, shot.progress(), std::nullopt, shot.colorHex);
            continue;
        }
        const double h = std::max(0.36 * d, 28.0), e = shot.easedProgress();
        const QPointF c((s->x() + t->x()) / 2, std::min(s->y(), t->y()) - h);
        // Six dots cover the last 0.2 of the eased path, smaller and fainter towards the tail; the
        // lower limits keep the last one from vanishing.
        for (int i = 1; i <= 6; ++i)
            canvas.fillCircle(quadPoint(*s, c, *t, std::max(e - 0.2 * i / 6, 0.0)),
                              std::max(5.4 * (1 - 0.72 * i / 6), 1.6),
                              tint(shot.colorHex, std::max(0.65 * (1 - i / 6.0), 0.08)));
        const QPointF head = quadPoint(*s, c, *t, e);
        {
            // The glow is confined to the coloured ball, so the white core drawn after it stays
            // crisp.
            DioramaCanvasSaver glow(canvas);
            canvas.setShadow({8, tint(shot.colorHex, 0.98)});
            canvas.fillCircle(head, 6.2, tint(shot.colorHex, 0.98));
        }
        canvas.fillCircle(head, 3, dioramaRGB(1, 1, 1, 0.98));
    }
}

// ---- Beams ---------------------------------------------------------------------------------------------------

void drawBeamTracer(DioramaCanvas& canvas, const QPointF& from, const QPointF& to, double progress,
                    bool isExplosive, const std::string& colorHex) {
    const double a = beamAlpha(progress);
    if (a <= 0.01) return;
    const double d = distance(from, to);
    if (!(d > 2) || !std::isfinite(d)) return;
    // No clamp is needed here: beamAlpha has already sent away progress that is not finite,
    // negative, or at or past 1.
    const double p = progress;
    const double flicker = 1 + 0.16 * std::sin(10 * pi * p);
    // The tip reaches the target at p = 0.12, shortly before the beam is at its brightest.
    const double reach = std::min(p / 0.12, 1.0);
    const QPointF tip = from + (to - from) * reach;
    const QColor glow = tint(colorHex, 0.42 * a), core = tint(colorHex, 0.92 * a),
                 hot = dioramaRGB(1, 0.98, 0.92, 0.98 * a);
    const double blur = isExplosive ? 16 : 12, glowWidth = isExplosive ? 14.5 : 10,
                 coreWidth = isExplosive ? 6.4 : 4.4, hotWidth = isExplosive ? 2.6 : 2.0,
                 arm = isExplosive ? 6.5 : 5, spread = isExplosive ? 5.2 : 3.8, muzzle = isExplosive ? 7.5 : 5.5,
                 flare = isExplosive ? 15 : 10;
    DioramaCanvasSaver outer(canvas);
    {
        // Only the widest stroke casts the glow. The core and the hot centre follow without it,
        // layered from wide to narrow.
        DioramaCanvasSaver inner(canvas);
        canvas.setShadow({blur, core});
        canvas.strokeLine(from, tip, roundStroke(glow, glowWidth * flicker));
    }
    canvas.strokeLine(from, tip, roundStroke(core, coreWidth * flicker));
    canvas.strokeLine(from, tip, roundStroke(hot, hotWidth * flicker));

    // One chevron per 36 points of length, between 2 and 5: a beam of 150 points gets 4.
    const int n = int(clampTo(std::trunc(d / 36), 2, 5));
    const QPointF u = (to - from) / d, v(-u.y(), u.x());
    DioramaStroke chevron = roundStroke(hot, 1.4).roundJoin();
    for (int k = 0; k < n; ++k) {
        // The chevrons are evenly spaced and run 2.4 beam lengths over the whole progress,
        // wrapping back to the source. Those beyond the tip are skipped while the beam is still
        // extending.
        const double g = fract(double(k) / n + 2.4 * p);
        if (g > reach) continue;
        const QPointF at = from + (to - from) * g;
        const QPointF arrow[3] = {at - u * arm + v * spread, at, at - u * arm - v * spread};
        canvas.strokePolyline(arrow, false, chevron);
    }
    const double r = (1 - 0.45 * p) * muzzle;
    canvas.fillCircle(from, r, core);
    canvas.fillCircle(from, 0.48 * r, hot);
    const double s = (1 - 0.25 * p) * flare;
    canvas.fillCircle(tip, 0.65 * s, core);
    canvas.fillCircle(tip, 0.36 * s, hot);
}

void drawBeamRays(DioramaCanvas& canvas, const std::vector<BeamRayTween>& beamRays,
                  const TopCenterResolver& resolveTopCenter, const HexPolygonResolver& resolveHexPolygon) {
    // Only the centre resolver is required. Without the polygon resolver the beams still draw, but
    // the hex outlines are left out and explosions keep the default radius.
    if (beamRays.empty() || !resolveTopCenter) return;
    DioramaCanvasSaver saver(canvas);
    for (const BeamRayTween& beam : beamRays) {
        const auto s = finitePoint(resolveTopCenter(beam.source));
        const auto t = finitePoint(resolveTopCenter(beam.target));
        if (!s || !t) continue;
        const double p = beam.progress(), a = beam.alpha();
        if (!(a > 0.01)) continue;
        drawBeamTracer(canvas, *s, *t, p, beam.isExplosive, beam.colorHex);
        double blastRadius = 38;
        if (resolveHexPolygon) {
            for (const HexCoordinate& c : beam.rayCoords) {
                const auto hex = resolveHexPolygon(c);
                if (!hex || hex->topOuter.empty()) continue;
                // The blast is sized from the target hex only when the target is among rayCoords:
                // a hex radius of 30 gives 43.5.
                if (c == beam.target) blastRadius = std::max(1.45 * hex->radiusPx, 32.0);
                canvas.strokePolyline(hex->topOuter, true,
                                      strokeOf(tint(beam.colorHex, 0.65 * a), std::max(0.05 * hex->radiusPx, 1.8)));
            }
        }
        if (beam.isExplosive) {
            const double b = beam.terminusShockwaveProgress();
            if (p > 0.1 && b > 0.005) drawBlastShockwave(canvas, *t, blastRadius, b, beam.colorHex);
        }
    }
}

}  // namespace tessavo::TactileDiorama3DRenderer
