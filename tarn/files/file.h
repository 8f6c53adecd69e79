#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/cairn/box.h"
#include "platform/cairn/path.h"
#include "platform/fellbase/control.h"
#include "platform/fellbase/file.h"
#include "platform/fellbase/settpoint.h"
#include "platform/fellbase/stream.h"
#include "tarn/base/constants.h"
#include "tarn/base/export.h"
#include "tarn/frame/list.h"
#include "tarn/model/point.h"
#include "tarn/model/pointlist.h"

class RmAccess;
class RmData;
class RmFileList;
class RmLine;
class RmMapFile;
class RmOperation;
class VmGraph;
class VmPaint;
namespace cairn {
class Transformation;
}

// The base of every data file of the library. To the base file (path, header,
// saving) it adds the file point, whose fields and free attributes are the file's own
// data (its free attributes are stored in the file header), the file's own drawing
// settings, its element colour and its link into the file list.
//
// The file owns its settings point and the file point. A file in a file list is
// owned by that list through the links of VtListElement<RmFile>.
class TARN_API RmFile : public VmFile, public RmNumberSource, public VtLink<RmFile> {
public:
    // Item flags of a file.
    static constexpr unsigned int FlagOwnSettings = 0x2;   // draws with its own settings point
    static constexpr unsigned int FlagElementColor = 0x4;  // drawn in its element colour
    static constexpr unsigned int FlagClearSettBit = 0x80; // settings point flag 1 off while drawn
    static constexpr unsigned int FlagSettLoaded = 0x20000;

    // File type codes.
    static constexpr int TypeVector = tarn::filetype::Vector;
    static constexpr int TypeObservation = tarn::filetype::Observation;
    static constexpr int TypeRaster = tarn::filetype::Raster;
    static constexpr int TypeModel = tarn::filetype::Model;
    static constexpr int TypeSection = tarn::filetype::Section;
    static constexpr int TypeCross = tarn::filetype::Cross;
    static constexpr int TypeProfile = tarn::filetype::Profile;
    static constexpr int TypeSquare = tarn::filetype::Square;
    static constexpr int TypeBore = tarn::filetype::Bore;
    static constexpr int TypeRoad = tarn::filetype::Road;

    // The drawing mode value with which a map file draws its points as raster squares.
    static constexpr int DrawModeRaster = 8;

    explicit RmFile(int type = 0);
    // Copies the base file, the file point with its draw data and attributes and the
    // base value; the copy has its own new settings point, no links and index 0.
    RmFile(const RmFile& other);
    // The base file, the file point's coordinate and attributes and the index; the
    // settings point stays this file's own.
    RmFile& operator=(const RmFile& other);
    // Deletes the file's recovery copy when recovery files are on.
    ~RmFile() override;

    tool::Box GetArea(VmGraph* graph) override = 0;
    void Read(VmInput& in, VmControl* control) override = 0;
    void Write(VmOutput& out, VmControl* control) const override = 0;
    void Paint(VmPaint* paint) const override = 0;
    unsigned int ItemSize(VmFileVersion version) const override = 0;
    // The file point (when it has X and Y), then Invalidate.
    void Transform(cairn::Transformation* transformation) override;
    // The base header, then the file point's free attributes.
    void WriteFileHeader(VmOutput& out) const override;
    void ReadFileHeader(VmInput& in) override;

    virtual unsigned int Amount() const = 0;
    void Clear() override = 0;
    // A new file of the same kind with the same contents; null when the file cannot
    // be copied.
    virtual std::unique_ptr<RmFile> Clone() const = 0;
    virtual void Access(RmAccess* access) = 0;
    // Moves the contents of other into this file; false when the kinds do not fit.
    virtual bool Move(RmFile* other) = 0;
    virtual void SetFields(RmData& fields, unsigned int options, int start) = 0;
    virtual int MaxField(int index, bool maximum) const;
    // Clipping by a box or by a line; the number of points removed.
    virtual unsigned int ClipRect(const tool::Box& box, unsigned int options);
    virtual unsigned int ClipLine(const RmLine* line, unsigned int options);
    // Draws the file as map elements into the target.
    virtual void Picture(RmMapFile* target, VmGraph* graph) const = 0;
    // Appends copies of the selected points to the target; the number copied.
    virtual unsigned int PickSelectedPoints(RmMapFile* target) const;
    virtual void DataOperation(RmOperation& operation);
    virtual void PointOperation(RmOperation& operation);
    // Extent in chainage and offset; a box from (0, 0) to (0, 0) for files without.
    virtual tool::Box GetABArea(bool all);

