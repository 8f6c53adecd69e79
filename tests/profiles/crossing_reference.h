/*
 * Gives the crossing tests a slow but plain answer to compare with, and random profiles to compare
 * on. CalcIntersections walks the segments of one profile, asks Hit for the nearest crossing of
 * each with the other profile, and adds the points it finds to both, so the two profiles passed in
 * are changed. Exact then turns a profile into text, so that two results can be compared as
 * strings. ProfileMaker draws its surfaces and choices from one seeded generator, so the order of
 * calls decides what comes out.
 */
#pragma once
// Straightforward crossings of profiles, as the scans did them before they learnt to
// pass pairs by: every candidate pair of segments goes through AZIntersection, and
// points are added by Add's own search. The fast scans must give exactly this.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "tarn/profiles/profile.h"
#include "tarn/sections/section.h"

namespace tarn::test::reference {

// The ends may come in either order and both count as inside.
inline bool Between(double v, double a, double b) {
    return a <= b ? a <= v && v <= b : b <= v && v <= a;
}

// Strictly ascending A is required: two points with the same A already make the profile unsorted,
// and Hit then scans it whole.
inline bool Sorted(const RmProfile& profile) {
    if (profile.IsFreeOrder())
        return false;
    for (const RmProfilePoint* p = profile.First();
         p != profile.End() && p->GetNext() != profile.End(); p = p->GetNext())
        if (!(p->GetA() < p->GetNext()->GetA()))
            return false;
    return true;
}

inline bool Overlaps(const RmProfile& profile, double a0, double a1) {
    if (profile.Amount() < 2)
        return false;
    // The last two tests catch the range that encloses the profile: for a profile from 0 to 20 and
    // a range from -5 to 25, neither range end lies inside, but 0 lies between -5 and 25.
    const double first = profile.First()->GetA(), last = profile.Last()->GetA();
    return Between(a0, first, last) || Between(a1, first, last) || Between(first, a0, a1) ||
           Between(last, a0, a1);
}

// The nearest crossing of start-end with the profile's segments from the cursor on.
inline bool Hit(const RmProfile& profile, const RmProfilePoint*& cursor, bool sorted,
                const RmAZPoint& start, const RmAZPoint& end, bool skipStart, RmAZPoint* result) {
    const double low = std::min(start.GetA(), end.GetA());
    const double high = std::max(start.GetA(), end.GetA());
    // The cursor belongs to the caller and stays moved for the next call. That holds only while
    // both profiles ascend, since no later segment then reaches back below this low. A segment
    // ending exactly at low is kept, as it can still touch.
    if (sorted)
        while (cursor != profile.End() && cursor->GetNext() != profile.End() &&
               cursor->GetNext()->GetA() < low)
            cursor = cursor->GetNext();
    double best = 1e100;
    bool found = false;
    for (const RmProfilePoint* p = cursor; p != profile.End() && p->GetNext() != profile.End();
         p = p->GetNext()) {
        if (sorted && p->GetA() > high)
            break;
        const RmProfilePoint* n = p->GetNext();
        // The gap flag sits on the point a segment leads to, so the segment from a gap point
        // onwards still counts.
        if (n->IsGap())
            continue;
        RmAZPoint crossing;
        if (!crossing.AZIntersection(*p, *n, start, end))
            continue;
        const double d = std::hypot(crossing.GetA() - start.GetA(), crossing.Z() - start.Z());
        // The start was the end of the segment before, where a crossing has been found already;
        // without this it would be counted twice.
        if (skipStart && d <= VmCoord::Tolerance)
            continue;
        // On equal distances the earlier segment's crossing stays.
        if (d < best) {
            best = d;
            result->SetAZ(crossing.GetA(), crossing.Z());
            found = true;
        }
    }
    return found;
}

inline int CalcIntersections(const RmSection& section, RmProfile& self, RmProfile& other) {
    if (&other == &self || self.Amount() < 2 || other.Amount() < 2 ||
        !Overlaps(other, self.First()->GetA(), self.Last()->GetA()))
        return 0;
    const bool sorted = Sorted(self) && Sorted(other);
    const RmProfilePoint* cursor = other.First();
    // Plan position of a point: distance a from the section's own point along its direction.
    auto place = [&section](RmProfilePoint* p, double a) {
        VmCoord at(section.X(), section.Y());
        at.Move(section.GetDirection(), a, 0);
        p->Set(at.X(), at.Y());
    };
    int crossings = 0;
    bool firstSegment = true;
    for (RmProfilePoint* p = self.First(); p != self.End() && p->GetNext() != self.End();
         p = p->GetNext()) {
        const RmProfilePoint* n = p->GetNext();
        if (n->IsGap()) {
            firstSegment = false;
            continue;
        }
        // Without ascending order nothing can be passed by, so each segment starts again from the
        // first point.
        if (!sorted)
            cursor = other.First();
        RmAZPoint hit;
        const bool found = Hit(other, cursor, sorted, *p, *n, !firstSegment, &hit);
        firstSegment = false;
        if (!found)
            continue;
        ++crossings;
        auto* onOther = new RmProfilePoint();
        onOther->SetFields(*other.End(), RmData::MaskAllFields);
        onOther->SetAZPoint(0, 0, hit.Z(), hit.GetA(), hit.GetB());
        place(onOther, hit.GetA());
        other.Add(onOther);
        // A crossing at p itself needs no new point here. Otherwise the new point becomes p's
        // next, and the loop goes on from it over the rest of the segment. A level line from -5 to
        // 25 through a ridge crossed at 5 and 15 gets 5 first, then 15 from the piece 5 to 25.
        if (hit.GetA() - p->GetA() > RmProfile::SameA) {
            auto* onThis = new RmProfilePoint();
            onThis->SetFields(*self.End(), RmData::MaskAllFields);
            onThis->SetAZPoint(0, 0, hit.Z(), hit.GetA(), hit.GetB());
            place(onThis, hit.GetA());
            self.Add(onThis, p->GetNext());
        }
    }
    return crossings;
}

// Every point exactly: A, Z, X, Y in hexadecimal, and the gap flag.
inline std::string Exact(const RmProfile& profile) {
    std::string out;
    for (const RmProfilePoint* p = profile.First(); p != profile.End(); p = p->GetNext()) {
        char buf[160];
        // Hexadecimal output loses no bits, so equal strings mean equal values, where decimal
        // rounding could hide a difference in the last place.
        std::snprintf(buf, sizeof buf, "%a/%a/%a/%a%s ", p->GetA(), p->Z(), p->X(), p->Y(),
                      p->IsGap() ? "g" : "");
        out += buf;
    }
    return out;
}

// Profiles that make crossings hard: A on a coarse grid that profiles share, heights
// from a few levels or anywhere, copies of another profile shifted by nothing or by
// about the tolerance, gaps, coordinates of millions, free order.
class ProfileMaker {
public:
    explicit ProfileMaker(unsigned int seed) : random_(seed) {}

