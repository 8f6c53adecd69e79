/*
 * Keeps the cross sections of an alignment in ascending chainage and offers searching, merging,
 * painting, measuring and streaming over them. Single additions look up their place by chainage
 * and then insert there, while merging finds its places in one parallel walk. The current cross
 * section is shared state that inserting and removing move; the head item End() stands for none.
 * An optional index of directions speeds up the search for corners and is dropped when cross
 * sections are inserted, removed or cleared. In a section view, access, painting and extents deal
 * with the current cross section, or with lines joining neighbours in the longitudinal case.
 */
#include "tarn/cross/crosslist.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/cairn/convert.h"
#include "platform/fellbase/exception.h"
#include "platform/fellbase/paint.h"
#include "tarn/model/access.h"

namespace {

// The direction difference of two cross sections in gon.
double Gon(const RmCross* a, const RmCross* b) {
    // The difference is in radians, and half a turn is 200 gon: pi/2 gives 100. The sign is
    // dropped, so left and right turns count alike.
    return std::fabs(a->GetDirection().Difference(b->GetDirection())) * 200.0 / std::numbers::pi;
}

// The surface code of a profile read as a number (0 for none).
int CodeNumber(const RmProfile* profile) {
    // The profile's own fields sit on its head, the End() item, not on one of its points.
    return cairn::ConvertInt(profile->End()->GetString(tarn::field::T1));
}

} // namespace

// The directions of the cross sections in list order, unwrapped (each differs from
// the one before by the step between them, not by whole turns), in a tree of their
// least and greatest values, so that the first (last) one beyond a window of
// directions is found in a few steps.
struct RmCrossList::CornerIndex {
    // A position in sections is also the leaf number in the tree. Node 1 is the root, node n has
    // the children 2n and 2n + 1, and the leaf of position i is node leaves + i.
    std::vector<const RmCross*> sections;
    std::unordered_map<const RmCross*, std::size_t> position;
    std::size_t leaves = 1;
    std::vector<double> low, high;

    // Null when a direction is not a number: the walk answers then.
    static std::unique_ptr<CornerIndex> Build(const RmCrossList& list) {
        auto index = std::make_unique<CornerIndex>();
        std::vector<double> unwrapped;
        for (const RmCross* c = list.First(); c != list.End(); c = c->GetNext()) {
            const double d = c->GetDirection().Get();
            if (!std::isfinite(d))
                return nullptr;
            unwrapped.push_back(
                unwrapped.empty() ? d
                                  : unwrapped.back() + c->GetDirection().Difference(
                                                           index->sections.back()->GetDirection()));
            index->position.emplace(c, index->sections.size());
            index->sections.push_back(c);
        }
        // The leaf count is a power of two so that halving a node's range always matches its two
        // children. Five cross sections take 8 leaves, in nodes 8 to 12 of 16; nodes 13 to 15 keep
        // their infinities.
        while (index->leaves < unwrapped.size())
            index->leaves *= 2;
        index->low.assign(2 * index->leaves, std::numeric_limits<double>::infinity());
        index->high.assign(2 * index->leaves, -std::numeric_limits<double>::infinity());
        for (std::size_t i = 0; i < unwrapped.size(); ++i)
            index->low[index->leaves + i] = index->high[index->leaves + i] = unwrapped[i];
        // Runs from the highest inner node down to the root, so both children are finished before
        // their parent reads them.
        for (std::size_t n = index->leaves - 1; n > 0; --n) {
            index->low[n] = std::min(index->low[2 * n], index->low[2 * n + 1]);
            index->high[n] = std::max(index->high[2 * n], index->high[2 * n + 1]);
        }
        return index;
    }

    // An unused leaf has low at +infinity and high at -infinity, so it is never outside and a
    // search cannot end on it.
    bool Outside(std::size_t node, double lo, double hi) const {
        return low[node] < lo || high[node] > hi;
    }
    // The first position from `from` on (the last up to `to` when backward) whose
    // direction lies outside [lo, hi]; sections.size() when none does.
    std::size_t Beyond(std::size_t from, std::size_t to, double lo, double hi, bool backward,
                       std::size_t node, std::size_t first, std::size_t count) const {
        // The node covers the positions first to last. A subtree is skipped when it misses the
        // range from..to or when all its directions lie within the window.
        const std::size_t last = first + count - 1;
        if (last < from || first > to || !Outside(node, lo, hi))
            return sections.size();
        if (count == 1)
            return first;
        const std::size_t half = count / 2;
        // The half nearer the start of the search goes first: the left one forward, the right one
        // backward. The other half is still needed, because the value that put the node outside
        // may lie beyond from..to.
        const std::size_t a = backward ? first + half : first;
        const std::size_t b = backward ? first : first + half;
        const std::size_t na = backward ? 2 * node + 1 : 2 * node;
        const std::size_t nb = backward ? 2 * node : 2 * node + 1;
        const std::size_t found = Beyond(from, to, lo, hi, backward, na, a, half);
        return found != sections.size() ? found : Beyond(from, to, lo, hi, backward, nb, b, half);
    }

