// Arc conversion (arc codes to centre points and back, arcs cut out into lines of
// their own) and densification (arcs and long segments replaced by short chords).
#include "tarn/base/constants.h"
#include "tarn/lines/line.h"
#include "tarn/lines/linelist.h"

#include <cmath>
#include <string>

#include "platform/cairn/convert.h"
#include "platform/fellbase/exception.h"
#include "platform/fellbase/geometry.h"

namespace {

// Arcs flatter than this (bulge) and offsets below it build nothing.
constexpr double kFlat = 0.001;
// Steps not above this count as no step: BreakArc then only takes the centre out, and BreakSegment
// adds nothing.
constexpr double kTiny = VmCoord::Tolerance;
constexpr double kFullCircle = tool::Angle::TwoPi;

int ArcCode(const RmData& data) {
    return cairn::ConvertInt(data.GetField(tarn::field::T6));
}
void ClearCode(RmData& data) {
    data.SetString(tarn::field::T6, "");
}

// Distance of p from the line a to b, with a sign for the side. The callers here use the sign
// alone, to tell whether points lie on the same side.
double Offset(const VmCoord& a, const VmCoord& b, const VmCoord& p) {
    double along = 0, offset = 0;
    V_Sab(a, b, p, along, offset);
    return offset;
}

// Takes only X and Y of a position (Z and the flags of the point stay).
void MovePlan(RmPoint* point, const VmCoord& to) {
    point->SetX(to.X());
    point->SetY(to.Y());
}

} // namespace

// ---------------------------------------------------------------------------
// Line conversion

namespace {

// Builds arcs in one line, where an arc is stored as start point, centre point and end point in
// sequence. ThreePoint and Tangent return false before they have changed anything, so a failed arc
// leaves its points and codes as they were.
class ArcBuilder {
public:
    ArcBuilder(RmLine& line, unsigned int options, int pointType)
        : line_(line), options_(options), pointType_(pointType) {}

    // A centre point at q between the two points, with the line's T1 to T3.
    RmPoint* InsertCentre(const VmCoord& q, RmPoint* before) {
        // The caller has to call Invalidate on the line afterwards; ThreePoint and pass 2 of
        // ConvertArcs do so once their centres are in.
        auto* centre = new RmPoint(q, pointType_);
        centre->SetItemFlag(VmItem::FlagSentinel);
        centre->RmData::SetFields(*line_.Record(), RmLine::MaskLineFields);
        return line_.Add(centre, before);
    }

    // The arc through V, P and N; false when it cannot be built.
    bool ThreePoint(RmPoint* v, RmPoint* p, RmPoint* n) {
        VmCoord q = v->CircleCenter(*p, *n, tarn::axis::Space);
        if (!q.HasXY())
            return false;
        q.SetCoordFlag(VmCoord::FlagArcSense, p->Alignment(*v, *n, true) == 1);
        const double bulge = q.GetBulge(*v, *n, tarn::axis::Space);
        // The negated comparison also refuses a bulge that is not a number.
        if (bulge == 0 || !(std::fabs(bulge) > kFlat))
            return false;
        const bool startCode = ArcCode(*p) == tarn::arccode::ThreePoint;
        // When the middle point is kept, V-P-N becomes V-q-P-q-N: two arcs on the same circle that
        // meet at P. Otherwise P itself is turned into the centre, and the line keeps its count of
        // points.
        if (options_ & RmLine::OptionKeepMiddle) {
            InsertCentre(q, n);
            InsertCentre(q, p);
        } else {
            // The number is put back after the assignment of the coordinate part, so that the
            // point keeps its own and does not take that of q.
            const std::int32_t number = p->GetNumber();
            static_cast<VmCoord&>(*p) = q;
            p->SetNumber(number);
            p->SetItemFlag(VmItem::FlagSentinel);
        }
        ClearCode(*v);
        ClearCode(*p);
        if (startCode)
            ClearCode(*n);
        line_.Invalidate();
        return true;
    }

