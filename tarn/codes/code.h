#pragma once

#include <memory>
#include <string>

#include "platform/cairn/flag.h"
#include "platform/fellbase/drawdata.h"
#include "tarn/base/export.h"
#include "tarn/frame/list.h"
#include "tarn/frame/owningchain.h"
#include "tarn/model/attrib.h"
#include "tarn/model/codelookup.h"

struct RmInheritance;
class VmInput;
class VmOutput;
class VmSymbol;
class VmSymbolList;

// Draw data of a feature code: the base draw data (whose value is the symbol or
// pattern name read as a number) plus that name and the symbols bound to it. The
// symbols belong to the code file's symbol list (or to the code, for split
// symbols), never to the draw data.
class TARN_API RmDrawData : public VmDrawData {
public:
    // Colour index and sizes start at 0, not at the base library's defaults: the code
    // file reader gives rows that leave them 0 their fallbacks.
    RmDrawData();
    RmDrawData(const RmDrawData&) = default;
    RmDrawData& operator=(const RmDrawData&) = default;

    const std::string& GetName() const { return name_; }
    void SetName(const std::string& name) { name_ = name; }

    const VmSymbol* GetSymbol() const { return symbol_; }
    void SetSymbol(const VmSymbol* symbol) { symbol_ = symbol; }
    const VmSymbol* GetSecondSymbol() const { return secondSymbol_; }
    void SetSecondSymbol(const VmSymbol* symbol) { secondSymbol_ = symbol; }

private:
    const VmSymbol* symbol_ = nullptr;
    const VmSymbol* secondSymbol_ = nullptr;
    std::string name_;
};

