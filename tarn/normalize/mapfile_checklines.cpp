#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/cairn/angle.h"
#include "platform/cairn/path.h"
#include "platform/fellbase/coord.h"
#include "platform/fellbase/geometry.h"
#include "tarn/base/constants.h"
#include "tarn/codes/group.h"
#include "tarn/files/mapfile.h"

// RmMapFile::CheckLines: the lines whose code names a group of the group file are
// rebuilt by the group's operation.
//
//   1 split into member lines   points in cycles of r (the member count), one line per
//                               member; flag 0x4 completes cycles measured as their
//                               first point alone
//   2 kerb                      foot points (with their top points where measured)
//                               completed to three points per place, then split as 1
//   3 building                  corner or wall points as a closed outline
//   4 straighten                the inner points put on the line from first to last
//   5 intersection point        the crossing of the lines p0-p1 and p2-p3 as a point
//   6 mean points               clusters of repeated measurements as mean points
//   7 circles                   pairs or triples of points as full circles
//
// Where the measured points give no answer the line stays as it was: walls that do
// not meet (parallel), rim points in line, a kerb of a single place (it has no
// direction to the next place).
//
// Height flag 0x8 of a group gives every point that an operation places or moves
// Z = 0. Lines that operations append are not handled again; a line left without
// points is deleted.

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr unsigned int HeightZero = 0x8;
constexpr unsigned int HeightAlong = 0x2;

// Mask 29 of the new points of operations 5 and 6: T1, T3, T4 and T5.
constexpr unsigned int MaskPointFields =
    tarn::fieldmask::T1 | tarn::fieldmask::T3 | tarn::fieldmask::T4 | tarn::fieldmask::T5;

bool ZeroHeights(const RmGroup& group) {
    return (static_cast<unsigned int>(group.GetHeightFlags()) & HeightZero) != 0;
}

// Sets the line's T3 and copies it to its points.
void SetCode(RmLine* line, const std::string& code) {
    line->SetString(tarn::field::T3, code);
    for (RmPoint* p = line->First(); p != line->End(); p = p->GetNext())
        p->SetString(tarn::field::T3, code);
    line->Invalidate();
}

void DeletePoints(RmLine* line) {
    while (line->First() != line->End())
        line->Remove(line->First(), true);
}

// The points of the line in order (pointers into it).
std::vector<RmPoint*> Points(RmLine* line) {
    std::vector<RmPoint*> points;
    for (RmPoint* p = line->First(); p != line->End(); p = p->GetNext())
        points.push_back(p);
    return points;
}

class LineCheck {
public:
    LineCheck(RmMapFile& file, RmGroup& group, RmLine* line)
        : file_(file), group_(group), line_(line), zero_(ZeroHeights(group)) {}

