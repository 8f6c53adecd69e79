#pragma once

// The cut profile and the cut lines of a volume computation as plain numbers: the
// offsets that bound its slices, and where the cut line of a slice meets the zone
// lines, in the frame of the section line.

#include <cmath>
#include <cstddef>
#include <limits>
#include <utility>
#include <vector>

#include "platform/cairn/angle.h"
#include "platform/fellbase/coord.h"
#include "tarn/profiles/profile.h"

class RmLine;

// Offsets along a line in ascending order, merged as a profile merges its points: an
// offset within RmProfile::SameA of one already there is dropped. A cut profile or
// cut line whose points are only asked for their offsets is kept this way, without
// a point object for every offset.
class RmCutOffsets {
public:
    // Offsets that are not numbers (a damaged file) bound no slice.
    void Add(double a);
    // Adds the offsets of a run as one Add after another would; a run in ascending
    // order is merged in one walk.
    void AddRun(const std::vector<double>& run);
    void Clear() { values_.clear(); }
    std::size_t Amount() const { return values_.size(); }
    double First() const { return values_.front(); }
    double Last() const { return values_.back(); }
    double operator[](std::size_t i) const { return values_[i]; }
    const double* Data() const { return values_.data(); }

private:
    std::vector<double> values_;
    std::vector<double> merged_;
};

// The section line's frame: A along the section direction from the section point,
// B across it, positive to the left, as VmCoord::Move takes along and across.
struct RmSectionFrame {
    double x0, y0, c, s;

    RmSectionFrame(const VmCoord& origin, const tool::Angle& direction);
    VmCoord At(double a, double b) const {
        return VmCoord(x0 + (a * c - b * s), y0 + (a * s + b * c));
    }
    double AOf(const VmCoord& p) const { return (p.X() - x0) * c + (p.Y() - y0) * s; }
    double BOf(const VmCoord& p) const { return (p.Y() - y0) * c - (p.X() - x0) * s; }
};

// Where the cut line of a slice meets the zone lines: the offsets, merged as a
// profile merges its points, and for each which zone lines it crosses there (a bit
// per line, so that the lines a merged crossing belongs to add up), and whether
// every crossing is a plain crossing of its edge, away from the edge's ends and not
// along an edge that runs with the cut line.
class RmCutCrossings {
public:
    struct Crossing {
        double at;
        unsigned int lines;
    };

    void Add(double at, unsigned int line, bool plain) {
        if (!std::isfinite(at))
            return;
        plain_ = plain_ && plain;
        // The first crossing above at, as an upper bound finds it in the sorted
        // crossings; walked down from the end, since a cut line meets a handful of
        // edges, mostly in the order of the line.
        Crossing* c = room_.data();
        std::size_t above = count_;
        while (above > 0 && at < c[above - 1].at)
            --above;
        if (above < count_ && std::fabs(c[above].at - at) < RmProfile::SameA) {
            c[above].lines ^= line;
            return;
        }
        if (above > 0 && std::fabs(c[above - 1].at - at) < RmProfile::SameA) {
            c[above - 1].lines ^= line;
            return;
        }
        if (count_ == room_.size())
            c = Grow();
        // The new crossing goes in at above and pushes those after it on by one, a
        // handful at most: passed along, not moved as a block.
        Crossing moving{at, line};
        for (std::size_t k = above; k < count_; ++k)
            std::swap(moving, c[k]);
        c[count_] = moving;
        ++count_;
    }
    void Taint() { plain_ = false; }
    void Clear() {
        count_ = 0;
        plain_ = true;
    }
    std::size_t Amount() const { return count_; }
    const Crossing& operator[](std::size_t i) const { return room_[i]; }
    // Every crossing is plain: inside and outside change exactly at the crossings.
    bool Plain() const { return plain_; }

private:
    // Room for more crossings; the new room.
    Crossing* Grow();

    // The crossings are the first count_; the room is kept from one cut line to the
    // next.
    std::vector<Crossing> room_;
    std::size_t count_ = 0;
    bool plain_ = true;
};

// The edges of the zone lines in the section's frame, so that the cut line of a
// slice, the line A = a across the zone, meets them by one division each. An edge
// takes part where a lies within its A range (widened by the tolerance at which
// VmCoord::Intersection takes segment ends).
//
// The slices of a cross section ask in ascending A: each group sweeps its edges in
// the order of their A ranges, so that a cut line looks only at the edges whose
// range it has reached and not yet left. A smaller A than the last starts the
// sweep again.
class RmZoneEdges {
public:
    explicit RmZoneEdges(const RmSectionFrame& frame) : frame_(frame) {}

    // Every segment of the line, in the group (a small number, from 0), marked with
    // the bit of the line.
    void AddLine(const RmLine& line, int group, unsigned int bit);
    // The crossings of the line A = a from B = top down to B = bottom with the edges
    // of the group, into the cut line as the distance below top plus offset, in the
    // order the edges were added.
    void Cross(double a, double top, double bottom, int group, double offset, RmCutCrossings& out);
    // No edge of the line marked bit comes near the box of A from aLow to aHigh and
    // B from bLow to bHigh: the line neither crosses nor touches a cut line there.
    bool Misses(unsigned int bit, double aLow, double aHigh, double bLow, double bHigh) const;
    // Cross with the group at any A from aLow to aHigh, from top down to bottom, puts
    // nothing into the cut line: every edge lies clear of the cut lines there, by
    // more than its tolerance and the plain margin (an edge along the cut lines by
    // more than the margin in A), so that it neither adds a crossing nor taints.
    bool Silent(int group, double aLow, double aHigh, double top, double bottom) const;

private:
    struct Edge {
        double a0, b0, a1, b1, length, tolerance, low, high;
        // What a crossing asks, worked out once: the A and B the edge runs over; the
        // range of the part of the edge at a crossing, the tolerance as a part of the
        // edge beyond either end; the parts within the plain margin of its ends.
        double da, db, uLow, uHigh, plainLow, plainHigh;
        // A crossing lies from bBottom to bTop: the top and bottom of the cut lines
        // with the tolerance beyond them.
        double bTop, bBottom;
        unsigned int bit;
        // Parallel to the cut line: no crossing, as VmCoord::Intersection has it.
        bool parallel;
    };
    // The edges of a group (places in edges_) ordered by the low end of their A
    // range, those up to next reached by the sweep; of these the active ones, which
    // the sweep has not left, in the order they were added.
    struct Sweep {
        std::vector<std::size_t> byLow;
        std::size_t next = 0;
        std::vector<std::size_t> active;
        // The lowest top of the A ranges of the active edges.
        double lowestHigh = 0;
        double last = 0;
        bool sorted = false;
        // Edges came in: the sweep starts again.
        bool restart = true;
    };
    // The sweep of the group at a.
    Sweep& SweepTo(int group, double a);
    // Takes the edges reached at a in, and leaves those passed behind.
    void Advance(Sweep& sweep, double a);

    RmSectionFrame frame_;
    std::vector<Edge> edges_;
    // The top and bottom of the cut lines that the edges' B ranges were worked out for.
    double top_ = std::numeric_limits<double>::quiet_NaN();
    double bottom_ = std::numeric_limits<double>::quiet_NaN();
    std::vector<Sweep> sweeps_;
};
