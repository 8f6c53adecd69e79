// Editing operations over the lines of a list: clipping at a boundary, joining
// lines end to end, concatenating lines with equal fields, removing repeated
// points, splitting at gaps, sorting and the code list of the lines.
#include "tarn/base/constants.h"
#include "tarn/lines/linelist.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/fellbase/control.h"
#include "platform/fellbase/exception.h"
#include "tarn/model/pointlist.h"

namespace {

bool IsCentre(const RmPoint* point) {
    return point->HasItemFlag(VmItem::FlagCentre);
}

// Every point takes the line's T1 to T3.
void TakeLineFields(RmLine* line) {
    const RmPoint* record = line->Record();
    for (RmPoint* p = line->First(); p != line->End(); p = p->GetNext())
        p->RmData::SetFields(*record, RmLine::MaskLineFields);
}

// Open: fewer than 3 points, or first and last apart in plan.
bool IsOpen(const RmLine* line) {
    return !line->Closed(tarn::axis::Plan);
}

// The middle of the piece that starts at the point: of its arc when the next
// point is a centre that is not the last point, else of its segment.
VmCoord PieceMiddle(const RmLine* line, const RmPoint* start) {
    const RmPoint* next = start->GetNext();
    if (IsCentre(next) && next != line->Last())
        return next->MiddlePoint(*start, *next->GetNext(), tarn::axis::Plan);
    return start->Center(*next, tarn::axis::Plan);
}

// Where a line is tested for its side: its only point, the middle of its first
// arc or of its first segment.
VmCoord Representative(const RmLine* line) {
    const RmPoint* first = line->First();
    if (line->Amount() == 1)
        return *first;
    const RmPoint* second = first->GetNext();
    if (line->Amount() > 2 && IsCentre(second))
        return second->MiddlePoint(*first, *second->GetNext(), tarn::axis::Plan);
    return first->Center(*second, tarn::axis::Plan);
}

} // namespace

// ---------------------------------------------------------------------------
// Clipping

int RmLineList::ClipLine(const RmLine* boundary, unsigned int flags) {
    int crossings = 0;
    const int removed = ClipLine(boundary, flags, crossings);
    return crossings + removed;
}

int RmLineList::ClipLine(const RmLine* boundary, unsigned int flags, int& crossings) {
    crossings = 0;
    if (!boundary || boundary->Amount() < 3)
        return 0;
    // The lines are cut against a copy, so that the boundary may be a line of this
    // list; that line itself is neither cut nor removed.
    RmLine work(*boundary);
    if (work.IsCircle())
        work.DivideCircle(2);
    const tool::Box area = work.GetArea(nullptr);
    const double tolerance = VmCoord::ToleranceAt(std::max(
        {std::fabs(area.minX), std::fabs(area.maxX), std::fabs(area.minY), std::fabs(area.maxY)}));
    const bool removeInside = (flags & ClipInside) != 0;
    int removed = 0;
    auto removeLine = [&](RmLine* line) {
        const unsigned int points = line->Amount();
        Remove(line, true);
        removed += static_cast<int>(points);
    };

    if (flags & ClipWhole) {
        if (!(flags & ClipCutOnly))
            for (RmLine* line = First(); line != End();) {
                RmLine* next = line->GetNext();
                VmCoord crossing;
                if (line != boundary && line->Amount() > 0 && !line->Intersects(&work, crossing) &&
                    work.Inside(*line->First(), 0) == removeInside)
                    removeLine(line);
                line = next;
            }
    } else {
        // The crossings take the line's fields at once, so that they have them also
        // when nothing is removed.
        for (RmLine* line = First(); line != End(); line = line->GetNext())
            if (line != boundary)
                if (const int added = line->Intersections(&work); added > 0) {
                    crossings += added;
                    TakeLineFields(line);
                }
        // Each line is cut at its first point where the side changes; the rest goes
        // to the end of the list and is cut further when its turn comes. Only points
        // that end one piece and start another are cut points.
        for (RmLine* line = First(); line != End(); line = line->GetNext()) {
            if (line == boundary || line->Amount() <= 2 || !line->GetArea(nullptr).Overlaps(area))
                continue;
            RmPoint* start = line->First();
            RmPoint* q = start->GetNext();
            while (q != line->End()) {
                VmCoord before;
                RmPoint* at = q;
                if (IsCentre(q) && q != line->Last()) {
                    before = q->MiddlePoint(*start, *q->GetNext(), tarn::axis::Plan);
                    at = q->GetNext();
                } else {
                    before = start->Center(*q, tarn::axis::Plan);
                }
                if (at == line->Last())
                    break;
                const VmCoord after = PieceMiddle(line, at);
                if (work.Inside(before, tolerance) != work.Inside(after, tolerance)) {
                    AddItem(line->Split(at, true));
                    break;
                }
                start = at;
                q = at->GetNext();
            }
        }
        if (!(flags & ClipCutOnly))
            for (RmLine* line = First(); line != End();) {
                RmLine* next = line->GetNext();
                if (line != boundary && line->Amount() > 0) {
                    if (work.Inside(Representative(line), tolerance) == removeInside)
                        removeLine(line);
                    else
                        TakeLineFields(line);
                }
                line = next;
            }
    }
    if (flags & ClipAddBoundary)
        AddItem(new RmLine(work));
    return removed;
}

