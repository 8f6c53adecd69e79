// Line labels and line symbols, placed through a drawing context.
#include <algorithm>
#include <cmath>
#include <string>

#include "platform/fellbase/context.h"
#include "platform/fellbase/drawdata.h"
#include "platform/fellbase/file.h"
#include "platform/fellbase/geometry.h"
#include "platform/fellbase/paint.h"
#include "platform/fellbase/settpoint.h"
#include "tarn/base/constants.h"
#include "tarn/lines/internal/line_paint.h"
#include "tarn/lines/line.h"
#include "tarn/model/pointlabel.h"
#include "tarn/util/codestring.h"

namespace {

// Settings flag word: labels may be drawn. Label switch: lines have labels.
constexpr unsigned int SettLabels = 0x1;
constexpr unsigned int SwitchLineLabels = 0x4;
// Label kind: the T4 item.
constexpr unsigned int KindT4 = 0x8;
// A line at least this long (in space) has its labels repeated along it.
constexpr double SingleLabelLength = 150;
// Repeated labels: candidates every Step, the first at Step / 2.
constexpr double LabelStep = 100;
// Text alignments: centred above, centred on the middle.
constexpr unsigned int AlignAbove = 8;
constexpr unsigned int AlignMiddle = 5;
// Symbol kinds: at the start, at the end, elsewhere.
constexpr int SymbolStart = 4;
constexpr int SymbolEnd = 8;
constexpr int SymbolAlong = 12;
// Draw flags of line symbols.
constexpr unsigned int SymbolsMiddle = 0x10;
constexpr unsigned int SymbolsEnds = 0x20;
constexpr unsigned int SymbolsTurned = 0x200;
constexpr unsigned int SymbolsSpaced = 0x400;
// Context flag: skip what lies outside the visible extent.
constexpr unsigned int ContextCull = 0x1;

// The axes both ends of a piece have.
unsigned int SharedMask(const VmCoord& a, const VmCoord& b) {
    // A point with flags 7 and one with flags 3 share 3, so the piece between them is measured
    // without the axis that one end lacks.
    return a.GetCoordFlags() & b.GetCoordFlags() & 7;
}

// A hidden centre is no gap: it belongs to an arc that is still there.
bool IsGap(const RmPoint* p) {
    return p->HasItemFlag(VmItem::FlagHidden) && !p->HasItemFlag(VmItem::FlagCentre);
}

bool InView(const VmGraph* graph, const VmCoord& map) {
    const VmCoord view = graph->RotCoord(map);
    return graph->GetVisibleArea().Inside(view.X(), view.Y());
}

// The while-loop form of b modulo g for b > 0: the result lies in (0, g].
double Wrap(double b, double g) {
    // With g = 100, 250 becomes 50, while 200 becomes 100 and not 0, just as repeated subtraction
    // would leave it. g must be positive; PaintLineSymbols calls this only when its spacing is
    // above 1e-9.
    if (b > g)
        b -= g * std::ceil((b - g) / g);
    // Takes off what rounding in the division may have left above g.
    while (b > g)
        b -= g;
    return b;
}

// The position is in map coordinates; InView turns it into the view for its test.
struct Placement {
    VmCoord at;
    tool::Angle angle;
};

// Finds where on a line a label goes and at which angle. It keeps a reference to the line and a
// pointer to the graph, so both must outlive it.
class LabelPlacer {
public:
    LabelPlacer(const VmGraph* graph, const RmLine& line, bool height)
        : graph_(graph), line_(line), height_(height) {}

    // The neighbour of a first or last point is End(), which isn't a point of the line, so it is
    // ruled out before IsCenter is asked.
    bool IsCentre(const RmPoint* p) const { return p != line_.End() && line_.IsCenter(p); }

