/*
 * Decodes PNG files through libpng, keeping palette, grey and colour rows packed as the image
 * holds them. A PngReader owns the library structs and a PngContext that the callbacks reach
 * through libpng's user pointers. Setup reads the header, checks the sizes against the limit and
 * registers the transformations, in that order; PngRows then reads the pixels. The three functions
 * that call the library for this work set their own jump target and return false on an error,
 * whose text waits in the context.
 */
#include <png.h>

#include <csetjmp>
#include <cstring>
#include <string>
#include <vector>

#include "platform/cairnimage/image.h"
#include "platform/cairnimage/internal/codec.h"
#include "platform/fellbase/exception.h"
#include "tarn/base/constants.h"

namespace cairn::codec {

namespace {

// What the callbacks of libpng share with the reader. libpng reports errors by a
// long jump back to the reader, so nothing with a destructor may live in the frames
// it jumps over: the reader keeps its C++ objects outside of them.
struct PngContext {
    Source* source = nullptr;
    Progress* progress = nullptr;
    int rows = 0;
    // An interlaced image is read in seven passes over its rows, so progress is measured against
    // rows times passes.
    int passes = 1;
    int done = 0;
    bool cancelled = false;
    char error[200] = {};
};

void PngError(png_structp png, png_const_charp message) {
    auto* context = static_cast<PngContext*>(png_get_error_ptr(png));
    // The text is copied before the jump, as libpng may have built it in a frame that the jump
    // leaves.
    std::snprintf(context->error, sizeof context->error, "%s", message ? message : "error");
    png_longjmp(png, 1);
}

void PngWarning(png_structp, png_const_charp) {}

void PngRead(png_structp png, png_bytep data, png_size_t length) {
    auto* context = static_cast<PngContext*>(png_get_io_ptr(png));
    // A short read must not return to libpng, which would go on with bytes that were not filled;
    // png_error leaves by the jump.
    if (context->source->Read(data, length) != length)
        png_error(png, "file cut short");
}

void PngRow(png_structp png, png_uint_32, int) {
    auto* context = static_cast<PngContext*>(png_get_io_ptr(png));
    ++context->done;
    // A row callback has no return value to stop the decoder, so a cancel is raised as an error.
    // The flag set before it lets ReadPng tell the two apart.
    if (!Step(context->progress, context->done, context->rows * context->passes)) {
        context->cancelled = true;
        png_error(png, "cancelled");
    }
}

struct PngHeader {
    png_uint_32 width = 0, height = 0;
    int bitDepth = 0, colorType = 0, interlace = 0;
    int channels = 0;
    int paletteCount = 0;
    png_color palette[256] = {};
};

// Reads the chunks before the pixels and fills the header; false after an error
// (the message is in the context). Nothing of the image's size is allocated yet.
bool PngHeaderOf(png_structp png, png_infop info, PngHeader& header) {
    // A jump target lasts as long as the function that set it, so each of the three stages sets a
    // new one before it calls the library.
    if (setjmp(png_jmpbuf(png)))
        return false;
    // Raises libpng's own bounds on width and height, so that the caller's limit decides; both
    // still fit an int, to which Setup casts them.
    png_set_user_limits(png, 0x7FFFFFFF, 0x7FFFFFFF);
    png_read_info(png, info);
    png_get_IHDR(png, info, &header.width, &header.height, &header.bitDepth, &header.colorType,
                 &header.interlace, nullptr, nullptr);
    header.channels = png_get_channels(png, info);
    if (header.colorType == PNG_COLOR_TYPE_PALETTE) {
        png_colorp colours = nullptr;
        int count = 0;
        if (png_get_PLTE(png, info, &colours, &count) && colours && count > 0) {
            // The copy is cut to the 256 entries that the array holds.
            header.paletteCount = count > 256 ? 256 : count;
            std::memcpy(header.palette, colours,
                        static_cast<std::size_t>(header.paletteCount) * sizeof(png_color));
        }
    }
    return true;
}

// Sets up the reading transformations; libpng then allocates its row buffers (rows
// as the file stores them), so the size is checked before. False after an error.
bool PngTransforms(png_structp png, png_infop info, const PngHeader& header) {
    if (setjmp(png_jmpbuf(png)))
        return false;
    // These choices must match the depths that Setup reports: 16-bit samples become 8 bits and
    // grey with alpha becomes plain grey. Samples of 1, 2 or 4 bits are not expanded and stay
    // packed.
    if (header.bitDepth == 16)
        png_set_strip_16(png);
    if (header.colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_strip_alpha(png);
    png_set_interlace_handling(png);
    // Applies the transformations above to the row size, so they have to be registered before it
    // and png_get_rowbytes asked after it.
    png_read_update_info(png, info);
    return true;
}

bool PngRows(png_structp png, png_bytepp rows) {
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_image(png, rows);
    // Reads the chunks behind the pixels too, so a file that breaks off there counts as an error.
    png_read_end(png, nullptr);
    return true;
}

struct PngReader {
    png_structp png = nullptr;
    png_infop info = nullptr;
    PngContext context;
    PngHeader header;

    explicit PngReader(Source& source) {
        context.source = &source;
        png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &context, PngError, PngWarning);
        if (!png)
            throw std::bad_alloc();
        info = png_create_info_struct(png);
        if (!info) {
            // The destructor does not run for an object whose constructor throws, so the read
            // struct is released by hand.
            png_destroy_read_struct(&png, nullptr, nullptr);
            throw std::bad_alloc();
        }
        png_set_read_fn(png, &context, PngRead);
    }
    ~PngReader() { png_destroy_read_struct(&png, &info, nullptr); }
    // libpng keeps the address of context, so the reader must stay where it was built.
    PngReader(const PngReader&) = delete;
    PngReader& operator=(const PngReader&) = delete;

    void Setup(Info& out, std::uint64_t limit) {
        if (!PngHeaderOf(png, info, header))
            context.source->Fail(std::string("PNG: ") + context.error);
        out = Info();
        // Samples of 16 bits are cut to 8 by PngTransforms, so the depth is chosen for 8.
        const int bits = header.bitDepth == 16 ? 8 : header.bitDepth;
        switch (header.colorType) {
        case PNG_COLOR_TYPE_PALETTE:
            out.depth = Image::DepthOfBits(bits);
            for (int i = 0; i < header.paletteCount; ++i) {
                const png_color& c = header.palette[i];
                // Packs the entry with red in the lowest byte and an opaque top byte: red 255,
                // green 128, blue 0 gives 0xFF0080FF.
                out.palette.push_back(0xFF000000u | c.red | (std::uint32_t{c.green} << 8) |
                                      (std::uint32_t{c.blue} << 16));
            }
            break;
        case PNG_COLOR_TYPE_GRAY:
            out.depth = Image::DepthOfBits(bits);
            out.flags = Image::FlagGrey;
            break;
        case PNG_COLOR_TYPE_GRAY_ALPHA:
            out.depth = Image::Depth8;
            out.flags = Image::FlagGrey;
            break;
        case PNG_COLOR_TYPE_RGB:
            out.depth = Image::Depth24;
            break;
        case PNG_COLOR_TYPE_RGB_ALPHA:
            out.depth = Image::Depth32;
            break;
        default:
            context.source->Fail("PNG of colour type " + std::to_string(header.colorType));
        }
        // A negative depth means that the image has none for this number of bits.
        if (out.depth < 0)
            context.source->Fail("PNG of " + std::to_string(bits) + " bits");
        out.width = static_cast<int>(header.width);
        out.height = static_cast<int>(header.height);
        CheckSize(*context.source, header.width, header.height, Image::BitsOfDepth(out.depth),
                  limit);
        // The rows as stored (16 bits, grey with alpha) can be up to four times longer.
        const std::uint64_t stored =
            (std::uint64_t{header.width} * static_cast<std::uint64_t>(header.channels) *
                 static_cast<std::uint64_t>(header.bitDepth) +
             7) /
            8;
        if (stored * header.height > limit)
            context.source->Fail("PNG of " + std::to_string(header.width) + " x " +
                                 std::to_string(header.height) + " pixels at " +
                                 std::to_string(header.channels * header.bitDepth) +
                                 " bits exceeds the limit of " + std::to_string(limit) + " bytes");
        if (!PngTransforms(png, info, header))
            context.source->Fail(std::string("PNG: ") + context.error);
        const std::size_t rowBytes = png_get_rowbytes(png, info);
        // libpng writes rowBytes bytes through each row pointer without knowing the stride, so a
        // longer row would run into the next one or past the end.
        if (rowBytes > Image::StrideOf(out.width, out.depth, 0))
            context.source->Fail("PNG rows longer than its size");
    }
};

} // namespace

void QueryPng(Source& source, Info& info, std::uint64_t limit) {
    PngReader reader(source);
    reader.Setup(info, limit);
}

void ReadPng(Source& source, const Info& expected, std::uint8_t* data, std::size_t stride,
             std::uint64_t limit, Progress* progress) {
    PngReader reader(source);
    Info info;
    reader.Setup(info, limit);
    // Checked before the row pointers are built, since data was laid out for the size in expected.
    if (info.width != expected.width || info.height != expected.height ||
        info.depth != expected.depth)
        source.Fail("PNG changed since it was queried");
    reader.context.progress = progress;
    reader.context.rows = info.height;
    reader.context.passes = reader.header.interlace == PNG_INTERLACE_NONE ? 1 : 7;
    // Without a progress object the callback is not installed and libpng skips the call per row.
    if (progress)
        png_set_read_status_fn(reader.png, PngRow);
    // Lives in this frame, outside PngRows, so that an error jump does not pass over the vector's
    // destructor.
    std::vector<png_bytep> rows(static_cast<std::size_t>(info.height));
    for (std::size_t y = 0; y < rows.size(); ++y)
        rows[y] = data + y * stride;
    if (!PngRows(reader.png, rows.data())) {
        if (reader.context.cancelled)
            throw Exception(tarn::key::Cancel, source.Name());
        source.Fail(std::string("PNG: ") + reader.context.error);
    }
}

} // namespace cairn::codec
