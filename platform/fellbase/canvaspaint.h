#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/fellbase/paint.h"
#include "tarn/base/export.h"

// A painter onto a vector canvas (a picture file, a surface of a graphics library):
// it keeps the pen, brush and font, turns view coordinates into device pixels of
// the graph (unrounded), draws symbols, arcs and ellipses as polylines, and leaves
// only three primitives to the device: stroking a polyline, filling a polygon and
// writing a text.
//
// Device pixels: x to the right from the visible extent's minimum X, y downwards
// from its maximum Y, at GetPixelsPerMm / MmToReal pixels per map unit (as
// VmGraph::MousePoint, without rounding). Sizes on the drawing are millimetres and
// become GetPixelsPerMm pixels each. Colours are ARGB words; a draw data's colour
// index goes through the graph's display (the base display's table without one).
class TARN_API VmCanvasPaint : public VmPaint {
public:
    struct DevicePoint {
        double x = 0;
        double y = 0;
    };
    // Line width of a pen whose width is 0 or less, and the least width drawn.
    static constexpr double HairlinePixels = 1.0;

    explicit VmCanvasPaint(VmGraph* graph);

    // The device position of a view position.
    DevicePoint Device(const VmCoord& view) const;
    // Millimetres on the drawing in device pixels.
    double Pixels(double mm) const;
    // The colour of a draw data: its own colour, else its index through the display.
    std::uint32_t ColorOf(const VmDrawData& data) const;

    void SetDrawData(int kind, const VmDrawData* data, const std::string& code) override;
    void SetColor(std::uint32_t argb) override;
    void SetPenIndex(int index, int width) override;
    void RestorePen() override;
    void SetBrush(std::uint32_t argb) override;
    void RestoreBrush() override;
    void SetFont(const VmFont* font, double size, const tool::Angle& angle) override;
    void RestoreFont() override;
    void SymbolPoint(const VmCoord& at, int symbol) override;
    void ScrSymbolPoint(const VmCoord& at, const VmSymbol* symbol, const VmSymbol* second,
                        double scale) override;
    void SymbolLine(const VmCoord& from, const VmCoord& to) override;
    void SymbolArc(const VmCoord& from, const VmCoord& centre, const VmCoord& to) override;
    void Point(const VmCoord& at, unsigned int options) override;
    void MoveTo(const VmCoord& at) override;
    void LineTo(const VmCoord& to) override;
    void Line(const VmCoord& from, const VmCoord& to) override;
    void Region(const VmPixel* pixels, int count) override;
    void String(const VmCoord& at, const std::string& text, const VmDrawData& data) override;
    void Ellipse(const VmCoord& centre, double a, double b, const tool::Angle& angle,
                 int mode) override;
    void Selected(const VmCoord& at) override;
    bool IsCancelled() const override { return false; }

protected:
    // The device's primitives, in device pixels. Width is a line width in pixels.
    virtual void StrokePolyline(const std::vector<DevicePoint>& points, bool closed,
                                std::uint32_t argb, double width) = 0;
    virtual void FillPolygon(const std::vector<DevicePoint>& points, std::uint32_t argb) = 0;
    // A text with its baseline start (align 0), or its alignment point, at the
    // position; height in pixels; angle in radians counterclockwise on the drawing.
    // The font may be null (the device's sans-serif face).
    virtual void Text(DevicePoint at, const std::string& text, double height, double angle,
                      std::uint32_t argb, unsigned int align, const VmFont* font) = 0;

private:
    struct Pen {
        std::uint32_t argb = 0xFF000000u;
        double width = HairlinePixels;
    };
    struct Font {
        const VmFont* font = nullptr;
        double size = 2.5;
        double angle = 0;
    };
    // A polyline of the pen or of the line draw data.
    void Stroke(const std::vector<DevicePoint>& points, bool closed, const Pen& pen);
    Pen LinePen() const;

    Pen pen_;
    std::vector<Pen> savedPens_;
    std::uint32_t brush_ = 0xFF808080u;
    std::vector<std::uint32_t> savedBrushes_;
    Font font_;
    std::vector<Font> savedFonts_;
    DevicePoint current_;
    int lastArea_ = 0;
};
