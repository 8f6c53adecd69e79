#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/cairn/angle.h"
#include "platform/cairn/coord.h"
#include "tarn/base/export.h"

// Coordinate flag word of a point.
using VmCoordFlag = unsigned int;

// A coordinate with its flag word and a running number. The flags say which of X,
// Y and Z are given; a value whose flag is clear is kept but means nothing.
//
// Geometry operations take an axis mask as their last argument: 1 X, 2 Y, 4 Z, so 3
// works in plan and 7 in space. Higher bits of that word are options named at the
// operation. The sign conventions of directions, sides, offsets and arc sweeps are
// set out once in platform/fellbase/geometry.h.
//
// Flag accessors are named Coord... because points join a coordinate with an item
// flag word (VmItem) in one object.
class TARN_API VmCoord {
public:
    static constexpr VmCoordFlag FlagX = 0x1;
    static constexpr VmCoordFlag FlagY = 0x2;
    static constexpr VmCoordFlag FlagZ = 0x4;
    static constexpr VmCoordFlag FlagXY = 0x3;
    static constexpr VmCoordFlag FlagXYZ = 0x7;
    // On an arc centre: the arc runs with shrinking direction (clockwise from X to Y).
    static constexpr VmCoordFlag FlagArcSense = 0x10;

    // Options in the high bits of the mask word.
    static constexpr unsigned int OptionSegment = 0x4000000; // Distance, Intersection: bounded
    static constexpr unsigned int OptionSlope = 0x40000;     // MoveOld: Z follows the line
    // Intersection, CircleCenter with Z in the mask: the height is a mean (see geometry.h).
    static constexpr unsigned int OptionMeanHeight = 0x2000000;

    // Tolerance of coincident positions and of "on the line".
    static constexpr double Tolerance = 1e-9;

    VmCoord() = default;
    VmCoord(double x, double y) : flags_(FlagXY), x_(x), y_(y) {}
    VmCoord(double x, double y, double z) : flags_(FlagXYZ), x_(x), y_(y), z_(z) {}
    VmCoord(const VmCoord&) = default;
    VmCoord& operator=(const VmCoord&) = default;
    ~VmCoord() = default;

    // Flags.
    VmCoordFlag GetCoordFlags() const { return flags_; }
    void SetCoordFlags(VmCoordFlag flags) { flags_ = flags; }
    bool HasCoordFlag(VmCoordFlag flag) const { return (flags_ & flag) != 0; }
    void SetCoordFlag(VmCoordFlag flag) { flags_ |= flag; }
    void SetCoordFlag(VmCoordFlag flag, bool on) { on ? SetCoordFlag(flag) : ClearCoordFlag(flag); }
    void ClearCoordFlag(VmCoordFlag flag) { flags_ &= ~flag; }
    void ToggleCoordFlag(VmCoordFlag flag) { flags_ ^= flag; }
    bool HasX() const { return HasCoordFlag(FlagX); }
    bool HasY() const { return HasCoordFlag(FlagY); }
    bool HasZ() const { return HasCoordFlag(FlagZ); }
    // X or Y given: the coordinate has a plan position (the test callers use).
    bool HasXY() const { return HasCoordFlag(FlagXY); }
    bool ArcSense() const { return HasCoordFlag(FlagArcSense); }

    // Running number given when a list is written; not part of any record.
    std::int32_t GetNumber() const { return number_; }
    void SetNumber(std::int32_t number) { number_ = number; }

    double X() const { return x_; }
    double Y() const { return y_; }
    double Z() const { return z_; }
    // The setters also set the axis flag.
    void SetX(double x) { x_ = x, flags_ |= FlagX; }
    void SetY(double y) { y_ = y, flags_ |= FlagY; }
    void SetZ(double z) { z_ = z, flags_ |= FlagZ; }
    void Set(double x, double y) { SetX(x), SetY(y); }
    void Set(double x, double y, double z) { SetX(x), SetY(y), SetZ(z); }
    // Copies the values and their flags of the masked axes from another coordinate.
    void Set(const VmCoord& other, unsigned int mask);
    // Clears the masked axes: value 0, flag off. Other flags stay.
    void Clear(unsigned int mask = 7);
    tool::Coord GetCoord() const { return {x_, y_, z_}; }

    // Same values and flags (number not compared).
    bool operator==(const VmCoord& other) const;

