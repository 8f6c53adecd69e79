/*
 * Holds uncompressed bitmaps in memory and converts them from and to BMP files. Reading goes
 * through ParseBmpHeader, which checks sizes, masks and palette before ReadBmp allocates and
 * copies any pixels. Allocate sets up the storage for each way of making a bitmap and enforces the
 * shared size limit. Rows are kept as in the usual BMP file, bottom row first and padded to four
 * bytes, so WriteBmp can put out the pixel buffer in one piece.
 */
#include "platform/owl/dib.h"

#include <atomic>
#include <bit>
#include <cstring>
#include <ostream>
#include <stdexcept>

namespace owl {

namespace {

// Shared by all bitmaps and possibly by several threads. Relaxed order is enough because no other
// data depends on this value.
std::atomic<std::uint64_t> maxImageBytes{TDib::DefaultMaxBytes};

// Putting the value together from bytes makes it independent of the machine's byte order and of
// the alignment of p.
std::uint32_t Le16(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8);
}
std::uint32_t Le32(const std::uint8_t* p) {
    return Le16(p) | (Le16(p + 2) << 16);
}
std::int32_t Le32Signed(const std::uint8_t* p) {
    return static_cast<std::int32_t>(Le32(p));
}

void Put16(std::string& out, std::uint32_t value) {
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>((value >> 8) & 0xFF));
}
void Put32(std::string& out, std::uint32_t value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

// The value of a masked field scaled to 0..255; 0 for an empty mask.
int MaskedByte(std::uint32_t pixel, std::uint32_t mask) {
    // This also keeps the shift below legal: countr_zero of 0 is 32, and shifting a 32-bit value
    // by 32 is undefined.
    if (mask == 0)
        return 0;
    const int shift = std::countr_zero(mask);
    const std::uint32_t top = mask >> shift;
    const std::uint32_t value = (pixel & mask) >> shift;
    // Adding half of top rounds to the nearest value. For mask 0x7C00 top is 31, and a field of 16
    // gives (4080 + 15) / 31 = 132; a full field gives 255.
    return static_cast<int>((value * 255 + top / 2) / top);
}

bool ValidMask(std::uint32_t mask) {
    if (mask == 0)
        return true;
    const std::uint32_t shifted = mask >> std::countr_zero(mask);
    // Adding 1 to a run of ones carries past it and leaves no common bit: 0x1F & 0x20 is 0. With a
    // gap a bit remains: 5 & 6 is 4.
    return (shifted & (shifted + 1)) == 0; // one run of bits
}

} // namespace

std::uint64_t TDib::MaxImageBytes() {
    return maxImageBytes.load(std::memory_order_relaxed);
}

// Zero restores the default instead of forbidding all images.
void TDib::SetMaxImageBytes(std::uint64_t bytes) {
    maxImageBytes.store(bytes == 0 ? DefaultMaxBytes : bytes, std::memory_order_relaxed);
}

// Returns the bytes of one row rounded up to a multiple of four, or -1 when the arguments are out
// of range or the result would not fit an int. Ten pixels at 24 bits need 30 bytes and take (240 +
// 31) / 32 * 4 = 32. The bound on width keeps the product well within 64 bits.
std::int64_t TDib::RowBytes(std::int64_t width, int bits) {
    if (width < 0 || bits <= 0 || bits > 32 || width > (std::int64_t{1} << 31))
        return -1;
    const std::int64_t bytes = (width * bits + 31) / 32 * 4;
    return bytes > 0x7FFFFFFF ? -1 : bytes;
}

// Picks the smallest supported depth that holds the colours: 100 colours need 8 bits. Zero colours
// give 0 bits, a depth that RowBytes refuses.
int TDib::BitsOfColors(std::uint32_t colors) {
    if (colors == 0)
        return 0;
    if (colors <= 2)
        return 1;
    if (colors <= 16)
        return 4;
    if (colors <= 256)
        return 8;
    if (colors <= Colors16)
        return 16;
    if (colors <= ColorsTrue)
        return 24;
    return 32;
}

bool TDib::Fits(std::int64_t width, std::int64_t height, int bits) {
    const std::int64_t row = RowBytes(width, bits);
    if (row < 0 || height < 0 || height > 0x7FFFFFFF)
        return false;
    // Both factors are below 2^31 here, so the product cannot overflow. Only pixel bytes count
    // towards the limit, not the palette.
    return static_cast<std::uint64_t>(row) * static_cast<std::uint64_t>(height) <= MaxImageBytes();
}

