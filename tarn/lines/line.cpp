/*
 * Implements a line as a list of points whose sentinel, End(), doubles as the line's own record:
 * fields, attributes, an optional position and draw data are kept there, while loops over the
 * points stop before it. Constructors first prepare that record, then add points, then copy line
 * data onto both. Circles and arcs are stored as three points with a flagged centre in the middle,
 * so the shape queries and the area test for that pattern first.
 */
#include "tarn/lines/line.h"
#include "tarn/base/constants.h"

#include <cmath>

#include "platform/fellbase/drawdata.h"
#include "platform/fellbase/paint.h"
#include "platform/fellbase/transformation.h"

RmLine::RmLine(char type) : RmPointList(nullptr) {
    SetType(type);
    PrepareSentinel();
}

// Fills the record alone; points added later do not receive these fields from here.
RmLine::RmLine(const RmData& data, char type) : RmLine(type) {
    End()->SetFields(data, RmData::MaskAllFields);
}

RmLine::RmLine(const RmData& data, const VmCoord& from, const VmCoord& to) : RmLine(TypeLine) {
    Add(new RmPoint(from, RmListPoint::TypeLinePoint));
    Add(new RmPoint(to, RmListPoint::TypeLinePoint));
    // Comes after the points because SetLineData only reaches points already in the list.
    SetLineData(data);
}

// Centre (10, 5) with radius 2 is stored as (12, 5), (10, 5), (12, 5). The last point is a copy of
// the first, so the ends match exactly.
RmLine::RmLine(const RmData& data, const VmCoord& centre, const double& radius) : RmLine(TypeLine) {
    VmCoord start = centre;
    start.SetX(centre.X() + radius);
    RmPoint* first = Add(new RmPoint(start, RmListPoint::TypeLinePoint));
    RmPoint* middle = Add(new RmPoint(centre, RmListPoint::TypeLinePoint));
    middle->SetItemFlag(VmItem::FlagSentinel);
    Add(new RmPoint(*first));
    SetLineData(data);
}

RmLine::RmLine(const RmData& data, const tool::Box& box) : RmLine(TypeLine) {
    // The first corner is repeated to close the outline.
    const VmCoord corners[] = {{box.minX, box.minY},
                               {box.minX, box.maxY},
                               {box.maxX, box.maxY},
                               {box.maxX, box.minY},
                               {box.minX, box.minY}};
    for (const VmCoord& corner : corners)
        Add(new RmPoint(corner, RmListPoint::TypeLinePoint));
    SetLineData(data);
}

RmLine::RmLine(const RmLine& other) : RmPointList(other), VtLink<RmLine>(other) {
    PrepareSentinel();
    for (RmPoint* p = First(); p != End(); p = p->GetNext())
        p->SetType(PointType());
    RmPoint* record = End();
    const RmPoint* source = other.End();
    // Assigns only the coordinate part, leaving the new record's links, type and flag alone.
    static_cast<VmCoord&>(*record) = static_cast<const VmCoord&>(*source);
    record->SetAttributes(*source);
    if (const VmDrawData* draw = source->GetDrawData())
        record->UseDrawData(draw);
}

void RmLine::PrepareSentinel() {
    End()->SetType(RmListPoint::TypeLinePoint);
    End()->SetItemFlag(VmItem::FlagSentinel);
}

// The record takes every field, each point only the first three.
void RmLine::SetLineData(const RmData& data) {
    End()->SetFields(data, RmData::MaskAllFields);
    for (RmPoint* p = First(); p != End(); p = p->GetNext())
        for (int i = 0; i < 3; ++i)
            p->SetString(i, data.GetField(i));
    Invalidate();
}

// The first point's selection stands for the whole line; on an empty list First() would be the
// sentinel, hence the count test.
bool RmLine::Selected() const {
    return count_ > 0 && First()->IsSelected();
}

// Two coinciding points do not count as closed; at least three are needed.
bool RmLine::Closed(unsigned int mask) const {
    return count_ > 2 && First()->Distance(*Last(), mask) < VmCoord::Tolerance;
}

