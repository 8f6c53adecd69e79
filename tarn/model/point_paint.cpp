// Drawing of single points: symbol, settings and text.
#include <string>

#include "platform/cairn/convert.h"
#include "platform/fellbase/paint.h"
#include "platform/fellbase/settpoint.h"
#include "tarn/base/constants.h"
#include "tarn/model/attrib.h"
#include "tarn/model/point.h"

namespace {

// Gives the position in view coordinates; without a graph there is no rotation to apply and the
// map position serves as it is.
VmCoord ViewOf(const VmPaint* paint, const VmCoord& map) {
    const VmGraph* graph = paint->GetGraph();
    return graph ? graph->RotCoord(map) : map;
}

} // namespace

// Only turns the position into view coordinates and leaves the drawing to ScrPaint, so a caller
// that already has view coordinates must call ScrPaint directly or the point is rotated twice.
void RmListPoint::Paint(VmPaint* paint) const {
    if (!paint)
        return;
    if (paint->HasOption(VmPaint::OptionCodedOnly)) {
        const VmGraph* graph = paint->GetGraph();
        // In this mode a point is drawn only if field 2 is filled and the view is not the plan.
        // Otherwise the colour is reset to black and nothing is drawn.
        const bool coded = !IsEmpty(2) && graph && graph->GetViewKind() != VmGraph::ViewPlan;
        if (!coded) {
            paint->SetColor(0xFF000000u);
            return;
        }
    }
    ScrPaint(paint, ViewOf(paint, *this));
}

void RmListPoint::ScrPaint(VmPaint* paint, const VmCoord& view) const {
    if (!paint)
        return;
    const VmGraph* graph = paint->GetGraph();
    if (graph && !graph->GetVisibleArea().Inside(view.X(), view.Y()))
        return;
    const std::string code = GetString(tarn::field::T3);
    // Must come before the display is asked for its size attribute, which depends on the code set
    // last, and is paired with RestoreDrawData at the end.
    paint->SetDrawData(VmPaint::KindPoint, GetDrawData(), code);

    const VmSymbol* symbol = nullptr;
    const VmSymbol* second = nullptr;
    double scale = 1.0;
    if (const VmDisplay* display = graph ? graph->GetDisplay() : nullptr) {
        const std::string name = GetString("_SYMBOL");
        if (!name.empty()) {
            // The first colon splits the name: "A:B" gives the symbols A and B, while plain "A"
            // leaves second null.
            const std::size_t colon = name.find(':');
            symbol = display->GetSymbol(name.substr(0, colon));
            if (colon != std::string::npos)
                second = display->GetSymbol(name.substr(colon + 1));
        }
        // The display names the attribute that sizes the symbols of the code last
        // set; a point without it keeps the plain size.
        const std::string& sizeAttribute = display->GetPointSizeAttribute();
        if (!sizeAttribute.empty() && FindAttribute(sizeAttribute)) {
            // An attribute of 2.5 with a factor of 2 gives a scale of 5; zero or negative products
            // keep 1.0.
            const double value = GetReal(sizeAttribute) * display->GetPointSizeFactor();
            if (value > 0)
                scale = value;
        }
    }
    // Follows SetDrawData so that a colour of the point's own replaces the one set for its code.
    CheckAttrColor(paint);
    paint->ScrSymbolPoint(view, symbol, second, scale);
    paint->RestoreDrawData(VmPaint::KindPoint);
}

void RmListPoint::PaintSett(VmPaint* paint) const {
    // Labels by the settings point are composed by the label classes; a point by
    // itself only shows whether its settings ask for points at all.
    if (!paint || !paint->GetGraph())
        return;
    const VmSettPoint* settings = paint->GetGraph()->GetSettPoint();
    if (!settings || !(settings->flags & VmSettPoint::FlagShowPoints))
        return;
    const VmCoord view = ViewOf(paint, *this);
    if (!paint->GetGraph()->GetVisibleArea().Inside(view.X(), view.Y()))
        return;
    paint->Point(view, settings->flags);
}

bool RmListPoint::PaintText(VmPaint* paint) const {
    if (!paint || HasItemFlag(VmItem::FlagHidden))
        return false;
    const RmAttrib* text = TextAttribute();
    if (!text || !text->GetDrawData())
        return false;
    // A copy, so that the point's colour does not change the attribute's own draw data.
    VmDrawData draw = *text->GetDrawData();
    tool::Color color;
    if (cairn::ConvertColor(color, GetString("_RGB")))
        draw.SetColor(color.GetArgb());
    const VmCoord view = ViewOf(paint, *this);
    paint->String(view, text->GetString(), draw);
    if (IsSelected())
        paint->Selected(view);
    return true;
}

// The result tells whether the attribute exists; a null paint just asks.
bool RmListPoint::CheckAttrColor(VmPaint* paint) const {
    const RmAttrib* rgb = FindAttribute("_RGB");
    if (!rgb)
        return false;
    if (paint)
        paint->SetColor(cairn::ConvertColor(rgb->ValueView()).GetArgb());
    return true;
}
