/*
 * Keeps, searches, sorts, thins out and edits points linked in a ring that a sentinel closes, so
 * loops run from First() until End(). The sentinel is a point too and lends its fields to
 * SetFields and its coordinate to Deviation. Sorting numbers the points, turns texts into integer
 * ranks and tries SortByValues first, with SortImpl for the keys it declines. Removals go through
 * Remove, which throws for a locked point, so an operation can end with part of its points already
 * gone.
 */
#include "tarn/model/pointlist.h"
#include "tarn/base/constants.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/cairn/convert.h"
#include "platform/fellbase/codecompare.h"
#include "platform/fellbase/control.h"
#include "platform/fellbase/exception.h"
#include "platform/fellbase/transformation.h"
#include "tarn/model/access.h"
#include "tarn/model/attrib.h"

RmPointList::RmPointList(VmElement* parent) : VtSortElement<RmPoint>(parent, TypePointList) {
    Init(new RmPoint(RmListPoint::TypeListPoint));
}

// The copy gets a fresh sentinel, so the last assigned fields and the reference coordinate stay
// behind. Points enter through AddItem, which skips the type assignment that Add makes.
RmPointList::RmPointList(const RmPointList& other) : VtSortElement<RmPoint>(other) {
    Init(new RmPoint(RmListPoint::TypeListPoint));
    for (const RmPoint* p = other.First(); p != other.End(); p = p->GetNext())
        AddItem(new RmPoint(*p));
}

// The type code follows the receiving list: a point handed from a plain list (21) to a line
// becomes 22. The point must not be null.
RmPoint* RmPointList::Add(RmPoint* point, RmPoint* before) {
    point->SetType(PointType());
    return AddItem(point, before);
}

RmPointList* RmPointList::Add(RmPointList* other, RmPoint* before) {
    if (other && other != this)
        SpliceItems(*other, before);
    return other;
}

RmPoint* RmPointList::Remove(RmPoint* point, bool destroy) {
    // Comes before the null test, because an empty list has no last point that could stand in for
    // null.
    if (count_ == 0)
        throw Exception(tarn::key::EmptyList);
    if (!point)
        point = Last();
    // Tested before anything is unlinked, so a throw leaves the list as it was.
    if (point->Locked())
        throw Exception(tarn::key::FileLocked);
    return RemoveItem(point, destroy);
}

unsigned int RmPointList::ClearSelected() {
    unsigned int removed = 0;
    RmPoint* p = First();
    // Every neighbour test is by identity with the sentinel: it carries the centre
    // flag among its 0x9000 and must never be taken for an arc centre.
    while (p != End()) {
        // Fetched first, because p may be deleted below.
        RmPoint* next = p->GetNext();
        if (p->IsSelected()) {
            // A centre in front has been passed already, so it must go now; it does not add to the
            // count.
            RmPoint* previous = p->GetPrev();
            if (previous != End() && previous->HasItemFlag(VmItem::FlagCentre))
                Remove(previous, true);
            // A centre behind is only marked: the next turn finds it selected, removes it and
            // counts it.
            if (next != End() && next->HasItemFlag(VmItem::FlagCentre))
                next->SetItemFlag(VmItem::FlagSelected);
            Remove(p, true);
            Modify();
            ++removed;
        }
        p = next;
    }
    Invalidate();
    return removed;
}

RmPoint* RmPointList::Find(const RmData& fields, unsigned int mask) const {
    for (RmPoint* p = First(); p != End(); p = p->GetNext())
        if (p->EqualFields(fields, mask))
            return p;
    return nullptr;
}

RmPoint* RmPointList::NearestPoint(const VmCoord& at, unsigned int mask) const {
    RmPoint* nearest = nullptr;
    double best = 1e100;
    for (RmPoint* p = First(); p != End(); p = p->GetNext()) {
        const double d = p->Distance2(at, mask);
        // A NaN distance is not smaller than anything, so such a point is passed over.
        if (d < best) {
            best = d;
            nearest = p;
        }
    }
    return nearest;
}

