#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/fellbase/settpoint.h"
#include "tarn/base/export.h"
#include "tarn/codes/code.h"

class RmCodeFile;
class VmIniData;

// The display settings of a graph with the code file from which every view takes
// colours, fonts, symbols and the draw data of feature codes.
//
// Draw data kinds (the kind argument of GetCode, GetDraw and SetDraw); every lookup
// takes wildcards:
//   1, 32     T3 list, then the system codes                          point draw data
//   2         T3 list, then the system codes                          line
//   64        T3 list and system codes; then the same for the text    area
//             from the first ":" on (":" included), then after it
//   256, 512, 1024   T5 list only (never the system codes)           point, line, area
//   16, 128   T1 list; then the text from the first ":" on, then      line, area
//             the text after it, each in the T1 list
//   other     as 16                                                   point
//
// Copies share the code file: it is released when the last display that uses it
// goes.
class TARN_API RmDisplay : public VmDisplay {
public:
    // Where the settings name the code file: value "CodeFile" of section "CODEFILE",
    // a name in the user's folder (VmIniData::GetUserFile) or an absolute path.
    static constexpr const char* SettingsSection = "CODEFILE";
    static constexpr const char* SettingsKey = "CodeFile";

    // Loads the code file that the host's settings name; with no name, or a name of
    // no file, the code file is empty. A file that is there but cannot be read throws
    // Exception. A null ini data means the process's own (VmIniData::This).
    explicit RmDisplay(VmIniData* ini);
    // A display over a code file the host has loaded already (null: an empty one).
    explicit RmDisplay(std::shared_ptr<RmCodeFile> codeFile);
    RmDisplay(const RmDisplay&) = default;
    RmDisplay& operator=(const RmDisplay&) = default;
    ~RmDisplay() override;

    RmCodeFile& GetCodeFile() { return *codeFile_; }
    const RmCodeFile& GetCodeFile() const { return *codeFile_; }
    // The shared code file itself, for a host that keeps it beyond the display.
    const std::shared_ptr<RmCodeFile>& GetSharedCodeFile() const { return codeFile_; }

    // The colour of the index in the code file's colour table (ARGB).
    std::uint32_t GetColor(int index) const override;
    const VmFont* GetFont(const std::string& name) const override;
    const VmSymbol* GetSymbol(const std::string& name) const override;
    // The code of the kind table; null when nothing is found.
    const RmCode* GetCode(const std::string& code, int kind) const;
    // The found code's point, line or area draw data by the kind table; null when no
    // code is found.
    const RmDrawData* GetDraw(const std::string& code, int kind) const override;
    // As GetDraw; a found code's point size and line width attributes and factors
    // become the display's for the drawing that follows. Nothing found leaves them.
    const RmDrawData* SetDraw(const std::string& code, int kind) override;
    // The symbol name of the point draw data of a code (kind 1).
    std::string GetSymbolName(const std::string& code) const override;

private:
    std::shared_ptr<RmCodeFile> codeFile_;
};
