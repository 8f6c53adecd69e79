/*
 * Generates the image files the raster tests read, each computed from small formulas of x and y.
 * Row functions give packed bytes from top to bottom, and a writer for each format wraps them: PNG
 * and JPEG through their libraries, compressed TIFF through libtiff, BMP and plain TIFF byte by
 * byte. Image tests repeat the formulas as expected colours, so a change here needs the same
 * change there. Errors leave as exceptions from Fail. TestImages writes the whole set on its first
 * call and removes the folder when the process exits normally.
 */
#include "images.h"

#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>
#include <unistd.h>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <vector>

namespace fs = std::filesystem;

namespace tarn::test {
namespace {

constexpr int W = kImageWidth, H = kImageHeight;
using Bytes = std::vector<std::uint8_t>;
using Rows = std::vector<Bytes>; // top to bottom

// Does not return, and callers rely on that by going on without an else. Handles and memory of the
// C libraries must be released before the call.
void Fail(const fs::path& path, const char* what) {
    throw std::runtime_error(path.string() + ": " + what);
}

Bytes Rgb(int x, int y) {
    return {static_cast<std::uint8_t>(x * 19 % 256), static_cast<std::uint8_t>(y * 37 % 256),
            static_cast<std::uint8_t>((x + y) * 11 % 256)};
}

// Values of bits each, packed from the high bits of each byte; a row ends on a byte.
Bytes Pack(const std::function<int(int)>& value, int bits) {
    // The width must divide 8 (1, 2, 4 or 8), since a byte is emitted when exactly 8 bits are
    // filled. A value must fit its width, or it would spill into the pixel before it.
    Bytes row;
    int byte = 0, filled = 0;
    for (int x = 0; x < W; ++x) {
        byte = (byte << bits) | value(x);
        filled += bits;
        if (filled == 8) {
            row.push_back(static_cast<std::uint8_t>(byte));
            byte = filled = 0;
        }
    }
    // The rest of a row moves up to the high bits. With 1 bit, 13 pixels fill one byte and leave 5
    // bits: 01010 is shifted by 3 and becomes 0x50.
    if (filled)
        row.push_back(static_cast<std::uint8_t>(byte << (8 - filled)));
    return row;
}

// Calls the function once for each y from 0 to H - 1, so the height is fixed; images of another
// size build their rows themselves.
Rows RowsOf(const std::function<Bytes(int)>& row) {
    Rows rows;
    for (int y = 0; y < H; ++y)
        rows.push_back(row(y));
    return rows;
}

Rows RgbRows(bool alpha) {
    return RowsOf([alpha](int y) {
        Bytes row;
        for (int x = 0; x < W; ++x) {
            const Bytes pixel = Rgb(x, y);
            row.insert(row.end(), pixel.begin(), pixel.end());
            // A constant, partly transparent alpha. The tests expect the plain colours back, so a
            // reader that multiplied the alpha into them would be noticed.
            if (alpha)
                row.push_back(200);
        }
        return row;
    });
}

Rows GreyRows() {
    return RowsOf([](int y) {
        Bytes row;
        for (int x = 0; x < W; ++x)
            row.push_back(static_cast<std::uint8_t>((x * 20 + y) % 256));
        return row;
    });
}

// A stream that could not be opened ignores the write and stays in its failed state, so the one
// check after writing covers that case too.
void Put(const fs::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out)
        Fail(path, "not written");
}

// Appends the lowest bytes first whatever the byte order of the machine: 0x07E0 in 2 bytes becomes
// E0 07. At most 4 bytes may be asked for, since a larger shift of a 32-bit value is undefined.
void Le(Bytes& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// --- PNG through libpng ------------------------------------------------------------

void WritePng(const fs::path& path, int colorType, int depth, const Rows& rows,
              const std::vector<png_color>& palette = {}, int width = W) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        Fail(path, "not created");
    // Without error handlers of its own, libpng jumps to the buffer set below when it fails.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // Reached twice after an error: setjmp gives 0 at first and nonzero when libpng jumps back.
    // Testing info first keeps png_jmpbuf from a null png. The cleanup comes before Fail, which
    // throws from here and not through the frames of the C library.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        Fail(path, "libpng failed");
    }
    png_init_io(png, file);
    // The height is the number of rows. Each row must hold width pixels at this depth, rounded up
    // to whole bytes, because png_write_row gets no length to check.
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(rows.size()),
                 depth, colorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // The palette has to be set before png_write_info, which writes the chunks that precede the
    // pixels.
    if (!palette.empty())
        png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    png_write_info(png, info);
    for (const Bytes& row : rows)
        png_write_row(png, row.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Closing flushes the last buffered bytes, so a full disk may show only here.
    if (std::fclose(file) != 0)
        Fail(path, "not written");
}

// --- JPEG through libjpeg-turbo ----------------------------------------------------

struct JpegError {
    // Must stay the first member: libjpeg hands back a pointer to the manager, which error_exit
    // casts to the whole struct to find the jump buffer.
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

// The bytes of a JPEG file of the rows, progressive or baseline.
Bytes EncodeJpeg(const fs::path& path, int components, const Rows& rows, bool progressive) {
    unsigned char* memory = nullptr;
    unsigned long size = 0;
    jpeg_compress_struct jpeg;
    JpegError error;
    // Installed before jpeg_create_compress, which can already report errors.
    jpeg.err = jpeg_std_error(&error.manager);
    // The default handler ends the process; this one jumps back into EncodeJpeg, which cleans up
    // and throws.
    error.manager.error_exit = [](j_common_ptr common) {
        std::longjmp(reinterpret_cast<JpegError*>(common->err)->jump, 1);
    };
    if (setjmp(error.jump)) {
        jpeg_destroy_compress(&jpeg);
        std::free(memory);
        Fail(path, "libjpeg failed");
    }
    jpeg_create_compress(&jpeg);
    // With a null buffer libjpeg allocates the memory itself and enlarges it as needed. The
    // pointer and size are final only after jpeg_finish_compress, and the caller has to free the
    // buffer.
    jpeg_mem_dest(&jpeg, &memory, &size);
    jpeg.image_width = W;
    jpeg.image_height = H;
    jpeg.input_components = components;
    jpeg.in_color_space = components == 3 ? JCS_RGB : JCS_GRAYSCALE;
    // Derives its settings from the input colour space, so that comes first. It also resets the
    // scan script, so progression can only be chosen afterwards.
    jpeg_set_defaults(&jpeg);
    // A high quality keeps the decoded colours within the tolerances of the tests.
    jpeg_set_quality(&jpeg, 95, TRUE);
    if (progressive)
        jpeg_simple_progression(&jpeg);
    jpeg_start_compress(&jpeg, TRUE);
    for (const Bytes& row : rows) {
        // The library's row type is not const, although compression only reads from the row.
        JSAMPROW line = const_cast<JSAMPROW>(row.data());
        jpeg_write_scanlines(&jpeg, &line, 1);
    }
    jpeg_finish_compress(&jpeg);
    jpeg_destroy_compress(&jpeg);
    Bytes bytes(memory, memory + size);
    std::free(memory);
    return bytes;
}

void WriteJpeg(const fs::path& path, int components, const Rows& rows) {
    Put(path, EncodeJpeg(path, components, rows, false));
}

// --- BMP byte by byte --------------------------------------------------------------

struct Rgb8 {
    int r, g, b;
};

// Rows bottom-up, each padded to 4 bytes; 16 bits as 5-6-5 bit fields.
void WriteBmp(const fs::path& path, int bits, const std::function<Bytes(int)>& row,
              const std::vector<Rgb8>& palette = {}) {
    // Rounds the bits of a row up to a multiple of 32. At 24 bits 13 pixels need 39 bytes and get
    // 40; at 1 bit they need 2 and get 4.
    const auto stride = static_cast<std::uint32_t>((W * bits + 31) / 32 * 4);
    Bytes pixels;
    for (int y = H - 1; y >= 0; --y) {
        Bytes r = row(y);
        r.resize(stride, 0);
        pixels.insert(pixels.end(), r.begin(), r.end());
    }
    // Three masks of 4 bytes follow the header at 16 bits a pixel, and they move the pixels back.
    const std::uint32_t masks = bits == 16 ? 12 : 0;
    const auto colours = static_cast<std::uint32_t>(palette.size());
    // File header, info header, masks and palette come before the pixels: 14 + 40 + 12 = 66 for
    // rgb16.bmp, 14 + 40 + 1024 = 1078 for pal8.bmp.
    const std::uint32_t offset = 14 + 40 + masks + 4 * colours;
    Bytes out{'B', 'M'};
    Le(out, offset + static_cast<std::uint32_t>(pixels.size()), 4);
    Le(out, 0, 4);
    Le(out, offset, 4);
    Le(out, 40, 4);
    Le(out, W, 4);
    // A positive height means that rows are stored bottom-up, matching the loop above.
    Le(out, H, 4);
    Le(out, 1, 2);
    Le(out, static_cast<std::uint32_t>(bits), 2);
    // The value 3 announces the bit masks; with 0 a reader would take 16 bits as 5-5-5.
    Le(out, bits == 16 ? 3 : 0, 4);
    Le(out, static_cast<std::uint32_t>(pixels.size()), 4);
    Le(out, 2835, 4);
    Le(out, 2835, 4);
    Le(out, colours, 4);
    Le(out, 0, 4);
    if (bits == 16)
        for (std::uint32_t mask : {0xF800u, 0x07E0u, 0x001Fu})
            Le(out, mask, 4);
    // Palette entries are stored as blue, green, red and an unused byte.
    for (const Rgb8& c : palette) {
        out.push_back(static_cast<std::uint8_t>(c.b));
        out.push_back(static_cast<std::uint8_t>(c.g));
        out.push_back(static_cast<std::uint8_t>(c.r));
        out.push_back(0);
    }
    out.insert(out.end(), pixels.begin(), pixels.end());
    Put(path, out);
}

// --- TIFF --------------------------------------------------------------------------

// One uncompressed strip byte by byte: the header, the pixels, the arrays the
// directory points to, and the directory last (so a file cut inside the pixels or
// the directory cannot be read whole).
struct TiffEntry {
    std::uint16_t tag;
    std::uint16_t type; // 3 SHORT, 4 LONG, 12 DOUBLE
    // A double holds every SHORT and LONG exactly, so one type serves all entries.
    std::vector<double> values;
};

void WritePlainTiff(const fs::path& path, int samples, int bits, int photometric, Bytes data,
                    std::vector<TiffEntry> entries) {
    // TIFF wants offsets on even bytes, so an odd strip gets one more: the 273 bytes of rgb.tif
    // become 274. The added byte is part of the strip's byte count.
    if (data.size() % 2)
        data.push_back(0);
    const auto count = static_cast<std::uint32_t>(data.size());
    // One depth for each sample; with three samples these take 6 bytes and move to the arrays.
    std::vector<double> sampleBits(static_cast<std::size_t>(samples), bits);
    entries.push_back({256, 3, {W}});
    entries.push_back({257, 3, {H}});
    entries.push_back({258, 3, sampleBits});
    entries.push_back({259, 3, {1}});
    entries.push_back({262, 3, {static_cast<double>(photometric)}});
    // The strip starts right after the 8 bytes of the header.
    entries.push_back({273, 4, {8}});
    entries.push_back({277, 3, {static_cast<double>(samples)}});
    entries.push_back({278, 3, {H}});
    entries.push_back({279, 4, {static_cast<double>(count)}});
    entries.push_back({284, 3, {1}});
    // A directory must list its tags in ascending order, and the caller's own entries come in
    // unsorted.
    std::sort(entries.begin(), entries.end(),
              [](const TiffEntry& a, const TiffEntry& b) { return a.tag < b.tag; });
    Bytes arrays, directory;
    const std::uint32_t arraysAt = 8 + static_cast<std::uint32_t>(data.size());
    Le(directory, static_cast<std::uint32_t>(entries.size()), 2);
    for (const TiffEntry& e : entries) {
        Bytes values;
        for (double v : e.values) {
            // A double is written as its 64 bits, low half first, to match the little-endian
            // header.
            if (e.type == 12) {
                std::uint64_t bitsOf;
                std::memcpy(&bitsOf, &v, 8);
                Le(values, static_cast<std::uint32_t>(bitsOf), 4);
                Le(values, static_cast<std::uint32_t>(bitsOf >> 32), 4);
            } else {
                Le(values, static_cast<std::uint32_t>(v), e.type == 3 ? 2 : 4);
            }
        }
        Le(directory, e.tag, 2);
        Le(directory, e.type, 2);
        Le(directory, static_cast<std::uint32_t>(e.values.size()), 4);
        // Up to 4 bytes stand in the entry itself, filled up with zeros; longer values go to the
        // arrays and the entry holds their offset. The offset is taken before appending, when the
        // size of arrays is still the start of the new values.
        if (values.size() <= 4) {
            values.resize(4, 0);
            directory.insert(directory.end(), values.begin(), values.end());
        } else {
            Le(directory, arraysAt + static_cast<std::uint32_t>(arrays.size()), 4);
            arrays.insert(arrays.end(), values.begin(), values.end());
        }
    }
    Le(directory, 0, 4); // no next directory
    Bytes out{'I', 'I', 42, 0};
    // The header points to the directory behind pixels and arrays. For rgb.tif that is 8 + 274 + 6
    // = 288.
    Le(out, arraysAt + static_cast<std::uint32_t>(arrays.size()), 4);
    out.insert(out.end(), data.begin(), data.end());
    out.insert(out.end(), arrays.begin(), arrays.end());
    out.insert(out.end(), directory.begin(), directory.end());
    Put(path, out);
}

Bytes Joined(const Rows& rows) {
    Bytes all;
    for (const Bytes& row : rows)
        all.insert(all.end(), row.begin(), row.end());
    return all;
}

// Compressed files through libtiff: LZW in 16 x 16 tiles, or deflate in one strip
// with an unassociated alpha.
void WriteLibTiff(const fs::path& path, int samples, bool tiled, const Rows& rows) {
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    if (!tif)
        Fail(path, "not created");
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, W);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, H);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, samples);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    bool ok = true;
    if (samples == 4) {
        // RGB explains three samples, so the fourth has to be declared as an alpha not multiplied
        // into the colours.
        const std::uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
        TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, extra);
    }
    if (tiled) {
        TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
        // Tile sides must be multiples of 16, so the 13 x 7 image fits in the single tile 0.
        TIFFSetField(tif, TIFFTAG_TILEWIDTH, 16);
        TIFFSetField(tif, TIFFTAG_TILELENGTH, 16);
        Bytes tile(16 * 16 * static_cast<std::size_t>(samples), 0);
        const auto across = static_cast<std::size_t>(16 * samples);
        // Rows are spread to the tile's width: with 3 samples, row y starts at y * 48 and fills 39
        // bytes, and the rest of the tile stays 0.
        for (std::size_t y = 0; y < rows.size(); ++y)
            std::memcpy(&tile[y * across], rows[y].data(), rows[y].size());
        ok = TIFFWriteEncodedTile(tif, 0, tile.data(), static_cast<tmsize_t>(tile.size())) >= 0;
    } else {
        TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, H);
        Bytes all = Joined(rows);
        ok = TIFFWriteEncodedStrip(tif, 0, all.data(), static_cast<tmsize_t>(all.size())) >= 0;
    }
    // Closing writes the directory and releases the file, so it comes before Fail can throw.
    TIFFClose(tif);
    if (!ok)
        Fail(path, "libtiff failed");
}

} // namespace

