// Drawing of single points: symbol, settings and text.
#include <string>

#include "platform/cairn/convert.h"
#include "platform/fellbase/context.h"
#include "platform/fellbase/geometry.h"
#include "platform/fellbase/paint.h"
#include "platform/fellbase/settcontrol.h"
#include "platform/fellbase/settpoint.h"
#include "tarn/base/constants.h"
#include "tarn/model/attrib.h"
#include "tarn/model/codelookup.h"
#include "tarn/model/controlattrib.h"
#include "tarn/model/point.h"
#include "tarn/model/pointlabel.h"

namespace {

// Rotates a map coordinate into the view; without a graph there is no rotation and the coordinate
// is used as it is. The paint must not be null, since it is not tested here.
VmCoord ViewOf(const VmPaint* paint, const VmCoord& map) {
    const VmGraph* graph = paint->GetGraph();
    return graph ? graph->RotCoord(map) : map;
}

} // namespace

void RmListPoint::Paint(VmPaint* paint) const {
    if (!paint)
        return;
    if (paint->HasOption(VmPaint::OptionCodedOnly)) {
        const VmGraph* graph = paint->GetGraph();
        const bool coded = !IsEmpty(2) && graph && graph->GetViewKind() != VmGraph::ViewPlan;
        // A point counts as coded only with field 2 filled and in a view other than the plan. Any
        // other point is not drawn, but the paint still gets opaque black as its colour.
        if (!coded) {
            paint->SetColor(0xFF000000u);
            return;
        }
    }
    ScrPaint(paint, ViewOf(paint, *this));
}

// The view coordinate is already rotated, as Paint hands it over. Both early returns come before
// SetDrawData, so that setting and restoring the draw data stay paired; a new return in between
// would have to restore first.
void RmListPoint::ScrPaint(VmPaint* paint, const VmCoord& view) const {
    if (!paint)
        return;
    const VmGraph* graph = paint->GetGraph();
    if (graph && !graph->GetVisibleArea().Inside(view.X(), view.Y()))
        return;
    const std::string code = GetString(tarn::field::T3);
    // The code is handed over before the display is asked for its size attribute below, because
    // that answer depends on the code last set.
    paint->SetDrawData(VmPaint::KindPoint, GetDrawData(), code);

    const VmSymbol* symbol = nullptr;
    const VmSymbol* second = nullptr;
    double scale = 1.0;
    if (const VmDisplay* display = graph ? graph->GetDisplay() : nullptr) {
        const std::string name = GetString("_SYMBOL");
        if (!name.empty()) {
            const std::size_t colon = name.find(':');
            // Without a colon the whole name is taken and the second symbol stays null; "A:B"
            // gives symbol "A" and second symbol "B".
            symbol = display->GetSymbol(name.substr(0, colon));
            if (colon != std::string::npos)
                second = display->GetSymbol(name.substr(colon + 1));
        }
        // The display names the attribute that sizes the symbols of the code last
        // set; a point without it keeps the plain size.
        const std::string& sizeAttribute = display->GetPointSizeAttribute();
        if (!sizeAttribute.empty() && FindAttribute(sizeAttribute)) {
            // An attribute value of 3 with a factor of 0.5 gives scale 1.5; a zero or negative
            // product leaves the scale at 1.0.
            const double value = GetReal(sizeAttribute) * display->GetPointSizeFactor();
            if (value > 0)
                scale = value;
        }
    }
    // Follows SetDrawData so that a "_RGB" colour is the last one set before the symbol is drawn.
    CheckAttrColor(paint);
    paint->ScrSymbolPoint(view, symbol, second, scale);
    paint->RestoreDrawData(VmPaint::KindPoint);
}

