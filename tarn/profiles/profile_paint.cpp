// Drawing of a profile and its segment labels.
#include <cctype>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/cairn/convert.h"
#include "platform/fellbase/drawdata.h"
#include "platform/fellbase/paint.h"
#include "platform/fellbase/settpoint.h"
#include "tarn/files/mapfile.h"
#include "tarn/lines/line.h"
#include "tarn/profiles/profile.h"

namespace {

// A run or slope no larger than this counts as zero, so that SegmentLabel does not divide by it.
constexpr double kTolerance = VmCoord::Tolerance;
// View kinds that show segment labels beside the section view.
constexpr int kViewProfile = 2;
// A labelled segment is longer on the drawing than this many text heights.
constexpr double kLabelLengths = 3.0;
// The cap is applied after each digit, so a long run of digits in a code cannot overflow the int:
// 20 followed by a 9 gives 209, cut back to 20.
constexpr int kMaxDecimals = 20;

// The keyword at the start of the code, without regard to case.
bool StartsWith(std::string_view code, std::string_view keyword) {
    // Without this a code shorter than the keyword would be indexed past its end.
    if (code.size() < keyword.size())
        return false;
    // Just the code is upper-cased, so the keyword has to be passed in capitals to match.
    for (std::size_t i = 0; i < keyword.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(code[i])) != keyword[i])
            return false;
    return true;
}

// The number of decimals that follows the keyword somewhere in the rest of the code.
int Decimals(std::string_view rest, int fallback) {
    // The first run of digits counts, whatever stands before it: ":3" gives 3, and " 1:20" gives
    // 1.
    for (std::size_t i = 0; i < rest.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(rest[i])))
            continue;
        int n = 0;
        for (; i < rest.size() && std::isdigit(static_cast<unsigned char>(rest[i])); ++i)
            n = std::min(n * 10 + (rest[i] - '0'), kMaxDecimals);
        return n;
    }
    return fallback;
}

// "%0.*lf" and the like, bounded whatever the value.
std::string Format(const char* format, int decimals, double value) {
    // The largest double prints 309 digits before the point; with 20 decimals, a sign and the few
    // characters around it, that still fits.
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, format, decimals, value);
    return buffer;
}

// True also promises that the graph and its sett point exist; Paint relies on this and uses both
// without a further test.
bool ShowsLabels(const VmGraph* graph) {
    if (!graph)
        return false;
    const int kind = graph->GetViewKind();
    if (kind != VmGraph::ViewSection && kind != kViewProfile)
        return false;
    const VmSettPoint* sett = graph->GetSettPoint();
    return sett && (sett->labelSwitches & RmProfile::SwitchLabels);
}

// A segment label: its text, middle and angle in view coordinates.
struct Label {
    std::string text;
    VmCoord at;
    tool::Angle angle;
};

} // namespace

// False means that the code does not start with '#', and text is then left as it was. A keyword
// has to follow the '#' directly, and its options are searched for in what comes after it.
bool RmProfile::SegmentLabel(std::string_view code, const RmAZPoint& from, const RmAZPoint& to,
                             std::string& text) {
    if (code.empty() || code[0] != '#')
        return false;
    const double da = to.GetA() - from.GetA();
    const double dz = to.Z() - from.Z();
    if (StartsWith(code, "#SLOPE")) {
        const std::string_view rest = code.substr(6);
        const int n = Decimals(rest, 2);
        // A vertical segment has no finite slope, so it gets a fixed mark and the division below
        // is not reached.
        if (std::fabs(da) <= kTolerance) {
            text = "***";
            return true;
        }
        // Rise over run, with its sign. A run of 10 and a rise of 2 give 0.2, shown as "0.20",
        // "20.00 %" or "1:5.00"; a run of 2 and a rise of 10 give "5.00:1". A level segment, where
        // 1 / s would be infinite, comes out as "0.00:1".
        const double s = dz / da;
        // The colon is looked for first, so a code with both ':' and '%' gives a ratio.
        if (rest.find(':') != std::string_view::npos) {
            // Flatter than 45 degrees: 1 to the run per unit of rise.
            if (std::fabs(dz) < std::fabs(da) && std::fabs(s) > kTolerance)
                text = Format("1:%0.*lf", n, 1 / s);
            else
                text = Format("%0.*lf:1", n, s);
        } else if (rest.find('%') != std::string_view::npos) {
            text = Format("%0.*lf %%", n, 100 * s);
        } else {
            text = Format("%0.*lf", n, s);
        }
        return true;
    }
    // The length is taken from A and Z, and B plays no part: differences of 3 and 4 give "5.000".
    if (StartsWith(code, "#DXY")) {
        text = Format("%0.*lf", Decimals(code.substr(4), 3), std::hypot(da, dz));
        return true;
    }
    if (StartsWith(code, "#DZ")) {
        // The height difference of the segment.
        text = Format("%0.*lf", Decimals(code.substr(3), 3), dz);
        return true;
    }
    // The text keeps its own case, as "#Rock" gives "Rock"; a lone "#" gives an empty text and
    // still returns true.
    text = std::string(code.substr(1));
    return true;
}

