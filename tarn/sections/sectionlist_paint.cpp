// Drawing of a section list: the alignment through the sections, the ticks of the
// stations and the chainage labels; the same as map elements for Picture.
#include <memory>
#include <string>

#include "platform/fellbase/geometry.h"
#include "platform/fellbase/paint.h"
#include "platform/fellbase/settpoint.h"
#include "tarn/files/mapfile.h"
#include "tarn/lines/line.h"
#include "tarn/sections/sectionlist.h"

namespace {

// Label kind bit and settings flag with which a view labels chainages.
constexpr unsigned int kLabelChainage = 512;
constexpr unsigned int kLabelFlag = 0x1;
// Alignments of the chainage label of a station and of any other section.
constexpr unsigned int kAlignStation = 9;
constexpr unsigned int kAlignOther = 7;
// Millimetres between the label offset of the settings and the label.
constexpr double kLabelGap = 0.5;

// A null graph leaves the map position as it is, so Paint can project each point without testing
// for a view.
VmCoord ViewOf(const VmGraph* graph, const VmCoord& map) {
    return graph ? graph->RotCoord(map) : map;
}

// Starts from the section's X and Y and goes TickLength along its direction in map units, so
// unlike a label's distance the tick's length does not follow the view's scale.
VmCoord TickEnd(const RmSection& s) {
    VmCoord end(s.X(), s.Y());
    end.Move(s.GetDirection(), RmSectionList::TickLength);
    return end;
}

// A chainage label: its text, map position, angle and alignment.
struct Label {
    std::string text;
    VmCoord at;
    tool::Angle angle;
    unsigned int align = 0;
    double size = 0;
};

// The settings that label chainages in this view; null when the view does not.
const VmSettPoint* LabelSettings(const VmGraph* graph) {
    // A non-null result also means that graph is non-null; Paint and Picture rely on this when
    // they dereference graph for MakeLabel.
    if (!graph || (graph->GetViewKind() != VmGraph::ViewPlan && !graph->Is3dAbove()))
        return nullptr;
    const VmSettPoint* sett = graph->GetSettPoint();
    if (!sett || !(sett->labelKind & kLabelChainage) || !(sett->flags & kLabelFlag))
        return nullptr;
    return sett;
}

Label MakeLabel(const RmSection& s, const VmSettPoint& sett, const VmGraph& graph) {
    Label label;
    label.text = RmSectionList::ChainageLabel(s.GetA(), sett.decimals);
    const bool station = s.GetType() == RmSection::TypeSection;
    // The settings give millimetres, which MmToReal turns into map units: an alignedOffset of 2 at
    // 0.5 units per millimetre gives (2 + 0.5) * 0.5 = 1.25. A station's label goes 1.25 along the
    // section's direction, the side its tick is on; any other section's goes to -1.25, the
    // opposite side.
    double distance = (sett.alignedOffset + kLabelGap) * graph.MmToReal();
    if (!station)
        distance = -distance;
    label.at = VmCoord(s.X(), s.Y());
    label.at.Move(s.GetDirection(), distance);
    label.angle = GetXySystem() == 1 ? s.GetDirection() : -s.GetDirection();
    label.align = station ? kAlignStation : kAlignOther;
    label.size = sett.textSize;
    return label;
}

} // namespace

// Works in two passes: the chords and ticks under the line draw data named by the sentinel's T3,
// then each section with its label, so that these are drawn after the lines.
void RmSectionList::Paint(VmPaint* paint) const {
    if (!paint)
        return;
    VmGraph* graph = paint->GetGraph();
    if (!ShouldDraw(graph))
        return;
    const std::string code = End()->GetString(tarn::field::T3);
    paint->SetDrawData(VmPaint::KindLine, nullptr, code);
    // The second test stops at the last section, whose next is the sentinel, so four sections give
    // three chords. The first test covers the empty list, where First() is already the sentinel.
    for (const RmSection* s = First(); s != End() && s->GetNext() != End(); s = s->GetNext())
        paint->SymbolLine(ViewOf(graph, *s), ViewOf(graph, *s->GetNext()));
    if (code == TickDrawCode) {
        for (const RmSection* s = First(); s != End(); s = s->GetNext())
            if (s->GetType() == RmSection::TypeSection)
                paint->SymbolLine(ViewOf(graph, *s), ViewOf(graph, TickEnd(*s)));
    }
    // Restored before the second pass, so that the sections do not draw with the alignment's line
    // data and a cancelled paint can return from the loop with nothing left to undo.
    paint->RestoreDrawData(VmPaint::KindLine);

    const VmSettPoint* sett = LabelSettings(graph);
    for (const RmSection* s = First(); s != End(); s = s->GetNext()) {
        if (paint->IsCancelled())
            return;
        s->Paint(paint);
        // A chainage label takes the place of the section's own PaintSett drawing; a section never
        // gets both.
        if (!sett) {
            s->PaintSett(paint);
            continue;
        }
        const Label label = MakeLabel(*s, *sett, *graph);
        VmDrawData data = VmDrawData::Default();
        data.SetFirstSize(label.size);
        data.SetSecondSize(label.size);
        data.SetAngle(label.angle);
        data.SetAlign(label.align);
        paint->String(ViewOf(graph, label.at), label.text, data);
    }
}

// The elements keep map coordinates and do not pass through ViewOf; graph only decides whether
// there are labels and how far they stand from their sections.
void RmSectionList::Picture(RmMapFile* target, VmGraph* graph) const {
    if (!target)
        return;
    // The line takes its data from the sentinel, which holds the list's number and code. An empty
    // list leaves it without points, and it is then freed here instead of being added to the
    // target.
    auto alignment = std::make_unique<RmLine>(*End(), static_cast<char>(RmLine::TypeLine));
    for (const RmSection* s = First(); s != End(); s = s->GetNext())
        alignment->Add(new RmPoint(*s, RmListPoint::TypeLinePoint));
    alignment->RemoveDuplicates(RmData::MaskAllFields);
    if (alignment->Amount() > 0)
        target->GetLines()->Add(alignment.release());

    // Ticks are made here whatever the sentinel's T3 is, while Paint draws them only for
    // TickDrawCode.
    for (const RmSection* s = First(); s != End(); s = s->GetNext()) {
        if (s->GetType() != RmSection::TypeSection)
            continue;
        RmData data(*s);
        // Changed on a copy, so the section keeps its own T2 while the tick and its two points
        // carry the section's T4 there.
        data.SetString(tarn::field::T2, s->GetString(tarn::field::T4));
        auto tick = std::make_unique<RmLine>(data, static_cast<char>(RmLine::TypeLine));
        auto* from = new RmPoint(VmCoord(s->X(), s->Y()), RmListPoint::TypeLinePoint);
        tick->Add(from);
        from->SetFields(data, RmLine::MaskLineFields);
        // Set after SetFields, so that a T4 copied from data cannot replace the point's number
        // within the tick, "1" at the station and "2" at the far end.
        from->SetString(tarn::field::T4, "1");
        auto* to = new RmPoint(TickEnd(*s), RmListPoint::TypeLinePoint);
        tick->Add(to);
        to->SetFields(data, RmLine::MaskLineFields);
        to->SetString(tarn::field::T4, "2");
        target->GetLines()->Add(tick.release());
    }

    const VmSettPoint* sett = LabelSettings(graph);
    if (!sett)
        return;
    for (const RmSection* s = First(); s != End(); s = s->GetNext()) {
        const Label label = MakeLabel(*s, *sett, *graph);
        target->GetTexts()->Add(
            new RmPoint(label.at, label.text, label.size, label.angle, label.align));
    }
    target->Invalidate();
}
