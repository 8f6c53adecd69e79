/*
 * Decodes TIFF images through libtiff, fed from a Source by callbacks, into rows of 1 to 32 bits a
 * pixel. QueryTiff and ReadTiff each build a TiffReader, which opens the handle, and call Setup,
 * which picks the read path and fills Info with size, depth, flags, palette and map area. ReadTiff
 * then takes scanlines as stored or inverted, or unpacks libtiff's RGBA raster. Error text from
 * libtiff waits in TiffClient until Fail puts it into its message. Setup must run before pixels
 * are read, since it sets the path and checks the sizes.
 */
#include <tiffio.h>

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/cairnimage/image.h"
#include "platform/cairnimage/internal/codec.h"
#include "platform/fellbase/exception.h"
#include "tarn/base/constants.h"

namespace cairn::codec {

namespace {

// Stands behind libtiff's opaque handle: the callbacks cast it back to reach the source and to
// leave the first error text.
struct TiffClient {
    Source* source = nullptr;
    std::string error;
};

tmsize_t TiffRead(thandle_t handle, void* buffer, tmsize_t size) {
    auto* client = static_cast<TiffClient*>(handle);
    // libtiff's size is signed, so zero and negative requests end here before the cast to size_t
    // would make them huge.
    if (size <= 0)
        return 0;
    return static_cast<tmsize_t>(
        client->source->Read(static_cast<std::uint8_t*>(buffer), static_cast<std::size_t>(size)));
}

tmsize_t TiffWrite(thandle_t, void*, tmsize_t) {
    return -1;
}

toff_t TiffSeek(thandle_t handle, toff_t offset, int whence) {
    auto* client = static_cast<TiffClient*>(handle);
    std::uint64_t base = 0;
    if (whence == SEEK_CUR)
        base = client->source->Tell();
    else if (whence == SEEK_END)
        base = client->source->Size();
    // The sum is unsigned: if it wraps past 64 bits the target falls below base and the seek is
    // refused. SEEK_SET leaves base at 0, so the offset is then the target itself.
    const std::uint64_t target = base + offset;
    if (target < base || !client->source->Seek(target))
        return static_cast<toff_t>(-1);
    return target;
}

int TiffClose(thandle_t) {
    return 0;
}
toff_t TiffSize(thandle_t handle) {
    return static_cast<TiffClient*>(handle)->source->Size();
}
int TiffMap(thandle_t, void**, toff_t*) {
    return 0;
}
void TiffUnmap(thandle_t, void*, toff_t) {}

int TiffErrorHandler(TIFF*, void* data, const char* module, const char* format, va_list args) {
    auto* client = static_cast<TiffClient*>(data);
    // Only the first error is kept, since later ones are often its consequences; vsnprintf cuts
    // the text at 511 characters and still terminates it.
    if (client->error.empty()) {
        char text[512];
        std::vsnprintf(text, sizeof text, format, args);
        client->error = std::string(module ? module : "TIFF") + ": " + text;
    }
    return 1;
}

int TiffWarningHandler(TIFF*, void*, const char*, const char*, va_list) {
    return 1;
}

// How the pixels are read: row by row in the file's own layout, or through libtiff's
// RGBA interface, which understands every photometric and layout it supports.
enum class ReadPath { Scanline, Rgba };

// Owns the libtiff handle for one query or read. libtiff keeps the address of client, so the
// object must stay where it was built, and copying is deleted.
struct TiffReader {
    TiffClient client;
    TIFF* tif = nullptr;
    ReadPath path = ReadPath::Rgba;
    bool minIsWhite = false;
    bool alpha = false;