int RmLineList::ClipRect(const tool::Box& box, unsigned int flags) {
    int crossings = 0;
    const int removed = ClipRect(box, flags, crossings);
    return crossings + removed;
}

int RmLineList::ClipRect(const tool::Box& box, unsigned int flags, int& crossings) {
    crossings = 0;
    if (box.Empty())
        return 0;
    const RmLine rectangle(RmData(), box);
    return ClipLine(&rectangle, flags | ClipRectangle, crossings);
}

// ---------------------------------------------------------------------------
// Joining and concatenating

int RmLineList::JoinLines(unsigned int mask, double tolerance, unsigned int axes) {
    if (axes == JoinMeanHeight)
        axes |= tarn::axis::Space;
    const unsigned int distanceMask = axes & tarn::axis::Space;
    const bool meanHeight = (axes & JoinMeanHeight) != 0;
    const unsigned int fieldMask = mask & tarn::fieldmask::All;

    struct Node {
        double x;
        RmLine* line;
        bool gone;
    };
    std::vector<Node> nodes;
    int joins = 0;
    bool cancelled = false;
    while (!cancelled) {
        // One node per line at its end with the smaller X, in X order (lines of
        // equal X in list order). An empty line has no ends and joins nothing.
        nodes.clear();
        for (RmLine* line = First(); line != End(); line = line->GetNext())
            if (line->Amount() > 0)
                nodes.push_back({std::min(line->First()->X(), line->Last()->X()), line, false});
        std::stable_sort(nodes.begin(), nodes.end(),
                         [](const Node& a, const Node& b) { return a.x < b.x; });

        int passJoins = 0;
        for (std::size_t i = 0; i < nodes.size() && !cancelled; ++i) {
            if (nodes[i].gone || !IsOpen(nodes[i].line))
                continue;
            RmLine* l1 = nodes[i].line;
            const double reach = tolerance + std::max(l1->First()->X(), l1->Last()->X());
            for (std::size_t j = i + 1; j < nodes.size() && nodes[j].x <= reach; ++j) {
                if (nodes[j].gone)
                    continue;
                if (V_Break()) {
                    cancelled = true;
                    break;
                }
                RmLine* l2 = nodes[j].line;
                if (!IsOpen(l2) ||
                    (fieldMask && !l2->Record()->EqualFields(*l1->Record(), fieldMask)))
                    continue;
                auto near = [&](const RmPoint* a, const RmPoint* b) {
                    return a->Distance(*b, distanceMask) < tolerance;
                };
                bool turn1 = false, turn2 = false;
                if (near(l1->Last(), l2->First())) {
                } else if (near(l1->First(), l2->First())) {
                    turn1 = true;
                } else if (near(l1->Last(), l2->Last())) {
                    turn2 = true;
                } else if (near(l1->First(), l2->Last())) {
                    turn1 = turn2 = true;
                } else {
                    continue;
                }
                if (l2->Locked())
                    throw Exception(tarn::key::FileLocked);
                if (turn2)
                    l2->Turn();
                if (turn1)
                    l1->Turn();
                RemoveItem(l2, false);
                std::unique_ptr<RmLine> joined(l2);
                RmPoint* end = l1->Last();
                RmPoint* start = joined->First();
                bool dropStart = false;
                if (meanHeight) {
                    if (end->HasZ() && start->HasZ())
                        end->SetZ((end->Z() + start->Z()) / 2);
                    else if (start->HasZ())
                        end->SetZ(start->Z());
                    dropStart = true;
                } else {
                    dropStart = distanceMask == tarn::axis::Space ||
                                end->Distance(*start, tarn::axis::Space) < tolerance;
                }
                if (dropStart)
                    joined->Remove(start, true);
                l1->Add(static_cast<RmPointList*>(joined.get()));
                TakeLineFields(l1);
                l1->Invalidate();
                nodes[j].gone = true;
                ++passJoins;
                break;
            }
        }
        joins += passJoins;
        if (passJoins == 0)
            break;
    }
    return joins;
}

