#pragma once

#include <string>

#include "platform/cairn/box.h"
#include "platform/fellbase/coord.h"
#include "platform/fellbase/element.h"
#include "platform/fellbase/stream.h"
#include "tarn/base/export.h"
#include "tarn/frame/list.h"
#include "tarn/model/data.h"
#include "tarn/model/point.h"
#include "tarn/model/pointlist.h"

class VmControl;
class VmGraph;
namespace cairn {
class Transformation;
}

// A polyline of survey points joined by straight segments and circular arcs, with
// gaps, possibly closed. The line owns its points and its sentinel point; the
// sentinel is the line's own record: its data holds the line's fields T1 to T6, its
// free attributes and draw data, and its coordinate the label position (used only
// when X or Y is given).
//
// Inside a line a point's item flag 0x8000 makes it the centre of an arc from its
// predecessor to its successor (coordinate flag 0x10 gives the sense), and 0x1000
// (the gap flag) says that the segment from its predecessor to it is not drawn. Every
// point carries copies of the line's T1 to T3; T4 to T6 are the point's own.
class TARN_API RmLine : public RmPointList, public VtLink<RmLine> {
public:
    // Field masks of the line record: the sentinel is written with all six fields,
    // the points with T4 to T6 only, and the points take T1 to T3 from the line.
    static constexpr int MaskLineFields = 7;
    static constexpr int MaskPointFields = 56;

    explicit RmLine(char type = TypeLine);
    // The sentinel record takes all six fields of data.
    RmLine(const RmData& data, char type);
    RmLine(const RmData& data, const VmCoord& from, const VmCoord& to);
    // A full circle: the point centre + radius in X, the centre point (flags 0x9000)
    // and a copy of the first point.
    RmLine(const RmData& data, const VmCoord& centre, const double& radius);
    // The closed rectangle (X min, Y min), (X min, Y max), (X max, Y max), (X max,
    // Y min) and the first point again, in plan.
    RmLine(const RmData& data, const tool::Box& box);
    // Deep: the points, the sentinel's coordinate, fields, attributes and draw data.
    // The copy belongs to no list.
    RmLine(const RmLine& other);
    RmLine& operator=(const RmLine&) = delete;
    ~RmLine() override = default;

    // New lines owned by the caller, of type 31.
    static RmLine* Create() { return new RmLine(TypeLine); }
    static RmLine* Create(const RmData& data) { return new RmLine(data, TypeLine); }
    static RmLine* Create(const RmData& data, char type) { return new RmLine(data, type); }
    static RmLine* Create(const RmData& data, const VmCoord& from, const VmCoord& to) {
        return new RmLine(data, from, to);
    }
    static RmLine* Create(const RmData& data, const VmCoord& centre, const double& radius) {
        return new RmLine(data, centre, radius);
    }
    static RmLine* Create(const RmData& data, const tool::Box& box) {
        return new RmLine(data, box);
    }
    static RmLine* Create(const RmLine& other) { return new RmLine(other); }

    // The sentinel takes all six fields; every point takes T1 to T3 (an empty value
    // removes the point's field).
    void SetLineData(const RmData& data);

    // The line record: header, sentinel point with all fields, every point with T4
    // to T6, element end. Reading a stream that ends inside the record is a format
    // error; the points then take T1 to T3 of the line.
    void Read(VmInput& in, VmControl* control) override;
    void Write(VmOutput& out, VmControl* control) const override;
    // The bytes Write produces in that version (cached per version).
    unsigned int ItemSize(VmFileVersion version) const override;

    void Transform(cairn::Transformation* transformation) override;
    tool::Box GetArea(VmGraph* graph) override;

    // The first point's selected bit; false without points.
    bool Selected() const;
    // More than 2 points and first and last within 1e-9 over the axes of the mask.
    bool Closed(unsigned int mask = 3) const;
    // Appends a copy of the first point unless the line is already closed in plan or
    // has no points; returns whether it did.
    bool Close();
    // Reverses the direction; gaps stay where they were and arcs keep their shape.
    void Turn();
    // Cuts the line at the point (at an arc centre: at the arc's end) and returns the
    // points from there on as a new line owned by the caller. With keep this line
    // ends in a copy of the cut point; without it a trailing arc centre is dropped.
    // Null when at is not a point of this line.
    RmLine* Split(RmPoint* at, bool keep);

    // Exactly 3 points, the middle one a centre, first and last equal in plan.
    bool IsCircle() const;
    // Exactly 3 points, the middle one a centre, first and last not equal in plan.
    bool IsArc() const;
    // The point carries the centre flag and is neither the first nor the last point.
    bool IsCenter(const RmPoint* point) const;
    bool HasArcs() const;
    // Some point carries the gap flag without the centre flag.
    bool HasParts() const;
    // Every Z within tolerance of the first point's Z; true for fewer than 2 points.
    bool ConstantHeight(const double& tolerance) const;
    // Removes centre points at the ends and gap points that start no drawable part.
    void CleanPoints();
    // The position lies inside the boundary (with the closing piece from the last
    // point to the first) or within tolerance of it, in plan. False for fewer than 3
    // points and outside the line's extent, whatever the tolerance.
    bool Inside(const VmCoord& at, double tolerance) const;

    // Fields 0 to 5 (T1 to T6) and attributes of the line's own record.
    std::string GetString(int index) const override;
    void SetString(int index, const std::string& value) override;
    std::string GetString(const std::string& name) const override;

    // The line's own record.
    RmPoint* Record() { return End(); }
    const RmPoint* Record() const { return End(); }

protected:
    static bool IsCentreFlag(const RmPoint* point) {
        return point->HasItemFlag(VmItem::FlagCentre);
    }
    // Gap flag without the centre flag.
    static bool IsGapPoint(const RmPoint* point) {
        return point->HasItemFlag(VmItem::FlagHidden) && !point->HasItemFlag(VmItem::FlagCentre);
    }

private:
    void PrepareSentinel();
};
