#pragma once

#include <memory>
#include <string>

#include "platform/cairn/box.h"
#include "platform/fellbase/element.h"
#include "platform/fellbase/stream.h"
#include "tarn/base/constants.h"
#include "tarn/base/export.h"
#include "tarn/frame/list.h"
#include "tarn/lines/line.h"
#include "tarn/model/data.h"
#include "tarn/util/sort.h"

class RmAccess;
class RmPoint;
class VmControl;
class VmGraph;
class VmPaint;

// The lines of a map file. The list owns its lines (and through them their points);
// its sentinel is a bare line that is never counted or written. Lines are found by
// their T2 (line number) and T3 (code).
class TARN_API RmLineList : public VtSortElement<RmLine> {
public:
    static constexpr int TypeLineList = tarn::element::LineList;
    // Mask bits of SetFields beside the field bits.
    static constexpr unsigned int MaskSelectedOnly = 0x40;
    static constexpr unsigned int MaskNumbering = 0x4000;

    explicit RmLineList(VmElement* parent = nullptr);
    // Deep: every line copied; the copy has no parent.
    RmLineList(const RmLineList& other);
    RmLineList& operator=(const RmLineList&) = delete;
    ~RmLineList() override = default;

    // The list record: header, every line that has points, element end. The reader
    // drops lines without points; a stream that ends before the element end is a
    // format error.
    void Read(VmInput& in, VmControl* control) override;
    void Write(VmOutput& out, VmControl* control) const override;
    unsigned int ItemSize(VmFileVersion version) const override;

    tool::Box GetArea(VmGraph* graph) override;
    // Points of all lines.
    unsigned int Amount() const override;
    // Removes the selected lines and the selected points of the others (a line left
    // without points goes too); returns the number of points removed.
    unsigned int ClearSelected() override;
    // Fills the closed lines of area codes 71 and then 72 (T6) when the settings point
    // fills areas, then draws every line; stops when the painter is cancelled.
    void Paint(VmPaint* paint) const override;

    // Moves every line of other in front of before (null: at the end); other is left
    // empty. Returns other.
    RmLineList* Add(RmLineList* other, RmLine* before = nullptr);
    // Takes over a free point: it goes to the end of the first line with its T2 and
    // T3 (a new line when there is none), whose record takes the point's attributes;
    // the point keeps only its fields. Returns the point.
    RmPoint* Add(RmPoint* point);
    // Files a free point into the given line of this list, or into a new line at the
    // end when line is null, as Add does; for callers that keep their own index of
    // the lines by T2 and T3. Returns the point.
    RmPoint* AddToLine(RmPoint* point, RmLine* line);
    // Appends a line and takes it over.
    RmLine* Add(RmLine* line, RmLine* before = nullptr) { return AddItem(line, before); }
    // Removes the line (null: the last one); with destroy it is deleted and null
    // returned, otherwise the caller owns it. Throws "VA_ERROR_EMPTY_LIST" on an
    // empty list and "VA_ERROR_FILE_LOCKED" for a referenced line.
    RmLine* Remove(RmLine* line, bool destroy);

    // The first line whose T2 (and T3) are exactly the given texts; null when none.
    RmLine* FindLine(const std::string& t2) { return FindLineImpl(t2, nullptr); }
    const RmLine* FindLine(const std::string& t2) const { return FindLineImpl(t2, nullptr); }
    RmLine* FindLine(const std::string& t2, const std::string& t3) { return FindLineImpl(t2, &t3); }
    const RmLine* FindLine(const std::string& t2, const std::string& t3) const {
        return FindLineImpl(t2, &t3);
    }

    // The point that ends the nearest piece of the nearest line (RmLine::NearestSection
    // of each line with flags as its mask); dist comes in as the limit and goes out
    // as the distance found. With a graph that shows marked elements only, lines
    // without the marked flag are passed over. Null when no line comes nearer.
    RmPoint* NearestLine(const VmCoord& at, double& dist, VmGraph* graph, unsigned int flags) {
        return NearestLineImpl(at, dist, graph, flags);
    }
    const RmPoint* NearestLine(const VmCoord& at, double& dist, VmGraph* graph,
                               unsigned int flags) const {
        return NearestLineImpl(at, dist, graph, flags);
    }

