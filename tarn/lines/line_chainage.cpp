#include <cmath>
#include <utility>

#include "platform/cairn/convert.h"
#include "platform/fellbase/geometry.h"
#include "platform/fellbase/paint.h"
#include "tarn/base/constants.h"
#include "tarn/lines/line.h"

namespace {

constexpr double kTolerance = VmCoord::Tolerance;
// The offset while no candidate has been found.
constexpr double kNone = 1e100;
constexpr double kTwoPi = tool::Angle::TwoPi;
constexpr const char* kStartSection = "START_SECTION";

bool IsCentre(const RmPoint* p) {
    return p->HasItemFlag(VmItem::FlagCentre);
}

bool BothZ(unsigned int mask, const VmCoord& a, const VmCoord& b) {
    return (mask & tarn::axis::Z) && a.HasZ() && b.HasZ();
}

// One piece of a line: the straight piece start-end, or the arc from start around
// centre to end.
struct Piece {
    RmPoint* start = nullptr;
    RmPoint* centre = nullptr; // null: straight
    RmPoint* end = nullptr;
    double plan = 0;   // plan length
    double length = 0; // length under the mask
    double radius = 0; // arc only
    double sweep = 0;  // arc only, radians in the arc's sense
    double lead = 0;   // length of passed-over pieces right before this one
    int k = 1;         // arc only: +1 growing directions, -1 shrinking

    bool Arc() const { return centre != nullptr; }
};

// Walks the pieces of a line of at least two points once, in order. With plan
// only, pieces without plan length (upright pieces measured in space) are not
// handed out; their lengths go into the lead of the next piece, or into Tail()
// after the last.
class PieceWalk {
public:
    PieceWalk(const RmLine& line, unsigned int mask, bool planOnly)
        : line_(line), mask_(mask), planOnly_(planOnly), start_(line.First()),
          at_(line.First()->GetNext()) {}

    bool Next(Piece& piece) { return Step<true>(piece); }

    // The sum of the lengths of the pieces left that Next would hand out, in the
    // same order, without filling in the rest of each piece.
    double RestLength() {
        Piece piece;
        double length = 0;
        while (Step<false>(piece))
            length += piece.length;
        return length;
    }

    double Tail() const { return tail_; }

private:
    // The next piece; without full, only its length is set.
    template <bool full> bool Step(Piece& piece) {
        double lead = 0;
        while (at_ != line_.End()) {
            RmPoint* p = at_;
            if (IsCentre(p) && p != line_.Last()) {
                RmPoint* end = p->GetNext();
                double r = start_->Distance(*p, tarn::axis::Plan);
                double sweep = p->CentralAngle(*start_, *end).Get();
                if (r > kTolerance && r * sweep > kTolerance) {
                    const double plan = r * sweep;
                    piece.length = plan;
                    if (BothZ(mask_, *start_, *end)) {
                        double dz = end->Z() - start_->Z();
                        piece.length = std::sqrt(plan * plan + dz * dz);
                    }
                    if constexpr (full) {
                        piece.start = start_;
                        piece.centre = p;
                        piece.end = end;
                        piece.plan = plan;
                        piece.radius = r;
                        piece.sweep = sweep;
                        piece.lead = lead;
                        piece.k = p->ArcSense() ? -1 : 1;
                    }
                    start_ = end;
                    at_ = end->GetNext();
                    return true;
                }
                // No arc to speak of: the straight piece to its end.
                at_ = end;
                continue;
            }
            at_ = p->GetNext();
            // The distances of VmCoord, written out: this is the walk's hot path.
            const double dx = p->X() - start_->X(), dy = p->Y() - start_->Y();
            const double plan2 = dx * dx + dy * dy;
            const double plan = std::sqrt(plan2);
            double length = plan;
            if (BothZ(mask_, *start_, *p)) {
                const double dz = p->Z() - start_->Z();
                length = std::sqrt(plan2 + dz * dz);
            }
            if (length <= kTolerance)
                continue;
            if (planOnly_ && plan <= kTolerance) {
                lead += length;
                start_ = p;
                continue;
            }
            piece.length = length;
            if constexpr (full) {
                piece.start = start_;
                piece.centre = nullptr;
                piece.end = p;
                piece.plan = plan;
                piece.radius = piece.sweep = 0;
                piece.lead = lead;
                piece.k = 1;
            }
            start_ = p;
            return true;
        }
        tail_ += lead;
        return false;
    }

