#pragma once

#include "platform/fellbase/coord.h"
#include "tarn/base/export.h"

// Sign conventions of the plan geometry. Every operation of VmCoord and the free
// functions below follow them, so that they agree with each other:
//
// Direction   VmCoord::Direction(from, to) is the angle of the vector from -> to,
//             measured from the +X axis towards the +Y axis, in [0, 2 pi)
//             (atan2(dy, dx)). Move(direction, d) goes d along (cos, sin).
// Side        VmCoord::Alignment of p against the directed line a -> b is +1 when p
//             lies to the left, i.e. where the direction a -> b turned by +pi/2
//             (towards growing directions) points; -1 to the right; 0 on the line.
//             It is the sign of the cross product (b - a) x (p - a).
// Offset      A positive offset (Move's across, MoveOld's offset, V_Mab's offset)
//             moves to the left side, so V_Sab reports the offset of a point with the
//             sign of its Alignment, and V_Mab(a, b, V_Sab(a, b, p)) gives p back.
// Arc sense   Coordinate flag 0x10 on an arc centre. Clear: walking along the arc,
//             the direction from the centre grows (the arc turns left, the centre
//             lies on the left of the travel). Set: it shrinks (turns right).
//             CentralAngle is the sweep in that sense from `from` to `to`, in
//             [0, 2 pi); positions nearer to the centre than the radius lie on the
//             side of sign k (+1 clear, -1 set).
//
// Area        The signed area of a ring is positive when it runs around the area
//             from the +X axis towards the +Y axis (counter-clockwise with Y up), the
//             sign of the shoelace sum. SectorArea follows it: an arc of growing
//             direction (arc sense clear) sweeps positive area, so a ring through arc
//             centres plus the sectors of its arcs gives the curved ring's area, and a
//             full circle cut into arcs keeps its sign.
//
// Measures and crossings:
//
// Tolerance   Positions are equal within VmCoord::Tolerance (1e-9) in plan. Where
//             coordinates are large (survey coordinates such as x 2,500,000) that is
//             only a few units in the last place, so crossings and "equal to an end"
//             use VmCoord::ToleranceAt(magnitude): the larger of 1e-9 and 16 units of
//             rounding (2.2e-16) times the magnitude, about 9e-9 at 2.5e6.
// Bounded     OptionSegment (0x4000000) on a crossing: a segment is bounded by its
//             ends and an arc by its sector (InsideSector), each with that tolerance;
//             without it lines are infinite and arcs full circles.
// Order       A segment and an arc, or two arcs, may cross twice. The crossings are
//             ordered along the leading piece: by the parameter along a segment, by
//             the sweep from the arc's start in its sense along an arc. The leading
//             piece of InterLineArc is the segment, or the arc with OptionArcFirst
//             (0x1000000, used when the arc belongs to the first line); of InterArcArc
//             the first arc. Without OptionSecondCrossing (0x10) the first crossing
//             that passes the bounds is delivered, with it the second one, so both are
//             reachable. A tangent gives one crossing.
// Height      With Z in the mask the crossing's Z is interpolated along the leading
//             piece when both its ends have Z (linearly in the sweep along an arc),
//             else along the other piece; otherwise the crossing has no Z.
// Heights    The options of the line checks and of the older callers:
//             Intersection mask 4: the crossing of the plan lines, Z interpolated
//               along a1-a2 (else b1-b2); 0x2000004 (OptionMeanHeight | 4): Z the
//               mean of the heights along both lines where both have Z at their ends.
//             CircleCenter 0x2000007: the centre in plan, Z the mean Z of the three
//               points that have one (mask 7 alone takes b's Z).
//             MoveOld 0x40003 (OptionSlope | 3): the plan move of Move, and Z grows by
//               the height argument plus along times the slope of a -> b (when a and
//               b have Z), so a point moved along a sloping line stays on it.
//             The boolean of Intersection tells only whether the crossing lies on
//             both segments; whether there is a crossing at all (parallel lines,
//             points in line for CircleCenter) is the X and Y flags of the result.
// On the line Orientation() decides exactly (no rounding) whether a position lies on
//             the line through two others; on a segment means that and within the
//             segment's box.
//
// These rules hold in the map's own axes whatever GetXySystem() says: it only tells
// how the map axes stand on the screen (0: X to the right and Y up; 1: X up and Y to
// the right, a mirror of the screen), which matters for drawing, not for geometry.
//
// Example: the arc from (0,0) through (5,5) to (10,0) has the centre (5,0); (5,5)
// lies left of (0,0) -> (10,0), and the directions from the centre fall from pi to 0,
// so the centre carries the arc sense bit.

// The unit vector (ux, uy) of the plan direction a -> b; +X when a and b coincide.
TARN_API void V_Unit(const VmCoord& a, const VmCoord& b, double& ux, double& uy);

// Along measure (station) and signed offset of p in the frame of the line a -> b,
// in plan. When a and b coincide in plan the frame's direction is +X.
TARN_API void V_Sab(const VmCoord& a, const VmCoord& b, const VmCoord& p, double& along,
                    double& offset);
// The position at an along measure and an offset in the frame of a -> b: a copy of a
// (its Z and flags) with X and Y moved. The inverse of V_Sab.
TARN_API VmCoord V_Mab(const VmCoord& a, const VmCoord& b, double along, double offset);

// The exact sign of the cross product (b - a) x (p - a): +1 when p lies left of the
// directed line a -> b, -1 right of it, 0 exactly on it (or when a and b coincide).
// Unlike a floating cross product it never answers 0 for a position off the line nor
// misses one on it.
TARN_API int Orientation(const VmCoord& a, const VmCoord& b, const VmCoord& p);
// p lies exactly on the segment a-b: on its line and within its box.
TARN_API bool OnSegment(const VmCoord& a, const VmCoord& b, const VmCoord& p);

// The orientation of the map axes on the screen: 0 (the default) X right and Y up, 1
// X up and Y right. One setting for the whole process, made by the host at start.
TARN_API int GetXySystem();
TARN_API void SetXySystem(int system);
