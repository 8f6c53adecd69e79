/*
 * Keeps one bitmap together with the map area it covers, and creates, copies, cuts out and
 * resamples such pairs. Whenever a bitmap is put into dib_, Init must follow, because row_ and
 * stride_ are derived from it and would otherwise describe the previous one. CopyCoord turns a map
 * box into a pixel rectangle and leaves the copying to CopyPixel. TransformImage resamples into a
 * second bitmap and swaps it in only after success, so a failed call leaves the raster as it was.
 * GetXySystem decides throughout which map axis runs along the rows.
 */
#include "tarn/raster/raster.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <stdexcept>
#include <vector>

#include "platform/cairnimage/image.h"
#include "platform/fellbase/exception.h"
#include "platform/fellbase/geometry.h"
#include "platform/fellbase/paint.h"
#include "platform/fellbase/transformation.h"
#include "tarn/raster/imagefile.h"

namespace {

// Being noreturn, it can end the default branch of a switch whose other branches set a variable:
// no path reaches the code below with the variable unset.
[[noreturn]] void BadBitmap() {
    throw Exception(tarn::key::Error, "bitmap");
}

// A new bitmap, with the bitmap library's refusals as Exception.
std::unique_ptr<owl::TDib> NewDib(std::int64_t width, std::int64_t height, std::uint32_t colors) {
    // The sizes arrive as 64-bit values so that they can be tested before they are narrowed. An
    // unsigned width of 0x80000000 passed to Create is refused here instead of turning into a
    // negative int.
    if (colors == 0 || width < 0 || height < 0 || width > 0x7FFFFFFF || height > 0x7FFFFFFF)
        BadBitmap();
    try {
        return std::make_unique<owl::TDib>(static_cast<int>(width), static_cast<int>(height),
                                           colors);
    } catch (const std::length_error& e) {
        throw Exception(tarn::key::Error, std::string("bitmap: ") + e.what());
    }
}

// A double cut toward zero into an int, held within the int range.
int CutToInt(double value) {
    // Only NaN differs from itself. It has to be caught first, since it would fail both range
    // tests below and reach the cast.
    if (!(value == value))
        return 0;
    // Casting a double outside the int range is undefined in C++, so such values are pinned to the
    // nearest limit: 3e9 gives 2147483647, while -2.7 is in range and gives -2.
    if (value >= 2147483647.0)
        return 2147483647;
    if (value <= -2147483648.0)
        return -2147483647 - 1;
    return static_cast<int>(value);
}

} // namespace

RmRaster::RmRaster() : VmElement(nullptr, TypeRaster) {}

RmRaster::~RmRaster() = default;

RmRaster& RmRaster::operator=(const RmRaster& other) {
    if (this == &other)
        return *this;
    VmElement::operator=(other);
    dib_ = other.dib_ ? std::make_unique<owl::TDib>(*other.dib_) : nullptr;
    area_ = other.area_;
    // The other raster's row_ points into its own bitmap and cannot be copied. Comparing it with
    // GetBits tells whether it stood at the first or the last row, and Init sets the same end in
    // the new bitmap.
    if (dib_)
        Init(other.row_ && other.dib_ && other.row_ != other.dib_->GetBits());
    else
        row_ = nullptr, stride_ = 0;
    return *this;
}

std::unique_ptr<RmRaster> RmRaster::Create(unsigned int width, unsigned int height,
                                           unsigned int colors) {
    auto raster = std::make_unique<RmRaster>();
    raster->dib_ = NewDib(width, height, colors);
    raster->Init(false);
    return raster;
}