    const RmLine& line_;
    unsigned int mask_;
    bool planOnly_;
    RmPoint* start_;
    RmPoint* at_;
    double tail_ = 0;
};

// Sets the plan position of the point and, when both ends of the piece have Z,
// the height at fraction t between them.
void Place(RmAZPoint* point, double x, double y, const VmCoord& from, const VmCoord& to, double t) {
    point->Set(x, y);
    if (from.HasZ() && to.HasZ())
        point->SetZ(from.Z() + t * (to.Z() - from.Z()));
}

// The position at chainage along (under the mask, from the piece's start) and offset
// on the piece or on its straight extension.
void PlaceOn(RmAZPoint* point, const Piece& piece, double along, double offset) {
    const RmPoint& s = *piece.start;
    double t = along / piece.length;
    if (piece.Arc()) {
        const RmPoint& c = *piece.centre;
        double angle = c.Direction(s).Get() + piece.k * t * piece.sweep;
        double d = piece.radius - piece.k * offset;
        Place(point, c.X() + d * std::cos(angle), c.Y() + d * std::sin(angle), s, *piece.end, t);
        return;
    }
    double ux = 0, uy = 0;
    V_Unit(s, *piece.end, ux, uy);
    double a = t * piece.plan;
    Place(point, s.X() + a * ux - offset * uy, s.Y() + a * uy + offset * ux, s, *piece.end, t);
}

// What a position makes of one piece: its foot (or the arc's radial foot), and
// where it lies against the piece's ends. Offset and chainage are kept as
// numerator and denominator, so that a straight piece that does not win costs no
// division. Tangents point in the direction of travel; on a straight piece they
// are the piece's vector, not of unit length.
struct Probe {
    double offset = 0, offsetDivisor = 1; // signed offset
    double along = 0, alongDivisor = 1;   // chainage from the piece's start, under the mask
    bool inside = false;
    bool before = false;       // before the start
    bool after = false;        // past the end
    double inX = 0, inY = 0;   // tangent at the start
    double outX = 0, outY = 0; // tangent at the end

    // Nearer than the best offset so far.
    bool Beats(double best) const { return std::fabs(offset) < std::fabs(best) * offsetDivisor; }
    // The offset, 0 within the tolerance of the line.
    double Offset() const {
        double b = offset / offsetDivisor;
        return std::fabs(b) <= kTolerance ? 0 : b;
    }
    double Along() const { return along / alongDivisor; }
};

Probe Look(const Piece& piece, const VmCoord& at) {
    Probe pr;
    const RmPoint& s = *piece.start;
    const RmPoint& e = *piece.end;
    if (!piece.Arc()) {
        // V_Sab's frame, its divisions left until the piece wins.
        const double dx = e.X() - s.X(), dy = e.Y() - s.Y();
        const double px = at.X() - s.X(), py = at.Y() - s.Y();
        const double dot = px * dx + py * dy; // projection times the plan length
        const double plan2 = piece.plan * piece.plan;
        pr.offset = dx * py - dy * px;
        pr.offsetDivisor = piece.plan;
        pr.along = dot * piece.length;
        pr.alongDivisor = plan2;
        pr.before = dot < 0;
        pr.after = dot > plan2;
        pr.inside = !pr.before && !pr.after;
        pr.inX = pr.outX = dx, pr.inY = pr.outY = dy;
        return pr;
    }
    const RmPoint& c = *piece.centre;
    // As VmCoord::InsideSector: a position on the start radius may come out just
    // below 2 pi.
    double theta = c.CentralAngle(s, at).Get();
    if (kTwoPi - theta < 1e-12)
        theta = 0;
    pr.inside = theta <= piece.sweep + 1e-12;
    if (!pr.inside) {
        // Outside the sector the nearer end is the one nearer in angle.
        pr.after = theta - piece.sweep < kTwoPi - theta;
        pr.before = !pr.after;
    }
    pr.along = std::fmin(theta, piece.sweep) / piece.sweep * piece.length;
    pr.offset = piece.k * (piece.radius - c.Distance(at, tarn::axis::Plan));
    // The tangent turns the radius by a quarter in the arc's sense.
    double rx = 0, ry = 0;
    V_Unit(c, s, rx, ry);
    pr.inX = -piece.k * ry, pr.inY = piece.k * rx;
    V_Unit(c, e, rx, ry);
    pr.outX = -piece.k * ry, pr.outY = piece.k * rx;
    return pr;
}

double Cross(double ax, double ay, double bx, double by) {
    return ax * by - ay * bx;
}

// The best answer so far of GetAB.
struct Best {
    double a = 0;
    double b = kNone;
    RmPoint* result = nullptr;

