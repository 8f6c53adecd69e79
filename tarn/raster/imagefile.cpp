/*
 * Decodes an image from a path or from bytes in memory and brings it into one common pixel form.
 * ReadRaster and both ReadDib functions go through ReadIntoDib, which asks for the size and depth
 * first, allocates a matching bitmap and then lets the image decode straight into the bitmap's
 * memory. ReadImage has no bitmap to fill and runs its own similar chain of conversions, without
 * lightening. The two ConvertPalette functions carry the colours between image and bitmap.
 */
#include "tarn/raster/imagefile.h"

#include <algorithm>
#include <stdexcept>

#include "platform/cairn/settings.h"
#include "platform/cairnimage/environment.h"
#include "platform/fellbase/exception.h"
#include "platform/fellbase/geometry.h"
#include "tarn/base/constants.h"
#include "tarn/raster/raster.h"

namespace {

// The file to read: a path or bytes in memory.
struct ImageInput {
    // A path that is set wins and the bytes are then ignored. The struct only points at its
    // source, so the path or buffer must outlive the calls to Query and Read.
    const cairn::Path* path = nullptr;
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;

    void Query(cairn::Image& image, const cairn::Image::ConvertSettings& settings) const {
        if (path)
            image.Query(*path, settings);
        else
            image.Query(data, size, settings);
    }
    void Read(cairn::Image& image, const cairn::Image::ConvertSettings& settings,
              cairn::Progress* progress) const {
        if (path)
            image.Read(*path, settings, progress);
        else
            image.Read(data, size, settings, progress);
    }
};

// Depth2 falls to the default and throws, so ReadIntoDib has to widen such an image to 8 bits
// before it calls NewDib.
std::uint32_t ColorsOfDepth(int depth) {
    switch (depth) {
    case cairn::Image::Depth1:
        return 2;
    case cairn::Image::Depth4:
        return 16;
    case cairn::Image::Depth8:
        return 256;
    case cairn::Image::Depth24:
        return owl::TDib::ColorsTrue;
    case cairn::Image::Depth32:
        return owl::TDib::ColorsTrue4;
    default:
        throw Exception(tarn::key::Error, "bitmap");
    }
}

// When the bit is clear, settings.freeMemory stays as the caller set it. The ReadDib functions do
// not call this, so the caller's value stands there too.
void CountFreeMemory(cairn::Image::ConvertSettings& settings) {
    if (static_cast<unsigned int>(cairn::Settings::GetInt("GRAPH", "RasterFlag", 0)) &
        RasterFlagFreeMemory)
        settings.freeMemory = cairn::Environment::GetFreeMemory();
}

std::unique_ptr<owl::TDib> NewDib(const cairn::Image& image) {
    try {
        return std::make_unique<owl::TDib>(image.Width(), image.Height(),
                                           ColorsOfDepth(image.GetDepth()));
    } catch (const std::length_error& e) {
        // The size comes from the image, so one that the bitmap class refuses is reported as a
        // file format error.
        throw Exception(tarn::key::FileFormat, std::string("image: ") + e.what());
    }
}

// Reads the image into a new bitmap in the bitmap's form (see imagefile.h).
std::unique_ptr<owl::TDib> ReadIntoDib(const ImageInput& input,
                                       cairn::Image::ConvertSettings& settings, int lighten,
                                       cairn::Progress* progress, cairn::Image& image) {
    input.Query(image, settings);
    // Two-bit pixels have no bitmap form here: the image is read into memory of its own, converted
    // there and copied row by row once it is 8 bits deep.
    if (image.GetDepth() == cairn::Image::Depth2) {
        input.Read(image, settings, progress);
        if (!image.HasFlag(cairn::Image::FlagBottomUp))
            image.Mirror(false, true);
        image.ConvertDepth(cairn::Image::Depth8);
        if (image.HasFlag(cairn::Image::FlagGrey))
            image.GreyToPalette();
        if (lighten != 0)
            image.Lighten(lighten);
        std::unique_ptr<owl::TDib> dib = NewDib(image);
        ConvertPalette(dib.get(), image);
        // The two sides may pad their rows differently; the shorter stride keeps the copy inside
        // both.
        const std::size_t bytes =
            std::min(image.Stride(), static_cast<std::size_t>(dib->StrideBytes()));
        for (int y = 0; y < image.Height(); ++y)
            std::copy_n(image.Row(y), bytes, dib->Row(y));
        return dib;
    }
    std::unique_ptr<owl::TDib> dib = NewDib(image);
    // From here on the image works in the bitmap's own memory, so Read and the conversions below
    // fill dib directly and no row copy follows.
    image.Create(dib->GetBits());
    input.Read(image, settings, progress);
    if (!image.HasFlag(cairn::Image::FlagBottomUp))
        image.Mirror(false, true);
    if (image.HasFlag(cairn::Image::FlagCmyk))
        image.CmykToRgb();
    if (image.HasFlag(cairn::Image::FlagGrey))
        image.GreyToPalette();
    // Pixels of up to 8 bits are palette indexes and have no colour bytes to swap.
    if (image.GetDepth() > cairn::Image::Depth8 && !image.HasFlag(cairn::Image::FlagBgr))
        image.SwapOrder();
    if (lighten != 0)
        image.Lighten(lighten);
    // Comes after GreyToPalette and Lighten so that the palette they leave behind is the one the
    // bitmap gets.
    if (image.GetDepth() <= cairn::Image::Depth8)
        ConvertPalette(dib.get(), image);
    return dib;
}

} // namespace

