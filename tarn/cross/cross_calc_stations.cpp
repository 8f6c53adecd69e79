// Stations of an alignment line and the cross sections cut at them.
#include <cmath>
#include <memory>
#include <vector>

#include "platform/fellbase/control.h"
#include "tarn/base/constants.h"
#include "tarn/cross/cross.h"
#include "tarn/cross/crosscutter.h"
#include "tarn/cross/crosslist.h"
#include "tarn/lines/line.h"

namespace {

constexpr unsigned int kPlan = tarn::axis::Plan;
constexpr double kTolerance = VmCoord::Tolerance;
constexpr double kHalfPi = 1.5707963267948966;
// A chainage this near a bound counts as on it.
constexpr double kBound = 0.001;
// A station this near a vertex lies on the vertex.
constexpr double kOnVertex = 1e-6;

// A piece of the alignment with its start chainage and length in plan: straight
// from start to end, or an arc around centre.
struct Piece {
    const RmPoint* start;
    const RmPoint* centre; // null: straight
    const RmPoint* end;
    double from = 0, length = 0;
    double radius = 0; // arc: plan radius; k +1 for growing directions, -1 shrinking
    int k = 1;

    // The direction of travel at the distance s from the start of the piece.
    tool::Angle Tangent(double s) const {
        if (!centre)
            return start->Direction(*end);
        const double radial = centre->Direction(*start).Get() + k * s / radius;
        return tool::Angle(radial + k * kHalfPi).Normalize();
    }

    VmCoord At(double s) const {
        VmCoord at;
        if (!centre) {
            const double t = length > 0 ? s / length : 0;
            at.Set(start->X() + t * (end->X() - start->X()),
                   start->Y() + t * (end->Y() - start->Y()));
        } else {
            const double radial = centre->Direction(*start).Get() + k * s / radius;
            at.Set(centre->X() + radius * std::cos(radial),
                   centre->Y() + radius * std::sin(radial));
        }
        if (start->HasZ() && end->HasZ())
            at.SetZ(start->Z() + (length > 0 ? s / length : 0) * (end->Z() - start->Z()));
        return at;
    }
};

// The pieces of the line as its chainage counts them: arcs at centres that are
// neither the first nor the last point, straight pieces between other points;
// pieces not longer than 1e-9 in plan are passed over, and an arc without radius or
// sweep counts as the straight piece to its end.
std::vector<Piece> Pieces(const RmLine& line) {
    std::vector<Piece> pieces;
    if (line.Amount() < 2)
        return pieces;
    double chainage = line.GetStartSection(0);
    const RmPoint* start = line.First();
    const RmPoint* at = start->GetNext();
    while (at != line.End()) {
        const RmPoint* p = at;
        if (p->HasItemFlag(VmItem::FlagCentre) && p != line.Last()) {
            const RmPoint* end = p->GetNext();
            const double r = start->Distance(*p, kPlan);
            const double sweep = p->CentralAngle(*start, *end).Get();
            if (r > kTolerance && r * sweep > kTolerance) {
                Piece piece{start, p, end};
                piece.from = chainage;
                piece.length = r * sweep;
                piece.radius = r;
                piece.k = p->ArcSense() ? -1 : 1;
                pieces.push_back(piece);
                chainage += piece.length;
                start = end;
                at = end->GetNext();
                continue;
            }
            at = end;
            continue;
        }
        at = p->GetNext();
        const double length = start->Distance(*p, kPlan);
        if (length <= kTolerance)
            continue;
        Piece piece{start, nullptr, p};
        piece.from = chainage;
        piece.length = length;
        pieces.push_back(piece);
        chainage += length;
        start = p;
    }
    return pieces;
}

} // namespace

void RmCrossCutter::ChainageRange(const RmLine& alignment, double& first, double& last) {
    first = alignment.GetStartSection(0);
    last = first;
    for (const Piece& piece : Pieces(alignment))
        last = piece.from + piece.length;
}