    // The tangent arc from P to N; false when it cannot be built.
    bool Tangent(RmPoint* v, RmPoint* p, RmPoint* n) {
        VmCoord centre;
        if (n == line_.Last()) {
            // Tangent to the incoming piece only: the circle touches V-P at P and runs
            // through N.
            double s = 0, o = 0;
            // s runs from P along P-V and o is the offset of N from that line. With o near 0, N
            // lies on the line itself, no circle touches it there, and the radius below would
            // divide by 0.
            V_Sab(*p, *v, *n, s, o);
            if (!(std::fabs(o) > kFlat))
                return false;
            // Follows from the centre being equally far from P and N. For s = 3 and o = 1 it is 10
            // / 2 = 5, and from (0, 5) to (3, 1) it is 5 again. The radius keeps the sign of o,
            // which puts the centre on the side of N.
            const double radius = (s * s + o * o) / (2 * o);
            centre = V_Mab(*p, *v, 0, radius);
            centre.SetCoordFlag(VmCoord::FlagArcSense, p->Alignment(*v, *n, true) == 1);
        } else {
            // Tangent to both neighbouring pieces: the ends are made equally far from
            // the crossing of the two pieces' lines.
            RmPoint* after = n->GetNext();
            VmCoord x;
            x.Intersection(*v, *p, *n, *after, tarn::axis::Plan);
            double t = 0, u = 0;
            if (x.HasXY()) {
                if (p->HasZ())
                    x.SetZ(p->Z());
                // The end farther from the crossing is pulled in along its own line: with
                // distances 5 and 3, P moves to 3 from the crossing. This changes the plan
                // position of a point of the line, while its height stays.
                const double d1 = x.Distance(*p, tarn::axis::Plan);
                const double d2 = x.Distance(*n, tarn::axis::Plan);
                if (d1 > d2)
                    MovePlan(p, V_Mab(x, *p, d2, 0));
                else if (d2 > d1)
                    MovePlan(n, V_Mab(x, *n, d1, 0));
                // With equal distances, the crossing lies over the middle of the chord P-N: t is
                // half the chord and h the height of the crossing above it. The radius is at right
                // angles to the tangent, so the centre is t * t / h from the chord. For t = 3 and
                // h = 4 that is 2.25, and the radius becomes 3.75.
                double h = 0;
                V_Sab(*p, *n, x, t, h);
                u = std::fabs(h) > kFlat ? t * t / h : 0;
            } else {
                // Parallel pieces do not cross. With u left at 0 the radius is half the chord,
                // which makes a half circle over P-N.
                t = p->Distance(*n, tarn::axis::Plan) / 2;
            }
            const double radius = std::sqrt(u * u + t * t);
            // Taken after the ends have been moved, so that it fits the final P and N. Its sign
            // chooses the side of the centre, which lies square to P-V at P, as a tangent arc
            // needs.
            const double o = Offset(*p, *v, *n);
            centre = V_Mab(*p, *v, 0, o < 0 ? -radius : radius);
            centre.SetCoordFlag(VmCoord::FlagArcSense, o > 0);
        }
        // The centre starts as a copy of P to take over its fields, then gets the centre's
        // coordinates under the copied number. The copy has P's arc code too, so the code is
        // cleared on it as well.
        auto* point = new RmPoint(*p);
        point->SetFlags(VmItem::FlagSentinel);
        const std::int32_t number = point->GetNumber();
        static_cast<VmCoord&>(*point) = centre;
        point->SetNumber(number);
        point->SetType(pointType_);
        line_.Add(point, n);
        ClearCode(*point);
        ClearCode(*p);
        ClearCode(*n);
        line_.Invalidate();
        return true;
    }

private:
    RmLine& line_;
    unsigned int options_;
    int pointType_;
};

} // namespace