int RmLineList::ConnectLines(unsigned int mask) {
    // EqualFields compares the texts exactly, so lines that connect are those of
    // one key of masked texts: each line goes to the first line of its key.
    const unsigned int fieldMask = mask & tarn::fieldmask::All;
    std::unordered_map<std::string, RmLine*> heads;
    std::string key;
    int merged = 0;
    for (RmLine* line = First(); line != End();) {
        RmLine* next = line->GetNext();
        key.clear();
        for (int i = 0; i < tarn::field::Count; ++i)
            if (fieldMask & tarn::fieldmask::Of(i)) {
                const std::string value = line->Record()->GetString(i);
                key += std::to_string(value.size());
                key += ':';
                key += value;
            }
        auto [it, first] = heads.emplace(key, line);
        if (!first) {
            if (line->Locked())
                throw Exception(tarn::key::FileLocked);
            RmLine* head = it->second;
            const RmPoint* record = head->Record();
            for (RmPoint* p = line->First(); p != line->End(); p = p->GetNext())
                p->RmData::SetFields(*record, RmLine::MaskLineFields);
            head->Add(static_cast<RmPointList*>(line));
            Remove(line, true);
            ++merged;
        }
        line = next;
        if (V_Break())
            break;
    }
    return merged;
}

int RmLineList::RemoveDuplicates(unsigned int mask) {
    // Along a line only successive points repeat each other.
    const unsigned int options = (mask & tarn::fieldmask::All) | RmPointList::OptionNeighbours;
    int removed = 0;
    for (RmLine* line = First(); line != End(); line = line->GetNext())
        if (line->Amount() >= 2)
            removed += line->RmPointList::RemoveDuplicates(options);
    return removed;
}

void RmLineList::SplitIslands(unsigned int) {
    for (RmLine* line = First(); line != End(); line = line->GetNext()) {
        if (line->Amount() <= 2)
            continue;
        RmPoint* gap = nullptr;
        for (RmPoint* p = line->First()->GetNext(); p != line->End(); p = p->GetNext())
            if (p->HasItemFlag(VmItem::FlagHidden) && !IsCentre(p)) {
                gap = p;
                break;
            }
        if (!gap)
            continue;
        std::unique_ptr<RmLine> part(line->Split(gap, false));
        part->First()->ClearItemFlag(VmItem::FlagHidden);
        if (part->Amount() > 1)
            AddItem(part.release());
    }
}

// ---------------------------------------------------------------------------
// Sorting and codes

void RmLineList::Sort(const std::string& key, unsigned int mode) {
    std::int32_t number = 0;
    for (RmLine* line = First(); line != End(); line = line->GetNext()) {
        line->Record()->SetNumber(++number);
        if ((mode & SortPoints) && IsOpen(line))
            line->RmPointList::Sort(key);
    }
    sort_.Set(key);
    if (count_ > 1)
        SortImpl();
}

std::unique_ptr<RmPointList> RmLineList::CreateCodeList(int index) const {
    RmPointList records;
    for (const RmLine* line = First(); line != End(); line = line->GetNext()) {
        // The copy is an ordinary point, not a sentinel.
        auto* record = new RmPoint(*line->Record());
        record->ClearItemFlag(VmItem::FlagSentinel);
        record->SetType(RmListPoint::TypeListPoint);
        records.Add(record);
    }
    return records.CreateCodeList(index);
}
