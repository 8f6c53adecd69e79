#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "tarn/base/export.h"

namespace cairn {
class Config;
}
class VmDrawData;
class VmFont;
class VmSymbol;

// The settings of a view for points: whether points are shown, how they are
// labelled, with which text size and alignment. Plain values; the host edits them.
//
// Load and Save use a text form of "key=value" lines (keys as the member names
// below: Name, Flags, LabelSwitches, LabelKind, LabelOptions, Decimals, TextSize,
// Alignment, AlignedOffset, Options, Level, Attributes with names separated by ",").
class TARN_API VmSettPoint {
public:
    static constexpr unsigned int FlagShowPoints = 0x1; // also: mark points are drawn
    static constexpr unsigned int FlagOwnFile = 0x2;    // cleared on a file's own settings
    static constexpr unsigned int FlagShowTexts = 0x4;
    static constexpr unsigned int FlagRasterSquares = 0x10;
    // Option: points are shown only for the main file of a file list.
    static constexpr unsigned int OptionMainFileOnly = 0x100;

    VmSettPoint() = default;
    explicit VmSettPoint(std::string name) : name_(std::move(name)) {}

    const std::string& GetName() const { return name_; }
    void SetName(const std::string& name) { name_ = name; }

    unsigned int flags = FlagShowPoints;
    unsigned int labelSwitches = 0; // 1 map points, 2 line, section and profile points
    unsigned int labelKind = 0;     // items 0..11, writing mode in bits 12..14
    unsigned int labelOptions = 0;
    int decimals = 3;
    double textSize = 2.5; // millimetres
    int alignment = 1;
    double alignedOffset = 1.0; // millimetres
    std::vector<std::string> attributes;
    unsigned int options = 0;
    // Detail drawn: 0 nothing, 1 points, 2 and more points with their symbols over
    // raster squares.
    int level = 1;

    // Points are drawn at all (level and the show flag).
    bool DrawsPoints() const { return level >= 1 && (flags & FlagShowPoints) != 0; }

    // Distance of a label from its point in millimetres for an alignment; the
    // alignment 0 stands for the settings point's own.
    double GetAlignedOffset(int alignment) const;

    // Reads "key=value" lines to the end of the stream; unknown keys are skipped.
    // Returns false when a known key has a value that is not a number.
    bool Load(std::istream& in);
    // Reads the same keys from the store's section named after
    // this settings point; missing keys keep their values. Returns false when the
    // section is not there.
    bool Load(const cairn::Config& config);
    // Load from the host's settings (cairn::Settings).
    bool Load();
    void Save(std::ostream& out) const;

private:
    std::string name_;
};

// The display settings of a graph: colours, fonts, symbols and the draw data of
// feature codes. The base display knows a fixed colour table and no codes; the
// model's display adds its code file. It also keeps the size and width attributes
// of the code last given to SetDraw.
class TARN_API VmDisplay {
public:
    VmDisplay() = default;
    VmDisplay(const VmDisplay&) = default;
    VmDisplay& operator=(const VmDisplay&) = default;
    virtual ~VmDisplay() = default;

    // ARGB colour of a colour index; index 0 and unknown indices give opaque black.
    virtual std::uint32_t GetColor(int index) const;
    virtual const VmFont* GetFont(const std::string& name) const;
    virtual const VmSymbol* GetSymbol(const std::string& name) const;
    // Draw data of a code for a draw data kind; null when the code is not known.
    virtual const VmDrawData* GetDraw(const std::string& code, int kind) const;
    virtual const VmDrawData* SetDraw(const std::string& code, int kind);
    // The name of the symbol that the point draw data of a code names; empty when the
    // code is not known or names none.
    virtual std::string GetSymbolName(const std::string& code) const;

    const std::string& GetPointSizeAttribute() const { return pointSizeAttribute_; }
    double GetPointSizeFactor() const { return pointSizeFactor_; }
    const std::string& GetLineWidthAttribute() const { return lineWidthAttribute_; }
    double GetLineWidthFactor() const { return lineWidthFactor_; }
    void SetPointSize(const std::string& attribute, double factor) {
        pointSizeAttribute_ = attribute, pointSizeFactor_ = factor;
    }
    void SetLineWidth(const std::string& attribute, double factor) {
        lineWidthAttribute_ = attribute, lineWidthFactor_ = factor;
    }

    // What the views show beyond the model itself (bits the drawing code names, such
    // as the cut and fill layers of cross sections); 0 by default.
    unsigned int GetFlags() const { return flags_; }
    void SetFlags(unsigned int flags) { flags_ = flags; }

private:
    std::string pointSizeAttribute_;
    double pointSizeFactor_ = 1.0;
    std::string lineWidthAttribute_;
    double lineWidthFactor_ = 1.0;
    unsigned int flags_ = 0;
};
