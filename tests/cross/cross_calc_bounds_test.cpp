#include <gtest/gtest.h>

#include <cmath>

#include "cross/cross_calc_fixture.h"
#include "platform/fellbase/geometry.h"

namespace tarn::test {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Runs the body in both plan systems and restores the default.
template <class Body> void InBothPlanSystems(Body body) {
    for (int system : {0, 1}) {
        SetXySystem(system);
        body(system);
    }
    SetXySystem(0);
}

// Sections along the X axis at the chainages, pointing north (A grows to the left).
void Straight(RmCrossList& list, std::initializer_list<double> chainages) {
    for (double c : chainages)
        AddCross(list, c, c, 0, kPi / 2);
}

TEST(CalcBounders, ZonesReachHalfWayAndStopAtTheRange) {
    InBothPlanSystems([](int system) {
        struct Case {
            double start, end;
            double bounds[3][2]; // backward, forward of the sections at 0, 20, 40
        };
        const Case cases[] = {
            {0, 40, {{0, 10}, {10, 30}, {30, 40}}},
            {0, 25, {{0, 10}, {10, 25}, {-1, -1}}}, // the section at 40 is not handled
            {5, 40, {{-1, -1}, {5, 30}, {30, 40}}}, // the limit lies between 0 and 20
        };
        for (const Case& c : cases) {
            RmCrossList list;
            Straight(list, {0, 20, 40});
            for (RmCross* cross = list.First(); cross != list.End(); cross = cross->GetNext()) {
                cross->SetBackwardBound(-1);
                cross->SetForwardBound(-1);
                cross->CalcBounders(c.start, c.end);
            }
            int i = 0;
            for (RmCross* cross = list.First(); cross != list.End();
                 cross = cross->GetNext(), ++i) {
                EXPECT_DOUBLE_EQ(cross->GetBackwardBound(), c.bounds[i][0])
                    << "system " << system << " range " << c.start << "-" << c.end << " #" << i;
                EXPECT_DOUBLE_EQ(cross->GetForwardBound(), c.bounds[i][1])
                    << "system " << system << " range " << c.start << "-" << c.end << " #" << i;
            }
            // The zones lie on the side of their neighbours: forward of the middle
            // section east of it, backward west of it.
            RmCross* middle = list.First()->GetNext();
            const RmLine* forward = middle->GetForwardBounder();
            const RmLine* backward = middle->GetBackwardBounder();
            ASSERT_EQ(forward->Amount(), 5u);
            const double reach = c.bounds[1][1] - 20;
            EXPECT_TRUE(forward->Inside(VmCoord(20 + reach / 2, 5), 0));
            EXPECT_FALSE(forward->Inside(VmCoord(20 + reach + 1, 5), 0));
            EXPECT_FALSE(forward->Inside(VmCoord(19, 5), 0));
            EXPECT_TRUE(backward->Inside(VmCoord(15, -5), 0));
            EXPECT_FALSE(backward->Inside(VmCoord(21, -5), 0));
        }
        // The first section of a list has nothing behind it.
        RmCrossList list;
        Straight(list, {0, 20, 40});
        list.First()->CalcBounders(0, 40);
        EXPECT_EQ(list.First()->GetBackwardBounder()->Amount(), 0u);
    });
}

// Sections every step along a circle of the radius, starting at the origin towards
// east and turning left (anticlockwise) or right, each pointing to the left of
// travel.
void Curve(RmCrossList& list, double radius, bool left, int count, double step) {
    const double k = left ? 1 : -1;
    for (int i = 0; i < count; ++i) {
        const double t = i * step / radius;
        AddCross(list, i * step, radius * std::sin(t), k * (radius - radius * std::cos(t)),
                 k * t + kPi / 2);
    }
}

TEST(CalcBounders, ZonesOnACurveHoldTheirSection) {
    InBothPlanSystems([](int system) {
        for (bool left : {true, false}) {
            RmCrossList list;
            Curve(list, 50, left, 5, 5);
            for (RmCross* cross = list.First(); cross != list.End(); cross = cross->GetNext())
                cross->CalcBounders(0, 20);
            const RmCross* middle = list.First()->GetNext()->GetNext();
            for (const RmLine* zone : {middle->GetForwardBounder(), middle->GetBackwardBounder()}) {
                ASSERT_EQ(zone->Amount(), 5u);
                const bool forward = zone == middle->GetForwardBounder();
                // Points of the section line, nudged towards the neighbour.
                for (double a : {-9.0, -4.0, 0.0, 4.0, 9.0}) {
                    VmCoord at(middle->GetSection().X(), middle->GetSection().Y());
                    at.Move(middle->GetDirection(), a, forward ? -0.2 : 0.2);
                    EXPECT_TRUE(zone->Inside(at, 0))
                        << "system " << system << (left ? " left" : " right") << " a " << a
                        << (forward ? " forward" : " backward");
                }
            }
            EXPECT_NEAR(middle->GetBackwardBound(), 7.5, 1e-9);
            EXPECT_NEAR(middle->GetForwardBound(), 12.5, 1e-9);
        }
    });
}

TEST(GetCorner, TangentsThatNeverMeetGiveNoCorner) {
    RmCrossList list;
    AddCross(list, 0, 0, 0, kPi / 2);
    AddCross(list, 10, 10, 0, -kPi / 2); // turned round: the tangents are antiparallel
    VmCoord u, v;
    EXPECT_EQ(list.First()->GetCorner(u, v, 20, true), nullptr);
    // A corner of 30 gon beyond the limit of step 1: the tangents meet.
    RmCrossList bent;
    AddCross(bent, 0, 0, 0, kPi / 2);
    AddCross(bent, 10, 10, 0, kPi / 2 + 30 * kPi / 200);
    RmCross* corner = bent.First()->GetCorner(u, v, 20, true);
    ASSERT_EQ(corner, bent.First()->GetNext());
    EXPECT_TRUE(u.HasX() && u.HasY());
}

} // namespace
} // namespace tarn::test
