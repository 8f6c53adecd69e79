#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/fellbase/canvaspaint.h"
#include "tarn/base/export.h"

// A painter that writes an SVG document of width x height pixels (the graph's device
// pixels, see VmCanvasPaint) on a background colour. Texts are written as UTF-8:
// bytes that are not UTF-8 become U+FFFD and control characters a blank, so that the
// document is always well-formed XML. A colour whose alpha byte is 0 is taken as
// opaque (ARGB words without alpha are plain RGB).
class TARN_API VmSvgPaint : public VmCanvasPaint {
public:
    VmSvgPaint(VmGraph* graph, int width, int height, std::uint32_t background = 0xFFFFFFFFu);

    // The document with everything drawn so far.
    std::string Document() const;

protected:
    void StrokePolyline(const std::vector<DevicePoint>& points, bool closed, std::uint32_t argb,
                        double width) override;
    void FillPolygon(const std::vector<DevicePoint>& points, std::uint32_t argb) override;
    void Text(DevicePoint at, const std::string& text, double height, double angle,
              std::uint32_t argb, unsigned int align, const VmFont* font) override;

private:
    void AppendPoints(const std::vector<DevicePoint>& points);

    int width_;
    int height_;
    std::uint32_t background_;
    std::string body_;
};

// The text as UTF-8 that any reader takes: UTF-8 kept, other bytes U+FFFD, control
// characters (but tab and line feed) a blank.
TARN_API std::string VmCleanText(const std::string& text);
// The text as well-formed XML character data or attribute value: UTF-8 kept, other
// bytes U+FFFD, control characters (but tab and line feed) a blank, and & < > " '
// escaped.
TARN_API std::string VmXmlText(const std::string& text);
