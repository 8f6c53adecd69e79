#pragma once

#include <cstdint>

#include "tarn/base/export.h"

namespace tool {

// A colour as one 32-bit ARGB word: alpha in the high byte, then red, green, blue.
// Alpha 0xFF is opaque. A new colour is opaque black.
class TARN_API Color {
public:
    constexpr Color() = default;
    explicit constexpr Color(std::uint32_t argb) : argb_(argb) {}
    constexpr Color(int red, int green, int blue, int alpha = 0xFF)
        : argb_((Byte(alpha) << 24) | (Byte(red) << 16) | (Byte(green) << 8) | Byte(blue)) {}

    constexpr std::uint32_t GetArgb() const { return argb_; }
    constexpr void SetArgb(std::uint32_t argb) { argb_ = argb; }
    constexpr int GetAlpha() const { return static_cast<int>(argb_ >> 24); }
    constexpr int GetRed() const { return static_cast<int>((argb_ >> 16) & 0xFF); }
    constexpr int GetGreen() const { return static_cast<int>((argb_ >> 8) & 0xFF); }
    constexpr int GetBlue() const { return static_cast<int>(argb_ & 0xFF); }
    constexpr bool IsOpaque() const { return GetAlpha() == 0xFF; }

    constexpr bool operator==(const Color&) const = default;

private:
    // Components outside 0..255 are clamped rather than wrapped into a neighbour.
    static constexpr std::uint32_t Byte(int value) {
        return static_cast<std::uint32_t>(value < 0 ? 0 : value > 255 ? 255 : value);
    }

    std::uint32_t argb_ = 0xFF000000u;
};

} // namespace tool