void TDib::Allocate(int width, int height, int bits, std::uint32_t colors) {
    // The check comes before any member is changed, and it also catches negative sizes and a bit
    // count outside 1 to 32. The casts below rely on it.
    if (!Fits(width, height, bits))
        throw std::length_error("bitmap of " + std::to_string(width) + " x " +
                                std::to_string(height) + " pixels at " + std::to_string(bits) +
                                " bits exceeds the limit of " + std::to_string(MaxImageBytes()) +
                                " bytes");
    width_ = width;
    height_ = height;
    bits_ = bits;
    colors_ = colors;
    stride_ = static_cast<int>(RowBytes(width, bits));
    palette_.assign(bits <= 8 ? std::size_t{1} << bits : 0, TColor());
    pixels_.assign(static_cast<std::size_t>(stride_) * static_cast<std::size_t>(height), 0);
}

TDib::TDib(int width, int height, std::uint32_t colors, int) {
    // Without this test, zero colours would reach Allocate as 0 bits and be reported as a bitmap
    // that is too large.
    if (colors == 0)
        throw std::invalid_argument("bitmap with no colours");
    Allocate(width, height, BitsOfColors(colors), colors);
    // A palette smaller than the bit count allows (say 100 colours in 8 bits) has just
    // that many entries.
    if (bits_ <= 8 && colors < palette_.size())
        palette_.resize(colors);
}

std::unique_ptr<TDib> TDib::WithBitCount(int width, int height, int bits) {
    std::unique_ptr<TDib> dib(new TDib());
    // A shift by a negative count is undefined, so such a bit count is replaced by 0 here;
    // Allocate still gets the real one and throws.
    std::uint32_t colors = bits <= 8    ? std::uint32_t{1} << (bits > 0 ? bits : 0)
                           : bits <= 16 ? Colors16
                           : bits <= 24 ? ColorsTrue
                                        : ColorsTrue4;
    dib->Allocate(width, height, bits, colors);
    return dib;
}

// Gives black for an index outside the palette. Pixels can hold such an index, because a palette
// may be shorter than the bit count allows.
TColor TDib::GetColor(int index) const {
    if (index < 0 || index >= NumPaletteEntries())
        return TColor();
    return palette_[static_cast<std::size_t>(index)];
}

void TDib::SetColor(int index, TColor color) {
    if (index >= 0 && index < NumPaletteEntries())
        palette_[static_cast<std::size_t>(index)] = color;
}

// The masks tell GetPixel how to read 16-bit pixels, and WriteBmp stores them with such a bitmap.
// Pixels already present are not converted.
void TDib::SetMasks(std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
    masks_[0] = red;
    masks_[1] = green;
    masks_[2] = blue;
}

// y counts the stored rows, so y = 0 is the bottom line of a picture loaded by ReadBmp. Positions
// outside the bitmap give black.
TColor TDib::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return TColor();
    const std::uint8_t* row = Row(y);
    const auto ux = static_cast<std::size_t>(x);
    switch (bits_) {
    case 1:
        // The leftmost pixel is in the highest bit: x = 10 is in byte 1, shifted down by 5.
        return GetColor((row[ux / 8] >> (7 - ux % 8)) & 1);
    case 4:
        // The left pixel of each pair is in the upper half of the byte.
        return GetColor((row[ux / 2] >> (ux % 2 ? 0 : 4)) & 0xF);
    case 8:
        return GetColor(row[ux]);
    case 16: {
        const std::uint32_t pixel = Le16(row + 2 * ux);
        return TColor(MaskedByte(pixel, masks_[0]), MaskedByte(pixel, masks_[1]),
                      MaskedByte(pixel, masks_[2]));
    }
    case 24:
        // Pixels are stored blue, green, red, while TColor takes red first.
        return TColor(row[3 * ux + 2], row[3 * ux + 1], row[3 * ux]);
    case 32:
        return TColor(row[4 * ux + 2], row[4 * ux + 1], row[4 * ux]);
    default:
        return TColor();
    }
}

