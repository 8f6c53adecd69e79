#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/cairn/angle.h"
#include "platform/cairn/box.h"
#include "platform/fellbase/coord.h"
#include "platform/fellbase/drawdata.h"
#include "tarn/base/export.h"

namespace owl {
class TDib;
}

class VmDisplay;
class VmFont;
class VmSettControl;
class VmSettPoint;
class VmSymbol;

// A pixel position of a view.
struct TARN_API VmPixel {
    int x = 0;
    int y = 0;
    bool operator==(const VmPixel&) const = default;
};

// A view onto the model: its kind, rotation, visible extent, scale and the display
// and settings point it draws with (neither owned).
//
// View coordinates: RotCoord turns a map coordinate into the view. Without rotation
// (view flags & 3 clear) that is the identity. With rotation the position is turned
// about the rotation origin by minus the horizontal angle, so that a map direction
// equal to the horizontal angle points along the view's x axis; when GetXySystem()
// is 1 (map X up, Y to the right) X and Y are also exchanged into screen order, which
// mirrors: callers toggle arc senses then.
class TARN_API VmGraph {
public:
    static constexpr int ViewPlan = 1;
    static constexpr int ViewSection = 4;
    static constexpr unsigned int ViewRotate = 0x3;
    static constexpr unsigned int FlagMarkedOnly = 0x2;
    static constexpr unsigned int FlagActiveFile = 0x20;
    static constexpr unsigned int FlagOneText = 0x4000;

    VmGraph() = default;
    VmGraph(const VmGraph&) = default;
    VmGraph& operator=(const VmGraph&) = default;
    virtual ~VmGraph() = default;

    int GetViewKind() const { return viewKind_; }
    void SetViewKind(int kind) { viewKind_ = kind; }
    unsigned int GetViewFlags() const { return viewFlags_; }
    void SetViewFlags(unsigned int flags) { viewFlags_ = flags; }
    bool Rotates() const { return (viewFlags_ & ViewRotate) != 0; }
    unsigned int GetFlags() const { return flags_; }
    void SetFlags(unsigned int flags) { flags_ = flags; }
    bool HasFlag(unsigned int flag) const { return (flags_ & flag) != 0; }
    int GetZoomKind() const { return zoomKind_; }
    void SetZoomKind(int kind) { zoomKind_ = kind; }
    bool Is3dAbove() const { return is3dAbove_; }
    void Set3dAbove(bool above) { is3dAbove_ = above; }
    // Shows the two radii of arcs (drawn outside plan views).
    bool GetArcRadius() const { return arcRadius_; }
    void SetArcRadius(bool on) { arcRadius_ = on; }

    const tool::Angle& GetHorAngle() const { return horAngle_; }
    void SetRotation(const tool::Angle& horAngle, double originX = 0, double originY = 0);
    VmCoord RotCoord(const VmCoord& map) const;
    // The inverse of RotCoord: a view position back to the map.
    VmCoord RotMouse(const VmCoord& view) const;
    // The view extent of a map extent: the box around its four turned corners. An
    // empty box stays empty.
    tool::Box RotRect(const tool::Box& map) const;

    // Visible extent in view coordinates; also the area that MousePoint maps to pixels.
    const tool::Box& GetVisibleArea() const { return visible_; }
    void SetVisibleArea(const tool::Box& box) { visible_ = box; }
    // Scale denominator (1000 = 1:1000) and the device resolution.
    double GetScale() const { return scale_; }
    void SetScale(double denominator) { scale_ = denominator; }
    double GetPixelsPerMm() const { return pixelsPerMm_; }
    void SetPixelsPerMm(double pixels) { pixelsPerMm_ = pixels; }
    // Millimetres on the drawing in pixels.
    double GetPixelValue(double mm) const { return mm * pixelsPerMm_; }
    // Map units per millimetre on the drawing, and millimetres in map units.
    double MmToReal() const { return scale_ / 1000.0; }
    double GetMetricValue(double mm) const { return mm * MmToReal(); }
    // Pixel of a view position: x to the right from the visible extent's minimum X,
    // y downwards from its maximum Y, rounded to the nearest pixel.
    VmPixel MousePoint(const VmCoord& view) const;
    // Circles with a smaller radius (map units) are drawn as points.
    double GetMinCircleRadius() const { return GetMetricValue(0.5); }

