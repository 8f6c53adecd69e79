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

// GEOS answers 2 for an exception, 0 for an error of the double-valued calls.
bool Answer(const GeosContext& geos, char answer) {
    if (answer == 2)
        throw std::runtime_error("GEOS: " + geos.LastError());
    return answer == 1;
}
double Value(const GeosContext& geos, int ok, double value) {
    if (!ok)
        throw std::runtime_error("GEOS: " + geos.LastError());
    return value;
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
            if (ours == theirs)
                continue;
            // Halfway along a piece the rounded midpoint lies a fraction of a unit in
            // the last place beside the piece. GEOS decides its side exactly; the
            // library decides "on the edge" and the ray crossing in double arithmetic,
            // so either answer can come out. Exactly on a piece both must say inside.
            if (!OnPiece(geos, s, p) && WithinRoundingOfPiece(s, p)) {
                tally.Explained("off a piece by less than the coordinates' rounding: GEOS "
                                "decides the side exactly, the library in double arithmetic");
                continue;
            }
            if (tally.Differs())
                ADD_FAILURE() << Where(s) << ": " << Text(p) << " inside " << ours << ", GEOS "
                              << theirs << (OnPiece(geos, s, p) ? " (exactly on a piece)" : "");
        }
    }
    EXPECT_EQ(tally.Differences(), 0);
}

} // namespace