    TiffReader(Source& source, std::uint64_t limit) {
        client.source = &source;
        TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
        // Handlers set on the options belong to this handle alone, so the messages of several
        // readers do not mix.
        TIFFOpenOptionsSetErrorHandlerExtR(options, TiffErrorHandler, &client);
        TIFFOpenOptionsSetWarningHandlerExtR(options, TiffWarningHandler, &client);
        // No single allocation of libtiff may pass the image limit (strips, tiles,
        // tag arrays of a hostile file).
        const std::uint64_t single = limit > 0x7FFFFFFF ? 0x7FFFFFFF : limit;
        // The cap keeps the cast to the signed tmsize_t positive even where that type has 32 bits:
        // a limit of 3000000000 becomes 2147483647.
        TIFFOpenOptionsSetMaxSingleMemAlloc(options, static_cast<tmsize_t>(single));
        tif = TIFFClientOpenExt(source.Name().c_str(), "rm", &client, TiffRead, TiffWrite, TiffSeek,
                                TiffClose, TiffSize, TiffMap, TiffUnmap, options);
        TIFFOpenOptionsFree(options);
        if (!tif)
            Fail("not readable");
    }
    ~TiffReader() {
        if (tif)
            TIFFClose(tif);
    }
    TiffReader(const TiffReader&) = delete;
    TiffReader& operator=(const TiffReader&) = delete;

    // The placement of GeoTIFF tags: a tie point of the upper-left corner and the pixel
    // scale (pixels taken as areas), or an affine model transformation; empty when the
    // file has neither.
    tool::Box GeoArea(std::uint32_t width, std::uint32_t height) const {
        constexpr ttag_t kPixelScale = 33550, kTiePoint = 33922, kTransformation = 34264;
        std::uint32_t count = 0;
        const double* values = nullptr;
        // Fetches a tag as an array of doubles into values and count. TIFFGetField is variadic and
        // writes through whatever pointers it gets, so the type, the passed count and the width of
        // that count (16 or 32 bits) are checked on the field first; a mismatch would corrupt the
        // variables.
        auto doubles = [&](ttag_t tag, std::uint32_t least) {
            count = 0;
            values = nullptr;
            const TIFFField* field = TIFFFindField(tif, tag, TIFF_ANY);
            if (!field || TIFFFieldDataType(field) != TIFF_DOUBLE || !TIFFFieldPassCount(field))
                return false;
            if (TIFFFieldSetGetCountSize(field) == 2) {
                std::uint16_t n = 0;
                if (!TIFFGetField(tif, tag, &n, &values))
                    return false;
                count = n;
            } else if (!TIFFGetField(tif, tag, &count, &values)) {
                return false;
            }
            return values && count >= least;
        };
        tool::Box box;
        if (doubles(kTransformation, 16)) {
            const double a = values[0], b = values[1], tx = values[3];
            const double c = values[4], d = values[5], ty = values[7];
            // The transformation may rotate or shear, so all four corners go into the box around
            // the image.
            for (double i : {0.0, static_cast<double>(width)})
                for (double j : {0.0, static_cast<double>(height)})
                    box.Expand(tx + a * i + b * j, ty + c * i + d * j);
        } else if (doubles(kTiePoint, 6)) {
            // These are copied out because the next call of doubles overwrites values.
            const double i = values[0], j = values[1], x = values[3], y = values[4];
            if (!doubles(kPixelScale, 2))
                return {};
            const double sx = values[0], sy = values[1];
            // With pixel (0, 0) tied to (500000, 4100000) and a scale of 10, an image of 200 x 100
            // covers x 500000 to 502000 and y 4099000 to 4100000. Rows count downwards, so north
            // is found by adding j * sy.
            const double west = x - i * sx, north = y + j * sy;
            box = tool::Box(west, north - height * sy, west + width * sx, north);
        }
        if (!std::isfinite(box.minX) || !std::isfinite(box.minY) || !std::isfinite(box.maxX) ||
            !std::isfinite(box.maxY))
            return {};
        return box;
    }

    [[noreturn]] void Fail(const std::string& what) const {
        client.source->Fail("TIFF " + what + (client.error.empty() ? "" : ": " + client.error));
    }

