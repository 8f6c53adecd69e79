#include "tarn/earthwork/internal/cutline.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "tarn/lines/line.h"
#include "tarn/profiles/profile.h"

namespace {

// A polyline through the points, A along x and B along y in the frame below.
std::unique_ptr<RmLine> Polyline(const std::vector<VmCoord>& points) {
    auto line = std::make_unique<RmLine>();
    for (const VmCoord& c : points)
        line->Add(new RmPoint(c, RmListPoint::TypeLinePoint));
    return line;
}

const RmSectionFrame& Frame() {
    static const RmSectionFrame frame(VmCoord(0, 0), tool::Angle(0));
    return frame;
}

// Cut lines are asked from A = 0 to 10, from B = 4 down to -3.
constexpr double kLow = 0, kHigh = 10, kTop = 4, kBottom = -3;

// Whether any cut line at the A of the box, its ends among them, gets a crossing or
// a taint from the group.
bool AnyCutLineTouched(RmZoneEdges& edges, int group, std::mt19937& random) {
    std::vector<double> as = {kLow, kHigh};
    std::uniform_real_distribution<double> along(kLow, kHigh);
    for (int i = 0; i < 200; ++i)
        as.push_back(along(random));
    std::sort(as.begin(), as.end());
    RmCutCrossings line;
    for (const double a : as) {
        line.Clear();
        edges.Cross(a, kTop, kBottom, group, 0, line);
        if (line.Amount() > 0 || !line.Plain())
            return true;
    }
    return false;
}

TEST(ZoneEdges, ASilentGroupPutsNothingIntoAnyCutLine) {
    // Points just inside and just outside the box by less and more than the margins,
    // and edges along the cut lines beside its ends.
    const double nears[] = {0, 1e-9, 1e-7, 3e-6, 1e-4, 0.5};
    std::mt19937 random(17);
    const auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
    const auto sign = [&] { return pick(2) == 0 ? -1.0 : 1.0; };
    int silent = 0, touched = 0;
    for (int round = 0; round < 400; ++round) {
        std::vector<VmCoord> points;
        const std::size_t count = 2 + pick(4);
        for (std::size_t i = 0; i < count; ++i) {
            double x = std::uniform_real_distribution<double>(-5, 15)(random);
            double y = std::uniform_real_distribution<double>(-8, 9)(random);
            switch (pick(4)) {
            case 0:
                x = (pick(2) == 0 ? kLow : kHigh) + sign() * nears[pick(std::size(nears))];
                break;
            case 1:
                y = (pick(2) == 0 ? kBottom : kTop) + sign() * nears[pick(std::size(nears))];
                break;
            case 2:
                if (!points.empty())
                    x = points.back().X(); // along the cut lines
                break;
            default:
                break;
            }
            points.emplace_back(x, y);
        }
        const auto line = Polyline(points);
        RmZoneEdges edges(Frame());
        edges.AddLine(*line, 0, 1);
        if (!edges.Silent(0, kLow, kHigh, kTop, kBottom)) {
            touched += AnyCutLineTouched(edges, 0, random) ? 1 : 0;
            continue;
        }
        ++silent;
        EXPECT_FALSE(AnyCutLineTouched(edges, 0, random)) << "round " << round;
    }
    // Both answers were met, and lines that are not silent mostly do reach a cut line.
    EXPECT_GT(silent, 40);
    EXPECT_GT(touched, 40);
}

TEST(ZoneEdges, LinesAwayFromTheCutLinesAreSilentAndLinesAcrossThemAreNot) {
    struct Case {
        std::vector<VmCoord> points;
        bool silent;
    };
    const Case cases[] = {
        {{VmCoord(-1, 5), VmCoord(11, 5)}, true},                 // above the cut lines
        {{VmCoord(-1, -3.1), VmCoord(11, -3.1)}, true},           // below them
        {{VmCoord(-2, -8), VmCoord(-2, 9)}, true},                // along them, before the first
        {{VmCoord(10.5, -8), VmCoord(10.5, 9)}, true},            // along them, after the last
        {{VmCoord(-1, 0), VmCoord(11, 1)}, false},                // across every cut line
        {{VmCoord(10 + 1e-7, -8), VmCoord(10 + 1e-7, 9)}, false}, // along the last one
        {{VmCoord(-1, 4 + 1e-7), VmCoord(11, 4 + 1e-7)}, false},  // on the top, in tolerance
        {{}, true},
    };
    for (const Case& c : cases) {
        const auto line = Polyline(c.points);
        RmZoneEdges edges(Frame());
        edges.AddLine(*line, 0, 1);
        EXPECT_EQ(edges.Silent(0, kLow, kHigh, kTop, kBottom), c.silent)
            << c.points.size() << " points from " << (c.points.empty() ? 0 : c.points[0].X());
    }
    // A group without edges, and one never made, are silent.
    RmZoneEdges edges(Frame());
    EXPECT_TRUE(edges.Silent(3, kLow, kHigh, kTop, kBottom));
}

TEST(CutOffsets, ARunMergesAsOneAddAfterAnotherDoes) {
    std::mt19937 random(5);
    const auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
    for (int round = 0; round < 300; ++round) {
        RmCutOffsets byRun, byAdd;
        std::vector<double> seen;
        for (int r = 0; r < 4; ++r) {
            std::vector<double> run;
            const std::size_t n = pick(12);
            for (std::size_t i = 0; i < n; ++i) {
                // Offsets near those there already, within and beyond SameA.
                double a = std::uniform_real_distribution<double>(-20, 20)(random);
                if (!seen.empty() && pick(2) == 0)
                    a = seen[pick(seen.size())] +
                        (pick(2) == 0 ? 0.5 : 1.5) * RmProfile::SameA * (pick(2) == 0 ? -1 : 1);
                run.push_back(a);
                seen.push_back(a);
            }
            if (pick(4) != 0)
                std::sort(run.begin(), run.end());
            byRun.AddRun(run);
            for (const double a : run)
                byAdd.Add(a);
        }
        ASSERT_EQ(byRun.Amount(), byAdd.Amount()) << "round " << round;
        for (std::size_t i = 0; i < byAdd.Amount(); ++i)
            EXPECT_EQ(byRun[i], byAdd[i]) << "round " << round << " offset " << i;
    }
}

} // namespace
