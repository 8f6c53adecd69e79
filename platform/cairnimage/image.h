#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/cairn/box.h"
#include "platform/cairn/path.h"
#include "tarn/base/export.h"

class VmInput;

namespace cairn {

class Progress;
class Transformation;
namespace codec {
class Source;
}

// An image read from a file (PNG, JPEG, TIFF or BMP) and worked on in memory: the
// reading, conversions and resampling behind the raster elements.
//
// Pixels are rows of Stride() bytes; row 0 is the first in memory. Which way up the
// rows run and in which order the colour bytes stand is said by the flag word, so
// that a reader can decode straight into a bitmap's memory and the caller brings the
// pixels into its own order afterwards (Mirror, SwapOrder and the conversions each
// update the flags they change).
//
// Colour depths: Depth1 1 bit, Depth2 2 bits, Depth4 4 bits, Depth8 8 bits (each with
// a palette, or grey levels with FlagGrey), Depth24 three bytes, Depth32 four bytes.
// Palette entries are 0xAABBGGRR (the bitmap's colour value with an alpha byte).
//
// Memory: an image owns its pixels (Create()) or works on memory the caller owns
// (Create(memory)), which must hold Height() rows of Stride() bytes. No image is
// larger than the limit of its convert settings (by default owl::TDib::MaxImageBytes(),
// 1 GiB): Query and Read refuse a larger one before anything is allocated.
//
// Errors are Exception: "VA_ERROR_FILE_OPEN" for a file that cannot be opened,
// "VA_ERROR_FILE_FORMAT" for a file that is no image of a known format or is
// malformed, too large or cut short, "VA_ERROR_CANCEL" when the progress asks to stop.
class TARN_API Image {
public:
    enum Depth : int { Depth1 = 0, Depth2 = 1, Depth4 = 2, Depth8 = 3, Depth24 = 4, Depth32 = 5 };

    // The colour bytes are blue, green, red (the bitmap's order) already.
    static constexpr unsigned int FlagBgr = 0x1;
    // Grey levels without a palette.
    static constexpr unsigned int FlagGrey = 0x2;
    // Row 0 is the bottom row (the bitmap's order).
    static constexpr unsigned int FlagBottomUp = 0x4;
    // Four bytes of cyan, magenta, yellow and black.
    static constexpr unsigned int FlagCmyk = 0x8;

    // Init option: rows padded to 4 bytes, as a bitmap's.
    static constexpr unsigned int OptionPad4 = 0x4;

    // Axis codes: map X along the columns and Y along the rows (15), or X along the
    // rows and Y along the columns (0).
    static constexpr int AxisColumns = 15;
    static constexpr int AxisRows = 0;

    // What a reader is allowed: the most bytes of pixels (0: owl::TDib::MaxImageBytes())
    // and the free memory of the machine when the caller asked for it to count (0: not
    // counted; otherwise an image that does not fit in it is refused too).
    struct TARN_API ConvertSettings {
        std::uint64_t maxBytes = 0;
        std::uint64_t freeMemory = 0;
        // The limit that holds: the smaller of the two that are set.
        std::uint64_t Limit() const;
    };

    Image() = default;
    Image(const Image& other);
    Image& operator=(const Image& other);
    ~Image() = default;

    // Sets the size and depth and drops the pixels; Create then gives memory.
    void Init(int width, int height, int depth, unsigned int options = OptionPad4);
    // Own memory of the size Init set (zeros), or the caller's.
    void Create();
    void Create(std::uint8_t* memory);

    int Width() const { return width_; }
    int Height() const { return height_; }
    int GetDepth() const { return depth_; }
    int BitsPixel() const { return BitsOfDepth(depth_); }
    std::size_t Stride() const { return stride_; }
    std::uint8_t* Data() { return data_; }
    const std::uint8_t* Data() const { return data_; }
    std::uint8_t* Row(int y) { return data_ + static_cast<std::size_t>(y) * stride_; }
    const std::uint8_t* Row(int y) const { return data_ + static_cast<std::size_t>(y) * stride_; }

    unsigned int GetFlags() const { return flags_; }
    void SetFlags(unsigned int flags) { flags_ = flags; }
    bool HasFlag(unsigned int flag) const { return (flags_ & flag) != 0; }

    const std::vector<std::uint32_t>& GetPalette() const { return palette_; }
    // Takes at most 256 entries and no more than the depth has colours.
    void SetPalette(const std::uint32_t* table, int count);