// Checks the headers at the start of a BMP and fills header. data may hold just the first size
// bytes of a file of fileSize bytes: headers and palette must lie within size, the pixels only
// within fileSize. On failure error is set and header may be partly filled, so it must not be
// used.
bool TDib::ParseBmpHeader(const std::uint8_t* data, std::size_t size, std::uint64_t fileSize,
                          BmpHeader& header, std::string& error, std::uint64_t limit) {
    auto fail = [&](const std::string& why) {
        error = why;
        return false;
    };
    if (size > fileSize)
        size = static_cast<std::size_t>(fileSize);
    // 26 bytes are the file header and the shortest info header, so the offset and the info size
    // can be read before the exact length is known.
    if (size < 14 + 12 || data[0] != 'B' || data[1] != 'M')
        return fail("no BMP file header");
    header = BmpHeader();
    header.offBits = Le32(data + 10);
    const std::uint8_t* info = data + 14;
    const std::uint32_t infoSize = Le32(info);
    if (infoSize != 12 && infoSize != 40 && infoSize != 52 && infoSize != 56 && infoSize != 108 &&
        infoSize != 124)
        return fail("unknown BMP info header of " + std::to_string(infoSize) + " bytes");
    if (14 + std::size_t{infoSize} > size)
        return fail("BMP info header cut short");

    // 64 bits leave room to negate the lowest 32-bit height further down.
    std::int64_t width, height;
    int bits;
    std::uint32_t used = 0;
    std::size_t paletteAt = 14 + infoSize;
    int paletteEntryBytes = 4;
    // The short header has unsigned 16-bit sizes, so its rows are never top-down, and its palette
    // entries have three bytes without a filler.
    if (infoSize == 12) {
        width = Le16(info + 4);
        height = Le16(info + 6);
        bits = static_cast<int>(Le16(info + 10));
        paletteEntryBytes = 3;
    } else {
        width = Le32Signed(info + 4);
        height = Le32Signed(info + 8);
        bits = static_cast<int>(Le16(info + 14));
        header.compression = Le32(info + 16);
        used = Le32(info + 32);
        if (header.compression == 3) {
            // The masks follow a 40-byte header, or are part of a longer one.
            const std::size_t at = 14 + 40;
            if (at + 12 > size)
                return fail("BMP bit-field masks cut short");
            for (int i = 0; i < 3; ++i)
                header.masks[i] = Le32(data + at + 4 * static_cast<std::size_t>(i));
            // Only after a 40-byte header do the masks take space of their own and push the
            // palette from byte 54 to 66.
            if (infoSize == 40)
                paletteAt += 12;
        }
    }
    header.topDown = height < 0;
    if (header.topDown)
        height = -height;
    if (width <= 0 || height <= 0)
        return fail("BMP of " + std::to_string(width) + " x " + std::to_string(height) + " pixels");
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return fail("BMP of " + std::to_string(bits) + " bits per pixel");
    if (header.compression == 3 && bits != 16 && bits != 32)
        return fail("BMP bit fields at " + std::to_string(bits) + " bits per pixel");
    if (header.compression != 0 && header.compression != 3)
        return fail("compressed BMP (compression " + std::to_string(header.compression) + ")");
    for (std::uint32_t mask : header.masks)
        if (!ValidMask(mask) || (bits == 16 && mask > 0xFFFF))
            return fail("BMP bit-field mask that is not one run of bits");
    // The caller's limit can lower the general one but not raise it; 0 means no limit of its own.
    const std::uint64_t most = limit != 0 && limit < MaxImageBytes() ? limit : MaxImageBytes();
    // Fits comes first so that a RowBytes result of -1 is never cast to a huge unsigned number.
    if (!Fits(width, height, bits) ||
        static_cast<std::uint64_t>(RowBytes(width, bits)) * static_cast<std::uint64_t>(height) >
            most)
        return fail("BMP of " + std::to_string(width) + " x " + std::to_string(height) +
                    " pixels exceeds the limit of " + std::to_string(most) + " bytes");
    header.width = static_cast<int>(width);
    header.height = static_cast<int>(height);
    header.bits = bits;
    const std::uint64_t pixelBytes =
        std::uint64_t{header.Stride()} * static_cast<std::uint64_t>(height);
    // The offset is compared first, since the unsigned difference would otherwise wrap round to a
    // large number.
    if (header.offBits > fileSize || fileSize - header.offBits < pixelBytes)
        return fail("BMP pixels cut short");
    if (bits <= 8) {
        std::size_t entries = std::size_t{1} << bits;
        // A count of 0 means a full palette, and one above the maximum is cut to it, so entries
        // never exceeds 256.
        if (used != 0 && used < entries)
            entries = used;
        const std::size_t bytes = entries * static_cast<std::size_t>(paletteEntryBytes);
        // The palette must end before the pixels begin and lie within the bytes at hand. With a
        // 40-byte header, 16 entries take bytes 54 to 117, so the pixels may start at 118 at the
        // earliest.
        if (paletteAt > header.offBits || header.offBits - paletteAt < bytes ||
            paletteAt + bytes > size)
            return fail("BMP palette cut short");
        header.palette.resize(entries);
        for (std::size_t i = 0; i < entries; ++i) {
            const std::uint8_t* p =
                data + paletteAt + i * static_cast<std::size_t>(paletteEntryBytes);
            header.palette[i] = TColor(p[2], p[1], p[0]);
        }
    }
    return true;
}

