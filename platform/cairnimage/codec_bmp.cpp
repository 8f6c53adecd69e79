#include <cstring>
#include <memory>
#include <string>

#include "platform/cairnimage/image.h"
#include "platform/cairnimage/internal/codec.h"
#include "platform/fellbase/exception.h"
#include "platform/owl/dib.h"
#include "tarn/base/constants.h"

namespace cairn::codec {

namespace {

// A BMP is read whole: its pixels are stored as they are held.
std::unique_ptr<owl::TDib> ParseBmp(Source& source, std::uint64_t limit) {
    const std::uint8_t* bytes = source.All(limit + (std::uint64_t{1} << 20));
    std::string error;
    std::unique_ptr<owl::TDib> dib =
        owl::TDib::ReadBmp(bytes, static_cast<std::size_t>(source.Size()), error, limit);
    if (!dib)
        source.Fail(error);
    return dib;
}

void Describe(const owl::TDib& dib, Info& info) {
    info = Info();
    info.width = dib.Width();
    info.height = dib.Height();
    info.flags = Image::FlagBottomUp | Image::FlagBgr;
    // 16-bit pixels have no depth of their own: they are read as 24 bits.
    info.depth = dib.BitsPixel() == 16 ? Image::Depth24 : Image::DepthOfBits(dib.BitsPixel());
    for (int i = 0; i < dib.NumPaletteEntries(); ++i)
        info.palette.push_back(0xFF000000u | dib.GetColor(i).GetValue());
}

} // namespace

void QueryBmp(Source& source, Info& info, std::uint64_t limit) {
    // The header alone says the size; the check of the whole file waits for Read.
    std::uint8_t head[26] = {};
    if (source.Peek(head, sizeof head) < sizeof head)
        source.Fail("BMP header cut short");
    const std::uint32_t infoSize =
        static_cast<std::uint32_t>(head[14]) | (static_cast<std::uint32_t>(head[15]) << 8) |
        (static_cast<std::uint32_t>(head[16]) << 16) | (static_cast<std::uint32_t>(head[17]) << 24);
    if (infoSize == 12 || source.Size() < 14 + 40) {
        Describe(*ParseBmp(source, limit), info);
        return;
    }
    std::uint8_t header[54] = {};
    source.Peek(header, sizeof header);
    auto le32 = [&](int at) {
        std::uint32_t v = 0;
        for (int i = 3; i >= 0; --i)
            v = (v << 8) | header[at + i];
        return v;
    };
    const auto width = static_cast<std::int32_t>(le32(18));
    const auto height = static_cast<std::int32_t>(le32(22));
    const int bits = header[28] | (header[29] << 8);
    const std::int64_t rows = height < 0 ? -static_cast<std::int64_t>(height) : height;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        source.Fail("BMP of " + std::to_string(bits) + " bits per pixel");
    CheckSize(source, width, rows, bits == 16 ? 24 : bits, limit);
    if (bits <= 8) {
        // The palette needs the whole header; it is small.
        Describe(*ParseBmp(source, limit), info);
        return;
    }
    info = Info();
    info.width = width;
    info.height = static_cast<int>(rows);
    info.flags = Image::FlagBottomUp | Image::FlagBgr;
    info.depth = bits == 32 ? Image::Depth32 : Image::Depth24;
}

void ReadBmp(Source& source, const Info& expected, std::uint8_t* data, std::size_t stride,
             std::uint64_t limit, Progress* progress) {
    std::unique_ptr<owl::TDib> dib = ParseBmp(source, limit);
    Info info;
    Describe(*dib, info);
    if (info.width != expected.width || info.height != expected.height ||
        info.depth != expected.depth)
        source.Fail("BMP changed since it was queried");
    const auto width = static_cast<std::size_t>(dib->Width());
    for (int y = 0; y < dib->Height(); ++y) {
        std::uint8_t* row = data + static_cast<std::size_t>(y) * stride;
        if (dib->BitsPixel() == 16) {
            for (std::size_t x = 0; x < width; ++x) {
                const owl::TColor c = dib->GetPixel(static_cast<int>(x), y);
                row[3 * x] = static_cast<std::uint8_t>(c.Blue());
                row[3 * x + 1] = static_cast<std::uint8_t>(c.Green());
                row[3 * x + 2] = static_cast<std::uint8_t>(c.Red());
            }
        } else {
            const std::size_t bytes = (width * static_cast<std::size_t>(dib->BitsPixel()) + 7) / 8;
            std::memcpy(row, dib->Row(y), bytes < stride ? bytes : stride);
        }
        if (!Step(progress, y + 1, dib->Height()))
            throw Exception(tarn::key::Cancel, source.Name());
    }
}

} // namespace cairn::codec
