#pragma once

#include <cmath>
#include <cstddef>
#include <memory>
#include <numbers>
#include <random>
#include <vector>

#include "tarn/lines/line.h"

namespace tarn::test {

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
