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
class VmPaint;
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
    static constexpr unsigned int MaskLineFields = 7;
    static constexpr unsigned int MaskPointFields = 56;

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

    // Drawing (tarn/lines/line_paint.cpp). Paint draws the line with its body,
    // labels, symbols and points; LinePaint the body with the painter's current line
    // draw data; AreaPaint fills the area bounded by the line (arcs densified into
    // chords with densify, the area draw data of T1 instead of T3 with byT1).
    void Paint(VmPaint* paint) const override;
    void LinePaint(VmPaint* paint) const;
    void AreaPaint(VmPaint* paint, bool densify, bool byT1) const;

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

    // Measures of the line as the boundary of an area: its pieces with arcs at centre
    // points, and a closing piece from the last point to the first unless the line is
    // closed. Areas are positive when the boundary runs from +X towards +Y; a centre
    // flag on the first or last point means nothing. None of them changes the line.
    static constexpr unsigned int OptionSignedArea = 1;
    static constexpr unsigned int OptionChords = 2; // arcs replaced by their chords
    double CalcArea(unsigned int options) const;
    // Centroid of the enclosed area, arcs included; a boundary that crosses itself is
    // cut into its loops, and their centroids are weighted by their absolute areas.
    // No X and Y when the area is 0. With any of the mask bits 1, 2, 4 its Z is the
    // mean Z of the points that are not centres.
    VmCoord WeightCenter(unsigned int mask) const;
    // A position inside the area: the weight centre when it is inside, else the
    // middle of the first (longest: the longest) inside piece of the ray from the
    // weight centre through its foot on the boundary. Z only with mask bit 4.
    VmCoord InsidePoint(bool longest, unsigned int mask) const;
    // The middle of the first piece (of the arc when the line starts with one), with
    // the first point's Z; a line of one point gives that point.
    VmCoord GetDefaultCoord() const;
    // The stored label position (X or Y given, not at the origin), else the default.
    VmCoord GetLabelCoord() const;
    // The label text of the line: the point label of its own record by the graph's
    // settings point (RmListPoint::GetLabel, whose line count it returns). With
    // height, when the label shows Z, the line has more than one point, its first
    // point has a Z and the line belongs to a file, the label shows the first
    // point's Z in place of the record's.
    int GetLabel(std::string& text, const VmGraph* graph, bool height) const;

    // Crossings with another line, piece by piece (circles as two arcs). Both lines
    // need two points and overlapping extents.
    // True when the lines cross or touch; crossing gets the first crossing found.
    bool Intersects(const RmLine* other, VmCoord& crossing) const;
    // Adds a point at every crossing with the other line that is not already a point
    // of this line (an arc is split there into two arcs) and returns how many
    // crossings were added. A circle crossed by the other line stays divided into
    // arcs. The unsigned argument is not used.
    int Intersections(const RmLine* other, unsigned int = 0);
    // The areas of the two lines overlap: their boundaries cross properly (farther
    // than tolerance from the segment ends), or an inside point of one lies inside
    // the other (within tolerance).
    bool Overlaps(const RmLine* other, const double& tolerance) const;
    // Turns a full circle into count arcs in the circle's sense; false (nothing
    // changed) for a line that is not a circle or a count below 2.
    bool DivideCircle(int count);

    // Arc conversion and densification. One option word serves all of them; each
    // operation reads its own bits. Arc codes are the integer values of field T6
    // (tarn::arccode); a code that has been used is cleared.
    static constexpr unsigned int OptionArcLines = 0x1;      // list: every arc a line of its own
    static constexpr unsigned int OptionArcCodes = 0x2;      // build arcs from arc codes
    static constexpr unsigned int OptionThreePoint = 0x4;    // without 2: arcs to three points
    static constexpr unsigned int OptionAngleStep = 0x8;     // the step is an angle in radians
    static constexpr unsigned int OptionEqualPieces = 0x20;  // floor(n + 1) equal pieces
    static constexpr unsigned int OptionKeepMiddle = 0x200;  // keep a three-point arc's middle
    static constexpr unsigned int OptionSkipNine = 0x800;    // leave lines whose T1 is "9"
    static constexpr unsigned int OptionCloseCodes = 0x1000; // list: codes 51 and 52
    static constexpr unsigned int OptionModify = 0x20000000; // mark the file modified

    // With OptionArcCodes: three-point arcs (64 on the middle point, 63 before it,
    // or every second point with 65 on the line or its first point) and tangent
    // arcs (62) become centre points; with OptionKeepMiddle a three-point arc
    // keeps its middle point between two centres on one circle. Without it,
    // OptionThreePoint moves every centre (not of a circle) to its arc's middle
    // and codes it 64. Arc chains (66 to 67) are built whatever the options.
    // Arcs that cannot be built (points in line, flat arcs) leave the points and
    // their codes as they are. Lines of fewer than 3 points stay.
    void ConvertArcs(unsigned int options);
    // Replaces the arc of the centre by chords: points every step along the arc
    // (an angle with OptionAngleStep; equal pieces with OptionEqualPieces), Z
    // interpolated, then the centre goes. A step not above 1e-9 leaves the chord
    // (a circle stays). Returns the points added; 0 for a point that is not a
    // centre inside this line. A locked centre throws "VA_ERROR_FILE_LOCKED"
    // before anything changes.
    int BreakArc(RmPoint* centre, double step, unsigned int options);
    // BreakArc of every centre; the points added.
    int BreakArcs(double step, unsigned int options);
    // Divides the straight piece from the point to its successor into pieces of
    // step (equal pieces with OptionEqualPieces), Z interpolated. New points are
    // copies of the point with the line's fields, neither gaps nor selected. A
    // gap (the successor starts a new part) is not filled, nor an arc. Returns
    // the points added.
    int BreakSegment(const RmPoint* point, double step, unsigned int options);
    // BreakSegment of every point; the points added.
    int BreakLine(double step, unsigned int options);

    // Mode of JoinIsland: bridge the island in (without it: add it as parts behind
    // gaps).
    static constexpr unsigned int JoinBridge = 0x1;
    // Joins the island line into this area line so that the area leaves it out.
    // Gap mode: the island, made to run against this line's sense, follows behind
    // a gap, the line is closed and its T1 becomes its area (3 decimals). Bridge
    // mode: the island is inserted in front of the nearest point P (not a centre,
    // not after a centre), joined by a bridge from and back to P's predecessor.
    // Returns true when the island was joined; it is then consumed (taken out of
    // its list, if any, and deleted). False (nothing changed, the caller keeps the
    // island) for an island without points or equal to this line, or in bridge
    // mode without a point to bridge from.
    bool JoinIsland(RmLine* island, unsigned int mode);
    // Removes spikes (a point that leaves the line and returns on the same track)
    // and points where the line goes there and back. A closed line stays closed.
    void RemovePeek();
    // Options of Equal: do not compare T1, T3.
    static constexpr unsigned int EqualAnyT1 = 0x1;
    static constexpr unsigned int EqualAnyT3 = 0x2;
    // The same number of points, pairwise within the tolerances of the axes that
    // both the point and the tolerance coordinate carry; T1 and T3 equal unless
    // the options say otherwise.
    bool Equal(const RmLine* other, const VmCoord& tolerance, unsigned int options) const;

    // Fields 0 to 5 (T1 to T6) and attributes of the line's own record.
    std::string GetString(int index) const override;
    void SetString(int index, const std::string& value) override;
    std::string GetString(const std::string& name) const override;

    // The line's own record.
    RmPoint* Record() { return End(); }
    const RmPoint* Record() const { return End(); }

    // Chainage and offset along the line.
    //
    // Chainage A is the running length from the first point, piece by piece, plus
    // the start chainage; offset B is the signed distance off the line, positive on
    // the left of the direction of travel (the side convention of
    // platform/fellbase/geometry.h), 0 within 1e-9 of the line. Near an arc, B is
    // k * (r - d) with d the distance from the centre and k +1 for growing
    // directions (arc sense bit clear), -1 for shrinking ones: positions nearer the
    // centre lie on side k. A circle's chainage runs from its first point in the
    // arc's sense.
    //
    // Pieces: an arc from the point before a centre (item flag 0x8000, not the first
    // or last point) to the point after it; otherwise straight pieces between
    // successive points. A piece not longer than 1e-9 is passed over (its start
    // stays); an arc of plan radius or sweep not above 1e-9 counts as the straight
    // piece to its end. A centre flag on the first or last point means nothing; gaps
    // do not interrupt the chainage.
    //
    // Masks: 3 measures in plan, 7 in space; heights count on a piece only when
    // both of its ends have Z. Positions are always taken in plan: with mask 7 a
    // position at plan fraction t of a piece has the chainage of fraction t of the
    // piece's space length.
    //
    // Ends: an open line is extended along its first and last straight piece; a
    // line that starts or ends with an arc is not. Outside an outer corner (past the
    // end of one piece and before the start of the next, arcs included) a position
    // gets the corner's chainage and B = the distance to the corner, signed by the
    // outer side of the corner (against the turn of the line there), never 0 off
    // the line. A closed line (more than 2 points, ends within 1e-9 in plan) is not
    // extended and has a corner where it closes.

    // The attribute "START_SECTION" of the line's record; def when it is absent.
    double GetStartSection(const double& def = 0) const;
    // Stores the start chainage with 3 decimals.
    void SetStartSection(const double& chainage);
    // Length under the mask (3 plan, 7 space): the chainage of the end less the
    // start chainage. A circle has 2 pi r; fewer than two points 0.
    double CalcLength(unsigned int mask = 3) const;
    // The position (X, Y; Z interpolated along the piece when both of its ends have
    // Z) of the point's A and B; A and B stay. Returns the point that ends the piece
    // used (the first point before the start, the last beyond the end, the last
    // point of a circle), or null when the line has no piece (fewer than two
    // points, or all in one place), leaving the point untouched. Before the start
    // of a line that starts with an arc the result is the first point, past the end
    // of one that ends with an arc the last point, B ignored.
    RmPoint* GetXYZ(RmAZPoint* point, unsigned int mask = 3) { return GetXYZImpl(point, mask); }
    const RmPoint* GetXYZ(RmAZPoint* point, unsigned int mask = 3) const {
        return GetXYZImpl(point, mask);
    }
    // A and B of the point's plan position. Returns the point that ends the piece
    // (or follows the corner) that gave them, the sentinel (End()) beyond the end
    // of an open line, the last point for a circle and for the corner where a line
    // closes. Null when the line has fewer than two points (A and B stay) or no
    // piece takes the position (A is the start chainage, B 1e100, "not found").
    RmPoint* GetAB(RmAZPoint* point, unsigned int mask = 3) { return GetABImpl(point, mask); }
    const RmPoint* GetAB(RmAZPoint* point, unsigned int mask = 3) const {
        return GetABImpl(point, mask);
    }
    // The side of a position: the sign of its B in plan (-1, 0 or +1); 0 also when
    // GetAB finds nothing.
    int Alignment(const VmCoord& at) const;
    // The point that ends the piece nearest to the position, and its distance in
    // dist; null when nothing qualifies. With Z in the mask, or with a graph that
    // is not a plan view, the pieces are taken point to point (arc centres as
    // ordinary points, through the graph's view when one is given) and dist starts
    // at 1e100. Otherwise in plan through GetAB, when the chainage lies within the
    // line lengthened by the offset at both ends; at is then a view position that
    // the graph turns back to the map. In both modes the first and the last point
    // win when they are nearer than dist (in plan mode the incoming dist limits
    // them when the projection did not qualify).
    RmPoint* NearestSection(const VmCoord& at, double& dist, VmGraph* graph, unsigned int mask) {
        return NearestSectionImpl(at, dist, graph, mask);
    }
    const RmPoint* NearestSection(const VmCoord& at, double& dist, VmGraph* graph,
                                  unsigned int mask) const {
        return NearestSectionImpl(at, dist, graph, mask);
    }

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

    RmPoint* GetXYZImpl(RmAZPoint* point, unsigned int mask) const;
    // With length, also the length of the line under the mask, from the same walk.
    RmPoint* GetABImpl(RmAZPoint* point, unsigned int mask, double* length = nullptr) const;
    RmPoint* NearestSectionImpl(const VmCoord& at, double& dist, VmGraph* graph,
                                unsigned int mask) const;
};
