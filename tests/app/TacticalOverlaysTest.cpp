// The command and targeting overlays drawn over hand-placed tiles: a few pixels probed where the geometry says
// the strokes go, and pictures of a whole board with a slingshot and with ranged aims to look at.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPainter>

#include <deque>
#include <unordered_map>

#include "support/BoardFixture.h"
#include "Views/Diorama/DioramaBoardDecorations.h"
#include "Views/Map/HexBoardCanvas.h"
#include "Views/Map/HexBoardRenderer.h"
#include "Views/Map/TacticalOverlays.h"

using namespace tessavo;
using namespace tessavo::board_test;
using HexBoardRenderer::ProjectedTile;
namespace G = TacticalOverlayGeometry;

namespace TESSAVO_FILE_LOCAL {

const QSize size(400, 300);

// Tiles placed by hand: flat hexagons of radius 30 around (200, 150), raised by `lift` points.
struct Frame final : HexBoardFrameContext {
    BoardHost& host;
    OrthographicProjector ortho;
    // The containers are deques because t.entry, sorted and byHex keep raw pointers into them.
    // emplace_back on a deque leaves earlier elements where they are, whereas a growing vector
    // would move them and leave those pointers dangling. A copied Frame would still point into the
    // original's tiles.
    std::deque<PreparedHexRenderEntry> entries;
    std::deque<ProjectedTile> tiles;
    std::vector<const ProjectedTile*> sorted;
    std::unordered_map<HexCoordinate, const ProjectedTile*> byHex;

    // The scale is points per metre, so one hex radius in metres comes out as the 30 points that
    // add() uses for its corners. Changing one 30 without the others makes the projector and the
    // tiles disagree.
    explicit Frame(BoardHost& h)
        : host(h), ortho(h.anchor, 30 / HexCoordinate::hexRadiusMeters(), QPointF(200, 150)) {}

    // The ownership flags are worked out here, once, so host.put must have set the tile up before
    // it is added. `adjust` runs last and can override whatever was derived from the world.
    void add(const HexCoordinate& c, double lift = 0, const std::function<void(PreparedHexRenderEntry&)>& adjust = {}) {
        PreparedHexRenderEntry& e = entries.emplace_back();
        e.tile = host.world.tile(c);
        const auto owner = e.tile.ownership.ownerID();
        e.isOwned = owner.has_value();
        e.isPlayerOwned = owner == local;
        // An unowned tile has an empty owner, so both flags stay false. The test of `owner` also
        // guards the dereference here, and the relation is looked up for rivals only.
        e.isRivalOwned = owner && *owner != local;
        if (e.isRivalOwned) e.diplomaticRelation = host.world.diplomaticRelation(*owner);
        if (adjust) adjust(e);
        ProjectedTile& t = tiles.emplace_back();
        t.entry = &e;
        t.centerScreen = ortho.centerOf(c);
        for (int i = 0; i < 6; ++i) {
            // Corners run in steps of 60 degrees from -30, which gives a hexagon with a point at
            // top and bottom. Corner 0 lies at (+26, -15) from the centre, corner 2 at (0, +30),
            // straight down because y grows downwards.
            const double a = M_PI / 180 * (60 * i - 30);
            t.outerBase.push_back(t.centerScreen + 30 * QPointF(std::cos(a), std::sin(a)));
            t.innerBase.push_back(t.centerScreen + 22 * QPointF(std::cos(a), std::sin(a)));
        }
        t.groundBase = t.outerBase;
        t.radiusPx = 30;
        t.totalExtrusionPx = lift;
        // Tiles are listed in the order they were added, with no sorting by depth. Adding a
        // coordinate twice would list both tiles here while byHex finds the later one.
        sorted.push_back(&t);
        byHex[c] = &t;
    }
    QPointF top(const HexCoordinate& c) const { return resolveTopCenter(c); }

