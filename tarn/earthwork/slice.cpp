#include "tarn/earthwork/slice.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/fellbase/paint.h"
#include "platform/fellbase/settpoint.h"
#include "tarn/base/constants.h"
#include "tarn/cross/cross.h"
#include "tarn/earthwork/internal/booking_plan.h"
#include "tarn/profiles/profile.h"

namespace {

constexpr std::string_view Construction = "11";
constexpr std::string_view Rock = "2";
constexpr std::string_view TopSoil = "1";
constexpr std::string_view AboveTopSoil = "18";
constexpr std::string_view SpacedTop = "17";
constexpr std::string_view FillThrough = "7";
constexpr std::string_view FillBelow = "6";
constexpr std::string_view FillOnSoil = "16";

bool OneOf(std::string_view code, std::initializer_list<std::string_view> codes) {
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

// The names of the process. They are never removed: items and rows point to them.
class NameTable {
public:
    using Name = RmSliceItem::Name;

    const Name* Intern(std::string_view text) {
        // A thread keeps the names it met last: a survey has a handful, so that
        // threads computing cross sections at once do not queue on the table.
        struct Recent {
            std::string text;
            const Name* name;
        };
        thread_local std::vector<Recent> recent;
        for (const Recent& r : recent)
            if (r.text == text)
                return r.name;
        const Name* name = nullptr;
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            name = InternLocked(text);
        }
        if (recent.size() == kRecent)
            recent.erase(recent.begin());
        recent.push_back({std::string(text), name});
        return name;
    }

    const Name* RowName(const Name* spaceHolder, const Name* base) {
        // As RmVolume(space, code) names a row: the space only in front of a name
        // without a space of its own.
        if (spaceHolder->space.empty() || base->full.find(':') != std::string::npos)
            return base;
        const std::lock_guard<std::mutex> lock(mutex_);
        return InternLocked(spaceHolder->space + ":" + base->full);
    }

private:
    static constexpr std::size_t kRecent = 16;

    const Name* InternLocked(std::string_view text) {
        const auto found = names_.find(text);
        if (found != names_.end())
            return found->second.get();
        auto name = std::make_unique<Name>();
        Name* made = name.get();
        made->full = std::string(text);
        const auto colon = text.find(':');
        if (colon != std::string_view::npos) {
            made->space = std::string(text.substr(0, colon));
            made->code = std::string(text.substr(colon + 1));
        } else {
            made->code = made->full;
        }
        made->soil = RmSliceItem::IsSoilCode(made->code);
        made->fill = RmSliceItem::IsFillCode(made->code);
        made->construction = made->code == Construction;
        made->rock = made->code == Rock;
        made->special = made->code == TopSoil        ? Name::TopSoil
                        : made->code == AboveTopSoil ? Name::AboveTopSoil
                        : made->code == FillThrough  ? Name::FillThrough
                        : made->code == FillBelow    ? Name::FillBelow
                        : made->code == FillOnSoil   ? Name::FillOnSoil
                                                     : Name::None;
        names_.emplace(made->full, std::move(name));
        // In the table first: the names derived from it may be the name itself.
        made->codeOnly = InternLocked(made->code);
        made->row = RmVolume(made->space, made->code).GetName() == made->full
                        ? made
                        : InternLocked(RmVolume(made->space, made->code).GetName());
        if (made->construction && !made->space.empty())
            made->spacedTop = InternLocked(made->space + ":" + std::string(SpacedTop));
        return made;
    }

    std::mutex mutex_;
    std::map<std::string, std::unique_ptr<Name>, std::less<>> names_;
};

NameTable& Names() {
    static NameTable table;
    return table;
}

const std::string& NoName() {
    static const std::string none;
    return none;
}

// A booking plan depends on names alone, which live as long as the process: the
// plans are kept for every slice of the thread, so that a cross section finds those
// of the cross sections before it.
RmBookingPlans& Plans() {
    thread_local RmBookingPlans plans;
    return plans;
}

} // namespace

const RmSliceItem::Name* RmSliceItem::Intern(std::string_view name) {
    return Names().Intern(name);
}

const RmSliceItem::Name* RmSliceItem::RowName(const Name* spaceHolder, const Name* base) {
    return Names().RowName(spaceHolder, base);
}

RmSliceItem::RmSliceItem(std::string const& name, double const& startHeight,
                         double const& endHeight, double const& width)
    : RmSliceItem(Intern(name), startHeight, endHeight, width) {}