    void Run() {
        switch (group_.GetOperation()) {
        case 1:
            Split();
            break;
        case 2:
            Kerb();
            break;
        case 3:
            Building();
            break;
        case 4:
            Straighten();
            break;
        case 6:
            MeanPoints();
            break;
        case 5:
            IntersectionPoint();
            break;
        case 7:
            Circles();
            break;
        default:
            break;
        }
    }

private:
    // Operation 1, step 1: cycles measured as their first point alone get the other
    // r - 1 points, placed as in the previous full cycle.
    void Complete(int r) {
        std::vector<double> distances, heights; // of points 1 to r - 1 of the last full cycle
        double largest = 0;
        const RmPoint* previousStart = nullptr;
        int position = 0;
        for (RmPoint* p = line_->First(); p != line_->End();) {
            if (position % r != 0) {
                p = p->GetNext();
                ++position;
                continue;
            }
            RmPoint* next = p->GetNext();
            if (position != 0 && previousStart && !distances.empty()) {
                double along = 1e100, offset = 0;
                if (next != line_->End())
                    V_Sab(*p, *previousStart, *next, along, offset);
                if (p->Distance(*previousStart, 3) > largest && largest / 2 < std::fabs(along)) {
                    for (int k = 1; k < r; ++k) {
                        const std::size_t i = static_cast<std::size_t>(k - 1);
                        RmPoint* copy = RmPoint::Create(*p, p->GetType());
                        copy->Set(V_Mab(*p, *previousStart, 0, -distances[i]), 3);
                        if (p->HasZ())
                            copy->SetZ(p->Z() - heights[i]);
                        line_->Add(copy, next);
                    }
                    previousStart = p;
                    position += r;
                    p = next;
                    continue;
                }
            }
            // Records this cycle's shape when all of its points have X, Y and Z.
            std::vector<double> d, h;
            double most = 0;
            bool whole = p->HasCoordFlag(VmCoord::FlagXYZ) &&
                         (p->GetCoordFlags() & VmCoord::FlagXYZ) == VmCoord::FlagXYZ;
            const RmPoint* q = p;
            for (int k = 1; whole && k < r; ++k) {
                q = q->GetNext();
                if (q == line_->End() ||
                    (q->GetCoordFlags() & VmCoord::FlagXYZ) != VmCoord::FlagXYZ) {
                    whole = false;
                    break;
                }
                d.push_back(p->Distance(*q, 3));
                h.push_back(p->Z() - q->Z());
                most = std::max(most, d.back());
            }
            if (whole && r > 1) {
                distances = std::move(d), heights = std::move(h), largest = most;
            }
            previousStart = p;
            p = next;
            ++position;
        }
        line_->Invalidate();
    }

    // Operation 1: the points handed out to r member lines.
    void Split() {
        const int r = group_.GetMemberCount();
        if (r <= 0 || r > RmGroup::MaxMembers)
            return;
        if (static_cast<unsigned int>(group_.GetFlags()) & 0x4)
            Complete(r);
        const int n = static_cast<int>(line_->Amount());
        if (n % r != 0)
            return;
        std::vector<std::unique_ptr<RmLine>> members;
        for (int i = 0; i < r; ++i)
            members.emplace_back(RmLine::Create(*line_->Record()));
        bool reversed = false;
        for (int position = 0; line_->First() != line_->End(); ++position) {
            RmPoint* p = line_->First();
            const int slot = position % r;
            if (slot == 0 && position != 0 && p->GetNext() != line_->End() &&
                members[0]->First() != members[0]->End() &&
                members[static_cast<std::size_t>(r - 1)]->First() !=
                    members[static_cast<std::size_t>(r - 1)]->End()) {
                const RmPoint* from = members[0]->Last();
                const RmPoint* other = members[static_cast<std::size_t>(r - 1)]->Last();
                double along = 0, nextSide = 0, otherSide = 0;
                V_Sab(*from, *p, *p->GetNext(), along, nextSide);
                V_Sab(*from, *p, *other, along, otherSide);
                reversed = nextSide * otherSide < 0;
            }
            const int member = reversed ? r - 1 - slot : slot;
            line_->Remove(p, false);
            if (zero_)
                p->SetZ(0);
            members[static_cast<std::size_t>(member)]->Add(p);
        }
        line_->Invalidate();
        for (int i = 0; i < r; ++i) {
            std::unique_ptr<RmLine>& member = members[static_cast<std::size_t>(i)];
            SetCode(member.get(), group_.GetMember(i));
            if (member->Amount() >= 2 && group_.GetMember(i) != "REMOVE")
                file_.GetLines()->Add(member.release());
        }
    }

    // Operation 2. Every kerb place gets three points: its foot s, a point 0.02 to
    // the side (the measured top, or one placed at the learned height h) and a point
    // at the width w. The side points are then mitred along the bisector of the turn at
    // s: the turn is taken as the smaller angle between the directions (so a kerb that
    // turns through the +X direction is no hairpin), and the mitre factor 1 / cos is
    // bounded by MaxMitre, so a hairpin does not throw points far away.
    static constexpr double MaxMitre = 10.0;
    struct Place {
        RmPoint* foot;
        RmPoint* first = nullptr;
        RmPoint* second = nullptr;
    };

