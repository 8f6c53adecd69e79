#include <cmath>
#include <memory>
#include <numeric>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/fellbase/paint.h"
#include "platform/fellbase/settpoint.h"
#include "tarn/base/constants.h"
#include "tarn/lines/internal/box_sweep.h"
#include "tarn/lines/line.h"
#include "tarn/model/pointlabel.h"

namespace {

constexpr double kPi = 3.141592653589793;

// A vertex of a boundary ring worked on apart from the line.
struct Vertex {
    VmCoord at;
    bool centre;
};

// A point of the ring where the boundary meets itself, or an ordinary vertex (-1).
struct RingVertex {
    VmCoord at;
    bool centre;
    int group;
};

// Union of the ring positions that are one crossing of the boundary with itself.
class Groups {
public:
    int Add() {
        parent_.push_back(static_cast<int>(parent_.size()));
        return parent_.back();
    }
    int Find(int i) {
        while (parent_[static_cast<std::size_t>(i)] != i) {
            int& up = parent_[static_cast<std::size_t>(i)];
            up = parent_[static_cast<std::size_t>(up)];
            i = up;
        }
        return i;
    }
    void Join(int a, int b) { parent_[static_cast<std::size_t>(Find(a))] = Find(b); }

private:
    std::vector<int> parent_;
};

// A crossing on one segment of the ring: where along it, and its group.
struct SegmentCrossing {
    double along;
    VmCoord at;
    int group;
};

// a.Distance2(b, tarn::axis::Plan) <= tolerance * tolerance, worked out in place: it
// is called for every pair of segments the sweep reports.
inline bool SameXY(const VmCoord& a, const VmCoord& b, double tolerance) {
    const double dx = a.X() - b.X(), dy = a.Y() - b.Y();
    return dx * dx + dy * dy <= tolerance * tolerance;
}

// Signed area and first moments (about the ring's first vertex) of a ring, arcs at
// its centres included: a fan of triangles from the first vertex plus each sector.
struct Moments {
    double area = 0, mx = 0, my = 0;
};

Moments RingMoments(const std::vector<const RingVertex*>& ring) {
    Moments m;
    const std::size_t n = ring.size();
    if (n < 2)
        return m;
    const VmCoord& o = ring[0]->at;
    for (std::size_t k = 1; k < n; ++k) {
        const VmCoord& p = ring[k]->at;
        const VmCoord& next = ring[(k + 1) % n]->at;
        const double px = p.X() - o.X(), py = p.Y() - o.Y();
        const double nx = next.X() - o.X(), ny = next.Y() - o.Y();
        const double a = 0.5 * (px * ny - py * nx);
        m.mx += a * (px + nx) / 3;
        m.my += a * (py + ny) / 3;
        m.area += a;
        if (ring[k]->centre && k + 1 < n) {
            const VmCoord& before = ring[k - 1]->at;
            const double s = p.SectorArea(before, next, 3);
            const VmCoord g = p.SectorCenter(before, next, tarn::axis::Plan);
            m.mx += (g.X() - o.X()) * s;
            m.my += (g.Y() - o.Y()) * s;
            m.area += s;
        }
    }
    return m;
}

} // namespace

double RmLine::CalcArea(unsigned int options) const {
    if (IsCircle()) {
        const RmPoint* centre = First()->GetNext();
        const double r = centre->Distance(*First(), tarn::axis::Plan);
        const double area = kPi * r * r;
        return (options & OptionSignedArea) && centre->ArcSense() ? -area : area;
    }
    if (count_ < 3)
        return 0;
    const bool closed = Closed(3);
    const RmPoint* first = First();
    double sum = 0, wx = 0, wy = 0;
    for (const RmPoint* p = first->GetNext(); p != End(); p = p->GetNext()) {
        if (closed && p == Last())
            break;
        const double vx = p->X() - first->X(), vy = p->Y() - first->Y();
        sum += 0.5 * (wx * vy - wy * vx);
        // With the two fan triangles at the centre the sector adds the segment
        // between the chord and the arc.
        if (!(options & OptionChords) && IsCentreFlag(p) && IsCenter(p))
            sum += p->SectorArea(*p->GetPrev(), *p->GetNext(), 3);
        wx = vx, wy = vy;
    }
    return (options & OptionSignedArea) ? sum : std::fabs(sum);
}

