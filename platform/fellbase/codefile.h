#pragma once

#include <array>

#include "platform/cairn/color.h"
#include "tarn/base/export.h"

// The base of a code file: its table of 31 colours (index 0 to 30) and its
// modified mark. Colour indices of draw data refer to this table.
class TARN_API VmCodeFile {
public:
    static constexpr int ColorCount = 31;

    VmCodeFile() = default;
    VmCodeFile(const VmCodeFile&) = default;
    VmCodeFile& operator=(const VmCodeFile&) = default;
    virtual ~VmCodeFile() = default;

    // The colour of an index; black outside 0 to 30.
    tool::Color GetColor(int index) const {
        return index >= 0 && index < ColorCount ? colors_[static_cast<std::size_t>(index)]
                                                : tool::Color();
    }
    // Ignored outside 0 to 30.
    void SetColor(int index, const tool::Color& color) {
        if (index >= 0 && index < ColorCount)
            colors_[static_cast<std::size_t>(index)] = color;
    }

    bool IsModified() const { return modified_; }
    // Const: writing a file clears the mark without changing what the file holds.
    void SetModified(bool modified = true) const { modified_ = modified; }

private:
    std::array<tool::Color, ColorCount> colors_{};
    mutable bool modified_ = false;
};