    double GetVerticalFactor() const { return verticalFactor_; }
    void SetVerticalFactor(double factor) { verticalFactor_ = factor; }
    // The enlargement of error ellipses: their semi-axes (map units, often
    // millimetres on the ground) are drawn this many times larger.
    double GetEllipseFactor() const { return ellipseFactor_; }
    void SetEllipseFactor(double factor) { ellipseFactor_ = factor; }
    const std::string& GetTextCode() const { return textCode_; }
    void SetTextCode(const std::string& code) { textCode_ = code; }

    VmDisplay* GetDisplay() const { return display_; }
    void SetDisplay(VmDisplay* display) { display_ = display; }
    VmSettPoint* GetSettPoint() const { return settPoint_; }
    void SetSettPoint(VmSettPoint* settPoint) { settPoint_ = settPoint; }

    // The plot settings: the paper's name and its width and height in millimetres
    // (the scale denominator is GetScale).
    const std::string& GetPaperName() const { return paperName_; }
    double GetPaperWidth() const { return paperWidth_; }
    double GetPaperHeight() const { return paperHeight_; }
    void SetPaper(const std::string& name, double width, double height) {
        paperName_ = name, paperWidth_ = width, paperHeight_ = height;
    }
    // The control settings: how deviations of surveyed points are drawn (not owned;
    // null draws none).
    const VmSettControl* GetSettControl() const { return settControl_; }
    void SetSettControl(const VmSettControl* settControl) { settControl_ = settControl; }
    // The angle of a symbol set at b between the view positions a and c: the
    // direction of the bisector's normal, i.e. the mean of the directions a->b and
    // b->c (a symbol follows the line through its point); a or c on b gives the
    // direction of the other leg.
    tool::Angle SymbolAngle(const VmCoord& a, const VmCoord& b, const VmCoord& c) const;
    // The direction of a->b in the view.
    tool::Angle SymbolAngle(const VmCoord& a, const VmCoord& b) const;

private:
    int viewKind_ = ViewPlan;
    unsigned int viewFlags_ = 0;
    unsigned int flags_ = 0;
    int zoomKind_ = 0;
    bool is3dAbove_ = false;
    bool arcRadius_ = false;
    tool::Angle horAngle_;
    double originX_ = 0, originY_ = 0;
    tool::Box visible_{0, 0, 100, 100};
    double scale_ = 1000;
    double pixelsPerMm_ = 4;
    double verticalFactor_ = 1;
    double ellipseFactor_ = 1;
    std::string textCode_;
    VmDisplay* display_ = nullptr;
    VmSettPoint* settPoint_ = nullptr;
    std::string paperName_;
    double paperWidth_ = 0, paperHeight_ = 0;
    const VmSettControl* settControl_ = nullptr;
};

// The painter: draws into a view. Positions are view coordinates (after
// VmGraph::RotCoord), sizes millimetres on the drawing.
//
// The painter keeps a current draw data per kind (1 point, 2 line, 64 area by T3,
// 128 area by T1). SetDrawData with a draw data uses it; with none it asks the
// graph's display for the code's draw data (SetDraw), and without one keeps the
// default. RestoreDrawData goes back to what was current before the last SetDrawData
// of that kind. The base class keeps that state and the options; the drawing
// itself is the derived painter's.
class TARN_API VmPaint {
public:
    static constexpr int KindPoint = 1;
    static constexpr int KindLine = 2;
    static constexpr int KindArea = 64;
    static constexpr int KindAreaT1 = 128;
    // Painter option: only coded points in views other than the plan view.
    static constexpr unsigned int OptionCodedOnly = 0x40000;

    explicit VmPaint(VmGraph* graph) : graph_(graph) {}
    VmPaint(const VmPaint&) = delete;
    VmPaint& operator=(const VmPaint&) = delete;
    virtual ~VmPaint() = default;

    VmGraph* GetGraph() const { return graph_; }
    unsigned int GetOptions() const { return options_; }
    void SetOptions(unsigned int options) { options_ = options; }
    bool HasOption(unsigned int option) const { return (options_ & option) != 0; }

