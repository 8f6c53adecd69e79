#include <cmath>
#include <memory>
#include <string>
#include <vector>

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
//   4 straighten                the inner points put on the line from first to last
//   5 intersection point        the crossing of the lines p0-p1 and p2-p3 as a point
//   7 circles                   pairs or triples of points as full circles
//
// Height flag 0x8 of a group gives every point that an operation places or moves
// Z = 0. Lines that operations append are not handled again; a line left without
// points is deleted.

namespace {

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
    LineCheck(RmMapFile& file, const RmGroup& group, RmLine* line)
        : file_(file), group_(group), line_(line), zero_(ZeroHeights(group)) {}

    void Run() {
        switch (group_.GetOperation()) {
        case 1:
            Split();
            break;
        case 4:
            Straighten();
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
            auto piece = std::unique_ptr<RmLine>(
                RmLine::Create(*line_->Record()));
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
            const VmCoord at =
                a->CircleCenter(*b, *piece->Last(), VmCoord::OptionMeanHeight | 7);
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
    const RmGroup& group_;
    RmLine* line_;
    bool zero_;
};

} // namespace

void RmMapFile::CheckLines(int, const char* groupFile) {
    if (!groupFile)
        return;
    const RmGroupList groups{cairn::Path(groupFile)};
    if (groups.First() == groups.End())
        return;
    RmLineList& lines = *lines_;
    std::size_t count = 0;
    for (RmLine* line = lines.First(); line != lines.End(); line = line->GetNext())
        ++count;
    // The group of the last code looked up (a run of lines of one code costs one
    // lookup).
    std::string lastCode;
    const RmGroup* lastGroup = nullptr;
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
    for (RmPoint* p = points_->First(); p != points_->End(); p = p->GetNext()) {
        const RmGroup* group = groups.FindGroup(p->GetString(tarn::field::T3));
        if (!group || group->GetOperation() != 1)
            continue;
        p->SetString(tarn::field::T3, group->GetMember(0));
        if (ZeroHeights(*group))
            p->SetZ(0);
        points_->Invalidate();
        SetModified(true);
    }
}
