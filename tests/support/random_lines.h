#pragma once

// Random arc-free lines and rings for comparisons with other geometry code and for
// benchmarks. Every shape comes from its index alone (its own seeded generator, no
// library distribution whose output differs between standard libraries), so a
// failing case is reproduced by its index.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <numbers>
#include <random>
#include <utility>
#include <vector>

#include "tarn/lines/line.h"

namespace tarn::test {

// SplitMix64: small, fast and the same on every platform.
class ShapeRandom {
public:
    explicit ShapeRandom(std::uint64_t seed) : state_(seed) {}
    std::uint64_t Next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform in [0, 1).
    double Unit() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }
    double Uniform(double low, double high) { return low + (high - low) * Unit(); }
    // Uniform over the whole numbers low to high, both included.
    int Integer(int low, int high) {
        return low + static_cast<int>(Next() % static_cast<std::uint64_t>(high - low + 1));
    }
    // Log-uniform in [low, high]: as many small values as large ones.
    double LogUniform(double low, double high) {
        return low * std::exp(Unit() * std::log(high / low));
    }
    bool Coin() { return (Next() & 1) != 0; }

private:
    std::uint64_t state_;
};

// The seed of one stream of numbers (shapes, probes) for one shape.
constexpr std::uint64_t ShapeSeed(std::uint64_t stream, int index) {
    return stream + static_cast<std::uint64_t>(static_cast<unsigned int>(index));
}

struct ShapeXY {
    double x, y;
    bool operator==(const ShapeXY&) const = default;
};

struct RandomShape {
    enum class Kind {
        StarRing,         // star-shaped around a centre, vertices sorted by angle: simple
        MonotoneGridRing, // whole-number vertices, x-monotone upper and lower chains: simple
        RandomRing,       // vertices anywhere in a box: crosses itself
        GridRing,         // whole-number vertices anywhere in a box: crosses and touches itself
        Walk,             // open line of short steps that turn gradually
        Zigzag,           // open line through vertices anywhere in a box
    };
    static constexpr int KindCount = 6;

    int index = 0;
    Kind kind = Kind::StarRing;
    // The vertices in order; a closed shape repeats its first vertex at the end.
    std::vector<ShapeXY> xy;
    bool ring = false;   // bounds an area (the closing piece is implied when not closed)
    bool closed = false; // the last vertex repeats the first
    bool simple = false; // a ring that neither crosses nor touches itself
    bool grid = false;   // every coordinate is a whole number
    bool survey = false; // placed at survey coordinates
    double size = 0;     // the diagonal of the extent

    // The vertices of the boundary once, without the repeated first vertex.
    std::size_t RingCount() const { return closed ? xy.size() - 1 : xy.size(); }
};

inline constexpr int kRandomShapeCount = 10'000;
// Survey coordinates: a national grid's easting and northing.
inline constexpr ShapeXY kSurveyOrigin = {2'500'000.0, 1'200'000.0};

