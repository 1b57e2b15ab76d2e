// Projectiles, mortars, beams, shockwaves, blasts, floating texts and the avatar.
#include <gtest/gtest.h>

#include <map>

#include "DioramaDrawingTestSupport.h"

using namespace tessavo;
using namespace tessavo::diorama_test;
namespace D = TactileDiorama3DRenderer;

namespace TESSAVO_FILE_LOCAL {

constexpr double pi = 3.14159265358979323846;
// The full red channel (FF) matters: blastDiscRadius recognises a blast's disc by a red component
// above 0.99.
const std::string red = "#FF3344";

struct Places {
    std::map<HexCoordinate, QPointF> points;
    std::map<HexCoordinate, int> corners;  // corner count of a hex's outline (6 unless said)
    double radius = 30;

    // The returned resolver captures `this`, not a copy of the map: the Places must outlive it,
    // and points added later are seen.
    D::TopCenterResolver tops() const {
        return [this](const HexCoordinate& c) -> std::optional<QPointF> {
            const auto found = points.find(c);
            if (found == points.end()) return std::nullopt;
            return found->second;
        };
    }
    // Also captures `this`. The centre handed out is the same point tops() gives, so outlines and
    // projectile ends line up.
    D::HexPolygonResolver polygons() const {
        return [this](const HexCoordinate& c) -> std::optional<D::ResolvedHexPolygon> {
            const auto found = points.find(c);
            if (found == points.end()) return std::nullopt;
            auto ring = hexRing(found->second, radius);
            const auto n = corners.find(c);
            // A smaller count cuts corners off the end of the ring; a larger one appends copies of
            // a point `radius` to the right of the centre. So 5 drops the last corner and 7 adds
            // one, giving outlines that are not hexagons.
            if (n != corners.end()) ring.resize(std::size_t(n->second), found->second + QPointF(radius, 0));
            return D::ResolvedHexPolygon{ring, found->second, radius};
        };
    }
};

// Progress is set through `elapsed` and `duration`: 0.3 of 1 is 30 % of the way, while 0 of 0
// stands for a shot that has already finished.
ParabolicProjectileTween shot(HexCoordinate from, HexCoordinate to, ProjectileKind kind, double elapsed,
                              double duration) {
    return ParabolicProjectileTween{.id = {}, .source = from, .target = to, .kind = kind, .colorHex = red, .elapsed = elapsed,
                                    .duration = duration};
}

// `rayCoords` are the hexes to outline. Whether the target is among them changes the size of an
// explosive beam's blast, so the tests pass the list separately from `to`.
BeamRayTween beam(HexCoordinate from, HexCoordinate to, std::vector<HexCoordinate> ray, bool explosive,
                  double elapsed, double duration) {
    return BeamRayTween{.id = {}, .source = from, .target = to, .rayCoords = std::move(ray), .splashCoords = {}, .isExplosive = explosive,
                        .colorHex = red, .elapsed = elapsed, .duration = duration};
}

// The blast's disc (its first fill) radius, or none when no blast was drawn.
std::optional<double> blastDiscRadius(const RecordingDioramaCanvas& canvas) {
    // Ops are searched in drawing order and the first match wins. The low alpha tells the faint
    // disc from stronger fills, and the red test ties it to a blast in the test colour.
    for (const Op& op : opsOfKind(canvas, Kind::fillEllipse))
        if (op.color.alphaF() < 0.17 && op.color.redF() > 0.99)
            return op.rect.width() / 2;
    return std::nullopt;
}

// The expected radius, worked out apart from the renderer: it starts at 0.22 m and eases out
// cubically to m. With m = 40 and p = 0.5 the cube is 0.125, so the radius is 40 * (0.22 + 0.78 *
// 0.875) = 36.1.
double blastRadius(double m, double p) { return m * (0.22 + 0.78 * (1 - std::pow(1 - p, 3))); }

TEST(DioramaProjectiles, NothingForUnplacedOrTooCloseEnds) {
    Places places;
    places.points[{0, 0}] = QPointF(100, 100);
    places.points[{1, 0}] = QPointF(106, 100);  // 6 apart
    places.points[{2, 0}] = QPointF(300, 100);
    // One flying shot and one mortar, since the kinds are drawn differently but must both skip a
    // target without a place and one only 6 points away.
    for (ProjectileKind kind : {ProjectileKind::claim, ProjectileKind::mortar}) {
        RecordingDioramaCanvas canvas;
        D::drawParabolicProjectiles(canvas, {shot({0, 0}, {9, 9}, kind, 0.3, 1), shot({0, 0}, {1, 0}, kind, 0.3, 1)},
                                    places.tops());
        EXPECT_TRUE(canvas.drawings().empty());
    }
    RecordingDioramaCanvas none;
    D::drawParabolicProjectiles(none, {}, places.tops());
    // Checks the whole op log, which can also hold state changes such as setShadow, so an empty
    // list must leave the canvas entirely untouched.
    EXPECT_TRUE(none.ops().empty());

    // A finished (or zero-length) shot sits on its target; its head glows through a blurred shadow.
    RecordingDioramaCanvas done;
    // A duration of 0 must not lead to a division by zero; the shot counts as complete and its
    // head lands on (300, 100).
    D::drawParabolicProjectiles(done, {shot({0, 0}, {2, 0}, ProjectileKind::attackVictory, 0, 0)}, places.tops());
    const auto cores = done.drawingsIn(dioramaRGB(1, 1, 1, 0.98));
    ASSERT_EQ(cores.size(), 1u);
    EXPECT_EQ(cores[0].rect.center(), QPointF(300, 100));
    const auto fills = opsOfKind(done, Kind::fillEllipse);
    // The indices below rest on the drawing order: fills 0 to 5 are the trail, 6 is the head and 7
    // the core. The assertion stops the test before a short list is indexed.
    ASSERT_EQ(fills.size(), 8u) << "six trail dots, the glowing head and its core";
    EXPECT_DOUBLE_EQ(fills[6].shadow.blur, 8);
    EXPECT_DOUBLE_EQ(fills[6].rect.width(), 12.4);
    // The shadow is canvas state, so it has to be switched off after the head or it would blur
    // whatever is drawn next.
    EXPECT_DOUBLE_EQ(fills[7].shadow.blur, 0) << "the shadow ends with the head";

    RecordingDioramaCanvas mortar;
    D::drawParabolicProjectiles(mortar, {shot({0, 0}, {2, 0}, ProjectileKind::mortar, 0, 0)}, places.tops());
    EXPECT_TRUE(mortar.drawings().empty()) << "its blast has faded out";
}

TEST(DioramaProjectiles, TheMortarLobsAtLeastSixtyFourPointsAndOnlyTheBlastShowsAtTheEnd) {
    // This casing colour identifies the shell among the recorded drawings.
    const QColor casing = dioramaRGB(0.17, 0.18, 0.22, 0.98);
    // At flight 0.5 the shell is at the top of the curve: half the arc height above the ends.
    for (const auto& [length, height] : {std::pair{60.0, 64.0}, std::pair{200.0, 128.0}, std::pair{400.0, 190.0}}) {
        RecordingDioramaCanvas canvas;
        // The flight takes the first 0.78 of the progress and the blast the rest, so 0.39 / 0.78
        // puts the shell at flight 0.5. The heights cover the lower limit, the middle and the
        // upper limit: 200 points give 128, a ratio of 0.64, which would make 38.4 for 60 points
        // and 256 for 400 where 64 and 190 are expected.
        D::drawMortarArc(canvas, QPointF(100, 300), QPointF(100 + length, 300), 0.39, std::nullopt, red);
        const auto shell = canvas.drawingsIn(casing);
        ASSERT_EQ(shell.size(), 1u) << length;
        // The shell is drawn in its own coordinates under a transform, so mapping the origin gives
        // its place on the canvas. For the 60 point shot that is (130, 268), 32 above the ends.
        const QPointF at = shell[0].transform.map(QPointF(0, 0));
        EXPECT_NEAR(at.y(), 300 - height / 2, 1e-9) << length;
        EXPECT_NEAR(at.x(), 100 + length / 2, 1e-9) << length;
        EXPECT_DOUBLE_EQ(shell[0].shadow.blur, 12);
    }
    RecordingDioramaCanvas late;
    // Past 0.78 the shell is gone and the blast has its own progress, (0.9 - 0.78) / 0.22 = 0.545.
    // With a full radius of 48 the disc measures about 44.5.
    D::drawMortarArc(late, QPointF(100, 300), QPointF(300, 300), 0.9, std::nullopt, red);
    EXPECT_TRUE(late.drawingsIn(casing).empty());
    const auto disc = blastDiscRadius(late);
    ASSERT_TRUE(disc);
    EXPECT_NEAR(*disc, blastRadius(48, (0.9 - 0.78) / 0.22), 1e-9) << "0.24 of 200 points";

    RecordingDioramaCanvas close;
    D::drawMortarArc(close, QPointF(100, 300), QPointF(106, 300), 0.5, std::nullopt, red);
    EXPECT_TRUE(close.ops().empty());
}

TEST(DioramaBeams, TracerOutlinesAndTerminusBlast) {
    Places places;
    places.points[{0, 0}] = QPointF(100, 100);
    places.points[{1, 0}] = QPointF(101.5, 100);  // 1.5 apart
    places.points[{2, 0}] = QPointF(160, 100);
    places.points[{5, 0}] = QPointF(300, 100);

    // Ends too close for a tracer: the ray's hexes are still outlined and the explosive beam still blasts.
    RecordingDioramaCanvas close;
    // Two ray hexes are given but {7, 7} has no place, so a single outline is expected; an
    // unplaced hex is skipped without stopping the others.
    D::drawBeamRays(close, {beam({0, 0}, {1, 0}, {{1, 0}, {7, 7}}, true, 0.5, 1)}, places.tops(), places.polygons());
    std::vector<Op> outlines;
    // The blast's rays are recorded as strokePolyline too, but they are open lines; `closed` keeps
    // the hex outlines apart from them.
    for (const Op& op : opsOfKind(close, Kind::strokePolyline))
        if (op.closed) outlines.push_back(op);
    ASSERT_EQ(outlines.size(), 1u);
    EXPECT_TRUE(opsOfKind(close, Kind::setShadow).empty()) << "no tracer";
    EXPECT_TRUE(outlines[0].closed);
    EXPECT_EQ(outlines[0].points.size(), 6u);
    EXPECT_DOUBLE_EQ(outlines[0].stroke.width, 1.8);
    // The terminus blast starts at 10 % of the beam and fills the remaining 90 %, so at 0.5 its
    // own progress is 0.4 / 0.9 = 0.444.
    const double b = (0.5 - 0.1) / 0.9;
    ASSERT_TRUE(blastDiscRadius(close));
    // With the target outlined the blast follows the hex size: 1.45 * 30 = 43.5, above the minimum
    // of 32, and about 37.7 at this progress.
    EXPECT_NEAR(*blastDiscRadius(close), blastRadius(std::max(1.45 * 30, 32.0), b), 1e-9) << "target outlined";

    RecordingDioramaCanvas notOutlined;
    // The ray holds {2, 0} but not the target {5, 0}, so the blast falls back to a fixed full
    // radius of 38 and does not depend on the hex's 30.
    D::drawBeamRays(notOutlined, {beam({0, 0}, {5, 0}, {{2, 0}}, true, 0.5, 1)}, places.tops(), places.polygons());
    ASSERT_TRUE(blastDiscRadius(notOutlined));
    EXPECT_NEAR(*blastDiscRadius(notOutlined), blastRadius(38, b), 1e-9);

    RecordingDioramaCanvas finished;
    // All hexes are placed and the beam is explosive, so the zero duration alone must suppress
    // tracer, outlines and blast.
    D::drawBeamRays(finished, {beam({0, 0}, {5, 0}, {{2, 0}, {5, 0}}, true, 0, 0)}, places.tops(), places.polygons());
    EXPECT_TRUE(finished.drawings().empty());

    // Chevrons: trunc(d / 36) between 2 and 5, all out once the tip has arrived.
    const QColor hot = dioramaRGB(1, 0.98, 0.92, 0.98 * D::beamAlpha(0.5));
    // 40 and 71 both truncate to 1 and are raised to 2; 108 and 180 give exactly 3 and 5; 500
    // gives 13 and is cut to 5.
    for (const auto& [length, count] : {std::pair{40.0, 2}, std::pair{71.0, 2}, std::pair{108.0, 3},
                                        std::pair{180.0, 5}, std::pair{500.0, 5}}) {
        RecordingDioramaCanvas canvas;
        D::drawBeamTracer(canvas, QPointF(0, 0), QPointF(length, 0), 0.5, false, red);
        int chevrons = 0;
        // The three points, two arms and a tip, tell a chevron from other strokes in the hot
        // colour.
        for (const Op& op : canvas.drawingsIn(hot))
            if (op.kind == Kind::strokePolyline && op.points.size() == 3) ++chevrons;
        EXPECT_EQ(chevrons, count) << length;
    }
    // During the first 12 % the tip runs out from the source and chevrons stay behind it.
    RecordingDioramaCanvas early;
    // 0.06 is half of the 12 % run-out, so the tip has covered 200 of the 400 points. No stroke
    // may reach beyond it, apart from rounding.
    D::drawBeamTracer(early, QPointF(0, 0), QPointF(400, 0), 0.06, true, red);
    const auto strokes = opsOfKind(early, Kind::strokePolyline);
    ASSERT_GE(strokes.size(), 3u);
    EXPECT_NEAR(strokes[0].points[1].x(), 200, 1e-9);
    EXPECT_DOUBLE_EQ(strokes[0].shadow.blur, 16);
    for (const Op& op : strokes)
        for (const QPointF& p : op.points) EXPECT_LE(p.x(), 200 + 1e-9);
}

TEST(DioramaShockwaves, HexRingsSwellAndFade) {
    Places places;
    places.points[{0, 0}] = QPointF(200, 200);
    places.points[{1, 0}] = QPointF(300, 200);
    places.points[{2, 0}] = QPointF(400, 200);
    places.corners[{1, 0}] = 5;
    places.corners[{2, 0}] = 7;
    const auto wave = [](HexCoordinate c, double elapsed) {
        return HexShockwaveTween{.id = {}, .coordinate = c, .colorHex = red, .elapsed = elapsed, .duration = 1};
    };
    RecordingDioramaCanvas odd;
    // A wave needs an outline of exactly six corners: the ones with 5 and 7 are skipped, as is the
    // unplaced hex.
    D::drawHexShockwaves(odd, {wave({1, 0}, 0.2), wave({2, 0}, 0.2), wave({9, 9}, 0.2)}, places.polygons());
    EXPECT_TRUE(odd.drawings().empty());

    const auto ring = hexRing(QPointF(200, 200), 30);
    // The scale grows from 0.5 to 1.65 with a cubic ease-out. At 0 the corners lie 15 points from
    // the centre; at 0.98 the remaining cube is 0.000008, so the ring is practically at full size
    // yet still drawn.
    for (const auto& [elapsed, scale] : {std::pair{0.0, 0.5}, std::pair{0.98, 0.5 + 1.15 * (1 - std::pow(0.02, 3))}}) {
        RecordingDioramaCanvas canvas;
        D::drawHexShockwaves(canvas, {wave({0, 0}, elapsed)}, places.polygons());
        const auto strokes = opsOfKind(canvas, Kind::strokePolyline);
        ASSERT_EQ(strokes.size(), 2u) << elapsed;
        for (int i = 0; i < 6; ++i) {
            // Each corner moves along its line from the centre, so the ring keeps its shape and
            // direction. The corners are compared on the second, thinner stroke.
            const QPointF expected = QPointF(200, 200) + (ring[i] - QPointF(200, 200)) * scale;
            EXPECT_NEAR(strokes[1].points[i].x(), expected.x(), 1e-9);
            EXPECT_NEAR(strokes[1].points[i].y(), expected.y(), 1e-9);
        }
        EXPECT_DOUBLE_EQ(strokes[0].stroke.width, 4.2);
        EXPECT_DOUBLE_EQ(strokes[1].stroke.width, 1.8);
    }
    RecordingDioramaCanvas faded;
    // Just after the 0.98 case above: at 0.995 the ring is too faint and is left out altogether.
    D::drawHexShockwaves(faded, {wave({0, 0}, 0.995)}, places.polygons());
    EXPECT_TRUE(faded.drawings().empty());
}

TEST(DioramaShockwaves, BlastsGrowFadeAndDropTheirFlashLate) {
    Places places;
    places.radius = 10;
    places.points[{0, 0}] = QPointF(200, 200);
    RecordingDioramaCanvas small;
    // The full radius is 1.2 times the hex radius of 10, which makes 12; it is raised to the
    // minimum of 26, so half way through the disc measures about 23.5.
    D::drawBlastShockwaves(
        small, {BlastShockwaveTween{.id = {}, .coordinate = {0, 0}, .maxRadiusMultiplier = 1.2, .colorHex = red, .elapsed = 0.5, .duration = 1}},
        places.polygons());
    ASSERT_TRUE(blastDiscRadius(small));
    EXPECT_NEAR(*blastDiscRadius(small), blastRadius(26, 0.5), 1e-9);

    struct Case {
        double m, p;
        int rings;  // 0: nothing drawn
    };
    // The cases sit around the limits: too early, too small, flash still on, flash just dropped at
    // 0.78, faded, finished. NaN fails every ordered comparison, so a plain range check could let
    // it through and it gets its own case.
    for (const Case& c : {Case{40, 0.005, 0}, Case{2, 0.5, 0}, Case{40, 0.5, 3}, Case{40, 0.78, 2}, Case{40, 0.995, 0},
                          Case{40, 1.0, 0}, Case{40, std::nan(""), 0}}) {
        RecordingDioramaCanvas canvas;
        D::drawBlastShockwave(canvas, QPointF(100, 100), c.m, c.p, red);
        EXPECT_EQ(int(opsOfKind(canvas, Kind::strokeEllipse).size()), c.rings) << c.m << " " << c.p;
        if (c.rings == 0) {
            // The full log is checked, so a blast that is not drawn must not leave a state change
            // behind either.
            EXPECT_TRUE(canvas.ops().empty());
            continue;
        }
        const auto rays = opsOfKind(canvas, Kind::strokePolyline);
        ASSERT_EQ(rays.size(), 8u);
        const double r = blastRadius(c.m, c.p);
        // Rays run from 0.58 to 1.12 of the current radius, crossing the rim, and the first one is
        // turned by 0.2 radians. For m = 40 at 0.5 the radius is 36.1, so it reaches from about
        // 20.9 to 40.4 points.
        EXPECT_NEAR(rays[0].points[0].x(), 100 + 0.58 * r * std::cos(0.2), 1e-9);
        EXPECT_NEAR(rays[0].points[0].y(), 100 + 0.58 * r * std::sin(0.2), 1e-9) << "first ray right and a little down";
        EXPECT_NEAR(rays[0].points[1].x(), 100 + 1.12 * r * std::cos(0.2), 1e-9);
    }
    RecordingDioramaCanvas none;
    D::drawBlastShockwaves(none, {}, places.polygons());
    EXPECT_TRUE(none.ops().empty());
}

TEST(DioramaEffects, EffectsShowOnTheImage) {
    // Unlike the recording tests, this one goes through the real painter, so it checks that the
    // effects end up as visible pixels.
    const QImage image = drawn(QSize(640, 240), [](DioramaCanvas& canvas) {
        Places places;
        places.points[{0, 0}] = QPointF(60, 200);
        places.points[{1, 0}] = QPointF(240, 190);
        places.points[{2, 0}] = QPointF(330, 200);
        places.points[{3, 0}] = QPointF(600, 170);
        // The tiles go first because later drawing covers earlier; the effects have to lie on top
        // of them.
        for (const auto& [c, p] : places.points)
            canvas.fillPolygon(hexRing(p, 30), dioramaRGB(0.2, 0.3, 0.28, 1));
        D::drawHexShockwaves(canvas, {HexShockwaveTween{.id = {}, .coordinate = {0, 0}, .colorHex = "#FFD23F", .elapsed = 0.3, .duration = 1}},
                             places.polygons());
        D::drawParabolicProjectiles(canvas, {shot({0, 0}, {1, 0}, ProjectileKind::claim, 0.55, 1),
                                             shot({1, 0}, {2, 0}, ProjectileKind::mortar, 0.3, 1)},
                                    places.tops());
        D::drawBeamRays(canvas, {beam({2, 0}, {3, 0}, {{3, 0}}, true, 0.35, 1)}, places.tops(), places.polygons());
        D::drawBlastShockwave(canvas, QPointF(150, 60), 50, 0.35, "#FF8A00");
    }, QColor(24, 30, 40));
    // Saved before the pixel checks, so the picture is available even when one of them fails.
    keepForViewing(image, QStringLiteral("effects"));
    // The blast's crisp ring is orange at its radius; the beam's hot core is near white on the line.
    const double r = blastRadius(50, 0.35);
    // The leftmost point of the ring: at 0.35 the radius is about 39.3, so the sample is near
    // (110.7, 60).
    const QColor ring = pixelAt(image, QPointF(150 - r, 60));
    EXPECT_GT(ring.red(), 180);
    EXPECT_LT(ring.blue(), 120);
    bool sawCore = false;
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy) {
            // (465, 185) is the midpoint of the beam from (330, 200) to (600, 170). Looking one
            // point to each side allows for antialiasing and the slant of the line.
            const QColor c = pixelAt(image, QPointF(465 + dx, 185 + dy));
            if (c.red() > 200 && c.green() > 200) sawCore = true;
        }
    EXPECT_TRUE(sawCore);
}