std::unique_ptr<RmRaster> RmRaster::Create(const cairn::Path& path) {
    std::ifstream in(path.String(), std::ios::binary);
    if (!in)
        throw Exception(tarn::key::FileOpen, path.String());
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(0);
    const std::uint64_t most = owl::TDib::MaxImageBytes() + (std::uint64_t{1} << 20);
    // The size is tested before the buffer is allocated, so an oversized file costs no memory. The
    // limit is the largest image plus 1 MiB for what a BMP holds besides its pixels; a failed
    // tellg gives -1 and is refused here too.
    if (size < 0 || static_cast<std::uint64_t>(size) > most)
        throw Exception(tarn::key::FileFormat, path.String() + ": larger than the limit of " +
                                                   std::to_string(most) + " bytes");
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()), size);
    // A read that ends early sets the stream's fail state, so a file that shrank since it was
    // measured is caught here.
    if (!in)
        throw Exception(tarn::key::FileOpen, path.String() + ": cannot be read");
    std::string error;
    std::unique_ptr<owl::TDib> dib = owl::TDib::ReadBmp(bytes.data(), bytes.size(), error);
    if (!dib)
        throw Exception(tarn::key::FileFormat, path.String() + ": " + error);
    return Create(std::move(dib));
}

// A null bitmap makes Init throw, so a raster returned from here has a bitmap. If Init throws, the
// bitmap is already owned by the raster and is freed with it.
std::unique_ptr<RmRaster> RmRaster::Create(std::unique_ptr<owl::TDib> dib) {
    auto raster = std::make_unique<RmRaster>();
    raster->dib_ = std::move(dib);
    raster->Init(false);
    return raster;
}

// Rows and bytes are copied as they stand, with no mirroring or colour swap. The image should
// already have its rows from the bottom up and its colours in blue, green, red order, as ReadImage
// delivers it.
std::unique_ptr<RmRaster> RmRaster::Create(const cairn::Image& image) {
    std::uint32_t colors;
    switch (image.GetDepth()) {
    case cairn::Image::Depth1:
        colors = 2;
        break;
    case cairn::Image::Depth4:
        colors = 16;
        break;
    case cairn::Image::Depth8:
        colors = 256;
        break;
    case cairn::Image::Depth24:
        colors = owl::TDib::ColorsTrue;
        break;
    case cairn::Image::Depth32:
        colors = owl::TDib::ColorsTrue4;
        break;
    default:
        BadBitmap();
    }
    auto raster = Create(static_cast<unsigned int>(image.Width()),
                         static_cast<unsigned int>(image.Height()), colors);
    owl::TDib* dib = raster->dib_.get();
    if (image.GetDepth() <= cairn::Image::Depth8)
        ConvertPalette(dib, image);
    // An image without pixel data still gives a raster of its size and palette, with the pixels
    // left blank.
    if (image.Data()) {
        const std::size_t bytes =
            std::min(image.Stride(), static_cast<std::size_t>(dib->StrideBytes()));
        const int rows = std::min(image.Height(), dib->Height());
        for (int y = 0; y < rows; ++y)
            std::memcpy(dib->Row(y), image.Row(y), bytes);
    }
    return raster;
}

// Each stride is the row's bits rounded up to whole groups of 4 bytes. For 24 bits and a width of
// 10 that is 4 * ((30 + 3) / 4) = 32 bytes; for 1 bit and a width of 33 it is 4 * (64 / 32) = 8.
// An unsupported bit count throws before row_ or stride_ is touched.
void RmRaster::Init(bool last) {
    if (!dib_)
        BadBitmap();
    const std::int64_t w = dib_->Width();
    std::int64_t stride;
    switch (dib_->BitsPixel()) {
    case 1:
        stride = 4 * ((w + 31) / 32);
        break;
    case 4:
        stride = 4 * ((w + 7) / 8);
        break;
    case 8:
        stride = 4 * ((w + 3) / 4);
        break;
    case 16:
        stride = 4 * ((w + 1) / 2);
        break;
    case 24:
        stride = 4 * ((3 * w + 3) / 4);
        break;
    case 32:
        stride = 4 * w;
        break;
    default:
        BadBitmap();
    }
    stride_ = static_cast<std::int32_t>(stride);
    row_ = dib_->GetBits();
    // A bitmap of height 0 has no last row, so row_ then stays at the start of the bits.
    if (last && dib_->Height() > 0)
        row_ = dib_->Row(dib_->Height() - 1);
}

