#include "platform/fellbase/transformation.h"

#include <cmath>

#include "platform/fellbase/coord.h"

namespace cairn {

tool::Angle Transformation::TransformAngle(const tool::Angle& angle) const {
    VmCoord origin(0, 0);
    VmCoord step(std::cos(angle.Get()), std::sin(angle.Get()));
    Transform(origin);
    Transform(step);
    if (origin.Equal(step, 3))
        return angle;
    return origin.Direction(step);
}

AffineTransformation AffineTransformation::Helmert(double tx, double ty, double scale,
                                                   const tool::Angle& rotation) {
    double c = scale * std::cos(rotation.Get()), s = scale * std::sin(rotation.Get());
    return {tx, ty, c, -s, s, c};
}

tool::Coord AffineTransformation::GetScaling() const {
    // Column lengths, with the sign of the determinant on Y so that a mirror shows as
    // a negative product of the X and Y scaling.
    double sx = std::hypot(a_, c_);
    double sy = std::hypot(b_, d_);
    if (a_ * d_ - b_ * c_ < 0)
        sy = -sy;
    return {sx, sy, sz_};
}

void AffineTransformation::Transform(VmCoord& coord) const {
    if (coord.HasX() && coord.HasY()) {
        double x = coord.X(), y = coord.Y();
        coord.Set(tx_ + a_ * x + b_ * y, ty_ + c_ * x + d_ * y);
    }
    if (coord.HasZ())
        coord.SetZ(tz_ + sz_ * coord.Z());
}

} // namespace cairn
