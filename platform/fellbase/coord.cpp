/*
 * Does the plane and height geometry of positions: distances, moves, arcs, circles and
 * intersections. Mask bits 1, 2 and 4 choose x, y and z, and further option bits change single
 * methods. For arcs the object itself is the centre and its arc sense flag makes the sweep
 * clockwise; length, middle, bulge and sector test all rest on CentralAngle, which rests on
 * Direction. Intersection and InterLineCircle write their result into the object they are called
 * on, and their return value must be read along with it.
 */
#include "platform/fellbase/coord.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/fellbase/geometry.h"

namespace {

constexpr double kTwoPi = tool::Angle::TwoPi;

// Positive when the second vector lies counterclockwise of the first, 0 when they are parallel.
double Cross(double ax, double ay, double bx, double by) {
    return ax * by - ay * bx;
}

} // namespace

// The flag travels with the value, so a coordinate that other lacks becomes unset here too.
void VmCoord::Set(const VmCoord& other, unsigned int mask) {
    if (mask & 1)
        x_ = other.x_, SetCoordFlag(FlagX, other.HasX());
    if (mask & 2)
        y_ = other.y_, SetCoordFlag(FlagY, other.HasY());
    if (mask & 4)
        z_ = other.z_, SetCoordFlag(FlagZ, other.HasZ());
}

// The value goes back to 0 with its flag, since operator== compares the stored values even of
// unset coordinates.
void VmCoord::Clear(unsigned int mask) {
    if (mask & 1)
        x_ = 0, ClearCoordFlag(FlagX);
    if (mask & 2)
        y_ = 0, ClearCoordFlag(FlagY);
    if (mask & 4)
        z_ = 0, ClearCoordFlag(FlagZ);
}

// Exact, flags included, so two positions that differ only in arc sense are unequal; Equal is the
// test with a tolerance. The number is not compared.
bool VmCoord::operator==(const VmCoord& other) const {
    return flags_ == other.flags_ && x_ == other.x_ && y_ == other.y_ && z_ == other.z_;
}

// The flags are not consulted: with bit 4 an unset z takes part with its stored value.
double VmCoord::Distance2(const VmCoord& other, unsigned int mask) const {
    double s = 0;
    if (mask & 1)
        s += (x_ - other.x_) * (x_ - other.x_);
    if (mask & 2)
        s += (y_ - other.y_) * (y_ - other.y_);
    if (mask & 4)
        s += (z_ - other.z_) * (z_ - other.z_);
    return s;
}

double VmCoord::Distance(const VmCoord& other, unsigned int mask) const {
    return std::sqrt(Distance2(other, mask));
}

namespace {

// Parameter of the foot of p on a -> b over the masked axes (0 at a, 1 at b), and the
// squared length of a -> b.
double FootParameter(const VmCoord& p, const VmCoord& a, const VmCoord& b, unsigned int mask,
                     double& length2) {
    double dx = (mask & 1) ? b.X() - a.X() : 0;
    double dy = (mask & 2) ? b.Y() - a.Y() : 0;
    double dz = (mask & 4) ? b.Z() - a.Z() : 0;
    length2 = dx * dx + dy * dy + dz * dz;
    // Guards the division; callers look at length2 to tell this case from a foot that really lies
    // at a.
    if (length2 == 0)
        return 0;
    double px = (mask & 1) ? p.X() - a.X() : 0;
    double py = (mask & 2) ? p.Y() - a.Y() : 0;
    double pz = (mask & 4) ? p.Z() - a.Z() : 0;
    return (px * dx + py * dy + pz * dz) / length2;
}

} // namespace

double VmCoord::Distance(const VmCoord& a, const VmCoord& b, unsigned int mask) const {
    double length2 = 0;
    double t = FootParameter(*this, a, b, mask, length2);
    if (length2 == 0)
        return Distance(a, mask);
    // Beyond an end the distance is to that end. From (13, 4) to (0, 0) -> (10, 0) the parameter
    // is 1.3: the line is 4 away, the segment, clamped to 1, is 5 away.
    if (mask & OptionSegment)
        t = std::clamp(t, 0.0, 1.0);
    VmCoord foot = a;
    foot.x_ = a.x_ + t * (b.x_ - a.x_);
    foot.y_ = a.y_ + t * (b.y_ - a.y_);
    foot.z_ = a.z_ + t * (b.z_ - a.z_);
    return Distance(foot, mask);
}

// Signed distance of the foot from a along a -> b, negative behind a and 0 when a and b coincide.
// For (3, 4) on (0, 0) -> (10, 0) it is 0.3 * 10 = 3.
double VmCoord::Projection(const VmCoord& a, const VmCoord& b, unsigned int mask) const {
    double length2 = 0;
    double t = FootParameter(*this, a, b, mask, length2);
    return t * std::sqrt(length2);
}

