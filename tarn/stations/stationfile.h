#pragma once

#include <cstddef>
#include <memory>

#include "platform/cairn/box.h"
#include "platform/cairn/path.h"
#include "platform/fellbase/stream.h"
#include "tarn/base/constants.h"
#include "tarn/base/export.h"
#include "tarn/files/file.h"
#include "tarn/model/pointlist.h"
#include "tarn/stations/stationlist.h"

class RmAccess;
class RmData;
class RmMapFile;
class RmOperation;
class VmControl;
class VmGraph;
class VmPaint;
namespace cairn {
class Transformation;
}

// The observation file (type 59, extension "ob"): a station list and an ordinary
// point list. The file owns both lists; each has the file as parent.
//
// Its record is the file header, the station list, the point list and the element
// end. Files of version 13 are refused: that version has no station and reference
// records of its own, and reading them in a later layout would take their bytes
// for other fields.
class TARN_API RmStationFile : public RmFile {
public:
    static constexpr int TypeStationFile = tarn::filetype::Observation;

    RmStationFile();
    // Deep: every station and point is copied.
    RmStationFile(const RmStationFile& other);
    RmStationFile& operator=(const RmStationFile&) = delete;
    ~RmStationFile() override;

    static std::unique_ptr<RmStationFile> Create() { return std::make_unique<RmStationFile>(); }
    std::unique_ptr<RmFile> Clone() const override;

    // Reads the observation file at the path; the version comes from the file. The
    // result has the path set and is not modified. A file that cannot be opened or
    // is not a whole observation file throws Exception.
    static std::unique_ptr<RmStationFile> Open(const cairn::Path& path,
                                               VmControl* control = nullptr);
    // Reads an observation file from bytes in memory.
    static std::unique_ptr<RmStationFile> FromBytes(const char* data, std::size_t size,
                                                    VmControl* control = nullptr);
    // Saves in the version and makes the path the file's own. The previous file at
    // the path stays untouched when saving fails.
    void SaveAs(const cairn::Path& path, VmFileVersion version = VmVersionCurrent,
                VmControl* control = nullptr);

    RmStationList* GetStations() const { return stations_.get(); }
    RmPointList* GetPoints() const { return points_.get(); }

    // Replaces the contents by the file in the stream. When the stream is not a
    // whole observation file the contents stay as they were and Exception
    // "VA_ERROR_FILE_FORMAT" names the offset.
    void Read(VmInput& in, VmControl* control) override;
    void Write(VmOutput& out, VmControl* control) const override;
    unsigned int ItemSize(VmFileVersion version) const override;
    tool::Box GetArea(VmGraph* graph) override;
    void Paint(VmPaint* paint) const override;
    void Transform(cairn::Transformation* transformation) override;
    // Copies of the station points, the references and survey points with X or Y
    // given and of the points of the point list into the target's point list.
    void Picture(RmMapFile* target, VmGraph* graph) const override;

    // The references of all stations plus the points of the point list.
    unsigned int Amount() const override;
    unsigned int PointAmount() const override;
    bool Empty() const override { return Amount() == 0; }
    void Clear() override;
    unsigned int ClearSelected() override;
    bool Move(RmFile*) override { return false; }
    // Nothing for a hidden file; else the station list's and the point list's Access.
    void Access(RmAccess* access) override;
    void SetFields(RmData& fields, unsigned int options, int start) override;
    // Unless FlagSkipOwn, the file's own record first; then for every station its
    // point's, each reference's and each survey point's data; then every point of
    // the point list.
    void DataOperation(RmOperation& operation) override;
    // Unless FlagSkipOwn, the file's own point first; then every station point; then
    // every point of the point list. References and survey points are not handed
    // over.
    void PointOperation(RmOperation& operation) override;

private:
    void ReadLists(VmInput& in, VmControl* control);

    std::unique_ptr<RmStationList> stations_;
    std::unique_ptr<RmPointList> points_;
};