    // Distances, over the masked axes.
    double Distance(const VmCoord& other, unsigned int mask = 3) const;
    double Distance2(const VmCoord& other, unsigned int mask = 3) const;
    // Unsigned distance to the line through a and b; with OptionSegment to the segment
    // a-b. With Z in the mask the line is taken in space. A degenerate line (a on b)
    // gives the distance to a.
    double Distance(const VmCoord& a, const VmCoord& b, unsigned int mask) const;
    // Signed distance from a to the foot of the perpendicular on the line a-b, along
    // a->b (negative behind a). OptionSegment is accepted and changes nothing.
    double Projection(const VmCoord& a, const VmCoord& b, unsigned int mask = 3) const;
    // All masked axes within Tolerance.
    bool Equal(const VmCoord& other, unsigned int mask = 3) const;

    // Plan direction from this position to another, less the reference; see
    // geometry.h. A zero vector has direction 0.
    tool::Angle Direction(const VmCoord& to, const tool::Angle& reference = tool::Angle()) const;
    // Side of this position against the directed line a->b: +1 left of it (towards
    // growing directions), -1 right, 0 on it. With tolerance true "on it" means within
    // Tolerance of the line, otherwise on it exactly (the exact sign of the cross
    // product, as Orientation in geometry.h).
    int Alignment(const VmCoord& a, const VmCoord& b, bool tolerance = true) const;

    // Moves this position: along the direction by along, and by across to its left
    // (across > 0 towards growing directions). Only X and Y change.
    VmCoord& Move(const tool::Angle& direction, double along, double across = 0,
                  unsigned int mask = 3);
    // As above with the direction of a->b (direction 0 when a is on b in plan).
    VmCoord& Move(const VmCoord& a, const VmCoord& b, double along, double across,
                  unsigned int mask = 3);
    // Moves this position towards a target by a plan distance.
    VmCoord& Move(const VmCoord& towards, double distance, unsigned int mask = 3);
    // Moves this position along a->b by along and to the left by offset, the older
    // form that also carries a height: Z grows by height when the mask has 4 or
    // OptionSlope, and with OptionSlope also by along times the slope of a->b (when
    // a and b have Z). The plan move is the same as Move.
    VmCoord& MoveOld(const VmCoord& a, const VmCoord& b, double along, double offset, double height,
                     unsigned int mask);
    VmCoord& MoveOld(const tool::Angle& direction, double along, double offset, double height,
                     unsigned int mask);

    // Arc operations: this coordinate is the centre; its FlagArcSense gives the sense.
    // The sweep from the direction of `from` to that of `to` in the arc's sense, in
    // [0, 2 pi): 0 when both directions agree (a full circle is the caller's case).
    tool::Angle CentralAngle(const VmCoord& from, const VmCoord& to, unsigned int mask = 3) const;
    // Length of the arc from `from` to `to`: plan radius (centre to from) times the
    // sweep; with Z in the mask and Z on both ends the space length sqrt(L^2 + dz^2).
    double ArcLength(const VmCoord& from, const VmCoord& to, unsigned int mask = 3) const;
    // The point half-way along the arc, on the radius of `from`. With Z in the mask
    // it takes the mean height of the ends (when both have Z). With OptionFullArc
    // ends in the same direction from the centre (a circle's first and last point)
    // give the point opposite them, the middle of the full circle; without it they
    // give `from`'s position. Other bits above 7 are ignored.
    VmCoord MiddlePoint(const VmCoord& from, const VmCoord& to, unsigned int mask = 3) const;
    // Signed bulge of the arc: tan(sweep / 4), negative for an arc with shrinking
    // direction; 0 for a sweep of 0.
    double GetBulge(const VmCoord& from, const VmCoord& to, unsigned int mask = 3) const;
    // This position lies in the sector of the arc from `from` around `centre` to `to`
    // (centre's arc sense), borders included. Distances are not checked.
    bool InsideSector(const VmCoord& from, const VmCoord& centre, const VmCoord& to,
                      unsigned int mask = 3) const;

    // Middle of this position and another over the masked axes; other axes and the
    // flags come from this position, a masked Z only when both have Z.
    VmCoord Center(const VmCoord& other, unsigned int mask = 3) const;
    // Centre of the circle through this position, b and c in plan. Points in line
    // give a coordinate without X and Y flags. With Z in the mask it takes b's Z; with
    // OptionMeanHeight as well the mean Z of those of the three that have one.
    VmCoord CircleCenter(const VmCoord& b, const VmCoord& c, unsigned int mask = 3) const;