tool::Box RmRaster::GetArea(VmGraph* graph) {
    return graph ? graph->RotRect(area_) : area_;
}

void RmRaster::SetArea(const tool::Box& area) {
    area_ = area;
    Invalidate();
}

void RmRaster::InvalidateArea() {
    area_.Clear();
    Invalidate();
}

void RmRaster::ExpandArea(double x, double y) {
    area_.Expand(x, y);
    Invalidate();
}

void RmRaster::Read(VmInput&, VmControl*) {}
void RmRaster::Write(VmOutput&, VmControl*) const {}
unsigned int RmRaster::ItemSize(VmFileVersion) const {
    return 0;
}

void RmRaster::Paint(VmPaint* paint) const {
    if (!paint || !dib_ || !ShouldDraw(paint->GetGraph()))
        return;
    VmGraph* graph = paint->GetGraph();
    paint->Dib(graph ? graph->RotRect(area_) : area_, *dib_);
}

void RmRaster::Transform(cairn::Transformation* transformation) {
    TransformImage(transformation, nullptr);
}

// The rectangle is the caller's and is changed: on return it holds the clamped bounds, with left
// possibly moved. Top and right are exclusive, and top is the larger row number because rows count
// upwards.
std::unique_ptr<RmRaster> RmRaster::CopyPixel(owl::TRect& rect) const {
    if (!dib_)
        return nullptr;
    const int W = dib_->Width(), H = dib_->Height();
    rect.bottom = std::max(rect.bottom, 0);
    rect.left = std::max(rect.left, 0);
    rect.top = std::min(rect.top, H);
    rect.right = std::min(rect.right, W);
    // An inverted or empty rectangle copies nothing.
    if (rect.top <= rect.bottom || rect.right <= rect.left)
        return nullptr;

    const int bits = dib_->BitsPixel();
    std::size_t start, count;
    switch (bits) {
    case 1:
        // Whole bytes are copied, so a row can only start at a pixel that begins a byte. With left
        // 13 and right 30, start is 1, left moves to 8 and count is (22 + 7) / 8 = 3 bytes; the
        // new bitmap is 22 pixels wide.
        start = static_cast<std::size_t>(rect.left / 8);
        rect.left = 8 * static_cast<int>(start);
        count = static_cast<std::size_t>((rect.right - rect.left + 7) / 8);
        break;
    case 4:
        // Two pixels share a byte: left 5 moves to 4, and with right 8 the row takes (4 + 1) / 2 =
        // 2 bytes.
        start = static_cast<std::size_t>(rect.left / 2);
        rect.left = 2 * static_cast<int>(start);
        count = static_cast<std::size_t>((rect.right - rect.left + 1) / 2);
        break;
    case 8:
        start = static_cast<std::size_t>(rect.left);
        count = static_cast<std::size_t>(rect.right - rect.left);
        break;
    case 16:
        start = 2 * static_cast<std::size_t>(rect.left);
        count = 2 * static_cast<std::size_t>(rect.right - rect.left);
        break;
    case 24:
        start = 3 * static_cast<std::size_t>(rect.left);
        count = 3 * static_cast<std::size_t>(rect.right - rect.left);
        break;
    case 32:
        start = 4 * static_cast<std::size_t>(rect.left);
        count = 4 * static_cast<std::size_t>(rect.right - rect.left);
        break;
    default:
        BadBitmap();
    }
    const std::uint32_t colors = bits == 24   ? owl::TDib::ColorsTrue
                                 : bits == 32 ? owl::TDib::ColorsTrue4
                                              : dib_->NumColors();
    // The new raster is owned here until it is whole; a failure deletes it.
    auto raster = Create(static_cast<unsigned int>(rect.right - rect.left),
                         static_cast<unsigned int>(rect.top - rect.bottom), colors);
    owl::TDib* dib = raster->dib_.get();
    const int entries = std::min(dib->NumPaletteEntries(), dib_->NumPaletteEntries());
    for (int i = 0; i < entries; ++i)
        dib->SetColor(i, dib_->GetColor(i));
    // The pixels are copied raw, so the copy needs the same colour masks to read them as the
    // source does.
    dib->SetMasks(dib_->RedMask(), dib_->GreenMask(), dib_->BlueMask());
    count = std::min(count, static_cast<std::size_t>(dib->StrideBytes()));
    for (int i = rect.bottom; i < rect.top; ++i)
        std::memcpy(dib->Row(i - rect.bottom), dib_->Row(i) + start, count);

    // The area is worked out from the rectangle after clamping and the move of left, so it matches
    // the pixels really copied. If X runs from 0 to 100 over 50 columns, a column is 2 wide, and
    // columns 8 to 30 cover X 16 to 60.
    if (!area_.Empty()) {
        const tool::Coord size = area_.GetSize(3);
        const double x0 = area_.minX, y0 = area_.minY;
        if (GetXySystem() != 0) {
            const double gx = size.X / H, gy = size.Y / W;
            raster->area_.Expand(x0 + gx * rect.bottom, y0 + gy * rect.left);
            raster->area_.Expand(x0 + gx * rect.top, y0 + gy * rect.right);
        } else {
            const double ax = size.X / W, ay = size.Y / H;
            raster->area_.Expand(x0 + ax * rect.left, y0 + ay * rect.bottom);
            raster->area_.Expand(x0 + ax * rect.right, y0 + ay * rect.top);
        }
    }
    return raster;
}

