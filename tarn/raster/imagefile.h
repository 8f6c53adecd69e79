#pragma once

#include <memory>

#include "platform/cairn/path.h"
#include "platform/cairnimage/image.h"
#include "platform/owl/dib.h"
#include "tarn/base/export.h"

class RmRaster;
namespace cairn {
class Progress;
}

// Reading image files into rasters, bitmaps and images, and the palettes between
// bitmaps and images.
//
// The readers bring every image into the bitmap's form whatever the file held: rows
// from the bottom up (mirrored unless the image says they are already), 2-bit images
// widened to 8 bits, CMYK turned into RGB (with flag 0x8 of the image), grey levels
// given a grey palette (flag 0x2), colour bytes in blue, green, red order (swapped
// unless flag 0x1), and lightened by the amount (percent towards white; 0 for none).
// ReadRaster and ReadImage count the machine's free memory into the limit of the
// convert settings when bit 0x1 of the setting "RasterFlag" of section "GRAPH" is set.
// Errors are Exception (see cairn::Image); the caller owns the result.

// The setting that asks the readers to count the free memory.
inline constexpr unsigned int RasterFlagFreeMemory = 0x1;

TARN_API std::unique_ptr<RmRaster> ReadRaster(const cairn::Path& path,
                                              cairn::Image::ConvertSettings& settings, int lighten,
                                              cairn::Progress* progress);
TARN_API std::unique_ptr<owl::TDib> ReadDib(const cairn::Path& path,
                                            cairn::Image::ConvertSettings& settings, int lighten,
                                            cairn::Progress* progress);
TARN_API std::unique_ptr<cairn::Image> ReadImage(const cairn::Path& path,
                                                 cairn::Image::ConvertSettings& settings,
                                                 cairn::Progress* progress);
// The same readers over the bytes of a file in memory (for tests and fuzzing).
TARN_API std::unique_ptr<owl::TDib> ReadDib(const std::uint8_t* data, std::size_t size,
                                            cairn::Image::ConvertSettings& settings, int lighten,
                                            cairn::Progress* progress);

// Whether the path's extension names an image format the readers know.
TARN_API bool IsImageFile(const cairn::Path& path);

// The bitmap's palette into the image: 256 entries of opaque black, then the
// bitmap's colours (at most its real palette and 256), each made opaque. -1 for an
// image of more than 8 bits; otherwise the number of colours handed over.
TARN_API int ConvertPalette(cairn::Image& image, const owl::TDib* dib);
// The image's palette into the bitmap, masked to 24 bits, at most as many entries as
// the bitmap's palette holds. -1 for an image of more than 8 bits; otherwise the
// number of entries copied.
TARN_API int ConvertPalette(owl::TDib* dib, const cairn::Image& image);
