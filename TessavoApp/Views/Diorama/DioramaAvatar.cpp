// The local player's low-poly figure on its pedestal: flat-shaded facets in a pseudo-3D projection that
// follows the camera's heading and pitch, painted far to near.
#include <algorithm>
#include <array>

#include "Services/Animation/DioramaAnimationEngine.h"
#include "Views/Diorama/DioramaDrawingSupport.h"
#include "Views/Diorama/TactileDiorama3DRenderer.h"

namespace tessavo::TactileDiorama3DRenderer {

using namespace diorama_support;

namespace {

// Model units around the figure's vertical axis: +y is the front, where the visor sits, -y the
// back with the backpack, and z is the height above the ground.
struct ModelPoint {
    double x = 0, y = 0, z = 0;
};

// One flat face already projected to the screen. avgWy is its sorting depth; larger means nearer
// to the viewer.
struct AvatarFacet {
    std::array<QPointF, 4> points{};
    QColor fill;
    DioramaStroke edge;
    double avgWy = 0;
};

// Turns the model by theta, flattens ground depth by q and scales height by l. The base passed to
// each call is the screen y of model height 0, so the same projection serves the still pedestal
// and the bobbing body.
class AvatarProjection {
public:
    AvatarProjection(const QPointF& at, double s, double theta, double q, double l)
        : at_(at), s_(s), cos_(std::cos(theta)), sin_(std::sin(theta)), q_(q), l_(l) {}