RmSliceItem::RmSliceItem(std::string const& name, double const& startHeight,
                         double const& endHeight, double const& meanHeight, double const& slope)
    : RmSliceItem(Intern(name), startHeight, endHeight, meanHeight, slope) {}

bool RmSliceItem::IsSoilCode(std::string_view code) {
    return OneOf(code, {"1", "2", "3", "4", "5", "8"});
}

bool RmSliceItem::IsFillCode(std::string_view code) {
    return OneOf(
        code, {"6", "7", "11", "12", "13", "14", "15", "16", "17", "21", "22", "25", "26", "114"});
}

const std::string& RmSliceItem::GetVolumeName() const {
    return volumeName_ ? volumeName_->full : NoName();
}

std::array<VmCoord, 4> RmSliceItem::GetCorners() const {
    return {VmCoord(cornerA_[0], startHeight_), VmCoord(cornerA_[1], endHeight_),
            VmCoord(cornerA_[1], lowerZ_[1]), VmCoord(cornerA_[0], lowerZ_[0])};
}

void RmSliceItem::Paint(VmPaint* paint, std::string const& code) const {
    if (!paint || !paint->GetGraph())
        return;
    const VmGraph& graph = *paint->GetGraph();
    std::array<VmPixel, 4> pixels;
    const std::array<VmCoord, 4> corners = GetCorners();
    for (std::size_t i = 0; i < corners.size(); ++i)
        pixels[i] = graph.MousePoint(corners[i]);
    paint->SetDrawData(VmPaint::KindAreaT1, nullptr, code);
    paint->Region(pixels.data(), static_cast<int>(pixels.size()));
    paint->RestoreDrawData(VmPaint::KindAreaT1);
}

// ---------------------------------------------------------------------------
// RmSlice

RmSlice::RmSlice(RmVolumeSet& result, unsigned int flags) : flags_(flags), result_(&result) {}

RmSlice::iterator RmSlice::ItemOf(unsigned int id) {
    if (id == NoItem)
        return items_.end();
    return std::find_if(items_.begin(), items_.end(),
                        [id](const RmSliceItem& i) { return i.id_ == id; });
}

RmSlice::iterator RmSlice::Place(RmSliceItem const& item) {
    // After the items of the same height, as a multiset files equal keys: walked up
    // from the end, since a slice holds a handful of items.
    items_.push_back(item);
    std::size_t at = items_.size() - 1;
    for (; at > 0 && item.meanHeight_ > items_[at - 1].meanHeight_; --at)
        items_[at] = items_[at - 1];
    items_[at] = item;
    return items_.begin() + static_cast<std::ptrdiff_t>(at);
}

void RmSlice::Insert(RmSliceItem const& item) {
    filed_ = false;
    if (item.IsConstruction()) {
        // The lowest construction surface of each kind (plain, spaced) stays.
        const bool spaced = item.HasSpace();
        const auto rival = std::find_if(items_.begin(), items_.end(), [&](const RmSliceItem& i) {
            return i.IsConstruction() && i.HasSpace() == spaced;
        });
        if (rival != items_.end()) {
            if (rival->GetMeanHeight() < item.GetMeanHeight())
                return;
            if (rival->id_ == construction_)
                construction_ = NoItem;
            items_.erase(rival);
        }
    }
    // The item as given answers what it is: the copy just filed is only written.
    const unsigned int id = nextId_++;
    Place(item)->id_ = id;
    NoteRole(item.GetName(), item.GetMeanHeight(), id);
}

void RmSlice::NoteRole(const RmSliceItem::Name* name, double meanHeight, unsigned int id) {
    if (name->construction) {
        if (!name->space.empty())
            spacedConstruction_ = true;
        else
            construction_ = id;
    } else if (name->soil && (topSoil_ == NoItem || meanHeight > topSoilHeight_)) {
        topSoil_ = id;
        topSoilHeight_ = meanHeight;
    }
}