    virtual void SetDrawData(int kind, const VmDrawData* data, const std::string& code);
    virtual void RestoreDrawData(int kind);
    // The current draw data of a kind (the default while none was set).
    const VmDrawData& GetDrawData(int kind) const;

    // Pens, brushes and fonts.
    virtual void SetColor(std::uint32_t argb) = 0;
    virtual void SetPenIndex(int index, int width) = 0;
    virtual void RestorePen() = 0;
    virtual void SetBrush(std::uint32_t argb) = 0;
    virtual void RestoreBrush() = 0;
    virtual void SetFont(const VmFont* font, double size, const tool::Angle& angle) = 0;
    virtual void RestoreFont() = 0;

    // Symbols. SymbolPoint draws a symbol by number; ScrSymbolPoint draws the given
    // symbol (and a second one, for split symbols) with the current point draw data,
    // its size times the scale.
    virtual void SymbolPoint(const VmCoord& at, int symbol) = 0;
    virtual void ScrSymbolPoint(const VmCoord& at, const VmSymbol* symbol, const VmSymbol* second,
                                double scale) = 0;
    // Pieces of a line with the current line draw data (pattern and width).
    virtual void SymbolLine(const VmCoord& from, const VmCoord& to) = 0;
    // The arc around the centre from `from` to `to`, in the centre's arc sense.
    virtual void SymbolArc(const VmCoord& from, const VmCoord& centre, const VmCoord& to) = 0;

    // Plain primitives with the current pen.
    virtual void Point(const VmCoord& at, unsigned int options) = 0;
    virtual void MoveTo(const VmCoord& at) = 0;
    virtual void LineTo(const VmCoord& to) = 0;
    virtual void Line(const VmCoord& from, const VmCoord& to) = 0;
    // A filled polygon of pixels with the current area draw data.
    virtual void Region(const VmPixel* pixels, int count) = 0;
    virtual void String(const VmCoord& at, const std::string& text, const VmDrawData& data) = 0;
    // Ellipse with semi-axes a and b (map units) turned by the angle; mode as the
    // caller names it.
    virtual void Ellipse(const VmCoord& centre, double a, double b, const tool::Angle& angle,
                         int mode) = 0;
    // Marks a selected element at a position.
    virtual void Selected(const VmCoord& at) = 0;
    // Draws the bitmap stretched over the view box (view coordinates). A painter of a
    // device without images draws nothing; a two-colour bitmap is drawn with its own
    // two palette colours (the caller recolours it for one-colour drawing).
    virtual void Dib(const tool::Box& area, const owl::TDib& dib);

    // The user asked to stop drawing.
    virtual bool IsCancelled() const = 0;

private:
    struct Slot {
        int kind;
        VmDrawData data;
    };
    VmDrawData* Current(int kind);

    VmGraph* graph_;
    unsigned int options_ = 0;
    std::vector<Slot> current_;
    std::vector<Slot> saved_;
};

// A painter that draws nothing and writes every call as one line of text, so that
// tests can see what was drawn. Numbers are written with 3 decimals, e.g.
//   "SymbolLine 0.000 0.000 10.000 0.000"
//   "SetDrawData 2 code=9072 colour=3 angle=0.000 size=2.500"
class TARN_API VmRecordingPaint : public VmPaint {
public:
    explicit VmRecordingPaint(VmGraph* graph) : VmPaint(graph) {}

    const std::vector<std::string>& Calls() const { return calls_; }
    void ClearCalls() { calls_.clear(); }
    // Number of recorded calls whose text starts with the prefix.
    int Count(const std::string& prefix) const;
    // After that many further calls IsCancelled answers true (negative: never).
    void CancelAfter(int calls) { cancelAfter_ = calls; }

    void SetDrawData(int kind, const VmDrawData* data, const std::string& code) override;
    void RestoreDrawData(int kind) override;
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
    // "Dib 0.000 0.000 10.000 20.000 4x8 bits=8 colour0=00FF00"
    void Dib(const tool::Box& area, const owl::TDib& dib) override;
    bool IsCancelled() const override;

private:
    void Record(std::string call);

    std::vector<std::string> calls_;
    int cancelAfter_ = -1;
};
