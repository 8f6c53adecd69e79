// Earthwork volumes of channels whose volume is known in closed form, through the
// commands a user runs: import of the break lines, cross, volume.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp.h"
#include "tools/command.h"

namespace {

namespace fs = std::filesystem;
using namespace tarn::cli;

// A channel of bottom width 20 and side slopes 1.5:1 (horizontal:vertical) cut into
// flat ground at height 0, its depth a function of the chainage s. The plan runs
// along place(s, offset), the alignment at offset 0, offsets growing to the left of
// the alignment; the channel's middle lies at the offset shift.
struct Channel {
    std::function<double(double)> depth;
    std::function<void(double s, double offset, double& x, double& y)> place;
    double length;
    double shift = 0;
    double step = 50; // break line vertices every step of chainage
};

constexpr double kHalfBottom = 10;
constexpr double kSlope = 1.5;

std::string Csv(const Channel& c) {
    std::ostringstream csv;
    csv.precision(17);
    csv << "X,Y,Z,T1,line\n";
    // The surfaces reach a step past both ends of the alignment, so that the first
    // and the last cross section cut them inside their lines.
    const auto line = [&](const std::string& t1, int number,
                          const std::function<void(double, double&, double&)>& at) {
        const int n = static_cast<int>(std::lround(c.length / c.step));
        const int past = t1 == "0" ? 0 : 1;
        for (int i = -past; i <= n + past; ++i) {
            const double s = c.length * i / n;
            double offset, z;
            at(s, offset, z);
            double x, y;
            c.place(s, offset, x, y);
            csv << x << "," << y << "," << z << "," << t1 << "," << number << "\n";
        }
    };
    line("0", 100, [](double, double& o, double& z) { o = 0, z = 0; });
    for (int side : {-1, 1}) {
        line("1", side < 0 ? 1 : 2, [&](double, double& o, double& z) {
            o = c.shift + side * 40.0;
            z = 0;
        });
        line("11", side < 0 ? 3 : 4, [&](double s, double& o, double& z) {
            o = c.shift + side * kHalfBottom;
            z = -c.depth(s);
        });
        line("11", side < 0 ? 5 : 6, [&](double s, double& o, double& z) {
            o = c.shift + side * (kHalfBottom + kSlope * c.depth(s));
            z = 0;
        });
    }
    return csv.str();
}

class ClosedForm : public ::testing::Test {
protected:
    void SetUp() override {
        dir = tarn::test::TempPath("closed");
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string Path(const std::string& name) const { return (dir / name).string(); }

    // The total volume of row "1" with cross sections every interval.
    double Total(const Channel& channel, double interval) {
        {
            std::ofstream csv(Path("channel.csv"));
            csv << Csv(channel);
        }
        std::ostringstream out, err;
        ImportOptions import{Path("channel.csv"), Path("channel.xy"), {28, false}, {}};
        EXPECT_EQ(RunImport(import, out, err), StatusDone) << err.str();
        CrossOptions cross;
        cross.map = Path("channel.xy");
        cross.out = Path("channel.crs");
        cross.alignment = "100";
        cross.interval = interval;
        cross.left = 45 + std::fabs(channel.shift);
        cross.right = 45 + std::fabs(channel.shift);
        EXPECT_EQ(RunCross(cross, out, err), StatusDone) << err.str();
        VolumeOptions volume;
        volume.path = Path("channel.crs");
        volume.json = true;
        std::ostringstream report;
        EXPECT_EQ(RunVolume(volume, report, err), StatusDone) << err.str();
        const auto j = nlohmann::json::parse(report.str());
        for (const auto& row : j["totals"])
            if (row["name"] == "1")
                return row["volume"].get<double>() + row["thin_volume"].get<double>();
        ADD_FAILURE() << report.str();
        return 0;
    }

    fs::path dir;
};

void Straight(double s, double offset, double& x, double& y) {
    x = s;
    y = offset;
}

// Along a circle of the radius from (0, 0), heading +X; turning left when left.
std::function<void(double, double, double&, double&)> Arc(double radius, bool left) {
    return [radius, left](double s, double offset, double& x, double& y) {
        const double turn = s / radius;
        const double r = left ? radius - offset : radius + offset;
        x = r * std::sin(turn);
        y = left ? radius - r * std::cos(turn) : -(radius - r * std::cos(turn));
    };
}

// Cross-section area of the channel of that depth.
double Area(double depth) {
    return 2 * kHalfBottom * depth + kSlope * depth * depth;
}

TEST_F(ClosedForm, TheSectionsAreTheTrapezoidalRule) {
    // The depth rises from 5 to 10 over 50: the area is quadratic in the chainage,
    // so the trapezoidal rule exceeds the prismoidal 11,875 by 0.125 D^2.
    const Channel channel{[](double s) { return 5 + s / 10; }, Straight, 50};
    for (double d : {1.0, 2.0, 5.0, 10.0, 25.0, 50.0}) {
        const double expected = 11875 + 0.125 * d * d;
        EXPECT_NEAR(Total(channel, d), expected, 1e-9 * expected) << "every " << d;
    }
}

TEST_F(ClosedForm, AUniformSectionIsItsAreaTimesTheLength) {
    const Channel channel{[](double) { return 5.0; }, Straight, 50};
    const double expected = Area(5) * 50;
    for (double d : {5.0, 12.5, 50.0})
        EXPECT_NEAR(Total(channel, d), expected, 1e-9 * expected) << "every " << d;
}

TEST_F(ClosedForm, AnArcGivesPappussVolume) {
    // The channel's middle lies 5 to the left of the alignment: its centroid runs
    // along the radius 195 on a left turn and 205 on a right turn.
    constexpr double radius = 200, length = 50, shift = 5;
    for (bool left : {true, false}) {
        Channel channel{[](double) { return 5.0; }, Arc(radius, left), length, shift, 0.5};
        const double centroidRadius = left ? radius - shift : radius + shift;
        const double expected = Area(5) * centroidRadius * length / radius;
        for (double d : {1.0, 2.5, 5.0, 10.0})
            EXPECT_NEAR(Total(channel, d), expected, 5e-4 * expected)
                << (left ? "left" : "right") << " every " << d;
    }
}

} // namespace