    // Reads the tags, chooses the read path and fills out; a layout it cannot serve ends in Fail.
    // Query and read both go through it, so they reach the same depth and layout for the same
    // file.
    void Setup(Info& out, std::uint64_t limit) {
        out = Info();
        std::uint32_t width = 0, height = 0;
        std::uint16_t bits = 1, samples = 1, photometric = 0, planar = PLANARCONFIG_CONTIG;
        std::uint16_t orientation = ORIENTATION_TOPLEFT;
        if (!TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width) ||
            !TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height))
            Fail("without a size");
        TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
        TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
        TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
        TIFFGetFieldDefaulted(tif, TIFFTAG_ORIENTATION, &orientation);
        if (!TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric))
            photometric = samples >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK;
        std::uint16_t compression = COMPRESSION_NONE;
        TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
        if (!TIFFIsCODECConfigured(compression))
            Fail("compression " + std::to_string(compression) + " is not supported");
        out.width = static_cast<int>(width);
        out.height = static_cast<int>(height);
        // Beyond int's range the values just cast are meaningless, so they are refused before a
        // size is computed from them.
        if (width == 0 || height == 0 || width > 0x7FFFFFFF || height > 0x7FFFFFFF)
            Fail("of " + std::to_string(width) + " x " + std::to_string(height) + " pixels");

        // Scanlines can be taken as stored when samples are interleaved and columns run left to
        // right; a bottom-left origin differs only in row order, which a flag can express.
        const bool simpleLayout =
            !TIFFIsTiled(tif) && planar == PLANARCONFIG_CONTIG &&
            (orientation == ORIENTATION_TOPLEFT || orientation == ORIENTATION_BOTLEFT);
        const bool oneSample = samples == 1 && (bits == 1 || bits == 2 || bits == 4 || bits == 8);
        if (simpleLayout && oneSample &&
            (photometric == PHOTOMETRIC_MINISBLACK || photometric == PHOTOMETRIC_MINISWHITE)) {
            path = ReadPath::Scanline;
            out.depth = Image::DepthOfBits(bits);
            out.flags = Image::FlagGrey;
            minIsWhite = photometric == PHOTOMETRIC_MINISWHITE;
        } else if (simpleLayout && oneSample && photometric == PHOTOMETRIC_PALETTE) {
            std::uint16_t *red = nullptr, *green = nullptr, *blue = nullptr;
            if (!TIFFGetField(tif, TIFFTAG_COLORMAP, &red, &green, &blue))
                Fail("palette image without a colour map");
            path = ReadPath::Scanline;
            out.depth = Image::DepthOfBits(bits);
            const int entries = 1 << bits;
            // Map entries have 16 bits; the high byte is kept and packed with red lowest, so red
            // 0xFFFF, green 0x8000, blue 0 becomes 0xFF0080FF.
            for (int i = 0; i < entries; ++i)
                out.palette.push_back(0xFF000000u | (red[i] >> 8) |
                                      (static_cast<std::uint32_t>(green[i] >> 8) << 8) |
                                      (static_cast<std::uint32_t>(blue[i] >> 8) << 16));
        } else if (simpleLayout && bits == 8 && photometric == PHOTOMETRIC_RGB &&
                   (samples == 3 || samples == 4)) {
            path = ReadPath::Scanline;
            out.depth = samples == 3 ? Image::Depth24 : Image::Depth32;
        } else if (simpleLayout && bits == 8 && photometric == PHOTOMETRIC_SEPARATED &&
                   samples == 4) {
            std::uint16_t inkset = INKSET_CMYK;
            TIFFGetFieldDefaulted(tif, TIFFTAG_INKSET, &inkset);
            if (inkset != INKSET_CMYK)
                Fail("with inks other than CMYK");
            path = ReadPath::Scanline;
            out.depth = Image::Depth32;
            out.flags = Image::FlagCmyk;
        } else {
            // The rest (tiles, separate planes, 16-bit samples, turned images) goes to libtiff,
            // which first says whether it can convert the layout.
            char why[1024] = {};
            if (!TIFFRGBAImageOK(tif, why))
                Fail(std::string("layout is not supported: ") + why);
            path = ReadPath::Rgba;
            alpha = samples >= 4 || (samples == 2 && photometric != PHOTOMETRIC_PALETTE);
            out.depth = alpha ? Image::Depth32 : Image::Depth24;
            // The RGBA interface needs four bytes a pixel of its own.
            CheckSize(*client.source, width, height, 32, limit);
        }
        out.area = GeoArea(width, height);
        // The RGBA path asks for top-left order when it reads, so only scanlines need the flag.
        if (path == ReadPath::Scanline && orientation == ORIENTATION_BOTLEFT)
            out.flags |= Image::FlagBottomUp;
        CheckSize(*client.source, width, height, Image::BitsOfDepth(out.depth), limit);
        // TIFFReadScanline writes a whole scanline straight into the caller's row, so one longer
        // than the packed row could overrun it: 10 pixels of 1 bit must fit in 2 bytes.
        if (path == ReadPath::Scanline && static_cast<std::uint64_t>(TIFFScanlineSize64(tif)) >
                                              Image::StrideOf(out.width, out.depth, 0))
            Fail("rows longer than its size");
    }
};

} // namespace

