#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "tarn/base/constants.h"
#include "tarn/lines/internal/box_sweep.h"
#include "tarn/lines/line.h"

namespace {

// A piece of a line: the straight piece start-end, or the arc from start around
// centre to end.
struct Piece {
    const RmPoint* start;
    const RmPoint* centre; // null: straight
    const RmPoint* end;
};

// The pieces in order: from the first point until a piece starts at the last point;
// after an arc the walk goes on at its end. A centre flag on the first or last point
// means nothing.
std::vector<Piece> Pieces(const RmLine& line) {
    std::vector<Piece> pieces;
    if (line.Amount() < 2)
        return pieces;
    const RmPoint* start = line.First();
    while (start != line.Last()) {
        const RmPoint* p = start->GetNext();
        if (line.IsCenter(p)) {
            pieces.push_back({start, p, p->GetNext()});
            start = p->GetNext();
        } else {
            pieces.push_back({start, nullptr, p});
            start = p;
        }
    }
    return pieces;
}

double Magnitude(const std::vector<Piece>& pieces) {
    double m = 0;
    for (const Piece& p : pieces)
        m = std::max(m, p.start->Magnitude(*p.end));
    return m;
}

// Plan box of a piece grown by the tolerance: an arc's box holds its ends and the
// points of its circle in the four axis directions that lie on the arc.
RmSweepBox PieceBox(const Piece& piece, int index, double tolerance) {
    const VmCoord &a = *piece.start, &b = *piece.end;
    RmSweepBox box{std::min(a.X(), b.X()), std::min(a.Y(), b.Y()), std::max(a.X(), b.X()),
                   std::max(a.Y(), b.Y()), index};
    if (piece.centre) {
        const VmCoord& c = *piece.centre;
        const double r = c.Distance(a, tarn::axis::Plan);
        const VmCoord extremes[] = {
            {c.X() + r, c.Y()}, {c.X(), c.Y() + r}, {c.X() - r, c.Y()}, {c.X(), c.Y() - r}};
        for (const VmCoord& e : extremes) {
            if (!e.InsideSector(a, c, b, tarn::axis::Plan))
                continue;
            box.minX = std::min(box.minX, e.X());
            box.maxX = std::max(box.maxX, e.X());
            box.minY = std::min(box.minY, e.Y());
            box.maxY = std::max(box.maxY, e.Y());
        }
    }
    box.minX -= tolerance, box.minY -= tolerance;
    box.maxX += tolerance, box.maxY += tolerance;
    return box;
}

std::vector<RmSweepBox> PieceBoxes(const std::vector<Piece>& pieces, double tolerance) {
    std::vector<RmSweepBox> boxes;
    boxes.reserve(pieces.size());
    for (std::size_t i = 0; i < pieces.size(); ++i)
        boxes.push_back(PieceBox(pieces[i], static_cast<int>(i), tolerance));
    return boxes;
}

// Pairs (piece of the first, piece of the second) whose boxes overlap, in the order
// of a walk of the first line's pieces and, for each, the second line's pieces.
std::vector<std::pair<int, int>> CandidatePairs(const std::vector<Piece>& first,
                                                const std::vector<Piece>& second,
                                                double tolerance) {
    std::vector<std::pair<int, int>> pairs;
    SweepPairs(PieceBoxes(first, tolerance), PieceBoxes(second, tolerance),
               [&pairs](int i, int j) { pairs.emplace_back(i, j); });
    std::sort(pairs.begin(), pairs.end());
    return pairs;
}

// The crossings of a piece of the first line with a piece of the second, as the
// piece operations of the base library find them, in their order of asking: for
// pieces with an arc the first crossing and then the second.
int PieceCrossings(const Piece& mine, const Piece& other, unsigned int mask, VmCoord found[2]) {
    const unsigned int bounded = mask | VmCoord::OptionSegment;
    const unsigned int second = VmCoord::OptionSecondCrossing;
    int count = 0;
    if (mine.centre && other.centre) {
        for (unsigned int option : {0u, second})
            if (found[count].InterArcArc(*mine.start, *mine.centre, *mine.end, *other.start,
                                         *other.centre, *other.end, bounded | option))
                ++count;
    } else if (mine.centre) {
        for (unsigned int option : {0u, second})
            if (found[count].InterLineArc(*other.start, *other.end, *mine.start, *mine.centre,
                                          *mine.end, bounded | VmCoord::OptionArcFirst | option))
                ++count;
    } else if (other.centre) {
        for (unsigned int option : {0u, second})
            if (found[count].InterLineArc(*mine.start, *mine.end, *other.start, *other.centre,
                                          *other.end, bounded | option))
                ++count;
    } else if (found[0].InterLineLine(*mine.start, *mine.end, *other.start, *other.end, bounded)) {
        count = 1;
    }
    return count;
}

// Where a crossing lies along a piece: the distance from the start along a segment,
// the sweep from the start along an arc.
double Along(const Piece& piece, const VmCoord& at) {
    if (!piece.centre)
        return at.Projection(*piece.start, *piece.end, tarn::axis::Plan);
    double sweep = piece.centre->CentralAngle(*piece.start, at, tarn::axis::Plan).Get();
    // A crossing just before the start by rounding sorts first.
    return sweep > tool::Angle::Pi +
                       piece.centre->CentralAngle(*piece.start, *piece.end, tarn::axis::Plan)
                               .Get() /
                           2
               ? sweep - tool::Angle::TwoPi
               : sweep;
}

} // namespace

