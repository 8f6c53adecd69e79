#pragma once

#include <filesystem>
#include <string>

// The small images the raster tests decode, written by the tests themselves: 13 x 7
// pixels each, pixels by simple formulas (y counted from the top), through the
// encoders of libpng, libjpeg-turbo and libtiff, or byte by byte (BMP and the plain
// TIFF files, whose layout the truncation tests rely on).
//
//   rgb.png, rgb24.bmp, rgb.tif, tiled.tif (LZW, 16 x 16 tiles), geo.tif (GeoTIFF
//   tags: upper-left corner (1000, 3000), pixels of 2): (x*19, y*37, (x+y)*11) % 256
//   rgba.png, rgba_deflate.tif: the same with alpha 200
//   grey.png, grey.tif: (x*20 + y) % 256;  grey2.png (2 bits): (x + y) % 4
//   bits1.png, mono.bmp: (x ^ y) & 1 black or white; white.tif the same, 0 is white
//   pal4.png: index (x*3 + y) % 16 of (i*16, 255 - i*16, i*5)
//   pal4.tif: index (x + y) % 16 of a 16-bit colour map
//   pal8.bmp: index (x + 3*y) % 256 of (i, 255 - i, i/2)
//   rgb16.bmp: 5-6-5 bits (x*2, y*9, x + y)
//   rgb.jpg, grey.jpg: rgb.png and grey.png at quality 95
namespace tarn::test {

inline constexpr int kImageWidth = 13, kImageHeight = 7;

// Writes every image above into dir (created when missing).
void WriteTestImages(const std::filesystem::path& dir);

// An RGBA PNG of 16 bits a sample (decoded to 8).
void WriteRgba16Png(const std::filesystem::path& path, int width, int height);

// rgb.jpg once more, written progressively, with its last scan repeated the given
// number of times more (a decoder takes the repeats with a warning).
void WriteProgressiveJpeg(const std::filesystem::path& path, int repeats);

// A folder of this process holding the images above, written on the first call.
const std::filesystem::path& TestImages();

// The path of one of them.
inline std::string TestImage(const std::string& name) {
    return (TestImages() / name).string();
}

} // namespace tarn::test
