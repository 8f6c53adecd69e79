#pragma once

#include <cmath>
#include <numbers>

#include "tarn/base/export.h"

namespace tool {

// An angle in radians. The raw value is kept as given (a text angle of 7 rad stays
// 7 rad); GetDir gives the direction value, the same angle brought into [0, 2 pi).
// Directions run from the X axis towards the Y axis (see platform/fellbase/geometry.h).
class TARN_API Angle {
public:
    static constexpr double Pi = std::numbers::pi;
    static constexpr double TwoPi = 2 * std::numbers::pi;

    constexpr Angle() = default;
    explicit constexpr Angle(double radians) : value_(radians) {}
    static Angle FromGon(double gon) { return Angle(gon * Pi / 200); }
    static Angle FromDegree(double degree) { return Angle(degree * Pi / 180); }
    // The direction of the vector (x, y); 0 for the zero vector.
    static Angle ArcTan(double y, double x) {
        return Angle(x == 0 && y == 0 ? 0.0 : std::atan2(y, x)).Normalize();
    }

    constexpr double Get() const { return value_; }
    constexpr void Set(double radians) { value_ = radians; }
    double GetDir() const { return Wrap(value_, 0); }
    double GetGon() const { return value_ * 200 / Pi; }
    double GetDegree() const { return value_ * 180 / Pi; }

    // Brings the angle into [0, 2 pi), or into [lower, lower + 2 pi).
    Angle& Normalize(double lower = 0) {
        value_ = Wrap(value_, lower);
        return *this;
    }
    // This angle minus the other, as a turn in (-pi, pi].
    double Difference(const Angle& other) const {
        double d = Wrap(value_ - other.value_, -Pi);
        return d == -Pi ? Pi : d;
    }

    constexpr Angle operator+(const Angle& o) const { return Angle(value_ + o.value_); }
    constexpr Angle operator-(const Angle& o) const { return Angle(value_ - o.value_); }
    constexpr Angle operator-() const { return Angle(-value_); }
    constexpr Angle operator*(double f) const { return Angle(value_ * f); }
    constexpr Angle& operator+=(const Angle& o) {
        value_ += o.value_;
        return *this;
    }
    constexpr Angle& operator-=(const Angle& o) {
        value_ -= o.value_;
        return *this;
    }
    constexpr bool operator==(const Angle&) const = default;

private:
    static double Wrap(double v, double lower) {
        if (!std::isfinite(v))
            return v;
        double r = std::fmod(v - lower, TwoPi);
        if (r < 0)
            r += TwoPi;
        // fmod of a value just below a multiple of 2 pi can round up to 2 pi itself.
        if (r >= TwoPi)
            r = 0;
        return lower + r;
    }

    double value_ = 0;
};

} // namespace tool