// The numbers must be in place before the ranks are made, since number - 1 is the row of a point
// in ranks_. They also break ties, so points with equal keys keep their present order. A list of
// one point still gets its number and the new sort specification.
void RmPointList::Sort(const std::string& key, unsigned int) {
    std::int32_t number = 0;
    for (RmPoint* p = First(); p != End(); p = p->GetNext())
        p->SetNumber(++number);
    sort_.Set(key);
    if (count_ < 2)
        return;
    PrepareRanks();
    // Drops the ranks on every way out, an exception included. With rankKeys_ at 0 Compare reads
    // the fields again; ranks kept longer would no longer fit after an edit or a renumbering.
    struct Reset {
        RmPointList* list;
        ~Reset() {
            list->ranks_.clear();
            list->ranks_.shrink_to_fit();
            list->rankKeys_ = 0;
        }
    } reset{this};
    // A false result comes before any relinking, so SortImpl starts from the untouched order.
    if (!SortByValues())
        SortImpl();
}

// Uses the ranks while Sort has them ready; at other times, or if no key is a text, the points
// compare their own values.
int RmPointList::Compare(const RmPoint* a, const RmPoint* b) const {
    if (rankKeys_ > 0)
        return CompareRanked(a, b);
    return a->Compare(b, sort_);
}

namespace {

// PrepareRanks, CompareRanked and SortByValues count text keys with this same test to find the
// column of a key, so they must go on sharing it.
bool IsTextKey(const RmKey& key) {
    return (key.sortId >= RmKey::SortT1 && key.sortId <= RmKey::SortT6) ||
           key.sortId == RmKey::SortAttribute;
}

// Rank of a missing attribute: after every present value.
constexpr int kMissing = std::numeric_limits<int>::max();

} // namespace

// Fills a table with one row per point and one column per text key: with 2 text keys, point number
// 3 has its ranks at 4 and 5. For each key the distinct texts are collected, sorted once and
// numbered, so a text shared by many points takes part in the sorting just once.
void RmPointList::PrepareRanks() {
    const std::vector<RmKey>& keys = sort_.Keys();
    const auto textKeys =
        static_cast<std::size_t>(std::count_if(keys.begin(), keys.end(), IsTextKey));
    if (textKeys == 0)
        return;
    ranks_.assign(static_cast<std::size_t>(count_) * textKeys, 0);
    std::vector<std::string_view> values(count_);
    std::vector<char> present(count_);
    // Where each point's rank will be, found once: a map's values stay in place.
    std::vector<const int*> slots(count_);
    std::size_t slot = 0;
    for (const RmKey& key : keys) {
        if (!IsTextKey(key))
            continue;
        // The keys are views of the points' own texts, which must not change until the ranks are
        // written.
        std::unordered_map<std::string_view, int> distinct;
        std::size_t i = 0;
        for (const RmPoint* p = First(); p != End(); p = p->GetNext(), ++i) {
            if (key.sortId == RmKey::SortAttribute) {
                const RmAttrib* attribute = p->FindAttribute(key.name);
                present[i] = attribute != nullptr;
                values[i] = attribute ? attribute->ValueView() : std::string_view();
            } else {
                present[i] = 1;
                values[i] = p->GetField(key.sortId - RmKey::SortT1);
            }
            // Each text enters with a provisional 0. Points with equal texts share one address and
            // find the final rank there without another lookup.
            slots[i] = present[i] ? &distinct.emplace(values[i], 0).first->second : nullptr;
        }
        std::vector<std::string_view> order;
        order.reserve(distinct.size());
        for (const auto& entry : distinct)
            order.push_back(entry.first);
        const unsigned int options = key.CompareOptions();
        // A merge sort stays within the array even for an order that is not strict.
        std::stable_sort(order.begin(), order.end(),
                         [options](std::string_view a, std::string_view b) {
                             return CodeCompare(a, b, options) < 0;
                         });
        int rank = 0;
        for (std::size_t k = 0; k < order.size(); ++k) {
            // The rank rises only where CodeCompare tells neighbours apart, so different texts
            // that it takes as equal tie and leave the decision to the next key. If it takes B and
            // b as equal, the sorted texts A, B, b get 0, 1, 1.
            if (k > 0 && CodeCompare(order[k - 1], order[k], options) != 0)
                ++rank;
            distinct[order[k]] = rank;
        }
        // Row i belongs to running number i + 1, because Sort has just numbered the points in list
        // order.
        for (i = 0; i < count_; ++i)
            ranks_[i * textKeys + slot] = slots[i] ? *slots[i] : kMissing;
        ++slot;
    }
    // Set last, as this value switches Compare to the ranks: if a step above throws, it is still
    // 0.
    rankKeys_ = textKeys;
}