namespace detail {

inline int VertexCount(ShapeRandom& rng) {
    return std::clamp(static_cast<int>(rng.LogUniform(4, 1001)), 4, 1000);
}

// Whole numbers stay whole at survey coordinates: the origin is whole and far below
// 2^53.
inline void Place(RandomShape& s, ShapeXY at) {
    for (ShapeXY& p : s.xy)
        p = {p.x + at.x, p.y + at.y};
}

inline void StarRing(RandomShape& s, ShapeRandom& rng, double scale) {
    const int n = VertexCount(rng);
    // Angle steps between 1 and 2 parts of the turn: no step reaches half a turn even
    // for 4 vertices, so the ring is simple and its centre inside.
    std::vector<double> steps(static_cast<std::size_t>(n));
    double total = 0;
    for (double& step : steps)
        total += step = rng.Uniform(1, 2);
    double angle = rng.Uniform(0, 2 * std::numbers::pi);
    for (double step : steps) {
        const double r = scale * rng.Uniform(0.3, 1.0);
        s.xy.push_back({r * std::cos(angle), r * std::sin(angle)});
        angle += step / total * 2 * std::numbers::pi;
    }
    s.simple = true;
}

inline void MonotoneGridRing(RandomShape& s, ShapeRandom& rng, int halfHeight) {
    const int half = VertexCount(rng) / 2;
    std::vector<int> xs(static_cast<std::size_t>(half));
    int x = 0;
    for (int& v : xs)
        x = v = x + rng.Integer(1, 3);
    for (int v : xs) // lower chain left to right, then the upper one back: counterclockwise
        s.xy.push_back({double(v), double(-rng.Integer(1, halfHeight))});
    for (auto it = xs.rbegin(); it != xs.rend(); ++it)
        s.xy.push_back({double(*it), double(rng.Integer(1, halfHeight))});
    s.simple = true;
    s.grid = true;
}

inline void BoxPoints(RandomShape& s, ShapeRandom& rng, double scale) {
    const int n = VertexCount(rng);
    for (int i = 0; i < n; ++i)
        s.xy.push_back({rng.Uniform(-scale, scale), rng.Uniform(-scale, scale)});
}

inline void GridPoints(RandomShape& s, ShapeRandom& rng, int half) {
    const int n = VertexCount(rng);
    while (static_cast<int>(s.xy.size()) < n) {
        ShapeXY p{double(rng.Integer(-half, half)), double(rng.Integer(-half, half))};
        if (s.xy.empty() || !(p == s.xy.back())) // no piece of zero length
            s.xy.push_back(p);
    }
    if (s.xy.front() == s.xy.back())
        s.xy.back().x += 1;
    s.grid = true;
}

inline void Walk(RandomShape& s, ShapeRandom& rng, double scale) {
    const int n = VertexCount(rng);
    double heading = rng.Uniform(0, 2 * std::numbers::pi);
    ShapeXY at{0, 0};
    const double step = scale / std::sqrt(double(n));
    for (int i = 0; i < n; ++i) {
        s.xy.push_back(at);
        heading += rng.Uniform(-1.0, 1.0);
        const double length = step * rng.LogUniform(0.05, 2.0);
        at = {at.x + length * std::cos(heading), at.y + length * std::sin(heading)};
    }
}

} // namespace detail