// ---- Floating texts -------------------------------------------------------------------------------------------

namespace {

WorldSpaceFloaterTween floater(HexCoordinate at, std::string text, std::string color, double elapsed = 0,
                               double seed = 0) {
    // Progress is `elapsed` over a fixed 1.5 seconds. The seed lifts the label further above its
    // hex.
    return WorldSpaceFloaterTween{.id = {}, .coordinate = at, .text = std::move(text), .colorHex = std::move(color),
                                  .verticalOffsetSeed = seed, .elapsed = elapsed, .duration = 1.5};
}

}  // namespace

TEST(DioramaFloaters, OneSpritePerTextAndColour) {
    auto& cache = FloaterSpriteCache::shared().cache;
    // The cache is shared by the whole process, so sprites left by another test would spoil the
    // counts below.
    cache.removeAll();
    Places places;
    places.points[{0, 0}] = QPointF(100, 100);
    places.points[{1, 0}] = QPointF(200, 100);
    RecordingDioramaCanvas canvas;
    D::drawWorldSpaceFloaters(canvas,
                              {floater({0, 0}, "+3 🪵", "#FFD23F"), floater({1, 0}, "+3 🪵", "#FFD23F"),
                               floater({0, 0}, "+3 🪵", "#22CCFF"), floater({9, 9}, "unplaced", "#FFFFFF")},
                              places.tops());
    // Of four floaters three are placed, and two of those share both text and colour. The cache
    // key is the pair, so the same text in another colour needs a second sprite.
    EXPECT_EQ(cache.count(), 2);
    const auto images = opsOfKind(canvas, Kind::drawImage);
    ASSERT_EQ(images.size(), 3u);
    EXPECT_EQ(images[0].imageKey, images[1].imageKey);
    EXPECT_NE(images[0].imageKey, images[2].imageKey);
    EXPECT_FALSE(cache.peek(FloaterCacheKey{"unplaced", "#FFFFFF"})) << "not placed, not rendered";

    // At progress 0: 0.85 of the sprite, opaque, centred 18 points plus the seed above the top.
    canvas.clear();
    D::drawWorldSpaceFloaters(canvas, {floater({0, 0}, "+3 🪵", "#FFD23F", 0, 12)}, places.tops());
    // Clearing the canvas leaves the cache alone, so the sprite from the first drawing is still
    // there to compare sizes with.
    const auto sprite = *cache.peek(FloaterCacheKey{"+3 🪵", "#FFD23F"});
    const auto drawnImage = opsOfKind(canvas, Kind::drawImage);
    ASSERT_EQ(drawnImage.size(), 1u);
    EXPECT_NEAR(drawnImage[0].rect.width(), 0.85 * sprite->size.width(), 1e-9);
    EXPECT_NEAR(drawnImage[0].rect.center().x(), 100, 1e-9);
    // The y axis points down, so lifting means subtracting: 100 - 18 - 12 = 70.
    EXPECT_NEAR(drawnImage[0].rect.center().y(), 100 - 18 - 12, 1e-9);
    EXPECT_DOUBLE_EQ(drawnImage[0].alpha, 1);
    // Sprites are rendered at three pixels per point, with the fraction of a pixel cut off.
    EXPECT_EQ(sprite->image.width(), int(3 * sprite->size.width()));

    // Near its end (alpha at most 0.01) the label is no longer drawn.
    canvas.clear();
    // 1.499 of 1.5 is a progress of about 0.999. The sprite is still in the cache, so the missing
    // image comes from the fade and not from a failed lookup.
    D::drawWorldSpaceFloaters(canvas, {floater({0, 0}, "+3 🪵", "#FFD23F", 1.499)}, places.tops());
    EXPECT_TRUE(opsOfKind(canvas, Kind::drawImage).empty());
}