void RmSlice::InsertAll(std::span<const EdgeHeights> surfaces) {
    // Rival construction surfaces, or items there already, are for Insert. Otherwise
    // no item is dropped, the items take their ids in the order given, and they end
    // up sorted stably by height, highest first.
    const std::size_t n = surfaces.size();
    bool sameNames = items_.empty() && n == given_.size();
    if (sameNames) {
        const RmSliceItem::Name* const* given = given_.data();
        std::size_t k = 0;
        while (k < n && surfaces[k].name == given[k])
            ++k;
        sameNames = k == n;
    }
    if (!sameNames) {
        std::size_t plain = 0, spaced = 0, construction = NoPlace;
        for (std::size_t k = 0; k < n; ++k) {
            const RmSliceItem::Name* name = surfaces[k].name;
            if (!name->construction)
                continue;
            if (name->space.empty()) {
                ++plain;
                construction = k;
            } else {
                ++spaced;
            }
        }
        if (!items_.empty() || plain > 1 || spaced > 1) {
            for (const EdgeHeights& s : surfaces)
                Insert(RmSliceItem(s.name, s.start, s.end, width_));
            return;
        }
        given_.clear();
        for (const EdgeHeights& s : surfaces)
            given_.push_back(s.name);
        givenConstruction_ = construction;
        givenSpaced_ = spaced > 0;
    }
    const unsigned int first = nextId_;
    nextId_ += static_cast<unsigned int>(n);
    const bool sorted = FileInOrder(surfaces, first);
    if (!sorted || !sameNames) {
        ++layout_;
        layoutTopSoil_ = layoutConstruction_ = NoPlace;
        for (std::size_t p = 0; p < n; ++p) {
            if (layoutTopSoil_ == NoPlace && surfaces[order_[p]].name->soil)
                layoutTopSoil_ = p;
            if (order_[p] == givenConstruction_)
                layoutConstruction_ = p;
        }
    }
    filed_ = true;
    constructionAt_ = layoutConstruction_;
    topSoilAt_ = NoPlace;
    const bool noRoles = construction_ == NoItem && topSoil_ == NoItem && !spacedConstruction_;
    if (!sorted || !noRoles) {
        NoteRoles(surfaces, first);
        return;
    }
    // Sorted, the heights are numbers and fall along order_, as high ones by their
    // place given: the first soil item is the highest soil surface, the first given
    // of those as high, which NoteRole keeps as the top soil. The construction
    // surfaces are the names' alone.
    if (givenConstruction_ != NoPlace)
        construction_ = first + static_cast<unsigned int>(givenConstruction_);
    spacedConstruction_ = givenSpaced_;
    if (layoutTopSoil_ != NoPlace) {
        const std::uint32_t k = order_[layoutTopSoil_];
        topSoil_ = first + k;
        topSoilHeight_ = surfaces[k].Mean();
        topSoilAt_ = layoutTopSoil_;
    }
}

void RmSlice::NoteRoles(std::span<const EdgeHeights> surfaces, unsigned int firstId) {
    for (std::size_t k = 0; k < surfaces.size(); ++k)
        NoteRole(surfaces[k].name, surfaces[k].Mean(), firstId + static_cast<unsigned int>(k));
}

void RmSlice::File(std::span<const EdgeHeights> surfaces, unsigned int firstId) {
    const double width = width_;
    for (const std::uint32_t k : order_) {
        const EdgeHeights& s = surfaces[k];
        items_.emplace_back(s.name, s.start, s.end, width).id_ = firstId + k;
    }
}

bool RmSlice::FileInOrder(std::span<const EdgeHeights> surfaces, unsigned int firstId) {
    if (order_.size() == surfaces.size()) {
        File(surfaces, firstId);
        // Sorted stably, each item is higher than the next or as high and given
        // before it; one order only is. Heights that are not numbers fail.
        bool sorted = true;
        for (std::size_t j = 1; sorted && j < items_.size(); ++j) {
            const double upper = items_[j - 1].meanHeight_;
            const double lower = items_[j].meanHeight_;
            sorted = upper > lower || (upper == lower && order_[j - 1] < order_[j]);
        }
        if (sorted)
            return true;
        items_.clear();
    }
    SortOrder(surfaces);
    File(surfaces, firstId);
    return false;
}

void RmSlice::SortOrder(std::span<const EdgeHeights> surfaces) {
    // As Place files them.
    order_.clear();
    for (std::uint32_t k = 0; k < surfaces.size(); ++k) {
        order_.push_back(k);
        const double mean = surfaces[k].Mean();
        std::size_t at = order_.size() - 1;
        for (; at > 0 && mean > surfaces[order_[at - 1]].Mean(); --at)
            order_[at] = order_[at - 1];
        order_[at] = k;
    }
}

