// The line geometry beside GEOS on the 10,000 shared random lines and rings (4 to
// 1,000 vertices, near the origin and at survey coordinates), each operation timed
// on both in the same run. The counter ratio_vs_geos is library time / GEOS time
// (below 1: faster than GEOS); tarn_ms and geos_ms are the times of one pass over
// every shape. The geometries of both sides are built before the clock runs.
// Crossings are timed on the pairs of CrossingPairs whose lines TakesPartInCrossings.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "tests/support/geos_shapes.h"
#include "tests/support/random_lines.h"

using namespace tarn::test;

namespace {

// Two numberings live here. The vectors from shapes to nearPoints have one entry per shape, in the
// same order; partners, geosPartners and crossingFirst have one entry per accepted crossing pair.
// An entry left out of one vector would shift it against its group.
struct Sample {
    // Stays the first member: members are destroyed in reverse order, so the geometries, whose
    // deleters use this context, are gone before it is.
    GeosContext geos;
    std::vector<RandomShape> shapes;
    std::vector<std::unique_ptr<RmLine>> lines;
    std::vector<GeosGeometry> geosLines;
    std::vector<GeosGeometry> polygons; // empty for open lines
    // inside[i] stays empty for an open line, near[i] is filled for open lines and rings alike.
    // insidePoints and nearPoints hold the same positions as GEOS points.
    std::vector<std::vector<ShapeXY>> inside, near;
    std::vector<std::vector<GeosGeometry>> insidePoints, nearPoints;
    // Partners for crossings, moved onto the shape they go with.
    std::vector<std::unique_ptr<RmLine>> partners;
    std::vector<GeosGeometry> geosPartners;
    // Needed because rejected pairs are skipped: if the first pair is rejected and the second
    // starts with shape 5, then crossingFirst[0] is 5.
    std::vector<std::size_t> crossingFirst; // the shape each partner goes with

