#pragma once

#include "platform/cairn/angle.h"
#include "platform/fellbase/coord.h"
#include "tarn/base/export.h"

class RmContext;
class RmData;
class VmSettControl;

// The deviation of a surveyed point from its control position, stored as attributes
// of its data record: "DX", "DY", "DZ" (the axes given), "DXY" (the plan length),
// "DDIR" (its direction in gon), or packed as "DXYZ" = "dx,dy,dz,axes,gon" by older
// writers (read only). Reals are written with 6 decimals.

// Bits of the words that GetControlAttrib and ClearControlAttrib return: the axes
// (1 X, 2 Y, 4 Z) and the direction.
inline constexpr unsigned int ControlDirection = 0x10;

// Replaces the control attributes by those of the deviation's axes.
TARN_API void SetControlAttrib(RmData* data, const VmCoord& deviation);
// The same, and "DDIR" with the direction.
TARN_API void SetControlAttrib(RmData* data, const VmCoord& deviation,
                               const tool::Angle& direction);
// Reads the deviation and the direction (both cleared first): the axes found, with
// ControlDirection when a direction was stored.
TARN_API unsigned int GetControlAttrib(const RmData* data, VmCoord& deviation,
                                       tool::Angle& direction);
// Deletes the control attributes; the bits of what was removed, combined ("DXYZ"
// 0x17, "DX" 1, "DY" 2, "DZ" 4, "DXY" 3, "DDIR" 0x10).
TARN_API unsigned int ClearControlAttrib(RmData* data);

// Draws the deviation of the record from the position at through the context, as
// the control settings ask: the axes they enable, one plan vector (and one for Z)
// or one per axis, scaled by their factor or at their fixed length, in the line code
// of the size's class, with an arrow head and the size as text when asked. Nothing
// when the record has no deviation. Returns the number of vectors drawn.
TARN_API int DrawControlAttrib(RmContext& context, const RmData& data, const VmCoord& at,
                               const VmSettControl& settings);
