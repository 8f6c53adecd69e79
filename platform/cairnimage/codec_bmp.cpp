/*
 * Reads BMP files into the bottom-up, blue-first pixel layout of the image. QueryBmp and ReadBmp
 * both parse the header through Parse and turn it into an Info through Describe, so the two calls
 * judge a file alike. ReadBmp then seeks to the pixels and takes them in file order, either in
 * blocks straight into the caller's memory or row by row through a buffer when rows must be turned
 * over, widened or fitted to another stride.
 */
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/cairnimage/image.h"
#include "platform/cairnimage/internal/codec.h"
#include "platform/fellbase/exception.h"
#include "platform/owl/dib.h"
#include "tarn/base/constants.h"

namespace cairn::codec {

namespace {

// The headers and the palette lie in the first bytes: 14 + 124 + 12 + 256 * 4 at most.
constexpr std::size_t kHeadBytes = 2048;

// A file shorter than the head buffer gives a smaller got, and the parser is told that length, so
// it does not take unread bytes of head for file contents.
owl::TDib::BmpHeader Parse(Source& source, std::uint64_t limit) {
    std::uint8_t head[kHeadBytes];
    const std::size_t got = source.Peek(head, sizeof head);
    owl::TDib::BmpHeader header;
    std::string error;
    if (!owl::TDib::ParseBmpHeader(head, got, source.Size(), header, error, limit))
        source.Fail(error);
    // 16-bit pixels have no depth of their own: they are read as 24 bits.
    CheckSize(source, header.width, header.height, header.bits == 16 ? 24 : header.bits, limit);
    return header;
}

void Describe(const owl::TDib::BmpHeader& header, Info& info) {
    info = Info();
    info.width = header.width;
    info.height = header.height;
    info.flags = Image::FlagBottomUp | Image::FlagBgr;
    info.depth = header.bits == 16 ? Image::Depth24 : Image::DepthOfBits(header.bits);
    // The top byte is set to 0xFF, which makes the entry opaque.
    for (const owl::TColor& c : header.palette)
        info.palette.push_back(0xFF000000u | c.GetValue());
}

} // namespace

void QueryBmp(Source& source, Info& info, std::uint64_t limit) {
    Describe(Parse(source, limit), info);
}

void ReadBmp(Source& source, const Info& expected, std::uint8_t* data, std::size_t stride,
             std::uint64_t limit, Progress* progress) {
    const owl::TDib::BmpHeader header = Parse(source, limit);
    Info info;
    Describe(header, info);
    // The data and stride passed in belong to the size in expected, so a header that now tells
    // another size must not be decoded into them.
    if (info.width != expected.width || info.height != expected.height ||
        info.depth != expected.depth)
        source.Fail("BMP changed since it was queried");
    const std::size_t fileStride = header.Stride();
    const auto width = static_cast<std::size_t>(header.width);
    // The bytes of a row that carry pixels, without the padding: 10 pixels of 1 bit take (10 + 7)
    // / 8 = 2 bytes, though the row in the file is longer.
    const std::size_t used =
        header.bits == 16 ? width * 3 : (width * static_cast<std::size_t>(header.bits) + 7) / 8;
    std::vector<std::uint8_t> row(fileStride);
    // Rows in the order of the file, so that the reads follow each other; bottom-up
    // files (the usual kind) with rows of the same stride go in blocks straight into
    // the pixels.
    const bool direct = !header.topDown && header.bits != 16 && stride == fileStride;
    // With 100 rows, direct reading takes blocks of 64 and 36 rows and reports progress after
    // each; the other path goes one row at a time.
    const int block = direct ? 64 : 1;
    if (!source.Seek(header.offBits))
        source.Fail("BMP pixels cut short");
    for (int first = 0; first < header.height; first += block) {
        const int rows = std::min(block, header.height - first);
        if (direct) {
            std::uint8_t* to = data + static_cast<std::size_t>(first) * stride;
            const std::size_t bytes = static_cast<std::size_t>(rows) * stride;
            if (source.Read(to, bytes) != bytes)
                source.Fail("BMP pixels cut short");
            for (int i = 0; i < rows; ++i)
                owl::TDib::NormalizeBmpRow(to + static_cast<std::size_t>(i) * stride, header.width,
                                           header);
        } else {
            if (source.Read(row.data(), fileStride) != fileStride)
                source.Fail("BMP pixels cut short");
            // The image is bottom-up, so the first row of a top-down file of 100 rows goes to row
            // 99.
            const int y = header.topDown ? header.height - 1 - first : first;
            std::uint8_t* to = data + static_cast<std::size_t>(y) * stride;
            if (header.bits == 16) {
                for (std::size_t x = 0; x < width; ++x) {
                    const std::uint32_t pixel =
                        row[2 * x] | (static_cast<std::uint32_t>(row[2 * x + 1]) << 8);
                    for (int c = 0; c < 3; ++c) {
                        // The masks are taken in reverse: masks[2] fills the first byte of the
                        // pixel, masks[0] the third.
                        const std::uint32_t mask = header.masks[2 - c];
                        std::uint32_t value = 0;
                        // A channel without a mask stays 0; __builtin_ctz is undefined for 0, and
                        // top would be a zero divisor.
                        if (mask) {
                            const int shift = __builtin_ctz(mask);
                            const std::uint32_t top = mask >> shift;
                            // Scales the channel to 0..255 with rounding. For the mask 0x07E0,
                            // shift is 5 and top is 63, so a channel value of 32 becomes (8160 +
                            // 31) / 63 = 130.
                            value = (((pixel & mask) >> shift) * 255 + top / 2) / top;
                        }
                        to[3 * x + static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(value);
                    }
                }
            } else {
                owl::TDib::NormalizeBmpRow(row.data(), header.width, header);
                // The smaller of the two lengths keeps the copy inside the row of the image; its
                // padding bytes are not written.
                std::memcpy(to, row.data(), std::min(used, stride));
            }
        }
        if (!Step(progress, first + rows, header.height))
            throw Exception(tarn::key::Cancel, source.Name());
    }
}

} // namespace cairn::codec
