/*
 * Holds a raster image, loads it from PNG, JPEG, TIFF or BMP and reworks its pixels. Query fills
 * in size, depth, palette, flags and map area without pixels; Read queries again, settles the
 * memory and lets the codec fill it. data_ points either into own_ or at a caller's memory, so
 * methods that replace pixels must keep the two in step. depth_, stride_ and flags_ say how the
 * bytes are to be understood, and conversions change them along with the bytes. Transform
 * resamples by mapping target pixels back to the source, then makes the image describe the target.
 */
#include "platform/cairnimage/image.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <string>

#include "platform/cairnimage/internal/codec.h"
#include "platform/fellbase/coord.h"
#include "platform/fellbase/exception.h"
#include "platform/fellbase/transformation.h"
#include "platform/owl/dib.h"
#include "tarn/base/constants.h"

namespace cairn {

namespace {

// Pixel i of a row of sub-byte pixels (the first pixel in the high bits).
unsigned int GetBits(const std::uint8_t* row, std::size_t i, int bits) {
    const std::size_t bit = i * static_cast<std::size_t>(bits);
    // Pixel 5 at 2 bits starts at bit 10, so byte 1 is shifted right by 8 - 2 - 2 = 4. The depths
    // used here divide 8, so a pixel does not straddle two bytes.
    const int shift = 8 - bits - static_cast<int>(bit % 8);
    return (row[bit / 8] >> shift) & ((1u << bits) - 1);
}

void SetBits(std::uint8_t* row, std::size_t i, int bits, unsigned int value) {
    const std::size_t bit = i * static_cast<std::size_t>(bits);
    const int shift = 8 - bits - static_cast<int>(bit % 8);
    const unsigned int mask = ((1u << bits) - 1) << shift;
    row[bit / 8] = static_cast<std::uint8_t>((row[bit / 8] & ~mask) | ((value << shift) & mask));
}

std::uint8_t Lighter(std::uint8_t value, int amount) {
    // Moves a channel towards 255 by amount percent: 100 at 50 gives 100 + 155 * 50 / 100 = 177.
    // Amount must lie in 0 to 100, which Lighten ensures, or the result leaves the byte.
    return static_cast<std::uint8_t>(value + (255 - value) * amount / 100);
}

// The matrix from pixel positions (column, row from the bottom, in pixels; a pixel's
// centre at +0.5) to the map, for an area of a size in pixels and an axis code.
tool::Matrix PixelToMap(const tool::Box& area, int width, int height, int axis) {
    const tool::Coord size = area.GetSize(3);
    if (axis == Image::AxisColumns)
        return {size.X / width, 0, 0, size.Y / height, area.minX, area.minY};
    // Here columns run along map Y and rows along map X, so the scales sit off the diagonal. An
    // area 200 wide and 100 high with 50 columns and 40 rows moves 100 / 50 = 2 in Y per column
    // and 200 / 40 = 5 in X per row.
    return {0, size.X / height, size.Y / width, 0, area.minX, area.minY};
}

} // namespace

std::uint64_t Image::ConvertSettings::Limit() const {
    // A maxBytes of 0 means the general limit of TDib; a known freeMemory can only lower the
    // result, and 0 there means unknown.
    std::uint64_t limit = maxBytes != 0 ? maxBytes : owl::TDib::MaxImageBytes();
    if (freeMemory != 0 && freeMemory < limit)
        limit = freeMemory;
    return limit;
}

Image::Image(const Image& other)
    : width_(other.width_), height_(other.height_), depth_(other.depth_), options_(other.options_),
      stride_(other.stride_), flags_(other.flags_), orientation_(other.orientation_),
      axis_(other.axis_), area_(other.area_), palette_(other.palette_) {
    // The copy gets pixels of its own even when the other image works in a caller's memory, so the
    // two never share bytes.
    if (other.data_) {
        own_.assign(other.data_, other.data_ + stride_ * static_cast<std::size_t>(height_));
        data_ = own_.data();
    }
}

Image& Image::operator=(const Image& other) {
    if (this != &other) {
        // The copy is built first, so a failed allocation leaves this image as it was.
        Image copy(other);
        width_ = copy.width_;
        height_ = copy.height_;
        depth_ = copy.depth_;
        options_ = copy.options_;
        stride_ = copy.stride_;
        flags_ = copy.flags_;
        orientation_ = copy.orientation_;
        axis_ = copy.axis_;
        area_ = copy.area_;
        palette_ = std::move(copy.palette_);
        own_ = std::move(copy.own_);
        // The moved vector now belongs to this image, so data_ is taken from own_; an image
        // without pixels stays without.
        data_ = copy.data_ ? own_.data() : nullptr;
    }
    return *this;
}

int Image::BitsOfDepth(int depth) {
    // Indexed by depth code, so the order must match the Depth constants. Unknown codes give 0
    // bits, and with that a stride of 0.
    static constexpr int bits[] = {1, 2, 4, 8, 24, 32};
    return depth >= 0 && depth <= Depth32 ? bits[depth] : 0;
}

int Image::DepthOfBits(int bits) {
    switch (bits) {
    case 1:
        return Depth1;
    case 2:
        return Depth2;
    case 4:
        return Depth4;
    case 8:
        return Depth8;
    case 24:
        return Depth24;
    case 32:
        return Depth32;
    default:
        return -1;
    }
}

std::size_t Image::StrideOf(int width, int depth, unsigned int options) {
    const std::size_t bits = static_cast<std::size_t>(width < 0 ? 0 : width) *
                             static_cast<std::size_t>(BitsOfDepth(depth));
    // 10 pixels of 24 bits are 240 bits: 30 bytes packed, 32 when rows are padded to four bytes.
    return (options & OptionPad4) ? (bits + 31) / 32 * 4 : (bits + 7) / 8;
}

// Sets only the description and drops the pixels; one of the Create methods or Adopt must follow
// before pixels are touched. Negative sides count as 0.
void Image::Init(int width, int height, int depth, unsigned int options) {
    width_ = width < 0 ? 0 : width;
    height_ = height < 0 ? 0 : height;
    depth_ = depth;
    options_ = options;
    stride_ = StrideOf(width_, depth_, options_);
    own_.clear();
    own_.shrink_to_fit();
    data_ = nullptr;
}

void Image::Create() {
    // Multiplied in 64 bits and checked before own_ is touched, so a refused size leaves the
    // former pixels in place. New pixels start as 0.
    const std::uint64_t bytes = std::uint64_t{stride_} * static_cast<std::uint64_t>(height_);
    if (bytes > owl::TDib::MaxImageBytes())
        throw Exception(tarn::key::Error,
                        "image of " + std::to_string(width_) + " x " + std::to_string(height_) +
                            " pixels exceeds the limit of " +
                            std::to_string(owl::TDib::MaxImageBytes()) + " bytes");
    own_.assign(static_cast<std::size_t>(bytes), 0);
    data_ = own_.data();
}

// Works in the caller's memory without copying or clearing it. It must hold stride_ * height_
// bytes and stay valid as long as the image uses it.
void Image::Create(std::uint8_t* memory) {
    own_.clear();
    own_.shrink_to_fit();
    data_ = memory;
}

void Image::Adopt(std::vector<std::uint8_t>&& pixels) {
    own_ = std::move(pixels);
    data_ = own_.data();
}

void Image::SetPalette(const std::uint32_t* table, int count) {
    // A table longer than the depth can index is cut: a 4-bit image takes at most 16 entries.
    // Deeper images may carry up to 256.
    int most = depth_ <= Depth8 ? 1 << BitsOfDepth(depth_) : 256;
    most = std::min(most, 256);
    count = std::clamp(count, 0, most);
    palette_.assign(table, table + count);
}

void Image::QueryFrom(codec::Source& source, const ConvertSettings& settings) {
    const std::uint64_t limit = settings.Limit();
    codec::Info info;
    switch (codec::Detect(source)) {
    case codec::Format::Png:
        codec::QueryPng(source, info, limit);
        break;
    case codec::Format::Jpeg:
        codec::QueryJpeg(source, info, limit);
        break;
    case codec::Format::Tiff:
        codec::QueryTiff(source, info, limit);
        break;
    case codec::Format::Bmp:
        codec::QueryBmp(source, info, limit);
        break;
    default:
        source.Fail("no image of a known format (PNG, JPEG, TIFF, BMP)");
    }
    // An exception from the codec leaves before this point, so the image keeps its former state.
    // Init drops any pixels and computes the stride from the options_ already set.
    Init(info.width, info.height, info.depth, options_);
    area_ = info.area;
    flags_ = info.flags;
    orientation_ = info.orientation;
    palette_ = std::move(info.palette);
}

void Image::ReadFrom(codec::Source& source, const ConvertSettings& settings, Progress* progress) {
    const std::uint64_t limit = settings.Limit();
    const int width = width_, height = height_, depth = depth_;
    // A caller's memory is recognised by own_ being empty, and must be noted now because QueryFrom
    // clears data_. It is used again only if size and depth come out as before, since it was
    // measured for them; otherwise the image allocates its own.
    std::uint8_t* memory = own_.empty() ? data_ : nullptr;
    QueryFrom(source, settings);
    if (memory && width == width_ && height == height_ && depth == depth_) {
        data_ = memory;
    } else {
        Create();
    }
    // The query has moved the position, and detection and decoding start from the beginning.
    source.Seek(0);
    codec::Info info;
    info.width = width_;
    info.height = height_;
    info.depth = depth_;
    switch (codec::Detect(source)) {
    case codec::Format::Png:
        codec::ReadPng(source, info, data_, stride_, limit, progress);
        break;
    case codec::Format::Jpeg:
        codec::ReadJpeg(source, info, data_, stride_, limit, progress);
        break;
    case codec::Format::Tiff:
        codec::ReadTiff(source, info, data_, stride_, limit, progress);
        break;
    // Only BMP is left here, as QueryFrom has already refused unknown formats.
    default:
        codec::ReadBmp(source, info, data_, stride_, limit, progress);
        break;
    }
}

void Image::Query(const Path& path, const ConvertSettings& settings) {
    codec::Source source(path);
    QueryFrom(source, settings);
}

void Image::Query(const std::uint8_t* data, std::size_t size, const ConvertSettings& settings) {
    codec::Source source(data, size);
    QueryFrom(source, settings);
}

void Image::Read(const Path& path, const ConvertSettings& settings, Progress* progress) {
    codec::Source source(path);
    ReadFrom(source, settings, progress);
}

void Image::Read(const std::uint8_t* data, std::size_t size, const ConvertSettings& settings,
                 Progress* progress) {
    codec::Source source(data, size);
    ReadFrom(source, settings, progress);
}

void Image::Mirror(bool horizontal, bool vertical) {
    if (!data_)
        return;
    if (vertical) {
        std::vector<std::uint8_t> swap(stride_);
        for (int top = 0, bottom = height_ - 1; top < bottom; ++top, --bottom) {
            std::memcpy(swap.data(), Row(top), stride_);
            std::memcpy(Row(top), Row(bottom), stride_);
            std::memcpy(Row(bottom), swap.data(), stride_);
        }
        // Rows and flag change together, so Resample still finds the same pixel for a position
        // counted from the bottom. A vertical mirror thus turns the storage order, while a
        // horizontal one changes the picture.
        flags_ ^= FlagBottomUp;
    }
    if (horizontal) {
        const int bits = BitsPixel();
        const auto width = static_cast<std::size_t>(width_);
        for (int y = 0; y < height_; ++y) {
            std::uint8_t* row = Row(y);
            if (bits >= 8) {
                const std::size_t bytes = static_cast<std::size_t>(bits / 8);
                // For a width of 0, r wraps to the largest size_t; the test r < width then ends
                // the loop before anything is touched.
                for (std::size_t l = 0, r = width - 1; l < r && r < width; ++l, --r)
                    std::swap_ranges(row + l * bytes, row + (l + 1) * bytes, row + r * bytes);
            } else {
                for (std::size_t l = 0, r = width - 1; l < r && r < width; ++l, --r) {
                    // Both values are read before either is written.
                    const unsigned int a = GetBits(row, l, bits), b = GetBits(row, r, bits);
                    SetBits(row, l, bits, b);
                    SetBits(row, r, bits, a);
                }
            }
        }
    }
}

bool Image::ConvertDepth(int depth) {
    // The one conversion offered is from 1, 2 or 4 bits to 8. In other cases nothing changes, and
    // the result tells whether the image already has the wanted depth.
    if (depth != Depth8 || depth_ > Depth4 || !data_)
        return depth == depth_;
    const int bits = BitsPixel();
    const bool grey = HasFlag(FlagGrey);
    const unsigned int top = (1u << bits) - 1;
    const std::size_t stride = StrideOf(width_, Depth8, options_);
    std::vector<std::uint8_t> pixels(stride * static_cast<std::size_t>(height_), 0);
    for (int y = 0; y < height_; ++y) {
        const std::uint8_t* from = Row(y);
        std::uint8_t* to = pixels.data() + static_cast<std::size_t>(y) * stride;
        for (std::size_t x = 0; x < static_cast<std::size_t>(width_); ++x) {
            const unsigned int v = GetBits(from, x, bits);
            // Grey levels are stretched to the full range, so at 2 bits 1 becomes 1 * 255 / 3 = 85
            // and 3 becomes 255. Palette indices keep their value, and the palette stays valid.
            to[x] = static_cast<std::uint8_t>(grey ? v * 255 / top : v);
        }
    }
    depth_ = Depth8;
    stride_ = stride;
    Adopt(std::move(pixels));
    return true;
}

void Image::CmykToRgb() {
    if (depth_ != Depth32 || !data_ || !HasFlag(FlagCmyk))
        return;
    for (int y = 0; y < height_; ++y) {
        std::uint8_t* p = Row(y);
        for (int x = 0; x < width_; ++x, p += 4) {
            // The bytes are ink amounts, so the remaining light of a colour is scaled by that of
            // black: 51 of cyan and 51 of black give 204 * 204 / 255 = 163 of red.
            const int k = 255 - p[3];
            p[0] = static_cast<std::uint8_t>((255 - p[0]) * k / 255);
            p[1] = static_cast<std::uint8_t>((255 - p[1]) * k / 255);
            p[2] = static_cast<std::uint8_t>((255 - p[2]) * k / 255);
            p[3] = 0;
        }
    }
    flags_ &= ~FlagCmyk;
}

void Image::GreyToPalette() {
    if (!HasFlag(FlagGrey))
        return;
    if (depth_ <= Depth8) {
        const unsigned int count = 1u << BitsPixel();
        palette_.resize(count);
        for (unsigned int i = 0; i < count; ++i) {
            // Spreads the levels evenly from 0 to 255; at 2 bits they are 0, 85, 170 and 255. The
            // pixels stay as they are and now serve as indices.
            const std::uint32_t level = i * 255 / (count - 1);
            palette_[i] = 0xFF000000u | level | (level << 8) | (level << 16);
        }
    }
    flags_ &= ~FlagGrey;
}

void Image::SwapOrder() {
    if ((depth_ != Depth24 && depth_ != Depth32) || !data_)
        return;
    const std::size_t bytes = depth_ == Depth24 ? 3 : 4;
    for (int y = 0; y < height_; ++y) {
        std::uint8_t* p = Row(y);
        for (int x = 0; x < width_; ++x, p += bytes)
            std::swap(p[0], p[2]);
    }
    flags_ ^= FlagBgr;
}

void Image::Lighten(int amount) {
    amount = std::clamp(amount, 0, 100);
    if (amount == 0)
        return;
    // Up to 8 bits the palette changes and the pixels do not, so this works after a mere Query. A
    // grey image with no palette stays unchanged until GreyToPalette has given it one.
    if (depth_ <= Depth8) {
        for (std::uint32_t& c : palette_) {
            const auto r = Lighter(static_cast<std::uint8_t>(c), amount);
            const auto g = Lighter(static_cast<std::uint8_t>(c >> 8), amount);
            const auto b = Lighter(static_cast<std::uint8_t>(c >> 16), amount);
            c = (c & 0xFF000000u) | r | (std::uint32_t{g} << 8) | (std::uint32_t{b} << 16);
        }
        return;
    }
    if (!data_)
        return;
    const std::size_t bytes = depth_ == Depth24 ? 3 : 4;
    for (int y = 0; y < height_; ++y) {
        // Only the first three bytes are lightened; a fourth keeps its value.
        std::uint8_t* p = Row(y);
        for (int x = 0; x < width_; ++x, p += bytes)
            for (std::size_t i = 0; i < 3; ++i)
                p[i] = Lighter(p[i], amount);
    }
}

namespace {

tool::Box MovedArea(const tool::Box& area, Transformation* first, Transformation* second) {
    tool::Box box = area;
    if (first)
        first->TransformBox(box);
    if (second)
        second->TransformBox(box);
    return box;
}

// A side in pixels of an extent at a pixel size; at least 1.
std::int64_t Pixels(double extent, double pixel) {
    const double n = std::round(extent / pixel);
    // Written as a negation so that NaN also gives 1. The cap at 4e9 keeps the cast to int64
    // defined for huge or infinite ratios.
    if (!(n >= 1))
        return 1;
    return n > 4e9 ? std::int64_t{4000000000} : static_cast<std::int64_t>(n);
}

} // namespace

void Image::TransformedSize(Transformation* first, Transformation* second, int& width, int& height,
                            const ConvertSettings* settings) const {
    width = width_;
    height = height_;
    const tool::Coord size = area_.GetSize(3);
    // Without a usable area there is nothing to transform, and the image's own size stands as the
    // answer.
    if (area_.Empty() || !(size.X > 0) || !(size.Y > 0) || width_ == 0 || height_ == 0)
        return;
    const tool::Box moved = MovedArea(area_, first, second);
    const tool::Coord to = moved.GetSize(3);
    std::int64_t w, h;
    if (axis_ == AxisColumns) {
        // The pixel size on the map is kept: 500 columns over 1000 units are 2 units each, so a
        // moved extent of 1200 gives 600 columns. With the other axis code, columns are measured
        // along Y.
        w = Pixels(to.X, size.X / width_);
        h = Pixels(to.Y, size.Y / height_);
    } else {
        w = Pixels(to.Y, size.Y / width_);
        h = Pixels(to.X, size.X / height_);
    }
    const std::uint64_t limit = settings ? settings->Limit() : ConvertSettings().Limit();
    // The check is done in 64 bits before narrowing to int. When it throws, width and height still
    // hold the image's own size.
    const std::int64_t row = owl::TDib::RowBytes(w, BitsPixel());
    if (row < 0 || h > 0x7FFFFFFF ||
        static_cast<std::uint64_t>(row) * static_cast<std::uint64_t>(h) > limit)
        throw Exception(tarn::key::Error, "transformed image of " + std::to_string(w) + " x " +
                                              std::to_string(h) + " pixels exceeds the limit of " +
                                              std::to_string(limit) + " bytes");
    width = static_cast<int>(w);
    height = static_cast<int>(h);
}

namespace {

// Copies source pixel (u, v) to target pixel x of a row; u, v in range.
template <int Bytes> inline void CopyPixel(const std::uint8_t* from, std::uint8_t* to) {
    if constexpr (Bytes == 1) {
        *to = *from;
    } else if constexpr (Bytes == 3) {
        to[0] = from[0], to[1] = from[1], to[2] = from[2];
    } else {
        std::memcpy(to, from, 4);
    }
}

// One resampling job from source to target, with both sides in the same depth and row order.
// Positions count rows from the bottom, as PixelToMap does, and SourceRow and TargetRow translate
// them to stored rows: in a top-down image of 100 rows, v = 0 is row 99.
struct Resample {
    const std::uint8_t* source;
    std::size_t sourceStride;
    int sourceWidth, sourceHeight;
    bool bottomUp;
    std::uint8_t* target;
    std::size_t targetStride;
    int targetWidth, targetHeight;
    int bits;

