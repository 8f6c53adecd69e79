#pragma once

#include <cstdint>

#include "platform/cairn/angle.h"
#include "platform/fellbase/stream.h"
#include "tarn/base/export.h"

namespace cairn {
class Transformation;
}

// How an element or a text is drawn: a 28-byte block of a draw flag word, an angle,
// a colour index, a numeric value (symbol or pattern number) and three sizes.
//
// Record (the same in every file version), little-endian, packed:
//   byte 1 (element type) | flags u32 | angle f64 (radians) | colour index i16 |
//   value i16 | first size f32 | second size f32 | third size f32      = 29 bytes
//
// The low 4 bits of the flag word are the text alignment. A colour set with SetColor
// (an ARGB word, from an "_RGB" attribute) overrides the colour index while drawing;
// it is not part of the record.
class TARN_API VmDrawData {
public:
    static constexpr unsigned int BlockSize = 28;
    static constexpr unsigned int RecordSize = 1 + BlockSize;
    static constexpr unsigned int FlagAlignMask = 0xF;

    VmDrawData() = default;
    VmDrawData(const VmDrawData&) = default;
    VmDrawData& operator=(const VmDrawData&) = default;
    ~VmDrawData() = default;

    // The base library's default: flags 0, angle 0, colour index 1, value 0, sizes
    // 2.5, 2.5 and 0.25.
    static const VmDrawData& Default();

    unsigned int GetFlags() const { return flags_; }
    void SetFlags(unsigned int flags) { flags_ = flags; }
    bool HasFlag(unsigned int flag) const { return (flags_ & flag) != 0; }
    void SetFlag(unsigned int flag, bool on = true) { on ? flags_ |= flag : flags_ &= ~flag; }
    unsigned int GetAlign() const { return flags_ & FlagAlignMask; }
    // Takes the low 4 bits of the word; the other flags stay.
    void SetAlign(unsigned int align) {
        flags_ = (flags_ & ~FlagAlignMask) | (align & FlagAlignMask);
    }

    tool::Angle GetAngle() const { return tool::Angle(angle_); }
    void SetAngle(const tool::Angle& angle) { angle_ = angle.Get(); }
    void SetAngle(double radians) { angle_ = radians; }

    int GetColorIndex() const { return colorIndex_; }
    void SetColorIndex(int index) { colorIndex_ = static_cast<std::int16_t>(index); }
    // ARGB colour that replaces the index while drawing; 0 means none.
    std::uint32_t GetColor() const { return color_; }
    void SetColor(std::uint32_t argb) { color_ = argb; }
    bool HasColor() const { return color_ != 0; }

    int GetValue() const { return value_; }
    void SetValue(int value) { value_ = static_cast<std::int16_t>(value); }

    float GetFirstSize() const { return size1_; }
    float GetSecondSize() const { return size2_; }
    float GetThirdSize() const { return size3_; }
    void SetFirstSize(double size) { size1_ = static_cast<float>(size); }
    void SetSecondSize(double size) { size2_ = static_cast<float>(size); }
    void SetThirdSize(double size) { size3_ = static_cast<float>(size); }

    // The record. Read expects the type byte 1; anything else, or a stream that ends
    // inside the record, is "VA_ERROR_FILE_FORMAT".
    void Read(VmInput& in);
    void Write(VmOutput& out) const;
    static unsigned int ItemSize(VmFileVersion) { return RecordSize; }

    // Turns the angle with the transformation (sizes are paper sizes and stay).
    void Transform(const cairn::Transformation* transformation);

    // Record fields only (the drawing colour is not compared).
    bool operator==(const VmDrawData& other) const;

private:
    unsigned int flags_ = 0;
    double angle_ = 0;
    std::int16_t colorIndex_ = 1;
    std::int16_t value_ = 0;
    float size1_ = 2.5f;
    float size2_ = 2.5f;
    float size3_ = 0.25f;
    std::uint32_t color_ = 0;
};