    // The angle of a label along the piece from u to v.
    tool::Angle Angle(const VmCoord& u, const VmCoord& v) const {
        double a;
        // In this case the direction is taken between the turned points, so the label follows the
        // piece as it appears in the view; otherwise it comes from the map coordinates.
        if (graph_->GetZoomKind() == 2 && !graph_->Is3dAbove()) {
            a = graph_->RotCoord(u).Direction(graph_->RotCoord(v), tool::Angle()).Get();
            if (GetXySystem() == 1)
                a = tool::Angle::Pi / 2 - a;
        } else {
            a = u.Direction(v, graph_->GetHorAngle()).Get();
        }
        tool::Angle angle(a);
        if (height_)
            return angle;
        // Texts stay upright.
        if (GetXySystem() == 0) {
            // An angle of 3/4 pi points left, so it gets half a turn: 7/4 pi, brought back into
            // range as -pi/4.
            angle.Normalize(-tool::Angle::Pi);
            if (angle.Get() > tool::Angle::Pi / 2 || angle.Get() < -tool::Angle::Pi / 2)
                angle = tool::Angle(angle.Get() + tool::Angle::Pi).Normalize(-tool::Angle::Pi);
        } else {
            // Here the upright half runs from 0 to pi: 3/2 pi becomes 5/2 pi and then pi/2.
            angle.Normalize();
            if (angle.Get() > tool::Angle::Pi)
                angle = tool::Angle(angle.Get() + tool::Angle::Pi).Normalize();
        }
        return angle;
    }

    double PieceLength(const RmPoint* from, const RmPoint* to) const {
        return from->Distance(*to, SharedMask(*from, *to));
    }

    // Position and angle of a label on the piece that ends at p.
    Placement Piece(const RmPoint* p) const {
        const RmPoint* end = line_.End();
        // p may be the end of an arc; stepping back to the centre lets the arc case below handle
        // both.
        if (p->GetPrev() != end && IsCentre(p->GetPrev()))
            p = p->GetPrev();
        if (IsCentre(p)) {
            const RmPoint* start = p->GetPrev();
            const RmPoint* stop = p->GetNext();
            const bool afterArc = IsCentre(start->GetPrev());
            const bool beforeArc = IsCentre(stop->GetNext());
            // An arc between two arcs carries the label itself. Otherwise the label goes to the
            // straight piece after it if an arc comes before, or back to the arc's start; if that
            // is the line's first point, the branch below returns the arc's middle.
            if (afterArc && beforeArc)
                return ArcMiddle(start, p, stop);
            if (afterArc && stop->GetNext() != end)
                p = stop->GetNext();
            else
                p = start;
        }
        const RmPoint* prev = p->GetPrev();
        if (prev == end) {
            // The first point ends no piece: the piece that starts there.
            const RmPoint* next = p->GetNext();
            if (next == end)
                return {*p, graph_->GetHorAngle()};
            if (IsCentre(next))
                return ArcMiddle(p, next, next->GetNext());
            return {p->Center(*next, SharedMask(*p, *next)), Angle(*p, *next)};
        }
        // A gap counts as length 0, so that a visible neighbour can win the label.
        const double b = IsGap(p) ? 0 : PieceLength(prev, p);
        const double b1 = prev->GetPrev() == end || IsCentre(prev->GetPrev())
                              ? 0
                              : PieceLength(prev->GetPrev(), prev);
        const RmPoint* next = p->GetNext();
        const double b2 = next == end || IsCentre(next) ? 0 : PieceLength(p, next);
        // The label moves to the longer neighbour: with lengths 10 here, 30 before and 20 after, p
        // becomes prev, whose piece is the one before. Equal neighbours favour the later one. If
        // the chosen neighbour is a gap, the label stays.
        if (b < std::max(b1, b2)) {
            const RmPoint* longer = b2 < b1 ? prev : next;
            if (!IsGap(longer))
                p = longer;
        }
        prev = p->GetPrev();
        return {prev->Center(*p, SharedMask(*prev, *p)), Angle(*prev, *p)};
    }

private:
    Placement ArcMiddle(const RmPoint* start, const RmPoint* centre, const RmPoint* stop) const {
        VmCoord at = centre->MiddlePoint(*start, *stop, 0x1000003);
        // The height is the mean of the two ends, 12 for ends at 10 and 14, and is set only if
        // both have one.
        if (start->HasZ() && stop->HasZ())
            at.SetZ((start->Z() + stop->Z()) / 2);
        return {at, Angle(*start, *stop)};
    }

    const VmGraph* graph_;
    const RmLine& line_;
    bool height_;
};

} // namespace