    bool Knows(const RmCross* start) const { return position.count(start) != 0; }

    const RmCross* Find(const RmCross* start, double limit, int direction) const {
        // Throws when start is not indexed, so the caller asks Knows first.
        const std::size_t k = position.at(start);
        const std::size_t n = sections.size();
        // Within the window the difference is below the limit whatever the rounding
        // of the unwrapped sum; a section beyond it is a candidate the walk's own test
        // decides (a full turn brings a direction back near start's).
        const double window = limit * std::numbers::pi / 200.0 - 1e-7;
        const double u = low[leaves + k];
        const double lo = u - window, hi = u + window;
        const bool backward = direction < 0;
        // Must come before the range is set: the positions are unsigned, and k - 1 would wrap at k
        // = 0.
        if (backward ? k == 0 : k + 1 >= n)
            return nullptr;
        std::size_t from = backward ? 0 : k + 1, to = backward ? k - 1 : n - 1;
        for (;;) {
            const std::size_t j = Beyond(from, to, lo, hi, backward, 1, 0, leaves);
            if (j == n)
                return nullptr;
            // The real difference decides. A candidate that fails it is passed over, and the
            // search goes on just behind it, so the result is the nearest cross section that the
            // plain walk would find.
            if (Gon(sections[j], start) > limit)
                return sections[j];
            if (backward ? j == 0 : j + 1 >= n)
                return nullptr;
            (backward ? to : from) = backward ? j - 1 : j + 1;
        }
    }
};

RmCrossList::RmCrossList(VmElement* parent) : VtListElement<RmCross>(parent, TypeCrossList) {
    // Init sets up the head item, which ends every walk over the list. Being current, it means
    // that no cross section is chosen.
    current_ = Init(new RmCross());
}

RmCrossList::RmCrossList(const RmCrossList& other) : VtListElement<RmCross>(other) {
    current_ = Init(new RmCross());
    SetParent(nullptr);
    // Add makes each copy current, so the counterpart of the other list's current one is held here
    // and set after the loop. The head stands in when the other list had none.
    RmCross* current = End();
    for (const RmCross* c = other.First(); c != other.End(); c = c->GetNext()) {
        RmCross* copy = Add(new RmCross(*c));
        if (c == other.current_)
            current = copy;
    }
    current_ = current;
}

RmCrossList::~RmCrossList() = default;

void RmCrossList::SetCurrent(RmCross* cross) {
    // Null or a cross section of another list selects the head, so current_ cannot point outside
    // this list.
    current_ = cross && cross->GetParent() == this ? cross : End();
}

// Checks neither order nor duplicates: the caller must have found the right place, as both Add
// methods do. The index goes because the positions behind the new item shift.
RmCross* RmCrossList::Insert(RmCross* cross, RmCross* before) {
    corners_.reset();
    AddItem(cross, before == End() ? nullptr : before);
    current_ = cross;
    return cross;
}

RmCross* RmCrossList::Add(RmCross* cross) {
    if (!cross)
        return nullptr;
    // Ownership passes to the list at once, so the cross section is freed if the locked case below
    // throws.
    std::unique_ptr<RmCross> owned(cross);
    const double chainage = cross->GetChainage();
    // Cross sections are mostly added (and read) in ascending chainage: one beyond the
    // last goes to the end without a walk over the list.
    RmCross* at = count_ > 0 && Last()->GetChainage() <= chainage - SameChainage
                      ? End()
                      : Find(chainage, true);
    // The head stands for "no greater chainage": it is never the one replaced, also
    // when the new cross section lies at chainage 0 like the head.
    if (at != End() && std::fabs(at->GetChainage() - chainage) < SameChainage) {
        if (at->Locked())
            throw Exception(tarn::key::FileLocked,
                            "a referenced cross section at chainage " + std::to_string(chainage));
        // Inserting comes first because the old cross section marks the place, and because it
        // moves current_ off the item about to be destroyed.
        Insert(owned.release(), at);
        RemoveItem(at, true);
        return cross;
    }
    return Insert(owned.release(), at);
}