TEST(DioramaFloaters, TheLeastRecentlyUsedGoesAndFailuresAreNotRemembered) {
    auto& cache = FloaterSpriteCache::shared().cache;
    cache.removeAll();
    Places places;
    places.points[{0, 0}] = QPointF(100, 100);
    RecordingDioramaCanvas canvas;
    std::vector<WorldSpaceFloaterTween> first96;
    for (int i = 0; i < 96; ++i) first96.push_back(floater({0, 0}, "+" + std::to_string(i), "#FFFFFF"));
    // Fills the cache to its capacity of 96 in order, leaving \"+0\" as the oldest entry.
    D::drawWorldSpaceFloaters(canvas, first96, places.tops());
    EXPECT_EQ(cache.count(), 96);
    // "+0" was just drawn again; the 97th pair evicts "+1", the one used longest ago.
    D::drawWorldSpaceFloaters(canvas, {floater({0, 0}, "+0", "#FFFFFF"), floater({0, 0}, "+96", "#FFFFFF")},
                              places.tops());
    EXPECT_EQ(cache.count(), 96);
    EXPECT_TRUE(cache.peek(FloaterCacheKey{"+0", "#FFFFFF"}));
    EXPECT_FALSE(cache.peek(FloaterCacheKey{"+1", "#FFFFFF"}));
    EXPECT_TRUE(cache.peek(FloaterCacheKey{"+96", "#FFFFFF"}));

    // A text far too long for one image cannot be rendered: nothing is drawn and nothing is stored.
    const std::string huge(20000, 'W');
    // Rendering is tried directly first, to show that it reports failure with an empty result; the
    // drawing below then has to cope with that result.
    EXPECT_FALSE(FloaterSpriteCache::render(huge, "#FFFFFF"));
    canvas.clear();
    D::drawWorldSpaceFloaters(canvas, {floater({0, 0}, huge, "#FFFFFF")}, places.tops());
    EXPECT_TRUE(opsOfKind(canvas, Kind::drawImage).empty());
    EXPECT_FALSE(cache.peek(FloaterCacheKey{huge, "#FFFFFF"}));
    // Still 96: the failed text has neither taken a place nor pushed out another sprite.
    EXPECT_EQ(cache.count(), 96);
}