std::unique_ptr<RmRaster> RmRaster::CopyCoord(const tool::Box& box) const {
    if (!dib_ || area_.Empty() || box.Empty())
        return nullptr;
    const tool::Coord size = area_.GetSize(3);
    const int W = dib_->Width(), H = dib_->Height();
    // A flat area has no pixel size: no box can be turned into pixels.
    if (!(size.X > 0) || !(size.Y > 0) || W == 0 || H == 0)
        return nullptr;
    const double x0 = area_.minX, y0 = area_.minY;
    owl::TRect rect;
    // The values go in as left, top, right, bottom. With a nonzero system the columns come from Y
    // and the rows from X, and the size of X is divided by the height.
    if (GetXySystem() != 0) {
        const double gx = size.X / H, gy = size.Y / W;
        rect = {CutToInt((box.minY - y0) / gy), CutToInt((box.maxX - x0) / gx),
                CutToInt((box.maxY - y0) / gy), CutToInt((box.minX - x0) / gx)};
    } else {
        const double ax = size.X / W, ay = size.Y / H;
        // Fractions are cut off: at 2 map units a column, a box from 15 to 41 gives 7.5 and 20.5,
        // so left is 7, right is 20 and columns 7 to 19 are copied. Bounds beyond the bitmap are
        // left for CopyPixel to clamp.
        rect = {CutToInt((box.minX - x0) / ax), CutToInt((box.maxY - y0) / ay),
                CutToInt((box.maxX - x0) / ax), CutToInt((box.minY - y0) / ay)};
    }
    return CopyPixel(rect);
}

