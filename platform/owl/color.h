#pragma once

#include <cstdint>

#include "platform/cairn/color.h"
#include "tarn/base/export.h"

namespace owl {

// A colour in the Windows form: 0x00BBGGRR, red in the low byte, no alpha. This is
// the value the code file writes in hexadecimal.
class TARN_API TColor {
public:
    constexpr TColor() = default;
    explicit constexpr TColor(std::uint32_t value) : value_(value & 0x00FFFFFFu) {}
    constexpr TColor(int red, int green, int blue)
        : value_(Byte(red) | (Byte(green) << 8) | (Byte(blue) << 16)) {}
    // Drops the alpha of an ARGB colour.
    constexpr TColor(const tool::Color& color)
        : TColor(color.GetRed(), color.GetGreen(), color.GetBlue()) {}

    constexpr std::uint32_t GetValue() const { return value_; }
    constexpr int Red() const { return static_cast<int>(value_ & 0xFF); }
    constexpr int Green() const { return static_cast<int>((value_ >> 8) & 0xFF); }
    constexpr int Blue() const { return static_cast<int>((value_ >> 16) & 0xFF); }
    // The same colour, opaque, in ARGB form.
    constexpr tool::Color ToColor() const { return tool::Color(Red(), Green(), Blue()); }

    constexpr bool operator==(const TColor&) const = default;

private:
    static constexpr std::uint32_t Byte(int value) {
        return static_cast<std::uint32_t>(value < 0 ? 0 : value > 255 ? 255 : value);
    }

    std::uint32_t value_ = 0;
};

} // namespace owl