TEST(DioramaFloaters, TheLabelShowsOnTheImage) {
    FloaterSpriteCache::shared().cache.removeAll();
    const auto sprite = FloaterSpriteCache::render("+12 HX ⚡", "#FFD23F");
    ASSERT_TRUE(sprite);
    keepForViewing(sprite->image, QStringLiteral("floater-sprite"));
    // Dark capsule, gold rim, white text somewhere in the middle row.
    const QImage& image = sprite->image;
    // 4.5 points from the left edge lies inside the rim but before the text, so the dark capsule
    // itself is sampled.
    const QColor inside = pixelAt(image, QPointF(4.5, sprite->size.height() / 2));
    EXPECT_LT(inside.red(), 80);
    bool sawWhite = false;
    // A step of 0.34 points is about one pixel at three pixels per point, fine enough not to step
    // over a thin glyph stroke. The 9 points left out at each end keep the rim out of the search.
    for (double x = 9; x < sprite->size.width() - 9; x += 0.34) {
        const QColor c = pixelAt(image, QPointF(x, sprite->size.height() / 2));
        if (c.red() > 220 && c.green() > 220 && c.blue() > 220) sawWhite = true;
    }
    EXPECT_TRUE(sawWhite);
    const QColor rim = pixelAt(image, QPointF(sprite->size.width() / 2, 2));
    EXPECT_GT(rim.red(), 150);
    EXPECT_GT(rim.green(), 120);
}

