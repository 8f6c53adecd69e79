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
// These rules hold in the map's own axes whatever GetXySystem() says: it only tells
// how the map axes stand on the screen (0: X to the right and Y up; 1: X up and Y to
// the right, a mirror of the screen), which matters for drawing, not for geometry.
//
// Example: the arc from (0,0) through (5,5) to (10,0) has the centre (5,0); (5,5)
// lies left of (0,0) -> (10,0), and the directions from the centre fall from pi to 0,
// so the centre carries the arc sense bit.

// Along measure (station) and signed offset of p in the frame of the line a -> b,
// in plan. When a and b coincide in plan the frame's direction is +X.
TARN_API void V_Sab(const VmCoord& a, const VmCoord& b, const VmCoord& p, double& along,
                    double& offset);
// The position at an along measure and an offset in the frame of a -> b: a copy of a
// (its Z and flags) with X and Y moved. The inverse of V_Sab.
TARN_API VmCoord V_Mab(const VmCoord& a, const VmCoord& b, double along, double offset);

// The orientation of the map axes on the screen: 0 (the default) X right and Y up, 1
// X up and Y right. One setting for the whole process, made by the host at start.
TARN_API int GetXySystem();
TARN_API void SetXySystem(int system);
