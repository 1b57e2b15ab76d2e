/*
 * Converts between ground places and view points through a perspective eye. The constructor works
 * out the eye and its three axes once, in mercator units with the camera centre as origin and z
 * upward. One direction projects an offset onto these axes and divides by depth; the other sends a
 * ray from the eye through the point and meets it with the plane z = 0.
 */
#include "Views/Map/MapProjection.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace tessavo {

namespace {
constexpr double degrees = std::numbers::pi / 180;
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
}  // namespace

MapProjection::MapProjection(const MapCamera& camera, const QSizeF& viewSize)
    : camera_(camera.clamped()), size_(viewSize) {
    centerX_ = mercator::x(camera_.centerCoordinate.longitude);
    centerY_ = mercator::y(camera_.centerCoordinate.latitude);
    // Mercator stretches lengths by 1 / cos(latitude): at 60° a distance of 950 m becomes 1900
    // units.
    scale_ = 1 / std::cos(camera_.centerCoordinate.latitude * degrees);
    // The eye's distance to the picture plane in points: a view 600 high gives 300 / tan 15° ≈
    // 1120. The minimum height of 1 keeps it above zero for an empty view.
    focal_ = std::max(size_.height(), 1.0) / 2 / std::tan(MapCamera::verticalFieldOfView / 2 * degrees);
    const double h = camera_.heading * degrees, p = camera_.pitch * degrees;
    const double d = camera_.distance * scale_;
    const double sh = std::sin(h), ch = std::cos(h), sp = std::sin(p), cp = std::cos(p);
    forward_ = {sh * sp, ch * sp, -cp};
    right_ = {ch, -sh, 0};
    up_ = {sh * cp, ch * cp, sp};
    // The eye sits d units back along forward_, so the camera centre lands in the middle of the
    // view.
    eye_ = {-sh * sp * d, -ch * sp * d, cp * d};
}

QPointF MapProjection::pointForMercatorOffset(double dx, double dy) const {
    const double vx = dx - eye_.x, vy = dy - eye_.y, vz = -eye_.z;
    const double depth = vx * forward_.x + vy * forward_.y + vz * forward_.z;
    // Written as a negation so that a NaN depth is refused too, along with places behind the eye
    // or almost level with it.
    if (!(depth > 1e-6 * eye_.z)) return {nan, nan};
    const double cx = vx * right_.x + vy * right_.y;
    const double cy = vx * up_.x + vy * up_.y + vz * up_.z;
    return {size_.width() / 2 + focal_ * cx / depth, size_.height() / 2 - focal_ * cy / depth};
}

QPointF MapProjection::pointFor(const LocationCoordinate2D& coordinate) const {
    // Takes the short way round the world: from a centre at 179°, a place at -179° lies 2° east,
    // not 358° west.
    return pointForMercatorOffset(mercator::wrappedDelta(mercator::x(coordinate.longitude), centerX_),
                                  mercator::y(coordinate.latitude) - centerY_);
}

std::optional<QPointF> MapProjection::mercatorOffsetFor(const QPointF& point) const {
    if (!MapProjector::isValid(point)) return std::nullopt;
    const double a = (point.x() - size_.width() / 2) / focal_;
    const double b = -(point.y() - size_.height() / 2) / focal_;
    const Vector3 dir{forward_.x + a * right_.x + b * up_.x, forward_.y + a * right_.y + b * up_.y,
                      forward_.z + b * up_.z};
    // A ray that does not descend never reaches the ground.
    if (!(dir.z < -1e-9)) return std::nullopt;
    const double t = -eye_.z / dir.z;
    const double gx = eye_.x + t * dir.x, gy = eye_.y + t * dir.y;
    // The eye's height divided by the cosine of the pitch is the camera distance again, so the
    // limit is 60 camera distances from the centre.
    if (std::hypot(gx, gy) > farLimit * eye_.z / std::max(std::cos(camera_.pitch * degrees), 1e-3)) return std::nullopt;
    return QPointF(gx, gy);
}

std::optional<LocationCoordinate2D> MapProjection::coordinateFor(const QPointF& point) const {
    const auto offset = mercatorOffsetFor(point);
    if (!offset) return std::nullopt;
    const double y = centerY_ + offset->y();
    if (std::abs(y) > mercator::halfWorld) return std::nullopt;
    double x = centerX_ + offset->x();
    // fmod keeps the sign of its first operand, hence the added world width for negative results.
    x = std::fmod(x + mercator::halfWorld, mercator::worldSize);
    if (x < 0) x += mercator::worldSize;
    return LocationCoordinate2D{mercator::latitude(y), mercator::longitude(x - mercator::halfWorld)};
}

double MapProjection::pointsPerMeterAtCenter() const { return focal_ / camera_.distance; }

}  // namespace tessavo
