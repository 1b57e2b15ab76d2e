// Siphon drain beams, trade caravans and raider figures.
#include <gtest/gtest.h>

#include <map>

#include "DioramaDrawingTestSupport.h"

using namespace tessavo;
using namespace tessavo::diorama_test;
namespace D = TactileDiorama3DRenderer;

namespace TESSAVO_FILE_LOCAL {

constexpr double pi = 3.14159265358979323846;

// Axial coordinates to points: one q step is 60 across, one r step is 52 down and half a column
// (30) to the right. The origin lands at (400, 300), the centre of the 800 x 600 bounds used
// below, so (0, 1) lands at (430, 352).
QPointF gridPoint(const HexCoordinate& c) { return QPointF(400 + 60 * (c.q + c.r / 2.0), 300 + 52 * c.r); }

// A siphon at the origin and the tiles around it.
struct SiphonBoard {
    std::unordered_map<HexCoordinate, HexTile> tiles;
    // Looked up before the grid formula, so an entry shifts only the drawn position; the tile
    // keeps its coordinate for reach and ownership.
    std::map<HexCoordinate, QPointF> moved;  // points that differ from the grid

    // A second call for the same coordinate replaces the tile. No owner means a wild tile. The
    // returned reference points into `tiles` and lasts until that entry is erased.
    HexTile& put(HexCoordinate c, std::optional<std::string> owner, std::int64_t hx,
                 std::optional<RegionalImprovement> improvement = std::nullopt, std::int64_t tier = 1) {
        HexTile tile(c, owner ? TileOwnership::owned(*owner) : TileOwnership::wild(), TerrainBiome::grassland,
                     ResourceBundle{}, hx, 0, 0, improvement, tier);
        // Set again after construction so that the stored amount is exactly the argument, whatever
        // the constructor makes of it.
        tile.hx = hx;
        return tiles.insert_or_assign(c, tile).first->second;
    }
    // Captures `this` and reads `moved` at call time, so the board must outlive the resolver. It
    // has a point for every coordinate and never returns nullopt.
    D::TopCenterResolver resolver() const {
        return [this](const HexCoordinate& c) -> std::optional<QPointF> {
            const auto m = moved.find(c);
            return m != moved.end() ? m->second : gridPoint(c);
        };
    }
    // The drained hexes, in drawing order (each beam's arc starts on its drained tile).
    std::vector<QPointF> drawnFrom(std::int64_t tier, const std::string& local = "me", double phase = 0.3,
                                   QRectF bounds = QRectF(0, 0, 800, 600), RecordingDioramaCanvas* out = nullptr) {
        // The siphon tile is rewritten on each call, which lets one board be drawn at several
        // tiers. It also means the origin is absent from `tiles` until the first call.
        put({0, 0}, "me", 3, RegionalImprovement::siphon, tier);
        RecordingDioramaCanvas canvas;
        // The alliance callback answers true only for the pair ("me", "ally") in that order, so an
        // allied tile is recognised only when the siphon's owner is the first argument.
        D::drawSiphonDrainBeams(canvas, bounds, {tiles.at({0, 0})}, tiles, local,
                                [](const std::string& a, const std::string& b) { return a == "me" && b == "ally"; },
                                resolver(), phase);
        std::vector<QPointF> from;
        const auto arcs = opsOfKind(canvas, Kind::strokeQuadCurve);
        // Each beam strokes its curve twice, glow and then core, with the same points, so every
        // second arc is taken. Points are start (drained tile), control, end (siphon).
        for (std::size_t i = 0; i < arcs.size(); i += 2) from.push_back(arcs[i].points[0]);
        if (out) *out = canvas;
        return from;
    }
};

TEST(DioramaSiphonBeams, ReachAndBeamCountFollowTheTierAndTheRichestTilesGoFirst) {
    SiphonBoard board;
    board.put({1, 0}, "foe", 5);
    board.put({0, 1}, "foe", 9);
    board.put({2, 0}, "foe", 20);
    // Tier 1 reaches one ring and draws one beam: 9 beats 5, and the 20 at distance 2 is out of
    // reach.
    EXPECT_EQ(board.drawnFrom(1), (std::vector<QPointF>{gridPoint({0, 1})}));
    // Tier 2 reaches the second ring but still draws a single beam, so the 20 displaces the 9.
    EXPECT_EQ(board.drawnFrom(2), (std::vector<QPointF>{gridPoint({2, 0})}));
    // Tier 3 has beams for all three tiles, sorted by hx from high to low: 20, 9, 5.
    EXPECT_EQ(board.drawnFrom(3), (std::vector<QPointF>{gridPoint({2, 0}), gridPoint({0, 1}), gridPoint({1, 0})}));

    // Every arc ends on the siphon and bows upward.
    RecordingDioramaCanvas canvas;
    board.drawnFrom(3, "me", 0.3, QRectF(0, 0, 800, 600), &canvas);
    for (const Op& arc : opsOfKind(canvas, Kind::strokeQuadCurve)) {
        EXPECT_EQ(arc.points[2], gridPoint({0, 0}));
        const double d = std::hypot(arc.points[2].x() - arc.points[0].x(), arc.points[2].y() - arc.points[0].y());
        // The control point lies above the higher end by 24% of the span, but by at least 18. From
        // (2, 0) the span is 120, so it rises 28.8 to y = 271.2; from (1, 0) the span is 60, 14.4
        // is raised to 18, and y = 282.
        EXPECT_DOUBLE_EQ(arc.points[1].y(), std::min(arc.points[0].y(), arc.points[2].y()) - std::max(0.24 * d, 18.0));
    }
}

TEST(DioramaSiphonBeams, OnlyRivalTilesWithHXAreDrainedInGridOrderOnTies) {
    SiphonBoard board;
    board.put({1, 0}, std::nullopt, 9);  // wild
    board.put({0, 1}, "me", 9);          // own
    board.put({-1, 1}, "ally", 9);       // allied
    board.put({-1, 0}, "foe", 0);        // nothing to drain
    // Tier 3 has beams to spare, so the empty result comes from the tile filter and not from the
    // beam limit. Each tile fails for one reason of its own.
    EXPECT_TRUE(board.drawnFrom(3).empty());

    SiphonBoard ties;
    ties.put({1, 0}, "foe", 4);
    ties.put({0, -1}, "rival", 4);
    ties.put({-1, 0}, "foe", 4);
    std::vector<QPointF> expected;
    // With equal hx the order has to be that of hexesWithin, not of insertion or of the hash map.
    // Build this list before calling drawnFrom, which adds the siphon at the origin and would put
    // that tile into the expected points.
    for (const HexCoordinate& c : HexCoordinate{0, 0}.hexesWithin(1))
        if (ties.tiles.count(c)) expected.push_back(gridPoint(c));
    EXPECT_EQ(ties.drawnFrom(3), expected);
}

TEST(DioramaSiphonBeams, ANearTileIsSkippedWithoutReplacementAndFarSiphonsAreCulled) {
    SiphonBoard board;
    board.put({0, 1}, "foe", 9);
    board.put({1, 0}, "foe", 5);
    // The offset (6, 8) has length 10. Tier 1 picks its one target by hx first, and the distance
    // check comes afterwards, so the dropped beam to the 9 is not handed on to the 5 at (1, 0).
    board.moved[{0, 1}] = gridPoint({0, 0}) + QPointF(6, 8);  // 10 points away
    EXPECT_TRUE(board.drawnFrom(1).empty());

    SiphonBoard culled;
    culled.put({1, 0}, "foe", 5);
    // The siphon is 150 past the right edge and its target only 100 past it, yet nothing is drawn:
    // the siphon's own position decides the culling.
    culled.moved[{0, 0}] = QPointF(800 + 150, 300);
    culled.moved[{1, 0}] = QPointF(800 + 100, 300);
    EXPECT_TRUE(culled.drawnFrom(1).empty());
    // At 130 past the edge the beam is back, so the margin lies between 130 and 150. The span is
    // now 30, shorter than the 50 before, which shows that the first case was not dropped for
    // being too near.
    culled.moved[{0, 0}] = QPointF(800 + 130, 300);
    EXPECT_EQ(culled.drawnFrom(1).size(), 1u);
}

TEST(DioramaSiphonBeams, ColoursAndBeads) {
    SiphonBoard board;
    board.put({1, 0}, "foe", 5);
    RecordingDioramaCanvas mine, theirs;
    board.drawnFrom(1, "me", 0, QRectF(0, 0, 800, 600), &mine);
    // The siphon still belongs to "me"; only the viewing player changes, and that alone turns the
    // beam from amber to red.
    board.drawnFrom(1, "someone else", 0, QRectF(0, 0, 800, 600), &theirs);
    const auto arcs = opsOfKind(mine, Kind::strokeQuadCurve);
    ASSERT_EQ(arcs.size(), 2u);
    EXPECT_TRUE(sameColor(arcs[0].color, dioramaRGB(1, 0.65, 0.14, 0.3)));   // glow at phase 0
    EXPECT_TRUE(sameColor(arcs[1].color, dioramaRGB(1, 0.65, 0.14, 0.8)));   // core
    EXPECT_DOUBLE_EQ(arcs[0].stroke.width, 4.5);
    EXPECT_DOUBLE_EQ(arcs[1].stroke.width, 1.8);
    EXPECT_EQ(arcs[1].stroke.dashOn, 4);
    // Compared through a second dioramaRGB colour so that both sides carry the same rounding; the
    // green check below allows 1e-3 instead, because QColor stores its channels as integers.
    EXPECT_EQ(opsOfKind(theirs, Kind::strokeQuadCurve)[0].color.redF(), dioramaRGB(0.96, 0.24, 0.3).redF());
    EXPECT_NEAR(opsOfKind(theirs, Kind::strokeQuadCurve)[0].color.greenF(), 0.24, 1e-3);

    // At phase 0 one bead sits on the drained tile, the other half-way along the curve's parameter.
    const auto beads = opsOfKind(mine, Kind::fillEllipse);
    ASSERT_EQ(beads.size(), 2u);
    const QPointF t = arcs[0].points[0], c = arcs[0].points[1], p = arcs[0].points[2];
    EXPECT_NEAR(beads[0].rect.center().x(), t.x(), 1e-9);
    EXPECT_NEAR(beads[0].rect.center().y(), t.y(), 1e-9);
    EXPECT_DOUBLE_EQ(beads[0].rect.width(), 4.8);
    // A quadratic curve at parameter 0.5 weighs its points 0.25, 0.5 and 0.25. Here both ends are
    // at y = 300 and the control at 282, so the bead sits at y = 291, half the control's lift.
    const QPointF half = t * 0.25 + c * 0.5 + p * 0.25;
    EXPECT_NEAR(beads[1].rect.center().x(), half.x(), 1e-9);
    EXPECT_NEAR(beads[1].rect.center().y(), half.y(), 1e-9);
}

// ---- Caravans -------------------------------------------------------------------------------------------------

namespace {

// Fills in just what the caravan tests vary; the other TradeRoute fields keep their defaults.
TradeRoute route(HexCoordinate from, HexCoordinate to, ResourceBundle offered, ResourceBundle requested,
                 TradeRouteStatus status = TradeRouteStatus::active) {
    TradeRoute r;
    r.sourceCoordinate = from;
    r.destinationCoordinate = to;
    r.offeredResources = offered;
    r.requestedResources = requested;
    r.status = status;
    return r;
}

// Serves as the marker for a train: a lead engine paints this colour once, so counting its
// drawings counts trains. It has to match the renderer's colour, or leadPositions finds nothing.
const QColor leadChassis = dioramaRGB(0.12, 0.15, 0.2);

// Where each lead engine stands (the origin of its rotated frame).
std::vector<QPointF> leadPositions(const RecordingDioramaCanvas& canvas) {
    // The result follows drawing order, which the tests use to tell trains apart: outbound before
    // return, and routes in list order.
    std::vector<QPointF> out;
    for (const Op& op : canvas.drawingsIn(leadChassis)) out.push_back(op.transform.map(QPointF(0, 0)));
    return out;
}

// The train's curve between two top centres.
QPointF trainPoint(QPointF s, QPointF e, double t) {
    // The two centres must differ, since the direction below divides by this length.
    const double l = std::hypot(e.x() - s.x(), e.y() - s.y());
    const QPointF u = (e - s) / l;
    // Both ends are pulled in by 12% of the length, at most 14. For 180 points, 21.6 is cut to 14,
    // so a curve from x = 400 to 580 runs from 414 to 566.
    const QPointF p0 = s + u * std::min(0.12 * l, 14.0), p2 = e - u * std::min(0.12 * l, 14.0);
    // The lift is 28% of the length, held between 30 and 140. A length of 180 gives 50.4; the
    // lower limit applies below about 107 and the upper one from 500.
    const double lift = 0.28 * l < 140 ? std::max(0.28 * l, 30.0) : 140;
    const QPointF c((p0.x() + p2.x()) / 2, std::min(p0.y(), p2.y()) - lift);
    return p0 * ((1 - t) * (1 - t)) + c * (2 * (1 - t) * t) + p2 * (t * t);
}

void expectNear(const QPointF& a, const QPointF& b, const char* what) {
    EXPECT_NEAR(a.x(), b.x(), 1e-6) << what;
    EXPECT_NEAR(a.y(), b.y(), 1e-6) << what;
}

}  // namespace

TEST(DioramaTradeCaravans, CargoSequenceIsWoodStoneWaterOnce) {
    using R = ResourceType;
    // The bundle's order is wood, stone, water. A zero amount is left out, and a larger amount
    // still gives one entry: 2 wood and 5 water make two wagons, not seven.
    EXPECT_EQ(D::cargoSequence(ResourceBundle(2, 0, 5)), (std::vector<R>{R::wood, R::water}));
    EXPECT_EQ(D::cargoSequence(ResourceBundle{}), (std::vector<R>{}));
    EXPECT_EQ(D::cargoSequence(ResourceBundle(1, 1, 1)), (std::vector<R>{R::wood, R::stone, R::water}));
}

TEST(DioramaTradeCaravans, TheRouteWalkPlacesOutboundAndReturnTrains) {
    const HexCoordinate a{0, 0}, b{3, 0};
    const QPointF s = gridPoint(a), e = gridPoint(b);  // 180 points apart
    const auto resolve = [](const HexCoordinate& c) -> std::optional<QPointF> { return gridPoint(c); };
    const QRectF bounds(0, 0, 800, 600);
    const double phase = 0.1 * 2 * pi;  // base 0.1

    // An active route with goods both ways: outbound at base, return half a cycle later running back.
    RecordingDioramaCanvas both;
    // The phase is 0.2 of a cycle, so the outbound head is at 0.2. The return train is at 0.2 +
    // 0.5 = 0.7 of its own run, which starts at the destination, hence 1 - 0.7 = 0.3 seen from the
    // source.
    D::drawAnimatedTradeSupplyBeads(both, bounds, {route(a, b, ResourceBundle(0, 0, 3), ResourceBundle(0, 2, 0))},
                                    resolve, 2 * phase);
    auto leads = leadPositions(both);
    ASSERT_EQ(leads.size(), 2u);
    expectNear(leads[0], trainPoint(s, e, 0.2), "outbound head");
    expectNear(leads[1], trainPoint(s, e, 1 - 0.7), "return head");
    EXPECT_EQ(both.drawingsIn(dioramaRGB(0.05, 0.48, 0.76)).size(), 1u) << "water wagon out";
    EXPECT_EQ(both.drawingsIn(dioramaRGB(0.4, 0.46, 0.54)).size(), 1u) << "stone wagon back";

    // Offering nothing: wood and stone go out; nothing requested: no return train.
    RecordingDioramaCanvas empty;
    D::drawAnimatedTradeSupplyBeads(empty, bounds, {route(a, b, ResourceBundle{}, ResourceBundle{})}, resolve, 0.5 * pi);
    EXPECT_EQ(leadPositions(empty).size(), 1u);
    const auto wagons = empty.drawings();
    const QColor woodBody = dioramaRGB(0.44, 0.25, 0.11), stoneBody = dioramaRGB(0.4, 0.46, 0.54);
    // -1 marks a wagon that was not found; the two ASSERT_GE checks stop the test before the order
    // of the indices is compared.
    int woodAt = -1, stoneAt = -1;
    for (int i = 0; i < int(wagons.size()); ++i) {
        if (sameColor(wagons[i].color, woodBody)) woodAt = i;
        if (sameColor(wagons[i].color, stoneBody)) stoneAt = i;
    }
    ASSERT_GE(woodAt, 0);
    ASSERT_GE(stoneAt, 0);
    EXPECT_LT(stoneAt, woodAt) << "the last wagon is drawn first";

    // Routes 0, 1, 2 are 0.27 apart; route 3 runs with route 0.
    RecordingDioramaCanvas four;
    // All four routes share the same ends, so only the offset by list index separates them. From
    // base 0.1, routes 1 and 2 stand at 0.37 and 0.64; route 3 starts over at 0.1 instead of going
    // on to 0.91.
    std::vector<TradeRoute> routes(4, route(a, b, ResourceBundle(1, 0, 0), ResourceBundle{}));
    D::drawAnimatedTradeSupplyBeads(four, bounds, routes, resolve, phase);
    leads = leadPositions(four);
    ASSERT_EQ(leads.size(), 4u);
    expectNear(leads[1], trainPoint(s, e, 0.37), "route 1");
    expectNear(leads[2], trainPoint(s, e, 0.64), "route 2");
    expectNear(leads[3], leads[0], "route 3");
}

TEST(DioramaTradeCaravans, APausedRouteParksOneDimTrain) {
    const HexCoordinate a{0, 0}, b{3, 0};
    RecordingDioramaCanvas canvas;
    // Both bundles hold goods, which would give two trains on an active route. A phase of 1.7
    // would put a running head near 0.27, far enough from the parked 0.28 for expectNear to tell
    // them apart.
    D::drawAnimatedTradeSupplyBeads(
        canvas, QRectF(0, 0, 800, 600),
        {route(a, b, ResourceBundle(1, 1, 0), ResourceBundle(0, 0, 4), TradeRouteStatus::pausedMissingInventory)},
        [](const HexCoordinate& c) -> std::optional<QPointF> { return gridPoint(c); }, 1.7);
    const auto leads = leadPositions(canvas);
    ASSERT_EQ(leads.size(), 1u);
    expectNear(leads[0], trainPoint(gridPoint(a), gridPoint(b), 0.28), "parked head");
    EXPECT_EQ(opsOfKind(canvas, Kind::setAlpha).size(), 2u);
    for (const Op& op : opsOfKind(canvas, Kind::setAlpha)) EXPECT_DOUBLE_EQ(op.values[0], 0.7);
    EXPECT_EQ(canvas.drawingsIn(dioramaRGB(0.92, 0.62, 0.18, 0.96)).size(), 1u) << "orange band";
    EXPECT_EQ(canvas.drawingsIn(dioramaRGB(1, 0.94, 0.52, 0.45)).size(), 1u) << "dim lamp";
    EXPECT_TRUE(canvas.drawingsIn(dioramaRGB(0.92, 0.97, 1, 0.58)).empty()) << "no steam";
}

TEST(DioramaTradeCaravans, OneTrainScalesCullsAndRunsBothWays) {
    const QPointF s(100, 300);
    const std::vector<ResourceType> cargo{ResourceType::wood, ResourceType::stone, ResourceType::water,
                                          ResourceType::wood};
    // The expected scales agree with length / 140, held at 0.75 or more: 70 gives 0.5, raised to
    // 0.75, 140 gives 1 and 161 gives 1.15. The chassis, 10 wide at scale 1, is then 7.5, 10 and
    // 11.5.
    for (const auto& [length, scale] : {std::pair{70.0, 0.75}, std::pair{140.0, 1.0}, std::pair{161.0, 1.15}}) {
        RecordingDioramaCanvas canvas;
        D::drawAnimatedTradeSupplyBeads(canvas, QRectF(0, 0, 800, 600),
                                        {route({0, 0}, {1, 0}, ResourceBundle(1, 0, 0), ResourceBundle{})},
                                        [&](const HexCoordinate& c) -> std::optional<QPointF> {
                                            // The resolver ignores the real grid and looks only at
                                            // q, so the distance between the two tiles is exactly
                                            // the length under test.
                                            return c.q == 0 ? s : s + QPointF(length, 0);
                                        },
                                        0.5 * 2 * pi);
        ASSERT_EQ(canvas.drawingsIn(leadChassis).size(), 1u) << length;
        EXPECT_NEAR(canvas.drawingsIn(leadChassis)[0].rect.width(), 10 * scale, 1e-9) << length;
    }
    RecordingDioramaCanvas tooClose;
    D::drawTradeCaravanTrain(tooClose, s, s + QPointF(18, 0), cargo, 0.5, false, false, 1);
    // At 18 points apart not a single canvas call is made. The early train below is checked with
    // drawings() instead, which asks only that nothing is painted.
    EXPECT_TRUE(tooClose.ops().empty());

    // A head at 0.02 shows nothing of a forward train; past 0.03 the lead is back, at most three wagons behind it.
    RecordingDioramaCanvas early, later;
    D::drawTradeCaravanTrain(early, s, s + QPointF(300, 0), cargo, 0.02, false, false, 1);
    EXPECT_TRUE(early.drawings().empty());
    D::drawTradeCaravanTrain(later, s, s + QPointF(300, 0), cargo, 0.5, false, false, 1);
    EXPECT_EQ(leadPositions(later).size(), 1u);
    // This is the wagon chassis colour, painted once per wagon. Four cargo entries give three
    // wagons, so the fourth is cut.
    EXPECT_EQ(later.drawingsIn(dioramaRGB(0.15, 0.18, 0.23, 0.96)).size(), 3u);

    // Reversed at 0.1: the head near the destination end, facing the source.
    RecordingDioramaCanvas back;
    const QPointF e = s + QPointF(300, 0);
    // The ends keep their order and only the flag turns the train round: progress 0.1 is counted
    // from the destination, which is 0.9 on the same curve.
    D::drawTradeCaravanTrain(back, s, e, cargo, 0.1, true, false, 1);
    const auto lead = back.drawingsIn(leadChassis);
    ASSERT_EQ(lead.size(), 1u);
    expectNear(lead[0].transform.map(QPointF(0, 0)), trainPoint(s, e, 0.9), "reversed head");
    // The frame's +x axis points the way the train travels, so on a reversed run from right to
    // left its unit point maps to a smaller x than its origin.
    EXPECT_LT(lead[0].transform.map(QPointF(1, 0)).x(), lead[0].transform.map(QPointF(0, 0)).x()) << "faces back";
}

// ---- Raiders --------------------------------------------------------------------------------------------------

TEST(DioramaRaiderFigures, TheSizeGateAndTheClampedUnits) {
    const QPointF c(200, 200);
    // Camp and patrol have the same signature, so one loop can check the gate for both. The
    // arguments are centre, hex radius, strength, phase and zoom.
    for (auto draw : {&D::drawRaiderCamp, &D::drawRaiderPatrol}) {
        RecordingDioramaCanvas gated;
        // Zoom is raised to at least 0.35 before the gate, so r = 30 * 0.35 = 10.5, not 6. That is
        // still under the limit of 12, which itself counts as large enough.
        draw(gated, c, 30, 3, 0.4, 0.2);  // r = 10.5
        EXPECT_TRUE(gated.ops().empty());
        RecordingDioramaCanvas at012;
        draw(at012, c, 12, 1, 0.4, 1);  // r = 12 exactly
        EXPECT_FALSE(at012.drawings().empty());
        RecordingDioramaCanvas low, floor;
        draw(low, c, 40, 1, 0.4, 0.2);
        draw(floor, c, 40, 1, 0.4, 0.35);
        // Zooms 0.2 and 0.35 must give the same drawing, since both count as 0.35. The equal count
        // has to hold first, because the loop below uses one index for both lists.
        ASSERT_EQ(low.ops().size(), floor.ops().size());
        for (std::size_t i = 0; i < low.ops().size(); ++i) EXPECT_EQ(low.ops()[i].points, floor.ops()[i].points);
    }
    // r = 14: camp unit 0.48 (ground shadow 36 k wide), patrol scale 0.5 (ground ring 22.4 s wide).
    struct Case {
        double hexRadius, zoom, k, s;
    };
    // Camp unit is r / 36 held to 0.48..1.35, patrol scale r / 34 held to 0.5..1.32. With r = 14
    // both quotients (0.39 and 0.41) are raised to the lower limit; with r = 60 both (1.67 and
    // 1.76) are cut to the upper one.
    for (const Case& k : {Case{40, 0.35, 0.48, 0.5}, Case{36, 1, 1, 36 / 34.0}, Case{34, 1, 34 / 36.0, 1},
                          Case{60, 1, 1.35, 1.32}}) {
        RecordingDioramaCanvas camp, patrol;
        D::drawRaiderCamp(camp, c, k.hexRadius, 1, 0.4, k.zoom);
        D::drawRaiderPatrol(patrol, c, k.hexRadius, 1, 0.4, k.zoom);
        // Index 0 is the figure's ground mark. Strength 1 keeps out the rear tent and the rear
        // scout, whose smaller ring would otherwise come first in the patrol.
        EXPECT_NEAR(camp.drawingsIn(dioramaRGB(0.06, 0.06, 0.08, 0.56))[0].rect.width(), 36 * k.k, 1e-9);
        EXPECT_NEAR(opsOfKind(patrol, Kind::strokeEllipse)[0].rect.width(), 22.4 * k.s, 1e-9);
    }
}

TEST(DioramaRaiderFigures, StrengthThreeAddsARearTentAndARearScout) {
    const QPointF c(200, 200);
    const double k = 1;  // hex radius 36 at zoom 1
    const QColor crimson = dioramaRGB(0.902, 0.224, 0.275, 0.96);
    const auto hems = [&](const RecordingDioramaCanvas& canvas) {
        std::vector<std::pair<bool, QPointF>> out;  // (crimson, front-left corner)
        // A tent shows up here as a stroked line of exactly four points. The list keeps drawing
        // order, so its length counts the tents and its first entry is the one furthest back.
        for (const Op& op : opsOfKind(canvas, Kind::strokePolyline))
            if (op.points.size() == 4) out.push_back({sameColor(op.color, crimson), op.points[1]});
        return out;
    };
    RecordingDioramaCanvas small, large;
    D::drawRaiderCamp(small, c, 36, 2, 0, 1);
    D::drawRaiderCamp(large, c, 36, 3, 0, 1);
    const auto one = hems(small), two = hems(large);
    ASSERT_EQ(one.size(), 1u);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_FALSE(one[0].first);
    EXPECT_TRUE(two[0].first) << "the rear tent first";
    EXPECT_FALSE(two[1].first);
    // The front tent is not in the same place in both camps: it moves 2.5 units to the right when
    // the rear tent is present.
    EXPECT_NEAR(two[1].second.x() - one[0].second.x(), 2.5 * k, 1e-9);
    // Stakes, ring and fire stay put.
    const auto stakes = [](const RecordingDioramaCanvas& canvas) {
        std::vector<std::vector<QPointF>> out;
        for (const Op& op : canvas.drawingsIn(dioramaRGB(0.27, 0.29, 0.34, 0.98)))
            if (op.kind == Kind::fillPolygon && op.points.size() == 3 && op.points[0].y() == op.points[2].y())
                out.push_back(op.points);
        return out;
    };
    EXPECT_EQ(stakes(small).front(), stakes(large).front());

    RecordingDioramaCanvas patrol2, patrol3;
    D::drawRaiderPatrol(patrol2, c, 34, 2, 0, 1);
    D::drawRaiderPatrol(patrol3, c, 34, 3, 0, 1);
    // Each scout strokes one ground ring, so the ring count is the scout count, and strength 2
    // still gives one.
    const auto rings2 = opsOfKind(patrol2, Kind::strokeEllipse), rings3 = opsOfKind(patrol3, Kind::strokeEllipse);
    ASSERT_EQ(rings2.size(), 1u);
    ASSERT_EQ(rings3.size(), 2u);
    EXPECT_NEAR(rings2[0].rect.center().x(), 200, 1e-9);
    EXPECT_NEAR(rings2[0].rect.center().y(), 200 + 1 + 1.5, 1e-9);
    // The rear ring is 22.4 * 0.78 = 17.472 wide. Hex radius 34 makes the patrol scale 1, so the
    // offsets below, 8.5 to the left and 2.8 to the right, appear unscaled.
    EXPECT_NEAR(rings3[0].rect.width(), 22.4 * 0.78, 1e-9) << "rear scout first, smaller";
    EXPECT_NEAR(rings3[0].rect.center().x(), 200 - 8.5, 1e-9);
    EXPECT_NEAR(rings3[1].rect.center().x(), 200 + 2.8, 1e-9);
}

TEST(DioramaRaiderFigures, AScoutHopsAndTheCampfireFlickers) {
    const QPointF c(200, 200);
    const QColor steel = dioramaRGB(0.28, 0.3, 0.35, 0.98);
    const QColor shadow = dioramaRGB(0.03, 0.03, 0.05, 0.52);
    // Returns the y of the first steel four-point polygon together with the canvas, so that the
    // shadow of the same drawing can be measured. Both returns must deduce the same pair type,
    // hence 0.0 and not 0 in the fallback.
    const auto bodyTop = [&](double phase) {
        RecordingDioramaCanvas canvas;
        D::drawRaiderPatrol(canvas, c, 34, 1, phase, 1);
        for (const Op& op : canvas.drawingsIn(steel))
            if (op.kind == Kind::fillPolygon && op.points.size() == 4) return std::pair{op.points[0].y(), canvas};
        return std::pair{0.0, canvas};
    };
    const auto [rest, restCanvas] = bodyTop(0);
    const auto [up, upCanvas] = bodyTop(pi / 2);
    const auto [down, downCanvas] = bodyTop(pi);
    // y grows downwards, so a scout in the air has the smaller value. The hop is 3.2 high at a
    // quarter cycle and over at half a cycle, and at its top the shadow shrinks to 86% of its
    // width.
    EXPECT_NEAR(rest - up, 3.2, 1e-9);
    EXPECT_NEAR(down, rest, 1e-9);
    EXPECT_NEAR(upCanvas.drawingsIn(shadow)[0].rect.width() / restCanvas.drawingsIn(shadow)[0].rect.width(), 0.86, 1e-9);

    // At ember phase 0: ring alpha 0.4, glow alpha 0.43 and radius 6.1 k, flame 6.7 k high straight up; the
    // sparks at 3 k and 8.25 k above the fire.
    RecordingDioramaCanvas camp;
    D::drawRaiderCamp(camp, c, 36, 1, 0, 1);
    // The fire sits 3 units left of and 6.5 below the camp's centre. Hex radius 36 makes the unit
    // 1, giving (197, 206.5).
    const double fx = 200 - 3, fy = 200 + 6.5;
    EXPECT_NEAR(opsOfKind(camp, Kind::strokeEllipse)[0].color.alphaF(), 0.4, 1e-3);
    // The alpha is part of the colour match, so finding exactly one drawing also checks the glow's
    // 0.43. The two spark lookups further down differ in nothing but alpha.
    const auto glow = camp.drawingsIn(dioramaRGB(1, 0.353, 0.212, 0.43));
    ASSERT_EQ(glow.size(), 1u);
    EXPECT_NEAR(glow[0].rect.width(), 2 * 6.1, 1e-9);
    const auto flames = camp.drawingsIn(dioramaRGB(1, 0.353, 0.212, 0.98));
    // The flame colour alone may match other shapes, so this looks for the triangle that stands on
    // the fire's own y. Its middle point is the tip.
    const auto outerFlame = std::find_if(flames.begin(), flames.end(), [&](const Op& op) {
        return op.kind == Kind::fillPolygon && op.points.size() == 3 && std::abs(op.points[0].y() - fy) < 1e-9;
    });
    ASSERT_NE(outerFlame, flames.end());
    EXPECT_NEAR(outerFlame->points[1].x(), fx, 1e-9);
    EXPECT_NEAR(fy - outerFlame->points[1].y(), 6.7, 1e-9);
    const auto first = camp.drawingsIn(dioramaRGB(1, 0.62, 0.22, 0.92));
    const auto second = camp.drawingsIn(dioramaRGB(1, 0.62, 0.22, 0.46));
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_NEAR(first[0].rect.center().y(), fy - 3, 1e-9);
    EXPECT_NEAR(first[0].rect.width(), 2 * 1.35, 1e-9);
    EXPECT_NEAR(second[0].rect.center().y(), fy - 8.25, 1e-9);
    // The higher spark also drifts sideways, here by 2.4 * sin(2.5), about 1.44 to the right. It
    // has half the alpha and three quarters of the radius of the lower one.
    EXPECT_NEAR(second[0].rect.center().x(), fx + 2.4 * std::sin(2.5), 1e-9);
    EXPECT_NEAR(second[0].rect.width(), 2 * 0.75 * 1.35, 1e-9);
}

TEST(DioramaMapFigures, FiguresShowOnTheImage) {
    const QImage image = drawn(QSize(560, 200), [](DioramaCanvas& canvas) {
        D::drawRaiderCamp(canvas, QPointF(70, 120), 48, 3, 1.1, 1);
        D::drawRaiderPatrol(canvas, QPointF(170, 130), 44, 3, 0.9, 1);
        const std::vector<ResourceType> cargo{ResourceType::wood, ResourceType::water, ResourceType::stone};
        D::drawTradeCaravanTrain(canvas, QPointF(230, 170), QPointF(540, 150), cargo, 0.55, false, false, 1.15);
        // Shares its ends with the train above but runs the other way: its head is at 1 - 0.2 =
        // 0.8 from the source and its wagons trail towards the destination, clear of the first
        // train, whose head is at 0.55.
        D::drawTradeCaravanTrain(canvas, QPointF(230, 170), QPointF(540, 150), cargo, 0.2, true, false, 1.15);
    }, QColor(40, 54, 46));
    keepForViewing(image, QStringLiteral("raiders-and-caravans"));
    // The campfire's inner flame is bright yellow-orange.
    const QColor fire = pixelAt(image, QPointF(70 - 3 * 48 / 36.0, 120 + 6.5 * 48 / 36.0 - 1.2));
    EXPECT_GT(fire.red(), 230);
    EXPECT_GT(fire.green(), 140);
}
} // namespace TESSAVO_FILE_LOCAL