bool VmCoord::Equal(const VmCoord& other, unsigned int mask) const {
    return Distance2(other, mask) <= Tolerance * Tolerance;
}

tool::Angle VmCoord::Direction(const VmCoord& to, const tool::Angle& reference) const {
    tool::Angle d = tool::Angle::ArcTan(to.y_ - y_, to.x_ - x_);
    d -= reference;
    return d.Normalize();
}

int VmCoord::Alignment(const VmCoord& a, const VmCoord& b, bool tolerance) const {
    if (!tolerance)
        return Orientation(a, b, *this);
    // The sign tells the side: 1 to the left of a -> b, -1 to the right. For (3, 4) and (0, 0) ->
    // (10, 0) the product is 40 and the length 10, so the position lies 4 to the left.
    double cross = Cross(b.x_ - a.x_, b.y_ - a.y_, x_ - a.x_, y_ - a.y_);
    double length = std::hypot(b.x_ - a.x_, b.y_ - a.y_);
    // The cross product is the distance from the line times its length.
    if (length == 0 || std::fabs(cross) <= Tolerance * length)
        return 0;
    return cross > 0 ? 1 : -1;
}

// Across is positive to the left of the direction: direction 0 with along 3 and across 4 adds (3,
// 4). An axis outside the mask stays put.
VmCoord& VmCoord::Move(const tool::Angle& direction, double along, double across,
                       unsigned int mask) {
    double c = std::cos(direction.Get()), s = std::sin(direction.Get());
    if (mask & 1)
        x_ += along * c - across * s;
    if (mask & 2)
        y_ += along * s + across * c;
    return *this;
}

// Only the direction comes from a and b; the move starts at this position.
VmCoord& VmCoord::Move(const VmCoord& a, const VmCoord& b, double along, double across,
                       unsigned int mask) {
    return Move(a.Direction(b), along, across, mask);
}

VmCoord& VmCoord::Move(const VmCoord& towards, double distance, unsigned int mask) {
    return Move(Direction(towards), distance, 0, mask);
}

VmCoord& VmCoord::MoveOld(const VmCoord& a, const VmCoord& b, double along, double offset,
                          double height, unsigned int mask) {
    Move(a.Direction(b), along, offset, mask);
    if (mask & (4 | OptionSlope))
        z_ += height;
    // Adds the rise of a -> b over the distance moved: with heights 100 and 104 at 20 apart in
    // plan, along 5 adds 1. A plan length within the tolerance has no usable slope and is left
    // out.
    if ((mask & OptionSlope) && a.HasZ() && b.HasZ()) {
        double plan = a.Distance(b, 3);
        if (plan > Tolerance)
            z_ += along * (b.z_ - a.z_) / plan;
    }
    return *this;
}

VmCoord& VmCoord::MoveOld(const tool::Angle& direction, double along, double offset, double height,
                          unsigned int mask) {
    Move(direction, along, offset, mask);
    if (mask & (4 | OptionSlope))
        z_ += height;
    return *this;
}

// From 350 to 10 degrees the sweep is 20 degrees, or 340 with the arc sense set. The result
// carries no sign, so callers that need the turning sense read ArcSense again. Equal directions
// give 0, not a full turn.
tool::Angle VmCoord::CentralAngle(const VmCoord& from, const VmCoord& to, unsigned int) const {
    double d = Direction(to).Get() - Direction(from).Get();
    if (ArcSense())
        d = -d;
    return tool::Angle(d).Normalize();
}

double VmCoord::ArcLength(const VmCoord& from, const VmCoord& to, unsigned int mask) const {
    // The radius is taken from the start alone. A height difference is then added as along a
    // helix: 3 in plan and 4 in height give 5.
    double length = Distance(from, 3) * CentralAngle(from, to, mask).Get();
    if ((mask & 4) && from.HasZ() && to.HasZ()) {
        double dz = to.z_ - from.z_;
        length = std::sqrt(length * length + dz * dz);
    }
    return length;
}

VmCoord VmCoord::MiddlePoint(const VmCoord& from, const VmCoord& to, unsigned int mask) const {
    double sweep = CentralAngle(from, to, mask).Get();
    // Equal ends can mean an empty arc or a whole circle; the option chooses the circle, whose
    // middle lies opposite the start.
    if (sweep == 0 && (mask & OptionFullArc))
        sweep = kTwoPi;
    double half = sweep / 2;
    if (ArcSense())
        half = -half;
    VmCoord middle = *this;
    // The result starts as a copy of the centre and must not pass on its arc sense. Unless both
    // ends have heights and the mask asks for z, it keeps the centre's height.
    middle.ClearCoordFlag(FlagArcSense);
    middle.Move(Direction(from) + tool::Angle(half), Distance(from, 3));
    middle.SetCoordFlag(FlagXY);
    if ((mask & 4) && from.HasZ() && to.HasZ())
        middle.SetZ((from.z_ + to.z_) / 2);
    return middle;
}

