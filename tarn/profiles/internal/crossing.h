#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <utility>
#include <vector>

#include "platform/fellbase/coord.h"

class RmProfile;
class RmProfilePoint;
class RmSection;

// Cheap answers to "may these segments cross?" for the crossing scans of profiles
// (RmProfile::CalcIntersections, RmCross::CalcIntersections). A crossing is what
// RmAZPoint::AZIntersection reports within both segments, through
// VmCoord::Intersection with A for X and Z for Y. The answers err only one way: a
// pair said not to meet is one that AZIntersection finds no crossing of, so a scan
// may pass it by and find exactly what it found before.
namespace RmProfileCrossing {

// The margin of Apart and MayMeet: the distance between two segments that a
// crossing found within both can leave at most, with room to spare. Its reasons are
// given with the profile geometry (tarn/profiles/profile_geometry.cpp).
// VmCoord::ToleranceAt of the largest coordinate, as Intersection takes it.
inline double Tolerance(double a1a, double a1z, double a2a, double a2z, double b1a, double b1z,
                        double b2a, double b2z) {
    const double magnitude = std::max(std::max(std::max(std::fabs(a1a), std::fabs(a1z)),
                                               std::max(std::fabs(a2a), std::fabs(a2z))),
                                      std::max(std::max(std::fabs(b1a), std::fabs(b1z)),
                                               std::max(std::fabs(b2a), std::fabs(b2z))));
    return std::max(VmCoord::Tolerance, 16 * std::numeric_limits<double>::epsilon() * magnitude);
}

// With a tolerance at least Tolerance of the pair (that of the largest coordinate of
// both profiles will do): the margin only widens.
inline double Margin(double a1a, double a1z, double a2a, double a2z, double b1a, double b1z,
                     double b2a, double b2z, double tolerance) {
    // The sum of the absolute coordinate differences of the two segments and of the
    // vector between their starts: never less than their lengths.
    const double extent = std::fabs(a2a - a1a) + std::fabs(a2z - a1z) + std::fabs(b2a - b1a) +
                          std::fabs(b2z - b1z) + std::fabs(b1a - a1a) + std::fabs(b1z - a1z);
    return 3 * tolerance + 0.002 * extent;
}

// The boxes of the segments lie apart, in A or in Z, by more than the margin: no
// crossing can be found within both. Written so that a NaN passes nothing by.
inline bool Apart(double a1a, double a1z, double a2a, double a2z, double b1a, double b1z,
                  double b2a, double b2z, double margin) {
    return std::max(std::min(a1z, a2z), std::min(b1z, b2z)) -
                   std::min(std::max(a1z, a2z), std::max(b1z, b2z)) >
               margin ||
           std::max(std::min(a1a, a2a), std::min(b1a, b2a)) -
                   std::min(std::max(a1a, a2a), std::max(b1a, b2a)) >
               margin;
}

// The segment (p1a, p1z)-(p2a, p2z) of one profile and a run of segments of another,
// all of whose points lie in A from lowA to highA and in Z from lowZ to highZ. True
// where no segment of the run can cross the segment: the boxes lie apart in Z by
// more than the margin of any pair of the two. The tolerance is at least Tolerance
// of every pair (VmCoord::ToleranceAt of the largest coordinate of both profiles
// will do), and 3 times the extent of the union of the boxes bounds the extent of
// Margin of every pair.
inline bool RunApart(double p1a, double p1z, double p2a, double p2z, double lowA, double highA,
                     double lowZ, double highZ, double tolerance) {
    const double pLowZ = std::min(p1z, p2z), pHighZ = std::max(p1z, p2z);
    const double extent =
        (std::max(highA, std::max(p1a, p2a)) - std::min(lowA, std::min(p1a, p2a))) +
        (std::max(highZ, pHighZ) - std::min(lowZ, pLowZ));
    return std::max(lowZ, pLowZ) - std::min(highZ, pHighZ) > 3 * tolerance + 0.006 * extent;
}

// The segment s1-s2 of one profile and a run of count points of another (members a
// and z) whose box is that of RunApart, as the candidates of a scan: true where
// every point lies on the same side of the line through s1 and s2, farther from it
// than the margin of any pair of s and a segment of the run. MayMeetNear then finds
// each segment of the run wholly beside the line of s, by the same products,
// against a bound that is no larger: no pair can meet. Each of the six terms of the
// extent of a pair is at most the A or the Z span of the union of the boxes, so
// that the extent is at most three times their sum (with room for the rounding of
// that sum); the tolerance is at least Tolerance of every pair.
template <class Point>
bool RunBeside(double s1a, double s1z, double s2a, double s2z, double lowA, double highA,
               double lowZ, double highZ, const Point* run, std::size_t count, double tolerance) {
    const double spanA = std::max(highA, std::max(s1a, s2a)) - std::min(lowA, std::min(s1a, s2a));
    const double spanZ = std::max(highZ, std::max(s1z, s2z)) - std::min(lowZ, std::min(s1z, s2z));
    const double margin = 3 * tolerance + 0.002 * (3.0001 * (spanA + spanZ));
    const double dx = s2a - s1a, dz = s2z - s1z;
    const double bound = margin * (std::fabs(dx) + std::fabs(dz));
    bool above = true, below = true;
    for (std::size_t k = 0; k < count; ++k) {
        const double c = dx * (run[k].z - s1z) - dz * (run[k].a - s1a);
        above = above && c > bound;
        below = below && c < -bound;
    }
    return above || below;
}

// VmCoord::ToleranceAt of a magnitude.
inline double ToleranceAt(double magnitude) {
    return std::max(VmCoord::Tolerance,
                    16 * std::numeric_limits<double>::epsilon() * std::fabs(magnitude));
}

// The tests after Apart, out of line: see MayMeet.
bool MayMeetNear(double a1a, double a1z, double a2a, double a2z, double b1a, double b1z, double b2a,
                 double b2z, double margin, double tolerance);

// The segment (a1a, a1z)-(a2a, a2z) of one profile and (b1a, b1z)-(b2a, b2z) of
// another, with a tolerance at least Tolerance of the pair: a larger one only makes
// every bound wider, so that a scan can take one for all its pairs. False only where
// AZIntersection(a1, a2, b1, b2) finds no crossing within both; the answer is the
// same with the segments swapped.
inline bool MayMeet(double a1a, double a1z, double a2a, double a2z, double b1a, double b1z,
                    double b2a, double b2z, double tolerance) {
    const double margin = Margin(a1a, a1z, a2a, a2z, b1a, b1z, b2a, b2z, tolerance);
    return !Apart(a1a, a1z, a2a, a2z, b1a, b1z, b2a, b2z, margin) &&
           MayMeetNear(a1a, a1z, a2a, a2z, b1a, b1z, b2a, b2z, margin, tolerance);
}

inline bool MayMeet(double a1a, double a1z, double a2a, double a2z, double b1a, double b1z,
                    double b2a, double b2z) {
    return MayMeet(a1a, a1z, a2a, a2z, b1a, b1z, b2a, b2z,
                   Tolerance(a1a, a1z, a2a, a2z, b1a, b1z, b2a, b2z));
}

// VmCoord::Intersection(a1, a2, b1, b2, tarn::axis::Space) of points without heights
// in the (A, Z) view: whether the crossing of the lines lies within both segments,
// and where (ca, cz). The same steps on the same values; where bounds on the lengths
// decide its tests, the roots are not taken.
bool Crossing(double a1a, double a1z, double a2a, double a2z, double b1a, double b1z, double b2a,
              double b2z, double& ca, double& cz);

// A profile point as the scans read it.
struct Vertex {
    double a, z;
    bool gap;  // IsGap: no segment ends here
    bool hasZ; // without a height AZIntersection works on other values
    RmProfilePoint* point;
};

// The points of a profile in order, and whether the profile is sorted as
// RmProfile::CalcIntersections asks it (not free-ordered, A strictly ascending).
struct Points {
    std::vector<Vertex> points;
    bool sorted = false;
    double magnitude = 0; // the largest absolute A or Z
    bool heights = true;  // every point has a height
    void Load(RmProfile& profile);
};

// Stretches of A, closed at both ends, kept sorted and merged.
class Stretches {
public:
    void Clear() { stretches_.clear(); }
    bool Empty() const { return stretches_.empty(); }
    void Add(double low, double high);
    void Add(const Stretches& other);
    // Some stretch has a point from low to high.
    bool Meets(double low, double high) const;
    // The same for low that never decrease from one call to the next, from the
    // stretch at hint on (0 at first, and again after an Add).
    bool Meets(std::size_t& hint, double low, double high) const {
        while (hint < stretches_.size() && stretches_[hint].second < low)
            ++hint;
        return hint < stretches_.size() && !(high < stretches_[hint].first);
    }
    template <class F> void Each(F&& f) const {
        for (const auto& [low, high] : stretches_)
            f(low, high);
    }

private:
    std::vector<std::pair<double, double>> stretches_;
};

// What a walk of self over other saw, for the walk the other way round: the segments
// of other that a segment of self got past MayMeet with (so that AZIntersection was
// asked), and the stretches around the points it put into each. Every other pair of
// segments that overlap in A was passed by with a test that holds both ways round.
struct WalkNotes {
    Stretches met;
    Stretches newOnSelf;
    Stretches newOnOther;
    void Clear() {
        met.Clear();
        newOnSelf.Clear();
        newOnOther.Clear();
    }
};

// RmProfile::CalcIntersections(section, &other) on self, both sorted, with x and y
// their points: the same steps on the same values, the points read from the
// arrays, candidates passed by with MayMeet, and the points inserted into the
// profiles inserted into x and y as well. Returns what CalcIntersections returns.
// Met tells whether any pair of segments got past MayMeet. When none did, nothing
// was found, and the walk the other way round finds nothing either: it tries the
// same pairs (those whose closed A ranges overlap), and MayMeet answers the same
// with the segments swapped.
//
// With notes, what the walk saw goes there. With only, the walk passes by its
// segments that do not meet those stretches (widened by the points it puts in): the
// caller knows that they find nothing (see RmCross::CalcIntersections), and met is
// then true.
int CalcIntersections(const RmSection& section, RmProfile& self, Points& x, RmProfile& other,
                      Points& y, bool* met, WalkNotes* notes = nullptr,
                      const Stretches* only = nullptr);

} // namespace RmProfileCrossing
