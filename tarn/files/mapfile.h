#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/cairn/box.h"
#include "platform/cairn/path.h"
#include "platform/fellbase/coord.h"
#include "tarn/base/constants.h"
#include "tarn/base/export.h"
#include "tarn/files/file.h"
#include "tarn/lines/line.h"
#include "tarn/lines/linelist.h"
#include "tarn/model/pointlist.h"
#include "tarn/util/sort.h"

class RmCodeFile;
class RmNormalize;

// An operation over the points and lines of a map file, with the list each item
// belongs to. The walks take the next item before handing over the current one, so
// an operation may remove (and delete) the item it is given.
class TARN_API RmMapOperation : public RmOperation {
public:
    // Skip the lines' own records (their sentinel points).
    static constexpr unsigned int FlagPointsOnly = 0x1;
    // Skip the texts and marks.
    static constexpr unsigned int FlagNoTexts = 0x4;

    // A point with its list (the point list, a line, the text or the mark list). For a
    // text point a true result asks for MapText as well.
    virtual bool MapPoint(RmPointList* list, RmPoint* point) = 0;
    // Whether the line's points are to be walked.
    virtual bool MapLine(RmLineList* lines, RmLine* line) = 0;
    virtual void MapText(RmPointList* texts, RmPoint* point) = 0;
};

// The file with a point list and a line list: the base of map files. The file owns
// both lists; each list has the file as parent.
class TARN_API RmVectorFile : public RmFile {
public:
    explicit RmVectorFile(int type);
    RmVectorFile(const RmVectorFile& other);
    RmVectorFile& operator=(const RmVectorFile&) = delete;
    ~RmVectorFile() override;

    RmPointList* GetPoints() const { return points_.get(); }
    RmLineList* GetLines() const { return lines_.get(); }

    // All points: the point list, then the points of every line in line order; null
    // at the end.
    RmPoint* FirstPoint() const;
    RmPoint* NextPoint(const RmPoint* point) const;

    tool::Box GetArea(VmGraph* graph) override;
    unsigned int ItemSize(VmFileVersion version) const override;
    void Transform(cairn::Transformation* transformation) override;
    unsigned int PointAmount() const override;
    unsigned int Amount() const override { return PointAmount(); }
    bool Empty() const override { return Amount() == 0; }
    void Clear() override;
    unsigned int ClearSelected() override;
    void Access(RmAccess* access) override;
    void SetFields(RmData& fields, unsigned int options, int start) override;
    int MaxField(int index, bool maximum) const override;
    unsigned int PickSelectedPoints(RmMapFile* target) const override;
    void DataOperation(RmOperation& operation) override;
    void PointOperation(RmOperation& operation) override;
    virtual void MapOperation(RmMapOperation& operation);

    // Takes the point over: a point with a line number (T2 not zero) goes into its
    // line, any other to the point list.
    RmPoint* AddPoint(RmPoint* point);
    // The nearest point of the point list, or a line point strictly nearer; null
    // for a file without points.
    RmPoint* NearestPoint(const VmCoord& at, unsigned int mask) const;
    // Appends to the point list an ordinary point copied from an arc centre (T6 "69").
    RmPoint* CopyCenter(const RmPoint* centre);
    // Numbers all points 1, 2, 3 ... in walk order.
    void IndexPoints();
    // 0 -> null, then every point under its number (or a running count from 1); a
    // number already taken keeps its first point.
    void FillPointTable(std::map<unsigned int, RmPoint*>& table, bool useNumbers) const;
    void Sort(const std::string& key, unsigned int options);
    unsigned int RemoveDuplicates(unsigned int options);
    // Deletes the lines with fewer than 2 points; a one-point line's point moves to
    // the point list unless option 1 (and loses T2 unless option 2).
    void SinglePointLines(unsigned int options);
    // Turns every line into points of the point list.
    void LineToSingle();

protected:
    // The extent of the given lists, fresh through a rotating graph or cached.
    tool::Box ListArea(VmGraph* graph, bool cached);
    virtual void ExpandLists(tool::Box& box, VmGraph* graph);
    // Takes over the lists of another file of the same kind (after a complete read).
    void SwapLists(RmVectorFile& other);
    // Copies of the selected points of the lists into the target.
    unsigned int PickVector(RmMapFile* target) const;

    std::unique_ptr<RmPointList> points_;
    std::unique_ptr<RmLineList> lines_;
};

// The map file (type 49, extension "xy"): survey points, lines, text points and mark
// points. It reads and writes all four lists as one element stream, draws them and
// is the target into which other files draw their pictures.
class TARN_API RmMapFile : public RmVectorFile {
public:
    static constexpr int TypeTexts = tarn::element::TextList;
    static constexpr int TypeMarks = tarn::element::MarkList;
    // Option of ClipRect and ClipLine: mark the file modified when anything went.
    static constexpr unsigned int OptionModify = 0x20000000;

    RmMapFile();
    RmMapFile(const RmMapFile& other);
    RmMapFile& operator=(const RmMapFile&) = delete;
    ~RmMapFile() override;