    RmPoint* PlacedCopy(const RmPoint* of, const VmCoord& at, double z) {
        RmPoint* copy = RmPoint::Create(*of, of->GetType());
        copy->Set(at, 3);
        copy->SetZ(z);
        return copy;
    }

    void Kerb() {
        if (group_.GetMember(0).empty()) {
            group_.SetMember(0, "REMOVE");
            group_.SetMemberCount(3);
        }
        double w = group_.GetWValue() < 0.02 ? 0.04 : group_.GetWValue();
        double h = group_.GetHValue();

        std::vector<Place> places;
        for (RmPoint* p = line_->First(); p != line_->End();) {
            Place place{p};
            RmPoint* q = p->GetNext();
            if (q != line_->End() && p->Distance(*q, 3) <= 0.2) {
                place.first = q;
                q = q->GetNext();
                if (q != line_->End() && p->Distance(*q, 3) <= 0.5) {
                    double along = 0, offset = 0;
                    V_Sab(*p, *place.first, *q, along, offset);
                    if (std::fabs(offset) <= along) {
                        place.second = q;
                        q = q->GetNext();
                    }
                }
            }
            places.push_back(place);
            p = q;
        }
        if (places.size() < 2)
            return;
        const RmPoint* lastFoot = places.back().foot;
        RmPoint* endPoint = PlacedCopy(
            lastFoot, V_Mab(*lastFoot, *places[places.size() - 2].foot, -0.5, 0), lastFoot->Z());
        line_->Add(endPoint);
        auto nextFoot = [&](std::size_t i) {
            return i + 1 < places.size() ? places[i + 1].foot : endPoint;
        };

        double along = 0, offset = 0;
        V_Sab(*places[0].foot, *places[1].foot, *places[0].foot->GetNext(), along, offset);
        const double sign = offset < 0 ? -1 : 1;

        for (std::size_t i = 0; i < places.size(); ++i) {
            Place& place = places[i];
            const RmPoint* s = place.foot;
            const RmPoint* n = nextFoot(i);
            if (place.second) {
                h = place.first->Z() - s->Z();
                V_Sab(*s, *n, *place.second, along, offset);
                w = std::fabs(offset);
                continue;
            }
            if (place.first) {
                h = place.first->Z() - s->Z();
            } else {
                place.first = PlacedCopy(s, V_Mab(*s, *n, 0, sign * 0.02), s->Z() + h);
                line_->Add(place.first, place.foot->GetNext());
            }
            place.second = PlacedCopy(s, V_Mab(*s, *n, 0, sign * w), s->Z() + h);
            line_->Add(place.second, place.first->GetNext());
        }

        double previous = places[0].foot->Direction(*nextFoot(0)).GetDir();
        for (std::size_t i = 0; i < places.size(); ++i) {
            Place& place = places[i];
            const RmPoint* s = place.foot;
            const double direction = s->Direction(*nextFoot(i)).GetDir();
            const double half = std::remainder(direction - previous, 2 * kPi) / 2;
            const double side = previous + half + sign * kPi / 2;
            const double k = std::max(std::cos(half), 1.0 / MaxMitre);
            const double dz = place.first->Z() - s->Z();
            const double reach = s->Distance(*place.second, 3);
            VmCoord top = *s, outer = *s;
            top.MoveOld(tool::Angle(side), 0.02 / k, 0, dz, 7);
            outer.MoveOld(tool::Angle(side), reach / k, 0, dz, 7);
            place.first->Set(top, 7);
            place.second->Set(outer, 7);
            previous = direction;
        }
        line_->Remove(endPoint, true);
        line_->Invalidate();
        Split();
    }