    const std::uint8_t* SourceRow(int v) const {
        const int row = bottomUp ? v : sourceHeight - 1 - v;
        return source + static_cast<std::size_t>(row) * sourceStride;
    }
    std::uint8_t* TargetRow(int r) const {
        const int row = bottomUp ? r : targetHeight - 1 - r;
        return target + static_cast<std::size_t>(row) * targetStride;
    }
    void Put(std::uint8_t* row, int x, const std::uint8_t* from, int u) const {
        const auto ux = static_cast<std::size_t>(u), tx = static_cast<std::size_t>(x);
        switch (bits) {
        case 8:
            CopyPixel<1>(from + ux, row + tx);
            break;
        case 24:
            CopyPixel<3>(from + 3 * ux, row + 3 * tx);
            break;
        case 32:
            CopyPixel<4>(from + 4 * ux, row + 4 * tx);
            break;
        default:
            SetBits(row, tx, bits, GetBits(from, ux, bits));
            break;
        }
    }

    // Rows whose source position depends only on the row and columns only on the
    // column: one table of columns serves every row.
    template <int Bytes> void Separable(const tool::Matrix& m) const {
        std::vector<int> columns(static_cast<std::size_t>(targetWidth));
        // Takes the nearest source pixel by following the target pixel's centre: with A = 2 and Tx
        // = 0, column 3 reads floor(2 * 3.5) = 7. The range is tested on the double before the
        // cast, and -1 marks columns outside the source, whose target pixels are left untouched.
        for (int x = 0; x < targetWidth; ++x) {
            const double u = std::floor(m.A() * (x + 0.5) + m.Tx());
            columns[static_cast<std::size_t>(x)] =
                u >= 0 && u < sourceWidth ? static_cast<int>(u) : -1;
        }
        for (int r = 0; r < targetHeight; ++r) {
            std::uint8_t* row = TargetRow(r);
            const double v = std::floor(m.D() * (r + 0.5) + m.Ty());
            if (!(v >= 0 && v < sourceHeight))
                continue;
            const std::uint8_t* from = SourceRow(static_cast<int>(v));
            for (int x = 0; x < targetWidth; ++x) {
                const int u = columns[static_cast<std::size_t>(x)];
                if (u < 0)
                    continue;
                if constexpr (Bytes == 0)
                    Put(row, x, from, u);
                else
                    CopyPixel<Bytes>(from + static_cast<std::size_t>(u) * Bytes,
                                     row + static_cast<std::size_t>(x) * Bytes);
            }
        }
    }

