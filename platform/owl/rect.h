#pragma once

#include "tarn/base/export.h"

namespace owl {

// A rectangle of pixels: left and right columns, top and bottom rows. Where rows are
// counted from the bottom of a bitmap (as the rasters count them) top lies above
// bottom; right and top are not part of the rectangle.
struct TARN_API TRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    constexpr TRect() = default;
    constexpr TRect(int l, int t, int r, int b) : left(l), top(t), right(r), bottom(b) {}

    constexpr int Width() const { return right - left; }
    constexpr bool operator==(const TRect&) const = default;
};

} // namespace owl
