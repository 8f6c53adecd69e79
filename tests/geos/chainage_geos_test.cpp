// Length, chainage and offset of lines beside GEOS, the reference of planar
// geometry. Both take the same random arc-free lines, at the origin and at survey
// coordinates. GEOS projects onto the line as it stands and clamps at its ends,
// while a line here extends along its end pieces, so chainages are compared only
// where GEOS's nearest place lies inside the line. The sides are compared where that
// place lies inside a piece: outside an outer corner GEOS has no side of its own.
#include <geos_c.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <vector>

#include "support/random_lines.h"
#include "tarn/lines/line.h"

namespace {

using tarn::test::Vertices;

constexpr std::size_t kLines = 10000;
constexpr double kRelative = 1e-9;

void Quiet(const char*, void*) {}

class Geos {
public:
    Geos() : handle_(GEOS_init_r()) {
        GEOSContext_setErrorMessageHandler_r(handle_, Quiet, nullptr);
        GEOSContext_setNoticeMessageHandler_r(handle_, Quiet, nullptr);
    }
    ~Geos() { GEOS_finish_r(handle_); }
    Geos(const Geos&) = delete;
    Geos& operator=(const Geos&) = delete;

    GEOSContextHandle_t operator*() const { return handle_; }
    GEOSGeometry* Line(const Vertices& v) const {
        GEOSCoordSequence* seq = GEOSCoordSeq_copyFromBuffer_r(
            handle_, v.data(), static_cast<unsigned int>(v.size() / 2), 0, 0);
        return GEOSGeom_createLineString_r(handle_, seq);
    }
    GEOSGeometry* Point(double x, double y) const {
        return GEOSGeom_createPointFromXY_r(handle_, x, y);
    }
    void Destroy(GEOSGeometry* g) const { GEOSGeom_destroy_r(handle_, g); }

private:
    GEOSContextHandle_t handle_;
};

// Allowed difference: relative to the value, with a floor of the rounding of the
// coordinates themselves (one part in 1e9 of their size, at least 1).
double Allowed(double value, double scale) {
    return kRelative * std::max({std::fabs(value), scale, 1.0});
}

struct Tally {
    int positions = 0;   // compared
    int corners = 0;     // GEOS's nearest place at a vertex: no side compared
    int cornerSides = 0; // of those, on the other side of the piece after the corner
    int ties = 0;        // two places equally near with different chainages
    int clamped = 0;     // GEOS at an end of the line: not compared
    int extended = 0;    // nearer to an end piece's extension than to the line
    double worstA = 0;   // largest difference of chainage / allowed
    double worstB = 0;   // largest difference of |offset| / allowed
    double worstLength = 0;
};

void Compare(double shiftX, double shiftY, Tally& tally) {
    const Geos geos;
    const auto walks = tarn::test::RandomWalks(kLines, 4711, shiftX, shiftY);
    const double scale = std::max(std::fabs(shiftX), std::fabs(shiftY)) + 1000;
    std::mt19937_64 rng(815);
    for (std::size_t i = 0; i < walks.size(); ++i) {
        const Vertices& v = walks[i];
        auto line = tarn::test::ToLine(v);
        GEOSGeometry* g = geos.Line(v);

        double length = 0;
        ASSERT_EQ(GEOSLength_r(*geos, g, &length), 1);
        const double ours = line->CalcLength(3);
        ASSERT_NEAR(ours, length, Allowed(length, 0)) << "line " << i;
        tally.worstLength =
            std::max(tally.worstLength, std::fabs(ours - length) / Allowed(length, 0));

        // Piece starts along the line, for finding the piece of GEOS's nearest place.
        std::vector<double> along(1, 0);
        for (std::size_t k = 2; k + 1 < v.size(); k += 2)
            along.push_back(along.back() + std::hypot(v[k] - v[k - 2], v[k + 1] - v[k - 1]));

        std::uniform_int_distribution<std::size_t> vertex(0, v.size() / 2 - 1);
        std::uniform_real_distribution<double> near(-15, 15);
        for (int j = 0; j < 3; ++j) {
            const std::size_t at = vertex(rng);
            const double x = v[2 * at] + near(rng), y = v[2 * at + 1] + near(rng);
            GEOSGeometry* p = geos.Point(x, y);
            const double projected = GEOSProject_r(*geos, g, p);
            double distance = 0;
            ASSERT_EQ(GEOSDistance_r(*geos, g, p, &distance), 1);
            geos.Destroy(p);
            if (projected <= Allowed(length, 0) || projected >= length - Allowed(length, 0)) {
                ++tally.clamped;
                continue;
            }
            RmAZPoint az(0);
            az.Set(x, y);
            ASSERT_NE(line->GetAB(&az, 3), nullptr) << "line " << i;
            if (az.GetA() < 0 || az.GetA() > ours) {
                EXPECT_LE(std::fabs(az.GetB()), distance + Allowed(distance, scale));
                ++tally.extended;
                continue;
            }
            const double dA = std::fabs(az.GetA() - projected);
            const double dB = std::fabs(std::fabs(az.GetB()) - distance);
            EXPECT_LE(dB, Allowed(distance, scale)) << "line " << i << " position " << j;
            tally.worstB = std::max(tally.worstB, dB / Allowed(distance, scale));
            if (dA > Allowed(projected, scale)) {
                // Another place at the same distance: both answers are right.
                RmAZPoint foot(0);
                foot.SetA(az.GetA());
                line->GetXYZ(&foot, 3);
                EXPECT_NEAR(foot.Distance(az, 3), distance, Allowed(distance, scale))
                    << "line " << i << " position " << j;
                ++tally.ties;
                continue;
            }
            tally.worstA = std::max(tally.worstA, dA / Allowed(projected, scale));
            ++tally.positions;
            // The piece GEOS's place lies on; at a vertex there is no side to compare.
            const std::size_t piece = static_cast<std::size_t>(
                std::upper_bound(along.begin(), along.end(), projected) - along.begin());
            const double eps = Allowed(projected, scale);
            if (piece == 0 || piece >= along.size() || projected - along[piece - 1] <= eps ||
                along[piece] - projected <= eps) {
                // The piece that starts at the corner: its side is not the corner's
                // outer side everywhere outside the corner.
                const std::size_t c = along[piece] - projected <= eps ? piece : piece - 1;
                if (2 * c + 3 < v.size()) {
                    const std::size_t k = 2 * c;
                    const int next =
                        GEOSOrientationIndex_r(*geos, v[k], v[k + 1], v[k + 2], v[k + 3], x, y);
                    if (next != (az.GetB() > 0 ? 1 : -1))
                        ++tally.cornerSides;
                }
                ++tally.corners;
                continue;
            }
            const std::size_t k = 2 * (piece - 1);
            const int side =
                GEOSOrientationIndex_r(*geos, v[k], v[k + 1], v[k + 2], v[k + 3], x, y);
            if (distance > Allowed(distance, scale)) {
                EXPECT_EQ(side, az.GetB() > 0 ? 1 : -1) << "line " << i << " position " << j;
            }
        }
        geos.Destroy(g);
    }
}

void Report(const char* where, const Tally& t) {
    std::printf("%s: %d positions compared (%d at corners, side not compared; there %d "
                "against the side of the piece after the corner), %d ties, "
                "%d clamped by GEOS, %d on an extension; worst difference / allowed: length "
                "%.3g, chainage %.3g, offset %.3g\n",
                where, t.positions, t.corners, t.cornerSides, t.ties, t.clamped, t.extended,
                t.worstLength, t.worstA, t.worstB);
}

TEST(GeosChainage, LengthChainageAndOffsetAgree) {
    Tally origin;
    Compare(0, 0, origin);
    Report("origin", origin);
    EXPECT_GT(origin.positions, static_cast<int>(kLines)); // most positions are compared
}

TEST(GeosChainage, LengthChainageAndOffsetAgreeAtSurveyCoordinates) {
    Tally survey;
    Compare(2500000, 1200000, survey);
    Report("survey", survey);
    EXPECT_GT(survey.positions, static_cast<int>(kLines));
}

} // namespace