// Moves the profiles of the other list into this one. The other list keeps its cross sections, now
// without profiles, and is returned, still the caller's. With 0 and 20 here and 10 and 20 there,
// 10 is created before 20 and the existing 20 receives the second set.
RmCrossList* RmCrossList::Add(RmCrossList* other) {
    if (!other || other == this)
        return other;
    // Both lists are in ascending chainage: one walk over this list finds every
    // target.
    RmCross* cursor = First();
    for (RmCross* source = other->First(); source != other->End(); source = source->GetNext()) {
        const double chainage = source->GetChainage();
        // Stops at the first cross section that matches or lies beyond the chainage. The cursor
        // never goes back, which needs ascending order in both lists.
        while (cursor != End() && cursor->GetChainage() <= chainage - SameChainage)
            cursor = cursor->GetNext();
        RmCross* target = cursor;
        if (cursor == End() || std::fabs(cursor->GetChainage() - chainage) >= SameChainage) {
            target = new RmCross();
            target->SetSection(source->GetSection());
            Insert(target, cursor);
        }
        // Taking a profile out shortens the source, so First() gives the next one until none is
        // left. The false keeps the profile alive for its new owner.
        while (source->ProfileAmount() > 0) {
            RmProfile* profile = source->First();
            source->RemoveItem(profile, false);
            target->AddItem(profile);
        }
    }
    Invalidate();
    other->Invalidate();
    return other;
}

RmCross* RmCrossList::Remove(RmCross* cross, bool destroy) {
    if (count_ == 0)
        throw Exception(tarn::key::EmptyList, "");
    // Null means the last cross section. The head and items of another list are refused with null,
    // a locked one with an exception.
    if (!cross)
        cross = Last();
    if (cross == End() || cross->GetParent() != this)
        return nullptr;
    if (cross->Locked())
        throw Exception(tarn::key::FileLocked);
    // Read before the removal, while the links still hold. The previous item becomes current even
    // if another was current before; for the first cross section that is the head.
    current_ = cross->GetPrev();
    corners_.reset();
    return RemoveItem(cross, destroy);
}

// Ascending order lets the walk stop at the first greater chainage. With cross sections at 10 and
// 20 and a tolerance below 5, a search for 15 gives 20 when greater is set, else null.
RmCross* RmCrossList::Find(double chainage, bool greater) const {
    for (RmCross* c = First(); c != End(); c = c->GetNext()) {
        if (std::fabs(c->GetChainage() - chainage) < SameChainage)
            return c;
        if (c->GetChainage() > chainage)
            return greater ? c : nullptr;
    }
    return greater ? End() : nullptr;
}

bool RmCrossList::SetSection(double chainage) {
    RmCross* found = Find(chainage, false);
    // A chainage without a cross section also clears the previous choice.
    current_ = found ? found : End();
    return found != nullptr;
}

double RmCrossList::FindSection(int kind, double from, double fallback) const {
    // The fallback is also the starting bound, so it must lie beyond the values wanted. For the
    // next one after 10 among 10, 20 and 30, a fallback of 1000 gives 20, but a fallback of 15
    // stays 15.
    double result = fallback;
    const bool any = kind == FindNextAny || kind == FindPreviousAny;
    for (const RmCross* c = First(); c != End(); c = c->GetNext()) {
        // Hidden cross sections are passed over for every kind; those without points only count
        // for the two kinds ending in Any.
        if (c->HasItemFlag(RmCross::FlagHidden))
            continue;
        if (!any && c->PointAmount() == 0)
            continue;
        const double a = c->GetChainage();
        switch (kind) {
        case FindNext:
        case FindNextAny:
            if (a > from && a < result)
                result = a;
            break;
        case FindFirst:
            if (a < result)
                result = a;
            break;
        case FindPrevious:
        case FindPreviousAny:
            if (a < from && a > result)
                result = a;
            break;
        case FindLast:
            if (a > result)
                result = a;
            break;
        case FindNearest:
            if (std::fabs(a - from) < std::fabs(result - from))
                result = a;
            break;
        default:
            break;
        }
    }
    return result;
}

void RmCrossList::CalculateXY() {
    for (RmCross* c = First(); c != End(); c = c->GetNext())
        c->CalculateXY();
}

void RmCrossList::SetFields(const RmData& source, unsigned int mask) {
    for (RmCross* c = First(); c != End(); c = c->GetNext())
        for (RmProfile* p = c->First(); p != c->End(); p = p->GetNext())
            p->SetFields(source, mask);
    Invalidate();
}