// Has to give the same order as RmListPoint::Compare. The slot advances with text keys alone: for
// the keys X, T3, T1 the ranks of T3 are in column 0 and those of T1 in column 1.
int RmPointList::CompareRanked(const RmPoint* a, const RmPoint* b) const {
    const std::size_t ia = static_cast<std::size_t>(a->GetNumber() - 1) * rankKeys_;
    const std::size_t ib = static_cast<std::size_t>(b->GetNumber() - 1) * rankKeys_;
    std::size_t slot = 0;
    for (const RmKey& key : sort_.Keys()) {
        int order = 0;
        switch (key.sortId) {
        case RmKey::SortX:
            // The two tests give -1, 0 or 1 without a branch; with a NaN both are false and the
            // key counts as equal.
            order = (a->X() > b->X()) - (a->X() < b->X());
            break;
        case RmKey::SortY:
            order = (a->Y() > b->Y()) - (a->Y() < b->Y());
            break;
        case RmKey::SortZ:
            if (key.flags & RmKey::FlagAbsolute)
                order = (std::fabs(a->Z()) > std::fabs(b->Z())) -
                        (std::fabs(a->Z()) < std::fabs(b->Z()));
            else
                order = (a->Z() > b->Z()) - (a->Z() < b->Z());
            break;
        default:
            if (IsTextKey(key)) {
                const int ra = ranks_[ia + slot], rb = ranks_[ib + slot];
                order = (ra > rb) - (ra < rb);
                ++slot;
            }
            break;
        }
        // The negation also brings points without the attribute, which hold the highest rank, to
        // the front.
        if (order != 0)
            return key.Descending() ? -order : order;
    }
    const auto na = static_cast<std::uint32_t>(a->GetNumber());
    const auto nb = static_cast<std::uint32_t>(b->GetNumber());
    return (na > nb) - (na < nb);
}

// Every key of a point reduces to one number (a coordinate, or the rank of a text),
// and the running number breaks ties, so the order is total: sorting records of
// those numbers gives exactly the order that Compare gives, without following a
// pointer to a point for every comparison.
bool RmPointList::SortByValues() {
    constexpr int kMaxKeys = 3;
    // 32 bytes: the sort moves records, not points.
    struct Record {
        double value[kMaxKeys];
        std::uint32_t number;
        std::uint32_t index; // in points
    };
    const std::vector<RmKey>& keys = sort_.Keys();
    int used = 0;
    // Must accept the same kinds of key as the loop that fills the records. If that loop took
    // more, it would write past the end of value.
    for (const RmKey& key : keys)
        if (IsTextKey(key) || key.sortId == RmKey::SortX || key.sortId == RmKey::SortY ||
            key.sortId == RmKey::SortZ)
            ++used;
    if (used > kMaxKeys)
        return false;
    std::vector<Record> records;
    records.reserve(count_);
    std::vector<RmPoint*> points;
    points.reserve(count_);
    for (RmPoint* p = First(); p != End(); p = p->GetNext()) {
        Record r{};
        r.number = static_cast<std::uint32_t>(p->GetNumber());
        r.index = static_cast<std::uint32_t>(points.size());
        points.push_back(p);
        const std::size_t rankBase = static_cast<std::size_t>(p->GetNumber() - 1) * rankKeys_;
        std::size_t slot = 0;
        int k = 0;
        for (const RmKey& key : keys) {
            // A double holds every int exactly, kMissing included, so ranks and coordinates can
            // share one array.
            double v;
            if (key.sortId == RmKey::SortX)
                v = p->X();
            else if (key.sortId == RmKey::SortY)
                v = p->Y();
            else if (key.sortId == RmKey::SortZ)
                v = key.flags & RmKey::FlagAbsolute ? std::fabs(p->Z()) : p->Z();
            else if (IsTextKey(key))
                v = ranks_[rankBase + slot++];
            else
                continue;
            if (std::isnan(v))
                return false; // no order; Compare copes with it, a keyed sort would not
            // Negating makes a descending key ascending: ranks 0, 1, 2 become 0, -1, -2, and the
            // highest comes first.
            r.value[k++] = key.Descending() ? -v : v;
        }
        records.push_back(r);
    }
    // The comparison for the number of keys in use, unrolled.
    auto sortBy = [&records](auto keyCount) {
        constexpr int count = decltype(keyCount)::value;
        std::sort(records.begin(), records.end(), [](const Record& a, const Record& b) {
            for (int k = 0; k < count; ++k)
                if (a.value[k] != b.value[k])
                    return a.value[k] < b.value[k];
            return a.number < b.number;
        });
    };
    static_assert(kMaxKeys == 3, "one case per number of keys");
    switch (used) {
    // Without a usable key the number alone decides, which gives the present order again.
    case 0:
        sortBy(std::integral_constant<int, 0>());
        break;
    case 1:
        sortBy(std::integral_constant<int, 1>());
        break;
    case 2:
        sortBy(std::integral_constant<int, 2>());
        break;
    default:
        sortBy(std::integral_constant<int, 3>());
        break;
    }
    std::vector<RmPoint*> order;
    order.reserve(records.size());
    for (const Record& r : records)
        order.push_back(points[r.index]);
    // The sentinel at both ends stands for the whole ring. The points themselves stay where they
    // are in memory; only their links change.
    Relink(End(), End(), order);
    Invalidate();
    return true;
}