namespace {

// The station at a chainage of the alignment's pieces; see RmCrossCutter::StationAt.
bool StationOn(const std::vector<Piece>& pieces, double chainage, RmCrossCutter::Station& station) {
    if (pieces.empty())
        return false;
    const double first = pieces.front().from;
    const double last = pieces.back().from + pieces.back().length;
    if (!(chainage >= first - kBound && chainage <= last + kBound))
        return false;
    const double c = std::clamp(chainage, first, last);
    // The first piece that reaches c (the last one for c at the very end).
    const auto reaching = std::partition_point(
        pieces.begin(), pieces.end() - 1, [c](const Piece& p) { return c > p.from + p.length; });
    const std::size_t i = static_cast<std::size_t>(reaching - pieces.begin());
    const Piece& piece = pieces[i];
    const double s = std::clamp(c - piece.from, 0.0, piece.length);
    tool::Angle travel = piece.Tangent(s);
    // On a vertex between two pieces: the bisector of their directions.
    const Piece* before = nullptr;
    const Piece* after = nullptr;
    if (s <= kOnVertex && i > 0)
        before = &pieces[i - 1], after = &piece;
    else if (piece.length - s <= kOnVertex && i + 1 < pieces.size())
        before = &piece, after = &pieces[i + 1];
    if (before) {
        const tool::Angle in = before->Tangent(before->length);
        const tool::Angle out = after->Tangent(0);
        travel = tool::Angle(in.Get() + out.Difference(in) / 2).Normalize();
    }
    station.chainage = chainage;
    station.at = piece.At(s);
    station.direction = tool::Angle(travel.Get() + kHalfPi).Normalize();
    return true;
}

} // namespace

bool RmCrossCutter::StationAt(const RmLine& alignment, double chainage, Station& station) {
    return StationOn(Pieces(alignment), chainage, station);
}

struct RmCrossCutter::Stations::Impl {
    std::vector<Piece> pieces;
};

RmCrossCutter::Stations::Stations(const RmLine& alignment)
    : impl_(std::make_unique<Impl>(Impl{Pieces(alignment)})) {}

RmCrossCutter::Stations::~Stations() = default;

bool RmCrossCutter::Stations::At(double chainage, Station& station) const {
    return StationOn(impl_->pieces, chainage, station);
}

std::vector<double> RmCrossCutter::Chainages(double first, double last, double interval,
                                             double from, double to, std::size_t limit,
                                             bool& tooMany) {
    tooMany = false;
    std::vector<double> chainages;
    if (!(interval > 0) || !std::isfinite(interval))
        return chainages;
    const double low = std::max(first, from), high = std::min(last, to);
    if (!(low <= high + 2 * kBound))
        return chainages;
    const double k0 = std::ceil((low - first - kBound) / interval);
    const double k1 = std::floor((high - first + kBound) / interval);
    if (!(k1 >= k0))
        return chainages;
    if (k1 - k0 + 1 > static_cast<double>(limit)) {
        tooMany = true;
        return chainages;
    }
    for (double k = std::max(k0, 0.0); k <= k1; k += 1)
        chainages.push_back(first + k * interval);
    return chainages;
}

int RmCrossCutter::CutAlong(const RmLine& alignment, const std::vector<double>& chainages,
                            double left, double right, double distance, const std::string& code,
                            RmCrossList& list, VmControl* control) const {
    int added = 0;
    // The pieces once for all stations, not once per station.
    const std::vector<Piece> pieces = Pieces(alignment);
    for (double chainage : chainages) {
        if (control)
            control->Step(-1, {});
        Station station;
        if (!StationOn(pieces, chainage, station))
            continue;
        auto cross = std::make_unique<RmCross>();
        RmSection section;
        section.VmCoord::Set(station.at, tarn::axis::Space);
        section.SetA(chainage);
        section.SetDirection(station.direction);
        section.SetLeft(-left);
        section.SetRight(right);
        cross->SetSection(section);
        VmCoord p1 = station.at, p2 = station.at;
        p1.Move(station.direction, -left, 0, kPlan);
        p2.Move(station.direction, right, 0, kPlan);
        Cut(*cross, p1, p2, distance, code, -left);
        for (RmProfile* profile = cross->First(); profile != cross->End();) {
            RmProfile* next = profile->GetNext();
            if (profile->Amount() == 0)
                cross->Remove(profile, true);
            profile = next;
        }
        list.Add(cross.release());
        ++added;
    }
    return added;
}
