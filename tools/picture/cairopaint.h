#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/fellbase/canvaspaint.h"

// A painter onto a Cairo surface: a PNG picture of width x height pixels, or a PDF
// document with pages of that many points. The library's own drawing code paints
// through it as through any painter; Bytes gives the finished file.
class VmCairoPaint : public VmCanvasPaint {
public:
    enum class Format { Png, Pdf };

    // Throws Exception "VA_ERROR_FILE_WRITE" when Cairo cannot make the surface.
    VmCairoPaint(VmGraph* graph, Format format, int width, int height,
                 std::uint32_t background = 0xFFFFFFFFu);
    ~VmCairoPaint() override;
    VmCairoPaint(const VmCairoPaint&) = delete;
    VmCairoPaint& operator=(const VmCairoPaint&) = delete;

    // Ends the page and starts a new one on the background (PDF); a picture has one
    // page only, so for PNG nothing happens.
    void NextPage();
    // Finishes the drawing and gives the file's bytes; drawing afterwards is not
    // possible. Throws Exception "VA_ERROR_FILE_WRITE" when Cairo reports an error.
    std::string Bytes();

protected:
    void StrokePolyline(const std::vector<DevicePoint>& points, bool closed, std::uint32_t argb,
                        double width) override;
    void FillPolygon(const std::vector<DevicePoint>& points, std::uint32_t argb) override;
    void Text(DevicePoint at, const std::string& text, double height, double angle,
              std::uint32_t argb, unsigned int align, const VmFont* font) override;

private:
    struct Surface;
    void Clear();

    Format format_;
    std::uint32_t background_;
    std::unique_ptr<Surface> surface_;
};

// The size of a PNG picture and the number of its pixels that differ from the
// colour (ARGB); false when the bytes are not a PNG picture Cairo can read.
bool VmCountPngPixels(const std::string& png, std::uint32_t background, int& width, int& height,
                      long& differing);