    // Operation 3. The corners replace the points (corner k a copy of measured point k,
    // or of the last one, with the corner's position), and the line is closed. Walls
    // that do not meet leave the line as it was.
    void Building() {
        const std::size_t n = line_->Amount();
        if (n < 2 || n > 200)
            return;
        const unsigned int flags = static_cast<unsigned int>(group_.GetFlags());
        std::vector<RmPoint*> p = Points(line_);
        std::vector<VmCoord> corners;
        constexpr unsigned int Walls = VmCoord::OptionMeanHeight | 4;
        if (n == 12 && !(flags & 0x30)) {
            Extension(p);
            for (std::size_t i = 8; i < 12; ++i)
                line_->Remove(p[i], true);
            p.resize(8);
        }
        const std::size_t count = p.size();
        const bool closed = line_->Closed(3);
        if ((flags & 0x2) && count == 2) {
            const double length = p[0]->Distance(*p[1], 3);
            const double z = (p[0]->Z() + p[1]->Z()) / 2;
            VmCoord left = V_Mab(*p[0], *p[1], length / 2, length / 2);
            VmCoord right = V_Mab(*p[0], *p[1], length / 2, -length / 2);
            left.SetZ(z), right.SetZ(z);
            corners = {*p[0], left, *p[1], right};
        } else if ((flags & 0x4) && count == 2) {
            const double v =
                group_.GetHValue() != 0 ? group_.GetHValue() : p[0]->Distance(*p[1], 3);
            const double u = group_.GetWValue() != 0 ? group_.GetWValue() : v;
            corners = {V_Mab(*p[0], *p[1], 0, 0), V_Mab(*p[0], *p[1], 0, u),
                       V_Mab(*p[0], *p[1], v, u), V_Mab(*p[0], *p[1], v, 0)};
        } else if ((flags & 0x4) && count == 3) {
            double along = 0, offset = 0;
            V_Sab(*p[0], *p[1], *p[2], along, offset);
            corners = {*p[0], *p[1], *p[2], V_Mab(*p[0], *p[1], 0, offset)};
        } else if (((flags & 0x10) && !(flags & 0x20) && (count == 5 || count % 2 == 0)) ||
                   ((flags & 0x20) && closed)) {
            if (!WallCorners(p, closed, corners))
                return;
        } else if ((flags & 0x20) && !closed) {
            Joints(p);
            return;
        } else if (count == 8) {
            const std::pair<int, int> walls[4][2] = {
                {{0, 3}, {1, 6}}, {{0, 3}, {2, 5}}, {{4, 7}, {2, 5}}, {{4, 7}, {1, 6}}};
            for (const auto& pair : walls) {
                VmCoord c;
                c.Intersection(*p[static_cast<std::size_t>(pair[0].first)],
                               *p[static_cast<std::size_t>(pair[0].second)],
                               *p[static_cast<std::size_t>(pair[1].first)],
                               *p[static_cast<std::size_t>(pair[1].second)], Walls);
                if (!c.HasXY())
                    return;
                corners.push_back(c);
            }
        } else {
            return;
        }
        ReplaceByCorners(p, corners);
    }

    // Case 1 of the building: the attached outline of points 8 to 11 on the base line
    // p6 -> p1, as a new open line.
    void Extension(const std::vector<RmPoint*>& p) {
        double along = 0, t = 0, a9 = 0, a10 = 0;
        V_Sab(*p[6], *p[1], *p[8], along, t);
        V_Sab(*p[6], *p[1], *p[9], a9, along);
        V_Sab(*p[6], *p[1], *p[10], a10, along);
        const double measures[4][2] = {{a9, 0}, {a9, t}, {a10, t}, {a10, 0}};
        const double z[4] = {(p[8]->Z() + p[9]->Z()) / 2, (p[8]->Z() + p[9]->Z()) / 2,
                             (p[10]->Z() + p[11]->Z()) / 2, (p[10]->Z() + p[11]->Z()) / 2};
        auto outline = std::unique_ptr<RmLine>(RmLine::Create(*line_->Record()));
        for (std::size_t k = 0; k < 4; ++k) {
            RmPoint* corner = RmPoint::Create(*p[4 + k], p[4 + k]->GetType());
            VmCoord at = *p[6];
            at.MoveOld(*p[6], *p[1], measures[k][0], measures[k][1], 0, VmCoord::OptionSlope | 3);
            corner->Set(at, 3);
            corner->SetZ(zero_ ? 0 : z[k]);
            outline->Add(corner);
        }
        const std::string& code =
            group_.GetMember(1).empty() ? group_.GetMember(0) : group_.GetMember(1);
        SetCode(outline.get(), code);
        file_.GetLines()->Add(outline.release());
    }

