// The line geometry side by side with GEOS on the shared random shapes, wherever the
// two define the same thing. Each test prints a tally: cases compared, cases left out
// and differences explained (each with its reason), and the first unexplained
// differences in full. Equal means within 1e-9 relative: of the value for lengths and
// areas, of the shape's size (the diagonal of its extent) for positions and offsets,
// which may be near zero.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/geos_shapes.h"
#include "support/random_lines.h"

using namespace tarn::test;

namespace {

constexpr double kRelative = 1e-9;

std::string Where(const RandomShape& s) {
    static const char* const kinds[] = {
        "star ring", "monotone grid ring", "random ring", "grid ring", "walk", "zigzag"};
    std::ostringstream os;
    os << "shape " << s.index << " (" << kinds[static_cast<int>(s.kind)] << ", " << s.xy.size()
       << " vertices" << (s.closed ? ", closed" : "") << (s.survey ? ", survey coordinates" : "")
       << ")";
    return os.str();
}

std::string Text(ShapeXY p) {
    std::ostringstream os;
    os.precision(17);
    os << '(' << p.x << ", " << p.y << ')';
    return os.str();
}

// Counts of one comparison, printed when the test ends.
class Tally {
public:
    explicit Tally(std::string what) : what_(std::move(what)) {}
    Tally(const Tally&) = delete;
    Tally& operator=(const Tally&) = delete;
    ~Tally() {
        std::cout << "[ tally    ] " << what_ << ": " << compared_ << " compared, " << differ_
                  << " differ";
        for (const auto& [reason, count] : explained_)
            std::cout << "\n[ tally    ]   " << count << " differ, explained: " << reason;
        for (const auto& [reason, count] : excluded_)
            std::cout << "\n[ tally    ]   " << count << " left out: " << reason;
        std::cout << '\n';
    }
    void Compared() { ++compared_; }
    void Excluded(const std::string& reason) { ++excluded_[reason]; }
    void Explained(const std::string& reason) { ++explained_[reason]; }
    // Counts an unexplained difference; true for the first ones, to be shown in full.
    bool Differs() { return ++differ_ <= 10; }
    long Differences() const { return differ_; }

private:
    std::string what_;
    long compared_ = 0;
    long differ_ = 0;
    std::map<std::string, long> explained_;
    std::map<std::string, long> excluded_;
};

bool Near(double a, double b, double scale) {
    return std::abs(a - b) <= kRelative * scale;
}

// GEOS answers 2 for an exception from a predicate, 0 for an error from the calls
// that deliver a number.
bool Answer(const GeosContext& geos, char answer) {
    if (answer == 2)
        throw std::runtime_error("GEOS: " + geos.LastError());
    return answer == 1;
}
void Check(const GeosContext& geos, int ok) {
    if (!ok)
        throw std::runtime_error("GEOS: " + geos.LastError());
}

double SegmentDistance(ShapeXY p, ShapeXY a, ShapeXY b) {
    const double dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
    double t = l2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / l2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// The pieces of the ring's boundary, the closing piece included.
template <class Visit> void ForEachRingPiece(const RandomShape& s, Visit visit) {
    const std::size_t n = s.RingCount();
    for (std::size_t k = 0; k < n; ++k)
        visit(s.xy[k], s.xy[(k + 1) % n]);
}

// Exactly on a piece: GEOS's orientation is exact (it falls back to higher precision
// when the double result is in doubt).
bool OnPiece(const GeosContext& geos, const RandomShape& s, ShapeXY p) {
    bool on = false;
    ForEachRingPiece(s, [&](ShapeXY a, ShapeXY b) {
        on = on || (GEOSOrientationIndex_r(geos, a.x, a.y, b.x, b.y, p.x, p.y) == 0 &&
                    std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) &&
                    std::min(a.y, b.y) <= p.y && p.y <= std::max(a.y, b.y));
    });
    return on;
}

// Off every piece, but nearer to one than a few units in the last place of the
// coordinates: which side it lies on is decided below the coordinates' resolution.
bool WithinRoundingOfPiece(const RandomShape& s, ShapeXY p) {
    const double rounding = 16 * DBL_EPSILON * std::max({std::abs(p.x), std::abs(p.y), s.size});
    double nearest = INFINITY;
    ForEachRingPiece(
        s, [&](ShapeXY a, ShapeXY b) { nearest = std::min(nearest, SegmentDistance(p, a, b)); });
    return nearest <= rounding;
}

TEST(GeosCompare, InsideAgreesWithPreparedIntersects) {
    GeosContext geos;
    Tally tally("Inside(p, 0) against GEOSPreparedIntersects, every ring");
    for (int i = 0; i < kRandomShapeCount; ++i) {
        const RandomShape s = MakeRandomShape(i);
        if (!s.ring)
            continue;
        const auto line = MakeRmLine(s);
        const GeosGeometry polygon = MakeGeosPolygon(geos, s);
        const GeosPrepared prepared(GEOSPrepare_r(geos, polygon.get()), GeosDeleter{geos});
        for (const ShapeProbe probe : InsideProbes(s)) {
            const ShapeXY p = probe.at;
            const bool ours = line->Inside(VmCoord(p.x, p.y), 0);
            const GeosGeometry point = MakeGeosPoint(geos, p);
            // Intersects, not contains: a position on the boundary is inside for both.
            // For a ring that crosses itself GEOS counts crossings of a ray (even-odd),
            // as the library does, so every ring is compared.
            const bool theirs =
                Answer(geos, GEOSPreparedIntersects_r(geos, prepared.get(), point.get()));
            tally.Compared();
            // Both decide exactly, "on a piece" and on which side of a piece the
            // position lies, so they must agree also halfway along a piece, where the
            // rounded midpoint lies on it or a fraction of a unit in the last place
            // beside it.
            if (ours == theirs)
                continue;
            if (tally.Differs())
                ADD_FAILURE() << Where(s) << ": " << Text(p) << " inside " << ours << ", GEOS "
                              << theirs << (OnPiece(geos, s, p) ? " (exactly on a piece)" : "")
                              << (WithinRoundingOfPiece(s, p) ? " (within rounding of a piece)"
                                                              : "");
        }
    }
    EXPECT_EQ(tally.Differences(), 0);
}

TEST(GeosCompare, AreaAgreesWithGeosArea) {
    GeosContext geos;
    Tally area("|CalcArea| against GEOSArea, every ring");
    Tally sign("sign of CalcArea(1) against GEOSCoordSeq_isCCW, simple rings");
    for (int i = 0; i < kRandomShapeCount; ++i) {
        const RandomShape s = MakeRandomShape(i);
        if (!s.ring)
            continue;
        const auto line = MakeRmLine(s);
        const GeosGeometry polygon = MakeGeosPolygon(geos, s);
        const double ours = line->CalcArea(0), withSign = line->CalcArea(1);
        double theirs = 0;
        Check(geos, GEOSArea_r(geos, polygon.get(), &theirs));
        // GEOS takes the absolute shoelace sum of the ring, also for a ring that
        // crosses itself (where loops of opposite turn cancel), as CalcArea does. The
        // floor is far below the rounding of a sum of up to 1,000 terms of the size's
        // square, and far above the rounding of both.
        area.Compared();
        if (!Near(ours, theirs, std::max(ours, theirs) + 1e-3 * s.size * s.size) && area.Differs())
            ADD_FAILURE() << Where(s) << ": area " << ours << ", GEOS " << theirs;
        if (!Near(std::abs(withSign), ours, ours) && area.Differs())
            ADD_FAILURE() << Where(s) << ": CalcArea(1) " << withSign << " but CalcArea(0) "
                          << ours;
        if (!s.simple) {
            // isCCW reads the turn at one extreme vertex: for a ring that crosses
            // itself it says nothing about the sign of the summed area.
            sign.Excluded("rings that cross themselves");
            continue;
        }
        const GEOSGeometry* shell = GEOSGetExteriorRing_r(geos, polygon.get());
        char ccw = 0;
        Check(geos, GEOSCoordSeq_isCCW_r(geos, GEOSGeom_getCoordSeq_r(geos, shell), &ccw));
        sign.Compared();
        if ((withSign > 0) != (ccw == 1) && sign.Differs())
            ADD_FAILURE() << Where(s) << ": CalcArea(1) " << withSign << ", GEOS counterclockwise "
                          << int(ccw);
    }
    EXPECT_EQ(area.Differences(), 0);
    EXPECT_EQ(sign.Differences(), 0);
}

// The centroid of a simple ring from the shoelace terms, relative to the first
// vertex (the differences are exact) and summed in long double.
ShapeXY ReferenceCentroid(const RandomShape& s) {
    const ShapeXY o = s.xy.front();
    long double area = 0, mx = 0, my = 0;
    ForEachRingPiece(s, [&](ShapeXY a, ShapeXY b) {
        const long double ax = a.x - o.x, ay = a.y - o.y, bx = b.x - o.x, by = b.y - o.y;
        const long double cross = ax * by - bx * ay;
        area += cross, mx += (ax + bx) * cross, my += (ay + by) * cross;
    });
    return {o.x + static_cast<double>(mx / (3 * area)), o.y + static_cast<double>(my / (3 * area))};
}

TEST(GeosCompare, WeightCenterAgreesWithCentroid) {
    GeosContext geos;
    Tally tally("WeightCenter(3) against GEOSGetCentroid, simple rings");
    for (int i = 0; i < kRandomShapeCount; ++i) {
        const RandomShape s = MakeRandomShape(i);
        if (!s.ring)
            continue;
        if (!s.simple) {
            // For a ring that crosses itself GEOS weights by the signed shoelace terms,
            // so loops of opposite turn cancel; WeightCenter splits the loops at the
            // crossings and weights each by its absolute area. They define different
            // things.
            tally.Excluded("rings that cross themselves (different definitions)");
            continue;
        }
        const auto line = MakeRmLine(s);
        const VmCoord ours = line->WeightCenter(3);
        const GeosGeometry polygon = MakeGeosPolygon(geos, s);
        const GeosGeometry centroid = Own(geos, GEOSGetCentroid_r(geos, polygon.get()));
        ShapeXY theirs{};
        GEOSGeomGetX_r(geos, centroid.get(), &theirs.x);
        GEOSGeomGetY_r(geos, centroid.get(), &theirs.y);
        tally.Compared();
        auto near = [&](ShapeXY p, ShapeXY q) {
            return Near(p.x, q.x, s.size) && Near(p.y, q.y, s.size);
        };
        const ShapeXY mine{ours.X(), ours.Y()};
        if (ours.HasX() && ours.HasY() && near(mine, theirs))
            continue;
        // GEOS sums the triangles' centres at the coordinates' full magnitude: at
        // survey coordinates a ring of a few metres loses several units in the last
        // place, more than 1e-9 of its size. Explained when the library agrees with
        // the centroid taken relative to the first vertex in extended precision.
        if (ours.HasX() && ours.HasY() && near(mine, ReferenceCentroid(s))) {
            tally.Explained("GEOS's centroid is off by rounding at the coordinates' magnitude; "
                            "the library agrees with an extended-precision reference");
            continue;
        }
        if (tally.Differs())
            ADD_FAILURE() << Where(s) << ": weight centre " << Text({ours.X(), ours.Y()})
                          << (ours.HasXY() ? "" : " (none)") << ", GEOS " << Text(theirs);
    }
    EXPECT_EQ(tally.Differences(), 0);
}

TEST(GeosCompare, LengthAgreesWithGeosLength) {
    GeosContext geos;
    Tally tally("CalcLength(3) against GEOSLength, every shape as a line");
    for (int i = 0; i < kRandomShapeCount; ++i) {
        const RandomShape s = MakeRandomShape(i);
        const auto line = MakeRmLine(s);
        const GeosGeometry geosLine = MakeGeosLine(geos, s);
        const double ours = line->CalcLength(3);
        double theirs = 0;
        Check(geos, GEOSLength_r(geos, geosLine.get(), &theirs));
        tally.Compared();
        if (!Near(ours, theirs, theirs) && tally.Differs())
            ADD_FAILURE() << Where(s) << ": length " << ours << ", GEOS " << theirs;
    }
    EXPECT_EQ(tally.Differences(), 0);
}

// The perpendicular distance to the line through the end piece, when the position
// lies beyond that end (before the first point, or past the last); infinite
// otherwise.
double ExtensionDistance(ShapeXY p, ShapeXY end, ShapeXY inner) {
    const double dx = end.x - inner.x, dy = end.y - inner.y;
    if ((p.x - end.x) * dx + (p.y - end.y) * dy <= 0)
        return INFINITY;
    return std::abs((p.x - inner.x) * dy - (p.y - inner.y) * dx) / std::hypot(dx, dy);
}

// Running length at each vertex.
std::vector<double> Chainages(const RandomShape& s) {
    std::vector<double> at(s.xy.size(), 0.0);
    for (std::size_t k = 1; k < s.xy.size(); ++k)
        at[k] = at[k - 1] + std::hypot(s.xy[k].x - s.xy[k - 1].x, s.xy[k].y - s.xy[k - 1].y);
    return at;
}

// A nearest position on the line: the piece it lies on and whether it is the
// piece's first vertex, a corner (then the piece is the one that starts there).
struct Foot {
    std::size_t piece;
    bool corner;
};

// The nearest position at the chainage along, as GEOS found it at foot.
Foot FootAt(const RandomShape& s, const std::vector<double>& chainages, double along,
            ShapeXY foot) {
    const std::size_t last = s.xy.size() - 2; // the last piece
    std::size_t k = static_cast<std::size_t>(
        std::upper_bound(chainages.begin(), chainages.end(), along) - chainages.begin());
    k = std::min(k == 0 ? 0 : k - 1, last);
    if (k < last && s.xy[k + 1] == foot)
        return {k + 1, true};
    return {k, k > 0 && s.xy[k] == foot};
}

TEST(GeosCompare, ChainageAndOffsetAgreeWithProjectAndDistance) {
    GeosContext geos;
    Tally chainage("GetAB(3) A and |B| against GEOSProject and GEOSDistance, every shape");
    Tally side("sign of B against GEOSOrientationIndex of the nearest piece");
    for (int i = 0; i < kRandomShapeCount; ++i) {
        const RandomShape s = MakeRandomShape(i);
        const auto line = MakeRmLine(s);
        const GeosGeometry geosLine = MakeGeosLine(geos, s);
        const std::vector<double> chainages = Chainages(s);
        const double length = chainages.back();
        const ShapeXY first = s.xy.front(), last = s.xy.back();
        for (const ShapeXY p : NearProbes(s)) {
            const GeosGeometry point = MakeGeosPoint(geos, p);
            const double along = GEOSProject_r(geos, geosLine.get(), point.get());
            double distance = 0;
            Check(geos, GEOSDistance_r(geos, geosLine.get(), point.get(), &distance));
            const GeosSequence nearest(GEOSNearestPoints_r(geos, geosLine.get(), point.get()),
                                       GeosDeleter{geos});
            ShapeXY foot{};
            GEOSCoordSeq_getXY_r(geos, nearest.get(), 0, &foot.x, &foot.y);
            // GEOS clamps at the ends; the library extends an open line along its end
            // pieces, and a closed line has its chainage 0 and its full length at the
            // same point.
            if (foot == first || foot == last) {
                chainage.Excluded("nearest position at an end of the line");
                continue;
            }
            if (!s.closed && (ExtensionDistance(p, first, s.xy[1]) <= distance ||
                              ExtensionDistance(p, last, s.xy[s.xy.size() - 2]) <= distance)) {
                chainage.Excluded("an end piece, extended, passes nearer than the line");
                continue;
            }
            RmAZPoint az(VmCoord(p.x, p.y), 0, 0.0);
            const RmPoint* piece = line->GetAB(&az, 3);
            const double a = az.GetA(), b = az.GetB();
            chainage.Compared();
            if (!piece || !Near(std::abs(b), distance, s.size)) {
                if (chainage.Differs())
                    ADD_FAILURE() << Where(s) << ": " << Text(p) << " B " << b
                                  << (piece ? "" : " (no piece)") << ", GEOS distance " << distance;
                continue;
            }
            Foot at = FootAt(s, chainages, along, foot);
            if (!Near(a, along, length)) {
                // A line that passes the same place more than once (whole-number rings
                // run along the same lattice pieces, forth and back) has more than one
                // nearest position: each side may take another one. Explained when the
                // library's chainage is that of another nearest position.
                bool tie = false;
                for (std::size_t k = 0; k + 1 < s.xy.size() && !tie; ++k) {
                    const ShapeXY from = s.xy[k], to = s.xy[k + 1];
                    if (SegmentDistance(p, from, to) > distance + kRelative * s.size)
                        continue;
                    const double dx = to.x - from.x, dy = to.y - from.y;
                    const double t = std::clamp(((p.x - from.x) * dx + (p.y - from.y) * dy) /
                                                    (dx * dx + dy * dy),
                                                0.0, 1.0);
                    if (Near(a, chainages[k] + t * (chainages[k + 1] - chainages[k]), length)) {
                        tie = true;
                        at = t == 1 && k + 2 < s.xy.size() ? Foot{k + 1, true}
                                                           : Foot{k, k > 0 && t == 0};
                    }
                }
                if (!tie) {
                    if (chainage.Differs())
                        ADD_FAILURE() << Where(s) << ": " << Text(p) << " A " << a << " B " << b
                                      << ", GEOS along " << along << " distance " << distance;
                    continue;
                }
                chainage.Explained("the line passes its nearest place more than once: the "
                                   "library takes another of the nearest positions");
            }
            const ShapeXY from = s.xy[at.piece], to = s.xy[at.piece + 1];
            const int theirs = GEOSOrientationIndex_r(geos, from.x, from.y, to.x, to.y, p.x, p.y);
            const int ours = (b > 0) - (b < 0);
            if (std::abs(b) <= VmCoord::Tolerance) {
                // Within 1e-9 of the line the library's offset is 0 by definition.
                side.Excluded("within 1e-9 of the line");
                continue;
            }
            side.Compared();
            if (ours == theirs)
                continue;
            if (at.corner) {
                // Beyond a turn sharper than a right angle, a position outside the
                // corner can lie on the other side of the next piece than of the
                // previous one. The library then signs B by the outer side of the
                // corner (against the turn), which is the side of the boundary the
                // position is on.
                const ShapeXY before = s.xy[at.piece - 1];
                const int turn =
                    GEOSOrientationIndex_r(geos, before.x, before.y, from.x, from.y, to.x, to.y);
                if (turn != 0 && ours == -turn) {
                    side.Explained("outside a sharp corner: the library signs by the outer side "
                                   "of the corner, not by the next piece");
                    continue;
                }
                // Where the line turns straight back (a spike of a whole-number ring)
                // the corner has no outer side and the two pieces give opposite sides:
                // the library takes the side of the piece that ends at the corner.
                if (turn == 0 && ours == GEOSOrientationIndex_r(geos, before.x, before.y, from.x,
                                                                from.y, p.x, p.y)) {
                    side.Explained("outside the tip of a spike: the library signs by the piece "
                                   "before the tip, GEOS's next piece runs the other way");
                    continue;
                }
            }
            if (side.Differs())
                ADD_FAILURE() << Where(s) << ": " << Text(p) << " B " << b << ", GEOS side "
                              << theirs << (at.corner ? " at a corner" : "");
        }
    }
    EXPECT_EQ(chainage.Differences(), 0);
    EXPECT_EQ(side.Differences(), 0);
}

bool IsVertex(const RandomShape& s, ShapeXY p, double tolerance) {
    return std::any_of(s.xy.begin(), s.xy.end(), [&](ShapeXY v) {
        return std::abs(v.x - p.x) <= tolerance && std::abs(v.y - p.y) <= tolerance;
    });
}

TEST(GeosCompare, IntersectionsAgreeWithGeosIntersection) {
    GeosContext geos;
    Tally tally("Intersections against GEOSIntersection of two lines, proper crossings");
    for (const auto& [first, second] : CrossingPairs()) {
        const RandomShape sa = MakeRandomShape(first);
        const RandomShape sb = PartnerShape(sa, second);
        if (!TakesPartInCrossings(sa) || !TakesPartInCrossings(sb)) {
            tally.Excluded("pairs with a line of more than 200 vertices that crosses itself "
                           "everywhere (GEOS nodes all its own crossings first: seconds a pair)");
            continue;
        }
        const double size = std::max(sa.size, sb.size);
        const auto a = MakeRmLine(sa);
        const auto b = MakeRmLine(sb);
        a->Intersections(b.get(), 0);
        // The crossings are the points that were not there before.
        std::vector<ShapeXY> ours;
        std::size_t j = 0;
        for (const RmPoint* p = a->First(); p != a->End(); p = p->GetNext()) {
            const ShapeXY at{p->X(), p->Y()};
            if (j < sa.xy.size() && at == sa.xy[j])
                ++j;
            else
                ours.push_back(at);
        }
        if (j != sa.xy.size()) {
            ADD_FAILURE() << Where(sa) << ": Intersections lost vertices of the line";
            continue;
        }
        const GeosGeometry la = MakeGeosLine(geos, sa), lb = MakeGeosLine(geos, sb);
        const GeosGeometry common = Own(geos, GEOSIntersection_r(geos, la.get(), lb.get()));
        GeosParts parts;
        CollectParts(geos, common.get(), parts);
        std::vector<ShapeXY>& theirs = parts.points;
        // Proper crossings only: a point at a vertex of either line is a touch or a
        // crossing through a vertex, which GEOS reports and the library, by its rule,
        // takes only at the other line's vertices, never at its own. Collinear
        // overlaps come from GEOS as lines and are not collected.
        const double tolerance = kRelative * size;
        auto improper = [&](ShapeXY p) {
            return IsVertex(sa, p, tolerance) || IsVertex(sb, p, tolerance);
        };
        const auto oursEnd = std::remove_if(ours.begin(), ours.end(), improper);
        const long oursImproper = static_cast<long>(ours.end() - oursEnd);
        ours.erase(oursEnd, ours.end());
        const auto theirsEnd = std::remove_if(theirs.begin(), theirs.end(), improper);
        const long theirsImproper = static_cast<long>(theirs.end() - theirsEnd);
        theirs.erase(theirsEnd, theirs.end());
        for (long n = 0; n < oursImproper; ++n)
            tally.Excluded("library crossing at a vertex of the other line");
        for (long n = 0; n < theirsImproper; ++n)
            tally.Excluded("GEOS point at a vertex of either line");
        // Match each crossing with one of the other side within the tolerance.
        auto byX = [](ShapeXY l, ShapeXY r) { return l.x < r.x || (l.x == r.x && l.y < r.y); };
        std::sort(theirs.begin(), theirs.end(), byX);
        std::vector<bool> used(theirs.size(), false);
        for (const ShapeXY p : ours) {
            tally.Compared();
            auto it = std::lower_bound(theirs.begin(), theirs.end(),
                                       ShapeXY{p.x - tolerance, -INFINITY}, byX);
            bool matched = false;
            for (; it != theirs.end() && it->x <= p.x + tolerance && !matched; ++it) {
                const std::size_t n = static_cast<std::size_t>(it - theirs.begin());
                if (!used[n] && std::abs(it->y - p.y) <= tolerance)
                    used[n] = matched = true;
            }
            if (matched)
                continue;
            // A crossing inside a stretch where the two lines overlap (a third piece
            // of one line crossing there) is part of that stretch, which GEOS returns
            // as a line and not as a point.
            const bool inOverlap =
                std::any_of(parts.pieces.begin(), parts.pieces.end(), [&](const auto& piece) {
                    return SegmentDistance(p, piece.first, piece.second) <= tolerance;
                });
            if (inOverlap) {
                tally.Explained("the crossing lies on a stretch where the lines overlap, which "
                                "GEOS returns as a line");
                continue;
            }
            if (tally.Differs())
                ADD_FAILURE() << Where(sa) << " with " << Where(sb) << ": crossing " << Text(p)
                              << " not found by GEOS";
        }
        for (std::size_t n = 0; n < theirs.size(); ++n)
            if (!used[n]) {
                tally.Compared();
                // Where the other line turns straight back on itself through a
                // crossing, GEOS computes the crossing once for each of the two pieces
                // and keeps both results, a rounding step apart; the library splits
                // its piece there once.
                const bool twin = std::any_of(theirs.begin(), theirs.end(), [&](ShapeXY q) {
                    return &q != &theirs[n] && !(q == theirs[n]) &&
                           std::abs(q.x - theirs[n].x) <= tolerance &&
                           std::abs(q.y - theirs[n].y) <= tolerance;
                });
                if (twin) {
                    tally.Explained("GEOS keeps a crossing twice, once per piece of a line "
                                    "that turns back through it, a rounding step apart");
                    continue;
                }
                if (tally.Differs())
                    ADD_FAILURE() << Where(sa) << " with " << Where(sb) << ": GEOS crossing "
                                  << Text(theirs[n]) << " not found by Intersections";
            }
    }
    EXPECT_EQ(tally.Differences(), 0);
}

} // namespace