// ---- Avatar -------------------------------------------------------------------------------------------------

namespace {

// The ambient phase is fixed at 0, so equal arguments give equal recordings and the tests can
// compare them op by op.
RecordingDioramaCanvas avatar(std::optional<double> heading, double cameraHeading, double pitch = 40,
                              double radius = 34, bool walking = false, double walkPhase = 0,
                              const std::string& color = "#7B61FF") {
    RecordingDioramaCanvas canvas;
    D::drawLowPoly3DAvatar(canvas, QPointF(200, 200), heading, cameraHeading, pitch, radius, walking, walkPhase, 0,
                           color);
    return canvas;
}

// Compares the number of drawings, their order, colours and points, with a tolerance of 1e-9 for
// rounding in the rotation. Rectangles and stroke widths are not part of the comparison.
bool sameDrawing(const RecordingDioramaCanvas& a, const RecordingDioramaCanvas& b) {
    const auto x = a.drawings(), y = b.drawings();
    if (x.size() != y.size()) return false;
    for (std::size_t i = 0; i < x.size(); ++i) {
        if (x[i].points.size() != y[i].points.size() || !sameColor(x[i].color, y[i].color)) return false;
        for (std::size_t j = 0; j < x[i].points.size(); ++j)
            if (std::hypot(x[i].points[j].x() - y[i].points[j].x(), x[i].points[j].y() - y[i].points[j].y()) > 1e-9)
                return false;
    }
    return true;
}

// Relies on the ground ring being the first stroked ellipse. at() throws on an empty list instead
// of reading past it.
Op groundRing(const RecordingDioramaCanvas& canvas) { return opsOfKind(canvas, Kind::strokeEllipse).at(0); }

}  // namespace