// Rewrites the four-byte pixels of a row in place as blue, green, red and 0, the order in which
// GetPixel reads 32 bits. With the red mask 0xFF and the blue mask 0xFF0000, the bytes 10 20 30 00
// become 30 20 10 00.
void TDib::NormalizeBmpRow(std::uint8_t* row, int width, const BmpHeader& header) {
    if (!header.OddMasks())
        return;
    for (int x = 0; x < width; ++x) {
        std::uint8_t* p = row + 4 * static_cast<std::size_t>(x);
        // The whole pixel is read before its bytes are overwritten, as each field may lie in any
        // of them.
        const std::uint32_t pixel = Le32(p);
        p[0] = static_cast<std::uint8_t>(MaskedByte(pixel, header.masks[2]));
        p[1] = static_cast<std::uint8_t>(MaskedByte(pixel, header.masks[1]));
        p[2] = static_cast<std::uint8_t>(MaskedByte(pixel, header.masks[0]));
        p[3] = 0;
    }
}

std::unique_ptr<TDib> TDib::ReadBmp(const std::uint8_t* data, std::size_t size, std::string& error,
                                    std::uint64_t limit) {
    BmpHeader header;
    // data is the whole file here, so size serves as both lengths. A picture over the limit ends
    // here with a message instead of an exception from Allocate.
    if (!ParseBmpHeader(data, size, size, header, error, limit))
        return nullptr;
    const int bits = header.bits;
    std::unique_ptr<TDib> dib(new TDib());
    dib->Allocate(header.width, header.height, bits,
                  bits <= 8    ? std::uint32_t{1} << bits
                  : bits == 16 ? Colors16
                  : bits == 24 ? ColorsTrue
                               : ColorsTrue4);
    if (bits <= 8) {
        // Allocate made a full palette; the one in the file may be shorter, and the colour count
        // follows it.
        dib->palette_ = header.palette;
        dib->colors_ = static_cast<std::uint32_t>(header.palette.size());
    }
    const std::size_t rowBytes = header.Stride();
    for (int y = 0; y < header.height; ++y) {
        // A top-down file is turned over: with three rows, row 0 is taken from file row 2.
        const int from = header.topDown ? header.height - 1 - y : y;
        std::memcpy(dib->Row(y), data + header.offBits + static_cast<std::size_t>(from) * rowBytes,
                    rowBytes);
        NormalizeBmpRow(dib->Row(y), header.width, header);
    }
    // 16-bit pixels are kept as they are in the file, so their masks must go along. Pixels of 32
    // bits need none after NormalizeBmpRow.
    if (bits == 16)
        dib->SetMasks(header.masks[0], header.masks[1], header.masks[2]);
    return dib;
}

bool TDib::WriteBmp(std::ostream& out) const {
    const bool fields = bits_ == 16;
    const std::uint32_t paletteBytes = static_cast<std::uint32_t>(palette_.size()) * 4;
    // The pixels start right after the headers, masks and palette: at 14 + 40 + 1024 = 1078 for
    // 256 colours, at 66 for 16 bits.
    const std::uint32_t offBits = 14 + 40 + (fields ? 12 : 0) + paletteBytes;
    const std::uint64_t total = std::uint64_t{offBits} + pixels_.size();
    std::string head;
    head.reserve(offBits);
    head += "BM";
    // The size field has 32 bits; a larger total is written as 0.
    Put32(head, total > 0xFFFFFFFFu ? 0 : static_cast<std::uint32_t>(total));
    Put32(head, 0);
    Put32(head, offBits);
    Put32(head, 40);
    Put32(head, static_cast<std::uint32_t>(width_));
    // A positive height marks the rows as bottom-up, which is how they are stored.
    Put32(head, static_cast<std::uint32_t>(height_));
    Put16(head, 1);
    Put16(head, static_cast<std::uint32_t>(bits_));
    Put32(head, fields ? 3 : 0);
    Put32(head, static_cast<std::uint32_t>(pixels_.size()));
    Put32(head, 2835); // 72 dots per inch
    Put32(head, 2835);
    // The entry count lets a reader find the end of a short palette; ParseBmpHeader takes it from
    // this field.
    Put32(head, static_cast<std::uint32_t>(palette_.size()));
    Put32(head, 0);
    if (fields)
        for (std::uint32_t mask : masks_)
            Put32(head, mask);
    for (TColor c : palette_) {
        head.push_back(static_cast<char>(c.Blue()));
        head.push_back(static_cast<char>(c.Green()));
        head.push_back(static_cast<char>(c.Red()));
        head.push_back(0);
    }
    out.write(head.data(), static_cast<std::streamsize>(head.size()));
    out.write(reinterpret_cast<const char*>(pixels_.data()),
              static_cast<std::streamsize>(pixels_.size()));
    // False when the stream has failed by now. Nothing is flushed here, so an error on data still
    // in the stream's buffer can show up later.
    return static_cast<bool>(out);
}

} // namespace owl
