/*
 * Reads one image into a temporary raster file, has that file place it, and copies size, area and
 * pixel extent into a plain report.
 */
#include "tarn/raster/rasterinfo.h"

#include "platform/cairnimage/image.h"
#include "platform/fellbase/geometry.h"
#include "tarn/raster/imagefile.h"
#include "tarn/raster/rasterfile.h"

RmRasterInfo DescribeRaster(const cairn::Path& image) {
    RmRasterFile file;
    file.SetPath(image);
    cairn::Image::ConvertSettings settings;
    // The list owns the raster, and ReadCrd places only what is already in the list.
    RmRaster* raster = file.GetRasters().Add(ReadRaster(image, settings, 0, nullptr).release());
    file.ReadCrd();
    RmRasterInfo info;
    info.width = raster->Width();
    info.height = raster->Height();
    info.bits = raster->GetDib()->BitsPixel();
    info.area = raster->Area();
    info.bounds = info.area;
    if (GetXySystem() != 0 && !info.area.Empty())
        info.bounds = tool::Box(info.area.minY, info.area.minX, info.area.maxY, info.area.maxX);
    const tool::Coord size = info.bounds.GetSize(3);
    if (info.width > 0 && info.height > 0) {
        // An image 200 map units wide with 400 pixels gives 0.5.
        info.pixelEast = size.X / info.width;
        info.pixelNorth = size.Y / info.height;
    }
    info.placedBy = file.GetPlacedBy();
    return info;
}