int RmPointList::MaxField(int index, bool maximum) const {
    // Because of this start, -5 and -3 give a maximum of 0, and 3 and 7 a minimum of 0.
    int result = 0;
    for (const RmPoint* p = First(); p != End(); p = p->GetNext()) {
        const int value = cairn::ConvertInt(p->GetField(index));
        if (maximum ? value > result : value < result)
            result = value;
    }
    return result;
}

VmCoord RmPointList::Mean(unsigned int mask) const {
    double x = 0, y = 0, z = 0;
    unsigned int n = 0;
    for (const RmPoint* p = First(); p != End(); p = p->GetNext()) {
        if (p->HasItemFlag(VmItem::FlagHidden))
            continue;
        x += p->X();
        y += p->Y();
        if (mask & tarn::axis::Z)
            z += p->Z();
        ++n;
    }
    VmCoord mean(0, 0);
    // If every point is hidden or the list is empty, the mean stays at 0, 0 and nothing is divided
    // by zero.
    if (n > 0)
        mean.Set(x / n, y / n);
    if (mask & tarn::axis::Z)
        mean.SetZ(n > 0 ? z / n : 0);
    return mean;
}

VmCoord RmPointList::Deviation(bool outliers, bool reset, unsigned int mask) {
    if (reset) {
        // Shows every point again, including those hidden for another reason than a large
        // deviation.
        for (RmPoint* p = First(); p != End(); p = p->GetNext())
            p->ClearItemFlag(VmItem::FlagHidden);
        return VmCoord();
    }
    const VmCoord& reference = *End();
    const bool withZ = (mask & tarn::axis::Z) != 0;
    VmCoord result(0, 0, 0);
    unsigned int n = 0;
    if (count_ > 1) {
        double sx = 0, sy = 0, sz = 0;
        for (const RmPoint* p = First(); p != End(); p = p->GetNext()) {
            if (outliers && p->HasItemFlag(VmItem::FlagHidden))
                continue;
            const double dx = p->X() - reference.X(), dy = p->Y() - reference.Y();
            sx += dx * dx;
            sy += dy * dy;
            if (withZ) {
                const double dz = p->Z() - reference.Z();
                sz += dz * dz;
            }
            ++n;
        }
        // The divisor is n - 1, hence the need for two points. X offsets of -1, 0 and 1 from the
        // reference give sqrt(2 / 2) = 1.
        if (n >= 2)
            result.Set(std::sqrt(sx / (n - 1)), std::sqrt(sy / (n - 1)),
                       withZ ? std::sqrt(sz / (n - 1)) : 0.0);
    }
    // Without a measured deviation (fewer than two points counted) nothing can be
    // an outlier: a zero deviation would hide every point off the reference.
    if (outliers && n >= 2) {
        // One axis beyond the limit is enough, and a point at exactly three deviations stays
        // visible. The flag is only set here, so repeated calls narrow the visible set until a
        // reset.
        for (RmPoint* p = First(); p != End(); p = p->GetNext()) {
            const bool far = std::fabs(p->X() - reference.X()) > 3 * result.X() ||
                             std::fabs(p->Y() - reference.Y()) > 3 * result.Y() ||
                             (withZ && std::fabs(p->Z() - reference.Z()) > 3 * result.Z());
            if (far)
                p->SetItemFlag(VmItem::FlagHidden);
        }
    }
    return result;
}