void RmLine::ConvertArcs(unsigned int options) {
    if (count_ < 3)
        return;
    ArcBuilder builder(*this, options, PointType());
    // Read before pass 1, which may clear the code on the first point.
    const bool alternating = ArcCode(*Record()) == tarn::arccode::Alternating ||
                             ArcCode(*First()) == tarn::arccode::Alternating;
    const bool circle = IsCircle();

    // Pass 1: codes on single points. Points inserted while handling P lie before
    // P's old successor and are not visited.
    bool marker = true;
    // Starts at the second point and stops before the last, so P has a neighbour on both sides.
    // The successor is fetched before an arc is built, since a new centre may go in right behind
    // P.
    for (RmPoint* p = First()->GetNext(); p != End() && p != Last();) {
        RmPoint* next = p->GetNext();
        RmPoint* v = p->GetPrev();
        RmPoint* n = p->GetNext();
        // An arc is built between points only: codes next to a centre (an arc
        // already there or just built) would put two centres side by side.
        const bool free = !IsCentreFlag(v) && !IsCentreFlag(p) && !IsCentreFlag(n);
        if (options & OptionArcCodes) {
            // In an alternating line the 2nd, 4th, 6th point and so on are middles: points 1 to 5
            // give the arcs 1-2-3 and 3-4-5. The results of the builder are not needed, as a
            // failed arc simply stays straight.
            if (free && ((alternating && marker) || ArcCode(*p) == tarn::arccode::Middle ||
                         ArcCode(*v) == tarn::arccode::ThreePoint))
                builder.ThreePoint(v, p, n);
            else if (free && ArcCode(*p) == tarn::arccode::Tangent)
                builder.Tangent(v, p, n);
        } else if ((options & OptionThreePoint) && IsCentreFlag(p) && !circle) {
            // The way back: the centre point itself is moved to the middle of its arc and coded as
            // a middle, from which OptionArcCodes can build the arc again. Circles are left alone.
            const VmCoord middle = p->MiddlePoint(*v, *n, tarn::axis::Space);
            MovePlan(p, middle);
            if (middle.HasZ())
                p->SetZ(middle.Z());
            p->ClearCoordFlag(VmCoord::FlagArcSense);
            p->ClearItemFlag(VmItem::FlagSentinel);
            p->SetInt(tarn::field::T6, tarn::arccode::Middle);
            Invalidate();
        }
        // Toggled for each point visited, whether or not an arc was built, so that the alternation
        // stays tied to the position in the line.
        marker = !marker;
        p = next;
    }

    // Pass 2: chains of arcs. Each piece is the arc of the circle through its two
    // ends and the point after them; the last two pieces share one circle.
    bool chain = false;
    for (RmPoint* x = First(); x != End();) {
        if (ArcCode(*x) == tarn::arccode::ChainStart) {
            ClearCode(*x);
            chain = true;
        }
        // A piece needs two points after its start, so the last two points cannot begin one.
        if (x == Last() || x == Last()->GetPrev())
            break;
        RmPoint* y = x->GetNext();
        RmPoint* z = y->GetNext();
        if (chain) {
            const bool end = ArcCode(*z) == tarn::arccode::ChainEnd || z == Last();
            RmPoint* w = x->GetPrev();
            // If the point before X and the point Z lie on opposite sides of X-Y, the offsets have
            // opposite signs and the curve changes its bend here. The piece then gets no circle
            // and stays straight. After an arc, the point before X is that arc's centre, which
            // lies on the inner side and serves the test as well.
            const bool turns = w != End() && Offset(*x, *y, *w) * Offset(*x, *y, *z) < 0;
            const VmCoord q = turns ? VmCoord() : x->CircleCenter(*y, *z, tarn::axis::Space);
            // Three points in line give no circle: the pieces stay straight. Nor
            // is an arc built next to one that is there already.
            const bool free = !IsCentreFlag(x) && !IsCentreFlag(y) && !IsCentreFlag(z);
            if (free && q.HasXY()) {
                VmCoord centre = q;
                centre.SetCoordFlag(VmCoord::FlagArcSense, Offset(*x, *y, q) < 0);
                builder.InsertCentre(centre, y);
                // For a chain A-B-C-D the first step puts a centre between A and B from circle
                // ABC. The second ends at D and puts the centre of BCD both between B and C and
                // between C and D.
                if (end) {
                    ClearCode(*z);
                    builder.InsertCentre(centre, z);
                }
                Invalidate();
            }
            // The chain ends at its end point also when its last arc could not be
            // built.
            if (end)
                chain = false;
        }
        // y was fetched before the insertion, so the walk goes on at the real point and passes
        // over the new centre.
        x = y;
    }
}