    bool Better(double distance) const { return distance < std::fabs(b); }
};

// The position outside the corner at v, between a piece arriving with tangent in
// and one leaving with tangent out: the corner's chainage and the distance to it,
// signed by the outer side, which is right (-1) of a left turn and left of a right
// turn. Without a turn the side of the position against the arriving tangent
// decides, and a position on that line again counts left.
void TryCorner(Best& best, const VmCoord& at, const VmCoord& v, double chainage, double inX,
               double inY, double outX, double outY, RmPoint* result) {
    double d = at.Distance(v, tarn::axis::Plan);
    if (!best.Better(d))
        return;
    int side = 1;
    // The tangents need not be of unit length: the threshold scales with them.
    double turn = Cross(inX, inY, outX, outY);
    if (std::fabs(turn) > 1e-12 * std::hypot(inX, inY) * std::hypot(outX, outY)) {
        side = turn > 0 ? -1 : 1;
    } else {
        double c = Cross(inX, inY, at.X() - v.X(), at.Y() - v.Y());
        side = c < 0 ? -1 : 1;
    }
    best.a = chainage;
    best.b = d <= kTolerance ? 0 : side * d;
    best.result = result;
}

// The free end v of an open line where an arc starts or ends (tangent there): the
// side against the tangent, on it the outer side of the arc (-k).
void TryEnd(Best& best, const VmCoord& at, const VmCoord& v, double chainage, double tx, double ty,
            int k, RmPoint* result) {
    double d = at.Distance(v, tarn::axis::Plan);
    if (!best.Better(d))
        return;
    double c = Cross(tx, ty, at.X() - v.X(), at.Y() - v.Y());
    int side = c > 0 ? 1 : c < 0 ? -1 : -k;
    best.a = chainage;
    best.b = d <= kTolerance ? 0 : side * d;
    best.result = result;
}

} // namespace

double RmLine::GetStartSection(const double& def) const {
    const RmAttrib* attribute = End()->FindAttribute(kStartSection);
    if (!attribute)
        return def;
    return cairn::ConvertReal(End()->GetString(kStartSection), 0);
}

void RmLine::SetStartSection(const double& chainage) {
    End()->SetReal(kStartSection, chainage, 3);
    Invalidate();
}

double RmLine::CalcLength(unsigned int mask) const {
    if (IsCircle())
        return kTwoPi * First()->GetNext()->Distance(*First(), tarn::axis::Plan);
    if (count_ < 2)
        return 0;
    return PieceWalk(*this, mask, false).RestLength();
}

RmPoint* RmLine::GetXYZImpl(RmAZPoint* point, unsigned int mask) const {
    if (!point)
        return nullptr;
    const double start = GetStartSection(0);
    const double a = point->GetA() - start;
    if (IsCircle()) {
        const RmPoint* first = First();
        const RmPoint* centre = first->GetNext();
        double r = centre->Distance(*first, tarn::axis::Plan);
        double x = centre->X(), y = centre->Y();
        if (r > kTolerance) {
            int k = centre->ArcSense() ? -1 : 1;
            double angle = centre->Direction(*first).Get() + k * a / r;
            double d = r - k * point->GetB();
            x += d * std::cos(angle), y += d * std::sin(angle);
        }
        point->Set(x, y);
        if (first->HasZ())
            point->SetZ(first->Z());
        return Last();
    }
    if (count_ < 2)
        return nullptr;
    PieceWalk walk(*this, mask, false);
    Piece piece;
    if (!walk.Next(piece))
        return nullptr;
    const double b = point->GetB();
    if (a < 0) {
        if (piece.Arc())
            Place(point, First()->X(), First()->Y(), *First(), *First(), 0);
        else
            PlaceOn(point, piece, a, b);
        return First();
    }
    double r = 0;
    Piece last;
    do {
        if (a < r + piece.length) {
            PlaceOn(point, piece, a - r, b);
            return piece.end;
        }
        r += piece.length;
        last = piece;
    } while (walk.Next(piece));
    if (last.Arc())
        Place(point, last.end->X(), last.end->Y(), *last.end, *last.end, 0);
    else
        PlaceOn(point, last, a - (r - last.length), b);
    return Last();
}