    Sample() {
        for (int i = 0; i < kRandomShapeCount; ++i) {
            // The reference is good only until the next emplace_back, which may move the shapes;
            // it is used within this pass alone.
            const RandomShape& s = shapes.emplace_back(MakeRandomShape(i));
            lines.push_back(MakeRmLine(s));
            geosLines.push_back(MakeGeosLine(geos, s));
            // An open line gets a null geometry as a placeholder, which keeps polygons[i] in step
            // with shapes[i].
            polygons.push_back(s.ring ? MakeGeosPolygon(geos, s) : GeosGeometry(nullptr, {geos}));
            auto& in = inside.emplace_back();
            auto& inPoints = insidePoints.emplace_back();
            if (s.ring)
                for (const ShapeProbe& probe : InsideProbes(s)) {
                    in.push_back(probe.at);
                    inPoints.push_back(MakeGeosPoint(geos, probe.at));
                }
            auto& nearPositions = near.emplace_back(NearProbes(s));
            auto& nearGeos = nearPoints.emplace_back();
            for (ShapeXY p : nearPositions)
                nearGeos.push_back(MakeGeosPoint(geos, p));
        }
        // Runs after all shapes exist, since it looks them up by number and keeps a reference
        // while nothing is added to shapes any more.
        for (const auto& [first, second] : CrossingPairs()) {
            const RandomShape& a = shapes[static_cast<std::size_t>(first)];
            const RandomShape b = PartnerShape(a, second);
            // Tested before anything is stored, so the three partner vectors grow together or not
            // at all.
            if (!TakesPartInCrossings(a) || !TakesPartInCrossings(b))
                continue;
            crossingFirst.push_back(static_cast<std::size_t>(first));
            partners.push_back(MakeRmLine(b));
            geosPartners.push_back(MakeGeosLine(geos, b));
        }
    }
};

// The first call builds everything, which takes a while; callers therefore fetch the sample before
// their clock starts.
Sample& Data() {
    static Sample sample;
    return sample;
}

// The work has to return a value that depends on all it computed. DoNotOptimize consumes that
// value, so the compiler can't drop the loops. The sums and counts returned serve only this
// purpose and are not compared between the libraries.
template <class Work> double Seconds(Work work) {
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(work());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Takes total seconds over all iterations. For example 0.2 s and 0.4 s in 5 iterations give a
// ratio of 0.5, 40 ms and 80 ms.
void Report(benchmark::State& state, double ours, double theirs) {
    const double n = static_cast<double>(state.iterations());
    state.counters["ratio_vs_geos"] = ours / theirs;
    state.counters["tarn_ms"] = 1000 * ours / n;
    state.counters["geos_ms"] = 1000 * theirs / n;
}

// Both sides run once in each iteration, one right after the other, so a slow phase of the machine
// tends to hit both and disturbs the ratio less.
template <class Ours, class Theirs> void Versus(benchmark::State& state, Ours ours, Theirs theirs) {
    Data();
    double tOurs = 0, tTheirs = 0;
    for (auto _ : state) {
        tOurs += Seconds(ours);
        tTheirs += Seconds(theirs);
    }
    Report(state, tOurs, tTheirs);
}

// The floor of an operation that visits every point once: a pass that only reads X
// and Y of each point of the same lines (ring shapes only, or all), reported as
// tarn_walk_ms beside tarn_ms.
void WalkFloor(benchmark::State& state, const Sample& d, bool ringsOnly) {
    // Runs after the timing loop with its own fixed number of passes, so it adds nothing to the
    // other counters and divides by passes, not by the iterations. ringsOnly has to match the
    // shapes that the benchmark visited, or the floor belongs to a different amount of work.
    double seconds = 0;
    const int passes = 5;
    for (int pass = 0; pass < passes; ++pass)
        seconds += Seconds([&] {
            double sum = 0;
            for (std::size_t i = 0; i < d.shapes.size(); ++i)
                if (!ringsOnly || d.shapes[i].ring)
                    for (const RmPoint* p = d.lines[i]->First(); p != d.lines[i]->End();
                         p = p->GetNext())
                        sum += p->X() + p->Y();
            return sum;
        });
    state.counters["tarn_walk_ms"] = 1000 * seconds / passes;
}

void Inside(benchmark::State& state) {
    Sample& d = Data();
    Versus(
        state,
        [&] {
            long n = 0;
            // No test for rings is needed: open lines have no inside positions, so the inner loop
            // does nothing for them.
            for (std::size_t i = 0; i < d.shapes.size(); ++i)
                for (ShapeXY p : d.inside[i])
                    n += d.lines[i]->Inside(VmCoord(p.x, p.y), 0);
            return n;
        },
        [&] {
            // Prepared once per ring, as a caller with many positions would.
            long n = 0;
            for (std::size_t i = 0; i < d.shapes.size(); ++i) {
                if (!d.polygons[i])
                    continue;
                // Preparing and freeing are part of the GEOS time. The prepared geometry refers to
                // the polygon, which the sample keeps alive.
                const GeosPrepared prepared(GEOSPrepare_r(d.geos, d.polygons[i].get()),
                                            GeosDeleter{d.geos});
                // Intersects also counts a point on the boundary, unlike a test for containment.
                for (const GeosGeometry& p : d.insidePoints[i])
                    n += GEOSPreparedIntersects_r(d.geos, prepared.get(), p.get());
            }
            return n;
        });
}

void CalcArea(benchmark::State& state) {
    Sample& d = Data();
    Versus(
        state,
        [&] {
            double sum = 0;
            // The ring test here and the null test on the GEOS side pick the same shapes, because
            // the constructor makes polygons for rings only.
            for (std::size_t i = 0; i < d.shapes.size(); ++i)
                if (d.shapes[i].ring)
                    sum += d.lines[i]->CalcArea(0);
            return sum;
        },
        [&] {
            double sum = 0, area = 0;
            for (std::size_t i = 0; i < d.shapes.size(); ++i)
                if (d.polygons[i] && GEOSArea_r(d.geos, d.polygons[i].get(), &area))
                    sum += area;
            return sum;
        });
    // True, as only rings were measured above.
    WalkFloor(state, d, true);
}

void WeightCenter(benchmark::State& state) {
    Sample& d = Data();
    Versus(
        state,
        [&] {
            double sum = 0;
            for (std::size_t i = 0; i < d.shapes.size(); ++i)
                if (d.shapes[i].simple)
                    sum += d.lines[i]->WeightCenter(3).X();
            return sum;
        },
        [&] {
            double sum = 0, x = 0;
            // The polygon is used without a null test, so this relies on simple being set for
            // rings only.
            for (std::size_t i = 0; i < d.shapes.size(); ++i)
                if (d.shapes[i].simple) {
                    // GEOS returns the centroid as a new geometry that the caller must destroy;
                    // building and freeing it count in its time.
                    GEOSGeometry* c = GEOSGetCentroid_r(d.geos, d.polygons[i].get());
                    GEOSGeomGetX_r(d.geos, c, &x);
                    GEOSGeom_destroy_r(d.geos, c);
                    sum += x;
                }
            return sum;
        });
}

void CalcLength(benchmark::State& state) {
    Sample& d = Data();
    Versus(
        state,
        [&] {
            double sum = 0;
            // Takes open lines and rings alike, and GEOS measures rings as line strings too, so
            // the floor below walks all shapes.
            for (const auto& line : d.lines)
                sum += line->CalcLength(3);
            return sum;
        },
        [&] {
            double sum = 0, length = 0;
            for (const GeosGeometry& line : d.geosLines)
                if (GEOSLength_r(d.geos, line.get(), &length))
                    sum += length;
            return sum;
        });
    WalkFloor(state, d, false);
}

void GetAB(benchmark::State& state) {
    Sample& d = Data();
    Versus(
        state,
        [&] {
            double sum = 0;
            for (std::size_t i = 0; i < d.shapes.size(); ++i)
                for (ShapeXY p : d.near[i]) {
                    // A fresh point for each position, built within the measured time. GetAB
                    // leaves its results in the point, so GetA and GetB are read only afterwards.
                    RmAZPoint az(VmCoord(p.x, p.y), 0, 0.0);
                    d.lines[i]->GetAB(&az, 3);
                    sum += az.GetA() + az.GetB();
                }
            return sum;
        },
        [&] {
            // The chainage and the distance, as GetAB gives both.
            double sum = 0, distance = 0;
            for (std::size_t i = 0; i < d.shapes.size(); ++i)
                for (const GeosGeometry& p : d.nearPoints[i]) {
                    sum += GEOSProject_r(d.geos, d.geosLines[i].get(), p.get());
                    if (GEOSDistance_r(d.geos, d.geosLines[i].get(), p.get(), &distance))
                        sum += distance;
                }
            return sum;
        });
}

void Intersections(benchmark::State& state) {
    Sample& d = Data();
    // Keeps its own loop instead of using Versus, which has no place for untimed work between the
    // passes.
    double tOurs = 0, tTheirs = 0;
    for (auto _ : state) {
        // Intersections adds the crossings to the line: each pass works on copies
        // made outside the time.
        std::vector<std::unique_ptr<RmLine>> copies;
        // One copy per pair, not per shape: a shape that is first in two pairs gets two copies, so
        // crossings added for one pair don't burden the next.
        for (std::size_t k = 0; k < d.partners.size(); ++k)
            copies.push_back(std::make_unique<RmLine>(*d.lines[d.crossingFirst[k]]));
        tOurs += Seconds([&] {
            long n = 0;
            for (std::size_t k = 0; k < copies.size(); ++k)
                n += copies[k]->Intersections(d.partners[k].get(), 0);
            return n;
        });
        tTheirs += Seconds([&] {
            long n = 0;
            for (std::size_t k = 0; k < d.geosPartners.size(); ++k) {
                // The result is a new geometry, freed within the timed part. Several separate
                // crossings come back as one collection, whose parts are counted.
                GEOSGeometry* common = GEOSIntersection_r(
                    d.geos, d.geosLines[d.crossingFirst[k]].get(), d.geosPartners[k].get());
                n += GEOSGetNumGeometries_r(d.geos, common);
                GEOSGeom_destroy_r(d.geos, common);
            }
            return n;
        });
    }
    Report(state, tOurs, tTheirs);
}

// The iteration counts are fixed, so the library doesn't search for one by repeated runs; slow
// operations get few passes, such as 2 for Intersections against 20 for CalcArea.
BENCHMARK(Inside)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(CalcArea)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(WeightCenter)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(CalcLength)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(GetAB)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(Intersections)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