int RmPointList::RemoveDuplicates(unsigned int options) {
    if (count_ < 2)
        return 0;
    const unsigned int mask = options & 63u;
    int removed = 0;
    if (options & OptionNeighbours) {
        RmPoint* p = First();
        while (p != End() && p->GetNext() != End()) {
            // p stays in place after a removal, so a run of equal points shrinks to its first.
            // Points whose low three coordinate flags differ do not count as equal.
            RmPoint* q = p->GetNext();
            const bool same = ((p->GetCoordFlags() ^ q->GetCoordFlags()) & 7u) == 0 &&
                              p->Equal(*q, tarn::axis::Space) && p->EqualFields(*q, mask);
            if (same) {
                Remove(q, true);
                ++removed;
            } else {
                p = q;
            }
        }
        return removed;
    }

    // Every point against every later one, found through the points ordered by X:
    // only those within the tolerance in X can be equal in space.
    struct Entry {
        double x;
        std::size_t index;
        RmPoint* point;
    };
    std::vector<Entry> entries;
    entries.reserve(count_);
    std::size_t index = 0;
    // Points lacking one of the three flags take no part and are kept. The index still counts
    // them, as it is the position in the list and gone is sized by it.
    for (RmPoint* p = First(); p != End(); p = p->GetNext(), ++index)
        if ((p->GetCoordFlags() & 7u) == 7u)
            entries.push_back({p->X(), index, p});
    std::vector<Entry> byX = entries;
    std::sort(byX.begin(), byX.end(), [](const Entry& a, const Entry& b) {
        return a.x < b.x || (a.x == b.x && a.index < b.index);
    });
    std::vector<char> gone(index, 0);
    std::vector<RmPoint*> doomed;
    // Runs in list order so that the earliest of equal points survives. A point already marked
    // removes no others: with X at 0, 0.9 and 1.8 tolerances and all else equal, the first takes
    // the second and the third stays.
    for (const Entry& e : entries) {
        if (gone[e.index])
            continue;
        auto it = std::lower_bound(byX.begin(), byX.end(), e.x - VmCoord::Tolerance,
                                   [](const Entry& a, double x) { return a.x < x; });
        for (; it != byX.end() && it->x <= e.x + VmCoord::Tolerance; ++it) {
            if (it->index <= e.index || gone[it->index])
                continue;
            if (e.point->Equal(*it->point, tarn::axis::Space) &&
                e.point->EqualFields(*it->point, mask)) {
                gone[it->index] = 1;
                doomed.push_back(it->point);
            }
        }
    }
    // Deleting waits until the search is over, because entries and byX hold plain pointers to the
    // points.
    for (RmPoint* p : doomed) {
        Remove(p, true);
        ++removed;
    }
    return removed;
}

std::unique_ptr<RmPointList> RmPointList::CreateCodeList(int index) const {
    if (index < 0 || index >= RmData::FieldCount)
        index = 2;
    auto codes = std::make_unique<RmPointList>();
    // The set catches values that return later, while previous spares it a lookup within a run: A,
    // A, B, A gives A, B.
    std::unordered_set<std::string> seen;
    std::string previous = "$$$_$$$$";
    for (const RmPoint* p = First(); p != End(); p = p->GetNext()) {
        const char* value = p->GetField(index);
        if (previous == value)
            continue;
        previous = value;
        if (!seen.insert(previous).second)
            continue;
        // The copy keeps the other fields of the first point that had this value.
        auto* code = new RmPoint(*p);
        code->VmCoord::Set(0, 0, 0);
        codes->Add(code);
    }
    return codes;
}

