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
    // Writes the profile points as Geonic text, one line per point ending in a line
    // feed, with no header. In a cross-section file, for every cross section in
    // chainage order and every profile in list order, the line is
    // "%8s%8.2lf%8s%8ld%14.3lf%14.3lf%14.3lf": T1 of the profile, the chainage, the
    // point code, the running number, the chainage, the point's A and Z. In a
    // longitudinal profile file it is "%8s%8s%8s%8ld%14.3lf%14.3lf%14.3lf": T1, "1",
    // the point code, the running number, A, B and Z. The widths are minimum widths:
    // a line is 75 bytes when every value fits its width, longer when one does not.
    // The point code is the point's T3, or when that is empty the profile's T1 read
    // as a decimal number (0 when it does not begin with one) plus 9000. The running
    // number starts at 1 in every profile and at a point with a gap or centre flag
    // (0x9000). The control steps after every cross section (after every point of a
    // longitudinal profile file). Written through a temporary file renamed over the
    // path; a file that cannot be created or written throws Exception
    // ("VA_ERROR_FILE_OPEN", "VA_ERROR_FILE_WRITE") and leaves the path as it was.
    void WriteGeonic(const cairn::Path& path, VmControl* control = nullptr) const;

    RmCrossList* GetCrossList() const { return list_.get(); }
    bool IsProfileFile() const { return GetType() == TypeProfileFile; }
    // The chainage range of the file: its first to its last cross section, or the A
    // range of the profiles of a longitudinal profile file. False when there is none.
    bool ChainageRange(double& first, double& last) const;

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