    double cosTheta() const { return cos_; }
    // Depth in points before flattening, growing down the screen towards the viewer. At theta 0
    // the front has negative depth, so the figure looks away from the viewer.
    double wy(const ModelPoint& m) const { return m.x * s_ * sin_ - m.y * s_ * cos_; }
    QPointF point(const ModelPoint& m, double base) const {
        // With s 1, theta 0, q 0.8 and l 1, the model point (0, 5, 10) has depth -5 and lands 4 +
        // 10 = 14 points above the base.
        return QPointF(at_.x() + m.x * s_ * cos_ + m.y * s_ * sin_, base + q_ * wy(m) - l_ * m.z * s_);
    }
    // The quadrilateral over four model corners, at their mean depth.
    AvatarFacet quad(const ModelPoint (&corners)[4], double base) const {
        AvatarFacet facet;
        double depth = 0;
        for (int i = 0; i < 4; ++i) {
            facet.points[std::size_t(i)] = point(corners[i], base);
            depth += wy(corners[i]);
        }
        facet.avgWy = depth / 4;
        return facet;
    }
    // The shading rule: a base colour lit from the upper left and from above through a model-space normal.
    QColor shade(double r, double g, double b, double a, double nx, double ny, double nz) const {
        // The normal is turned by the same angle as the points, so the light stays fixed to the
        // screen while the figure turns. A face pointing straight up gets 0.88 + 0.36 · 0.69,
        // about 1.13; an upright one facing the viewer gets 0.70.
        const double nX = nx * cos_ + ny * sin_, nY = nx * sin_ - ny * cos_;
        const double k = clampTo(0.88 + 0.36 * (0.69 * nz - 0.52 * nX - 0.5 * nY), 0.52, 1.25);
        return dioramaRGB(std::min(r * k, 1.0), std::min(g * k, 1.0), std::min(b * k, 1.0), a);
    }

private:
    QPointF at_;
    double s_, cos_, sin_, q_, l_;
};

struct Rgb {
    double r, g, b;
};

// Side facets between two rings of the same size, shaded by the direction of each lower edge's midpoint.
template <std::size_t N>
void addSideFacets(std::vector<AvatarFacet>& facets, const AvatarProjection& proj,
                   const std::array<ModelPoint, N>& lower, const std::array<ModelPoint, N>& upper, double base,
                   const Rgb& color, double nz, const QColor& stroke) {
    // Both rings must list their corners in the same order, since corner k of one is joined to
    // corner k of the other and the last joins the first. The midpoint's direction is measured
    // from the model's axis; the 0.0001 floor avoids a division by zero when the midpoint lies on
    // it.
    const DioramaStroke edge = strokeOf(stroke, 0.7).roundJoin();
    for (std::size_t k = 0; k < N; ++k) {
        const std::size_t next = (k + 1) % N;
        const ModelPoint corners[4] = {lower[k], lower[next], upper[next], upper[k]};
        AvatarFacet facet = proj.quad(corners, base);
        const double mx = (lower[k].x + lower[next].x) / 2, my = (lower[k].y + lower[next].y) / 2;
        const double length = std::max(std::hypot(mx, my), 0.0001);
        facet.fill = proj.shade(color.r, color.g, color.b, 1, mx / length, my / length, nz);
        facet.edge = edge;
        facets.push_back(facet);
    }
}

void drawFacets(DioramaCanvas& canvas, std::vector<AvatarFacet>& facets) {
    // Far facets go first so that nearer ones cover them, and the stable sort keeps facets of
    // equal depth in the order they were added. Sorting works within one batch only; the order
    // between body parts comes from the order of the calls.
    std::stable_sort(facets.begin(), facets.end(),
                     [](const AvatarFacet& a, const AvatarFacet& b) { return a.avgWy < b.avgWy; });
    for (const AvatarFacet& facet : facets) {
        canvas.fillPolygon(facet.points, facet.fill);
        canvas.strokePolyline(facet.points, true, facet.edge);
    }
    // Emptied so that the next part can refill the same vector without drawing these facets again.
    facets.clear();
}

// A flat face over a ring of model points, filled and then outlined.
template <std::size_t N>
void drawFace(DioramaCanvas& canvas, const AvatarProjection& proj, const std::array<ModelPoint, N>& ring, double base,
              const QColor& fill, const DioramaStroke& edge) {
    std::array<QPointF, N> points;
    for (std::size_t i = 0; i < N; ++i) points[i] = proj.point(ring[i], base);
    canvas.fillPolygon(points, fill);
    canvas.strokePolyline(points, true, edge);
}

// A hexagon at height z with its tips at ±rx on the x axis and its other corners at (±a·rx, ±b·ry).
std::array<ModelPoint, 6> hexagon(double a, double b, double rx, double ry, double z) {
    // The corners run round the ring in one fixed order, which lets two hexagons of different
    // sizes serve as the lower and upper ring of addSideFacets.
    return {{{a * rx, b * ry, z}, {-a * rx, b * ry, z}, {-rx, 0, z}, {-a * rx, -b * ry, z}, {a * rx, -b * ry, z},
             {rx, 0, z}}};
}

// Scales about the model's axis and replaces the height. The corner order is kept, so the result
// can be paired with the ring it came from.
template <std::size_t N>
std::array<ModelPoint, N> scaledRing(const std::array<ModelPoint, N>& ring, double factor, double z) {
    std::array<ModelPoint, N> out;
    for (std::size_t i = 0; i < N; ++i) out[i] = {ring[i].x * factor, ring[i].y * factor, z};
    return out;
}

// With a 0.45 and b 0.55, a component of 0 becomes 0.55 and 1 stays 1. The cap matters where a + b
// exceeds 1, as with the torso top's 0.92 and 0.1.
double lift(double c, double a, double b) { return std::min(a * c + b, 1.0); }

}  // namespace

QRectF lowPoly3DAvatarReach(const QPointF& at, double radiusPx) {
    if (!isFinite(at)) return {};
    // The pulsing ground ring (18 model units and its stroke) is the widest part and lies lowest with the shadow
    // and the pedestal; the crest, 24 units up over a bob of at most 4.4 and a depth of at most 10, the highest.
    const double s = clampTo(radiusPx / 34, 0.86, 1.38);
    // Must use the same scale as drawLowPoly3DAvatar. At a radius of 34 the scale is 1 and the box
    // reaches 24 points to each side, 46 up and 24 down. Above a radius of about 47 the figure
    // stops growing.
    const double side = 22 * s + 2;
    return QRectF(at.x() - side, at.y() - 44 * s - 2, 2 * side, 66 * s + 4);
}

void drawLowPoly3DAvatar(DioramaCanvas& canvas, const QPointF& at, std::optional<double> headingDegrees,
                         double cameraHeadingDegrees, double cameraPitchDegrees, double radiusPx,
                         bool isStrideActive, double walkBobPhase, double ambientPhase,
                         const std::string& avatarColorHex) {
    // From here on the parts are painted bottom to top: ring, shadow, pedestal, body, head, crest.
    // Each part sorts only its own facets, so this sequence decides what covers what.
    if (!isFinite(at)) return;
    if (!std::isfinite(cameraHeadingDegrees)) cameraHeadingDegrees = 0;
    const double s = clampTo(radiusPx / 34, 0.86, 1.38);
    const double pitch = clampTo(cameraPitchDegrees, 0, 75) * pi / 180;
    // At pitch 0 the ground is not flattened (q 1) and heights are scaled by 0.82. At the limit of
    // 75 degrees q is cos 60° = 0.5 and heights are scaled by about 1.05.
    const double q = std::cos(0.8 * pitch), l = 0.82 + 0.24 * std::sin(pitch);
    // Without a usable heading the figure keeps a fixed 148 degree turn against the camera, which
    // shows its front to the viewer however the map is rotated.
    double heading = headingDegrees && std::isfinite(*headingDegrees) ? *headingDegrees : cameraHeadingDegrees + 148;
    const double theta = (heading - cameraHeadingDegrees) * pi / 180;
    const AvatarProjection proj(at, s, theta, q, l);

    // The absolute sine gives two hops in each walking cycle, while the signed sine in swing moves
    // the cape once back and forth. Standing still, the bob only drifts between 0 and 0.9 units.
    const double walk = std::abs(std::sin(walkBobPhase));
    const double bob = isStrideActive ? 4.4 * walk : 0.9 * (0.5 + 0.5 * std::sin(1.4 * ambientPhase));
    const double stretch = isStrideActive ? 1 - 0.14 * walk : 1;
    const double swing = isStrideActive ? 1.4 * std::sin(walkBobPhase) : 0.35 * std::sin(ambientPhase);
    // The ring, shadow and pedestal stand on ground; the parts from the torso up use body, which
    // the bob raises. The shadow shrinks to 86 percent at the top of a stride hop.
    const double ground = at.y(), body = at.y() - bob * s;

    const QColor avatar = DioramaAnimationEngine::cgColor(avatarColorHex, 1);
    const Rgb c{avatar.redF(), avatar.greenF(), avatar.blueF()};
    const auto avatarAt = [&](double alpha) { return dioramaRGB(c.r, c.g, c.b, alpha); };
    // The avatar's colour taken towards white: a·c + b per component.
    const auto lifted = [&](double a, double b, double alpha) {
        return dioramaRGB(lift(c.r, a, b), lift(c.g, a, b), lift(c.b, a, b), alpha);
    };
    const auto upward = [&](double r, double g, double b) { return proj.shade(r, g, b, 1, 0, 0, 1); };

    DioramaCanvasSaver saver(canvas);
    std::vector<AvatarFacet> facets;
    // The head needs the most room at once: six sides and the visor.
    facets.reserve(7);

    // Ground ring and shadow.
    const double pulse = 0.5 + 0.5 * std::sin(2.2 * ambientPhase);
    // The radius pulses between 15.5 and 18 units. Flattening by q makes the ring lie in the same
    // ground plane as the pedestal.
    const double ringX = (15.5 + 2.5 * pulse) * s, ringY = q * ringX;
    canvas.strokeEllipse(ellipseAround(at.x(), at.y(), ringX, ringY), strokeOf(avatarAt(0.28 + 0.22 * pulse), 1.8 * s));
    const double shadowX = 12.2 * s * stretch, shadowY = 10 * s * q * stretch;
    canvas.fillEllipse(ellipseAround(at.x(), at.y() + 1.5 * s, shadowX, shadowY), dioramaRGB(0.02, 0.05, 0.09, 0.42));

    // Pedestal.
    std::array<ModelPoint, 6> pedestalLower;
    for (int k = 0; k < 6; ++k) {
        // Starting at 30 degrees puts corners at 90 and 270, on the front-back axis.
        const double a = (30 + 60 * k) * pi / 180;
        pedestalLower[std::size_t(k)] = {10.6 * std::cos(a), 10.6 * std::sin(a), 0};
    }
    const auto pedestalUpper = scaledRing(pedestalLower, 0.94, 4);
    addSideFacets(facets, proj, pedestalLower, pedestalUpper, ground, {0.65 * c.r, 0.65 * c.g, 0.68 * c.b}, 0.18,
                  dioramaRGB(0.04, 0.1, 0.18, 0.75));
    // The sides are painted before the top face, which then covers the upper parts of the far
    // sides.
    drawFacets(canvas, facets);
    drawFace(canvas, proj, pedestalUpper, ground, upward(0.14, 0.22, 0.34), strokeOf(avatarAt(0.95), 1.15).roundJoin());

    // Torso, backpack, cape.
    const auto drawTorso = [&] {
        // The torso begins at height 4.3, just above the pedestal's top at 4, and widens from 4.6
        // to 6.2 units at the shoulders.
        const auto lower = hexagon(0.52, 0.82, 4.6, 4.6, 4.3);
        const auto upper = hexagon(0.54, 0.82, 6.2, 4.4, 14.2);
        // The floors keep the body from turning black under a dark avatar colour: pure black still
        // gives 0.12, 0.14, 0.2 before shading.
        addSideFacets(facets, proj, lower, upper, body,
                      {std::max(0.36 * c.r, 0.12), std::max(0.36 * c.g, 0.14), std::max(0.42 * c.b, 0.2)}, 0.18,
                      dioramaRGB(0.05, 0.1, 0.16, 0.65));
        drawFacets(canvas, facets);
        drawFace(canvas, proj, upper, body, upward(lift(c.r, 0.92, 0.1), lift(c.g, 0.92, 0.1), lift(c.b, 0.92, 0.1)),
                 strokeOf(lifted(0.45, 0.55, 0.85), 1.15).roundJoin());
    };
    const auto drawBackpack = [&] {
        const std::array<ModelPoint, 4> lower = {{{3.2, -3.4, 7.4}, {-3.2, -3.4, 7.4}, {-3.0, -6.2, 7.4}, {3.0, -6.2, 7.4}}};
        const std::array<ModelPoint, 4> upper = {
            {{3.4, -3.4, 13.6}, {-3.4, -3.4, 13.6}, {-3.2, -6.0, 13.6}, {3.2, -6.0, 13.6}}};
        addSideFacets(facets, proj, lower, upper, body, {0.24, 0.38, 0.48}, 0.18, dioramaRGB(0.05, 0.14, 0.2, 0.65));
        drawFacets(canvas, facets);
        drawFace(canvas, proj, upper, body, proj.shade(0.86, 0.66, 0.24, 1, 0, -0.3, 0.95),
                 strokeOf(dioramaRGB(1, 0.88, 0.48, 0.85), 1.15).roundJoin());
    };
    const auto drawCape = [&] {
        // A single sheet from the shoulders, its outer hem corners moving between 5.8 and 8.6
        // units behind the axis at full stride swing.
        const std::array<ModelPoint, 5> cape = {{{-3.5, -3.8, 12},
                                                 {3.5, -3.8, 12},
                                                 {4.8, -7.2 - swing, 4.6},
                                                 {0, -7.8 - swing, 5.2},
                                                 {-4.8, -7.2 - swing, 4.6}}};
        drawFace(canvas, proj, cape, body, proj.shade(0.8 * c.r, 0.8 * c.g, 0.84 * c.b, 1, 0, -0.85, 0.5),
                 strokeOf(lifted(0.4, 0.6, 0.72), 0.9));
    };
    // The backpack's centre (0, −4.8) faces the viewer when its depth is 0 or more; a turn of exactly a quarter
    // (a cosine off zero by rounding only) counts as 0.
    const double backpackDepth = 4.8 * s * proj.cosTheta();
    const bool backpackFaces = backpackDepth >= 0 || std::abs(backpackDepth) < 1e-9;
    // Facing the camera's way, the cosine is 1 and the back parts are painted over the torso. At
    // the default 148 degrees it is about -0.85, so the torso comes last and hides them.
    if (backpackFaces) drawTorso();
    drawBackpack();
    drawCape();
    if (!backpackFaces) drawTorso();

    // Head and visor.
    const double h = 4.6;
    const auto headLower = hexagon(0.56, 0.86, h, h, 14.4);
    const auto headUpper = scaledRing(headLower, 0.82, 21.4);
    addSideFacets(facets, proj, headLower, headUpper, body, {0.86, 0.9, 0.96}, 0.2, dioramaRGB(0.14, 0.2, 0.28, 0.55));
    {
        // The visor stands slightly outside the head's front side at both its lower and upper
        // edge.
        const ModelPoint visor[4] = {{-0.5 * h, 0.88 * h, 16.4},
                                     {0.5 * h, 0.88 * h, 16.4},
                                     {0.92 * 0.5 * h, 0.96 * 0.88 * h, 18.8},
                                     {-0.92 * 0.5 * h, 0.96 * 0.88 * h, 18.8}};
        AvatarFacet facet = proj.quad(visor, body);
        // Sorted together with the head's sides, so near sides hide the visor when the figure
        // looks away. At a quarter turn visor and front side both have mean depth 0, and this
        // small step still puts the visor on top.
        facet.avgWy += 0.05;
        facet.fill = avatarAt(0.98);
        facet.edge = strokeOf(lifted(0.25, 0.75, 0.95), 0.9).roundJoin();
        facets.push_back(facet);
    }
    drawFacets(canvas, facets);
    drawFace(canvas, proj, headUpper, body, upward(0.9, 0.94, 0.98), strokeOf(dioramaRGB(0.14, 0.2, 0.28, 0.65), 0.8));

    // Crest.
    const std::array<ModelPoint, 3> crest = {{{0, -0.6 * h, 21.4}, {0, 0.2 * h, 24}, {0, 0.85 * h, 22}}};
    drawFace(canvas, proj, crest, body, avatarAt(0.98), strokeOf(dioramaRGB(1, 1, 1, 0.85), 0.75));
}

}  // namespace tessavo::TactileDiorama3DRenderer