void RmSlice::AddProfile(RmProfile const& profile, double const& a0, double const& a1) {
    const std::string name = profile.GetString(tarn::field::T1);
    if (name == RmProfile::FreeCode)
        return;
    RmAZPoint middle, start, end;
    middle.SetA((a0 + a1) / 2);
    start.SetA(a0);
    end.SetA(a1);
    if (profile.Height(&middle) && profile.Height(&start) && profile.Height(&end))
        Insert(RmSliceItem(name, start.Z(), end.Z(), a1 - a0));
}

void RmSlice::AddProfile(RmProfileHeights& heights, const RmSliceItem::Name* name, double a0,
                         double a1) {
    if (name->full == RmProfile::FreeCode)
        return;
    double start = 0, middle = 0, end = 0;
    if (heights.Height(a0, start) && heights.Height((a0 + a1) / 2, middle) &&
        heights.Height(a1, end))
        Insert(RmSliceItem(name, start, end, a1 - a0));
}

void RmSlice::AddProfiles(RmCross const* cross, double const& a0, double const& a1) {
    if (!cross)
        return;
    for (const RmProfile* p = cross->First(); p != cross->End(); p = p->GetNext())
        AddProfile(*p, a0, a1);
}

inline RmSlice::Terms RmSlice::LayerTerms() const {
    return {width_,          factor_,         thinLimit_,
            thinSlopeLimit_, rockSlopeLimit_, {centre_ - width_ / 2, centre_ + width_ / 2}};
}

inline void RmSlice::BookLayer(Values& values, bool rockRow, bool rockOnConstruction,
                               RmSliceItem& upper, RmSliceItem const& lower, const Terms& terms) {
    const double t = upper.GetMeanHeight() - lower.GetMeanHeight();
    const double w = terms.width;
    const double f = terms.factor;
    if (rockRow)
        upper.SetFlag(FlagRock);
    values[RmVolume::SectionArea] += t * w;
    const double slopeArea = w * std::sqrt(1 + upper.GetSlope() * upper.GetSlope()) * f;
    const bool thin = upper.HasFlag(FlagRock) && terms.thinLimit > 0 && t <= terms.thinLimit &&
                      (terms.thinSlopeLimit == 0 || terms.thinSlopeLimit > lower.GetSlope());
    if (thin) {
        values[RmVolume::ThinVolume] += t * w * f;
        values[RmVolume::ThinHorizontalArea] += w * f;
        values[RmVolume::ThinSlopeArea] += slopeArea;
        upper.SetFlag(FlagThin);
    } else {
        values[RmVolume::Volume] += t * w * f;
        values[RmVolume::HorizontalArea] += w * f;
        values[RmVolume::SlopeArea] += slopeArea;
    }
    if (rockOnConstruction && terms.rockSlopeLimit <= lower.GetSlope())
        values[RmVolume::RockArea] += w * std::sqrt(1 + lower.GetSlope() * lower.GetSlope()) * f;
    upper.cornerA_ = terms.cornerA;
    upper.lowerZ_ = {lower.GetStartHeight(), lower.GetEndHeight()};
}

inline void RmSlice::MarkLayer(bool rockRow, RmSliceItem& upper, RmSliceItem const& lower,
                               const Terms& terms) {
    // BookLayer without the sums: the flags it sets and the corners it takes.
    const double t = upper.GetMeanHeight() - lower.GetMeanHeight();
    if (rockRow)
        upper.SetFlag(FlagRock);
    if (upper.HasFlag(FlagRock) && terms.thinLimit > 0 && t <= terms.thinLimit &&
        (terms.thinSlopeLimit == 0 || terms.thinSlopeLimit > lower.GetSlope()))
        upper.SetFlag(FlagThin);
    upper.cornerA_ = terms.cornerA;
    upper.lowerZ_ = {lower.GetStartHeight(), lower.GetEndHeight()};
}

bool RmSlice::AddLayer(Values& values, bool rockRow, RmSliceItem& upper, RmSliceItem const& lower) {
    if (!IsThick(upper, lower))
        return false;
    BookLayer(values, rockRow, upper.GetName()->rock && lower.IsConstruction(), upper, lower,
              LayerTerms());
    return true;
}

bool RmSlice::AddVolume(RmVolume& row, RmSliceItem& upper, RmSliceItem const& lower) {
    Values values;
    for (std::size_t q = 0; q < values.size(); ++q)
        values[q] = row.Get(static_cast<RmVolume::Quantity>(q));
    if (!AddLayer(values, row.IsRock(), upper, lower))
        return false;
    for (std::size_t q = 0; q < values.size(); ++q)
        row.Set(static_cast<RmVolume::Quantity>(q), values[q]);
    return true;
}

