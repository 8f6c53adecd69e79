#pragma once

#include <cmath>

#include "tarn/base/export.h"

namespace tool {

// A plain coordinate triple, used where no flags are needed (scalings, matrix work).
struct TARN_API Coord {
    double X = 0;
    double Y = 0;
    double Z = 0;

    constexpr Coord() = default;
    constexpr Coord(double x, double y, double z = 0) : X(x), Y(y), Z(z) {}

    constexpr Coord operator+(const Coord& o) const { return {X + o.X, Y + o.Y, Z + o.Z}; }
    constexpr Coord operator-(const Coord& o) const { return {X - o.X, Y - o.Y, Z - o.Z}; }
    constexpr Coord operator*(double f) const { return {X * f, Y * f, Z * f}; }
    constexpr bool operator==(const Coord&) const = default;

    // Length over the axes of the mask (1 X, 2 Y, 4 Z).
    double Length(unsigned int mask = 7) const {
        double s = 0;
        if (mask & 1)
            s += X * X;
        if (mask & 2)
            s += Y * Y;
        if (mask & 4)
            s += Z * Z;
        return std::sqrt(s);
    }
};

} // namespace tool
