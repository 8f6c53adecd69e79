/*
 * Decodes JPEG files through libjpeg into grey, RGB or CMYK rows. A JpegReader ties the library to
 * a Source, with FillInput and SkipInput feeding it from a buffer. JpegSetup reads the header and
 * JpegRows the pixels; both catch the library's error jumps with their own setjmp and report
 * failure by returning false. The C++ code around them then turns the stored message into a
 * failure of the source, so exceptions and destructors stay outside the frames that a jump leaves.
 */
#include <cstdio>
// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

#include <csetjmp>
#include <string>
#include <vector>

#include "platform/cairnimage/image.h"
#include "platform/cairnimage/internal/codec.h"
#include "platform/fellbase/exception.h"
#include "tarn/base/constants.h"

namespace cairn::codec {

namespace {

constexpr std::size_t kChunk = 65536;
// A progressive file may repeat its scans without end (each one a few bytes, each a
// pass over the whole image); the decoder only warns about it. Files of the usual
// encoders hold a dozen scans; more than this many are refused.
constexpr int kMaxScans = 500;

// libjpeg reports errors through error_exit, which jumps back to the reader; the
// frames it jumps over hold nothing with a destructor.
struct JpegError {
    // Must stay the first member: the callbacks receive a pointer to the manager and cast it to
    // the whole struct. The same holds for the manager in JpegSource.
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX] = {};
};

struct JpegSource {
    jpeg_source_mgr manager;
    Source* source = nullptr;
    std::uint8_t* buffer = nullptr;
};

// libjpeg requires that this does not return. The message is formatted before the jump, because
// the reader picks it up from the struct afterwards.
void ErrorExit(j_common_ptr info) {
    auto* error = reinterpret_cast<JpegError*>(info->err);
    (*info->err->format_message)(info, error->message);
    std::longjmp(error->jump, 1);
}

void OutputMessage(j_common_ptr) {}

// libjpeg calls this as its progress monitor while it works through the data, so a long run of
// scans is stopped in the middle of jpeg_start_decompress, before any row comes out.
void CountScans(j_common_ptr info) {
    if (info->is_decompressor &&
        reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > kMaxScans) {
        auto* error = reinterpret_cast<JpegError*>(info->err);
        std::snprintf(error->message, sizeof error->message, "more than %d scans", kMaxScans);
        std::longjmp(error->jump, 1);
    }
}

// Nothing to prepare: the constructor of JpegReader has set the buffer up already.
void InitSource(j_decompress_ptr) {}

boolean FillInput(j_decompress_ptr info) {
    auto* src = reinterpret_cast<JpegSource*>(info->src);
    const std::size_t got = src->source->Read(src->buffer, kChunk);
    if (got == 0) {
        // A file that ends before its image does is malformed: no grey filler.
        auto* error = reinterpret_cast<JpegError*>(info->err);
        std::snprintf(error->message, sizeof error->message, "file cut short");
        std::longjmp(error->jump, 1);
    }
    src->manager.next_input_byte = src->buffer;
    src->manager.bytes_in_buffer = got;
    // FALSE would tell libjpeg to suspend and wait for more data; here the data is either there or
    // the read has ended in the jump above.
    return TRUE;
}

// Skips may reach past the buffer. With 1000 bytes left and a count of 70000, the rest of the
// buffer leaves 69000, a full refill of 65536 leaves 3464, and the pointer then moves by 3464 in
// the next refill. A count of zero or less does nothing.
void SkipInput(j_decompress_ptr info, long count) {
    auto* src = reinterpret_cast<JpegSource*>(info->src);
    while (count > 0) {
        if (static_cast<std::size_t>(count) <= src->manager.bytes_in_buffer) {
            src->manager.next_input_byte += count;
            src->manager.bytes_in_buffer -= static_cast<std::size_t>(count);
            return;
        }
        count -= static_cast<long>(src->manager.bytes_in_buffer);
        src->manager.bytes_in_buffer = 0;
        FillInput(info);
    }
}

void TermSource(j_decompress_ptr) {}

// Plain values without destructors, filled inside JpegSetup and read after it has returned.
struct JpegHeader {
    unsigned int width = 0, height = 0;
    int components = 0;
    J_COLOR_SPACE space = JCS_UNKNOWN;
    bool adobe = false;
};

bool JpegSetup(jpeg_decompress_struct* info, JpegError* error, JpegHeader* header, long maxMemory) {
    // The jump target is valid while this function runs, which is why JpegRows sets its own before
    // it calls the library again.
    if (setjmp(error->jump))
        return false;
    jpeg_read_header(info, TRUE);
    // Set after the decompressor exists, since creating it fills in a default of its own.
    info->mem->max_memory_to_use = maxMemory;
    switch (info->jpeg_color_space) {
    case JCS_GRAYSCALE:
        info->out_color_space = JCS_GRAYSCALE;
        break;
    // libjpeg turns YCCK into CMYK but offers no conversion from either to RGB, so four channels
    // are kept.
    case JCS_CMYK:
    case JCS_YCCK:
        info->out_color_space = JCS_CMYK;
        break;
    default:
        info->out_color_space = JCS_RGB;
        break;
    }
    header->width = info->image_width;
    header->height = info->image_height;
    header->space = info->out_color_space;
    header->adobe = info->saw_Adobe_marker != 0;
    return true;
}

bool JpegRows(jpeg_decompress_struct* info, JpegError* error, std::uint8_t* data,
              std::size_t stride, Progress* progress, bool* cancelled) {
    if (setjmp(error->jump))
        return false;
    jpeg_start_decompress(info);
    const int rows = static_cast<int>(info->output_height);
    while (info->output_scanline < info->output_height) {
        // The scanline counter moves on inside jpeg_read_scanlines, so the row address has to be
        // worked out before the call.
        JSAMPROW row = data + static_cast<std::size_t>(info->output_scanline) * stride;
        jpeg_read_scanlines(info, &row, 1);
        if (!Step(progress, static_cast<int>(info->output_scanline), rows)) {
            *cancelled = true;
            return false;
        }
    }
    // Reads on to the end marker, so a file that breaks off after its last row still ends in the
    // error path.
    jpeg_finish_decompress(info);
    return true;
}

struct JpegReader {
    jpeg_decompress_struct info;
    JpegError error;
    JpegSource src;
    jpeg_progress_mgr scans{};
    std::vector<std::uint8_t> buffer;
    JpegHeader header;
    Source& source;