inline RmBookingPlan& RmSlice::PlanOf(const RmSliceItem::Name* topSoilCode, bool construction,
                                      bool allVolumes) {
    // Items filed as in the layout booked last have the names of its items in the
    // same order: the plan then made fits them if it was made for the same top soil,
    // construction and booking of every volume, and is still kept.
    RmBookingPlans& plans = Plans();
    if (filed_ && planLayout_ == layout_) {
        RmBookingPlan* plan = plans.Again(planStamp_);
        if (plan && plan->topSoilCode == topSoilCode && plan->construction == construction &&
            plan->allVolumes == allVolumes)
            return *plan;
    }
    RmBookingPlan& plan = plans.Of(items_, topSoilCode, construction, allVolumes);
    if (filed_) {
        planLayout_ = layout_;
        planStamp_ = plan.stamp;
    }
    return plan;
}

// Booking a slice. With FlagAllVolumes in the slice's result set, every layer
// between two neighbouring surfaces goes to the row of the upper one. Otherwise in
// three passes:
//  1. The top of a spaced construction (a canal dug from the construction or the
//     ground, whichever is lower): the first spaced "11" is dropped when it lies
//     above the construction surface or above the top soil; otherwise a surface
//     "17" of its space goes in at the lower of the two.
//  2. Cut: from each soil surface (and "18", and a plain "11" once soil was met
//     above it) down to the next soil or "11" surface (from "18" only down to "1"),
//     booked under the soil code met last ("18" for "18"). The rows wait until a
//     layer ends on an "11" (or starts at "18"); they then go to the set under that
//     "11"'s space. Rows still waiting at the bottom are dropped.
//  3. Fill: from each fill surface down to the next fill surface (a plain "11" down
//     to the top soil only; a spaced "11" books nothing; "16" also onto soil when
//     there is no construction surface; a "7" reaches through a "6" right below it,
//     and that "6" books nothing of its own), booked under the upper surface's name.
//     The rows wait until a layer ends on an "11" or on the top soil's code.
//
// The rules ask only the items' names and order, the top soil's code and whether
// there is a construction surface: RmBookingPlan follows them once for each order
// of named items that the slice meets.
void RmSlice::Book() {
    if (!summing_)
        rows_.clear();
    if (items_.size() < 2)
        return;
    const bool allVolumes = result_->HasFlag(RmVolume::FlagAllVolumes);
    if (!allVolumes && spacedConstruction_)
        TopOfSpacedConstructions();
    const iterator top = RoleItem(topSoil_, topSoilAt_);
    const RmSliceItem::Name* topSoilCode = top != items_.end() ? top->GetName()->codeOnly : nullptr;
    const bool construction = RoleItem(construction_, constructionAt_) != items_.end();
    Follow(PlanOf(topSoilCode, construction, allVolumes));
}

void RmSlice::Follow(RmBookingPlan& plan) {
    // The rules book a layer when a later one names its row; the plan knows the row
    // at once, so a layer is booked as it is met. Rows take the same sums in the
    // same order, and no layer in between asks what the booking changes: the upper
    // item of a waiting layer is the upper item of no other layer of its pass.
    const Terms terms = LayerTerms();
    RmSliceItem* const items = items_.data();
    for (RmBookingPlan::Layer& layer : plan.layers) {
        RmSliceItem& upper = items[layer.upper];
        const RmSliceItem& lower = items[layer.lower];
        if (layer.cut)
            upper.SetFlag(FlagSoil);
        if (!IsThick(upper, lower))
            continue;
        if (!layer.row) {
            // Dropped; the upper item still takes the layer's flags and corners.
            MarkLayer(layer.baseRock, upper, lower, terms);
            continue;
        }
        BookLayer(RowOf(layer.row, layer.rowHint).values, layer.baseRock, layer.rockOnConstruction,
                  upper, lower, terms);
        upper.volumeName_ = layer.row;
        if (layer.setRock)
            upper.SetFlag(FlagRock, layer.row->rock);
    }
}

void RmSlice::Book(RmVolumeSet& set) {
    Book();
    for (const Row& row : rows_) {
        RmVolume volume({}, row.name->full);
        for (std::size_t q = 0; q < row.values.size(); ++q)
            volume.Set(static_cast<RmVolume::Quantity>(q), row.values[q]);
        set.Add({}, volume, 1.0);
    }
}

void RmSlice::Calculate(RmVolumeSet& set, VmPaint* paint, RmCross const* cross) {
    Book(set);
    if (paint)
        Paint(paint, cross);
}