VmCoord RmLine::WeightCenter(unsigned int mask) const {
    VmCoord result;
    if (IsCircle()) {
        const RmPoint* centre = First()->GetNext();
        if (centre->Distance(*First(), tarn::axis::Plan) > VmCoord::Tolerance)
            result.Set(centre->X(), centre->Y());
    } else if (count_ > 0) {
        // The closed boundary; centre flags count only where they mean an arc.
        std::vector<Vertex> ring;
        ring.reserve(count_ + 1);
        for (const RmPoint* p = First(); p != End(); p = p->GetNext())
            ring.push_back({*p, IsCenter(p)});
        if (!Closed(3))
            ring.push_back({*First(), false});

        // Straight segments of the ring, by the index of their start.
        const std::size_t n = ring.size();
        std::vector<std::vector<SegmentCrossing>> crossings(n);
        std::vector<int> vertexGroup(n, -1);
        Groups groups;
        double magnitude = 0;
        for (const Vertex& v : ring)
            magnitude = std::max(magnitude, v.at.Magnitude(v.at));
        const double tolerance = VmCoord::ToleranceAt(magnitude);
        auto groupOf = [&](std::size_t vertex) {
            if (vertexGroup[vertex] < 0)
                vertexGroup[vertex] = groups.Add();
            return vertexGroup[vertex];
        };
        if (n > 4) {
            std::vector<RmSweepBox> boxes;
            for (std::size_t i = 0; i + 1 < n; ++i) {
                if (ring[i].centre || ring[i + 1].centre)
                    continue;
                const VmCoord &a = ring[i].at, &b = ring[i + 1].at;
                boxes.push_back({std::min(a.X(), b.X()) - tolerance,
                                 std::min(a.Y(), b.Y()) - tolerance,
                                 std::max(a.X(), b.X()) + tolerance,
                                 std::max(a.Y(), b.Y()) + tolerance, static_cast<int>(i)});
            }
            // Where a crossing falls on an end of a segment, that end is the split
            // point; elsewhere a new vertex is made on the segment.
            auto place = [&](std::size_t segment, const VmCoord& at) {
                const VmCoord &a = ring[segment].at, &b = ring[segment + 1].at;
                if (SameXY(at, a, tolerance))
                    return groupOf(segment);
                if (SameXY(at, b, tolerance))
                    return groupOf(segment + 1);
                const int group = groups.Add();
                crossings[segment].push_back({at.Projection(a, b, tarn::axis::Plan), at, group});
                return group;
            };
            SweepPairs(std::move(boxes), [&](int si, int sj) {
                const auto i = static_cast<std::size_t>(si), j = static_cast<std::size_t>(sj);
                const VmCoord &u = ring[i].at, &u1 = ring[i + 1].at;
                const VmCoord &v = ring[j].at, &v1 = ring[j + 1].at;
                if (SameXY(u, v, tolerance)) {
                    groups.Join(groupOf(i), groupOf(j));
                    return;
                }
                // Segments that follow each other share a vertex (u1 is v).
                if (j == i + 1)
                    return;
                if (SameXY(u, v1, tolerance) || SameXY(u1, v, tolerance) ||
                    SameXY(u1, v1, tolerance))
                    return;
                VmCoord at;
                if (!at.Intersection(u, u1, v, v1, 3 | VmCoord::OptionSegment))
                    return;
                groups.Join(place(i, at), place(j, at));
            });
        }

        // The ring with the crossings in place, each split point knowing its group.
        std::vector<RingVertex> full;
        full.reserve(n + 2 * n / 4);
        for (std::size_t i = 0; i < n; ++i) {
            full.push_back({ring[i].at, ring[i].centre,
                            vertexGroup[i] < 0 ? -1 : groups.Find(vertexGroup[i])});
            auto& here = crossings[i];
            std::sort(here.begin(), here.end(),
                      [](const SegmentCrossing& a, const SegmentCrossing& b) {
                          return a.along < b.along;
                      });
            for (const SegmentCrossing& c : here)
                full.push_back({c.at, false, groups.Find(c.group)});
        }

        // Walking the ring, a split point met again closes the loop since its first
        // visit; the loop is taken off and the walk goes on from that point.
        double sumX = 0, sumY = 0, weight = 0;
        auto finish = [&](const std::vector<const RingVertex*>& loop) {
            const Moments m = RingMoments(loop);
            if (m.area != 0 && std::fabs(m.area) > VmCoord::Tolerance) {
                const double w = std::fabs(m.area);
                sumX += w * (loop[0]->at.X() + m.mx / m.area);
                sumY += w * (loop[0]->at.Y() + m.my / m.area);
                weight += w;
            }
        };
        std::vector<const RingVertex*> stack;
        std::unordered_map<int, std::size_t> open; // group -> place on the stack
        std::vector<const RingVertex*> loop;
        for (const RingVertex& v : full) {
            if (v.group >= 0) {
                auto found = open.find(v.group);
                if (found != open.end()) {
                    const std::size_t from = found->second;
                    loop.assign(stack.begin() + static_cast<std::ptrdiff_t>(from), stack.end());
                    loop.push_back(&v);
                    for (std::size_t k = from + 1; k < stack.size(); ++k)
                        if (stack[k]->group >= 0)
                            open.erase(stack[k]->group);
                    stack.resize(from + 1);
                    finish(loop);
                    continue;
                }
                open.emplace(v.group, stack.size());
            }
            stack.push_back(&v);
        }
        finish(stack);
        if (weight > VmCoord::Tolerance)
            result.Set(sumX / weight, sumY / weight);
    }

    if (mask & tarn::axis::Space) {
        double z = 0;
        int count = 0;
        for (const RmPoint* p = First(); p != End(); p = p->GetNext())
            if (!IsCenter(p))
                z += p->Z(), ++count;
        if (count > 0)
            result.SetZ(z / count);
    }
    return result;
}