    // For rotation or shear, where both source coordinates depend on row and column, so each pixel
    // is mapped separately.
    void General(const tool::Matrix& m) const {
        for (int r = 0; r < targetHeight; ++r) {
            std::uint8_t* row = TargetRow(r);
            for (int x = 0; x < targetWidth; ++x) {
                tool::Coord p(x + 0.5, r + 0.5);
                m.Transform(p);
                const double u = std::floor(p.X), v = std::floor(p.Y);
                if (u >= 0 && u < sourceWidth && v >= 0 && v < sourceHeight)
                    Put(row, x, SourceRow(static_cast<int>(v)), static_cast<int>(u));
            }
        }
    }
};

} // namespace

// Resamples into target, which must not overlap the source and must hold the rows of the size
// TransformedSize gives, at the stride of this depth and options_. Target pixels without a source
// are not written, so the caller has to fill the background first. False means that neither image
// nor target was changed; a size over the limit throws.
bool Image::Transform(Transformation* first, Transformation* second, std::uint8_t* target) {
    const tool::Coord size = area_.GetSize(3);
    if (!data_ || !target || area_.Empty() || !(size.X > 0) || !(size.Y > 0) || width_ == 0 ||
        height_ == 0)
        return false;
    int width = 0, height = 0;
    TransformedSize(first, second, width, height);
    const tool::Box moved = MovedArea(area_, first, second);

    // Target pixel -> target map -> (second, first undone) -> source map -> source pixel.
    tool::Matrix toMap = PixelToMap(moved, width, height, axis_);
    tool::Matrix fromMap = PixelToMap(area_, width_, height_, axis_);
    if (!fromMap.Invert())
        return false;
    tool::Matrix chain = toMap;
    bool affine = true;
    // The image went through first and then second, so second is undone first. Each inverse is
    // multiplied on the left and thus applies after what chain already holds.
    for (Transformation* t : {second, first}) {
        if (!t)
            continue;
        tool::Matrix m;
        // One step without an invertible matrix rules out the combined matrix, and the pixels go
        // through InverseTransform instead.
        if (!t->GetAffine(m) || !m.Invert()) {
            affine = false;
            break;
        }
        chain = m * chain;
    }
    Resample job{data_,
                 stride_,
                 width_,
                 height_,
                 HasFlag(FlagBottomUp),
                 target,
                 StrideOf(width, depth_, options_),
                 width,
                 height,
                 BitsPixel()};
    if (affine) {
        const tool::Matrix m = fromMap * chain;
        // Without cross terms, columns and rows can be looked up separately. This also holds when
        // columns run along Y, because the off-diagonal scales of toMap and fromMap cancel to a
        // diagonal product.
        if (m.B() == 0 && m.C() == 0) {
            switch (job.bits) {
            case 8:
                job.Separable<1>(m);
                break;
            case 24:
                job.Separable<3>(m);
                break;
            case 32:
                job.Separable<4>(m);
                break;
            default:
                job.Separable<0>(m);
                break;
            }
        } else {
            job.General(m);
        }
    } else {
        // Every pixel through the transformations' own inverses; one that cannot be
        // undone stops before anything is written.
        VmCoord probe(moved.CenterX(), moved.CenterY());
        if ((second && !second->InverseTransform(probe)) ||
            (first && !first->InverseTransform(probe)))
            return false;
        for (int r = 0; r < height; ++r) {
            std::uint8_t* row = job.TargetRow(r);
            for (int x = 0; x < width; ++x) {
                tool::Coord p(x + 0.5, r + 0.5);
                toMap.Transform(p);
                VmCoord c(p.X, p.Y);
                // The probe tested only the centre; a single pixel that cannot be undone is
                // skipped and its target bytes stay.
                if ((second && !second->InverseTransform(c)) ||
                    (first && !first->InverseTransform(c)))
                    continue;
                tool::Coord q(c.X(), c.Y());
                fromMap.Transform(q);
                const double u = std::floor(q.X), v = std::floor(q.Y);
                if (u >= 0 && u < width_ && v >= 0 && v < height_)
                    job.Put(row, x, job.SourceRow(static_cast<int>(v)), static_cast<int>(u));
            }
        }
    }
    // The image now describes the target.
    own_.clear();
    own_.shrink_to_fit();
    // The old pixels could be released only now, as job read from them. The image works in the
    // caller's memory from here on, which must outlive that use; flags_ stay valid because target
    // rows were written in the source's order.
    data_ = target;
    width_ = width;
    height_ = height;
    stride_ = StrideOf(width, depth_, options_);
    area_ = moved;
    return true;
}

// Judges by the extension alone, in upper or lower case; Query and Read go by the content instead.
bool Image::KnownFormat(const Path& path, int) {
    std::string ext = path.GetExtension();
    // tolower is undefined for negative values, hence the cast to unsigned char.
    for (char& c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    static const char* const known[] = {"bmp", "dib",  "png", "jpg", "jpeg",
                                        "jpe", "jfif", "tif", "tiff"};
    return std::find(std::begin(known), std::end(known), ext) != std::end(known);
}

} // namespace cairn