// Reports a single sharp turn whose neighbouring steps are both within the limit; a missing
// neighbour counts as within it. If the limit were 100 gon, steps of 5, 120 and 5 would give true,
// but 5, 120, 120 and 5 false, as each sharp step has a sharp neighbour.
bool RmCrossList::CheckSharpCorners() const {
    for (const RmCross* c = First(); c != End(); c = c->GetNext()) {
        const RmCross* previous = c->GetPrev();
        if (previous == End() || Gon(c, previous) <= CornerLimit)
            continue;
        const RmCross* before = previous->GetPrev();
        if (before != End() && Gon(previous, before) > CornerLimit)
            continue;
        const RmCross* after = c->GetNext();
        if (after != End() && Gon(after, c) > CornerLimit)
            continue;
        return true;
    }
    return false;
}

void RmCrossList::IndexCorners(bool on) {
    // The index holds the directions as they are at this call. It stays null when switched off or
    // when a direction is not finite, and FindCornerSection then walks the list.
    corners_ = on ? CornerIndex::Build(*this) : nullptr;
}

// Goes backward for a negative direction, otherwise forward, and gives the nearest cross section
// turned by more than the limit against start itself, not against its neighbour. Null when there
// is none or start is not in this list.
RmCross* RmCrossList::FindCornerSection(const RmCross* start, double limit, int direction) const {
    if (!start || start == End() || start->GetParent() != this)
        return nullptr;
    // A cross section the index does not know came in past the list's own calls:
    // the walk answers.
    if (corners_ && limit == CornerLimit && corners_->Knows(start))
        return const_cast<RmCross*>(corners_->Find(start, limit, direction));
    for (RmCross* c = direction < 0 ? start->GetPrev() : start->GetNext(); c != End();
         c = direction < 0 ? c->GetPrev() : c->GetNext())
        if (Gon(c, start) > limit)
            return c;
    return nullptr;
}

void RmCrossList::Clear() {
    corners_.reset();
    VtListElement<RmCross>::Clear();
    // The former current cross section went with the contents, so the pointer must return to the
    // head.
    current_ = End();
}

unsigned int RmCrossList::ClearSelected() {
    // Counts profiles, not cross sections: a selected cross section with three profiles adds 3,
    // one without profiles adds nothing.
    unsigned int removed = 0;
    for (RmCross* c = First(); c != End();) {
        // Fetched first, since c may be destroyed below.
        RmCross* next = c->GetNext();
        if (c->IsSelected()) {
            const unsigned int profiles = c->ProfileAmount();
            Remove(c, true);
            removed += profiles;
            Modify();
        } else {
            const unsigned int before = c->ProfileAmount();
            removed += c->ClearSelected();
            // Only a cross section that this call emptied goes.
            if (before > 0 && c->ProfileAmount() == 0) {
                Remove(c, true);
                Modify();
            }
        }
        c = next;
    }
    return removed;
}

unsigned int RmCrossList::Amount() const {
    unsigned int amount = 0;
    for (const RmCross* c = First(); c != End(); c = c->GetNext())
        amount += c->Amount();
    return amount;
}

unsigned int RmCrossList::PointAmount() const {
    return Amount();
}

bool RmCrossList::IsSectionView(const VmGraph* graph) {
    return graph && graph->GetViewKind() == VmGraph::ViewSection;
}

bool RmCrossList::IsLongitudinal(const VmGraph* graph) {
    // The flag counts only in a section view; in other views it has no effect.
    return IsSectionView(graph) && graph->HasFlag(FlagLongitudinal);
}

void RmCrossList::Access(RmAccess* access) {
    if (!access)
        return;
    if (IsSectionView(access->GetGraph())) {
        if (current_ != End())
            current_->Access(access);
        return;
    }
    for (RmCross* c = First(); c != End();) {
        // Taken before the call so that the walk goes on even if the access removes c.
        RmCross* next = c->GetNext();
        c->Access(access);
        c = next;
    }
}

void RmCrossList::Transform(cairn::Transformation* transformation) {
    for (RmCross* c = First(); c != End(); c = c->GetNext())
        c->Transform(transformation);
    Invalidate();
}

