#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/cairn/box.h"
#include "platform/fellbase/coord.h"
#include "platform/fellbase/stream.h"
#include "tarn/base/constants.h"
#include "tarn/base/export.h"
#include "tarn/frame/list.h"
#include "tarn/model/point.h"
#include "tarn/util/sort.h"

class RmAccess;
class RmData;
class RmLine;
class VmControl;
class VmGraph;
class VmPaint;
namespace cairn {
class Transformation;
}

// What a point list's parent gives its points when the list is written: the next
// value of a running counter (post-incremented). Files implement it.
class TARN_API RmNumberSource {
public:
    virtual ~RmNumberSource() = default;
    virtual int NextNumber() = 0;
};

// The sortable, readable, writable and drawable list of points that map files keep
// and that lines derive from. The list owns its points (the destructor deletes
// them; Remove (point, false) hands one back). Its sentinel is a bare point that
// also carries values: the last assigned fields (SetFields) and the reference
// point of Deviation (its coordinate).
class TARN_API RmPointList : public VtSortElement<RmPoint> {
public:
    static constexpr int TypePointList = tarn::element::PointList;
    static constexpr int TypeLine = tarn::element::Line;

    // Options of RemoveDuplicates, SetFields and ClipRect (field bits 0 to 5 and
    // their "only when empty" bits 8 to 13 as in RmData::SetFields).
    static constexpr unsigned int OptionNeighbours = 0x400;
    static constexpr unsigned int OptionSelectedOnly = 0x40;
    static constexpr unsigned int OptionNumbering = 0x4000;
    static constexpr unsigned int OptionKeepText = 0x8000;
    static constexpr unsigned int OptionLastValues = 0x10000;
    static constexpr unsigned int OptionInside = 0x4;

    explicit RmPointList(VmElement* parent = nullptr);
    // Copies every point in order; the sort specification starts empty.
    RmPointList(const RmPointList& other);
    RmPointList& operator=(const RmPointList&) = delete;
    ~RmPointList() override = default;

    // Links the point in front of before (null: at the end) and takes it over.
    RmPoint* Add(RmPoint* point, RmPoint* before = nullptr);
    // Moves all points of other in front of before (null: at the end) in one
    // splice; they keep their type codes. Returns other, now empty.
    RmPointList* Add(RmPointList* other, RmPoint* before = nullptr);
    // A null point means the last one. Throws "VA_ERROR_EMPTY_LIST" on an empty
    // list and "VA_ERROR_FILE_LOCKED" for a referenced point. With destroy the
    // point is deleted and null returned; otherwise the caller owns it again.
    RmPoint* Remove(RmPoint* point, bool destroy);
    // Removes the selected points and the arc centres in front of them; returns how
    // many selected points went.
    unsigned int ClearSelected() override;

    // The first point whose masked fields equal those of fields; null if none.
    RmPoint* Find(const RmData& fields, unsigned int mask) const;
    // Smallest squared distance over the masked axes, the earlier point on a tie;
    // null for an empty list.
    RmPoint* NearestPoint(const VmCoord& at, unsigned int mask) const;
    // Numbers the points 1, 2, 3 ... in their present order, then sorts them by the
    // keys that key names (see RmSort). The unsigned argument is not used.
    void Sort(const std::string& key, unsigned int = 0);
    int Compare(const RmPoint* a, const RmPoint* b) const override;
    const RmSort& GetSort() const { return sort_; }

