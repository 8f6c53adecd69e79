#pragma once

#include <cmath>

#include "platform/cairn/angle.h"
#include "platform/cairn/coord.h"
#include "tarn/base/export.h"

namespace tool {

// A plan affine matrix in homogeneous form:
//   | a b tx |
//   | c d ty |
//   | 0 0 1  |
// Products apply the right operand first: (A * B).Transform(p) == A.Transform(B.Transform(p)).
class TARN_API Matrix {
public:
    constexpr Matrix() = default;
    constexpr Matrix(double a, double b, double c, double d, double tx, double ty)
        : a_(a), b_(b), c_(c), d_(d), tx_(tx), ty_(ty) {}

    static Matrix Rotation(const Angle& angle) {
        double c = std::cos(angle.Get()), s = std::sin(angle.Get());
        return {c, -s, s, c, 0, 0};
    }
    static constexpr Matrix Scaling(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    static constexpr Matrix Translation(double tx, double ty) { return {1, 0, 0, 1, tx, ty}; }

    constexpr Matrix operator*(const Matrix& o) const {
        return {a_ * o.a_ + b_ * o.c_,         a_ * o.b_ + b_ * o.d_,
                c_ * o.a_ + d_ * o.c_,         c_ * o.b_ + d_ * o.d_,
                a_ * o.tx_ + b_ * o.ty_ + tx_, c_ * o.tx_ + d_ * o.ty_ + ty_};
    }
    constexpr double Determinant() const { return a_ * d_ - b_ * c_; }
    // The inverse; a singular matrix gives itself unchanged and false.
    bool Invert() {
        double det = Determinant();
        if (det == 0 || !std::isfinite(det))
            return false;
        Matrix m(d_ / det, -b_ / det, -c_ / det, a_ / det, 0, 0);
        m.tx_ = -(m.a_ * tx_ + m.b_ * ty_);
        m.ty_ = -(m.c_ * tx_ + m.d_ * ty_);
        *this = m;
        return true;
    }

    // Transforms the masked plan axes of the coordinate (both X and Y are needed: with
    // only one of 1 and 2 in the mask, only that axis is written). Z is left alone.
    void Transform(Coord& p, unsigned int mask = 3) const {
        double x = a_ * p.X + b_ * p.Y + tx_;
        double y = c_ * p.X + d_ * p.Y + ty_;
        if (mask & 1)
            p.X = x;
        if (mask & 2)
            p.Y = y;
    }

    constexpr double A() const { return a_; }
    constexpr double B() const { return b_; }
    constexpr double C() const { return c_; }
    constexpr double D() const { return d_; }
    constexpr double Tx() const { return tx_; }
    constexpr double Ty() const { return ty_; }
    constexpr bool operator==(const Matrix&) const = default;

private:
    double a_ = 1, b_ = 0, c_ = 0, d_ = 1, tx_ = 0, ty_ = 0;
};

} // namespace tool