    // Case 5 of the building: five points (two sides and the far side) or walls of two
    // points each. False when two walls do not meet.
    bool WallCorners(const std::vector<RmPoint*>& p, bool closed, std::vector<VmCoord>& corners) {
        std::size_t count = p.size();
        if (count == 5) {
            double a2 = 0, a4 = 0, t3 = 0, unused = 0;
            V_Sab(*p[0], *p[1], *p[2], a2, unused);
            V_Sab(*p[0], *p[1], *p[4], a4, unused);
            V_Sab(*p[0], *p[1], *p[3], unused, t3);
            corners = {V_Mab(*p[0], *p[1], a4, 0), V_Mab(*p[0], *p[1], a2, 0),
                       V_Mab(*p[0], *p[1], a2, t3), V_Mab(*p[0], *p[1], a4, t3)};
            const std::size_t pairs[4][2] = {{0, 4}, {1, 2}, {2, 3}, {3, 4}};
            for (std::size_t k = 0; k < 4; ++k)
                corners[k].SetZ((p[pairs[k][0]]->Z() + p[pairs[k][1]]->Z()) / 2);
            return true;
        }
        // A closed line repeats its first point at the end: that copy is no wall point.
        if (closed && count % 2 == 1)
            --count;
        const std::size_t walls = count / 2;
        if (walls < 3)
            return false;
        for (std::size_t i = 0; i < walls; ++i) {
            const std::size_t j = (i + 1) % walls;
            VmCoord c;
            c.Intersection(*p[2 * i], *p[2 * i + 1], *p[2 * j], *p[2 * j + 1],
                           VmCoord::OptionMeanHeight | 4);
            if (!c.HasXY())
                return false;
            corners.push_back(c);
        }
        return true;
    }

    // Case 6 of the building: at each joint the two walls are carried to their
    // crossing; walls that do not meet keep their points.
    void Joints(const std::vector<RmPoint*>& p) {
        const std::size_t n = p.size();
        for (std::size_t i = 1; i + 2 < n; i += 2) {
            VmCoord c;
            c.Intersection(*p[i - 1], *p[i], *p[i + 1], *p[i + 2], VmCoord::OptionMeanHeight | 4);
            if (!c.HasXY())
                continue;
            p[i + 1]->Set(c, c.HasZ() ? 7 : 3);
            if (zero_)
                p[i + 1]->SetZ(0);
            line_->Remove(p[i], true);
        }
        SetCode(line_, group_.GetMember(0));
    }

    void ReplaceByCorners(const std::vector<RmPoint*>& p, const std::vector<VmCoord>& corners) {
        std::vector<RmPoint*> made;
        for (std::size_t k = 0; k < corners.size(); ++k) {
            const RmPoint* of = p[std::min(k, p.size() - 1)];
            RmPoint* corner = RmPoint::Create(*of, of->GetType());
            corner->ClearItemFlag(VmItem::FlagSentinel);
            corner->Set(corners[k], corners[k].HasZ() ? 7 : 3);
            if (zero_)
                corner->SetZ(0);
            made.push_back(corner);
        }
        DeletePoints(line_);
        for (RmPoint* corner : made)
            line_->Add(corner);
        line_->Close();
        SetCode(line_, group_.GetMember(0));
    }

