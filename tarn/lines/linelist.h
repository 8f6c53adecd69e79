#pragma once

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

    // Lines by their records under the list's sort keys.
    int Compare(const RmLine* a, const RmLine* b) const override;

private:
    RmLine* FindLineImpl(const std::string& t2, const std::string* t3) const;
    RmPoint* NearestLineImpl(const VmCoord& at, double& dist, VmGraph* graph,
                             unsigned int flags) const;

    RmSort sort_;
};