double VmCoord::GetBulge(const VmCoord& from, const VmCoord& to, unsigned int mask) const {
    double sweep = CentralAngle(from, to, mask).Get();
    // Tangent of a quarter of the sweep, negative for a clockwise arc: a half circle gives 1, a
    // quarter circle about 0.414.
    double bulge = std::tan(sweep / 4);
    return ArcSense() ? -bulge : bulge;
}

bool VmCoord::InsideSector(const VmCoord& from, const VmCoord& centre, const VmCoord& to,
                           unsigned int mask) const {
    // Both sweeps start at from and run in the centre's sense, so only the direction counts and
    // not the distance from the centre.
    double sweep = centre.CentralAngle(from, to, mask).Get();
    double here = centre.CentralAngle(from, *this, mask).Get();
    // A position on the start radius can come out just below 2 pi.
    if (kTwoPi - here < 1e-12)
        here = 0;
    return here <= sweep + 1e-12;
}

VmCoord VmCoord::Center(const VmCoord& other, unsigned int mask) const {
    VmCoord c = *this;
    if (mask & 1)
        c.x_ = (x_ + other.x_) / 2;
    if (mask & 2)
        c.y_ = (y_ + other.y_) / 2;
    if (mask & 4) {
        // A mean needs both heights; with one missing the result has none. Axes outside the mask
        // keep this position's values.
        if (HasZ() && other.HasZ())
            c.z_ = (z_ + other.z_) / 2;
        else
            c.Clear(4);
    }
    return c;
}

VmCoord VmCoord::CircleCenter(const VmCoord& b, const VmCoord& c, unsigned int mask) const {
    VmCoord centre;
    // Works relative to this position, which keeps the products small when map coordinates are
    // large.
    double bx = b.x_ - x_, by = b.y_ - y_;
    double cx = c.x_ - x_, cy = c.y_ - y_;
    double d = 2 * Cross(bx, by, cx, cy);
    double scale = std::max({std::fabs(bx), std::fabs(by), std::fabs(cx), std::fabs(cy)});
    // Compared with the square of the extent, so the test for points on one line does not depend
    // on the size of the figure. The centre is then returned as constructed.
    if (scale == 0 || std::fabs(d) <= Tolerance * scale * scale)
        return centre;
    double b2 = bx * bx + by * by, c2 = cx * cx + cy * cy;
    // For (0, 0), (2, 0) and (0, 2), d is 8 and both squares are 4, which gives the centre (1, 1).
    centre.Set(x_ + (cy * b2 - by * c2) / d, y_ + (bx * c2 - cx * b2) / d);
    // The mean is over those of the three points that have a height; without the option the height
    // is that of b.
    if ((mask & 4) && (mask & OptionMeanHeight)) {
        double sum = 0;
        int count = 0;
        for (const VmCoord* p : {this, &b, &c}) {
            if (p->HasZ())
                sum += p->z_, ++count;
        }
        if (count > 0)
            centre.SetZ(sum / count);
    } else if ((mask & 4) && b.HasZ()) {
        centre.SetZ(b.z_);
    }
    return centre;
}