std::unique_ptr<RmRaster> ReadRaster(const cairn::Path& path,
                                     cairn::Image::ConvertSettings& settings, int lighten,
                                     cairn::Progress* progress) {
    CountFreeMemory(settings);
    cairn::Image image;
    ImageInput input{&path};
    std::unique_ptr<RmRaster> raster =
        RmRaster::Create(ReadIntoDib(input, settings, lighten, progress, image));
    // A placement that the image file itself carries, in the image files' east-north
    // order, turned into the map's axes.
    const tool::Box& own = image.GetArea();
    if (!own.Empty()) {
        // Two opposite corners are enough to span the box. With a nonzero system map X takes the
        // north value: east 500 to 700 and north 200 to 300 become X 200 to 300 and Y 500 to 700.
        if (GetXySystem() != 0) {
            raster->ExpandArea(own.minY, own.minX);
            raster->ExpandArea(own.maxY, own.maxX);
        } else {
            raster->ExpandArea(own.minX, own.minY);
            raster->ExpandArea(own.maxX, own.maxY);
        }
    }
    return raster;
}

std::unique_ptr<owl::TDib> ReadDib(const cairn::Path& path, cairn::Image::ConvertSettings& settings,
                                   int lighten, cairn::Progress* progress) {
    cairn::Image image;
    return ReadIntoDib(ImageInput{&path}, settings, lighten, progress, image);
}

std::unique_ptr<owl::TDib> ReadDib(const std::uint8_t* data, std::size_t size,
                                   cairn::Image::ConvertSettings& settings, int lighten,
                                   cairn::Progress* progress) {
    cairn::Image image;
    return ReadIntoDib(ImageInput{nullptr, data, size}, settings, lighten, progress, image);
}

std::unique_ptr<cairn::Image> ReadImage(const cairn::Path& path,
                                        cairn::Image::ConvertSettings& settings,
                                        cairn::Progress* progress) {
    CountFreeMemory(settings);
    auto image = std::make_unique<cairn::Image>();
    image->Read(path, settings, progress);
    if (!image->HasFlag(cairn::Image::FlagBottomUp))
        image->Mirror(false, true);
    if (image->GetDepth() == cairn::Image::Depth2)
        image->ConvertDepth(cairn::Image::Depth8);
    if (image->HasFlag(cairn::Image::FlagCmyk))
        image->CmykToRgb();
    if (image->HasFlag(cairn::Image::FlagGrey))
        image->GreyToPalette();
    if (image->GetDepth() > cairn::Image::Depth8 && !image->HasFlag(cairn::Image::FlagBgr))
        image->SwapOrder();
    return image;
}

bool IsImageFile(const cairn::Path& path) {
    return cairn::Image::KnownFormat(path, 0);
}

int ConvertPalette(cairn::Image& image, const owl::TDib* dib) {
    if (image.GetDepth() > cairn::Image::Depth8)
        return -1;
    std::uint32_t table[256];
    std::fill(std::begin(table), std::end(table), 0xFF000000u);
    // Without a bitmap the count is 0, and the image is handed the black table with no colours
    // counted.
    const int count = dib ? std::min(dib->NumPaletteEntries(), 256) : 0;
    for (int i = 0; i < count; ++i)
        table[i] = dib->GetColor(i).GetValue() | 0xFF000000u;
    image.SetPalette(table, count);
    return count;
}

// The depth is tested before the pointer, so a null bitmap gives -1 for a 24-bit image but 0 for
// an 8-bit one.
int ConvertPalette(owl::TDib* dib, const cairn::Image& image) {
    if (image.GetDepth() > cairn::Image::Depth8)
        return -1;
    if (!dib)
        return 0;
    const auto& palette = image.GetPalette();
    const int count = std::min(static_cast<int>(palette.size()), dib->NumPaletteEntries());
    for (int i = 0; i < count; ++i)
        dib->SetColor(i, owl::TColor(palette[static_cast<std::size_t>(i)] & 0x00FFFFFFu));
    return count;
}