    // Saves under another path and keeps the present one, also when saving fails.
    void SaveName(VmControl* control, VmFileVersion version, const cairn::Path& path);
    // Saves the recovery copy (version 23) into the recovery directory.
    void SaveTempName();
    // The recovery copy's path; empty when the file has no path.
    cairn::Path RecoveryPath() const;
    // Loads the own settings point once (with FlagOwnSettings).
    void LoadSett();

    // File-name extension and resource text of the type name, by the file's own type
    // code or by a given one.
    void GetExtension(std::string& extension) const;
    void GetTypeName(std::string& name, bool lowerCase) const;
    static void GetExtension(unsigned short type, std::string& extension);
    static void GetTypeName(unsigned short type, std::string& name, bool lowerCase);
    // The resource key of a type's name ("VA_TYPE_VECTOR"); empty for unknown types.
    static const char* GetTypeKey(unsigned short type);
    // The type code in the header of a regular file; 0 when it cannot be told without
    // reading the file (a pipe or device can be read only once, by its reader) or the
    // file has no header of this system.
    static int HeaderType(const cairn::Path& path);

    // Holds a reference on the file while its Picture runs; with FlagOwnSettings the
    // graph draws with the file's own settings point meanwhile.
    void PictureSett(RmMapFile* target, VmGraph* graph) const;
    // Draws the file with its settings; the painter, the graph and the settings point
    // are left as they were, also when drawing throws.
    void PaintSett(VmPaint* paint);

    // The file list that holds the file, or null.
    RmFileList* GetFileList() const;

    RmListPoint& GetFilePoint() { return filePoint_; }
    const RmListPoint& GetFilePoint() const { return filePoint_; }
    VmSettPoint* GetSettPoint() const { return settPoint_.get(); }
    std::uint32_t GetElementColor() const { return elementColor_; }
    void SetElementColor(std::uint32_t argb) { elementColor_ = argb; }
    int GetIndex() const { return index_; }
    void SetIndex(int index) { index_ = index; }
    int GetBaseValue() const { return baseValue_; }
    void SetBaseValue(int value) { baseValue_ = value; }
    int GetDrawMode() const override { return drawMode_; }
    void SetDrawMode(int mode) { drawMode_ = mode; }

    // The running number that the lists give each point they write; the file's
    // writer starts it at 1.
    int NextNumber() override { return counter_++; }
    void ResetNumbers() const { counter_ = 1; }

private:
    static std::uint32_t DefaultElementColor();
    static std::unique_ptr<VmSettPoint> NewSettPoint();

    std::uint32_t elementColor_;
    std::unique_ptr<VmSettPoint> settPoint_;
    RmListPoint filePoint_;
    int index_ = 0;
    int baseValue_ = 500;
    int drawMode_ = 0;
    mutable int counter_ = 1;
};

// A file that holds nothing: the sentinel of the file list.
class TARN_API RmDummyFile : public RmFile {
public:
    RmDummyFile() = default;
    RmDummyFile(const RmDummyFile& other) = default;
    RmDummyFile& operator=(const RmDummyFile& other) = default;

    tool::Box GetArea(VmGraph*) override { return {}; }
    void Read(VmInput&, VmControl*) override {}
    void Write(VmOutput&, VmControl*) const override {}
    void Paint(VmPaint*) const override {}
    unsigned int ItemSize(VmFileVersion) const override { return 0; }
    unsigned int Amount() const override { return 0; }
    void Clear() override {}
    std::unique_ptr<RmFile> Clone() const override { return nullptr; }
    void Access(RmAccess*) override {}
    bool Move(RmFile*) override { return false; }
    void SetFields(RmData&, unsigned int, int) override {}
    void Picture(RmMapFile*, VmGraph*) const override {}
};
