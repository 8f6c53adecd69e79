/*
 * Gathers nodes that refer to points held elsewhere, then sorts and paints them through those
 * points. Loading and both Add overloads end in the same Add, which also numbers the points of a
 * numbered list. The points must outlive the list's use, since Compare and Paint follow the
 * pointers.
 */
#include "tarn/model/node.h"
#include "tarn/base/constants.h"

#include "platform/fellbase/exception.h"
#include "platform/fellbase/paint.h"
#include "tarn/model/pointlist.h"

namespace {
constexpr int kNodeSymbol = 12;
} // namespace

void RmNode::Paint(VmPaint* paint) const {
    if (!paint || !point)
        return;
    const VmGraph* graph = paint->GetGraph();
    paint->SymbolPoint(graph ? graph->RotCoord(*point) : VmCoord(*point), kNodeSymbol);
}

RmNodeList::RmNodeList(bool numbered) : numbered_(numbered) {
    Init(new RmNode());
}

RmNodeList::RmNodeList(const RmNodeList& other)
    : VtSortElement<RmNode>(other), numbered_(other.numbered_), sort_(other.sort_),
      counter_(other.counter_) {
    Init(new RmNode());
    // Uses AddItem, not Add, which in a numbered list would renumber the shared points and advance
    // the copied counter.
    for (const RmNode* n = other.First(); n != other.End(); n = n->GetNext())
        AddItem(new RmNode(n->point, n->flags));
}

void RmNodeList::LoadPoints(const RmPointList* points) {
    if (!points)
        return;
    for (RmPoint* p = points->First(); p != points->End(); p = p->GetNext())
        Add(p, 0);
}

RmNode* RmNodeList::Add(RmNode* node) {
    // A point added twice keeps its later number: A, B, A leaves B at 2 and A at 3.
    if (numbered_ && node->point)
        node->point->SetNumber(++counter_);
    return AddItem(node);
}

RmNode* RmNodeList::Add(RmListPoint* point, unsigned int flags) {
    return Add(new RmNode(point, flags));
}

void RmNodeList::Remove(RmNode* node) {
    if (count_ == 0)
        throw Exception(tarn::key::EmptyList);
    RemoveItem(node ? node : Last(), true);
}

void RmNodeList::Sort(const std::string& key) {
    // Must precede the sorting, because Compare reads sort_.
    sort_.Set(key);
    SortImpl();
}

// Only a without a point gives 1 - 0 = 1, only b gives -1, both give 0.
int RmNodeList::Compare(const RmNode* a, const RmNode* b) const {
    // Nodes without a point go last.
    if (!a->point || !b->point)
        return (a->point == nullptr) - (b->point == nullptr);
    return a->point->Compare(b->point, sort_);
}

void RmNodeList::Paint(VmPaint* paint) const {
    for (const RmNode* n = First(); n != End(); n = n->GetNext())
        n->Paint(paint);
}