// Needs a graph with settings, both label bits and, if the option asks for selected lines only, a
// selected line.
bool ShowsLineLabels(const VmGraph* graph, const RmLine& line) {
    const VmSettPoint* settings = graph ? graph->GetSettPoint() : nullptr;
    if (!settings || !(settings->flags & SettLabels) ||
        !(settings->labelSwitches & SwitchLineLabels))
        return false;
    return !(settings->labelOptions & labeloption::SelectedOnly) || line.Selected();
}

// Either places one label at a fixed spot or walks the line and repeats the label. In both cases
// the label kinds in the graph's settings are narrowed first, since GetLabel receives the graph.
void PaintLineLabels(RmContext& context, const RmLine& line) {
    const VmGraph* graph = context.GetGraph();
    VmSettPoint* settings = graph ? graph->GetSettPoint() : nullptr;
    if (!settings || line.Amount() == 0)
        return;
    // The settings belong to the graph and outlast this call, so the destructor puts the kind back
    // on each way out, including the early return for single labels.
    struct KeepKind {
        VmSettPoint* settings;
        unsigned int kind;
        ~KeepKind() { settings->labelKind = kind; }
    } keep{settings, settings->labelKind};

    const VmFile* file = line.GetParentFile();
    const bool height = file && file->GetDrawMode() == 1;
    if (!height)
        settings->labelKind &= ~labelkind::Z;
    std::string code = graph->GetTextCode();
    WildCode(code, line.GetString(tarn::field::T3));
    LabelPlacer placer(graph, line, height);

    const RmPoint* record = line.Record();
    // A record position whose length is zero counts as not set.
    const bool ownPosition = record->HasXY() && record->Length(3) != 0;
    const RmPoint* first = line.First();
    bool single = true;
    Placement place{VmCoord(), graph->GetHorAngle()};
    unsigned int align = 0;
    if (ownPosition) {
        place.at = line.GetLabelCoord();
    } else if (line.Amount() == 1) {
        place.at = *first;
    } else if (line.IsCircle()) {
        place.at = *first->GetNext();
    } else if (line.IsArc()) {
        place = placer.Piece(first->GetNext());
        align = AlignAbove;
    } else if (line.CalcLength(7) < SingleLabelLength) {
        const RmPoint* p = first;
        // Five points lead to the third, two points to the second, so there is a piece that ends
        // at p.
        for (unsigned int i = 0; i < line.Amount() / 2; ++i)
            p = p->GetNext();
        place = placer.Piece(p);
        align = AlignAbove;
    } else {
        single = false;
    }

    std::string text;
    if (single) {
        settings->labelKind &= ~(KindT4 | labelkind::A | labelkind::B);
        // The coordinates stay in the text only for a label with a position of its own.
        if (!ownPosition)
            settings->labelKind &= ~(labelkind::X | labelkind::Y);
        const int lines = line.GetLabel(text, graph, height);
        // Several lines of text are centred on the spot rather than set above it; an alignment of
        // 0 stays as it is.
        if (align != 0 && lines > 1)
            align = AlignMiddle;
        if (InView(graph, place.at))
            context.Label(place.at, text, code, align, place.angle);
        return;
    }

    settings->labelKind &= ~(KindT4 | labelkind::X | labelkind::Y | labelkind::A | labelkind::B);
    align = line.GetLabel(text, graph, height) > 1 ? AlignMiddle : AlignAbove;
    // The least distance between two labels, ten text sizes in the units of the map.
    const double apart = graph->GetMetricValue(settings->textSize) * 10.0;
    const bool anyDistance = graph->GetViewKind() == VmGraph::ViewSection;
    double run = LabelStep / 2;
    // Starting at the full distance keeps the first label from being held back.
    double since = apart;
    for (const RmPoint* p = first->GetNext(); p != line.End(); p = p->GetNext()) {
        const RmPoint* prev = p->GetPrev();
        const bool centre = placer.IsCentre(p);
        double length;
        if (centre) {
            const RmPoint* next = p->GetNext();
            length = p->ArcLength(*prev, *next, SharedMask(*prev, *next));
        } else {
            length = placer.PieceLength(prev, p);
        }
        run += length;
        since += length;
        // At most one label per piece, however long. Pieces of 40 and 30 take run from 50 to 90
        // and then 120, so the second one gets the label and run goes on with 20.
        if (run > LabelStep && (anyDistance || since > apart)) {
            const Placement at = placer.Piece(p);
            if (InView(graph, at.at))
                context.Label(at.at, text, code, align, at.angle);
            // Reset even if the label was out of view, so the places of later labels don't depend
            // on the visible extent.
            since = 0;
        }
        // Steps to the arc's end, since its length is already counted; otherwise the stretch from
        // centre to end would be measured as a piece.
        if (centre)
            p = p->GetNext();
        run = std::fmod(run, LabelStep);
    }
}