    QRectF bounds() const override { return QRectF(QPointF(0, 0), QSizeF(size)); }
    const MapProjector& projector() const override { return ortho; }
    MapCoordinatorHost& viewModel() const override { return host; }
    const DioramaAnimationEngine& animationEngine() const override { return host.animationEngineInstance; }
    // Raising a tile means subtracting from y: a centre at y 150 with a lift of 8 resolves to y
    // 142. A coordinate that was never added falls back to its bare ground position, so overlays
    // may ask about hexes without a tile.
    QPointF resolveTopCenter(const HexCoordinate& c) const override {
        if (const auto* t = projectedTile(c))
            return {t->centerScreen.x(), t->centerScreen.y() - t->hoverLiftPx - t->totalExtrusionPx};
        return ortho.centerOf(c);
    }
    HexTopPolygon resolveHexPolygon(const HexCoordinate& c) const override {
        HexTopPolygon top;
        top.center = resolveTopCenter(c);
        top.radiusPx = 30;
        return top;
    }
    const std::vector<const ProjectedTile*>& projectedTiles() const override { return sorted; }
    const ProjectedTile* projectedTile(const HexCoordinate& c) const override {
        const auto found = byHex.find(c);
        return found == byHex.end() ? nullptr : found->second;
    }
};

QImage canvas() {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels. Clearing it is what lets the tests read alpha 0 as
    // "nothing was painted here".
    image.fill(Qt::transparent);
    return image;
}

QColor pixel(const QImage& image, const QPointF& p) { return image.pixelColor(p.toPoint()); }

// How many of the curve's sample points carry paint of the wanted kind.
template <typename Test>
int paintedAlong(const QImage& image, const G::TacticalArc& arc, Test test) {
    int count = 0;
    for (const auto& p : arc.polyline(40))
        if (test(pixel(image, p))) ++count;
    return count;
}

// pixelColor gives colours with the premultiplication undone, so the ratio holds for translucent
// strokes too. The alpha floor keeps faint edge pixels from counting.
bool greenish(const QColor& c) { return c.alpha() > 150 && c.green() > 2 * c.red(); }
bool reddish(const QColor& c) { return c.alpha() > 150 && c.red() > 2 * c.green(); }
// The alpha floor is lower than for the coloured arrows, and a pixel counts when red is within 60
// of both other channels. Black and white pass as well as grey.
bool greyish(const QColor& c) {
    return c.alpha() > 40 && std::abs(c.red() - c.blue()) < 60 && std::abs(c.red() - c.green()) < 60;
}

// own2, weak and hostile touch S, while far is two steps away, so a drag to it is not a drag to a
// neighbour.
const HexCoordinate S{0, 0}, own2{1, 0}, weak{-1, 0}, hostile{0, 1}, far{2, 0};

// host is declared before frame because frame is built from it and keeps a reference to it.
struct Fixture {
    BoardHost host;
    Frame frame{host};
    Fixture() {
        // The rival's own colour is a green, (34, 197, 94), which would pass greenish. A reddish
        // arrow therefore shows that the relation decides the colour, not the rival's banner.
        host.rival("rival-hostile", "#22C55E", DiplomaticRelation::hostile);
        host.put(S, local, 5);
        host.put(own2, local, 3);
        host.put(weak, local, 1);
        host.put(hostile, "rival-hostile", 2);
        host.put(far, std::nullopt, 0);
        // Only S is raised, so an arrow that started at the ground centre instead of the tile's
        // top would be 8 points off.
        for (const auto& c : {S, own2, weak, hostile, far}) frame.add(c, c == S ? 8 : 0);
    }
    QImage arrows() {
        QImage image = canvas();
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        TacticalOverlays::drawParabolicTacticalArrows(painter, frame);
        return image;
    }
};

TEST(TacticalOverlays, TheSlingshotArrowToANeighbourTakesTheTargetsColour) {
    for (const auto& [target, wanted] : {std::pair{own2, &greenish}, std::pair{hostile, &reddish}}) {
        Fixture f;
        f.host.dragSource = S;
        f.host.dragTarget = target;
        const QImage image = f.arrows();
        const QPointF s = f.frame.top(S), t = f.frame.top(target);
        // The expected curve is rebuilt with the numbers the drawing has to use, or the samples
        // would miss the stroke. The height is 0.32 of the distance but at least 24: own2 lies
        // about 52.6 points from the raised source, which would give 16.8, so 24 applies.
        const auto arc = G::tacticalArc(s, t, std::max(0.32 * std::hypot(t.x() - s.x(), t.y() - s.y()), 24.0), 9.92, 7.04);
        ASSERT_TRUE(arc);
        EXPECT_GT(paintedAlong(image, *arc, *wanted), 30) << target.q << "," << target.r;
        // The mean of the head's three corners lies inside the triangle, so this checks that the
        // head is filled and not just outlined.
        EXPECT_TRUE((*wanted)(pixel(image, (arc->tip + arc->headLeft + arc->headRight) / 3)));
    }
}

TEST(TacticalOverlays, AFreeDragShowsTheGreyDashedArcOrTheCancelPillBackOnTheSource) {
    Fixture f;
    f.host.dragSource = S;
    f.host.dragTarget = far;  // two away: no coloured arrow
    f.host.dragPoint = f.frame.top(far);
    QImage image = f.arrows();
    const QPointF s = f.frame.top(S), p = f.host.dragPoint;
    // Here the fraction wins over the floor: the far tile is about 104 points away, and 0.24 of
    // that is 25, above 18.
    const auto arc = G::tacticalArc(s, p, std::max(0.24 * std::hypot(p.x() - s.x(), p.y() - s.y()), 18.0), 7.5, 5.2);
    ASSERT_TRUE(arc);
    const int grey = paintedAlong(image, *arc, greyish);
    EXPECT_GT(grey, 10);
    EXPECT_LT(grey, 40);  // dashed: gaps along the way
    EXPECT_EQ(paintedAlong(image, *arc, greenish), 0);
    const QPointF pill(s.x(), s.y() - 18);
    // The probe lies 24 points above the source's top, within the area the pill would cover, and
    // must be blank while the drag is away from the source.
    EXPECT_EQ(pixel(image, pill + QPointF(0, -6)).alpha(), 0);

    // About 7 points from the source's top counts as back on the source. The arc from the first
    // half of the test is sampled again to show that it is gone.
    f.host.dragPoint = s + QPointF(5, 5);
    image = f.arrows();
    EXPECT_EQ(paintedAlong(image, *arc, greyish), 0);
    EXPECT_GT(pixel(image, pill).alpha(), 60);  // the "✕ Cancel" pill at alpha 0.65
}

TEST(TacticalOverlays, AOneHXSourceDrawsNoSlingshotButTheAttackPreviewUnlessPlacing) {
    Fixture f;
    f.host.dragSource = weak;
    f.host.dragPoint = f.frame.top(far);
    // The preview runs from activeAttackSource to the selected hex, independently of the drag,
    // whose source holds a single HX.
    f.host.selected = hostile;
    f.host.activeAttackSource = S;
    QImage image = f.arrows();
    const QPointF s = f.frame.top(S), t = f.frame.top(hostile);
    const auto arc = G::tacticalArc(s, t, std::max(0.30 * std::hypot(t.x() - s.x(), t.y() - s.y()), 22.0), 8.06, 5.72);
    ASSERT_TRUE(arc);
    EXPECT_GT(paintedAlong(image, *arc, reddish), 30);

    f.host.placing = true;
    image = f.arrows();
    // Equality with a blank canvas is stricter than sampling an arc: neither the preview nor
    // anything from the drag may leave a pixel.
    EXPECT_EQ(image, canvas());
}

TEST(TacticalOverlays, ABeamReachesItsFarthestTargetWithDotsOnTheHexesBeforeIt) {
    BoardHost host;
    host.rival("rival-hostile", "#22C55E", DiplomaticRelation::hostile);
    Frame frame(host);
    host.put(S, local, 5, [](HexTile& t) { t.improvement = RegionalImprovement::beam; });
    const HexCoordinate third{3, 0};
    host.put(third, "rival-hostile", 2);
    for (const auto& c : {S, HexCoordinate{1, 0}, HexCoordinate{2, 0}, third}) {
        if (c != S && c != third) host.put(c, std::nullopt, 0);
        frame.add(c);
    }
    QImage image = canvas();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    TacticalOverlays::drawRangedTargetingOverlay(painter, frame,
                                                 {S, RangedAttackKind::directionalBeam, 3, {third}});
    painter.end();
    const QPointF s = frame.top(S), t = frame.top(third);
    // The glow runs the whole way, blue; dots sit on the first two hexes.
    for (double u : {0.2, 0.5, 0.8}) {
        // The samples lie about 31, 78 and 125 points along the beam, clear of the dots at 52 and
        // 104. Three points below the axis they hit the glow rather than the line itself.
        const QColor c = pixel(image, s + (t - s) * u + QPointF(0, 3));
        EXPECT_GT(c.alpha(), 20) << u;
        EXPECT_GT(c.blue(), c.red()) << u;
    }
    EXPECT_GT(pixel(image, frame.top({1, 0})).alpha(), 100);
    EXPECT_GT(pixel(image, frame.top({2, 0})).alpha(), 100);
    // Westward there is no target: only the faint ray (alpha 0.16), no glow beside it.
    const QPointF westMiddle = s + (frame.ortho.centerOf({-3, 0}) - s) * 0.5;
    // An alpha of 0.16 is about 41 of 255, so 60 leaves room for blending yet would catch a full
    // beam.
    EXPECT_LT(pixel(image, westMiddle).alpha(), 60);
    EXPECT_EQ(pixel(image, westMiddle + QPointF(0, 3)).alpha(), 0);
    // The damage pill over the target: attack 3 at distance 3 is 1, the target keeps 1 HX.
    EXPECT_GT(pixel(image, G::rangedPillCenter(t, 30)).alpha(), 200);
}

TEST(TacticalOverlays, AWalkWithOneRecordedPointDrawsOnlyItsStartMarker) {
    BoardHost host;
    Frame frame(host);
    host.put(S, local, 3);
    frame.add(S);
    StrideSession walk;
    walk.currentTile = S;
    walk.pathCoordinates = {S};
    host.stride = walk;
    QImage image = canvas();
    QPainter painter(&image);
    TacticalOverlays::drawStrideBreadcrumbTrail(painter, frame);
    painter.end();
    const QPointF at = frame.ortho.centerOf(S);
    EXPECT_GT(pixel(image, at).alpha(), 200);
    // Nine points to the side is already blank, which bounds the marker's size and shows that no
    // trail was drawn.
    EXPECT_EQ(pixel(image, at + QPointF(9, 0)).alpha(), 0);
}

TEST(TacticalOverlays, BoardPicturesWithASlingshotAndRangedAims) {
    QString dir = qEnvironmentVariable("TESSAVO_SCREENSHOT_DIR");
    if (dir.isEmpty()) dir = QDir::tempPath() + "/tessavo-screenshots";
    QDir().mkpath(dir);
    auto picture = [&](BoardHost& host, const QString& name) {
        DioramaBoardDecorations diorama;
        // The board keeps using the decorations by pointer, so diorama is declared first and is
        // destroyed after it.
        HexBoardCanvas board(host, &diorama);
        board.prepare(true);
        const QSize pictureSize(720, 520);
        OrthographicProjector projector(host.anchor, 34 / HexCoordinate::hexRadiusMeters(), QPointF(360, 270), 32);
        QImage image(pictureSize, QImage::Format_ARGB32_Premultiplied);
        image.fill(QColor(0xEC, 0xE8, 0xDF));
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        board.paint(painter, QRectF(QPointF(0, 0), QSizeF(pictureSize)), projector);
        painter.end();
        // Only the saving is checked. The content is meant for the eye, so a wrong drawing does
        // not fail this test.
        EXPECT_TRUE(image.save(dir + "/" + name));
    };
    auto world = [](BoardHost& host) {
        host.rival("rival-hostile", "#22C55E", DiplomaticRelation::hostile);
        for (int q = -4; q <= 4; ++q)
            for (int r = -3; r <= 3; ++r) {
                // The player holds the seven hexes around the origin and the rival the seven
                // around (3, -1). The centres are three steps apart, so the two groups never
                // overlap. Adding 8 keeps the remainder's operand positive, as q + r can be -7;
                // rival strengths fall between 2 and 4.
                const HexCoordinate c{q, r};
                if (c.distance({0, 0}) <= 1)
                    host.put(c, local, c == HexCoordinate{0, 0} ? 6 : 2);
                else if (c.distance({3, -1}) <= 1)
                    host.put(c, "rival-hostile", 2 + (q + r + 8) % 3);
                else
                    host.put(c, std::nullopt, 0);
            }
    };
    BoardHost sling;
    world(sling);
    sling.dragSource = HexCoordinate{0, 0};
    sling.dragTarget = HexCoordinate{1, 0};
    picture(sling, "overlay-slingshot.png");

    BoardHost mortar;
    world(mortar);
    mortar.ranged = RangedTargetingSession{{0, 0}, RangedAttackKind::mortar, 5, {{3, -1}, {2, 0}, {3, -2}}};
    picture(mortar, "overlay-mortar.png");

    BoardHost beam;
    world(beam);
    // Both targets share the source's r of -1, two and three steps along the same direction, as a
    // straight beam needs.
    beam.ranged = RangedTargetingSession{{1, -1}, RangedAttackKind::directionalBeamExplode, 4, {{3, -1}, {4, -1}}};
    picture(beam, "overlay-beam-explode.png");
}
} // namespace TESSAVO_FILE_LOCAL