    // Largest (or smallest) integer value of field index, starting from 0.
    virtual int MaxField(int index, bool maximum) const;
    // Average of the points that are not hidden: X and Y, Z with mask bit 4.
    VmCoord Mean(unsigned int mask) const;
    // Standard deviation per axis against the coordinate stored on the sentinel
    // (callers store Mean there first). With outliers only visible points count and
    // points beyond three deviations are hidden; with reset all points are shown
    // again and an empty coordinate is returned.
    VmCoord Deviation(bool outliers, bool reset, unsigned int mask);
    // Removes points equal in space with equal masked fields (options bits 0 to 5);
    // OptionNeighbours compares only successive points. Returns how many went.
    int RemoveDuplicates(unsigned int options);
    // A new list, owned by the caller, with one point per distinct value of field
    // index (outside 0 to 5: T3), in order of first appearance, at (0, 0, 0).
    std::unique_ptr<RmPointList> CreateCodeList(int index) const;
    // Assigns fields to many points and counts the point number on (see the
    // options above); fields holds the next free number afterwards.
    void SetFields(RmData& fields, unsigned int options, int start);
    // Removes the points outside the box in plan (with OptionInside those inside);
    // returns how many. A box without extent removes nothing.
    int ClipRect(const tool::Box& box, unsigned int options);
    // Removes the points outside the line's boundary (RmLine::Inside, tolerance 0;
    // with OptionInside those inside); returns how many. A line of at most 2 points
    // (or none) removes nothing. Defined with the lines.
    int ClipLine(const RmLine* line, unsigned int options);

    // Hands every point to the visitor; throws "VA_ERROR_CANCEL" when the user stops.
    void Access(RmAccess* access);
    void Transform(cairn::Transformation* transformation) override;
    tool::Box GetArea(VmGraph* graph) override;
    void Paint(VmPaint* paint) const override;

    // The list header, every point with all fields, the element end.
    void Read(VmInput& in, VmControl* control) override;
    void Write(VmOutput& out, VmControl* control) const override;
    unsigned int ItemSize(VmFileVersion version) const override;

protected:
    // Removes (deletes) the points for which inPlan(point) equals `inside`; returns how
    // many. The clipping operations share it.
    template <class InPlan> int RemoveWhere(InPlan inPlan, bool inside) {
        int removed = 0;
        for (RmPoint* p = First(); p != End();) {
            RmPoint* next = p->GetNext();
            if (inPlan(*p) == inside) {
                Remove(p, true);
                ++removed;
            }
            p = next;
        }
        return removed;
    }
    // Writes every point's record with the fields of the mask; each point written
    // takes the next running number of numbers (when given), and control hears of it.
    void WritePoints(VmOutput& out, VmControl* control, unsigned int mask,
                     RmNumberSource* numbers) const;
    // Type code of the points of this list: 22 in a line, 21 otherwise.
    int PointType() const {
        return GetType() == TypeLine ? RmListPoint::TypeLinePoint : RmListPoint::TypeListPoint;
    }

private:
    // Ranks of the text keys of every point, indexed by running number, ready while
    // Sort runs: equal texts share a rank and ranks follow CodeCompare, so a sort
    // compares integers instead of texts.
    void PrepareRanks();
    int CompareRanked(const RmPoint* a, const RmPoint* b) const;
    // Sorts by the values of the keys gathered once per point; false when the keys
    // do not allow it (the caller then sorts through Compare).
    bool SortByValues();

    RmSort sort_;
    std::vector<int> ranks_;
    std::size_t rankKeys_ = 0;
};

// Turns an old "_COLOR" attribute (0x00BBGGRR) into "_RGB"; false without one.
TARN_API bool ConvertColorToRgb(RmListPoint* point);

// Moves the end point of a line from inside the circle (centre, radius) onto it,
// along the line to its neighbour; Z follows the slope with mask bit 4. False when
// the point was already moved, the neighbour is not outside the circle or the
// crossing lies farther than limit.
TARN_API bool MoveEndPoint(RmPoint* point, const RmPoint* neighbour, const VmCoord& centre,
                           double radius, double limit, unsigned int mask);
// Moves the end point of a line along the line to its neighbour until it stands
// distance off the line a-b on the neighbour's side; false when the point was
// already moved, the neighbour is not farther off, no such position exists or the
// travel exceeds limit.
TARN_API bool MoveEndPoint(RmPoint* point, const RmPoint* neighbour, const VmCoord& a,
                           const VmCoord& b, double distance, double limit, unsigned int mask);
// Moves the point sideways to distance off the line a-b, on the side where it lies;
// false when it was already moved or lies on the line (or a and b coincide).
TARN_API bool MovePointAway(RmPoint* point, const VmCoord& a, const VmCoord& b, double distance,
                            unsigned int mask = 0);
