#pragma once

#include "platform/cairn/box.h"
#include "platform/fellbase/helmert.h"
#include "platform/fellbase/stream.h"

// The readers of the georeference files that the raster file reads itself ("tab",
// "ini", "att"); "crd", world files and "ers" are read by cairn::Image::ReadMathArea.
// Each gives an area in the image files' east-north order for an image of width by
// height pixels, or an empty box. Lines that do not match are skipped; numbers that
// do not parse count as 0.
namespace tarn::raster {

// Control points, one a line: "(map x,map y) (column,row)", rows counted from the
// top. The Helmert transformation fitted to them takes the image's pixel box to the
// map; empty with fewer than two usable points.
tool::Box ReadTab(VmInput& in, int width, int height);
// The control points alone: pairs of (column, height - row) and (map x, map y).
void ReadTabPoints(VmInput& in, int height, cairn::CoordStore& store);
// The line after the first: four "key=value" lines, the corners (second, first) and
// (fourth, third).
tool::Box ReadIni(VmInput& in);
// "SCALE", "UNIT" and "ORIGIN" (the upper-left corner); the pixel size is
// SCALE / 10 / UNIT. A UNIT of 0 gives no area.
tool::Box ReadAtt(VmInput& in, int width, int height);

// An area that places an image: finite and of extent in both axes.
bool HasExtent(const tool::Box& box);

} // namespace tarn::raster
