#include "tarn/base/constants.h"
#include "tarn/lines/line.h"

#include <memory>

#include "platform/fellbase/exception.h"

void RmLine::Turn() {
    if (count_ < 2)
        return;
    // Taking every point from the second-to-last back to the first and appending it
    // reverses the chain without moving the last point.
    for (RmPoint* p = Last()->GetPrev(); p != End();) {
        RmPoint* previous = p->GetPrev();
        Unlink(p);
        Link(p, End());
        p = previous;
    }
    // A gap flag sits on the far end of its segment, so after reversing it belongs
    // on the other end: each point takes the flag of its new predecessor, which is
    // visited later and so still holds its old flag. A centre's flag word keeps its
    // 0x1000 (part of the centre mark 0x9000), which says nothing about a segment.
    for (RmPoint* p = Last(); p != End(); p = p->GetPrev()) {
        if (IsCentreFlag(p)) {
            p->ToggleCoordFlag(VmCoord::FlagArcSense);
            continue;
        }
        RmPoint* predecessor = p->GetPrev();
        const bool gap = predecessor != End() && IsGapPoint(predecessor);
        p->SetItemFlag(VmItem::FlagHidden, gap);
    }
    Invalidate();
}

RmLine* RmLine::Split(RmPoint* at, bool keep) {
    if (!at || at == End() || at->GetParent() != this)
        return nullptr;
    if (IsCentreFlag(at) && at != Last())
        at = at->GetNext();
    // The trailing centre that would be dropped is checked first, so that a locked
    // point leaves the line whole.
    RmPoint* before = at->GetPrev();
    if (!keep && before != End() && IsCentreFlag(before) && before->Locked())
        throw Exception(tarn::key::FileLocked);
    auto line = std::make_unique<RmLine>(*End(), TypeLine);
    for (RmPoint* p = at; p != End();) {
        RmPoint* next = p->GetNext();
        line->Add(RemoveItem(p, false));
        p = next;
    }
    line->End()->SetAttribs(*End(), true);
    if (keep)
        Add(new RmPoint(*at));
    else if (count_ > 0 && IsCentreFlag(Last()))
        Remove(Last(), true);
    Invalidate();
    line->Invalidate();
    return line.release();
}

void RmLine::CleanPoints() {
    for (RmPoint* p = First(); p != End();) {
        RmPoint* next = p->GetNext();
        const bool last = next == End();
        bool drop = false;
        if (IsCentreFlag(p)) {
            drop = p == First() || last;
        } else if (p->HasItemFlag(VmItem::FlagHidden)) {
            // A gap point starts a part; the part is empty when the line ends at it
            // or the next part starts at once, and it loses its arc when the arc
            // centre that follows is the last point (that centre goes too when the
            // pass reaches it). A part that starts with an arc is kept.
            drop = last || IsGapPoint(next) || (IsCentreFlag(next) && next->GetNext() == End());
        }
        if (drop)
            Remove(p, true);
        p = next;
    }
}
