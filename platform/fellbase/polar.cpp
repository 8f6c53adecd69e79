/*
 * Stores chosen parts of a polar measurement and splits its slope distance into a horizontal and a
 * vertical part.
 */
#include "platform/fellbase/polar.h"

#include <cmath>
#include <numbers>

#include "tarn/base/constants.h"

void VmPolar::Set(double first, double second, double distance, unsigned int options) {
    if (options & SetFirst)
        first_ = first;
    if (options & SetSecond)
        second_ = second;
    if (options & SetDistance)
        distance_ = distance;
}

double VmPolar::Distance(unsigned int mask) const {
    const bool plan = (mask & tarn::axis::Plan) != 0;
    const bool height = (mask & tarn::axis::Z) != 0;
    if (plan && height)
        return distance_;
    // 200 gon are pi radians. A distance of 100 at 50 gon gives about 70.71 for both parts.
    const double zenith = second_ * std::numbers::pi / 200.0;
    if (plan)
        return distance_ * std::sin(zenith);
    if (height)
        return distance_ * std::cos(zenith);
    return 0;
}
