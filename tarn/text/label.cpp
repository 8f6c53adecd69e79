/*
 * Turns the labels of points into text points, and attributes with draw data of their own into
 * texts with leader lines, all added to a target map. PictureLabel handles one point: it draws the
 * control data if the graph shows it, then calls LabelToText for the separate attribute texts and
 * the label itself. LabelMap does this for the point list and then for the points of the lines.
 * The returned counts cover the texts only, not leaders or control drawing. Which axis an offset
 * lies on depends on the view and on GetXySystem, hence the swaps.
 */
#include "tarn/text/label.h"

#include <string>
#include <string_view>
#include <utility>

#include "platform/fellbase/geometry.h"
#include "platform/fellbase/paint.h"
#include "platform/fellbase/settcontrol.h"
#include "platform/fellbase/settpoint.h"
#include "tarn/base/constants.h"
#include "tarn/files/mapfile.h"
#include "tarn/lines/line.h"
#include "tarn/lines/linelist.h"
#include "tarn/model/controlattrib.h"
#include "tarn/model/pointlabel.h"
#include "tarn/text/picturecontext.h"
#include "tarn/util/codestring.h"

namespace {

constexpr double kHalfPi = 1.5707963267948966;
// Length of the leader of an attribute text, in map units.
constexpr double kLeader = 4.0;
// Line spacing of multi-line labels, in text heights.
constexpr double kLineSpacing = -1.1;

void Swap(VmCoord& c) {
    const double x = c.X();
    c.SetX(c.Y());
    c.SetY(x);
}

// A vertical factor of 0 is no factor.
double VerticalFactor(const VmGraph& graph) {
    const double factor = graph.GetVerticalFactor();
    return factor == 0 ? 1.0 : factor;
}

// The texts of the attributes that have draw data of their own.
int SeparateTexts(const RmListPoint& point, RmMapFile& target, const VmGraph& graph,
                  const VmSettPoint& settings, const std::string& textCode) {
    const RmCodeLookup* codes = GraphCodeLookup(&graph);
    const unsigned int options = LabelValueOptions(settings, false);
    const std::string code = point.GetString(tarn::field::T3);
    int count = 0;
    std::string shown;
    // The order of the settings entries decides the order of the texts; one entry can match
    // several attributes of the point.
    for (const std::string& entry : settings.attributes) {
        const std::string_view name = LabelAttributeName(entry);
        for (const RmAttrib* a = point.FirstAttrib(); a; a = point.NextAttrib(a)) {
            const VmDrawData* own = a->GetDrawData();
            if (!own || !MatchLabelAttribute(name, a->IdView()))
                continue;
            shown.clear();
            if (!a->GetAttrValue(codes, code, shown, options))
                continue;
            const VmCoord start = point;
            VmCoord end = start;
            end.Move(own->GetAngle(), kLeader, 0.0, 3);
            RmData leader;
            leader.SetString(tarn::field::T3, "920");
            target.GetLines()->Add(RmLine::Create(leader, start, end));

            auto* text = RmPoint::Create(start.Center(end, 7), a->GetString(), 0, tool::Angle(), 0);
            text->SetType(tarn::element::ListPoint);
            text->ClearItemFlag(VmItem::FlagSentinel);
            VmDrawData* draw = text->TextAttribute()->UseDrawData();
            // Size and colour are set here only when there is no text code; angle and alignment
            // are set in both cases.
            if (!textCode.empty()) {
                text->SetString(tarn::field::T3, textCode);
            } else {
                draw->SetFirstSize(settings.textSize);
                draw->SetColorIndex(own->GetColorIndex());
            }
            const double d = own->GetSecondSize() * graph.MmToReal();
            const double t = own->GetAngle().GetDir();
            // A direction above Pi is turned back by half a turn, and the offset from the leader
            // changes its sign with it: 1.5 Pi becomes 0.5 Pi with -d. A direction of exactly Pi
            // stays as it is.
            if (t > tool::Angle::Pi) {
                text->Move(start, end, -d, 0, 3);
                draw->SetAngle(t - tool::Angle::Pi);
            } else {
                text->Move(start, end, d, 0, 3);
                draw->SetAngle(t);
            }
            draw->SetAlign(own->GetAlign());
            target.GetTexts()->Add(text);
            ++count;
        }
    }
    return count;
}

// Builds one text point at the anchor plus the offset, so a caller placing several lines keeps the
// anchor and moves only the offset. The result is a plain pointer that the caller has to hand on
// to a list.
RmPoint* LabelText(const VmCoord& at, std::string_view text, const VmSettPoint& settings,
                   const tool::Angle& angle, unsigned int alignment, const VmCoord& offset,
                   const std::string& textCode) {
    auto* point = RmPoint::Create(at, text, settings.textSize, angle, alignment);
    point->ClearItemFlag(VmItem::FlagHidden);
    point->Set(point->X() + offset.X(), point->Y() + offset.Y());
    point->SetString(tarn::field::T3, textCode);
    point->SetType(tarn::element::ListPoint);
    return point;
}

} // namespace