void WriteTestImages(const fs::path& dir) {
    fs::create_directories(dir);
    const Rows rgb = RgbRows(false), grey = GreyRows();
    // A bit is 1 where x and y differ in parity. The PNG and the BMP show 1 as white, white.tif
    // shows it as black.
    auto checker = [](int y) { return Pack([y](int x) { return (x ^ y) & 1; }, 1); };

    WritePng(dir / "rgb.png", PNG_COLOR_TYPE_RGB, 8, rgb);
    WritePng(dir / "rgba.png", PNG_COLOR_TYPE_RGB_ALPHA, 8, RgbRows(true));
    WritePng(dir / "grey.png", PNG_COLOR_TYPE_GRAY, 8, grey);
    WritePng(dir / "grey2.png", PNG_COLOR_TYPE_GRAY, 2,
             RowsOf([](int y) { return Pack([y](int x) { return (x + y) % 4; }, 2); }));
    WritePng(dir / "bits1.png", PNG_COLOR_TYPE_GRAY, 1, RowsOf(checker));
    std::vector<png_color> pal16;
    for (int i = 0; i < 16; ++i)
        pal16.push_back({static_cast<png_byte>(i * 16), static_cast<png_byte>(255 - i * 16),
                         static_cast<png_byte>(i * 5)});
    WritePng(dir / "pal4.png", PNG_COLOR_TYPE_PALETTE, 4,
             RowsOf([](int y) { return Pack([y](int x) { return (x * 3 + y) % 16; }, 4); }), pal16);

    WriteJpeg(dir / "rgb.jpg", 3, rgb);
    WriteJpeg(dir / "grey.jpg", 1, grey);

    std::vector<Rgb8> pal256;
    for (int i = 0; i < 256; ++i)
        pal256.push_back({i, 255 - i, i / 2});
    WriteBmp(
        dir / "pal8.bmp", 8,
        [](int y) {
            Bytes row;
            for (int x = 0; x < W; ++x)
                row.push_back(static_cast<std::uint8_t>((x + 3 * y) % 256));
            return row;
        },
        pal256);
    // BMP stores blue first, so the bytes of each pixel are turned round.
    WriteBmp(dir / "rgb24.bmp", 24, [](int y) {
        Bytes row;
        for (int x = 0; x < W; ++x) {
            const Bytes p = Rgb(x, y);
            row.insert(row.end(), {p[2], p[1], p[0]});
        }
        return row;
    });
    // Red goes to the top 5 bits, green to the middle 6 and blue to the low 5: pixel (1, 1) is 2
    // << 11 | 9 << 5 | 2 = 0x1122.
    WriteBmp(dir / "rgb16.bmp", 16, [](int y) {
        Bytes row;
        for (int x = 0; x < W; ++x)
            Le(row, static_cast<std::uint32_t>(((x * 2) << 11) | ((y * 9) << 5) | (x + y)), 2);
        return row;
    });
    WriteBmp(dir / "mono.bmp", 1, checker, {{0, 0, 0}, {255, 255, 255}});

    WritePlainTiff(dir / "rgb.tif", 3, 8, 2, Joined(rgb), {});
    // Tag 33550 gives the pixel size, 2 x 2, and tag 33922 ties pixel (0, 0) to the point (1000,
    // 3000).
    WritePlainTiff(dir / "geo.tif", 3, 8, 2, Joined(rgb),
                   {{33550, 12, {2, 2, 0}}, {33922, 12, {0, 0, 0, 1000, 3000, 0}}});
    WritePlainTiff(dir / "grey.tif", 1, 8, 1, Joined(grey), {});
    // Photometric 0 means that 0 is white, the reverse of grey.tif with its 1.
    WritePlainTiff(dir / "white.tif", 1, 1, 0, Joined(RowsOf(checker)), {});
    // A TIFF colour map lists all reds, then all greens, then all blues, 16 bits each, so the
    // order of these three loops matters.
    std::vector<double> map;
    for (int i = 0; i < 16; ++i)
        map.push_back(i * 257);
    for (int i = 0; i < 16; ++i)
        map.push_back((15 - i) * 257 * 16 % 65536);
    for (int i = 0; i < 16; ++i)
        map.push_back(4096);
    WritePlainTiff(
        dir / "pal4.tif", 1, 4, 3,
        Joined(RowsOf([](int y) { return Pack([y](int x) { return (x + y) % 16; }, 4); })),
        {{320, 3, map}});
    WriteLibTiff(dir / "tiled.tif", 3, true, rgb);
    WriteLibTiff(dir / "rgba_deflate.tif", 4, false, RgbRows(true));
}

