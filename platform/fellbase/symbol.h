#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/fellbase/namedlist.h"
#include "platform/fellbase/stream.h"
#include "tarn/base/export.h"

// A drawing symbol: polylines in symbol units around the insertion point (x to the
// right, y up, one unit = the symbol size).
//
// Text form, one symbol per line:  name,number:x y,x y,...|x y,...
// ("|" starts a new polyline; the number is the symbol's numeric value).
class TARN_API VmSymbol {
public:
    struct Vertex {
        double x = 0;
        double y = 0;
        bool operator==(const Vertex&) const = default;
    };
    using Stroke = std::vector<Vertex>;

    VmSymbol() = default;
    VmSymbol(std::string name, int number) : name_(std::move(name)), number_(number) {}
    VmSymbol(const VmSymbol&) = default;
    VmSymbol& operator=(const VmSymbol&) = default;
    virtual ~VmSymbol() = default;

    const std::string& GetName() const { return name_; }
    void SetName(const std::string& name) { name_ = name; }
    int GetNumber() const { return number_; }
    void SetNumber(int number) { number_ = number; }
    const std::vector<Stroke>& GetStrokes() const { return strokes_; }
    void AddStroke(Stroke stroke) { strokes_.push_back(std::move(stroke)); }

    // Cuts the symbol down to a half: with left set it keeps what lies at x <= 0, with
    // right set what lies at x >= 0 (both set keep everything). Strokes crossing x = 0
    // are cut there. Used for split symbols whose halves take two colours.
    void Build(int left, int right);

    // One line of the text form, without its end.
    std::string ToText() const;
    // Parses one line; false (and the symbol unchanged) for a malformed line.
    bool FromText(const std::string& line);

private:
    std::string name_;
    int number_ = 0;
    std::vector<Stroke> strokes_;
};

// The symbols of a code file, in file order; owns them.
class TARN_API VmSymbolList : public VmNamedList<VmSymbol> {};

// A text font of a code file. Text form, one font per line:  name,face,height,flags
// (height is a factor on the text size; flags 1 bold, 2 italic).
class TARN_API VmFont {
public:
    static constexpr unsigned int FlagBold = 1;
    static constexpr unsigned int FlagItalic = 2;

    VmFont() = default;
    VmFont(std::string name, std::string face, double height = 1.0, unsigned int flags = 0)
        : name_(std::move(name)), face_(std::move(face)), height_(height), flags_(flags) {}

    const std::string& GetName() const { return name_; }
    const std::string& GetFace() const { return face_; }
    double GetHeight() const { return height_; }
    unsigned int GetFlags() const { return flags_; }

    std::string ToText() const;
    bool FromText(const std::string& line);
    bool operator==(const VmFont&) const = default;

private:
    std::string name_;
    std::string face_;
    double height_ = 1.0;
    unsigned int flags_ = 0;
};

// The fonts of a code file, in file order; owns them.
class TARN_API VmFontList : public VmNamedList<VmFont> {};
