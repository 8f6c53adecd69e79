#pragma once

#include <iosfwd>
#include <pugixml.hpp>
#include <string>

#include "platform/fellbase/coord.h"

class RmCrossList;
class RmLine;
class RmPoint;
struct RmLandXmlOptions;

namespace tarn::landxml {

// Builds a LandXML 1.2 document: the root with its namespace, date and time, the
// units and the application, then the groups that the exporters add. Positions are
// written in LandXML's axis order for the process's plan system (GetXySystem), every
// number with the fewest digits that read back to the same double.
class LxWriter {
public:
    explicit LxWriter(const RmLandXmlOptions& options);
    LxWriter(const LxWriter&) = delete;
    LxWriter& operator=(const LxWriter&) = delete;

    pugi::xml_node Root() const { return document_.document_element(); }
    // A child of the root; appended now, so groups stand in the order of the calls.
    pugi::xml_node AppendGroup(const char* name) const { return Root().append_child(name); }

    // "northing easting" and " elevation" when the position has Z. A coordinate that
    // is not finite throws Exception "VA_ERROR" (so do a length and a chainage).
    std::string PositionText(const RmPoint& at) const;
    // "cw" or "ccw" for the arc around the centre point.
    const char* Rotation(const VmCoord& centre) const;

    // A CgPoint of the point: name T4 and code T3 when they are not empty.
    void AppendPoint(pugi::xml_node group, const RmPoint& point) const;
    // A CoordGeom with the line's pieces, Line and Curve elements, under parent; false
    // (and nothing added) when the line has no piece. Pieces follow the chainage:
    // an arc from the point before a centre to the point after it, a straight piece
    // to any other point, none to a point with the gap flag.
    bool AppendCoordGeom(pugi::xml_node parent, const RmLine& line) const;
    // A PlanFeature of the line (name T2, code T3); false when the line has no piece.
    bool AppendFeature(pugi::xml_node group, const RmLine& line) const;
    // The Alignment of the line: name T2, length in plan, staStart, CoordGeom. The
    // line has a piece. The element is returned for what goes into it next (its
    // cross sections).
    pugi::xml_node AppendAlignment(pugi::xml_node group, const RmLine& line) const;

    // The CrossSects of the list under the alignment element: a CrossSect per cross
    // section (sta; areaCut, areaFill, volumeCut, volumeFill when its result set has
    // rows), a CrossSectSurf per profile with points that have a height (name T1,
    // PntList2D of offset and elevation Z; the offset is A or -A as LxReader::Offset
    // says). No element for an empty list. The number of profile points without a
    // height, not written.
    unsigned int AppendCrossSects(pugi::xml_node alignment, const RmCrossList& list) const;

    void Save(std::ostream& out) const;

private:
    void AppendPosition(pugi::xml_node parent, const char* name, const RmPoint& point) const;

    pugi::xml_document document_;
    bool northingIsX_;
};

} // namespace tarn::landxml