TEST(DioramaAvatar, WithoutAHeadingItStandsTurnedFromTheCamera) {
    // Without a heading the figure is turned 148 degrees relative to the camera, so it looks the
    // same from camera heading 0 and 211. The last check shows that the comparison does notice a
    // different turn.
    EXPECT_TRUE(sameDrawing(avatar(std::nullopt, 0), avatar(148, 0)));
    EXPECT_TRUE(sameDrawing(avatar(std::nullopt, 0), avatar(std::nullopt, 211)));
    EXPECT_FALSE(sameDrawing(avatar(std::nullopt, 0), avatar(0, 0)));
}

TEST(DioramaAvatar, ScaleAndPitchAreClamped) {
    // Ambient phase 0: the ring pulse is 0.5, so its horizontal radius is 16.75 s.
    for (const auto& [radius, s] : {std::pair{5.0, 0.86}, std::pair{34.0, 1.0}, std::pair{500.0, 1.38}})
        EXPECT_NEAR(groundRing(avatar(0, 0, 40, radius)).rect.width(), 2 * 16.75 * s, 1e-9) << radius;
    for (const auto& [pitch, squash] : {std::pair{-20.0, 1.0}, std::pair{0.0, 1.0}, std::pair{75.0, 0.5},
                                        std::pair{120.0, 0.5}}) {
        const QRectF ring = groundRing(avatar(0, 0, pitch)).rect;
        // Dividing height by width cancels the scale and leaves the squash from the pitch: a full
        // circle at 0 or below, and no flatter than half height at steep pitches.
        EXPECT_NEAR(ring.height() / ring.width(), squash, 1e-9) << pitch;
    }
    // An invalid colour draws in the fallback cyan.
    const QColor c = groundRing(avatar(0, 0, 40, 34, false, 0, "not a colour")).color;
    EXPECT_NEAR(c.redF(), 0, 1e-3);
    EXPECT_NEAR(c.greenF(), 0.9, 1e-3);
    EXPECT_NEAR(c.blueF(), 1, 1e-3);
}

