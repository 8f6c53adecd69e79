// Editing operations over the lines of a list: clipping at a boundary, joining
// lines end to end, concatenating lines with equal fields, removing repeated
// points, splitting at gaps, sorting and the code list of the lines.
#include "tarn/base/constants.h"
#include "tarn/lines/linelist.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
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
    // The boundary appended is the one given; the one cut against is closed, as the
    // inside test takes it, so that lines are cut also where they cross from the
    // last point back to the first.
    std::unique_ptr<RmLine> appended;
    if (flags & ClipAddBoundary)
        appended = std::make_unique<RmLine>(work);
    if (!work.Closed(tarn::axis::Plan))
        work.Close();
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
    if (appended)
        AddItem(appended.release());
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

namespace {

// The ends of the lines of a join pass in cells of the tolerance, so that the lines
// whose ends may lie within the tolerance of a position are found without walking
// every line that overlaps it in X. It holds node indexes.
class EndGrid {
public:
    EndGrid(double tolerance, double magnitude) {
        // Cells never so small that their numbers overflow; larger cells only give
        // more candidates, which the exact distance tests sort out.
        cell_ = std::max(tolerance, magnitude * 1e-12);
    }
    void Add(const VmCoord& at, std::size_t node) { entries_.push_back({Key(at), node}); }
    void Ready() { std::sort(entries_.begin(), entries_.end()); }
    // The nodes with an end in the cells around the position.
    template <class Take> void Near(const VmCoord& at, Take take) const {
        const auto [cx, cy] = Key(at);
        for (std::int64_t dx = -1; dx <= 1; ++dx)
            for (std::int64_t dy = -1; dy <= 1; ++dy) {
                const Cell key{cx + dx, cy + dy};
                auto it = std::lower_bound(entries_.begin(), entries_.end(), Entry{key, 0});
                for (; it != entries_.end() && it->first == key; ++it)
                    take(it->second);
            }
    }

private:
    using Cell = std::pair<std::int64_t, std::int64_t>;
    using Entry = std::pair<Cell, std::size_t>;
    Cell Key(const VmCoord& at) const {
        return {static_cast<std::int64_t>(std::floor(at.X() / cell_)),
                static_cast<std::int64_t>(std::floor(at.Y() / cell_))};
    }
    double cell_ = 1;
    std::vector<Entry> entries_;
};

} // namespace

int RmLineList::JoinLines(unsigned int mask, double tolerance, unsigned int axes) {
    if (axes == JoinMeanHeight)
        axes |= tarn::axis::Space;
    const unsigned int distanceMask = axes & tarn::axis::Space;
    const bool meanHeight = (axes & JoinMeanHeight) != 0;
    const unsigned int fieldMask = mask & tarn::fieldmask::All;
    // No distance is below a tolerance of 0 or less.
    if (!(tolerance > 0))
        return 0;
    // With both plan axes in the mask a joint needs ends within the tolerance in
    // plan, so the candidates come from the grid of ends; otherwise from the nodes
    // that follow in X within reach.
    const bool planEnds = (distanceMask & tarn::axis::Plan) == tarn::axis::Plan;

    struct Node {
        double x;
        RmLine* line;
        bool gone;
    };
    std::vector<Node> nodes;
    std::vector<std::size_t> candidates;
    int joins = 0;
    bool cancelled = false;
    while (!cancelled) {
        // One node per line at its end with the smaller X, in X order (lines of
        // equal X in list order). An empty line has no ends and joins nothing.
        nodes.clear();
        double magnitude = 0;
        for (RmLine* line = First(); line != End(); line = line->GetNext())
            if (line->Amount() > 0) {
                nodes.push_back({std::min(line->First()->X(), line->Last()->X()), line, false});
                magnitude = std::max(magnitude, line->First()->Magnitude(*line->Last()));
            }
        std::stable_sort(nodes.begin(), nodes.end(),
                         [](const Node& a, const Node& b) { return a.x < b.x; });
        // The grid holds the ends as the pass starts. They stay valid for every
        // candidate: only lines whose nodes were taken already grow, and the lines
        // they swallow are gone.
        EndGrid grid(tolerance, magnitude);
        if (planEnds) {
            for (std::size_t k = 0; k < nodes.size(); ++k) {
                grid.Add(*nodes[k].line->First(), k);
                grid.Add(*nodes[k].line->Last(), k);
            }
            grid.Ready();
        }

        int passJoins = 0;
        for (std::size_t i = 0; i < nodes.size() && !cancelled; ++i) {
            if (nodes[i].gone || !IsOpen(nodes[i].line))
                continue;
            RmLine* l1 = nodes[i].line;
            const double reach = tolerance + std::max(l1->First()->X(), l1->Last()->X());
            // The nodes after this one within reach, in node order; from the grid
            // only those that can pass a distance test.
            candidates.clear();
            if (planEnds) {
                auto take = [&](std::size_t k) {
                    if (k > i && nodes[k].x <= reach)
                        candidates.push_back(k);
                };
                grid.Near(*l1->First(), take);
                grid.Near(*l1->Last(), take);
                std::sort(candidates.begin(), candidates.end());
                candidates.erase(std::unique(candidates.begin(), candidates.end()),
                                 candidates.end());
            } else {
                for (std::size_t k = i + 1; k < nodes.size() && nodes[k].x <= reach; ++k)
                    candidates.push_back(k);
            }
            for (const std::size_t j : candidates) {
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
    // EqualFields compares the texts exactly, so the later lines that connect to a
    // line are those with the same masked texts. The lines are grouped by those
    // texts once; each line that heads its group takes the rest of the group, in
    // list order, when its turn comes, and the user is asked after every line.
    const unsigned int fieldMask = mask & tarn::fieldmask::All;
    std::unordered_map<std::string, std::size_t> keys;
    std::vector<std::vector<RmLine*>> groups;
    std::vector<RmLine*> heads;
    std::string key;
    for (RmLine* line = First(); line != End(); line = line->GetNext()) {
        key.clear();
        for (int i = 0; i < tarn::field::Count; ++i)
            if (fieldMask & tarn::fieldmask::Of(i)) {
                const std::string value = line->Record()->GetString(i);
                key += std::to_string(value.size());
                key += ':';
                key += value;
            }
        auto [it, first] = keys.emplace(key, groups.size());
        if (first) {
            groups.emplace_back();
            heads.push_back(line);
        }
        groups[it->second].push_back(line);
    }
    int merged = 0;
    for (std::size_t g = 0; g < groups.size(); ++g) {
        RmLine* head = heads[g];
        const RmPoint* record = head->Record();
        for (std::size_t k = 1; k < groups[g].size(); ++k) {
            RmLine* line = groups[g][k];
            if (line->Locked())
                throw Exception(tarn::key::FileLocked);
            for (RmPoint* p = line->First(); p != line->End(); p = p->GetNext())
                p->RmData::SetFields(*record, RmLine::MaskLineFields);
            head->Add(static_cast<RmPointList*>(line));
            Remove(line, true);
            ++merged;
        }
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