    explicit JpegReader(Source& from) : buffer(kChunk), source(from) {
        // The error manager must be in place before jpeg_create_decompress, which can already
        // report errors. The standard handlers are filled in first and then two of them replaced.
        info.err = jpeg_std_error(&error.manager);
        error.manager.error_exit = ErrorExit;
        error.manager.output_message = OutputMessage;
        jpeg_create_decompress(&info);
        src.manager.init_source = InitSource;
        src.manager.fill_input_buffer = FillInput;
        src.manager.skip_input_data = SkipInput;
        src.manager.resync_to_restart = jpeg_resync_to_restart;
        src.manager.term_source = TermSource;
        // An empty buffer makes libjpeg call FillInput for the first byte.
        src.manager.bytes_in_buffer = 0;
        src.manager.next_input_byte = nullptr;
        src.source = &source;
        src.buffer = buffer.data();
        // Source and progress are hooked up after jpeg_create_decompress, which clears the struct
        // apart from a few fields such as err.
        info.src = &src.manager;
        scans.progress_monitor = CountScans;
        info.progress = &scans;
    }
    ~JpegReader() { jpeg_destroy_decompress(&info); }
    // The library struct holds pointers to members of this object, so a copy would point into the
    // original.
    JpegReader(const JpegReader&) = delete;
    JpegReader& operator=(const JpegReader&) = delete;

    void Setup(Info& out, std::uint64_t limit) {
        // Capped to what a 32-bit long can hold: a limit of 3221225472 is passed on as 2147483647.
        const std::uint64_t memory = limit > 0x7FFFFFFF ? 0x7FFFFFFF : limit;
        if (!JpegSetup(&info, &error, &header, static_cast<long>(memory)))
            source.Fail(std::string("JPEG: ") + error.message);
        out = Info();
        out.width = static_cast<int>(header.width);
        out.height = static_cast<int>(header.height);
        switch (header.space) {
        case JCS_GRAYSCALE:
            out.depth = Image::Depth8;
            out.flags = Image::FlagGrey;
            break;
        case JCS_CMYK:
            out.depth = Image::Depth32;
            out.flags = Image::FlagCmyk;
            break;
        default:
            out.depth = Image::Depth24;
            break;
        }
        CheckSize(source, header.width, header.height, Image::BitsOfDepth(out.depth), limit);
    }
};

} // namespace

void QueryJpeg(Source& source, Info& info, std::uint64_t limit) {
    JpegReader reader(source);
    reader.Setup(info, limit);
}

void ReadJpeg(Source& source, const Info& expected, std::uint8_t* data, std::size_t stride,
              std::uint64_t limit, Progress* progress) {
    JpegReader reader(source);
    Info info;
    reader.Setup(info, limit);
    // The header is read anew here, and the rows are written by its size, so it must agree with
    // the size that data was laid out for.
    if (info.width != expected.width || info.height != expected.height ||
        info.depth != expected.depth)
        source.Fail("JPEG changed since it was queried");
    bool cancelled = false;
    if (!JpegRows(&reader.info, &reader.error, data, stride, progress, &cancelled)) {
        if (cancelled)
            throw Exception(tarn::key::Cancel, source.Name());
        source.Fail(std::string("JPEG: ") + reader.error.message);
    }
    // Files with the Adobe marker store CMYK inverted; the image holds plain CMYK.
    if (info.depth == Image::Depth32 && reader.header.adobe) {
        for (int y = 0; y < info.height; ++y) {
            std::uint8_t* row = data + static_cast<std::size_t>(y) * stride;
            // Covers the four bytes of each pixel and leaves the padding behind them alone.
            for (std::size_t i = 0; i < static_cast<std::size_t>(info.width) * 4; ++i)
                row[i] = static_cast<std::uint8_t>(255 - row[i]);
        }
    }
}

} // namespace cairn::codec