    // The map area the image covers (empty: none) and its axis code.
    const tool::Box& GetArea() const { return area_; }
    void SetArea(const tool::Box& area) { area_ = area; }
    int GetAxis() const { return axis_; }
    void SetAxis(int axis) { axis_ = axis; }
    // The orientation code of the file (1 the usual top-left; TIFF's and EXIF's
    // numbering).
    int GetOrientation() const { return orientation_; }

    // Reads the size, depth and flags of an image file without its pixels.
    void Query(const Path& path, const ConvertSettings& settings);
    void Query(const std::uint8_t* data, std::size_t size, const ConvertSettings& settings);
    // Reads the pixels. After a Query of the same file with Create(memory) the pixels
    // go into that memory; otherwise the image queries the file and owns its pixels.
    void Read(const Path& path, const ConvertSettings& settings, Progress* progress = nullptr);
    void Read(const std::uint8_t* data, std::size_t size, const ConvertSettings& settings,
              Progress* progress = nullptr);

    // Flips the columns (horizontal) and the rows (vertical); a vertical flip toggles
    // FlagBottomUp.
    void Mirror(bool horizontal, bool vertical);
    // Widens the depth (Depth1, Depth2 or Depth4 to Depth8); the image then owns new
    // memory (padded as before). Grey levels are spread over 0..255. False for any
    // other change.
    bool ConvertDepth(int depth);
    // CMYK to RGB at Depth32 (clears FlagCmyk; the fourth byte becomes 0).
    void CmykToRgb();
    // Grey levels to a grey palette (clears FlagGrey).
    void GreyToPalette();
    // Exchanges the first and third colour byte (RGB and BGR) of Depth24 and Depth32
    // pixels; toggles FlagBgr.
    void SwapOrder();
    // Moves every colour the amount (percent, 1 to 100) of the way towards white: the
    // palette of palette images, the pixels of true-colour ones.
    void Lighten(int amount);

    // The size in pixels that the image has after moving its area through the
    // transformations (the second may be null), at its present pixel size. Throws
    // Exception "VA_ERROR" when that would exceed the limit (of the settings, when
    // given).
    void TransformedSize(Transformation* first, Transformation* second, int& width, int& height,
                         const ConvertSettings* settings = nullptr) const;
    // Resamples the image through the transformations into target, which holds the
    // pixels of TransformedSize at this image's depth and stride rule; each target
    // pixel takes the source pixel that its centre comes from (nearest neighbour),
    // pixels from outside the image are 0. Afterwards this image describes the target
    // (its size, memory, area moved through the transformations). False, and nothing
    // changed, when a transformation cannot be undone or the image has no area.
    bool Transform(Transformation* first, Transformation* second, std::uint8_t* target);

    // Whether the extension names a format the images read (option 0: by extension).
    static bool KnownFormat(const Path& path, int options = 0);
    // The area that a georeference file gives an image of width by height pixels, in
    // the image files' east-north order: a "crd" file (minimum X, minimum Y, maximum X,
    // maximum Y of the map, turned into east-north order), a world file ("tfw", "jgw"
    // and the like: six numbers, the centre of the upper-left pixel, so the outer
    // corners lie half a pixel out) or an "ers" header. An empty box when the file is
    // missing or gives none; numbers that do not parse count as 0.
    static tool::Box ReadMathArea(const Path& path, int width, int height);
    static tool::Box ReadMathArea(VmInput& in, const std::string& extension, int width, int height);

    static int BitsOfDepth(int depth);
    // The depth of a bit count; -1 for none.
    static int DepthOfBits(int bits);
    static std::size_t StrideOf(int width, int depth, unsigned int options);

private:
    void Adopt(std::vector<std::uint8_t>&& pixels);
    void QueryFrom(codec::Source& source, const ConvertSettings& settings);
    void ReadFrom(codec::Source& source, const ConvertSettings& settings, Progress* progress);

    int width_ = 0;
    int height_ = 0;
    int depth_ = Depth8;
    unsigned int options_ = OptionPad4;
    std::size_t stride_ = 0;
    unsigned int flags_ = 0;
    int orientation_ = 1;
    int axis_ = AxisColumns;
    tool::Box area_;
    std::vector<std::uint32_t> palette_;
    std::vector<std::uint8_t> own_;
    std::uint8_t* data_ = nullptr;
};

} // namespace cairn