    // Crossing of the line a1-a2 with the line b1-b2 in plan, stored in this
    // coordinate (number kept, arc sense cleared). Returns true when the crossing lies
    // within both segments (ends included, with ToleranceAt the inputs' magnitude). Without
    // OptionSegment the crossing of the unbounded lines is delivered (X and Y flags set) whenever
    // they are not parallel; with it only when true is returned. With Z in the mask the height is
    // interpolated along a1-a2 (or b1-b2 when a1-a2 lacks Z); with OptionMeanHeight as well it
    // is the mean of the heights interpolated along both lines (the one line's height when
    // only one has Z at both ends). Parallel lines: false and no X, Y flags.
    bool Intersection(const VmCoord& a1, const VmCoord& a2, const VmCoord& b1, const VmCoord& b2,
                      unsigned int mask = 3);
    // Crossing of the ray from a through b (and on past b) with the circle (centre,
    // radius) in plan: the first one met walking from a is stored in X and Y here (Z
    // and the number stay). Returns false when the ray misses the circle.
    bool InterLineCircle(const VmCoord& a, const VmCoord& b, const VmCoord& centre, double radius,
                         unsigned int mask = 3);

    // Measures and crossings of lines and arcs. The conventions (signs, options,
    // tolerances) are set out in platform/fellbase/geometry.h under "Measures" and
    // "Crossings".

    // Options of the crossing operations, in the high bits of the mask word.
    static constexpr unsigned int OptionSecondCrossing = 0x10; // the later of two crossings
    static constexpr unsigned int OptionArcFirst = 0x1000000;  // InterLineArc: the arc leads
    // MiddlePoint: ends in the same direction from the centre mean the full circle.
    static constexpr unsigned int OptionFullArc = 0x1000000;

    // The tolerance of equal positions near coordinates of the given size: Tolerance,
    // or a few units in the last place where coordinates are so large that 1e-9 is
    // below their resolution (survey coordinates of millions of metres).
    static double ToleranceAt(double magnitude);
    // The largest absolute X or Y of this position and another (the magnitude that
    // ToleranceAt wants).
    double Magnitude(const VmCoord& other) const;

    // Distance from the origin over the masked axes.
    double Length(unsigned int mask = 3) const;
    // This coordinate is the centre. Signed plan area of the sector from the centre
    // over the arc from `from` to `to`: half the squared radius (centre to from) times
    // the sweep, positive for an arc of growing direction (arc sense clear), negative
    // for one of shrinking direction. 0 for a sweep of 0.
    double SectorArea(const VmCoord& from, const VmCoord& to, unsigned int mask = 3) const;
    // The centre of gravity of that sector, in plan (X and Y flags, no Z): on the
    // bisector of the sweep, 2 r sin(a) / (3 a) from the centre for the half sweep a
    // (2 r / 3 for a sweep of 0).
    VmCoord SectorCenter(const VmCoord& from, const VmCoord& to, unsigned int mask = 3) const;

    // Crossing of the lines a1-a2 and b1-b2 in plan, stored here: Intersection with
    // the same mask (OptionSegment for bounded segments).
    bool InterLineLine(const VmCoord& a1, const VmCoord& a2, const VmCoord& b1, const VmCoord& b2,
                       unsigned int mask = 3);
    // Crossing of the line a1-a2 with the arc from `from` around `centre` to `to`
    // (centre's arc sense; radius centre to from), stored here. With OptionSegment
    // only crossings inside the segment and the arc's sector count, otherwise the
    // whole line and the full circle. Of the (up to) two crossings the first along
    // the leading piece is taken, with OptionSecondCrossing the second; the leading
    // piece is the segment, with OptionArcFirst the arc. False when there is no such
    // crossing (this coordinate then has no X and Y flags).
    bool InterLineArc(const VmCoord& a1, const VmCoord& a2, const VmCoord& from,
                      const VmCoord& centre, const VmCoord& to, unsigned int mask = 3);
    // Crossing of two arcs (or circles without OptionSegment), ordered along the first
    // arc from its start in its sense; otherwise as InterLineArc.
    bool InterArcArc(const VmCoord& from1, const VmCoord& centre1, const VmCoord& to1,
                     const VmCoord& from2, const VmCoord& centre2, const VmCoord& to2,
                     unsigned int mask = 3);

private:
    VmCoordFlag flags_ = 0;
    std::int32_t number_ = 0;
    double x_ = 0;
    double y_ = 0;
    double z_ = 0;
};

// A coordinate with a virtual table: the base of every point of the model.
class TARN_API VmPoint : public VmCoord {
public:
    VmPoint() = default;
    explicit VmPoint(const VmCoord& coord) : VmCoord(coord) {}
    VmPoint(const VmPoint&) = default;
    VmPoint& operator=(const VmPoint&) = default;
    virtual ~VmPoint() = default;

    // The coordinate of the point in its view (for instance A-Z for section points).
    virtual VmCoord GetXY() const { return *this; }
    // The text of data field index 0 to 5 and the value of an attribute; a bare
    // coordinate has neither.
    virtual std::string GetData(int index) const;
    virtual std::string GetData(std::string_view id) const;
};
