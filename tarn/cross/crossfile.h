#pragma once

#include <cstddef>
#include <memory>

#include "platform/cairn/box.h"
#include "platform/cairn/path.h"
#include "platform/fellbase/stream.h"
#include "tarn/base/constants.h"
#include "tarn/base/export.h"
#include "tarn/cross/crosslist.h"
#include "tarn/files/file.h"

class RmAccess;
class RmData;
class RmMapFile;
class RmOperation;
class RmVolumeSettings;
class VmControl;
class VmGraph;
class VmPaint;
namespace cairn {
class Transformation;
}

// The cross-section file (type 98) with the cross sections of one alignment, and
// the longitudinal profile file (type 99) of the same layout, whose list holds one
// cross section with profiles that run along the alignment (A the chainage). The
// file owns its list, whose parent it is.
class TARN_API RmCrossFile : public RmFile {
public:
    static constexpr int TypeCrossFile = tarn::filetype::Cross;
    static constexpr int TypeProfileFile = tarn::filetype::Profile;
    // File flag every cross-section file carries.
    static constexpr unsigned int FlagCrossFile = 0x4000;
    // Flag of an operation (RmOperation) that asks for the points only, not the
    // profiles' own records.
    static constexpr unsigned int FlagPointsOnly = 0x1;

    // A file of type 98, or of type 99 with its single cross section, which is
    // current. Another type is taken as 98.
    explicit RmCrossFile(unsigned char type = TypeCrossFile);
    // Copies the file and its list; the copy's list has the copy as parent.
    RmCrossFile(const RmCrossFile& other);
    RmCrossFile& operator=(const RmCrossFile&) = delete;
    ~RmCrossFile() override;

    static std::unique_ptr<RmCrossFile> Create() { return std::make_unique<RmCrossFile>(); }
    std::unique_ptr<RmFile> Clone() const override;

    // Reads the cross-section or longitudinal profile file at the path; the type and
    // the version come from the file. The result has the path set and is not
    // modified. A file that cannot be opened or is not a whole file of either kind
    // throws Exception.
    static std::unique_ptr<RmCrossFile> Open(const cairn::Path& path, VmControl* control = nullptr);
    // Reads a file of either kind from bytes in memory.
    static std::unique_ptr<RmCrossFile> FromBytes(const char* data, std::size_t size,
                                                  VmControl* control = nullptr);
    // Saves in the version (through a temporary file renamed over the path) and makes
    // the path the file's own. The previous file at the path stays untouched when
    // saving fails.
    void SaveAs(const cairn::Path& path, VmFileVersion version = VmVersionCurrent,
                VmControl* control = nullptr);

    RmCrossList* GetCrossList() const { return list_.get(); }
    bool IsProfileFile() const { return GetType() == TypeProfileFile; }

    // The file header with the file's attributes, the list record, the element end.
    // Reading takes the type of the stream (98 or 99) and replaces the contents only
    // when the stream is a whole file; otherwise the file stays as it was and
    // Exception "VA_ERROR_FILE_FORMAT" names the offset.
    // An element other than the list where the list belongs is refused the same way.
    void Read(VmInput& in, VmControl* control) override;
    void Write(VmOutput& out, VmControl* control) const override;
    unsigned int ItemSize(VmFileVersion version) const override;

    void Clear() override;
    // The points of all profiles of all cross sections.
    unsigned int Amount() const override { return list_->Amount(); }
    unsigned int PointAmount() const override { return list_->PointAmount(); }
    bool Empty() const override { return list_->CrossAmount() == 0 || Amount() == 0; }
    // A longitudinal profile file keeps its single cross section.
    unsigned int ClearSelected() override;
    void Transform(cairn::Transformation* transformation) override;
    // The list's SetFields; the third argument is not used.
    void SetFields(RmData& fields, unsigned int mask, int start) override;

    tool::Box GetArea(VmGraph* graph) override;
    void Paint(VmPaint* paint) const override;
    void Access(RmAccess* access) override;
    // Extent in chainage and offset: with all the whole list (type 98), else the
    // current cross section.
    tool::Box GetABArea(bool all) override;
    // Takes the content of another cross-section file; false for another kind, for a
    // cross-section file into a longitudinal profile file and for the file itself.
    bool Move(RmFile* other) override;
    void Picture(RmMapFile* target, VmGraph* graph) const override;
    // The file's own record (unless the operation skips it), then for every profile
    // its head (unless FlagPointsOnly) and each of its points.
    void DataOperation(RmOperation& operation) override;
    void PointOperation(RmOperation& operation) override;

    // The earthwork volumes of every cross section within the settings' chainage
    // range (tarn/earthwork/cross_volume.cpp): the settings' groups are emptied
    // first; the control hears of every cross section. Null settings throw
    // Exception "VA_ERROR". ClearVolumes forgets the results of every cross section.
    void CalcVolumes(RmVolumeSettings* settings, VmControl* control);
    void ClearVolumes();

private:
    void ReadContents(VmInput& in, VmControl* control);
    // The file is shown in the graph's view (see the class comment of the list).
    bool ShownIn(const VmGraph* graph, bool access) const;

    std::unique_ptr<RmCrossList> list_;
};
