#include "platform/fellbase/geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

int xySystem = 0;

} // namespace

void V_Sab(const VmCoord& a, const VmCoord& b, const VmCoord& p, double& along, double& offset) {
    double ux = 0, uy = 0;
    V_Unit(a, b, ux, uy);
    double px = p.X() - a.X(), py = p.Y() - a.Y();
    along = px * ux + py * uy;
    offset = ux * py - uy * px;
}

VmCoord V_Mab(const VmCoord& a, const VmCoord& b, double along, double offset) {
    double ux = 0, uy = 0;
    V_Unit(a, b, ux, uy);
    VmCoord p = a;
    p.ClearCoordFlag(VmCoord::FlagArcSense);
    p.Set(a.X() + along * ux - offset * uy, a.Y() + along * uy + offset * ux);
    return p;
}

int GetXySystem() {
    return xySystem;
}
void SetXySystem(int system) {
    xySystem = system;
}

namespace {

// a + b = sum + error exactly.
void TwoSum(double a, double b, double& sum, double& error) {
    sum = a + b;
    double bv = sum - a;
    error = (a - (sum - bv)) + (b - bv);
}

// The exact sign of a sum of doubles: the terms are gathered into a non-overlapping
// expansion (growing magnitudes), whose largest non-zero component carries the sign.
int ExactSign(const double* terms, int count) {
    double expansion[16];
    int size = 0;
    for (int i = 0; i < count; ++i) {
        double q = terms[i];
        for (int j = 0; j < size; ++j) {
            double s = 0, e = 0;
            TwoSum(q, expansion[j], s, e);
            expansion[j] = e;
            q = s;
        }
        expansion[size++] = q;
    }
    for (int j = size - 1; j >= 0; --j)
        if (expansion[j] != 0)
            return expansion[j] > 0 ? 1 : -1;
    return 0;
}

} // namespace

int Orientation(const VmCoord& a, const VmCoord& b, const VmCoord& p) {
    const double left = (b.X() - a.X()) * (p.Y() - a.Y());
    const double right = (b.Y() - a.Y()) * (p.X() - a.X());
    const double det = left - right;
    // The floating result is sure where it exceeds its error bound.
    constexpr double eps = std::numeric_limits<double>::epsilon() / 2;
    const double bound = (3 + 16 * eps) * eps * (std::fabs(left) + std::fabs(right));
    if (det > bound)
        return 1;
    if (-det > bound)
        return -1;
    // det = bx py - bx ay - ax py - by px + by ax + ay px, each product split exactly
    // into its rounded value and its rounding error.
    const double products[6][2] = {{b.X(), p.Y()},  {-b.X(), a.Y()}, {-a.X(), p.Y()},
                                   {-b.Y(), p.X()}, {b.Y(), a.X()},  {a.Y(), p.X()}};
    double terms[12];
    for (int i = 0; i < 6; ++i) {
        const double x = products[i][0] * products[i][1];
        terms[2 * i] = x;
        terms[2 * i + 1] = std::fma(products[i][0], products[i][1], -x);
    }
    return ExactSign(terms, 12);
}

bool OnSegment(const VmCoord& a, const VmCoord& b, const VmCoord& p) {
    return p.X() >= std::min(a.X(), b.X()) && p.X() <= std::max(a.X(), b.X()) &&
           p.Y() >= std::min(a.Y(), b.Y()) && p.Y() <= std::max(a.Y(), b.Y()) &&
           Orientation(a, b, p) == 0;
}

void V_Unit(const VmCoord& a, const VmCoord& b, double& ux, double& uy) {
    const double dx = b.X() - a.X(), dy = b.Y() - a.Y();
    const double length = std::hypot(dx, dy);
    if (length == 0) {
        ux = 1, uy = 0;
        return;
    }
    ux = dx / length, uy = dy / length;
}