VmCoord RmLine::GetDefaultCoord() const {
    if (count_ == 0)
        return VmCoord();
    const RmPoint* first = First();
    if (count_ == 1)
        return *first;
    const RmPoint* second = first->GetNext();
    VmCoord result;
    if (IsCenter(second))
        result = second->MiddlePoint(*first, *second->GetNext(), 3 | VmCoord::OptionFullArc);
    else
        result = first->Center(*second, tarn::axis::Plan);
    result.ClearCoordFlag(VmCoord::FlagArcSense);
    if (!result.HasZ() && first->HasZ())
        result.SetZ(first->Z());
    return result;
}

VmCoord RmLine::GetLabelCoord() const {
    const RmPoint* record = Record();
    if (record->HasXY() && record->Length(3) != 0) {
        VmCoord at = *record;
        at.ClearCoordFlag(VmCoord::FlagArcSense);
        return at;
    }
    return GetDefaultCoord();
}

int RmLine::GetLabel(std::string& text, const VmGraph* graph, bool height) const {
    const VmSettPoint* settings = graph ? graph->GetSettPoint() : nullptr;
    if (height && settings && (settings->labelKind & labelkind::Z) && count_ > 1 &&
        First()->HasZ() && GetParentFile()) {
        RmListPoint record(*Record());
        record.SetZ(First()->Z());
        return record.GetLabel(text, graph);
    }
    return Record()->GetLabel(text, graph);
}

VmCoord RmLine::InsidePoint(bool longest, unsigned int mask) const {
    VmCoord result;
    if (count_ == 0)
        return result;
    const RmPoint* first = First();
    if (count_ == 1) {
        result = *first;
    } else if (count_ == 2) {
        result = first->Center(*Last(), mask);
    } else if (IsCircle()) {
        result = *first->GetNext();
    } else {
        result = *first;
        const VmCoord centre = WeightCenter(mask);
        if (centre.HasXY() && Inside(centre, 0)) {
            result = centre;
        } else if (centre.HasXY()) {
            // A ray from the weight centre through its foot on the boundary, long
            // enough to leave the extent, cut at its crossings with the boundary.
            RmAZPoint foot(centre, 0, 0);
            if (GetAB(&foot, tarn::axis::Plan)) {
                foot.SetB(0);
                GetXYZ(&foot, tarn::axis::Plan);
                const tool::Coord size = const_cast<RmLine*>(this)->GetArea(nullptr).GetSize(7);
                const double reach = std::sqrt(size.X * size.X + size.Y * size.Y);
                VmCoord far = centre;
                far.Move(foot, reach, tarn::axis::Plan);
                RmLine ray(RmData(), centre, far);
                // The boundary includes the closing piece of an open line.
                std::unique_ptr<RmLine> closed;
                const RmLine* boundary = this;
                if (!Closed(3)) {
                    closed = std::make_unique<RmLine>(*this);
                    closed->Close();
                    boundary = closed.get();
                }
                if (ray.Intersections(boundary) > 0) {
                    double best = 0;
                    for (const RmPoint* p = ray.First()->GetNext(); p != ray.Last();
                         p = p->GetNext()) {
                        const VmCoord middle = p->GetPrev()->Center(*p, tarn::axis::Plan);
                        if (!Inside(middle, 0))
                            continue;
                        if (!longest) {
                            VmCoord plan;
                            plan.Set(middle.X(), middle.Y());
                            return plan;
                        }
                        const double length = p->GetPrev()->Distance(*p, tarn::axis::Plan);
                        if (length > best)
                            best = length, result = middle;
                    }
                }
            }
        }
    }
    result.ClearCoordFlag(VmCoord::FlagArcSense);
    if (!(mask & tarn::axis::Z))
        result.ClearCoordFlag(VmCoord::FlagZ);
    return result;
}