TEST(DioramaAvatar, TheSideFacingTheViewerIsPaintedLast) {
    const QColor lidStroke = dioramaRGB(1, 0.88, 0.48, 0.85);
    // Finds where the two parts fall in the drawing order. There is no depth buffer, so whichever
    // is painted later covers the other.
    const auto order = [&](double turn) {
        const auto canvas = avatar(turn, 0);
        int lid = -1, shoulders = -1;
        const auto ops = canvas.drawings();
        for (int i = 0; i < int(ops.size()); ++i) {
            if (ops[i].isStroke() && sameColor(ops[i].color, lidStroke)) lid = i;
            // The shoulders have no colour of their own to search for, as it depends on the
            // avatar's; they are picked out by stroke width, six points and alpha instead.
            if (ops[i].isStroke() && std::abs(ops[i].stroke.width - 1.15) < 1e-9 && ops[i].points.size() == 6 &&
                std::abs(ops[i].color.alphaF() - 0.85) < 1e-3)
                shoulders = i;
        }
        return std::pair{shoulders, lid};
    };
    // Exactly sideways, at 90 or -90, still counts as back to the viewer; 270 is the same
    // direction as -90 and checks that turns wrap round.
    for (double turn : {0.0, 45.0, 90.0, -90.0, 270.0}) {
        const auto [shoulders, lid] = order(turn);
        EXPECT_LT(shoulders, lid) << "back to the viewer: torso first, at " << turn;
    }
    // -100 lies just past sideways, so the order has to have switched by then.
    for (double turn : {180.0, 135.0, -100.0}) {
        const auto [shoulders, lid] = order(turn);
        EXPECT_GT(shoulders, lid) << "front to the viewer: torso last, at " << turn;
    }
}