// Returns true only if a point was added: A, B becomes A, B, A.
bool RmLine::Close() {
    if (count_ == 0 || Closed(3))
        return false;
    Add(new RmPoint(*First()));
    return true;
}

// The count is tested first so that the second point is surely the middle one. Heights of the ends
// may differ.
bool RmLine::IsCircle() const {
    return count_ == 3 && IsCentreFlag(First()->GetNext()) &&
           First()->Equal(*Last(), tarn::axis::Plan);
}

bool RmLine::IsArc() const {
    return count_ == 3 && IsCentreFlag(First()->GetNext()) &&
           !First()->Equal(*Last(), tarn::axis::Plan);
}

// The sentinel carries FlagSentinel too, so it has to be excluded explicitly.
bool RmLine::IsCenter(const RmPoint* point) const {
    return point && point->GetParent() == this && point != End() && point != First() &&
           point != Last() && IsCentreFlag(point);
}

bool RmLine::HasArcs() const {
    for (const RmPoint* p = First(); p != End(); p = p->GetNext())
        if (IsCentreFlag(p))
            return true;
    return false;
}

bool RmLine::HasParts() const {
    for (const RmPoint* p = First(); p != End(); p = p->GetNext())
        if (IsGapPoint(p))
            return true;
    return false;
}

// Heights are compared with the first point, not with neighbours: 10, 10.4, 9.6 passes a tolerance
// of 0.5.
bool RmLine::ConstantHeight(const double& tolerance) const {
    if (count_ < 2)
        return true;
    const double z = First()->Z();
    for (const RmPoint* p = First()->GetNext(); p != End(); p = p->GetNext())
        if (std::fabs(p->Z() - z) > tolerance)
            return false;
    return true;
}

std::string RmLine::GetString(int index) const {
    return index >= 0 && index < RmData::FieldCount ? End()->GetString(index) : std::string();
}

// Changes the record only; points keep the strings SetLineData gave them. An index out of range is
// ignored.
void RmLine::SetString(int index, const std::string& value) {
    if (index < 0 || index >= RmData::FieldCount)
        return;
    End()->SetString(index, value);
    Invalidate();
}

std::string RmLine::GetString(const std::string& name) const {
    return End()->GetString(std::string_view(name));
}

void RmLine::Transform(cairn::Transformation* transformation) {
    RmPoint* record = End();
    if (record->HasXY())
        transformation->Transform(*record);
    if (VmDrawData* draw = record->GetDrawData())
        draw->Transform(transformation);
    record->TransformAttribs(transformation);
    RmPointList::Transform(transformation);
}

// A circle's points span only its radius, so the box is built around the centre: (10, 5) with
// radius 2 gives 8 to 12 by 3 to 7.
tool::Box RmLine::GetArea(VmGraph* graph) {
    if (!IsCircle())
        return RmPointList::GetArea(graph);
    const RmPoint* first = First();
    const RmPoint* centre = first->GetNext();
    auto around = [](const VmCoord& c, double r, bool withZ) {
        tool::Box box;
        if (withZ) {
            box.Expand(c.X() - r, c.Y() - r, c.Z() - r);
            box.Expand(c.X() + r, c.Y() + r, c.Z() + r);
        } else {
            box.Expand(c.X() - r, c.Y() - r);
            box.Expand(c.X() + r, c.Y() + r);
        }
        return box;
    };
    // This box depends on the graph's rotation and is therefore not cached.
    if (graph && graph->Rotates()) {
        const VmCoord c = graph->RotCoord(*centre);
        return around(c, c.Distance(graph->RotCoord(*first), tarn::axis::Plan), centre->HasZ());
    }
    // The cache holds the unrotated box, so one entry serves calls with or without a graph.
    const tool::Box* cached = CachedArea();
    if (!cached)
        cached =
            &CacheArea(around(*centre, centre->Distance(*first, tarn::axis::Plan), centre->HasZ()));
    return graph ? graph->RotRect(*cached) : *cached;
}