void RmListPoint::PaintSett(VmPaint* paint) const {
    if (!paint || !paint->GetGraph())
        return;
    VmGraph* graph = paint->GetGraph();
    const VmSettPoint* settings = graph->GetSettPoint();
    if (!settings || !(settings->flags & VmSettPoint::FlagShowPoints))
        return;
    const bool section = graph->GetViewKind() == VmGraph::ViewSection;
    // The position stays in map coordinates and is rotated only for the drawing calls, because the
    // ends and text places of the leaders are worked out from it in the map.
    const VmCoord at = section ? GetXY() : VmCoord(*this);
    const VmCoord view = ViewOf(paint, at);
    if (!graph->GetVisibleArea().Inside(view.X(), view.Y()))
        return;
    paint->Point(view, settings->flags);
    // The point mark is drawn before this test, so points without a label still show it;
    // everything below, the control attributes included, is left out for them.
    if (!LabelWanted(*this, *settings))
        return;

    // Attributes with draw data of their own: a leader and the text at its middle.
    if (settings->labelOptions & labeloption::Separate) {
        const RmCodeLookup* codes = GraphCodeLookup(graph);
        const unsigned int options = LabelValueOptions(*settings, false);
        const std::string code = GetString(tarn::field::T3);
        std::string shown;
        for (const std::string& entry : settings->attributes) {
            const std::string_view name = LabelAttributeName(entry);
            // Each entry goes through all attributes, since "*" or a prefix can match several. An
            // attribute that two entries match is drawn once for each.
            for (const RmAttrib* a = FirstAttrib(); a; a = NextAttrib(a)) {
                const VmDrawData* own = a->GetDrawData();
                if (!own || !MatchLabelAttribute(name, a->IdView()))
                    continue;
                shown.clear();
                if (!a->GetAttrValue(codes, code, shown, options))
                    continue;
                VmCoord end = at;
                end.Move(own->GetAngle(), 4.0, 0.0, 3);
                paint->Line(ViewOf(paint, at), ViewOf(paint, end));
                const double d = own->GetSecondSize() * graph->MmToReal();
                const double t = own->GetAngle().GetDir();
                VmCoord place = at.Center(end, 7);
                // Works on a copy, so that turning the text leaves the attribute's own draw data
                // as it is.
                VmDrawData draw = *own;
                // A direction past half a turn is turned back by pi, for example from 1.5 pi to
                // 0.5 pi, so that the text does not stand on its head. It then runs against the
                // leader, so the offset changes sign to keep the same side as seen from the text.
                if (t > tool::Angle::Pi) {
                    place.Move(at, end, -d, 0, 3);
                    draw.SetAngle(t - tool::Angle::Pi);
                } else {
                    place.Move(at, end, d, 0, 3);
                }
                paint->String(ViewOf(paint, place), a->GetString(), draw);
            }
        }
    }

    std::string label;
    GetLabel(label, graph);
    // Needed even when the label is empty, because the control attributes at the end are drawn
    // through it.
    RmPaintContext context(paint, 0);
    const double offset = settings->GetAlignedOffset(0);
    if (settings->alignment == LabelAlignUpright) {
        // Angle 0 applies only outside sections and with coordinate system 1; otherwise the text
        // is turned by a quarter. The offset goes into the second component in this branch and
        // into the first in the other.
        const bool flat = !section && GetXySystem() == 1;
        context.SetFont(settings->textSize, tool::Angle(flat ? 0.0 : tool::Angle::Pi / 2));
        if (!label.empty())
            context.StringOffset(at, VmCoord(0, offset, 0), label);
    } else {
        context.SetTextAlign(static_cast<unsigned int>(settings->alignment));
        if (!label.empty())
            context.StringOffset(at, VmCoord(offset, 0, 0), label);
    }
    const VmSettControl* control = graph->GetSettControl();
    if (control && (control->flags & VmSettControl::FlagShow))
        DrawControlAttrib(context, *this, at, *control);
}

bool RmListPoint::PaintText(VmPaint* paint) const {
    if (!paint || HasItemFlag(VmItem::FlagHidden))
        return false;
    const RmAttrib* text = TextAttribute();
    if (!text || !text->GetDrawData())
        return false;
    VmDrawData draw = *text->GetDrawData();
    tool::Color color;
    // A missing or unreadable "_RGB" makes the conversion fail, and the text keeps the colour of
    // its own draw data.
    if (cairn::ConvertColor(color, GetString("_RGB")))
        draw.SetColor(color.GetArgb());
    const VmCoord view = ViewOf(paint, *this);
    paint->String(view, text->GetString(), draw);
    // The selection mark belongs to the text: a selected point that left through one of the
    // returns above gets none from here.
    if (IsSelected())
        paint->Selected(view);
    return true;
}

// The result tells whether the point has the attribute, not whether a colour was set, so a null
// paint can be passed just to ask.
bool RmListPoint::CheckAttrColor(VmPaint* paint) const {
    const RmAttrib* rgb = FindAttribute("_RGB");
    if (!rgb)
        return false;
    if (paint)
        paint->SetColor(cairn::ConvertColor(rgb->ValueView()).GetArgb());
    return true;
}