// PNG wants the high byte of a 16-bit sample first, so 3000 is written as 0B B8. Samples must stay
// below 65536, which limits the width to 66 and the height to 22.
void WriteRgba16Png(const fs::path& path, int width, int height) {
    Rows rows;
    for (int y = 0; y < height; ++y) {
        Bytes row;
        for (int x = 0; x < width; ++x)
            for (int sample : {x * 1000, y * 3000, 500, 65535})
                row.insert(row.end(), {static_cast<std::uint8_t>(sample >> 8),
                                       static_cast<std::uint8_t>(sample)});
        rows.push_back(row);
    }
    WritePng(path, PNG_COLOR_TYPE_RGB_ALPHA, 16, rows, {}, width);
}

// Repeats the last scan of a progressive file, a stream that stays well-formed while its decoding
// work grows; 0 repeats leaves the encoder's bytes as they were.
void WriteProgressiveJpeg(const fs::path& path, int repeats) {
    Bytes bytes = EncodeJpeg(path, 3, RgbRows(false), true);
    // The last scan runs from the last start-of-scan marker to the end-of-image marker
    // (a marker byte 0xFF inside scan data is always followed by 0).
    std::size_t last = 0;
    for (std::size_t i = 0; i + 1 < bytes.size(); ++i)
        if (bytes[i] == 0xFF && bytes[i + 1] == 0xDA)
            last = i;
    // Position 0 holds the start-of-image marker, so a last of 0 means that no scan was found.
    if (last == 0 || bytes.size() < 2 || bytes[bytes.size() - 1] != 0xD9)
        Fail(path, "no last scan");
    // Scan and end marker are copied out before the vector is shortened; the copies then go in
    // front of the end marker, which is put back last.
    const Bytes scan(bytes.begin() + static_cast<std::ptrdiff_t>(last), bytes.end() - 2);
    const Bytes end(bytes.end() - 2, bytes.end());
    bytes.resize(bytes.size() - 2);
    for (int i = 0; i < repeats; ++i)
        bytes.insert(bytes.end(), scan.begin(), scan.end());
    bytes.insert(bytes.end(), end.begin(), end.end());
    Put(path, bytes);
}

const fs::path& TestImages() {
    struct Folder {
        // The process id keeps test programs that run at the same time from sharing a folder. The
        // member is initialised before the constructor's body uses it.
        fs::path path = fs::temp_directory_path() / ("tarn_images_" + std::to_string(::getpid()));
        Folder() { WriteTestImages(path); }
        ~Folder() {
            std::error_code ignored;
            // The error code version is used because an exception from a destructor would end the
            // program.
            fs::remove_all(path, ignored);
        }
    };
    // Built once, on the first call, even when threads race for it. If writing throws, the next
    // call tries again.
    static const Folder folder;
    return folder.path;
}

} // namespace tarn::test