// The end item holds the profile's own data, and its T1 picks the path: free points are drawn one
// by one and the method returns, while any other code draws the line first and then the labels
// over it.
void RmProfile::Paint(VmPaint* paint) const {
    if (!paint || HasItemFlag(FlagHidden) || count_ == 0)
        return;
    VmGraph* graph = paint->GetGraph();
    if (graph && graph->HasFlag(VmGraph::FlagMarkedOnly) && !HasItemFlag(FlagAlwaysDraw))
        return;
    // In a section view A becomes the first coordinate, the height the second and B the third;
    // elsewhere the point's map coordinate is used. Without a graph nothing is rotated.
    const bool section = graph && graph->GetViewKind() == VmGraph::ViewSection;
    auto view = [&](const RmProfilePoint& p) {
        const VmCoord c = section ? VmCoord(p.GetA(), p.Z(), p.GetB()) : VmCoord(p);
        return graph ? graph->RotCoord(c) : c;
    };
    const std::string t1 = End()->GetString(tarn::field::T1);
    const bool free = t1 == FreeCode;
    if (free) {
        // Free points: each point's symbol (or its text), and segments between
        // successive points of the same T2.
        for (const RmProfilePoint* p = First(); p != End(); p = p->GetNext()) {
            if (paint->IsCancelled())
                return;
            const RmProfilePoint* n = p->GetNext();
            // The gap flag sits on the later point of a segment, so n is asked and not p. The
            // string_view makes the T2 comparison go by content.
            if (n != End() && !n->IsGap() &&
                std::string_view(p->GetField(tarn::field::T2)) == n->GetField(tarn::field::T2))
                paint->Line(view(*p), view(*n));
            // A point marked TEXT that has no text attribute falls through to its symbol.
            if (std::string_view(p->GetField(tarn::field::T3)) == "TEXT" && p->TextAttribute()) {
                const RmAttrib* text = p->TextAttribute();
                const VmDrawData* data = text->GetDrawData();
                paint->String(view(*p), text->GetString(), data ? *data : VmDrawData::Default());
                continue;
            }
            p->ScrPaint(paint, view(*p));
        }
        return;
    }
    paint->SetDrawData(VmPaint::KindLine, nullptr, GetPictureCode(t1));
    for (const RmProfilePoint* p = First(); p != End() && p->GetNext() != End(); p = p->GetNext()) {
        // Leaves the loop and not the method, so that RestoreDrawData still undoes the SetDrawData
        // above.
        if (paint->IsCancelled())
            break;
        if (!p->GetNext()->IsGap())
            paint->SymbolLine(view(*p), view(*p->GetNext()));
    }
    paint->RestoreDrawData(VmPaint::KindLine);
    if (!ShowsLabels(graph))
        return;
    const VmSettPoint* sett = graph->GetSettPoint();
    const bool selectedOnly = (sett->labelOptions & OptionLabelSelected) != 0;
    const std::string& code = graph->GetTextCode();
    // With a text size of 2 and an MmToReal of 0.5 this is 3 * 2 * 0.5 = 3, and a segment of
    // exactly 3 gets no label.
    const double least = kLabelLengths * sett->textSize * graph->MmToReal();
    VmDrawData data = VmDrawData::Default();
    data.SetFirstSize(sett->textSize);
    data.SetSecondSize(sett->textSize);
    auto draw = [&](const RmProfilePoint& p, const RmProfilePoint& n, std::string_view label) {
        std::string text;
        if (!n.IsGap() && !SegmentLabel(label, p, n, text))
            return;
        // The label's numbers come from the stored A and Z, its middle and angle from view
        // coordinates, so turning the view moves the label without changing its value.
        const VmCoord from = view(p), to = view(n);
        data.SetAngle(from.Direction(to));
        paint->String(from.Center(to), text, data);
    };
    for (const RmProfilePoint* p = First(); p != End() && p->GetNext() != End(); p = p->GetNext()) {
        const RmProfilePoint* n = p->GetNext();
        if (selectedOnly && !p->IsSelected())
            continue;
        // A '#' code on the graph replaces the labels that the points carry, and is held to the
        // least length. Otherwise the '#' attributes of the segment's first point are drawn,
        // however short the segment is.
        if (!code.empty() && code[0] == '#') {
            if (view(*p).Distance(view(*n)) > least)
                draw(*p, *n, code);
            continue;
        }
        for (const RmAttrib* a = p->FirstAttrib(); a; a = p->NextAttrib(a)) {
            const std::string value = a->GetString();
            if (!value.empty() && value[0] == '#')
                draw(*p, *n, value);
        }
    }
}

