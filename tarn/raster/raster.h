#pragma once

#include <cstdint>
#include <memory>

#include "platform/cairn/box.h"
#include "platform/cairn/path.h"
#include "platform/fellbase/element.h"
#include "platform/owl/dib.h"
#include "platform/owl/rect.h"
#include "tarn/base/constants.h"
#include "tarn/base/export.h"
#include "tarn/frame/list.h"

class VmGraph;
class VmPaint;
namespace cairn {
class Image;
class Transformation;
} // namespace cairn

// One image placed in the map: a bitmap and the map area it covers. The raster owns
// its bitmap; a raster list owns its rasters through the links.
//
// Map axes follow GetXySystem(): with 0 map X runs along the bitmap's columns and Y
// along its rows; otherwise X runs along the rows (upwards) and Y along the columns.
// Rows are counted from the bottom, as the bitmap stores them.
//
// Rasters are not written to the element stream: Read and Write do nothing and the
// record size is 0; the image stays in its own file.
class TARN_API RmRaster : public VmElement, public VtLink<RmRaster> {
public:
    static constexpr int TypeRaster = tarn::element::Raster;
    // Transformation flags that resampling reads and clears.
    static constexpr unsigned int TransformFlagClear = 0x4000;

    RmRaster();
    RmRaster(const RmRaster&) = delete;
    // Copies the area, the flags and the bitmap: each raster owns a bitmap of its own.
    RmRaster& operator=(const RmRaster& other);
    ~RmRaster() override;

    // A new raster with a blank bitmap of the size and colour count (2, 16, 256, 65536,
    // 16,777,216 or 16,777,217). Exception "VA_ERROR" ("bitmap") for a colour count of
    // 0 and for a bitmap beyond the size limit of owl::TDib.
    static std::unique_ptr<RmRaster> Create(unsigned int width, unsigned int height,
                                            unsigned int colors);
    // A new raster whose bitmap is read from a BMP file; Exception
    // "VA_ERROR_FILE_OPEN" or "VA_ERROR_FILE_FORMAT" when it cannot be read.
    static std::unique_ptr<RmRaster> Create(const cairn::Path& path);
    // A new raster that takes over the bitmap.
    static std::unique_ptr<RmRaster> Create(std::unique_ptr<owl::TDib> dib);
    // A copy of an image of depth Depth1, Depth4, Depth8, Depth24 or Depth32 (others:
    // Exception "VA_ERROR" "bitmap"): the palette masked to 24 bits and the rows, each
    // bounded by the shorter of the two strides.
    static std::unique_ptr<RmRaster> Create(const cairn::Image& image);

    // Computes the row stride from the bit count and the width and sets the row
    // pointer to the first row in memory (last: to the last one). Exception "VA_ERROR"
    // "bitmap" for a bit count other than 1, 4, 8, 16, 24 and 32.
    void Init(bool last);

    owl::TDib* GetDib() { return dib_.get(); }
    const owl::TDib* GetDib() const { return dib_.get(); }
    std::uint8_t* GetRowPointer() const { return row_; }
    std::int32_t GetStride() const { return stride_; }
    int Width() const { return dib_ ? dib_->Width() : 0; }
    int Height() const { return dib_ ? dib_->Height() : 0; }

    // The raster's map area, turned by the graph (RotRect) when one is given.
    tool::Box GetArea(VmGraph* graph) override;
    const tool::Box& Area() const { return area_; }
    void SetArea(const tool::Box& area);
    // Empties the area (and the cached areas of the lists above).
    void InvalidateArea();
    void ExpandArea(double x, double y);

    void Read(VmInput& in, VmControl* control) override;
    void Write(VmOutput& out, VmControl* control) const override;
    unsigned int ItemSize(VmFileVersion version) const override;
    // Draws the bitmap over the area as the paint's graph shows it (VmPaint::Dib).
    void Paint(VmPaint* paint) const override;
    // TransformImage without a second transformation.
    void Transform(cairn::Transformation* transformation) override;

    // A new raster with the pixels inside the rectangle (rows from the bottom), which
    // is clamped to the bitmap and, for 1 and 4 bits, moved left to a byte boundary.
    // Null when the rectangle holds no pixel after clamping.
    std::unique_ptr<RmRaster> CopyPixel(owl::TRect& rect) const;
    // The same for a map box; null when the raster has no area of extent (no pixel
    // size) or the box holds no pixel.
    std::unique_ptr<RmRaster> CopyCoord(const tool::Box& box) const;

    // Resamples the bitmap through the transformations (the second may be null): the
    // new bitmap has the size of the moved area at the present pixel size, each pixel
    // the nearest source pixel. A 16-bit bitmap is resampled as 24 bits. True when it
    // was resampled; false (bitmap and area unchanged) when a transformation cannot
    // be undone or the raster has no area. A failure inside restores the old bitmap
    // and passes the Exception on.
    bool TransformImage(cairn::Transformation* first, cairn::Transformation* second);
    // Moves only the area through the transformation's box operation.
    void TransformArea(cairn::Transformation* transformation);

private:
    std::unique_ptr<owl::TDib> dib_;
    std::uint8_t* row_ = nullptr;
    std::int32_t stride_ = 0;
    tool::Box area_;
};