    // Operation 6.
    void MeanPoints() {
        const std::size_t n = line_->Amount();
        if (n == 0)
            return;
        const double limit = group_.GetDValue();
        const RmPoint* first = line_->First();
        const std::string lineNumber = line_->GetString(tarn::field::T2);
        int number = 0;
        std::vector<std::unique_ptr<RmPoint>> made;
        RmPointList cluster;
        std::size_t taken = 0;
        for (const RmPoint* p = first; p != line_->End(); p = p->GetNext()) {
            RmPoint* copy = cluster.Add(RmPoint::Create(*p, p->GetType()));
            copy->ClearItemFlag(VmItem::FlagHidden);
            ++taken;
            const RmPoint* next = p->GetNext();
            const bool ends =
                next == line_->End() || (limit > 0.001 && p->Distance(*next, 3) > limit);
            if (!ends)
                continue;
            VmCoord mean = cluster.Mean(7);
            if (static_cast<unsigned int>(group_.GetFlags()) & 0x4) {
                cluster.End()->Set(mean, 7);
                cluster.Deviation(true, false, 7);
                mean = cluster.Mean(7);
            }
            RmPoint* point = RmPoint::Create(mean, RmListPoint::TypeListPoint);
            point->SetFields(*first, MaskPointFields);
            point->SetFlags(first->GetFlags() & ~VmItem::FlagSentinel);
            point->SetString(tarn::field::T2, "0");
            point->SetString(tarn::field::T3, group_.GetMember(0));
            if (zero_)
                point->SetZ(0);
            point->SetString(tarn::field::T4,
                             taken == n && made.empty() ? lineNumber : std::to_string(++number));
            made.emplace_back(point);
            while (cluster.First() != cluster.End())
                cluster.Remove(cluster.First(), true);
        }
        for (std::unique_ptr<RmPoint>& point : made)
            file_.GetPoints()->Add(point.release());
        DeletePoints(line_);
    }

    // Operation 4.
    void Straighten() {
        if (line_->Amount() < 3)
            return;
        const unsigned int heights = static_cast<unsigned int>(group_.GetHeightFlags());
        RmPoint* first = line_->First();
        RmPoint* last = line_->Last();
        for (RmPoint* p = first->GetNext(); p != last; p = p->GetNext()) {
            double along = 0, offset = 0;
            V_Sab(*first, *last, *p, along, offset);
            if (heights & HeightAlong) {
                VmCoord moved = *first;
                moved.MoveOld(*first, *last, along, 0, 0, VmCoord::OptionSlope | 3);
                p->Set(moved, 7);
            } else {
                p->Set(V_Mab(*first, *last, along, 0), 3);
            }
            if (zero_)
                p->SetZ(0);
        }
        line_->Remove(first, true);
        line_->Remove(last, true);
        SetCode(line_, group_.GetMember(0));
        if (static_cast<unsigned int>(group_.GetFlags()) & 0x2) {
            line_->SetString(tarn::field::T2, "0");
            RmPointList* points = file_.GetPoints();
            while (line_->First() != line_->End()) {
                RmPoint* p = line_->Remove(line_->First(), false);
                p->SetString(tarn::field::T2, "0");
                p->SetType(RmListPoint::TypeListPoint);
                points->Add(p);
            }
        }
        line_->Invalidate();
    }

    // Operation 5. Parallel lines give a crossing without X and Y: the line stays.
    void IntersectionPoint() {
        if (line_->Amount() != 4)
            return;
        const std::vector<RmPoint*> p = Points(line_);
        const unsigned int heights = static_cast<unsigned int>(group_.GetHeightFlags());
        VmCoord crossing;
        crossing.Intersection(*p[0], *p[1], *p[2], *p[3],
                              (heights & HeightAlong) ? (VmCoord::OptionMeanHeight | 4) : 4);
        if (!crossing.HasXY())
            return;
        RmPoint* point = RmPoint::Create(crossing, RmListPoint::TypeListPoint);
        point->SetFields(*p[0], MaskPointFields);
        point->SetString(tarn::field::T2, "0");
        point->SetString(tarn::field::T3, group_.GetMember(0));
        if (zero_)
            point->SetZ(0);
        file_.GetPoints()->Add(point);
        DeletePoints(line_);
    }

