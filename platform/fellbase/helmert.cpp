/*
 * Fits a similarity transformation to pairs of positions in closed form, without iteration.
 * Calculate runs over the stored pairs for the centroids, again for the sums that give the
 * parameters, and finally for the residuals. The object is not changed until every check has
 * passed.
 */
#include "platform/fellbase/helmert.h"

#include <cmath>

namespace cairn {

void CoordStore::Add(const VmCoord& from, const VmCoord& to, const std::string& name,
                     unsigned int mask) {
    Pair pair{name, {}, {}};
    pair.from.Set(from, mask);
    pair.to.Set(to, mask);
    pairs_.push_back(std::move(pair));
}

bool Helmert::Calculate(const CoordStore& store) {
    const std::size_t n = store.Size();
    if (n < 2)
        return false;
    // Centroids first: the sums of squares about them keep their digits at survey
    // coordinates.
    double fx = 0, fy = 0, tx = 0, ty = 0;
    for (std::size_t i = 0; i < n; ++i) {
        fx += store[i].from.X();
        fy += store[i].from.Y();
        tx += store[i].to.X();
        ty += store[i].to.Y();
    }
    const double count = static_cast<double>(n);
    fx /= count, fy /= count, tx /= count, ty /= count;
    double sq = 0, sa = 0, sb = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double dx = store[i].from.X() - fx, dy = store[i].from.Y() - fy;
        const double dX = store[i].to.X() - tx, dY = store[i].to.Y() - ty;
        // The pairs (0,0) to (0,0) and (2,0) to (0,4) give sq 2, sa 0 and sb 4, so a is 0 and b is
        // 2: scale 2, rotation pi/2.
        sq += dx * dx + dy * dy;
        sa += dx * dX + dy * dY;
        sb += dx * dY - dy * dX;
    }
    // Written as a negation so that a NaN fails too; a zero sq would divide by zero below.
    if (!(sq > 0) || !std::isfinite(sq) || !std::isfinite(sa) || !std::isfinite(sb))
        return false;
    const double a = sa / sq, b = sb / sq;
    if (a == 0 && b == 0)
        return false;
    // The shift carries the source centroid onto the target centroid.
    const double shiftX = tx - (a * fx - b * fy);
    const double shiftY = ty - (b * fx + a * fy);
    // Saved before the whole base part is assigned and set again after it, so a new fit keeps
    // them.
    const unsigned int flags = GetFlags();
    const int decimals = GetDecimals();
    static_cast<AffineTransformation&>(*this) = AffineTransformation(shiftX, shiftY, a, -b, b, a);
    SetFlags(flags);
    SetDecimals(decimals);
    scale_ = std::hypot(a, b);
    rotation_ = std::atan2(b, a);
    double sum = 0;
    for (std::size_t i = 0; i < n; ++i) {
        VmCoord p(store[i].from.X(), store[i].from.Y());
        Transform(p);
        sum += p.Distance2(store[i].to, 3);
    }
    rms_ = std::sqrt(sum / count);
    return true;
}

} // namespace cairn