    // Hands the points of every line that is not hidden to the visitor; asks V_Break
    // after the first and every hundredth point of a line and throws
    // "VA_ERROR_CANCEL" when the user stops.
    void Access(RmAccess* access);
    // Writes the masked fields to the lines and their points. With MaskNumbering the
    // lines get consecutive T2 from fields' T2 (0 starts at 1) and the points
    // consecutive T4; a closed line's last point repeats its first number. fields
    // comes back with the next free numbers.
    void SetFields(RmData& fields, unsigned int mask, int start);
    bool HasArcs() const;

    // Arc conversion over the list (the options of RmLine::ConvertArcs):
    // OptionCloseCodes closes the lines whose last point has code 51 (52: after
    // adding the rectangle's fourth corner), OptionArcLines cuts every arc out into
    // a line of its own (its record coded 63), then every line is converted.
    void ConvertArcs(unsigned int options);
    // RmLine::BreakArcs of every line; a step of exactly 0 deletes the circles
    // instead (with OptionSkipNine not those whose T1 is "9").
    void BreakArcs(double step, unsigned int options);
    // RmLine::BreakLine of every line.
    void BreakLines(double step, unsigned int options);

    // Flags of ClipLine and ClipRect.
    static constexpr unsigned int ClipWhole = 0x1;       // lines stay or go whole, never cut
    static constexpr unsigned int ClipCutOnly = 0x2;     // cut, but remove nothing
    static constexpr unsigned int ClipInside = 0x4;      // remove inside (else outside)
    static constexpr unsigned int ClipAddBoundary = 0x8; // append a copy of the boundary
    static constexpr unsigned int ClipRectangle = 0x10;  // set by ClipRect
    // Cuts the lines at the closed boundary (a circle as two arcs) and removes the
    // pieces on the side the flags name. Returns the crossings added plus the
    // points of the lines removed. A boundary of fewer than 3 points does nothing;
    // a boundary that is itself a line of this list is left as it is.
    int ClipLine(const RmLine* boundary, unsigned int flags);
    // The same, giving the crossings added apart: the result is the points removed.
    int ClipLine(const RmLine* boundary, unsigned int flags, int& crossings);
    // ClipLine with the box's rectangle; 0 for a box without plan extent.
    int ClipRect(const tool::Box& box, unsigned int flags);
    int ClipRect(const tool::Box& box, unsigned int flags, int& crossings);

    // Axes bit of JoinLines: the joint gets the mean height of the two ends (alone
    // it means the space axes as well).
    static constexpr unsigned int JoinMeanHeight = 0x2000000;
    // Joins open lines end to end where their ends lie within tolerance (under the
    // axes mask) and, with a mask other than 0, their masked fields agree. Passes
    // repeat until one joins nothing; a line joins at most once per pass. Stops
    // when the user cancels. Returns the joins.
    int JoinLines(unsigned int mask, double tolerance, unsigned int axes);
    // Appends to each line the points of every later line with the same masked
    // fields (no geometric test) and deletes those lines; returns how many went.
    // The user is asked after each line; a cancel stops there.
    int ConnectLines(unsigned int mask);
    // Removes a point equal in space to its predecessor in the line, with the
    // same axes and the same masked fields; returns how many went.
    int RemoveDuplicates(unsigned int mask);
    // Splits every line at its gaps; the parts go to the end of the list (a part
    // of one point is dropped). The argument is not used.
    void SplitIslands(unsigned int = 0);
    // Mode bit of Sort: also sort the points of every open line.
    static constexpr unsigned int SortPoints = 0x1;
    // Numbers the lines 1, 2, 3 ... in their present order, then sorts them by the
    // keys (see RmSort) of their records; equal keys keep the order.
    void Sort(const std::string& key, unsigned int mode);
    // One record per distinct value of field index among the lines' own records
    // (see RmPointList::CreateCodeList); owned by the caller.
    std::unique_ptr<RmPointList> CreateCodeList(int index) const;

    // Lines by their records under the list's sort keys.
    int Compare(const RmLine* a, const RmLine* b) const override;

private:
    RmLine* FindLineImpl(const std::string& t2, const std::string* t3) const;
    RmPoint* NearestLineImpl(const VmCoord& at, double& dist, VmGraph* graph,
                             unsigned int flags) const;

    RmSort sort_;
};
