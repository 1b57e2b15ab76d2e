// The board's colour rules for one tile: fills, bevels, outlines, walls and their grooves.
#include "Views/Map/HexBoardRenderer.h"

#include <algorithm>

#include "Views/Map/HexBoardTilePaint.h"
#include "Views/Map/TactileDiplomacyRenderer.h"

namespace tessavo::HexBoardRenderer {

// The tests run from most to least specific and the first match wins, so moving one changes which
// colour a tile with several flags gets: a home base that is also claimed stays gold. Selection
// mostly raises the alpha alone. Plain wild ground gets alpha 0, which addWildGround and fillArea
// both skip.
QColor innerTerrainFillColor(const PreparedHexRenderEntry& e) {
    const bool sel = e.isSelected;
    if (takesRelationColors(e)) return TactileDiplomacyRenderer::innerTerrainFillColor(relationOf(e), sel);
    if (e.isRivalOwned) return factionColor(e, sel ? 0.14 : 0.11);
    if (e.tile.isHomeBase) return rgba(0.95, 0.76, 0.22, sel ? 0.14 : 0.12);
    if (e.isPlayerOwned) {
        if (e.isStrideClaimed) return rgba(0.15, 0.86, 0.52, sel ? 0.14 : 0.12);
        return factionColor(e, sel ? 0.14 : 0.10);
    }
    // Reached only by tiles that nobody owns, so a walked tile inside a territory keeps its
    // owner's tint.
    if (e.isStrideWalked) return rgba(0.15, 0.86, 0.52, sel ? 0.14 : 0.10);
    if (sel) return rgba(0.12, 0.16, 0.22, 0.12);
    return rgba(0, 0, 0, 0);
}

// The unowned test has to come before the claimed one here, so a claimed tile without player
// ownership gets the pale neutral bevel rather than the green one.
QColor outerBevelFillColor(const PreparedHexRenderEntry& e) {
    const bool sel = e.isSelected;
    if (takesRelationColors(e)) return TactileDiplomacyRenderer::outerBevelFillColor(relationOf(e), sel);
    if (e.isRivalOwned) return factionColor(e, sel ? 0.5 : 0.38);
    if (e.tile.isHomeBase) return rgba(0.96, 0.78, 0.2, sel ? 0.54 : 0.42);
    if (!e.isPlayerOwned) return rgba(0.85, 0.9, 0.96, sel ? 0.35 : 0.08);
    if (e.isStrideClaimed) return rgba(0.16, 0.88, 0.54, sel ? 0.56 : 0.44);
    return factionColor(e, sel ? 0.48 : 0.36);
}

// Selection plays no part in this colour; drawProjectedHexTile lays a separate white ring over the
// outline of a selected owned tile.
QColor topCapOutlineColor(const PreparedHexRenderEntry& e) {
    if (takesRelationColors(e)) return TactileDiplomacyRenderer::outerStrokeColor(relationOf(e), false);
    if (e.isRivalOwned) return factionColor(e, 0.68);
    if (e.tile.isHomeBase) return rgba(1, 0.84, 0.28, 0.78);
    if (e.isStrideClaimed || e.isStrideCurrentTile) return rgba(0.16, 0.9, 0.55, 0.85);
    return factionColor(e, 0.66);
}

// Momentary states outrank ownership, and ownership outranks distance: a selected rival tile is
// outlined white, an unselected one as its cap. The tile pass uses this for candidate home bases
// and for tiles outside the owned six-corner case.
QColor outerStrokeColor(const PreparedHexRenderEntry& e) {
    if (e.isCandidateHomeBase) return rgba(1, 0.84, 0.3, 0.98);
    if (e.isSelected) return rgba(1, 1, 1, 0.98);
    if (e.isRangedTarget) return rgba(0.98, 0.45, 0.09, 0.98);
    if (e.isRangedSource) return rgba(0.22, 0.74, 0.97, 0.98);
    if (e.isStrideCurrentTile) return rgba(0.46, 1, 0.76, 0.98);
    if (e.isStrideClaimed) return rgba(0.16, 0.9, 0.55, 0.98);
    if (e.isStrideWalked) return rgba(0.18, 0.86, 0.52, 0.92);
    if (e.isRivalOwned) return topCapOutlineColor(e);
    if (e.isActiveSource) {
        const auto& c = e.factionRGB;
        return rgba(c.r + 0.16, c.g + 0.12, c.b + 0.12, 0.88);
    }
    if (e.isPlayerOwned && e.tile.isHomeBase) return rgba(1, 0.84, 0.28, 0.72);
    if (e.isPlayerOwned) return factionColor(e, 0.66);
    if (e.isExpansionTarget) return rgba(0.14, 0.86, 0.98, 0.78);
    if (e.distToOwned <= 1) return rgba(0.38, 0.48, 0.58, 0.28);
    if (e.distToOwned == 2) return rgba(0.35, 0.45, 0.55, 0.24);
    return rgba(0.32, 0.42, 0.52, 0.20);
}

// Alpha starts at 0.16 for back walls and 0.28 for front ones, then some cases scale it down: a
// selected tile's front groove is white at 0.36 * 0.28, about 0.10.
QColor wallGrooveStrokeColor(const PreparedHexRenderEntry& e, bool isBackWall) {
    const double a = isBackWall ? 0.16 : 0.28;
    if (e.isSelected) return rgba(1, 1, 1, 0.36 * a);
    if (takesRelationColors(e)) return TactileDiplomacyRenderer::wallGrooveStrokeColor(relationOf(e), isBackWall);
    if (e.isRivalOwned) return factionColor(e, a, 0.52);
    if (e.tile.isHomeBase) return rgba(0.62, 0.46, 0.10, a);
    if (!e.isPlayerOwned) return rgba(0.24, 0.24, 0.24, 0.3 * a);
    return factionColor(e, a, 0.52);
}

// Light comes from the upper left, with y pointing down. A wall facing straight down the screen
// gets 0.88 - 0.36 * 0.65 = 0.646, one facing left 0.88 + 0.36 * 0.55 = 1.078. Unit normals stay
// between about 0.57 and 1.19, inside the clamp.
QColor wallFaceColor(const PreparedHexRenderEntry& e, double nx, double ny) {
    double brightness = std::clamp(0.88 - 0.36 * (0.55 * nx + 0.65 * ny), 0.5, 1.25);
    double alphaFactor = 1;
    // Walls facing up the screen are back walls, dimmed and thinned. The groove pass in
    // drawProjectedHexTile splits walls at the same -0.02, so the two values must change together.
    if (ny <= -0.02) {
        brightness *= 0.72;
        alphaFactor = 0.78;
    }
    double r, g, b, a;
    if (takesRelationColors(e)) {
        const auto base = TactileDiplomacyRenderer::wallBaseColorComponents(relationOf(e));
        r = base[0], g = base[1], b = base[2], a = 0.86;
    } else if (e.isRivalOwned) {
        const auto& c = e.factionRGB;
        r = c.r * 0.74, g = c.g * 0.74, b = c.b * 0.74, a = 0.88;
    } else if (e.tile.isHomeBase) {
        r = 0.86, g = 0.68, b = 0.18, a = 0.86;
    } else if (e.isPlayerOwned && e.isStrideClaimed) {
        r = 0.12, g = 0.72, b = 0.44, a = 0.88;
    } else if (e.isPlayerOwned) {
        const auto& c = e.factionRGB;
        const double f = e.isActiveSource ? 0.84 : 0.68;
        r = c.r * f, g = c.g * f, b = c.b * f, a = e.isActiveSource ? 0.88 : 0.85;
    } else if (e.isSelected) {
        r = 0.32, g = 0.42, b = 0.54, a = 0.6;
    } else {
        r = 0.28, g = 0.34, b = 0.42, a = 0.4;
    }
    return rgba(r * brightness, g * brightness, b * brightness, a * alphaFactor);
}

QColor capBodyColor(const PreparedHexRenderEntry& e, double extrusionPx, double topDepthPx) {
    // The block's own material, lit as a wall facing the viewer would be. A low tile stays a tint over the
    // ground it stands on.
    QColor body = wallFaceColor(e, 0, 0);
    // With a top 40 deep, an extrusion of 5 gives 4 * 5 / 40 = 0.5 and one of 10 gives full cover.
    // A top without depth counts as fully covered, which also avoids dividing by zero. The result
    // replaces the wall's own alpha.
    const double cover = topDepthPx > 0 ? 4 * extrusionPx / topDepthPx : 1;
    body.setAlphaF(float(std::clamp(cover, 0.0, 1.0)));
    return body;
}

}  // namespace tessavo::HexBoardRenderer
