#pragma once

#include "tarn/base/export.h"

// A polar value as an instrument measures it: a flag word, two angles in gon (the
// first a direction, the second a zenith angle, 100 gon level) and a slope distance.
class TARN_API VmPolar {
public:
    // Option bits of Set: which of the three values are taken.
    static constexpr unsigned int SetFirst = 0x1;
    static constexpr unsigned int SetSecond = 0x2;
    static constexpr unsigned int SetDistance = 0x4;
    static constexpr unsigned int SetAll = 0x7;

    VmPolar() = default;
    VmPolar(double first, double second, double distance)
        : first_(first), second_(second), distance_(distance) {}
    VmPolar(const VmPolar&) = default;
    VmPolar& operator=(const VmPolar&) = default;
    ~VmPolar() = default;

    unsigned int GetFlags() const { return flags_; }
    void SetFlags(unsigned int flags) { flags_ = flags; }

    double GetFirst() const { return first_; }
    double GetSecond() const { return second_; }
    // Sets the values whose bits are in the options; the others stay.
    void Set(double first, double second, double distance, unsigned int options = SetAll);

    // The distance over the axes of the mask (1 X, 2 Y, 4 Z): with Z and a plan axis
    // the slope distance as measured; a plan mask the horizontal part (distance times
    // the sine of the zenith angle); Z alone the height difference (times its
    // cosine); 0 for an empty mask.
    double Distance(unsigned int mask) const;

    bool operator==(const VmPolar&) const = default;

private:
    unsigned int flags_ = 0;
    double first_ = 0;
    double second_ = 0;
    double distance_ = 0;
};