    static std::unique_ptr<RmMapFile> Create() { return std::make_unique<RmMapFile>(); }
    std::unique_ptr<RmFile> Clone() const override;

    // Reads the map file at the path; the version comes from the file. The result
    // has the path set and is not modified. A file that cannot be opened or is not
    // a whole map file throws Exception.
    static std::unique_ptr<RmMapFile> Open(const cairn::Path& path, VmControl* control = nullptr);
    // Reads a map file from bytes in memory.
    static std::unique_ptr<RmMapFile> FromBytes(const char* data, std::size_t size,
                                                VmControl* control = nullptr);
    // Saves in the version and makes the path the file's own. The previous file at
    // the path stays untouched when saving fails.
    void SaveAs(const cairn::Path& path, VmFileVersion version = VmVersionCurrent,
                VmControl* control = nullptr);

    RmPointList* GetTexts() const { return texts_.get(); }
    RmPointList* GetMarks() const { return marks_.get(); }

    // Replaces the contents by the file in the stream. When the stream is not a
    // whole map file the contents stay as they were and Exception
    // "VA_ERROR_FILE_FORMAT" names the offset.
    void Read(VmInput& in, VmControl* control) override;
    void Write(VmOutput& out, VmControl* control) const override;
    unsigned int ItemSize(VmFileVersion version) const override;
    void Paint(VmPaint* paint) const override;
    void Picture(RmMapFile* target, VmGraph* graph) const override;
    void Transform(cairn::Transformation* transformation) override;

    unsigned int Amount() const override;
    void Clear() override;
    unsigned int ClearSelected() override;
    bool Move(RmFile* other) override;
    void Access(RmAccess* access) override;
    unsigned int PickSelectedPoints(RmMapFile* target) const override;
    void DataOperation(RmOperation& operation) override;
    void PointOperation(RmOperation& operation) override;
    void MapOperation(RmMapOperation& operation) override;

    // Picks the selected points of every used file of the range (of RmFile
    // pointers; vector files only when asked) into this file; a file without path
    // takes the path of the first file that delivered. This file itself is skipped:
    // picking from itself would append to the lists it walks. Returns the total.
    template <class Files> unsigned int GetSelectedPoints(const Files& files, bool vectorOnly);
    // Clips all four lists by the box's rectangle or by a closed line (flags of
    // RmLineList::ClipLine; the point lists by the side bit 4): the lines are cut
    // at the boundary, and what lies on the side to remove goes. Returns the
    // points removed plus the points added where lines cross the boundary (as
    // RmLineList::ClipLine counts). 0 for a box without plan extent or a line of
    // fewer than 3 points. With OptionModify the file is marked modified when
    // anything changed.
    unsigned int ClipRect(const tool::Box& box, unsigned int options) override;
    unsigned int ClipLine(const RmLine* line, unsigned int options) override;
    // The same, giving the crossings apart: the result is the points removed only.
    unsigned int ClipRect(const tool::Box& box, unsigned int options, int& crossings);
    unsigned int ClipLine(const RmLine* line, unsigned int options, int& crossings);
    // The same over the files of a file list.
    unsigned int GetSelectedPoints(const RmFileList& files, bool vectorOnly);
    // Text sizes in millimetres on paper become sizes in ground units (negative).
    void MetricTexts(double scale);
    // The first closed line that contains the position: its text 1 goes to name.
    bool InsideBorder(const VmCoord& at, std::string& name) const;

    // The clean-up of the file by the settings (tarn/normalize/normalize.h): runs the
    // selected steps in their fixed order and returns the change count. The steps are
    // the settings' flags, or, when steps is not 0, the flags set in both. The code
    // file may be null (the steps that need it are skipped). The file is marked
    // modified when anything changed, also when a step throws after changes were
    // made. Defined with the settings, in tarn/normalize.
    virtual int Normalize(RmNormalize& settings, const RmCodeFile* codes, unsigned int steps);
    // Rebuilds the lines whose code names a group of the group file at the path by the
    // group's operation (tarn/normalize/linecheck.h); a missing file changes nothing.
    // The int argument has no effect. Defined in tarn/normalize.
    virtual void CheckLines(int unused, const char* groupFile);

protected:
    void ExpandLists(tool::Box& box, VmGraph* graph) override;

private:
    // One file's selected points into this one (the step of GetSelectedPoints).
    unsigned int PickOne(const RmFile* file, bool vectorOnly);
    void ReadLists(VmInput& in, VmControl* control);
    void PaintRaster(VmPaint* paint) const;
    void PaintMarks(VmPaint* paint) const;

    std::unique_ptr<RmPointList> texts_;
    std::unique_ptr<RmPointList> marks_;
};

template <class Files>
unsigned int RmMapFile::GetSelectedPoints(const Files& files, bool vectorOnly) {
    unsigned int total = 0;
    for (const RmFile* file : files)
        total += PickOne(file, vectorOnly);
    return total;
}