void RmLineList::ConvertArcs(unsigned int options) {
    // The order of the three steps matters: lines are closed first, then arcs are cut out, and the
    // last loop converts all lines, the newly cut ones included.
    if (options & RmLine::OptionCloseCodes) {
        for (RmLine* line = First(); line != End(); line = line->GetNext()) {
            if (line->Amount() <= 2)
                continue;
            RmPoint* last = line->Last();
            const int code = ArcCode(*last);
            if (code != tarn::arccode::Close && code != tarn::arccode::Rectangle)
                continue;
            ClearCode(*last);
            if (code == tarn::arccode::Rectangle) {
                const RmPoint* first = line->First();
                const RmPoint* second = first->GetNext();
                // The missing corner is the first point moved square to the first side by the
                // distance of the last point from it. With (0, 0), (10, 0) and (10, 4) the
                // distance is 4 and the corner (0, 4). It is appended before the line is closed.
                const double d = last->Distance(*first, *second, tarn::axis::Plan);
                const int side = last->Alignment(*first, *second, true);
                auto* corner = new RmPoint(*first);
                corner->MoveOld(*first, *second, 0, d * side, 0, tarn::axis::Space);
                corner->SetType(line->GetType() == RmLine::TypeLine ? RmListPoint::TypeLinePoint
                                                                    : RmListPoint::TypeListPoint);
                line->Add(corner);
            }
            line->Close();
        }
    }
    if (options & RmLine::OptionArcLines) {
        for (RmLine* line = First(); line != End(); line = line->GetNext()) {
            if (line->Amount() <= 3)
                continue;
            RmPoint* arc = nullptr;
            for (RmPoint* p = line->First()->GetNext(); p != line->Last(); p = p->GetNext())
                if (p->HasItemFlag(VmItem::FlagCentre) ||
                    ArcCode(*p->GetPrev()) == tarn::arccode::ThreePoint) {
                    arc = p;
                    break;
                }
            if (!arc)
                continue;
            RmLine* arcLine = line;
            RmPoint* before = arc->GetPrev();
            // The tail is cut off first and put behind the line, then the arc piece goes in
            // between them, which keeps the order along the line. The outer loop later reaches the
            // tail and looks there for further arcs.
            if (arc->GetNext() != line->Last())
                AddItem(line->Split(arc->GetNext(), true), line->GetNext());
            if (before != line->First()) {
                arcLine = line->Split(before, true);
                AddItem(arcLine, line->GetNext());
            }
            std::string code;
            arcLine->SetString(tarn::field::T6,
                               cairn::ConvertString(code, tarn::arccode::ThreePoint));
        }
    }
    for (RmLine* line = First(); line != End(); line = line->GetNext())
        line->ConvertArcs(options);
}

// ---------------------------------------------------------------------------
// Densification

int RmLine::BreakArc(RmPoint* centre, double step, unsigned int options) {
    // Replaces the centre by points on the arc and returns how many were added. step is a length
    // along the arc, or an angle with OptionAngleStep.
    if (!IsCenter(centre))
        return 0;
    // Without a usable step a circle would lose its centre and have no points to replace it, so it
    // is left whole.
    if (!(step > kTiny) && IsCircle())
        return 0;
    if (centre->Locked())
        throw Exception(tarn::key::FileLocked);
    int added = 0;
    if (step > kTiny) {
        const RmPoint* v = centre->GetPrev();
        RmPoint* n = centre->GetNext();
        const double radius = v->Distance(*centre, tarn::axis::Plan);
        double theta = centre->CentralAngle(*v, *n, tarn::axis::Plan).GetDir();
        // Start and end of a circle coincide, so its central angle can come out as 0 where the
        // full turn is meant.
        if ((theta == 0 || std::fabs(theta) < kTiny) && IsCircle())
            theta = kFullCircle;
        // An angle of 1.2 at radius 10 with step 5 gives 2.4 pieces: two points 0.5 apart and a
        // shorter rest. With equal pieces it becomes 3, with two points 0.4 apart. An exact 2
        // becomes 3 as well, so equal pieces are always shorter than the step.
        double pieces = (options & OptionAngleStep) ? theta / step : theta * radius / step;
        if (options & OptionEqualPieces)
            pieces = std::floor(pieces + 1);
        if (pieces > 1) {
            const tool::Angle start = centre->Direction(*v);
            double turn = theta / pieces;
            if (centre->ArcSense())
                turn = -turn;
            const bool heights = v->HasZ() && n->HasZ();
            const double rise = heights ? (n->Z() - v->Z()) / pieces : 0;
            for (int k = 1; k < pieces; ++k) {
                VmCoord at = *centre;
                // Only the flags for X, Y and Z are taken over, so the new point does not inherit
                // the arc sense of the centre.
                at.SetCoordFlags(centre->GetCoordFlags() & VmCoord::FlagXYZ);
                at.Move(start + tool::Angle(k * turn), radius);
                if (heights)
                    at.SetZ(v->Z() + k * rise);
                auto* point = new RmPoint(at, PointType());
                point->RmData::SetFields(*Record(), RmData::MaskAllFields);
                Add(point, n);
                ++added;
            }
        }
    }
    // The centre goes last, since the loop above still reads it. With one piece or less no point
    // is added and the arc becomes its chord.
    Remove(centre, true);
    Invalidate();
    if (options & OptionModify)
        Modify();
    return added;
}

