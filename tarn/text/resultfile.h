#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

#include "platform/cairn/path.h"
#include "platform/fellbase/settresult.h"
#include "tarn/base/export.h"

class RmFile;
class RmFileList;
class RmFileSource;
class VmGraph;
class VmIniData;
class VmPoint;

// The report of calculations. A calculation writes its lines into a fresh temporary
// file (the public stream); Copy appends them to the user's result file, after the
// header templates with their macros expanded and with every line indented by the
// margin, and then rebuilds the formatted document from the document template and
// the whole result file. Point lists get a column header and one row per point from
// the column formats of the result settings.
//
// The object owns its stream and temporary file: both go with Close, Open and the
// destructor. A copy has a temporary file and stream of its own, holding the text
// that was pending in the original. The file list or file source is not owned; its
// active file and graph are read at every Copy.
class TARN_API GmResultFile {
public:
    // Longest piece of a line copied at a time; longer lines are split, and every
    // piece gets the margin.
    static constexpr std::size_t ChunkSize = 510;
    // Bounds of column formats: field width and decimals.
    static constexpr int MaxWidth = 64;
    static constexpr int MaxPrecision = 20;

    // Settings from the section; the result file is the user file of resultName
    // ("calc.txt" when empty) by data. files may be null (no active file, no graph).
    GmResultFile(const VmIniData* data, const std::string& section, const RmFileSource* files,
                 const cairn::Path& resultName);
    // The same over the host's file list (may be null).
    GmResultFile(const VmIniData* data, const std::string& section, const RmFileList* files,
                 const cairn::Path& resultName);
    // Without files: no active file, no graph.
    GmResultFile(const VmIniData* data, const std::string& section, std::nullptr_t,
                 const cairn::Path& resultName);
    GmResultFile(const GmResultFile& other);
    GmResultFile& operator=(const GmResultFile& other);
    ~GmResultFile();

    // Discards the temporary file and starts a new, empty one (the stream stays null
    // when none can be made).
    void Open();
    // Closes the stream and deletes the temporary file; pending text goes.
    void Close();
    // Appends the pending text to the result file and rebuilds the document. When the
    // result file or the document cannot be written, Exception ("VA_ERROR_FILE_OPEN"
    // or "VA_ERROR_FILE_WRITE", with the path) is thrown and the pending text stays
    // pending; a failed append is taken back, so the result file holds the text once.
    void Copy();

    // The column header: each shown column's title right-aligned (left-aligned for a
    // negative width) in the width of its format.
    std::string Header() const;
    // The row of a point: its fields and coordinates by the column formats. Counts
    // the rows.
    std::string Fields(const VmPoint& point);
    int GetRowCount() const { return rows_; }

    const cairn::Path& GetResultPath() const { return resultPath_; }
    const cairn::Path& GetTemporaryPath() const { return temporaryPath_; }
    const std::string& GetMargin() const { return margin_; }
    const GmSettResult& GetSettings() const { return settings_; }
    GmSettResult& GetSettings() { return settings_; }

    // Checks a column format: literal text around exactly one conversion, "s" for
    // text (real false) or one of "f e g E G" (with an optional "l") for numbers,
    // with flags of "-+ #0", a width up to MaxWidth and decimals up to
    // MaxPrecision; "%%" stands for "%". When it is sound, canonical receives it
    // rebuilt from those parts and width the field width (negative when
    // left-aligned, 0 when none is given). False for any other text.
    static bool CheckFormat(const std::string& format, bool real, std::string* canonical,
                            int* width);

    // Open on the temporary file, mode "w+"; null when closed. The calculation
    // writes its lines to it.
    std::FILE* stream = nullptr;

private:
    // The format used for a column: its own when sound, else the default.
    std::string ColumnFormat(int column, int* width) const;
    // The expanded lines of a header template, for the result file.
    std::string HeaderText(const std::string& name) const;
    // Appends the header templates and the pending text to the result file.
    void AppendResult(const std::string& pending) const;
    void WriteDocument() const;
    const RmFile* ActiveFile() const;
    const VmGraph* Graph() const;

    cairn::Path temporaryPath_;
    cairn::Path resultPath_;
    const RmFileSource* files_ = nullptr;
    const RmFileList* list_ = nullptr;
    std::string margin_;
    GmSettResult settings_;
    int rows_ = 0;
};

class RmVectorFile;

// A point report: the column header and one row per point of the file (the point
// list, then the points of each line) written to the result's stream, then copied
// into the result file. Returns the number of rows. Throws Exception
// ("VA_ERROR_FILE_OPEN") when the result has no stream, and what Copy throws.
TARN_API int ReportPoints(GmResultFile& result, const RmVectorFile& file);