int LabelToText(const RmListPoint* point, RmMapFile* target, const VmGraph* graph, int options) {
    if (!point || !target || !graph)
        return 0;
    const VmSettPoint* settings = graph->GetSettPoint();
    if (!settings || !LabelWanted(*point, *settings))
        return 0;

    // Worked out once from the point's T3, because the separate texts and the label both carry it.
    std::string textCode = graph->GetTextCode();
    WildCode(textCode, point->GetString(tarn::field::T3));

    int count = 0;
    if (settings->labelOptions & labeloption::Separate)
        count += SeparateTexts(*point, *target, *graph, *settings, textCode);

    const bool section = graph->GetViewKind() == VmGraph::ViewSection;
    const bool upright = settings->alignment == LabelAlignUpright;
    // With o for the offset, g and the angle end up as follows. In a section: (o, 0) with angle
    // zero, or for upright labels (0, o) with kHalfPi, since the second swap undoes the first. In
    // plan: (o, 0) for system 0 and (0, o) for system 1, both with the graph's angle; upright
    // labels get (o, 0) and angle zero in either system.
    VmCoord g(0, settings->GetAlignedOffset(0) * graph->MmToReal(), 0);
    if (section || GetXySystem() == 0)
        Swap(g);
    tool::Angle angle = graph->GetHorAngle();
    if (section) {
        angle = tool::Angle();
        if (upright) {
            Swap(g);
            angle = tool::Angle(kHalfPi);
        }
    } else if (upright) {
        angle = tool::Angle();
        if (GetXySystem() == 1)
            Swap(g);
    }
    // The two special settings become the plain alignments 5 and 9; other values pass through
    // unchanged.
    int alignment = settings->alignment;
    if (alignment == LabelAlignCentre)
        alignment = 5;
    else if (alignment == LabelAlignUpright)
        alignment = 9;
    const auto align = static_cast<unsigned int>(alignment);

    std::string label;
    point->GetLabel(label, graph);
    const VmCoord at = section ? point->GetXY() : VmCoord(*point);

    if ((options & LabelSplitLines) && label.find('|') != std::string::npos) {
        // Text size 2 at scale 500 gives 2 * -1.1 * 500 / 1000 = -1.1, negative because the
        // following lines go down the axis.
        double s = settings->textSize * kLineSpacing * graph->GetScale() / 1000.0;
        // In a section the vertical factor applies to Y, so whichever vector lies on Y is divided
        // by it: g for upright labels, the line step otherwise. With factor 10 a step of -1.1
        // becomes -0.11.
        if (section) {
            if (upright)
                g.Set(g.X() / VerticalFactor(*graph), g.Y() / VerticalFactor(*graph));
            else
                s /= VerticalFactor(*graph);
        }
        VmCoord step(s, 0, 0);
        if (section || GetXySystem() == 0)
            Swap(step);
        // The step is (0, s) in a section; for upright labels the swap and the sign change make it
        // (-s, 0), so that the lines follow each other sideways.
        if (section && upright) {
            Swap(step);
            step.SetX(-step.X());
        }
        int k = 0;
        for (char c : label)
            k += c == '|';
        // For "A|B|C" k is 2, so g moves back by one step and the pieces stand at -1, 0 and +1
        // steps from it; with a single bar nothing moves. The test looks at the setting itself,
        // not at the mapped alignment.
        if (settings->alignment >= 7 && settings->alignment <= 9)
            g.Set(g.X() - (k - 1) * step.X(), g.Y() - (k - 1) * step.Y());
        // A closing bar lets the loop find the last piece like the others. It is added after the
        // counting, so k does not include it.
        label += '|';
        std::size_t start = 0;
        for (std::size_t bar = label.find('|'); bar != std::string::npos;
             start = bar + 1, bar = label.find('|', start)) {
            const std::string_view piece = std::string_view(label).substr(start, bar - start);
            if (!piece.empty()) {
                target->GetTexts()->Add(LabelText(at, piece, *settings, angle, align, g, textCode));
                ++count;
            }
            // Advances for an empty piece too, so "A||B" leaves a blank line between its two
            // texts.
            g.Set(g.X() + step.X(), g.Y() + step.Y());
        }
    } else if (!label.empty()) {
        // Without the split option a '|' stays in the text as it is.
        target->GetTexts()->Add(LabelText(at, label, *settings, angle, align, g, textCode));
        ++count;
    }
    return count;
}

int PictureLabel(const RmListPoint* point, RmMapFile* target, const VmGraph* graph) {
    if (!point || !target || !graph)
        return 0;
    const VmSettControl* control = graph->GetSettControl();
    // Comes before the label test, so control data is drawn also for a point that gets no label.
    if (control && (control->flags & VmSettControl::FlagShow)) {
        RmPictureContext context(target, graph, 0);
        const VmCoord at =
            graph->GetViewKind() == VmGraph::ViewSection ? point->GetXY() : VmCoord(*point);
        DrawControlAttrib(context, *point, at, *control);
    }
    return LabelToText(point, target, graph,
                       graph->HasFlag(VmGraph::FlagOneText) ? 0 : LabelSplitLines);
}

int LabelMap(RmMapFile* map, RmMapFile* target, const VmGraph* graph) {
    // The graph is not tested here; with a null graph PictureLabel returns 0 for each point and so
    // does the sum.
    if (!map || !target)
        return 0;
    int count = 0;
    const RmPointList* points = map->GetPoints();
    for (const RmPoint* p = points->First(); p != points->End(); p = p->GetNext())
        count += PictureLabel(p, target, graph);
    // Leader lines go to the end of the target's line list; walk only the lines
    // that were there before.
    const RmLineList* lines = map->GetLines();
    // Last() is asked only of a list that has lines; for an empty one the null pointer keeps the
    // loop from starting.
    const RmLine* last = lines->First() == lines->End() ? nullptr : lines->Last();
    for (const RmLine* line = lines->First(); last && line != lines->End();
         line = line->GetNext()) {
        for (const RmPoint* p = line->First(); p != line->End(); p = p->GetNext())
            count += PictureLabel(p, target, graph);
        // Tested after the points were handled, so the last line still gets its labels.
        if (line == last)
            break;
    }
    return count;
}
