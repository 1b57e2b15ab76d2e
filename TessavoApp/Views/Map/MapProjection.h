#pragma once

#include <QPointF>
#include <QSizeF>

#include "Views/Map/MapProjector.h"

namespace tessavo {

// The perspective view of one frame: an eye `distance` metres from the camera centre, tilted by `pitch`,
// turned by `heading`, looking at the web-mercator ground plane. Computed once per frame; every conversion
// after that is a few multiplications (and one logarithm for the latitude).
class MapProjection final : public MapProjector {
public:
    MapProjection(const MapCamera& camera, const QSizeF& viewSize);

    QPointF pointFor(const LocationCoordinate2D& coordinate) const override;
    std::optional<LocationCoordinate2D> coordinateFor(const QPointF& point) const override;
    const MapCamera& camera() const override { return camera_; }

    const QSizeF& viewSize() const { return size_; }
    // Mercator position relative to the camera centre (x east, y north) of a ground point, and back.
    QPointF pointForMercatorOffset(double dx, double dy) const;
    std::optional<QPointF> mercatorOffsetFor(const QPointF& point) const;
    // Absolute mercator position of the camera centre.
    double centerMercatorX() const { return centerX_; }
    double centerMercatorY() const { return centerY_; }
    // Points per metre of ground at the camera centre, seen from the eye.
    double pointsPerMeterAtCenter() const;
    // Mercator units per true metre at the centre's latitude.
    double mercatorScale() const { return scale_; }

    // Farthest ground distance (in camera distances) at which a line of sight still counts as meeting the
    // ground.
    static constexpr double farLimit = 60;

private:
    struct Vector3 {
        double x = 0, y = 0, z = 0;
    };

    MapCamera camera_;
    QSizeF size_;
    double centerX_ = 0, centerY_ = 0, scale_ = 1, focal_ = 1;
    Vector3 eye_, forward_, right_, up_;
};

}  // namespace tessavo