// Follows the two paths of Paint, but adds points and a line in view coordinates to the target
// instead of drawing.
void RmProfile::PictureLine(RmMapFile* target, VmGraph* graph) const {
    if (!target || HasItemFlag(FlagHidden) || count_ == 0)
        return;
    const bool section = graph && graph->GetViewKind() == VmGraph::ViewSection;
    auto view = [&](const RmProfilePoint& p) {
        const VmCoord c = section ? VmCoord(p.GetA(), p.Z(), p.GetB()) : VmCoord(p);
        return graph ? graph->RotCoord(c) : c;
    };
    const std::string t1 = End()->GetString(tarn::field::T1);
    RmData data;
    data.SetString(tarn::field::T1, t1);
    data.SetString(tarn::field::T3, GetPictureCode(t1));
    if (t1 == FreeCode) {
        for (const RmProfilePoint* p = First(); p != End(); p = p->GetNext()) {
            auto* point = new RmPoint(*p, RmListPoint::TypeListPoint);
            // The assignment through VmCoord replaces just the coordinate part and leaves the rest
            // of the new point alone.
            static_cast<VmCoord&>(*point) = view(*p);
            target->GetPoints()->Add(point);
        }
        target->Invalidate();
        return;
    }
    // The unique_ptr frees the half-built line if adding a point throws; release gives it up once
    // the line is complete.
    auto line = std::make_unique<RmLine>(data, static_cast<char>(RmLine::TypeLine));
    for (const RmProfilePoint* p = First(); p != End(); p = p->GetNext()) {
        auto* point = new RmPoint(view(*p), RmListPoint::TypeLinePoint);
        // IsGap reads this flag, so the gaps carry over to the line, while other flags such as the
        // selection stay behind.
        point->SetFlags(p->GetFlags() & VmItem::FlagHidden);
        point->SetFields(data, RmLine::MaskLineFields);
        line->Add(point);
    }
    target->GetLines()->Add(line.release());
    // The conditional yields a temporary string, which the reference keeps alive to the end of the
    // method; without a graph it is empty.
    const std::string& code = graph ? graph->GetTextCode() : std::string();
    const VmSettPoint* sett = graph ? graph->GetSettPoint() : nullptr;
    if (!ShowsLabels(graph) || !sett)
        return;
    for (const RmProfilePoint* p = First(); p != End() && p->GetNext() != End(); p = p->GetNext()) {
        const RmProfilePoint* n = p->GetNext();
        std::string text;
        // Just the graph's code counts here; attribute labels, the selection and the least length
        // that Paint looks at are not consulted.
        const std::string label = !code.empty() && code[0] == '#' ? code : std::string();
        if (label.empty() || n->IsGap() || !SegmentLabel(label, *p, *n, text))
            continue;
        const VmCoord from = view(*p), to = view(*n);
        target->GetPoints()->Add(
            new RmPoint(from.Center(to), text, sett->textSize, from.Direction(to), 0));
    }
    target->Invalidate();
}
