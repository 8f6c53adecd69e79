#pragma once

#include <string>

#include "platform/cairn/angle.h"
#include "platform/cairn/flag.h"
#include "platform/fellbase/coord.h"
#include "tarn/base/export.h"

class VmGraph;
class VmPaint;

// A drawing context: the calls through which drawing code places lines, symbols and
// texts. Positions are map coordinates; the context turns them into the view
// (RmPaintContext, on the screen) or into map elements (the picture context). The
// graph is not owned and gives the settings point, the display and the view.
class TARN_API RmContext : public tool::Flag<unsigned int, 0> {
public:
    RmContext(const VmGraph* graph, unsigned int flags);
    RmContext(const RmContext&) = default;
    RmContext& operator=(const RmContext&) = default;
    virtual ~RmContext() = default;

    const VmGraph* GetGraph() const { return graph_; }

    // A text with its code, size (millimetres, 0: the default), colour index (0: the
    // default), alignment and angle.
    virtual void String(const VmCoord& at, const std::string& text, const std::string& code,
                        double size, int colorIndex, unsigned int alignment,
                        const tool::Angle& angle) = 0;
    // A label text moved by offset (millimetres on the drawing, in the view's axes).
    virtual void StringOffset(const VmCoord& at, const VmCoord& offset,
                              const std::string& text) = 0;
    // A label with the settings point's text size; alignment 0 takes the settings
    // point's own.
    virtual void Label(const VmCoord& at, const std::string& text, const std::string& code,
                       unsigned int alignment, const tool::Angle& angle) = 0;
    // The angle of the next symbols: at b between a and c, along a->b, or along the
    // tangent of the arc around centre at point.
    virtual void SymbolAnglePoint(const VmCoord& a, const VmCoord& b, const VmCoord& c) = 0;
    virtual void SymbolAngleLine(const VmCoord& a, const VmCoord& b) = 0;
    virtual void SymbolAngleArc(const VmCoord& centre, const VmCoord& point) = 0;
    // A symbol of the code (empty: the source's T3) for the source point (may be
    // null only where the context says so); options 0x4 and 0x8 pick the halves of a
    // split symbol.
    virtual void Symbol(const VmCoord& at, const std::string& code, const VmPoint* source,
                        int options) = 0;
    // A line of the code from at; ContinueLine adds positions, EndLine closes it.
    virtual void StartLine(const VmCoord& at, const std::string& code, int mode, int width) = 0;
    virtual void ContinueLine(const VmCoord& at) = 0;
    virtual void EndLine(int mode) = 0;

    // A line of two positions.
    void AddLine(const VmCoord& from, const VmCoord& to, const std::string& code);
    // An arrow head at tip pointing along direction (in the map), size millimetres.
    void Arrow(const VmCoord& tip, const tool::Angle& direction, double size,
               const std::string& code);

private:
    const VmGraph* graph_;
};

// The drawing context of the screen: draws through a painter (not owned).
class TARN_API RmPaintContext : public RmContext {
public:
    RmPaintContext(VmPaint* paint, unsigned int flags);

    VmPaint* GetPaint() const { return paint_; }

    void String(const VmCoord& at, const std::string& text, const std::string& code, double size,
                int colorIndex, unsigned int alignment, const tool::Angle& angle) override;
    void StringOffset(const VmCoord& at, const VmCoord& offset, const std::string& text) override;
    void Label(const VmCoord& at, const std::string& text, const std::string& code,
               unsigned int alignment, const tool::Angle& angle) override;
    void SymbolAnglePoint(const VmCoord& a, const VmCoord& b, const VmCoord& c) override;
    void SymbolAngleLine(const VmCoord& a, const VmCoord& b) override;
    void SymbolAngleArc(const VmCoord& centre, const VmCoord& point) override;
    // The code's symbol from the graph's display (a dot without one) at the symbol
    // angle; of a split symbol ("first:second") options 0x4 draw the first half
    // only, 0x8 the second, anything else both.
    void Symbol(const VmCoord& at, const std::string& code, const VmPoint* source,
                int options) override;
    static constexpr int SymbolFirstHalf = 0x4;
    static constexpr int SymbolSecondHalf = 0x8;
    void StartLine(const VmCoord& at, const std::string& code, int mode, int width) override;
    void ContinueLine(const VmCoord& at) override;
    void EndLine(int mode) override;

    const tool::Angle& GetSymbolAngle() const { return symbolAngle_; }
    // Text alignment of StringOffset (the painter's text alignment).
    unsigned int GetTextAlign() const { return textAlign_; }
    void SetTextAlign(unsigned int align) { textAlign_ = align; }
    // Size (millimetres, 0: the painter's) and angle of StringOffset's font.
    void SetFont(double size, const tool::Angle& angle) { fontSize_ = size, fontAngle_ = angle; }

private:
    VmPaint* paint_;
    tool::Angle symbolAngle_;
    bool lineOpen_ = false;
    VmCoord last_;
    unsigned int textAlign_ = 0;
    double fontSize_ = 0;
    tool::Angle fontAngle_;
};
