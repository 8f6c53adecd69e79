/*
 * Provides the general fallbacks for coordinate transformations and the arithmetic of the affine
 * one. The base class derives angles and boxes from the virtual Transform alone, so a derived
 * class gets both by supplying that method. Inversion and the matrix form are refused by default,
 * and AffineTransformation overrides them.
 */
#include "platform/fellbase/transformation.h"

#include <cmath>

#include "platform/fellbase/coord.h"

namespace cairn {

// Both ends of the unit step are transformed so that the shift cancels out. A Helmert rotation of
// 90 degrees turns a direction of 30 into 120.
tool::Angle Transformation::TransformAngle(const tool::Angle& angle) const {
    VmCoord origin(0, 0);
    VmCoord step(std::cos(angle.Get()), std::sin(angle.Get()));
    Transform(origin);
    Transform(step);
    // Coinciding images have no direction between them, so the angle is kept.
    if (origin.Equal(step, 3))
        return angle;
    return origin.Direction(step);
}

void Transformation::TransformBox(tool::Box& box) const {
    if (box.Empty())
        return;
    const bool hasZ = box.HasZ();
    // Two opposite corners would not do: turned by 45 degrees, those of a unit square lie above
    // each other and give a box of no width. The lower height goes with minY and the upper with
    // maxY, so both are covered.
    VmCoord corners[4] = {{box.minX, box.minY, box.minZ},
                          {box.maxX, box.minY, box.minZ},
                          {box.minX, box.maxY, box.maxZ},
                          {box.maxX, box.maxY, box.maxZ}};
    tool::Box moved;
    for (VmCoord& corner : corners) {
        if (!hasZ)
            corner.ClearCoordFlag(VmCoord::FlagZ);
        Transform(corner);
        if (hasZ)
            moved.Expand(corner.X(), corner.Y(), corner.Z());
        else
            moved.Expand(corner.X(), corner.Y());
    }
    box = moved;
}

bool Transformation::InverseTransform(VmCoord&) const {
    return false;
}

bool Transformation::GetAffine(tool::Matrix&) const {
    return false;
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
    // MirrorY has determinant -1 and gives the scaling 1, -1.
    if (a_ * d_ - b_ * c_ < 0)
        sy = -sy;
    return {sx, sy, sz_};
}

void AffineTransformation::Transform(VmCoord& coord) const {
    if (coord.HasX() && coord.HasY()) {
        // Both old values are read before Set, since each result needs both.
        double x = coord.X(), y = coord.Y();
        coord.Set(tx_ + a_ * x + b_ * y, ty_ + c_ * x + d_ * y);
    }
    if (coord.HasZ())
        coord.SetZ(tz_ + sz_ * coord.Z());
}

bool AffineTransformation::InverseTransform(VmCoord& coord) const {
    tool::Matrix inverse(a_, b_, c_, d_, tx_, ty_);
    // Both failures are found before coord is touched. A zero height scale matters only to a
    // coordinate that has a height.
    if (!inverse.Invert() || (coord.HasZ() && sz_ == 0))
        return false;
    if (coord.HasX() && coord.HasY()) {
        tool::Coord p(coord.X(), coord.Y());
        inverse.Transform(p);
        coord.Set(p.X, p.Y);
    }
    if (coord.HasZ())
        coord.SetZ((coord.Z() - tz_) / sz_);
    return true;
}

bool AffineTransformation::GetAffine(tool::Matrix& matrix) const {
    // The shift comes last here, but first in this class's constructor. The height part is not
    // included.
    matrix = tool::Matrix(a_, b_, c_, d_, tx_, ty_);
    return true;
}

} // namespace cairn