TEST(DioramaAvatar, OnlyTheFigureAboveThePedestalBobs) {
    const auto still = avatar(30, 0, 40, 34, true, 0);
    // A quarter turn of the walk phase takes the bob to its full height, while phase 0 leaves the
    // figure at rest.
    const auto up = avatar(30, 0, 40, 34, true, pi / 2);
    const auto a = still.drawings(), b = up.drawings();
    // Equal counts make index i the same part in both recordings, which the comparisons below
    // depend on.
    ASSERT_EQ(a.size(), b.size());
    // Ring, shadow (stretched but centred at the same place), six pedestal sides and its top stay; the rest
    // rises by 4.4 s.
    EXPECT_EQ(a[0].rect, b[0].rect);
    EXPECT_EQ(a[1].rect.center(), b[1].rect.center());
    EXPECT_NEAR(b[1].rect.width() / a[1].rect.width(), 0.86, 1e-9);
    // Each of the six sides and the top takes two ops, so the pedestal covers indices 2 to 15,
    // after the ring and the shadow.
    for (std::size_t i = 2; i < 2 + 12 + 2; ++i) EXPECT_EQ(a[i].points, b[i].points) << i;
    const Op& crestBefore = a.back();
    const Op& crestAfter = b.back();
    // The crest is drawn last. Its y before minus its y after is positive when it rises, because y
    // points down.
    EXPECT_NEAR(crestBefore.points[0].y() - crestAfter.points[0].y(), 4.4, 1e-9);
}

TEST(DioramaAvatar, TheFigureShowsOnTheImage) {
    const QImage image = drawn(QSize(300, 120), [](DioramaCanvas& canvas) {
        // Three figures show different cases side by side: standing without a heading, walking
        // away from the viewer, and nearly facing the viewer at a low pitch.
        D::drawLowPoly3DAvatar(canvas, QPointF(60, 90), std::nullopt, 0, 45, 34, false, 0, 0.8, "#7B61FF");
        D::drawLowPoly3DAvatar(canvas, QPointF(150, 90), 0, 0, 45, 40, true, 1.2, 0.8, "#FF8A00");
        D::drawLowPoly3DAvatar(canvas, QPointF(240, 90), 200, 0, 10, 44, false, 0, 2.1, "#22CCFF");
    }, QColor(44, 60, 52));
    keepForViewing(image, QStringLiteral("avatar"));
    // The head top is near white (shaded upwards it saturates), above the ground point.
    bool sawHead = false;
    // The search covers the area around and above the first figure's ground point (60, 90), far
    // enough left to miss the second one at x = 150.
    for (double x = 48; x < 72; x += 1)
        for (double y = 40; y < 80; y += 1) {
            const QColor c = pixelAt(image, QPointF(x, y));
            if (c.red() > 235 && c.green() > 235 && c.blue() > 235) sawHead = true;
        }
    EXPECT_TRUE(sawHead);
}
} // namespace TESSAVO_FILE_LOCAL