bool HasLineSymbol(const VmGraph* graph, const RmLine& line) {
    if (!line.Record()->GetString(std::string_view("_SYMBOL")).empty())
        return true;
    const VmDisplay* display = graph ? graph->GetDisplay() : nullptr;
    if (!display)
        return false;
    const std::string name = display->GetSymbolName(line.GetString(tarn::field::T3));
    // Only the part before a colon is looked up: "a:b" asks for "a", and a name without a colon is
    // used whole.
    return !name.empty() && display->GetSymbol(name.substr(0, name.find(':'))) != nullptr;
}

// Has two modes. With a usable spacing, b carries the distance run since the last symbol from
// piece to piece; without one, symbols go to the points, the middles or the ends, depending on the
// flags.
void PaintLineSymbols(RmContext& context, const RmLine& line, const VmDrawData& data) {
    const VmGraph* graph = context.GetGraph();
    if (!graph || line.Amount() < 2 || !HasLineSymbol(graph, line))
        return;
    const double g = graph->GetMetricValue(data.GetSecondSize());
    // Starting half a spacing in puts the first symbol half a spacing from the line's start.
    double b = g / 2;
    const bool middle = data.HasFlag(SymbolsMiddle);
    const bool ends = data.HasFlag(SymbolsEnds);
    const bool spaced = data.HasFlag(SymbolsSpaced);
    const bool turned = data.HasFlag(SymbolsTurned);
    // A spacing near zero would keep the loops below from ending, so it doesn't count as one.
    const bool spacing = spaced && g > 1e-9;
    const bool cull = context.HasFlag(ContextCull);
    const tool::Box& visible = graph->GetVisibleArea();
    const RmPoint* end = line.End();
    const RmPoint* first = line.First();
    const RmPoint* last = line.Last();
    const RmPoint* secondLast = last->GetPrev();
    auto isCentre = [&](const RmPoint* p) { return p != end && line.IsCenter(p); };
    auto symbol = [&](const VmCoord& at, const RmPoint* p, int kind) {
        context.Symbol(at, std::string(), p, kind);
    };
    // Along the first piece, or along the first arc's tangent.
    auto firstAngle = [&] {
        const RmPoint* second = first->GetNext();
        if (isCentre(second))
            context.SymbolAngleArc(*second, *first);
        else
            context.SymbolAngleLine(*first, *second);
    };
    // An arc is tested by the box of its full circle, which may let through an arc out of view but
    // doesn't drop a visible one.
    auto pieceVisible = [&](const RmPoint* prev, const RmPoint* p) {
        tool::Box box;
        if (isCentre(p)) {
            const VmCoord c = graph->RotCoord(*p);
            const double r = p->Distance(*prev, 3);
            box = tool::Box(c.X() - r, c.Y() - r, c.X() + r, c.Y() + r);
        } else {
            const VmCoord a = graph->RotCoord(*prev), e = graph->RotCoord(*p);
            box = tool::Box(std::min(a.X(), e.X()), std::min(a.Y(), e.Y()), std::max(a.X(), e.X()),
                            std::max(a.Y(), e.Y()));
        }
        return box.Overlaps(visible);
    };

    for (const RmPoint* p = first; p != end; p = p->GetNext()) {
        if ((middle || spaced) && p == first)
            continue;
        // The second last point passes because it can be the centre of a closing arc, which draws
        // the end symbol and steps past the last point.
        if (ends && p != first && p != secondLast && p != last)
            continue;
        const RmPoint* prev = p->GetPrev();
        const bool centre = isCentre(p);
        const RmPoint* next = centre ? p->GetNext() : nullptr;

        if (cull && prev != end) {
            bool shown;
            if (middle)
                shown =
                    InView(graph, centre ? p->MiddlePoint(*prev, *next, 3) : prev->Center(*p, 3));
            else if (spaced)
                shown = pieceVisible(prev, p);
            else
                shown = InView(graph, centre ? *next : *p);
            if (!shown) {
                // A skipped piece still uses up its share of the spacing, so symbols keep their
                // places on the line when the visible extent changes.
                if (spacing)
                    b = Wrap(b + (centre ? p->ArcLength(*prev, *next, 3) : prev->Distance(*p, 3)),
                             g);
                if (centre)
                    p = next;
                continue;
            }
        } else if (cull && !InView(graph, *p)) {
            continue;
        }

        if (spacing) {
            if (centre) {
                b += p->ArcLength(*prev, *next, 3);
                if (middle) {
                    if (b > g) {
                        if (turned)
                            context.SymbolAngleLine(*prev, *next);
                        symbol(p->MiddlePoint(*prev, *next, 3), next, SymbolAlong);
                    }
                    b = Wrap(b, g);
                } else {
                    const double radius = p->Distance(*prev, 3);
                    const double toEnd = p->Direction(*next).Get();
                    const double sense = p->ArcSense() ? 1.0 : -1.0;
                    // After each subtraction b is the distance back from the arc's end. With g =
                    // 10, b = 5 and an arc of 27, b is 32 and symbols fall 22, 12 and 2 before the
                    // end; the 2 left over counts towards the next piece.
                    while (b > g) {
                        b -= g;
                        VmCoord at = *next;
                        if (radius > VmCoord::Tolerance) {
                            at = *p;
                            // Walks back from the end, hence the sign opposite to the arc's own
                            // sense: 2 along a radius of 4 is an angle of 0.5.
                            at.Move(tool::Angle(toEnd + sense * b / radius), radius);
                        }
                        if (turned)
                            context.SymbolAngleArc(*p, at);
                        symbol(at, next, SymbolAlong);
                    }
                }
                p = next;
                continue;
            }
            b += prev->Distance(*p, 3);
            if (middle) {
                if (b > g) {
                    if (turned)
                        context.SymbolAngleLine(*prev, *p);
                    symbol(prev->Center(*p, 3), p, SymbolAlong);
                }
                b = Wrap(b, g);
            } else {
                // One angle serves the whole straight piece, while on an arc it is set anew for
                // each symbol.
                if (turned)
                    context.SymbolAngleLine(*prev, *p);
                while (b > g) {
                    b -= g;
                    VmCoord at = *p;
                    // Moves from the piece's end towards its start by the distance left in b.
                    at.Move(*prev, b, 7);
                    symbol(at, p, SymbolAlong);
                }
            }
            continue;
        }

        if (centre) {
            if (middle) {
                context.SymbolAngleLine(*prev, *next);
                symbol(p->MiddlePoint(*prev, *next, 3), next, SymbolAlong);
            } else {
                context.SymbolAngleArc(*p, *next);
                // The arc's end gets its symbol here, because the step to next below keeps the
                // loop from visiting it.
                symbol(*next, next, ends ? SymbolEnd : SymbolAlong);
            }
            p = next;
            continue;
        }
        if (middle) {
            if (prev != end) {
                context.SymbolAngleLine(*prev, *p);
                symbol(prev->Center(*p, 3), p, SymbolAlong);
            }
            continue;
        }
        if (ends) {
            if (p == first) {
                firstAngle();
                symbol(*p, p, SymbolStart);
            } else if (p == last) {
                context.SymbolAngleLine(*prev, *p);
                symbol(*p, p, SymbolEnd);
            }
            continue;
        }
        // Reached when spacing was asked for but is too small to use: no symbols are drawn at the
        // points.
        if (spaced)
            continue;
        // The first and last points take the angle of their only piece; a point between takes it
        // from both neighbours.
        if (p == first)
            firstAngle();
        else if (p == last)
            context.SymbolAngleLine(*prev, *p);
        else
            context.SymbolAnglePoint(*prev, *p, *p->GetNext());
        symbol(*p, p, SymbolAlong);
    }
}