    // Operation 7. Pieces of one group each become full circles: first point, centre,
    // copy of the first point. Three points in line have no circle: their piece is
    // appended as it was.
    void Circles() {
        const unsigned int m = static_cast<unsigned int>(group_.GetFlags()) & 3;
        const unsigned int size = m == 3 ? 3 : 2;
        const unsigned int n = line_->Amount();
        if (m == 0 || n == 0 || n % size != 0)
            return;
        SetCode(line_, group_.GetMember(0));
        const double step = group_.GetDValue();
        std::vector<std::unique_ptr<RmLine>> pieces;
        while (line_->First() != line_->End()) {
            auto piece = std::unique_ptr<RmLine>(RmLine::Create(*line_->Record()));
            for (unsigned int i = 0; i < size; ++i)
                piece->Add(line_->Remove(line_->First(), false));
            MakeCircle(piece.get(), m, step);
            pieces.push_back(std::move(piece));
        }
        for (std::unique_ptr<RmLine>& piece : pieces)
            file_.GetLines()->Add(piece.release());
    }

    void MakeCircle(RmLine* piece, unsigned int m, double step) {
        RmPoint* centre = nullptr;
        if (m == 1) {
            centre = piece->First();
            piece->Add(RmPoint::Create(*piece->Last(), piece->Last()->GetType()), centre);
        } else if (m == 2) {
            RmPoint* rim = piece->First();
            VmCoord middle = rim->Center(*piece->Last(), 7);
            centre = RmPoint::Create(*rim, rim->GetType());
            centre->Set(middle, 7);
            piece->Add(centre, piece->Last());
        } else {
            RmPoint* a = piece->First();
            RmPoint* b = a->GetNext();
            const VmCoord at = a->CircleCenter(*b, *piece->Last(), VmCoord::OptionMeanHeight | 7);
            if (!at.HasXY())
                return;
            b->Set(at, 7);
            centre = b;
        }
        double radius = piece->First()->Distance(*centre, 3);
        if (step > 0)
            radius = std::floor(radius / step + 0.5) * step;
        centre->SetItemFlag(VmItem::FlagCentre);
        if (zero_)
            centre->SetZ(0);
        RmPoint* first = piece->First();
        first->Set(*centre, 7);
        first->SetX(centre->X() + radius);
        first->ClearCoordFlag(VmCoord::FlagArcSense);
        piece->Last()->Set(*first, 7);
        if (static_cast<unsigned int>(group_.GetFlags()) & 0x10)
            piece->Record()->SetReal("RADIUS", radius, 3);
        piece->Invalidate();
    }

    RmMapFile& file_;
    RmGroup& group_;
    RmLine* line_;
    bool zero_;
};

} // namespace

void RmMapFile::CheckLines(int, const char* groupFile) {
    if (!groupFile)
        return;
    RmGroupList groups{cairn::Path(groupFile)};
    if (groups.First() == groups.End())
        return;
    RmLineList& lines = *lines_;
    std::size_t count = 0;
    for (RmLine* line = lines.First(); line != lines.End(); line = line->GetNext())
        ++count;
    // The group of the last code looked up (a run of lines of one code costs one
    // lookup).
    std::string lastCode;
    RmGroup* lastGroup = nullptr;
    bool looked = false;
    RmLine* line = lines.First();
    for (std::size_t i = 0; i < count && line != lines.End(); ++i) {
        RmLine* next = line->GetNext();
        const std::string code =
            line->First() != line->End() ? line->First()->GetString(tarn::field::T3) : "";
        if (!looked || code != lastCode) {
            lastGroup = groups.FindGroup(code);
            lastCode = code;
            looked = true;
        }
        if (lastGroup) {
            LineCheck(*this, *lastGroup, line).Run();
            SetModified(true);
        }
        if (line->First() == line->End())
            lines.Remove(line, true);
        line = next;
    }
    std::string pointCode;
    const RmGroup* pointGroup = nullptr;
    looked = false;
    for (RmPoint* p = points_->First(); p != points_->End(); p = p->GetNext()) {
        const std::string code = p->GetString(tarn::field::T3);
        if (!looked || code != pointCode) {
            pointGroup = groups.FindGroup(code);
            pointCode = code;
            looked = true;
        }
        const RmGroup* group = pointGroup;
        if (!group || group->GetOperation() != 1)
            continue;
        p->SetString(tarn::field::T3, group->GetMember(0));
        if (ZeroHeights(*group))
            p->SetZ(0);
        points_->Invalidate();
        SetModified(true);
    }
}
