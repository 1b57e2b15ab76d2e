#pragma once

#include <QColor>
#include <QImage>

#include <cstddef>
#include <utility>
#include <vector>

#include "Views/Map/MapProjection.h"

namespace tessavo {

class MapTileLookup;

// Colours of the ground where no tile is at hand (offline, turned off, still loading).
struct BaseMapStyle {
    QColor ground;
    QColor gridLine;

    bool operator==(const BaseMapStyle&) const = default;
};

// Draws the base map of one frame straight into the frame's pixels. The ground is a plane seen in
// perspective, so every screen row is one straight line across the plane; each row is drawn as a run of
// texel fetches per tile it crosses, with a tile level chosen per row (far rows use coarser tiles). This costs
// about one memory read per pixel whatever the pitch and heading, where a perspective image transform through
// the painter costs many times more. A tile that is missing shows its nearest loaded ancestor, or else the
// styled ground with a faint grid that moves with the map.
class BaseMapRenderer {
public:
    static constexpr int tileSize = 256;
    static constexpr int ancestorLevels = 5;

    // `target` is ARGB32_Premultiplied in device pixels; its device pixel ratio maps it onto the projection's
    // points. `tiles` may be null (the styled ground only). True when some pixel shows a map tile (an ancestor
    // included), so the tiles' attribution is owed.
    bool render(QImage& target, const MapProjection& projection, MapTileLookup* tiles, const BaseMapStyle& style,
                int maximumZoom = 19);

    // The tile level whose texels come closest to a footprint of `mercatorUnitsPerPixel` per device pixel
    // (tiles then show between 0.7 and 1.4 times their size). A row takes the larger of its footprint across
    // and along the view, so receding ground gets coarser, fewer tiles.
    static int zoomForFootprint(double mercatorUnitsPerPixel, int maximumZoom);

private:
    // Pixels of one row: copied from a tile (texel position and step per pixel), or the ground's colour.
    struct Run {
        int start = 0, count = 0;
        const QImage* image = nullptr;
        double u = 0, v = 0, du = 0, dv = 0;
    };

    const QImage& placeholder(const BaseMapStyle& style);

    QImage placeholder_;
    BaseMapStyle placeholderStyle_;
    // Worked out per frame, kept for their room.
    std::vector<Run> runs_;
    std::vector<std::pair<std::size_t, std::size_t>> rowRuns_;
};

}  // namespace tessavo