bool RmLine::DivideCircle(int count) {
    if (!IsCircle() || count < 2)
        return false;
    RmPoint* first = First();
    RmPoint* centre = first->GetNext();
    const double r = centre->Distance(*first, tarn::axis::Plan);
    double direction = centre->Direction(*first).Get();
    double step = tool::Angle::TwoPi / count;
    if (!centre->ArcSense())
        step = -step;
    const VmCoord middle = static_cast<const VmCoord&>(*centre);
    // Each new point and a centre go right after the first point, so the points made
    // last come first and the directions run on in the arc's sense.
    for (int i = 1; i < count; ++i) {
        direction += step;
        VmCoord at = middle;
        at.ClearCoordFlag(VmCoord::FlagArcSense);
        at.Move(tool::Angle(direction), r, 0, tarn::axis::Plan);
        Add(new RmPoint(at, PointType()), first->GetNext());
        VmCoord copy = middle;
        copy.SetCoordFlags(middle.GetCoordFlags() & 0xFFFF);
        auto* arcCentre = new RmPoint(copy, PointType());
        arcCentre->SetItemFlag(VmItem::FlagSentinel);
        Add(arcCentre, first->GetNext());
    }
    RmData fields(*Record());
    SetFields(fields, MaskLineFields, 0);
    Invalidate();
    return true;
}

bool RmLine::Intersects(const RmLine* other, VmCoord& crossing) const {
    if (!other || count_ < 2 || other->Amount() < 2)
        return false;
    if (!const_cast<RmLine*>(this)->GetArea(nullptr).Overlaps(
            const_cast<RmLine*>(other)->GetArea(nullptr)))
        return false;
    // Circles are searched as two arcs, on copies.
    std::unique_ptr<RmLine> mineCopy, otherCopy;
    const RmLine* mine = this;
    if (IsCircle()) {
        mineCopy = std::make_unique<RmLine>(*this);
        mineCopy->DivideCircle(2);
        mine = mineCopy.get();
    }
    if (other->IsCircle()) {
        otherCopy = std::make_unique<RmLine>(*other);
        otherCopy->DivideCircle(2);
        other = otherCopy.get();
    }
    const std::vector<Piece> a = Pieces(*mine), b = Pieces(*other);
    const double tolerance = VmCoord::ToleranceAt(std::max(Magnitude(a), Magnitude(b)));
    for (const auto& [i, j] : CandidatePairs(a, b, tolerance)) {
        VmCoord found[2];
        if (PieceCrossings(a[static_cast<std::size_t>(i)], b[static_cast<std::size_t>(j)], 7,
                           found) > 0) {
            crossing = found[0];
            return true;
        }
    }
    return false;
}

