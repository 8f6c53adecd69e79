#pragma once

#include <memory>
#include <string>

#include "platform/cairn/path.h"
#include "platform/fellbase/codefile.h"
#include "platform/fellbase/stream.h"
#include "tarn/base/export.h"
#include "tarn/codes/codelist.h"
#include "tarn/model/codelookup.h"

class RmCode;
class VmFont;
class VmFontList;
class VmGraph;
class VmSymbol;
class VmSymbolList;

// The code file: colours, fonts, symbols, the six code lists of the data fields T1
// to T6 and the system codes, read from and written to its sectioned text form.
// It owns every list; none is ever null.
class TARN_API RmCodeFile : public VmCodeFile, public RmCodeLookup {
public:
    static constexpr int CodeListCount = 6;
    // The list of the field that decides drawing (T3), which falls back to the
    // system codes.
    static constexpr int FeatureList = 2;

    // Reads the file when the path exists; otherwise the code file stays empty.
    explicit RmCodeFile(const cairn::Path& path = cairn::Path());
    // Deep, with the copied codes bound to the copied symbols.
    RmCodeFile(const RmCodeFile& other);
    RmCodeFile& operator=(const RmCodeFile&) = delete;
    ~RmCodeFile() override;

    // Reads the file into the lists held (nothing happens when it does not exist)
    // and stores the path. A malformed line throws "VA_ERROR_FILE_FORMAT" naming the
    // line, and the code file is then left as it was.
    void Read(const cairn::Path& path);
    // Reads a code file text; the same rules.
    void Read(VmInput& in);
    // Writes the whole file to the stored name (a failed write leaves the file that
    // was there); version 28 writes "Version=6", any other "Version=5".
    void Write(VmFileVersion version) const;
    void Write(const cairn::Path& path, VmFileVersion version);
    // The text of the file, in the version of the stream.
    void Write(VmOutput& out) const;

    const cairn::Path& GetName() const { return name_; }

    // List index 0 to 5 (field T1 to T6); null for any other index.
    RmCodeList* GetCodeList(int index) { return ValidIndex(index) ? lists_[index].get() : nullptr; }
    const RmCodeList* GetCodeList(int index) const {
        return ValidIndex(index) ? lists_[index].get() : nullptr;
    }
    RmCodeList* GetSystemCodes() { return system_.get(); }
    const RmCodeList* GetSystemCodes() const { return system_.get(); }
    VmSymbolList* GetSymbolList() { return symbols_.get(); }
    const VmSymbolList* GetSymbolList() const { return symbols_.get(); }
    VmFontList* GetFontList() { return fonts_.get(); }
    const VmFontList* GetFontList() const { return fonts_.get(); }

    // The look-ups of the shown values of attributes and fields.
    const RmAttribData* FindDefinition(const std::string& code, std::string_view id) const override;
    std::string_view GetListTitle(int index) const override;
    const std::string* FindCodeName(int index, const std::string& code) const override;

    // These take ownership and delete the list held so far; a null list is replaced
    // by an empty one, and an index outside 0 to 5 deletes the given list. The codes
    // are bound to the symbol list held (to the new one for SetSymbolList).
    void SetCodeList(int index, RmCodeList* list);
    void SetSystemCodes(RmCodeList* list);
    void SetSymbolList(VmSymbolList* list);
    void SetFontList(VmFontList* list);

    const VmSymbol* GetSymbol(const std::string& name) const;
    const VmFont* GetFont(const std::string& name) const;

    // The code of a field's text, wildcards allowed; for T3 a miss falls back to the
    // system codes. Null for an index outside 0 to 5 or when nothing matches.
    RmCode* FindCode(int index, const std::string& code) { return FindCodeImpl(index, code); }
    const RmCode* FindCode(int index, const std::string& code) const {
        return FindCodeImpl(index, code);
    }

    // How far, in pixels, drawing an element of the code can reach beyond its
    // coordinates: the point symbol size and the line width; 3 for unknown codes.
    double GetExpandSize(const VmGraph* graph, const std::string& code) const;

    // Binds every code to the symbols of the symbol list.
    void UpdateSymbolPointers();

private:
    static bool ValidIndex(int index) { return index >= 0 && index < CodeListCount; }
    RmCode* FindCodeImpl(int index, const std::string& code) const;
    void ReadSections(VmInput& in);
    void Swap(RmCodeFile& other);

    cairn::Path name_;
    std::unique_ptr<RmCodeList> lists_[CodeListCount];
    std::unique_ptr<RmCodeList> system_;
    std::unique_ptr<VmSymbolList> symbols_;
    std::unique_ptr<VmFontList> fonts_;
};