void QueryTiff(Source& source, Info& info, std::uint64_t limit) {
    TiffReader reader(source, limit);
    reader.Setup(info, limit);
}

void ReadTiff(Source& source, const Info& expected, std::uint8_t* data, std::size_t stride,
              std::uint64_t limit, Progress* progress) {
    TiffReader reader(source, limit);
    Info info;
    reader.Setup(info, limit);
    // The caller sized data and stride from expected; a file that has changed meanwhile could
    // overrun them.
    if (info.width != expected.width || info.height != expected.height ||
        info.depth != expected.depth)
        source.Fail("TIFF changed since it was queried");
    const auto width = static_cast<std::size_t>(info.width);
    if (reader.path == ReadPath::Scanline) {
        const std::size_t rowBytes = static_cast<std::size_t>(TIFFScanlineSize64(reader.tif));
        for (int y = 0; y < info.height; ++y) {
            std::uint8_t* row = data + static_cast<std::size_t>(y) * stride;
            // Rows are asked for in ascending order, as compressed strips are decoded forwards.
            if (TIFFReadScanline(reader.tif, row, static_cast<std::uint32_t>(y), 0) < 0)
                reader.Fail("row " + std::to_string(y) + " cannot be read");
            if (reader.minIsWhite)
                for (std::size_t i = 0; i < rowBytes; ++i)
                    row[i] = static_cast<std::uint8_t>(~row[i]);
            if (!Step(progress, y + 1, info.height))
                throw Exception(tarn::key::Cancel, source.Name());
        }
        // Unused bits at the end of a minimum-is-white row stay 0.
        if (reader.minIsWhite && info.depth != Image::Depth8) {
            const int bits = Image::BitsOfDepth(info.depth);
            const std::size_t used = width * static_cast<std::size_t>(bits);
            if (used % 8 != 0) {
                // For 10 pixels of 1 bit, used % 8 is 2 and the mask 0xC0 clears the low six bits
                // of byte 1, which the inversion may have set.
                const auto mask = static_cast<std::uint8_t>(0xFF << (8 - used % 8));
                for (int y = 0; y < info.height; ++y)
                    data[static_cast<std::size_t>(y) * stride + used / 8] &= mask;
            }
        }
        return;
    }
    std::vector<std::uint32_t> raster(width * static_cast<std::size_t>(info.height));
    if (!TIFFReadRGBAImageOriented(reader.tif, static_cast<std::uint32_t>(info.width),
                                   static_cast<std::uint32_t>(info.height), raster.data(),
                                   ORIENTATION_TOPLEFT, 0))
        reader.Fail("pixels cannot be read");
    const std::size_t bytes = info.depth == Image::Depth32 ? 4 : 3;
    for (int y = 0; y < info.height; ++y) {
        std::uint8_t* row = data + static_cast<std::size_t>(y) * stride;
        const std::uint32_t* from = raster.data() + static_cast<std::size_t>(y) * width;
        for (std::size_t x = 0; x < width; ++x) {
            const std::uint32_t p = from[x];
            row[x * bytes] = static_cast<std::uint8_t>(TIFFGetR(p));
            row[x * bytes + 1] = static_cast<std::uint8_t>(TIFFGetG(p));
            row[x * bytes + 2] = static_cast<std::uint8_t>(TIFFGetB(p));
            if (bytes == 4)
                row[x * bytes + 3] = static_cast<std::uint8_t>(TIFFGetA(p));
        }
        if (!Step(progress, y + 1, info.height))
            throw Exception(tarn::key::Cancel, source.Name());
    }
}

} // namespace cairn::codec