void RmPointList::SetFields(RmData& fields, unsigned int options, int start) {
    constexpr unsigned int kFieldBits = 0x3F3F;
    constexpr unsigned int kT2 = tarn::fieldmask::T2;
    constexpr unsigned int kT4 = tarn::fieldmask::T4;
    // The sentinel takes the values before the options are narrowed below. The copy in given
    // preserves the caller's texts, since fields is changed on the way.
    End()->RmData::SetFields(fields, options & kFieldBits);
    const RmData given(fields);

    if (GetType() == TypePointList && (options & kT2)) {
        // In a plain list, T2 reaches the points only if the given text is "0"; otherwise their
        // own T2 is left alone.
        if (fields.GetString(tarn::field::T2) != "0")
            options &= ~kT2;
    } else if (options & OptionLastValues) {
        // The sentinel has the new text where one was just assigned and the earlier one elsewhere.
        // Clearing 0x700, the "only when empty" bits of these three fields, lets the texts replace
        // filled fields too.
        for (int i = 0; i < 3; ++i)
            fields.SetString(i, End()->GetString(i));
        options &= ~0x700u;
    }

    const bool numbering = (options & OptionNumbering) && (options & kT4);
    for (RmPoint* p = First(); p != End(); p = p->GetNext()) {
        if ((options & OptionSelectedOnly) && !p->IsSelected())
            continue;
        if (!numbering) {
            p->RmData::SetFields(fields, options & kFieldBits);
            continue;
        }
        const char* number = p->GetField(tarn::field::T4);
        // A point keeps its T4 if that is not numeric and OptionKeepText is set, or if its number
        // has reached start. With a start of 100, a point numbered 120 stays as it is and uses up
        // no new number.
        const bool keep =
            ((options & OptionKeepText) && !cairn::IsNumeric(number, cairn::NumericDecimals, 10)) ||
            (start != 0 && cairn::ConvertInt(number) >= start);
        if (keep) {
            p->RmData::SetFields(fields, options & kFieldBits & ~kT4);
        } else {
            p->RmData::SetFields(fields, options & kFieldBits);
            // A given "0" is not counted on, so it stays the same for all points.
            if (fields.GetString(tarn::field::T4) != "0")
                fields.AddInt(3, 1);
        }
    }
    // Takes back the texts borrowed from the sentinel. T4 is left out, because it carries the next
    // free number to the caller.
    for (int i = 0; i < 3; ++i)
        fields.SetString(i, given.GetString(i));
    Invalidate();
}

int RmPointList::ClipRect(const tool::Box& box, unsigned int options) {
    // Without this return, clipping to a box without extent could empty the list when the outside
    // is to be removed.
    if (box.Empty())
        return 0;
    return RemoveWhere([&](const RmPoint& p) { return box.Inside(p.X(), p.Y()); },
                       (options & OptionInside) != 0);
}

void RmPointList::Access(RmAccess* access) {
    if (!access || HasItemFlag(VmItem::FlagHidden))
        return;
    // The points of terrain model files hand no arc centres to visitors.
    const bool skipCentres = GetParent() && GetParent()->GetType() == tarn::filetype::Model;
    unsigned int handed = 0;
    for (RmPoint* p = First(); p != End();) {
        // Fetched before the visit, so the visitor may take p out of the list.
        RmPoint* next = p->GetNext();
        if (!(skipCentres && p->HasItemFlag(VmItem::FlagCentre))) {
            access->Visit(p);
            ++handed;
            // The user is asked after points 1, 100, 200 and so on, which allows an early stop but
            // keeps the query rare. Points visited before the exception stay as the visitor left
            // them.
            if ((handed == 1 || handed % 100 == 0) && V_Break())
                throw Exception(tarn::key::Cancel);
        }
        p = next;
    }
}

void RmPointList::Transform(cairn::Transformation* transformation) {
    // The sentinel is not transformed, so its reference coordinate has to be stored again before
    // the next Deviation.
    for (RmPoint* p = First(); p != End(); p = p->GetNext())
        p->TransformPoint(transformation);
    Invalidate();
}
