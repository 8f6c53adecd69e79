#include "tarn/earthwork/internal/cutline.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

#include "tarn/lines/line.h"
#include "tarn/profiles/profile.h"

namespace {

// Crossings this near an edge's end, or edges along the cut line this near it,
// leave inside and outside to be asked point by point.
constexpr double kPlainMargin = 1e-6;

} // namespace

void RmCutOffsets::Add(double a) {
    if (!std::isfinite(a))
        return;
    // The first offset above a, and the one before it: the nearest on each side.
    const auto above = std::upper_bound(values_.begin(), values_.end(), a);
    if (above != values_.end() && std::fabs(*above - a) < RmProfile::SameA)
        return;
    if (above != values_.begin() && std::fabs(*std::prev(above) - a) < RmProfile::SameA)
        return;
    values_.insert(above, a);
}

void RmCutOffsets::AddRun(const std::vector<double>& run) {
    if (!std::is_sorted(run.begin(), run.end()) ||
        !std::all_of(run.begin(), run.end(), [](double a) { return std::isfinite(a); })) {
        for (double a : run)
            Add(a);
        return;
    }
    // No offset of the run lies above the one being merged: its neighbours are the
    // last one merged and the next one already there. The merged offsets are written
    // into room for all of them, which the walk never outgrows.
    merged_.resize(values_.size() + run.size());
    const double* have = values_.data();
    const double* const haveEnd = have + values_.size();
    double* const out = merged_.data();
    double* to = out;
    for (const double a : run) {
        while (have != haveEnd && *have <= a)
            *to++ = *have++;
        const bool nearBelow = to != out && std::fabs(to[-1] - a) < RmProfile::SameA;
        const bool nearAbove = have != haveEnd && std::fabs(*have - a) < RmProfile::SameA;
        if (!nearBelow && !nearAbove)
            *to++ = a;
    }
    to = std::copy(have, haveEnd, to);
    merged_.resize(static_cast<std::size_t>(to - out));
    values_.swap(merged_);
}

RmSectionFrame::RmSectionFrame(const VmCoord& origin, const tool::Angle& direction)
    : x0(origin.X()), y0(origin.Y()), c(std::cos(direction.Get())), s(std::sin(direction.Get())) {}

RmCutCrossings::Crossing* RmCutCrossings::Grow() {
    room_.resize(2 * room_.size() + 8);
    return room_.data();
}

void RmZoneEdges::AddLine(const RmLine& line, int group, unsigned int bit) {
    if (line.Amount() < 2)
        return;
    for (const RmPoint* p = line.First(); p != line.Last(); p = p->GetNext()) {
        const VmCoord& from = *p;
        const VmCoord& to = *p->GetNext();
        Edge e;
        e.a0 = frame_.AOf(from), e.b0 = frame_.BOf(from);
        e.a1 = frame_.AOf(to), e.b1 = frame_.BOf(to);
        e.length = std::hypot(e.a1 - e.a0, e.b1 - e.b0);
        e.tolerance = VmCoord::ToleranceAt(from.Magnitude(to));
        e.low = std::min(e.a0, e.a1) - e.tolerance;
        e.high = std::max(e.a0, e.a1) + e.tolerance;
        e.da = e.a1 - e.a0;
        e.db = e.b1 - e.b0;
        const double toleranceShare = e.tolerance / e.length;
        const double marginShare = kPlainMargin / e.length;
        e.uLow = -toleranceShare;
        e.uHigh = 1 + toleranceShare;
        e.plainLow = marginShare;
        e.plainHigh = 1 - marginShare;
        e.bTop = top_ + e.tolerance;
        e.bBottom = bottom_ - e.tolerance;
        e.bit = bit;
        e.parallel = std::fabs(e.da) <= 1e-12 * e.length;
        if (!(e.length > 0 && std::isfinite(e.length)))
            continue;
        const auto g = static_cast<std::size_t>(group);
        if (sweeps_.size() <= g)
            sweeps_.resize(g + 1);
        sweeps_[g].byLow.push_back(edges_.size());
        sweeps_[g].sorted = false;
        sweeps_[g].restart = true;
        edges_.push_back(e);
    }
}

inline RmZoneEdges::Sweep& RmZoneEdges::SweepTo(int group, double a) {
    Sweep& sweep = sweeps_[static_cast<std::size_t>(group)];
    // Mostly a cut line takes in no edge and leaves none behind.
    const bool stays =
        sweep.sorted && !sweep.restart && a >= sweep.last && !(sweep.lowestHigh < a) &&
        (sweep.next == sweep.byLow.size() || !(edges_[sweep.byLow[sweep.next]].low <= a));
    if (!stays)
        Advance(sweep, a);
    sweep.last = a;
    return sweep;
}