void RmSlice::Paint(VmPaint* paint, RmCross const* cross) const {
    if (cross)
        PaintLayers(paint, cross->GetVolumes(), cross->GetSurfaceCodes());
}

RmSlice::Row& RmSlice::FindRow(const RmSliceItem::Name* name, std::size_t& hint) {
    for (hint = 0; hint < rows_.size(); ++hint)
        if (rows_[hint].name == name)
            return rows_[hint];
    rows_.push_back({name, {}});
    return rows_.back();
}

void RmSlice::TopOfSpacedConstructions() {
    if (!spacedConstruction_)
        return;
    const iterator construction = RoleItem(construction_, constructionAt_);
    const iterator topSoil = RoleItem(topSoil_, topSoilAt_);
    if (construction == items_.end() && topSoil == items_.end())
        return;
    const iterator spaced = std::find_if(items_.begin(), items_.end(), [](const RmSliceItem& i) {
        return i.HasSpace() && i.IsConstruction();
    });
    if (spaced == items_.end())
        return;
    const double height = spaced->GetMeanHeight();
    const bool aboveConstruction =
        construction != items_.end() && height > construction->GetMeanHeight();
    const bool aboveTopSoil = topSoil != items_.end() && height > topSoil->GetMeanHeight();
    if (aboveConstruction || aboveTopSoil) {
        filed_ = false;
        items_.erase(spaced);
        return;
    }
    iterator lower = construction;
    if (lower == items_.end() ||
        (topSoil != items_.end() && topSoil->GetMeanHeight() < lower->GetMeanHeight()))
        lower = topSoil;
    Insert(RmSliceItem(spaced->GetName()->spacedTop, lower->GetStartHeight(), lower->GetEndHeight(),
                       lower->GetMeanHeight(), lower->GetSlope()));
}

RmSlice::iterator RmSlice::FindItem(std::string const& code) {
    filed_ = false;
    return std::find_if(items_.begin(), items_.end(),
                        [&](const RmSliceItem& i) { return i.GetCode() == code; });
}

RmSlice::iterator RmSlice::ChangeItemHeight(iterator item, double const& meanHeight) {
    filed_ = false;
    RmSliceItem moved = *item;
    moved.meanHeight_ = meanHeight;
    if (moved.id_ == topSoil_)
        topSoilHeight_ = meanHeight;
    items_.erase(item);
    return Place(moved);
}

void RmSlice::CheckSoilSurfaces() {
    const iterator found = FindItem(std::string(Rock));
    if (found == items_.end())
        return;
    const unsigned int rock = found->id_;
    const double height = found->GetMeanHeight() + AboveRock;
    for (std::string_view code : {"1", "3", "4", "5", "18"}) {
        const iterator below = std::find_if(std::next(ItemOf(rock)), items_.end(),
                                            [&](const RmSliceItem& i) { return i.Is(code); });
        if (below != items_.end())
            ChangeItemHeight(below, height);
    }
}

void RmSlice::PaintLayers(VmPaint* paint, RmVolumeSet const& crossResult,
                          VmStringSet const& thinNames) const {
    if (!paint || !paint->GetGraph())
        return;
    const VmDisplay* display = paint->GetGraph()->GetDisplay();
    const unsigned int shown = display ? display->GetFlags() : 0;
    const bool allVolumes = result_->HasFlag(RmVolume::FlagAllVolumes);
    const bool canalAverage = result_->HasFlag(RmVolume::FlagCanalAverage);
    const auto booked = [&](const RmSliceItem& i) {
        return !i.GetVolumeName().empty() && crossResult.Get(i.GetVolumeName()) != nullptr;
    };
    if (!allVolumes && (shown & DisplayCutLayers) != 0) {
        for (const RmSliceItem& item : items_) {
            if (!item.HasFlag(FlagSoil) || !booked(item))
                continue;
            std::string code = item.GetVolumeName();
            if (item.HasFlag(FlagRock)) {
                const bool thin = canalAverage ? code != Rock && thinNames.count(code) != 0
                                               : item.HasFlag(FlagThin);
                if (thin)
                    code += ".1";
            }
            item.Paint(paint, code);
        }
    }
    if (allVolumes || (shown & DisplayFillLayers) != 0) {
        for (const RmSliceItem& item : items_)
            if (!item.HasFlag(FlagSoil) && booked(item))
                item.Paint(paint, item.GetVolumeName());
    }
}