// Shape number index of the set. Kinds take turns by index; every other group of
// kinds lies at survey coordinates. Sizes run from about a metre to a kilometre.
inline RandomShape MakeRandomShape(int index) {
    RandomShape s;
    s.index = index;
    s.kind = static_cast<RandomShape::Kind>(index % RandomShape::KindCount);
    s.survey = (index / RandomShape::KindCount) % 2 == 1;
    ShapeRandom rng(ShapeSeed(0x7A61'6E00, index));
    const double scale = rng.LogUniform(1, 1000);
    using Kind = RandomShape::Kind;
    switch (s.kind) {
    case Kind::StarRing:
        detail::StarRing(s, rng, scale);
        break;
    case Kind::MonotoneGridRing:
        detail::MonotoneGridRing(s, rng, rng.Integer(2, 40));
        break;
    case Kind::RandomRing:
    case Kind::Zigzag:
        detail::BoxPoints(s, rng, scale);
        break;
    case Kind::GridRing:
        detail::GridPoints(s, rng, rng.Integer(3, 40));
        break;
    case Kind::Walk:
        detail::Walk(s, rng, scale);
        break;
    }
    s.ring = s.kind != Kind::Walk && s.kind != Kind::Zigzag;
    if (s.ring && rng.Coin()) // both orientations
        std::reverse(s.xy.begin(), s.xy.end());
    if (s.ring && rng.Coin()) { // closed by a repeated vertex, or by the implied piece
        s.closed = true;
        s.xy.push_back(s.xy.front());
    }
    ShapeXY at{0, 0};
    if (s.survey)
        at = kSurveyOrigin;
    if (!s.grid) // whole-number shapes keep whole numbers
        at = {at.x + rng.Uniform(-scale, scale), at.y + rng.Uniform(-scale, scale)};
    detail::Place(s, at);
    double x0 = s.xy[0].x, x1 = x0, y0 = s.xy[0].y, y1 = y0;
    for (const ShapeXY& p : s.xy) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    s.size = std::hypot(x1 - x0, y1 - y0);
    return s;
}

struct ShapeProbe {
    enum class Kind {
        Anywhere,    // in and around the extent; lattice points for whole-number shapes
        Vertex,      // on a vertex
        AboveVertex, // straight above or below a vertex: a ray through the vertex
        Midpoint,    // halfway along a piece: on it, or a rounding step beside it
    };
    ShapeXY at;
    Kind kind;
};

// Positions to test a ring's inside with. For whole-number shapes the positions
// are lattice points and midpoints, many of them exactly on pieces.
inline std::vector<ShapeProbe> InsideProbes(const RandomShape& s, int count = 24) {
    ShapeRandom rng(ShapeSeed(0x1A5'1DE0, s.index));
    double x0 = s.xy[0].x, x1 = x0, y0 = s.xy[0].y, y1 = y0;
    for (const ShapeXY& p : s.xy) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    const double mx = 0.1 * (x1 - x0), my = 0.1 * (y1 - y0);
    const std::size_t n = s.RingCount();
    auto vertex = [&] { return s.xy[static_cast<std::size_t>(rng.Next() % n)]; };
    std::vector<ShapeProbe> probes;
    using Kind = ShapeProbe::Kind;
    for (int i = 0; i < count; ++i) {
        switch (i % 6) {
        case 0:
        case 1:
            if (s.grid)
                probes.push_back({{std::round(rng.Uniform(x0 - 1, x1 + 1)),
                                   std::round(rng.Uniform(y0 - 1, y1 + 1))},
                                  Kind::Anywhere});
            else
                probes.push_back({{rng.Uniform(x0 - mx, x1 + mx), rng.Uniform(y0 - my, y1 + my)},
                                  Kind::Anywhere});
            break;
        case 2:
            probes.push_back({vertex(), Kind::Vertex});
            break;
        case 3: {
            ShapeXY v = vertex();
            double y = rng.Uniform(y0 - my, y1 + my);
            probes.push_back({{v.x, s.grid ? std::round(y) : y}, Kind::AboveVertex});
            break;
        }
        case 4:
        case 5: {
            const std::size_t k = static_cast<std::size_t>(rng.Next() % n);
            const ShapeXY a = s.xy[k], b = s.xy[(k + 1) % n];
            probes.push_back({{0.5 * (a.x + b.x), 0.5 * (a.y + b.y)}, Kind::Midpoint});
            break;
        }
        }
    }
    return probes;
}

// Positions to take chainage and offset of: anywhere in and around the extent, and
// beside pieces at a small distance (a perpendicular off a random position along a
// random piece).
inline std::vector<ShapeXY> NearProbes(const RandomShape& s, int count = 8) {
    ShapeRandom rng(ShapeSeed(0xAB'0000, s.index));
    double x0 = s.xy[0].x, x1 = x0, y0 = s.xy[0].y, y1 = y0;
    for (const ShapeXY& p : s.xy) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    std::vector<ShapeXY> probes;
    for (int i = 0; i < count; ++i) {
        if (i % 2 == 0) {
            probes.push_back({rng.Uniform(x0, x1), rng.Uniform(y0, y1)});
            continue;
        }
        const std::size_t k = static_cast<std::size_t>(rng.Next() % (s.xy.size() - 1));
        const ShapeXY a = s.xy[k], b = s.xy[k + 1];
        const double t = rng.Uniform(0.05, 0.95), dx = b.x - a.x, dy = b.y - a.y;
        const double length = std::hypot(dx, dy);
        const double off = rng.Uniform(-0.01, 0.01) * s.size / std::max(length, 1e-300);
        probes.push_back({a.x + t * dx - off * dy, a.y + t * dy + off * dx});
    }
    return probes;
}

// Shape number index moved by whole numbers (whole-number shapes stay whole) so
// that the centre of its extent nearly meets that of shape a: a partner for
// crossings.
inline RandomShape PartnerShape(const RandomShape& a, int index) {
    RandomShape b = MakeRandomShape(index);
    auto centre = [](const RandomShape& s) {
        auto [x0, x1] = std::minmax_element(s.xy.begin(), s.xy.end(),
                                            [](ShapeXY l, ShapeXY r) { return l.x < r.x; });
        auto [y0, y1] = std::minmax_element(s.xy.begin(), s.xy.end(),
                                            [](ShapeXY l, ShapeXY r) { return l.y < r.y; });
        return ShapeXY{0.5 * (x0->x + x1->x), 0.5 * (y0->y + y1->y)};
    };
    const ShapeXY ca = centre(a), cb = centre(b);
    const double dx = std::round(ca.x - cb.x), dy = std::round(ca.y - cb.y);
    for (ShapeXY& p : b.xy)
        p = {p.x + dx, p.y + dy};
    return b;
}

// Whether the shape takes part in the crossings of pairs: a shape that crosses
// itself everywhere (random and whole-number rings, zigzags) only up to 200
// vertices. GEOS nodes every crossing of both lines, their own ones included, before
// it intersects them; for 1,000 random vertices those are tens of thousands and take
// GEOS up to 2 s a pair, a thousand times the cost of the crossings asked for.
inline bool TakesPartInCrossings(const RandomShape& s) {
    using Kind = RandomShape::Kind;
    const bool crossesItself =
        s.kind == Kind::RandomRing || s.kind == Kind::GridRing || s.kind == Kind::Zigzag;
    return !crossesItself || s.xy.size() <= 200;
}

// The pairs of shapes whose crossings are compared, by index: each shape with the
// next (2k, 2k+1), and the two whole-number rings of each group of kinds, whose
// pieces touch, overlap and cross through vertices.
inline std::vector<std::pair<int, int>> CrossingPairs() {
    std::vector<std::pair<int, int>> pairs;
    for (int i = 0; i + 1 < kRandomShapeCount; i += 2)
        pairs.emplace_back(i, i + 1);
    const int k = RandomShape::KindCount;
    for (int i = 0; i + k <= kRandomShapeCount; i += k)
        pairs.emplace_back(i + static_cast<int>(RandomShape::Kind::MonotoneGridRing),
                           i + static_cast<int>(RandomShape::Kind::GridRing));
    return pairs;
}

// The shape as a line of this library: one line point per vertex, closed shapes
// with their repeated vertex.
inline std::unique_ptr<RmLine> MakeRmLine(const RandomShape& s) {
    auto line = std::make_unique<RmLine>(RmLine::TypeLine);
    for (const ShapeXY& p : s.xy)
        line->Add(new RmPoint(VmCoord(p.x, p.y), RmListPoint::TypeLinePoint));
    return line;
}

// Plan vertices of a polyline as x0, y0, x1, y1 ...
using Vertices = std::vector<double>;

// Random arc-free polylines for comparisons with other geometry code: walks of 4 to
// maxVertices vertices with steps of 0.5 to 10 and turns of any size (so sharp
// corners, reversals and self-crossings all occur), started in a square of 1000 and
// moved by (shiftX, shiftY). The same seed gives the same lines.
inline std::vector<Vertices> RandomWalks(std::size_t count, unsigned int seed, double shiftX = 0,
                                         double shiftY = 0, int maxVertices = 1000) {
    std::mt19937_64 rng(seed);
    std::uniform_int_distribution<int> size(4, maxVertices);
    std::uniform_real_distribution<double> start(0, 1000), step(0.5, 10),
        turn(-std::numbers::pi, std::numbers::pi);
    std::vector<Vertices> lines(count);
    for (Vertices& v : lines) {
        const int n = size(rng);
        v.reserve(2 * static_cast<std::size_t>(n));
        double x = start(rng), y = start(rng), heading = turn(rng);
        for (int i = 0; i < n; ++i) {
            v.push_back(x + shiftX);
            v.push_back(y + shiftY);
            heading += turn(rng);
            const double d = step(rng);
            x += d * std::cos(heading), y += d * std::sin(heading);
        }
    }
    return lines;
}

inline std::unique_ptr<RmLine> ToLine(const Vertices& v) {
    auto line = std::make_unique<RmLine>();
    for (std::size_t i = 0; i + 1 < v.size(); i += 2)
        line->Add(new RmPoint(VmCoord(v[i], v[i + 1]), RmListPoint::TypeLinePoint));
    return line;
}

} // namespace tarn::test
