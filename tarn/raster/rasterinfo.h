#pragma once

#include "platform/cairn/box.h"
#include "platform/cairn/path.h"
#include "tarn/base/export.h"

// What an image file is and where its georeference files place it: the report of
// the command raster-info, for any host.
struct TARN_API RmRasterInfo {
    int width = 0;
    int height = 0;
    // Bits per pixel of the bitmap the image is read into.
    int bits = 0;
    // The placed box in the map's axes (GetXySystem()).
    tool::Box area;
    // The same box in the image files' east-north order: minX west, minY south, maxX
    // east, maxY north.
    tool::Box bounds;
    // The extent of one pixel to the east and to the north.
    double pixelEast = 0;
    double pixelNorth = 0;
    // The georeference file that placed the image; empty when none did (the image
    // then lies at the origin at one map unit per pixel).
    cairn::Path placedBy;
};

// Reads the image and places it as a raster file does (RmRasterFile::ReadCrd).
// Exceptions of the image readers pass on.
TARN_API RmRasterInfo DescribeRaster(const cairn::Path& image);
