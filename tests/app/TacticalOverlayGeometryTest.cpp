#include <gtest/gtest.h>

#include <set>

#include "Views/Map/TacticalOverlayGeometry.h"

using namespace tessavo;
namespace G = TacticalOverlayGeometry;

namespace TESSAVO_FILE_LOCAL {

double distance(const QPointF& a, const QPointF& b) { return std::hypot(a.x() - b.x(), a.y() - b.y()); }

std::vector<HexPoint2D> square(double x0, double y0, double x1, double y1) {
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

TEST(TacticalOverlayGeometry, AnArcInsetsItsEndsBulgesUpAndCarriesItsHeadOnTheEnd) {
    const auto arc = G::tacticalArc({0, 100}, {100, 100}, 30, 10, 7);
    ASSERT_TRUE(arc);
    EXPECT_EQ(arc->start, QPointF(14, 100));  // min(0.18 × 100, 14)
    EXPECT_EQ(arc->end, QPointF(84, 100));    // min(0.22 × 100, 16)
    EXPECT_EQ(arc->control, QPointF(49, 70));
    // The head points along the curve's last direction, 2 points past its end, L long and 2W wide.
    const QPointF v = (arc->end - arc->control) / distance(arc->end, arc->control);
    EXPECT_NEAR(distance(arc->tip, arc->end + 2 * v), 0, 1e-9);
    const QPointF base = (arc->headLeft + arc->headRight) / 2;
    EXPECT_NEAR(distance(arc->tip, base), 10, 1e-9);
    EXPECT_NEAR(distance(arc->headLeft, arc->headRight), 14, 1e-9);
    EXPECT_EQ(arc->polyline(4).front(), arc->start);
    EXPECT_EQ(arc->polyline(4).back(), arc->end);

    // Short arcs: the inset is a share of the length; 12 points or less draws nothing.
    const auto shortArc = G::tacticalArc({0, 0}, {0, 50}, 20, 8, 5);
    ASSERT_TRUE(shortArc);
    EXPECT_NEAR(shortArc->start.y(), 9, 1e-9);
    EXPECT_NEAR(shortArc->end.y(), 39, 1e-9);
    EXPECT_FALSE(G::tacticalArc({0, 0}, {12, 0}, 20, 8, 5));
    EXPECT_TRUE(G::tacticalArc({0, 0}, {12.01, 0}, 20, 8, 5));
}

TEST(TacticalOverlayGeometry, DashesFollowThePatternAcrossCornersAndPhase) {
    auto xs = [](const std::vector<std::vector<QPointF>>& dashes) {
        std::vector<std::pair<double, double>> out;
        for (const auto& d : dashes) out.emplace_back(d.front().x(), d.back().x());
        return out;
    };
    using Spans = std::vector<std::pair<double, double>>;
    const std::vector<QPointF> line{{0, 0}, {20, 0}};
    EXPECT_EQ(xs(G::dashed(line, 5, 5)), (Spans{{0, 5}, {10, 15}}));
    EXPECT_EQ(xs(G::dashed(line, 5, 5, 2.5)), (Spans{{0, 2.5}, {7.5, 12.5}, {17.5, 20}}));
    EXPECT_EQ(xs(G::dashed(line, 5, 5, -2.5)), (Spans{{2.5, 7.5}, {12.5, 17.5}}));

    // A dash that turns a corner keeps the corner.
    const auto bent = G::dashed({{0, 0}, {3, 0}, {3, 4}}, 5, 1);
    ASSERT_EQ(bent.size(), 2u);
    EXPECT_EQ(bent[0], (std::vector<QPointF>{{0, 0}, {3, 0}, {3, 2}}));
    EXPECT_EQ(bent[1], (std::vector<QPointF>{{3, 3}, {3, 4}}));
}

TEST(TacticalOverlayGeometry, ARibbonIsOnePolygonAroundTheLine) {
    const auto outline = G::ribbon({{0, 0}, {10, 0}}, 4);
    EXPECT_EQ(outline, (std::vector<QPointF>{{0, 2}, {10, 2}, {10, -2}, {0, -2}}));
    EXPECT_TRUE(G::ribbon({{0, 0}}, 4).empty());
}

TEST(TacticalOverlayGeometry, APillRisesAboveTallerTilesInFrontOnlyAndGetsALeaderWhenLiftedFar) {
    const HexCoordinate own{0, 0};
    const QPointF anchor(100, 100);
    const double hw = 20, hh = 8;
    // A tile in front whose top reaches up over the pill.
    const G::ForegroundOccluder front{{0, 1}, 130, 70, square(60, 70, 140, 140)};
    const G::ForegroundOccluder behind{{0, -1}, 80, 20, square(60, 20, 140, 140)};
    const G::ForegroundOccluder itself{own, 130, 20, square(60, 20, 140, 140)};
    EXPECT_EQ(G::clearPillCenterY(anchor, 90, hw, hh, own, 100, {front}), 70 - hh - 8);
    EXPECT_EQ(G::clearPillCenterY(anchor, 90, hw, hh, own, 100, {behind, itself}), 90);
    // The walk goes once, in order, each test with the height reached so far: a second tile that only the
    // lifted pill overlaps lifts it again.
    const G::ForegroundOccluder higher{{1, 1}, 120, 30, square(60, 30, 140, 60)};
    EXPECT_EQ(G::clearPillCenterY(anchor, 90, hw, hh, own, 100, {front, higher}), 30 - hh - 8);
    EXPECT_EQ(G::clearPillCenterY(anchor, 90, hw, hh, own, 100, {higher, front}), 70 - hh - 8);
    // Near but clear of the margin (hh + 4 below the pill's lower corners): no lift.
    const G::ForegroundOccluder low{{0, 1}, 130, 110.1, square(60, 110.1, 140, 140)};
    EXPECT_EQ(G::clearPillCenterY(anchor, 90, hw, hh, own, 100, {low}), 90);

    EXPECT_TRUE(G::needsLeader(anchor, 90, 54, hh));     // 100 − 62 = 38 > 4
    EXPECT_FALSE(G::needsLeader(anchor, 90, 90, hh));    // not moved
    EXPECT_FALSE(G::needsLeader(anchor, 90, 88, hh));    // 100 − 96 = 4: too short
}

TEST(TacticalOverlayGeometry, ADragPointerBackOnItsSourceCancels) {
    const auto top = square(80, 80, 120, 120);
    const QPointF sourceTop(100, 60);
    EXPECT_TRUE(G::isCancelPoint({0, 0}, sourceTop, top));
    EXPECT_TRUE(G::isCancelPoint({100, 100}, sourceTop, top));
    EXPECT_TRUE(G::isCancelPoint({124, 100}, sourceTop, top));   // 4 points off the edge
    EXPECT_FALSE(G::isCancelPoint({124.5, 100}, sourceTop, top));
    EXPECT_TRUE(G::isCancelPoint({100, 42}, sourceTop, top));    // 18 points from the top centre
    EXPECT_FALSE(G::isCancelPoint({100, 41}, sourceTop, top));
}

TEST(TacticalOverlayGeometry, RangedDamageCapturesAndTexts) {
    EXPECT_EQ(G::mortarDamage(5, 3, 4), 4);  // attack − defence + 2
    EXPECT_EQ(G::mortarDamage(3, 3, 5), 2);  // not above the defence: half the committed HX
    EXPECT_EQ(G::mortarDamage(1, 6, 1), 1);  // at least 1
    EXPECT_EQ(G::beamDamage(4, 1), 4);
    EXPECT_EQ(G::beamDamage(4, 3), 2);
    EXPECT_EQ(G::beamDamage(1, 3), 1);
    EXPECT_TRUE(G::isCapture(false, 2, 2));
    EXPECT_FALSE(G::isCapture(false, 3, 2));
    EXPECT_FALSE(G::isCapture(true, 0, 9));  // a home base is never captured
    EXPECT_EQ(G::rangedPillText(RangedAttackKind::mortar, 4, false), "☄️ -4 HX");
    EXPECT_EQ(G::rangedPillText(RangedAttackKind::mortar, 4, true), "☄️ Capture");
    EXPECT_EQ(G::rangedPillText(RangedAttackKind::directionalBeamExplode, 2, false), "💥 -2 HX");
    EXPECT_EQ(G::rangedPillText(RangedAttackKind::directionalBeamExplode, 2, true), "💥 Capture");
    const std::string beam = G::rangedPillText(RangedAttackKind::directionalBeam, 3, false);
    EXPECT_EQ(beam.substr(beam.size() - 6), " -3 HX");
    EXPECT_EQ(beam.find("☄️"), std::string::npos);
    EXPECT_EQ(beam.find("💥"), std::string::npos);
}

TEST(TacticalOverlayGeometry, BeamRaysReachTheFarthestValidHexOfEachDirection) {
    const HexCoordinate source{2, 2};
    const std::set<HexCoordinate> targets{{5, 2}, {3, 2}, {2, 3}};
    const auto rays = G::beamRays(source, targets);
    EXPECT_EQ(rays[0].hexes, (std::array<HexCoordinate, 3>{{{3, 2}, {4, 2}, {5, 2}}}));  // east
    EXPECT_EQ(rays[0].reach, 2);
    EXPECT_EQ(rays[1].reach, 0);  // south-east: only the first
    for (int d = 2; d < 6; ++d) EXPECT_FALSE(rays[std::size_t(d)].reach) << d;
}

TEST(TacticalOverlayGeometry, RangedPillsSitOverTheTargetAndAreSkippedFarOffScreen) {
    EXPECT_EQ(G::rangedPillCenter({100, 100}, 50), QPointF(100, 71));
    EXPECT_EQ(G::rangedPillCenter({100, 100}, 10), QPointF(100, 80));
    const QRectF bounds(0, 0, 400, 300);
    EXPECT_TRUE(G::isRangedPillVisible({-59, -39}, bounds));
    EXPECT_FALSE(G::isRangedPillVisible({-61, 10}, bounds));
    EXPECT_FALSE(G::isRangedPillVisible({10, 341}, bounds));
}
} // namespace TESSAVO_FILE_LOCAL