bool RmRaster::TransformImage(cairn::Transformation* first, cairn::Transformation* second) {
    if (!dib_ || !first)
        return false;
    // 16-bit pixels have no depth of the image class: they are resampled as 24 bits.
    if (dib_->BitsPixel() == 16) {
        // Nothing in the raster has changed yet, so an exception while the wide bitmap is made or
        // filled needs no undoing.
        auto wide = NewDib(dib_->Width(), dib_->Height(), owl::TDib::ColorsTrue);
        for (int y = 0; y < dib_->Height(); ++y) {
            std::uint8_t* row = wide->Row(y);
            for (int x = 0; x < dib_->Width(); ++x) {
                const owl::TColor c = dib_->GetPixel(x, y);
                const auto at = 3 * static_cast<std::size_t>(x);
                // The bytes are stored blue first because the 24-bit pass below marks its pixels
                // with FlagBgr.
                row[at] = static_cast<std::uint8_t>(c.Blue());
                row[at + 1] = static_cast<std::uint8_t>(c.Green());
                row[at + 2] = static_cast<std::uint8_t>(c.Red());
            }
        }
        // The 16-bit bitmap is kept aside until the nested call has finished. That call sees 24
        // bits and so does not come back here; on false or an exception the old bitmap returns,
        // and Init points row_ and stride_ at it again.
        std::unique_ptr<owl::TDib> old = std::move(dib_);
        dib_ = std::move(wide);
        Init(false);
        try {
            if (TransformImage(first, second))
                return true;
        } catch (...) {
            dib_ = std::move(old);
            Init(false);
            throw;
        }
        dib_ = std::move(old);
        Init(false);
        return false;
    }
    std::uint32_t colors;
    int depth;
    switch (dib_->BitsPixel()) {
    case 1:
        colors = 2, depth = cairn::Image::Depth1;
        break;
    case 4:
        colors = 16, depth = cairn::Image::Depth4;
        break;
    case 8:
        colors = 256, depth = cairn::Image::Depth8;
        break;
    case 24:
        colors = owl::TDib::ColorsTrue, depth = cairn::Image::Depth24;
        break;
    case 32:
        colors = owl::TDib::ColorsTrue4, depth = cairn::Image::Depth32;
        break;
    default:
        BadBitmap();
    }
    cairn::Image image;
    image.Init(dib_->Width(), dib_->Height(), depth, cairn::Image::OptionPad4);
    // The image is laid over the raster's own bits, not a copy, so dib_ must stay in place until
    // Transform has read them.
    image.Create(dib_->GetBits());
    image.SetFlags(cairn::Image::FlagBottomUp | cairn::Image::FlagBgr);
    image.SetArea(area_);
    // Tells the image which way map X runs, under the same rule that CopyPixel and CopyCoord
    // follow.
    image.SetAxis(GetXySystem() == 0 ? cairn::Image::AxisColumns : cairn::Image::AxisRows);
    int width = 0, height = 0;
    image.TransformedSize(first, second, width, height);
    std::unique_ptr<owl::TDib> target = NewDib(width, height, colors);

    // This changes the caller's transformation, and the bit stays cleared even when the resampling
    // below fails.
    first->SetFlags(first->GetFlags() & ~TransformFlagClear);
    // The palette travels from the old bitmap through the image to the new one. Above 8 bits both
    // calls return -1 and do nothing, so no test of the depth is needed.
    ConvertPalette(image, dib_.get());
    if (!image.Transform(first, second, target->GetBits()))
        return false; // the new bitmap goes; the raster keeps its bitmap and area
    ConvertPalette(target.get(), image);
    // The old bitmap lives to the end of the call, because the image was set up over its bits and
    // is still asked for its area below.
    std::unique_ptr<owl::TDib> old = std::move(dib_);
    dib_ = std::move(target);
    Init(false);
    area_ = image.GetArea();
    Invalidate();
    // FlagNoModify on the first transformation suppresses only Modify; the bitmap and area are
    // replaced either way.
    if (!first->HasFlag(cairn::Transformation::FlagNoModify))
        Modify();
    return true;
}

// The pixels stay as they are, so an area that grows or shrinks changes the map size of each
// pixel. Unlike TransformImage, this does not call Modify.
void RmRaster::TransformArea(cairn::Transformation* transformation) {
    if (!transformation)
        return;
    transformation->TransformBox(area_);
    Invalidate();
}
