#pragma once

#include <string>

#include "tarn/base/export.h"

// The control settings of a view: whether and how the deviations of surveyed points
// from their control positions are drawn. Plain values; the host edits them.
//
// A deviation is drawn from its point as a vector, scaled by the factor (map units
// per unit of deviation) or, with FlagFixedLength, drawn at the fixed length in
// millimetres on the drawing. Its size (the plan length, or the height deviation)
// falls below, within or above the limits and is drawn with the line code of that
// class.
class TARN_API VmSettControl {
public:
    // Deviations are drawn at all (the flag that views test).
    static constexpr unsigned int FlagShow = 0x1000;
    // One vector per axis instead of one plan vector.
    static constexpr unsigned int FlagPerAxis = 0x1;
    static constexpr unsigned int FlagFixedLength = 0x2;
    static constexpr unsigned int FlagArrow = 0x4;
    // The size is written at the vector's end with the decimals.
    static constexpr unsigned int FlagText = 0x8;

    // Classes of CheckLimit.
    static constexpr int Below = 0;
    static constexpr int Within = 1;
    static constexpr int Above = 2;

    // The class of a size (its absolute value): below the lower limit, up to the
    // upper one, or above it.
    int CheckLimit(double value) const;

    unsigned int flags = 0;
    unsigned int axes = 7; // 1 X, 2 Y, 4 Z
    double factor = 100.0;
    double length = 10.0;   // millimetres, with FlagFixedLength
    double arrowSize = 1.5; // millimetres
    double lower = 0.01;
    double upper = 0.05;
    std::string codes[3] = {"9091", "9092", "9093"};
    int decimals = 3;
};