int RmLine::BreakArcs(double step, unsigned int options) {
    if ((options & OptionSkipNine) && GetString(tarn::field::T1) == "9")
        return 0;
    int added = 0;
    for (RmPoint* p = First(); p != End();) {
        // Fetched first because BreakArc removes p from the line.
        RmPoint* next = p->GetNext();
        if (IsCentreFlag(p))
            added += BreakArc(p, step, options);
        p = next;
    }
    return added;
}

int RmLine::BreakSegment(const RmPoint* point, double step, unsigned int options) {
    if (!point || point == End() || point->GetParent() != this)
        return 0;
    RmPoint* n = point->GetNext();
    // A gap is not a piece to fill, and an arc is BreakArc's.
    if (!(std::fabs(step) > kTiny) || IsCentreFlag(point) || n == End() || IsCentreFlag(n) ||
        IsGapPoint(n))
        return 0;
    const double length = point->Distance(*n, tarn::axis::Plan);
    // A step that reaches or passes the end leaves nothing to insert.
    if (!(step < length))
        return 0;
    double pieces = length / step;
    if (options & OptionEqualPieces) {
        // For length 10 and step 4 there are 2.5 pieces, with points at 4 and 8. With equal pieces
        // there are 3, and step has to become 3.333 as well, because the points are placed by k *
        // step.
        pieces = std::floor(pieces + 1);
        step = length / pieces;
    }
    const bool heights = point->HasZ() && n->HasZ();
    const double rise = heights ? (n->Z() - point->Z()) / pieces : 0;
    int added = 0;
    for (int k = 1; k < pieces; ++k) {
        auto* copy = new RmPoint(*point);
        // The start point may itself end a gap or be selected; copies with those flags would open
        // new gaps in the piece or join the selection.
        copy->ClearItemFlag(VmItem::FlagHidden | VmItem::FlagSelected | VmItem::FlagCentre);
        copy->ClearCoordFlag(VmCoord::FlagArcSense);
        copy->Move(*n, k * step, tarn::axis::Plan);
        if (heights)
            copy->SetZ(point->Z() + k * rise);
        copy->RmData::SetFields(*Record(), RmData::MaskAllFields);
        copy->SetType(PointType());
        Add(copy, n);
        ++added;
    }
    if (added > 0)
        Invalidate();
    if (options & OptionModify)
        Modify();
    return added;
}

int RmLine::BreakLine(double step, unsigned int options) {
    if ((options & OptionSkipNine) && GetString(tarn::field::T1) == "9")
        return 0;
    int added = 0;
    for (RmPoint* p = First(); p != End();) {
        // Fetched before the insertion, so that the new points are not divided again.
        RmPoint* next = p->GetNext();
        added += BreakSegment(p, step, options);
        p = next;
    }
    return added;
}

void RmLineList::BreakArcs(double step, unsigned int options) {
    for (RmLine* line = First(); line != End();) {
        RmLine* next = line->GetNext();
        // A step of exactly 0 asks for chords instead of arcs, and a circle has none to leave, so
        // the whole line is removed. The successor was fetched before that.
        if (step == 0 && line->IsCircle()) {
            if (!((options & RmLine::OptionSkipNine) && line->GetString(tarn::field::T1) == "9")) {
                Remove(line, true);
                if (options & RmLine::OptionModify)
                    Modify();
            }
        } else {
            line->BreakArcs(step, options);
        }
        line = next;
    }
}

void RmLineList::BreakLines(double step, unsigned int options) {
    for (RmLine* line = First(); line != End(); line = line->GetNext())
        line->BreakLine(step, options);
}