int RmLine::Intersections(const RmLine* other, unsigned int) {
    if (!other || count_ < 2 || other->Amount() < 2)
        return 0;
    if (!GetArea(nullptr).Overlaps(const_cast<RmLine*>(other)->GetArea(nullptr)))
        return 0;
    if (IsCircle()) {
        // A circle farther from the other line than its radius is not crossed.
        const RmPoint* centre = First()->GetNext();
        RmAZPoint probe(static_cast<const VmCoord&>(*centre), 0, 0);
        if (other->GetAB(&probe, tarn::axis::Plan) &&
            centre->Distance(*First(), tarn::axis::Plan) < std::fabs(probe.GetB()))
            return 0;
        DivideCircle(2);
    }
    std::unique_ptr<RmLine> otherCopy;
    if (other->IsCircle()) {
        otherCopy = std::make_unique<RmLine>(*other);
        otherCopy->DivideCircle(2);
        other = otherCopy.get();
    }
    const std::vector<Piece> mine = Pieces(*this), theirs = Pieces(*other);
    const double tolerance = VmCoord::ToleranceAt(std::max(Magnitude(mine), Magnitude(theirs)));
    const auto pairs = CandidatePairs(mine, theirs, tolerance);

    // All crossings of one piece are gathered, ordered along it and put in at once;
    // the pieces are the line's pieces before any point was added, so a crossing is
    // never looked for again on a piece that starts at it.
    struct Crossing {
        double along;
        VmCoord at;
    };
    std::vector<Crossing> crossings;
    int added = 0;
    for (std::size_t k = 0; k < pairs.size();) {
        const std::size_t i = static_cast<std::size_t>(pairs[k].first);
        const Piece& piece = mine[i];
        const unsigned int mask = 7 & piece.start->GetCoordFlags() & piece.end->GetCoordFlags();
        crossings.clear();
        for (; k < pairs.size() && static_cast<std::size_t>(pairs[k].first) == i; ++k) {
            VmCoord found[2];
            const int n = PieceCrossings(piece, theirs[static_cast<std::size_t>(pairs[k].second)],
                                         mask, found);
            for (int f = 0; f < n; ++f) {
                const VmCoord& at = found[f];
                if (at.Distance(*piece.start, tarn::axis::Plan) <= tolerance ||
                    at.Distance(*piece.end, tarn::axis::Plan) <= tolerance)
                    continue;
                crossings.push_back({Along(piece, at), at});
            }
        }
        std::sort(crossings.begin(), crossings.end(),
                  [](const Crossing& x, const Crossing& y) { return x.along < y.along; });
        RmPoint* end = const_cast<RmPoint*>(piece.end);
        const VmCoord* previous = nullptr;
        for (const Crossing& c : crossings) {
            // The same place found on two pieces of the other line (its vertex).
            if (previous && c.at.Distance(*previous, tarn::axis::Plan) <= tolerance)
                continue;
            previous = &c.at;
            auto* point = new RmPoint(c.at, PointType());
            if (!piece.centre && IsGapPoint(end))
                point->SetItemFlag(VmItem::FlagHidden); // both halves stay a gap
            Add(point, end);
            if (piece.centre) {
                auto* copy = new RmPoint(*piece.centre);
                copy->SetType(PointType());
                Add(copy, end);
            }
            ++added;
        }
    }
    if (added > 0)
        Invalidate();
    return added;
}

bool RmLine::Overlaps(const RmLine* other, const double& tolerance) const {
    if (!other || count_ < 2 || other->Amount() < 2)
        return false;
    if (!const_cast<RmLine*>(this)->GetArea(nullptr).Overlaps(
            const_cast<RmLine*>(other)->GetArea(nullptr)))
        return false;
    // Segments from point to point, centres taken as ordinary points, and the
    // closing piece of an open boundary, which bounds its area as well.
    auto segments = [](const RmLine& line) {
        std::vector<Piece> pieces;
        for (const RmPoint* p = line.First(); p != line.Last(); p = p->GetNext())
            pieces.push_back({p, nullptr, p->GetNext()});
        if (line.Amount() > 2 && !line.Closed(3))
            pieces.push_back({line.Last(), nullptr, line.First()});
        return pieces;
    };
    const std::vector<Piece> a = segments(*this), b = segments(*other);
    const double near =
        std::max(tolerance, VmCoord::ToleranceAt(std::max(Magnitude(a), Magnitude(b))));
    bool crossed = false;
    SweepPairs(PieceBoxes(a, near), PieceBoxes(b, near), [&](int i, int j) {
        if (crossed)
            return;
        const Piece& s = a[static_cast<std::size_t>(i)];
        const Piece& t = b[static_cast<std::size_t>(j)];
        VmCoord at;
        if (!at.Intersection(*s.start, *s.end, *t.start, *t.end, 3 | VmCoord::OptionSegment))
            return;
        for (const RmPoint* end : {s.start, s.end, t.start, t.end})
            if (at.Distance(*end, tarn::axis::Plan) <= near)
                return;
        crossed = s.start->Distance(*t.start, *t.end, tarn::axis::Plan) > near ||
                  t.start->Distance(*s.start, *s.end, tarn::axis::Plan) > near;
    });
    if (crossed)
        return true;
    const VmCoord mine = InsidePoint(false, tarn::axis::Space);
    if (mine.HasXY() && other->Inside(mine, tolerance))
        return true;
    const VmCoord theirs = other->InsidePoint(false, tarn::axis::Space);
    return theirs.HasXY() && Inside(theirs, tolerance);
}
