#pragma once

#include <cstdint>
#include <memory>

#include "platform/cairn/box.h"
#include "platform/cairn/path.h"
#include "tarn/base/constants.h"
#include "tarn/base/export.h"
#include "tarn/files/file.h"
#include "tarn/raster/rasterlist.h"

class VmGraph;
class VmPaint;
namespace cairn {
class Transformation;
}

// A file that puts images into the drawing: a list of rasters (usually one image,
// sometimes the tiles of a large one). The file's path is that of the image; the
// image stays in its own file, which the raster file never writes. What the file
// adds is the placement, read from a georeference file beside the image (or in the
// folder of the setting "CrdPath" of section "CONVERT") and saved as a "crd" file.
//
// Georeference files, in the order they are tried, in the "CrdPath" folder first and
// then beside the image: "crd" (written by WriteCrd), the world files "tfw" and "jgw"
// (the centre of the upper-left pixel), "tab" (control points fitted by a Helmert
// transformation), "ini", "ers" and "att". The first that gives an area of extent
// places the image; one that is missing, or gives no extent (a pixel size of 0), is
// passed over. A "tab" file holds only until an "ini", "ers" or "att" file of the
// same pass or any file of the second pass gives an area. Their areas are in the
// image files' east-north order and are turned into the map's axes
// (GetXySystem()).
class TARN_API RmRasterFile : public RmFile {
public:
    static constexpr int TypeRasterFile = tarn::filetype::Raster;
    // Split tiles images larger than this many pixels.
    static constexpr std::int64_t SplitPixels = 36000000;
    // Paint option bits that the file sets and clears.
    static constexpr unsigned int PaintOptionColor = 0x1;
    static constexpr unsigned int PaintOptionRaster = 0x4;

    RmRasterFile();
    RmRasterFile(const RmRasterFile&) = delete;
    RmRasterFile& operator=(const RmRasterFile&) = delete;
    ~RmRasterFile() override;
    static std::unique_ptr<RmRasterFile> Create() { return std::make_unique<RmRasterFile>(); }

    RmRasterList& GetRasters() { return *rasters_; }
    const RmRasterList& GetRasters() const { return *rasters_; }

    // Places the first raster from a georeference file (see above). True when the
    // raster has a proper placement (also for a file without rasters); false when it
    // fell back to one map unit per pixel from the origin or the file's own area.
    bool ReadCrd();
    // The georeference file that the last ReadCrd placed the raster by; empty when none.
    const cairn::Path& GetPlacedBy() const { return placedBy_; }

    // Writes the "crd" file for the file's path and its present area.
    void WriteCrd() const;
    // Writes a "crd" file beside the path (its extension replaced): minimum X, minimum
    // Y, maximum X and maximum Y separated by two spaces, each with the fewest digits
    // that read back to the same number, no line end. Written whole or not at all
    // (atomic replace); Exception "VA_ERROR_FILE_WRITE" when it cannot be written and
    // "VA_ERROR" for an empty area.
    static void WriteCrd(const cairn::Path& path, const tool::Box& area);

    // Replaces the last raster by the chosen quarters (lower left, upper left, lower
    // right, upper right; rows from the bottom) and splits the tiles on into quarters
    // while they are larger than SplitPixels. A cut that fails takes out only the tiles
    // it appended and puts back the raster it was cutting; nothing is thrown.
    void Split(bool lowerLeft, bool upperLeft, bool lowerRight, bool upperRight);
    // Moves every raster's area without resampling the images.
    void TransformArea(cairn::Transformation* transformation);

    tool::Box GetArea(VmGraph* graph) override;
    // Rasters are not read from the element stream.
    void Read(VmInput& in, VmControl* control) override;
    // Ignores the stream and writes the "crd" file (WriteCrd).
    void Write(VmOutput& out, VmControl* control) const override;
    bool WritesOwnFiles() const override { return true; }
    // Paints the rasters; with FlagElementColor two-colour images draw their colour 0
    // in the element colour.
    void Paint(VmPaint* paint) const override;
    unsigned int ItemSize(VmFileVersion version) const override;
    // The base test, and only in the plan view.
    bool ShouldDraw(VmGraph* graph) const override;
    // Resamples every raster's image.
    void Transform(cairn::Transformation* transformation) override;

    unsigned int Amount() const override { return rasters_->Amount(); }
    bool Empty() const override { return rasters_->Amount() == 0; }
    void Clear() override { rasters_->Clear(); }
    std::unique_ptr<RmFile> Clone() const override { return nullptr; }
    void Access(RmAccess*) override {}
    bool Move(RmFile*) override { return false; }
    void SetFields(RmData&, unsigned int, int) override {}
    void Picture(RmMapFile*, VmGraph*) const override {}

private:
    std::unique_ptr<RmRasterList> rasters_;
    cairn::Path placedBy_;
};
