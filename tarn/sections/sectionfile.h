#pragma once

#include <cstddef>
#include <memory>

#include "platform/cairn/box.h"
#include "platform/cairn/path.h"
#include "platform/fellbase/stream.h"
#include "tarn/base/export.h"
#include "tarn/files/file.h"
#include "tarn/sections/sectionlist.h"

class RmAccess;
class RmData;
class RmMapFile;
class RmOperation;
class VmControl;
class VmGraph;
class VmPaint;

// The section file (type 89, extension "ml"): the stations of an alignment. The
// file owns one section list, whose parent it is. The list's left, right and line
// number are stored in the file's own attributes "LEFT", "RIGHT" and "LINE".
class TARN_API RmSectionFile : public RmFile {
public:
    static constexpr int TypeSectionFile = tarn::filetype::Section;
    // Flag of the file's and a list's item flag word: not visited by Access.
    static constexpr unsigned int FlagNoAccess = VmItem::FlagHidden;

    RmSectionFile();
    // Copies the file and its list; the copy's list has the copy as parent.
    RmSectionFile(const RmSectionFile& other);
    RmSectionFile& operator=(const RmSectionFile&) = delete;
    ~RmSectionFile() override;

    static std::unique_ptr<RmSectionFile> Create() { return std::make_unique<RmSectionFile>(); }
    std::unique_ptr<RmFile> Clone() const override;

    // Reads the section file at the path; the version comes from the file. The result
    // has the path set and is not modified. A file that cannot be opened or is not a
    // whole section file throws Exception.
    static std::unique_ptr<RmSectionFile> Open(const cairn::Path& path,
                                               VmControl* control = nullptr);
    // Reads a section file from bytes in memory.
    static std::unique_ptr<RmSectionFile> FromBytes(const char* data, std::size_t size,
                                                    VmControl* control = nullptr);
    // Saves in the version (through a temporary file renamed over the path) and makes
    // the path the file's own. The previous file at the path stays untouched when
    // saving fails.
    void SaveAs(const cairn::Path& path, VmFileVersion version = VmVersionCurrent,
                VmControl* control = nullptr);

    RmSectionList* GetSections() const { return list_.get(); }

    // The file header with "LEFT", "RIGHT" (3 decimals) and "LINE" (the list's T2)
    // among the file's attributes, the list record and the element end. Reading
    // replaces the contents only when the stream is a whole section file; otherwise
    // the file stays as it was and Exception "VA_ERROR_FILE_FORMAT" names the offset.
    void Read(VmInput& in, VmControl* control) override;
    void Write(VmOutput& out, VmControl* control) const override;
    unsigned int ItemSize(VmFileVersion version) const override;

    tool::Box GetArea(VmGraph* graph) override;
    void Paint(VmPaint* paint) const override;
    void Access(RmAccess* access) override;
    void Picture(RmMapFile* target, VmGraph* graph) const override;

    unsigned int Amount() const override { return list_->Amount(); }
    // The number of cross-section stations (type 81).
    unsigned int PointAmount() const override;
    bool Empty() const override { return list_->Amount() == 0; }
    void Clear() override;
    // Takes over the sections of another section file; false for other kinds.
    bool Move(RmFile* other) override;
    // The list's sentinel takes the fields of the mask; every section takes each
    // field i (0 to 5) whose bit is set, but keeps a field it has when bit 8 + i is
    // set too. The third argument is not used.
    void SetFields(RmData& fields, unsigned int mask, int start) override;
    // The file's own record (unless the operation skips it), then every section.
    void DataOperation(RmOperation& operation) override;
    void PointOperation(RmOperation& operation) override;

private:
    // The file point's attributes as written: the present ones with "LEFT", "RIGHT"
    // and "LINE" from the list.
    RmListPoint StoredPoint() const;
    void ReadContents(VmInput& in, VmControl* control);

    std::unique_ptr<RmSectionList> list_;
};
