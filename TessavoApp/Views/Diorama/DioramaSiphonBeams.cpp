// The arcs along which a siphon outpost drains HX from hostile tiles around it.
#include <algorithm>

#include "Views/Diorama/DioramaDrawingSupport.h"
#include "Views/Diorama/TactileDiorama3DRenderer.h"

namespace tessavo::TactileDiorama3DRenderer {

using namespace diorama_support;

// For each owned siphon whose top centre lies near the view, gathers the hostile tiles in reach
// that still hold HX, keeps the richest, and draws an arc from each to the siphon. Nothing is
// stored between calls, so all motion comes from beamPulsePhase.
void drawSiphonDrainBeams(DioramaCanvas& canvas, const QRectF& bounds, const std::vector<HexTile>& siphonTiles,
                          const std::unordered_map<HexCoordinate, HexTile>& allTiles,
                          const std::string& localPlayerID, const AllianceTest& isAllied,
                          const TopCenterResolver& resolveTopCenter, double beamPulsePhase) {
    if (siphonTiles.empty() || !resolveTopCenter) return;
    DioramaCanvasSaver saver(canvas);
    const double p = 0.5 + 0.5 * std::sin(beamPulsePhase);
    const double glowAlpha = 0.2 + 0.2 * p, coreAlpha = 0.65 + 0.3 * p;
    // One bead trip takes a phase of 2π, and the second bead runs half a path behind: at phase π
    // they sit at 0.5 and 0.
    const double f = fract(beamPulsePhase / (2 * pi));
    const double beads[2] = {f, fract(f + 0.5)};
    // Only the siphon's own point is tested against this box; the margin keeps arcs that reach
    // into view from a siphon just outside it.
    const QRectF visible = bounds.adjusted(-140, -140, 140, 140);

    struct Candidate {
        HexCoordinate coordinate;
        std::int64_t hx = 0;
    };
    std::vector<Candidate> candidates;
    for (const HexTile& siphon : siphonTiles) {
        const auto owner = siphon.ownership.ownerID();
        if (!owner) continue;
        const auto at = finitePoint(resolveTopCenter(siphon.coordinate));
        if (!at || !visible.contains(*at)) continue;
        // Tier 2 widens the reach but still draws one beam; three beams need tier 3.
        const std::int64_t reach = siphon.structureTier < 2 ? 1 : 2;
        const std::size_t beams = siphon.structureTier > 2 ? 3 : 1;

        candidates.clear();
        for (const HexCoordinate& c : siphon.coordinate.hexesWithin(reach)) {
            const auto found = allTiles.find(c);
            if (found == allTiles.end()) continue;
            const auto other = found->second.ownership.ownerID();
            if (!other || *other == *owner) continue;
            // Without an alliance test, every other owner counts as hostile.
            if (isAllied && isAllied(*owner, *other)) continue;
            if (found->second.hx < 1) continue;
            candidates.push_back({c, found->second.hx});
        }
        // Stable, so tiles with equal HX keep the order hexesWithin gave them.
        std::stable_sort(candidates.begin(), candidates.end(),
                         [](const Candidate& a, const Candidate& b) { return a.hx > b.hx; });
        if (candidates.size() > beams) candidates.resize(beams);

        const bool isLocal = *owner == localPlayerID;
        const auto tint = [&](double alpha) {
            return isLocal ? dioramaRGB(1, 0.65, 0.14, alpha) : dioramaRGB(0.96, 0.24, 0.3, alpha);
        };
        const DioramaStroke glow = strokeOf(tint(glowAlpha), 4.5).roundCap();
        // The falling dash phase moves the dashes from the drained tile towards the siphon, as the
        // beads go.
        const DioramaStroke core = strokeOf(tint(coreAlpha), 1.8).roundCap().dashed(4, 4, -6 * beamPulsePhase);
        for (const Candidate& candidate : candidates) {
            const auto drained = finitePoint(resolveTopCenter(candidate.coordinate));
            if (!drained) continue;
            const QPointF t = *drained, s = *at;
            const double d = distance(s, t);
            if (d <= 10) continue;
            // Smaller y is higher on screen, so the control point sits above the higher end: by 24
            // for d = 100, by the minimum 18 for d = 50.
            const QPointF control((s.x() + t.x()) / 2, std::min(s.y(), t.y()) - std::max(0.24 * d, 18.0));
            canvas.strokeQuadCurve(t, control, s, glow);
            canvas.strokeQuadCurve(t, control, s, core);
            for (double b : beads) canvas.fillCircle(quadPoint(t, control, s, b), 2.4, dioramaRGB(1, 0.92, 0.55, 0.95));
        }
    }
}

}  // namespace tessavo::TactileDiorama3DRenderer