    double Uniform(double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(random_);
    }
    int Int(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    bool Chance(double p) { return Uniform(0, 1) < p; }

    // Points (A, Z, gap) of a new surface; like the given one at times.
    struct Vertex {
        double a, z;
        bool gap;
    };
    // With null, or half the time otherwise, a new surface of 2 to 14 points is drawn. A copy
    // drops about a fifth of the points, so it can end up with fewer than two, and draws its gaps
    // anew.
    std::vector<Vertex> Surface(const std::vector<Vertex>* like) {
        std::vector<Vertex> points;
        if (like && Chance(0.5)) {
            static const double shifts[] = {0, 1e-10, 1e-9, 2e-9, -1e-9, 1e-6, 0.001, -0.3};
            const double shift = shifts[Int(0, 7)];
            for (const Vertex& v : *like)
                if (!Chance(0.2))
                    points.push_back({v.a, v.z + shift, Chance(0.05)});
            return points;
        }
        const int count = Int(2, 14);
        const bool levels = Chance(0.5);
        for (int i = 0; i < count; ++i) {
            // Grid values run from -10 to 10 in steps of 0.5, in no order and with repeats
            // possible.
            const double a = Chance(0.7) ? 0.5 * Int(-20, 20) : Uniform(-10, 10);
            const double z = levels ? Int(0, 4) : Uniform(0, 4);
            points.push_back({a, z, Chance(0.08)});
        }
        return points;
    }

    std::unique_ptr<RmProfile> Profile(const std::vector<Vertex>& points, const std::string& code,
                                       double offsetA, double offsetZ, bool freeOrder) {
        auto profile = std::make_unique<RmProfile>(code);
        // Set before the first Add, so that the flag is in force for every point added.
        if (freeOrder)
            profile->SetItemFlag(RmProfile::FlagFreeOrder);
        for (const Vertex& v : points) {
            auto* p = new RmProfilePoint();
            p->SetAZ(v.a + offsetA, v.z + offsetZ);
            p->SetZ(v.z + offsetZ);
            if (v.gap)
                p->SetItemFlag(VmItem::FlagHidden);
            profile->Add(p);
        }
        return profile;
    }

    std::mt19937& Random() { return random_; }

private:
    std::mt19937 random_;
};

} // namespace tarn::test::reference