// A feature code: how the points, lines and areas that carry it are drawn and
// which attributes they may carry. The code owns its three draw data records, its
// split symbols and its chain of attribute definitions; it is linked into one code
// list, which owns it.
class TARN_API RmCode : public tool::Flag<unsigned int, 0>,
                        public VtLink<RmCode>,
                        public RmAttribOrder {
public:
    static constexpr unsigned int FlagTypePoint = 0x1;
    static constexpr unsigned int FlagTypeLine = 0x2;
    static constexpr unsigned int FlagTypeArea = 0x4;
    static constexpr unsigned int FlagTypeMask = 0xF;
    static constexpr unsigned int FlagSurface1 = 0x10000;
    static constexpr unsigned int FlagSurface2 = 0x20000;
    static constexpr unsigned int FlagSurface9 = 0x40000;
    static constexpr unsigned int FlagSurfaceMask = 0xF0000;
    static constexpr unsigned int FlagEdit = 0x10000;
    // The flag bits that a code file sets: kinds and surfaces.
    static constexpr unsigned int FlagFileMask = 0xF000F;

    // Draw flag bits that the code file reader sets or the binding reads.
    static constexpr unsigned int DrawFlagSplitSymbol = 0x20;
    static constexpr unsigned int DrawFlagSizeAttr = 0x1000;
    static constexpr unsigned int DrawFlagWidthAttr = 0x2000;

    RmCode();
    // Deep: draw data, split symbols (a draw data that pointed at the source's split
    // symbol points at the copy's) and every attribute definition in order.
    RmCode(const RmCode& other);
    RmCode& operator=(const RmCode&) = delete;
    // Reads one code block of the code file (see Read).
    explicit RmCode(VmInput& in);
    virtual ~RmCode();

    // The code block of the code file: the header line, the draw rows and the
    // attribute rows, up to the blank line that ends it. Malformed rows throw
    // "VA_ERROR_FILE_FORMAT" with their line number.
    void Read(VmInput& in);
    void Write(VmOutput& out) const;

    // Deletes all attribute definitions.
    virtual void Clear();

    unsigned int GetFlags() const { return GetFlag(); }
    void SetFlags(unsigned int flags) { SetFlag(flags); }

    const std::string& GetCode() const { return code_; }
    void SetCode(const std::string& code) { code_ = code; }
    const std::string& GetName() const { return name_; }
    void SetName(const std::string& name) { name_ = name; }
    // The area name, or the name when there is none.
    const std::string& GetAreaName() const { return areaName_.empty() ? name_ : areaName_; }
    void SetAreaName(const std::string& name) { areaName_ = name; }
    // "name" or "name;area name".
    std::string GetNameString() const;
    // Splits at the first ";" into name and area name; without one the area name is
    // cleared.
    void SetNameString(const std::string& text);
    // Every character a digit, "." or "*" (true for an empty code).
    bool Numeric() const;

    const std::string& GetPointSizeAttr() const { return pointSizeAttr_; }
    void SetPointSizeAttr(const std::string& id) { pointSizeAttr_ = id; }
    const std::string& GetLineWidthAttr() const { return lineWidthAttr_; }
    void SetLineWidthAttr(const std::string& id) { lineWidthAttr_ = id; }
    double GetPointSizeFactor() const { return pointSizeFactor_; }
    void SetPointSizeFactor(double factor) { pointSizeFactor_ = factor; }
    double GetLineWidthFactor() const { return lineWidthFactor_; }
    void SetLineWidthFactor(double factor) { lineWidthFactor_ = factor; }

    RmDrawData& GetPointDrawData() { return *pointDraw_; }
    const RmDrawData& GetPointDrawData() const { return *pointDraw_; }
    RmDrawData& GetLineDrawData() { return *lineDraw_; }
    const RmDrawData& GetLineDrawData() const { return *lineDraw_; }
    RmDrawData& GetAreaDrawData() { return *areaDraw_; }
    const RmDrawData& GetAreaDrawData() const { return *areaDraw_; }
    const VmSymbol* GetFirstSplitSymbol() const { return splitSymbol1_.get(); }
    const VmSymbol* GetSecondSplitSymbol() const { return splitSymbol2_.get(); }

    // The attribute definitions in file order (a singly linked chain), those
    // inherited from macro codes after the code's own. Inherited definitions are
    // copied into the chain only when the code's definitions are first asked for,
    // so these calls (and FindCode, FindName) may complete the chain: a code must
    // not be asked from two threads at once before that.
    int GetAttribCount() const { return static_cast<int>(Expanded().attribs_.Amount()); }
    RmAttribData* FirstAttrib() const { return Expanded().attribs_.First(); }
    const RmAttribData* FirstDefinition() const override { return FirstAttrib(); }
    // Appends the definition and takes ownership.
    void Add(RmAttribData* definition);
    // The first definition with that id, or with that display name; null if none.
    RmAttribData* FindCode(const std::string& id) const;
    RmAttribData* FindName(const std::string& name) const;
    // The option text of an option number of the definition with that id.
    std::string AttrValue(const std::string& id, int number) const;
    // Whether the value may stand in the attribute: always for "COMMENT"; otherwise
    // as the definition with that id says; false without a definition.
    bool CheckAttr(const std::string& id, int number, const std::string& value) const;

    // Binds the draw data to the symbols of the list (null: unbinds them) and builds
    // the split symbols when the point draw data asks for them.
    void UpdateSymbolPointers(const VmSymbolList* symbols);

private:
    friend class RmCodeList;

    // Copies what the code inherits into its chain; then the chain is whole. The
    // chain's members are mutable for this: completing it changes no answer.
    void Expand() const;
    const RmCode& Expanded() const {
        if (inherited_)
            Expand();
        return *this;
    }
    void Append(RmAttribData* definition) const;

    std::string code_;
    std::string pointSizeAttr_;
    std::string lineWidthAttr_;
    double pointSizeFactor_ = 1.0;
    double lineWidthFactor_ = 1.0;
    std::unique_ptr<RmDrawData> pointDraw_;
    std::unique_ptr<RmDrawData> lineDraw_;
    std::unique_ptr<RmDrawData> areaDraw_;
    std::unique_ptr<VmSymbol> splitSymbol1_;
    std::unique_ptr<VmSymbol> splitSymbol2_;
    // The code's own definitions, in order; the chain owns them.
    mutable VtOwningChain<RmAttribData, &RmAttribData::next> attribs_;
    // Inherited definitions not yet in the chain; null when there are none.
    mutable std::unique_ptr<RmInheritance> inherited_;
    std::string name_;
    std::string areaName_;
};