void RmZoneEdges::Advance(Sweep& sweep, double a) {
    if (!sweep.sorted) {
        std::stable_sort(sweep.byLow.begin(), sweep.byLow.end(), [&](std::size_t x, std::size_t y) {
            return edges_[x].low < edges_[y].low;
        });
        sweep.sorted = true;
    }
    if (!(a >= sweep.last) || sweep.restart) {
        sweep.next = 0;
        sweep.active.clear();
        sweep.lowestHigh = std::numeric_limits<double>::infinity();
        sweep.restart = false;
    }
    sweep.last = a;
    for (; sweep.next < sweep.byLow.size() && edges_[sweep.byLow[sweep.next]].low <= a;
         ++sweep.next) {
        const std::size_t k = sweep.byLow[sweep.next];
        sweep.active.insert(std::upper_bound(sweep.active.begin(), sweep.active.end(), k), k);
        if (edges_[k].high < sweep.lowestHigh)
            sweep.lowestHigh = edges_[k].high;
    }
    // An edge whose range lies below a lies below every A asked after it. None does
    // while a has not passed the lowest top of the ranges.
    if (sweep.lowestHigh < a) {
        std::erase_if(sweep.active, [&](std::size_t k) { return edges_[k].high < a; });
        sweep.lowestHigh = std::numeric_limits<double>::infinity();
        for (const std::size_t k : sweep.active)
            if (edges_[k].high < sweep.lowestHigh)
                sweep.lowestHigh = edges_[k].high;
    }
}

void RmZoneEdges::Cross(double a, double top, double bottom, int group, double offset,
                        RmCutCrossings& out) {
    if (group < 0 || static_cast<std::size_t>(group) >= sweeps_.size())
        return;
    if (!(top == top_ && bottom == bottom_)) {
        top_ = top;
        bottom_ = bottom;
        for (Edge& e : edges_) {
            e.bTop = top + e.tolerance;
            e.bBottom = bottom - e.tolerance;
        }
    }
    const double plainTop = top - kPlainMargin;
    const double plainBottom = bottom + kPlainMargin;
    for (const std::size_t k : SweepTo(group, a).active) {
        const Edge& e = edges_[k];
        if (e.parallel) {
            if (std::fabs(a - e.a0) <= kPlainMargin)
                out.Taint();
            continue;
        }
        const double u = (a - e.a0) / e.da;
        if (!(u >= e.uLow && u <= e.uHigh))
            continue;
        const double b = e.b0 + u * e.db;
        if (!(b <= e.bTop && b >= e.bBottom))
            continue;
        const bool plain = u > e.plainLow && u < e.plainHigh && b < plainTop && b > plainBottom;
        out.Add(top - b + offset, e.bit, plain);
    }
}

bool RmZoneEdges::Misses(unsigned int bit, double aLow, double aHigh, double bLow,
                         double bHigh) const {
    for (const Edge& e : edges_) {
        if (e.bit != bit)
            continue;
        const double margin = e.tolerance + kPlainMargin;
        if (e.high + margin >= aLow && e.low - margin <= aHigh &&
            std::max(e.b0, e.b1) + margin >= bLow && std::min(e.b0, e.b1) - margin <= bHigh)
            return false;
    }
    return true;
}

bool RmZoneEdges::Silent(int group, double aLow, double aHigh, double top, double bottom) const {
    if (group < 0 || static_cast<std::size_t>(group) >= sweeps_.size())
        return true;
    // The margin takes in the rounding of a crossing's part and height, which are
    // far smaller.
    for (const std::size_t k : sweeps_[static_cast<std::size_t>(group)].byLow) {
        const Edge& e = edges_[k];
        const double margin = 2 * kPlainMargin;
        if (e.parallel) {
            if (!(e.a0 + margin < aLow || e.a0 - margin > aHigh))
                return false;
            continue;
        }
        // A crossing lies within the edge's A range and its B range, each widened by
        // the tolerance, and within the cut line widened by the tolerance.
        const bool clearInA = e.high + margin < aLow || e.low - margin > aHigh;
        const bool clearInB = std::max(e.b0, e.b1) + 2 * e.tolerance + margin < bottom ||
                              std::min(e.b0, e.b1) - 2 * e.tolerance - margin > top;
        if (!clearInA && !clearInB)
            return false;
    }
    return true;
}
