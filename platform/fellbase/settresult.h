#pragma once

#include <string>

#include "tarn/base/export.h"

namespace cairn {
class Config;
}

// The result settings of a calculation report: which of the columns T1 to T6, X, Y
// and Z its point rows show, their printf formats, and the names of its templates
// (resolved as user files). Loaded from a section of the settings with the keys
// "ShowT1" ... "ShowZ" (0 or 1), "FormatT1" ... "FormatZ", "FileHeader",
// "CalcHeader" and "Document"; missing keys keep their values.
class TARN_API GmSettResult {
public:
    static constexpr int ColumnCount = 9;
    // Columns 0 to 5 are T1 to T6, then X, Y and Z.
    static constexpr int ColumnX = 6;

    explicit GmSettResult(std::string section = {});

    const std::string& GetSection() const { return section_; }
    // The name of a column ("T1" ... "T6", "X", "Y", "Z").
    static std::string ColumnName(int column);
    // The format of a column when the settings give none.
    static const char* DefaultFormat(int column);
    // The width of a column whose format names none.
    static int DefaultWidth(int column);

    // From the host's settings, or from a store.
    void Load();
    void Load(const cairn::Config& config);

    bool show[ColumnCount];
    std::string formats[ColumnCount];
    std::string fileHeader; // written once at the top of a new result file
    std::string calcHeader; // written before every calculation
    std::string document;   // the template of the formatted document

private:
    std::string section_;
};