// Joins profiles with the same T1 in neighbouring cross sections by a line, with chainage across
// and centre height up. Only the direct predecessor is searched: a code found at 0 and 20 but not
// at 10 gets no line.
void RmCrossList::PaintLongitudinal(VmPaint* paint) const {
    VmGraph* graph = paint->GetGraph();
    for (const RmCross* c = First(); c != End(); c = c->GetNext()) {
        const RmCross* previous = c->GetPrev();
        if (previous == End())
            continue;
        for (RmProfile* p = c->First(); p != c->End(); p = p->GetNext()) {
            if (paint->IsCancelled())
                return;
            // Codes from 11 up are drawn, so 12 is and 10 or an empty code is not. GetArea has the
            // same bound and must change with it.
            if (CodeNumber(p) < 11)
                continue;
            const std::string t1 = p->End()->GetString(tarn::field::T1);
            RmProfile* before = previous->FindProfile(t1);
            if (!before)
                continue;
            // The centre heights come with the extents.
            before->GetArea(nullptr);
            p->GetArea(nullptr);
            VmCoord from(previous->GetChainage(), before->GetCenterHeight());
            VmCoord to(c->GetChainage(), p->GetCenterHeight());
            if (graph) {
                from = graph->RotCoord(from);
                to = graph->RotCoord(to);
            }
            paint->SetDrawData(VmPaint::KindLine, nullptr, RmProfile::GetPictureCode(t1));
            paint->SymbolLine(from, to);
            paint->RestoreDrawData(VmPaint::KindLine);
        }
    }
}

void RmCrossList::Paint(VmPaint* paint) const {
    if (!paint || !ShouldDraw(paint->GetGraph()))
        return;
    const VmGraph* graph = paint->GetGraph();
    // A single cross section (a longitudinal profile file) has no neighbours to join:
    // it is shown as it is, as GetArea measures it.
    if (IsLongitudinal(graph) && count_ > 1) {
        PaintLongitudinal(paint);
        return;
    }
    if (IsSectionView(graph)) {
        if (current_ != End())
            current_->Paint(paint);
        return;
    }
    for (const RmCross* c = First(); c != End(); c = c->GetNext()) {
        if (paint->IsCancelled())
            return;
        c->Paint(paint);
    }
}

tool::Box RmCrossList::GetArea(VmGraph* graph) {
    tool::Box box;
    if (!IsSectionView(graph)) {
        for (RmCross* c = First(); c != End(); c = c->GetNext())
            box.Expand(c->GetArea(graph));
        return box;
    }
    // The same condition as in Paint, so that the extent belongs to what is drawn.
    if (IsLongitudinal(graph) && count_ > 1) {
        for (RmCross* c = First(); c != End(); c = c->GetNext()) {
            for (RmProfile* p = c->First(); p != c->End(); p = p->GetNext()) {
                if (CodeNumber(p) <= 10)
                    continue;
                // Called for the centre height it works out; its box is not used.
                p->GetArea(nullptr);
                box.Expand(c->GetChainage(), p->GetCenterHeight());
            }
        }
        return box;
    }
    if (current_ != End())
        return current_->GetArea(graph);
    return box;
}

unsigned int RmCrossList::ItemSize(VmFileVersion version) const {
    // A size of 0 means that nothing is cached. The sum below must cover the same parts as Write
    // puts out: header, cross sections and element end.
    if (unsigned int size = CachedSize(version))
        return size;
    unsigned int size = ListHeaderSize(version) + VmInput::ElementEndSize(version);
    for (const RmCross* c = First(); c != End(); c = c->GetNext())
        size += c->ItemSize(version);
    return CacheSize(version, size);
}

void RmCrossList::Write(VmOutput& out, VmControl* control) const {
    // Cached sizes are dropped on both sides of writing, so none from earlier contents is used and
    // none outlives it.
    ClearSizeCache();
    WriteListHeader(out);
    for (const RmCross* c = First(); c != End(); c = c->GetNext())
        c->Write(out, control);
    out.WriteElementEnd();
    ClearSizeCache();
}

void RmCrossList::Read(VmInput& in, VmControl* control) {
    if (in.Version() == VmVersion13)
        in.Fail("a version 13 stream holds no cross-section list");
    ReadListHeader(in);
    // Follows the header, so a header that throws leaves the old contents in place.
    Clear();
    // peek gives 0 at the element end and -1 at the end of the stream, which fails at
    // the element end below.
    while (in.peek() > 0) {
        if (in.peek() != RmCross::TypeCross)
            in.Fail("element type " + std::to_string(in.peek()) + " where a cross section (" +
                    std::to_string(RmCross::TypeCross) + ") was expected");
        auto cross = std::make_unique<RmCross>();
        cross->Read(in, control);
        // Add puts cross sections that come out of order in their place, and a later one at the
        // same chainage replaces the earlier.
        Add(cross.release());
    }
    in.SkipElementEnd();
    // Add left the last one read as current; after reading, the list starts at its first.
    current_ = count_ > 0 ? First() : End();
    Invalidate();
}