RmPoint* RmLine::GetABImpl(RmAZPoint* point, unsigned int mask, double* length) const {
    if (!point)
        return nullptr;
    const VmCoord at = *point;
    const double start = GetStartSection(0);
    if (IsCircle()) {
        const RmPoint* first = First();
        const RmPoint* centre = first->GetNext();
        double r = centre->Distance(*first, tarn::axis::Plan);
        int k = centre->ArcSense() ? -1 : 1;
        double d = centre->Distance(at, tarn::axis::Plan);
        double a = r > kTolerance ? r * centre->CentralAngle(*first, at).Get() : 0;
        // A position on the first radius may come out a full turn on.
        if (a >= kTwoPi * r - kTolerance)
            a = 0;
        double b = k * (r - d);
        point->SetA(a + start);
        point->SetB(std::fabs(b) <= kTolerance ? 0 : b);
        if (length)
            *length = kTwoPi * r;
        return Last();
    }
    if (count_ < 2)
        return nullptr;

    const bool closed = Closed(3);
    PieceWalk walk(*this, mask, true);
    Best best;
    // The piece at hand and the one after it (to know the last piece), swapped.
    Piece pieces[2];
    Piece* piece = &pieces[0];
    Piece* next = &pieces[1];
    bool more = walk.Next(*piece);
    bool first = true;
    double r = 0;
    Probe prev, head;
    while (more) {
        more = walk.Next(*next);
        const bool last = !more;
        r += piece->lead;
        const Probe pr = Look(*piece, at);
        RmPoint* end = piece->end;
        if (!first) {
            if (prev.after && pr.before)
                TryCorner(best, at, *piece->start, r, prev.outX, prev.outY, pr.inX, pr.inY, end);
        } else if (!closed && piece->Arc() && pr.before) {
            TryEnd(best, at, *piece->start, r, pr.inX, pr.inY, piece->k, end);
        }
        bool takes = pr.inside;
        if (!piece->Arc() && !closed)
            takes = (!pr.before || first) && (!pr.after || last);
        if (takes && pr.Beats(best.b)) {
            best.a = r + pr.Along();
            best.b = pr.Offset();
            best.result = last && !closed && !piece->Arc() && pr.after ? End() : end;
        }
        if (last && !closed && piece->Arc() && pr.after)
            TryEnd(best, at, *piece->end, r + piece->length, pr.outX, pr.outY, piece->k, End());
        if (first)
            head = pr;
        r += piece->length;
        prev = pr;
        first = false;
        std::swap(piece, next);
    }
    r += walk.Tail();
    if (length)
        *length = r;
    if (!first && closed && prev.after && head.before)
        TryCorner(best, at, *Last(), r, prev.outX, prev.outY, head.inX, head.inY, Last());
    if (!best.result) {
        point->SetA(start);
        point->SetB(kNone);
        return nullptr;
    }
    point->SetA(best.a + start);
    point->SetB(best.b);
    return best.result;
}

int RmLine::Alignment(const VmCoord& at) const {
    RmAZPoint probe(0);
    probe.Set(at.X(), at.Y());
    if (!GetABImpl(&probe, tarn::axis::Plan))
        return 0;
    return probe.GetB() > 0 ? 1 : probe.GetB() < 0 ? -1 : 0;
}

RmPoint* RmLine::NearestSectionImpl(const VmCoord& at, double& dist, VmGraph* graph,
                                    unsigned int mask) const {
    if (count_ < 2)
        return nullptr;
    auto view = [graph](const VmCoord& c) { return graph ? graph->RotCoord(c) : c; };
    RmPoint* result = nullptr;
    unsigned int modeMask = 3;
    if ((mask & tarn::axis::Z) || (graph && graph->GetViewKind() != VmGraph::ViewPlan)) {
        dist = kNone;
        modeMask = (graph ? 3u : (mask & tarn::axis::Space)) | VmCoord::OptionSegment;
        VmCoord q = view(*First());
        for (RmPoint* p = First()->GetNext(); p != End(); p = p->GetNext()) {
            VmCoord c = view(*p);
            double d = at.Distance(q, c, modeMask);
            if (d < dist)
                dist = d, result = p;
            q = c;
        }
    } else if (IsCircle()) {
        VmCoord centre = view(*First()->GetNext());
        double radius = centre.Distance(view(*First()), 3);
        dist = std::fabs(centre.Distance(at, tarn::axis::Plan) - radius);
        return Last();
    } else {
        const VmCoord map = graph ? graph->RotMouse(at) : at;
        RmAZPoint probe(0);
        probe.Set(map.X(), map.Y());
        double length = 0;
        if (RmPoint* hit = GetABImpl(&probe, 3, &length)) {
            double e = std::fabs(probe.GetB());
            double a = probe.GetA() - GetStartSection(0);
            if (-e < a && a < length + e) {
                dist = e;
                result = hit == End() ? Last() : hit;
            }
        }
    }
    for (RmPoint* p : {First(), Last()}) {
        double d = at.Distance(view(*p), modeMask);
        if (d < dist)
            dist = d, result = p;
    }
    return result;
}