bool VmCoord::Intersection(const VmCoord& a1, const VmCoord& a2, const VmCoord& b1,
                           const VmCoord& b2, unsigned int mask) {
    std::int32_t number = number_;
    *this = VmCoord();
    // The number outlives the reset, while an early return leaves the rest as newly constructed.
    number_ = number;
    double rx = a2.x_ - a1.x_, ry = a2.y_ - a1.y_;
    double sx = b2.x_ - b1.x_, sy = b2.y_ - b1.y_;
    double denom = Cross(rx, ry, sx, sy);
    if (mask & OptionSegment) {
        // Most pairs of segments do not meet: a bound on the parameters, without any
        // root, throws them out before the exact test below. hypot(rx, ry) is never
        // less than the larger of |rx| and |ry|, so the bounds here are never less
        // than ta and tb below, and a pair thrown out here fails the test there as
        // well (or is parallel).
        const double ra = std::max(std::fabs(rx), std::fabs(ry));
        const double sa = std::max(std::fabs(sx), std::fabs(sy));
        if (ra > 0 && sa > 0 && std::isfinite(ra) && std::isfinite(sa)) {
            const double qx = b1.x_ - a1.x_, qy = b1.y_ - a1.y_;
            // Parallel lines make denom 0: an infinite parameter is thrown out here, while a NaN
            // fails all four comparisons and goes on to the test below, which rejects it.
            const double t = Cross(qx, qy, sx, sy) / denom;
            const double u = Cross(qx, qy, rx, ry) / denom;
            // ToleranceAt(std::max(a1.Magnitude(a2), b1.Magnitude(b2))), in place.
            const double magnitude =
                std::max({std::fabs(a1.x_), std::fabs(a1.y_), std::fabs(a2.x_), std::fabs(a2.y_),
                          std::fabs(b1.x_), std::fabs(b1.y_), std::fabs(b2.x_), std::fabs(b2.y_)});
            const double tolerance =
                std::max(Tolerance, 16 * std::numeric_limits<double>::epsilon() * magnitude);
            const double ta = tolerance / ra, tb = tolerance / sa;
            if (t < -ta || t > 1 + ta || u < -tb || u > 1 + tb)
                return false;
        }
    }
    const double lengthA = std::hypot(rx, ry), lengthB = std::hypot(sx, sy);
    double scale = lengthA * lengthB;
    // The quotient is the sine of the angle between the lines, so the limit does not depend on
    // their lengths.
    if (scale == 0 || std::fabs(denom) <= 1e-12 * scale)
        return false;
    double qx = b1.x_ - a1.x_, qy = b1.y_ - a1.y_;
    // For (0, 0) -> (10, 0) and (5, -5) -> (5, 5), denom is 100 and both parameters are 0.5, which
    // meets at (5, 0).
    double t = Cross(qx, qy, sx, sy) / denom; // along a1 -> a2
    double u = Cross(qx, qy, rx, ry) / denom; // along b1 -> b2
    const double tolerance = ToleranceAt(std::max(a1.Magnitude(a2), b1.Magnitude(b2)));
    // Turns a distance into a parameter of each line, so both may be overshot by the same length.
    double ta = tolerance / lengthA, tb = tolerance / lengthB;
    // Without OptionSegment the crossing of the endless lines is still stored when this is false;
    // the return value then only says that it lies outside a segment.
    bool within = t >= -ta && t <= 1 + ta && u >= -tb && u <= 1 + tb;
    if ((mask & OptionSegment) && !within)
        return false;
    Set(a1.x_ + t * rx, a1.y_ + t * ry);
    if (mask & 4) {
        // A line gives a height only when both its ends have one. If both lines do, the first wins
        // unless the mean is asked for.
        const bool alongA = a1.HasZ() && a2.HasZ(), alongB = b1.HasZ() && b2.HasZ();
        const double za = alongA ? a1.z_ + t * (a2.z_ - a1.z_) : 0;
        const double zb = alongB ? b1.z_ + u * (b2.z_ - b1.z_) : 0;
        if (alongA && alongB && (mask & OptionMeanHeight))
            SetZ((za + zb) / 2);
        else if (alongA)
            SetZ(za);
        else if (alongB)
            SetZ(zb);
    }
    return within;
}

bool VmCoord::InterLineCircle(const VmCoord& a, const VmCoord& b, const VmCoord& centre,
                              double radius, unsigned int) {
    double dx = b.x_ - a.x_, dy = b.y_ - a.y_;
    double fx = a.x_ - centre.x_, fy = a.y_ - centre.y_;
    double qa = dx * dx + dy * dy;
    if (qa == 0)
        return false;
    double qb = 2 * (fx * dx + fy * dy);
    double qc = fx * fx + fy * fy - radius * radius;
    double disc = qb * qb - 4 * qa * qc;
    if (disc < 0)
        return false;
    double root = std::sqrt(disc);
    double t1 = (-qb - root) / (2 * qa), t2 = (-qb + root) / (2 * qa);
    // Takes the first hit from a towards b, which may lie beyond b. From (0, 0) through (1, 0) to
    // a circle of radius 2 around (5, 0) the parameters are 3 and 7, giving (3, 0); a start inside
    // the circle takes the second.
    double t = t1 >= 0 ? t1 : t2;
    if (t < 0)
        return false;
    std::int32_t number = number_;
    // Only x and y are replaced: height, number and the other flags stay, but the arc sense is
    // dropped. The failing returns above leave the object untouched.
    VmCoordFlag keep = flags_ & ~(FlagXY | FlagArcSense);
    double z = z_;
    *this = VmCoord(a.x_ + t * dx, a.y_ + t * dy);
    flags_ |= keep;
    z_ = z;
    number_ = number;
    return true;
}

// Gives an empty text for any index, so a symbol drawn without a code from such a point keeps an
// empty code.
std::string VmPoint::GetData(int) const {
    return {};
}

std::string VmPoint::GetData(std::string_view) const {
    return {};
}
