// Editing operations of a single line: joining an island into an area, removing
// spikes, comparing two lines.
#include "tarn/base/constants.h"
#include "tarn/lines/line.h"
#include "tarn/lines/linelist.h"

#include <cmath>
#include <memory>

#include "platform/fellbase/geometry.h"

namespace {

// Offsets below this count as on the line (a spike returns on its own track).
constexpr double kOnTrack = 0.001;
constexpr int kAreaDecimals = 3;

// Takes the island out of the list that holds it, if any; the caller owns it.
void Detach(RmLine* island) {
    if (auto* list = dynamic_cast<RmLineList*>(island->GetParent()))
        list->Remove(island, false);
}

} // namespace

bool RmLine::JoinIsland(RmLine* island, unsigned int mode) {
    if (!island || island == this || island->Amount() == 0)
        return false;
    const double mine = CalcArea(OptionSignedArea);
    const double theirs = island->CalcArea(OptionSignedArea);
    // The island must run against this line's sense for its area to be left out.
    const bool sameSense = mine * theirs > 0;
    if (mode & JoinBridge) {
        // The bridge starts at the predecessor of P, which therefore must be a point
        // of the line, and neither P nor that piece may be an arc.
        RmPoint* at = nullptr;
        double best = 0;
        const RmPoint* target = island->First();
        for (RmPoint* p = First()->GetNext(); p != End(); p = p->GetNext()) {
            if (IsCentreFlag(p) || IsCentreFlag(p->GetPrev()))
                continue;
            const double d = p->Distance2(*target, tarn::axis::Plan);
            if (!at || d < best) {
                at = p;
                best = d;
            }
        }
        if (!at)
            return false;
        Detach(island);
        std::unique_ptr<RmLine> owned(island);
        if (sameSense)
            owned->Turn();
        auto* back = new RmPoint(*at->GetPrev());
        back->ClearItemFlag(VmItem::FlagHidden | VmItem::FlagSelected);
        owned->Add(back);
        Add(static_cast<RmPointList*>(owned.get()), at);
    } else {
        Detach(island);
        std::unique_ptr<RmLine> owned(island);
        if (sameSense)
            owned->Turn();
        owned->First()->SetItemFlag(VmItem::FlagHidden);
        Add(static_cast<RmPointList*>(owned.get()));
        if (Close())
            Last()->SetItemFlag(VmItem::FlagHidden);
        Record()->SetReal(tarn::field::T1, std::fabs(CalcArea(OptionSignedArea)), kAreaDecimals);
    }
    const RmPoint* record = Record();
    for (RmPoint* p = First(); p != End(); p = p->GetNext())
        p->RmData::SetFields(*record, MaskLineFields);
    Invalidate();
    return true;
}

void RmLine::RemovePeek() {
    if (count_ < 3)
        return;
    RmPoint* p = First();
    while (count_ >= 3) {
        RmPoint* middle = p->GetNext();
        if (middle == End())
            break;
        const bool closed = Closed(tarn::axis::Plan);
        const bool wraps = middle == Last();
        // A closed line goes on round its closing point.
        if (wraps && !closed)
            break;
        RmPoint* after = wraps ? First()->GetNext() : middle->GetNext();
        double along = 0, offset = 0;
        V_Sab(*p, *after, *middle, along, offset);
        if (std::fabs(offset) < kOnTrack &&
            (along < 0 || along > p->Distance(*after, tarn::axis::Plan))) {
            // A spike: its tip goes. At the closing point the tip is the first and
            // the last point, and the line is closed again over the new first point.
            if (wraps)
                Remove(First(), true);
            Remove(middle, true);
            if (closed && count_ > 2)
                Close();
            continue;
        }
        if (after->Equal(*p, tarn::axis::Space)) {
            // There and back: the way out and back goes.
            if (wraps) {
                Remove(First(), true);
                Remove(middle, true);
            } else {
                Remove(after, true);
                Remove(middle, true);
                RmPoint* next = p->GetNext();
                if (p != Last() && next != End() && p->Equal(*next, tarn::axis::Space))
                    Remove(next, true);
            }
            if (closed && count_ > 2)
                Close();
            p = First();
            continue;
        }
        p = middle;
    }
    Invalidate();
}

bool RmLine::Equal(const RmLine* other, const VmCoord& tolerance, unsigned int options) const {
    if (!other || other->Amount() != count_)
        return false;
    if (!(options & EqualAnyT3) && GetString(tarn::field::T3) != other->GetString(tarn::field::T3))
        return false;
    if (!(options & EqualAnyT1) && GetString(tarn::field::T1) != other->GetString(tarn::field::T1))
        return false;
    const double limits[] = {tolerance.X(), tolerance.Y(), tolerance.Z()};
    const VmCoordFlag axes[] = {VmCoord::FlagX, VmCoord::FlagY, VmCoord::FlagZ};
    for (const RmPoint *a = First(), *b = other->First(); a != End();
         a = a->GetNext(), b = b->GetNext()) {
        const double values[][2] = {{a->X(), b->X()}, {a->Y(), b->Y()}, {a->Z(), b->Z()}};
        for (int k = 0; k < 3; ++k)
            if (a->HasCoordFlag(axes[k]) && tolerance.HasCoordFlag(axes[k]) &&
                std::fabs(values[k][0] - values[k][1]) > limits[k])
                return false;
    }
    return true;
}
