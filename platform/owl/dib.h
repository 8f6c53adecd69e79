#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "platform/owl/color.h"
#include "tarn/base/export.h"

namespace owl {

// A device-independent bitmap: 1, 4, 8, 16, 24 or 32 bits per pixel, a palette of
// up to 256 colours for 1, 4 and 8 bits, rows stored from the bottom up, each row
// padded to a multiple of 4 bytes. 24-bit pixels are blue, green, red; 32-bit ones
// blue, green, red and a fourth byte; 16-bit ones 5-5-5 (or the masks of the file
// they came from), low byte first.
//
// The colour count names the kind of bitmap: 2 (1 bit), 16 (4 bits), 256 (8 bits),
// 65536 (16 bits), 16,777,216 (24 bits) and 16,777,217 (24 bits and a fourth byte:
// 32 bits). Any other count up to 256 is the palette size of an 8-bit bitmap (up to
// 16: of a 4-bit one, up to 2: of a 1-bit one).
//
// No bitmap holds more than MaxImageBytes() of pixels: the constructor checks the
// size before it allocates, and every reader of outside sizes asks Fits first.
class TARN_API TDib {
public:
    static constexpr std::uint32_t ColorsTrue = 16777216;  // 24 bits
    static constexpr std::uint32_t ColorsTrue4 = 16777217; // 32 bits
    static constexpr std::uint32_t Colors16 = 65536;       // 16 bits
    // The default limit of the pixel memory of one bitmap or image: 1 GiB.
    static constexpr std::uint64_t DefaultMaxBytes = std::uint64_t{1} << 30;

    // A blank bitmap (all pixels 0, palette black) of the given size and colour count.
    // The mode is that of the bitmap library's constructor; 0 is the only one used.
    // Throws std::length_error when the pixels would exceed MaxImageBytes() or a side
    // is negative, std::invalid_argument for a colour count of 0.
    TDib(int width, int height, std::uint32_t colors, int mode = 0);
    // A bitmap of an explicit bit count (1, 4, 8, 16, 24 or 32; others are taken as
    // they are, for the callers that refuse them); the palette has 2^bits entries up
    // to 8 bits.
    static std::unique_ptr<TDib> WithBitCount(int width, int height, int bits);
    // A copy owns its own pixels.
    TDib(const TDib& other) = default;
    TDib& operator=(const TDib& other) = default;
    TDib(TDib&&) noexcept = default;
    TDib& operator=(TDib&&) noexcept = default;
    ~TDib() = default;

    int Width() const { return width_; }
    int Height() const { return height_; }
    int BitsPixel() const { return bits_; }
    // The colour count the bitmap was made with (see above).
    std::uint32_t NumColors() const { return colors_; }
    // Entries in the palette (0 above 8 bits).
    int NumPaletteEntries() const { return static_cast<int>(palette_.size()); }
    // Bytes per row: a multiple of 4.
    int StrideBytes() const { return stride_; }
    std::size_t SizeImage() const { return pixels_.size(); }
    std::uint8_t* GetBits() { return pixels_.data(); }
    const std::uint8_t* GetBits() const { return pixels_.data(); }
    // Row y counted from the bottom (the first row in memory).
    std::uint8_t* Row(int y) { return GetBits() + static_cast<std::size_t>(y) * Stride(); }
    const std::uint8_t* Row(int y) const {
        return GetBits() + static_cast<std::size_t>(y) * Stride();
    }

    // Palette colours; an index outside the palette gives black and sets nothing.
    TColor GetColor(int index) const;
    void SetColor(int index, TColor color);
    // Masks of the red, green and blue bits of 16-bit pixels (5-5-5 by default).
    std::uint32_t RedMask() const { return masks_[0]; }
    std::uint32_t GreenMask() const { return masks_[1]; }
    std::uint32_t BlueMask() const { return masks_[2]; }
    void SetMasks(std::uint32_t red, std::uint32_t green, std::uint32_t blue);
    // The colour of a pixel (x from the left, y from the bottom) as 0x00BBGGRR; for a
    // palette bitmap the palette colour of its index.
    TColor GetPixel(int x, int y) const;

    // Bytes of a row of a width at a bit count, padded to 4 bytes; -1 when it does not
    // fit an int.
    static std::int64_t RowBytes(std::int64_t width, int bits);
    // Bit count of a colour count (see above).
    static int BitsOfColors(std::uint32_t colors);
    // Whether width × height pixels of the bit count fit within the limit.
    static bool Fits(std::int64_t width, std::int64_t height, int bits);
    static std::uint64_t MaxImageBytes();
    // Sets the limit of the whole process (0: back to DefaultMaxBytes).
    static void SetMaxImageBytes(std::uint64_t bytes);

    // BMP files. ReadBmp takes the bytes of a whole file (BITMAPFILEHEADER, an info
    // header of 12, 40, 52, 56, 108 or 124 bytes; uncompressed or bit fields, bottom-up
    // or top-down); on failure it returns null and says why in error. WriteBmp writes
    // the bitmap as an uncompressed BMP with a 40-byte header; false when the stream
    // failed. A limit other than 0 holds in place of MaxImageBytes() when smaller.
    static std::unique_ptr<TDib> ReadBmp(const std::uint8_t* data, std::size_t size,
                                         std::string& error, std::uint64_t limit = 0);

    // The headers of a BMP file as ParseBmpHeader finds them.
    struct TARN_API BmpHeader {
        int width = 0;
        int height = 0;
        int bits = 0;
        bool topDown = false;
        std::uint32_t offBits = 0;
        std::uint32_t compression = 0;
        std::uint32_t masks[3] = {0x7C00, 0x03E0, 0x001F};
        std::vector<TColor> palette;
        std::size_t Stride() const { return static_cast<std::size_t>(RowBytes(width, bits)); }
        // 32-bit pixels whose masks are not blue, green, red, fourth byte.
        bool OddMasks() const {
            return bits == 32 && compression == 3 &&
                   !(masks[0] == 0xFF0000 && masks[1] == 0xFF00 && masks[2] == 0xFF);
        }
    };
    // Checks the headers and the palette in the first size bytes of a BMP file of
    // fileSize bytes (the pixels need not be among them), including that the file holds
    // all the pixels; false with the reason.
    static bool ParseBmpHeader(const std::uint8_t* data, std::size_t size, std::uint64_t fileSize,
                               BmpHeader& header, std::string& error, std::uint64_t limit = 0);
    // Brings 32-bit pixels of odd masks to blue, green, red and a fourth byte of 0.
    static void NormalizeBmpRow(std::uint8_t* row, int width, const BmpHeader& header);
    bool WriteBmp(std::ostream& out) const;

private:
    TDib() = default;
    void Allocate(int width, int height, int bits, std::uint32_t colors);
    std::size_t Stride() const { return static_cast<std::size_t>(stride_); }

    int width_ = 0;
    int height_ = 0;
    int bits_ = 0;
    int stride_ = 0;
    std::uint32_t colors_ = 0;
    std::uint32_t masks_[3] = {0x7C00, 0x03E0, 0x001F};
    std::vector<TColor> palette_;
    std::vector<std::uint8_t> pixels_;
};

} // namespace owl
