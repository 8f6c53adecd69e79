#include "tarn/earthwork/slice.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "platform/fellbase/paint.h"
#include "platform/fellbase/settpoint.h"
#include "tarn/base/constants.h"
#include "tarn/cross/cross.h"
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

} // namespace

RmSliceItem::RmSliceItem(std::string const& name, double const& startHeight,
                         double const& endHeight, double const& width)
    : RmSliceItem(name, startHeight, endHeight, (startHeight + endHeight) / 2,
                  width > 0 ? std::abs(endHeight - startHeight) / width : 0.0) {}

RmSliceItem::RmSliceItem(std::string const& name, double const& startHeight,
                         double const& endHeight, double const& meanHeight, double const& slope)
    : startHeight_(startHeight), endHeight_(endHeight), meanHeight_(meanHeight), slope_(slope) {
    const auto colon = name.find(':');
    if (colon == std::string::npos) {
        code_ = name;
    } else {
        space_ = name.substr(0, colon);
        code_ = name.substr(colon + 1);
    }
}

bool RmSliceItem::IsSoilCode(std::string_view code) {
    return OneOf(code, {"1", "2", "3", "4", "5", "8"});
}

bool RmSliceItem::IsFillCode(std::string_view code) {
    return OneOf(
        code, {"6", "7", "11", "12", "13", "14", "15", "16", "17", "21", "22", "25", "26", "114"});
}

void RmSliceItem::Paint(VmPaint* paint, std::string const& code) const {
    if (!paint || !paint->GetGraph())
        return;
    const VmGraph& graph = *paint->GetGraph();
    std::array<VmPixel, 4> pixels;
    for (std::size_t i = 0; i < corners_.size(); ++i)
        pixels[i] = graph.MousePoint(corners_[i]);
    paint->SetDrawData(VmPaint::KindAreaT1, nullptr, code);
    paint->Region(pixels.data(), static_cast<int>(pixels.size()));
    paint->RestoreDrawData(VmPaint::KindAreaT1);
}

RmSlice::RmSlice(RmVolumeSet& result, unsigned int flags)
    : flags_(flags), result_(&result), construction_(items_.end()), topSoil_(items_.end()) {}

void RmSlice::Initialize(double const& centre, double const& width, double const& factor) {
    flags_ = 0;
    centre_ = centre;
    width_ = width;
    factor_ = factor;
    items_.clear();
    construction_ = topSoil_ = items_.end();
}

void RmSlice::Insert(RmSliceItem const& item) {
    if (item.Is(Construction)) {
        // The lowest construction surface of each kind (plain, spaced) stays.
        const bool spaced = item.HasSpace();
        const auto rival = std::find_if(items_.begin(), items_.end(), [&](const RmSliceItem& i) {
            return i.Is(Construction) && i.HasSpace() == spaced;
        });
        if (rival != items_.end()) {
            if (rival->GetMeanHeight() < item.GetMeanHeight())
                return;
            if (rival == construction_)
                construction_ = items_.end();
            items_.erase(rival);
        }
    }
    const iterator at = items_.insert(item);
    if (at->Is(Construction) && !at->HasSpace())
        construction_ = at;
    else if (at->IsSoil() &&
             (topSoil_ == items_.end() || at->GetMeanHeight() > topSoil_->GetMeanHeight()))
        topSoil_ = at;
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

void RmSlice::AddProfiles(RmCross const* cross, double const& a0, double const& a1) {
    if (!cross)
        return;
    for (const RmProfile* p = cross->First(); p != cross->End(); p = p->GetNext())
        AddProfile(*p, a0, a1);
}

bool RmSlice::AddVolume(RmVolume& row, RmSliceItem& upper, RmSliceItem const& lower) {
    const double t = upper.GetMeanHeight() - lower.GetMeanHeight();
    if (!(t > MinThickness))
        return false;
    const double w = width_;
    const double f = factor_;
    if (row.IsRock())
        upper.SetFlag(FlagRock);
    row.AddTo(RmVolume::SectionArea, t * w);
    const double slopeArea = w * std::sqrt(1 + upper.GetSlope() * upper.GetSlope()) * f;
    const bool thin = upper.HasFlag(FlagRock) && thinLimit_ > 0 && t <= thinLimit_ &&
                      (thinSlopeLimit_ == 0 || thinSlopeLimit_ > lower.GetSlope());
    if (thin) {
        row.AddTo(RmVolume::ThinVolume, t * w * f);
        row.AddTo(RmVolume::ThinHorizontalArea, w * f);
        row.AddTo(RmVolume::ThinSlopeArea, slopeArea);
        upper.SetFlag(FlagThin);
    } else {
        row.AddTo(RmVolume::Volume, t * w * f);
        row.AddTo(RmVolume::HorizontalArea, w * f);
        row.AddTo(RmVolume::SlopeArea, slopeArea);
    }
    if (upper.GetCode() == Rock && lower.GetCode() == Construction &&
        rockSlopeLimit_ <= lower.GetSlope())
        row.AddTo(RmVolume::RockArea, w * std::sqrt(1 + lower.GetSlope() * lower.GetSlope()) * f);
    const double a0 = centre_ - w / 2;
    const double a1 = centre_ + w / 2;
    upper.SetCorners({VmCoord(a0, upper.GetStartHeight()), VmCoord(a1, upper.GetEndHeight()),
                      VmCoord(a1, lower.GetEndHeight()), VmCoord(a0, lower.GetStartHeight())});
    return true;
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
void RmSlice::Book(RmVolumeSet& set) {
    if (items_.size() < 2)
        return;
    if (result_->HasFlag(RmVolume::FlagAllVolumes)) {
        BookAllVolumes(set);
        return;
    }
    TopOfSpacedConstructions();
    BookCut(set);
    BookFill(set);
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

void RmSlice::BookAllVolumes(RmVolumeSet& set) {
    for (iterator upper = items_.begin(), lower = std::next(upper); lower != items_.end();
         upper = lower++) {
        RmVolume row(upper->GetSpace(), upper->GetCode());
        if (AddVolume(row, Edit(upper), *lower))
            Edit(upper).SetVolumeName(set.Add(upper->GetSpace(), row, 1.0).GetName());
    }
}

void RmSlice::TopOfSpacedConstructions() {
    if (construction_ == items_.end() && topSoil_ == items_.end())
        return;
    const iterator spaced = std::find_if(items_.begin(), items_.end(), [](const RmSliceItem& i) {
        return i.HasSpace() && i.Is(Construction);
    });
    if (spaced == items_.end())
        return;
    const double height = spaced->GetMeanHeight();
    const bool aboveConstruction =
        construction_ != items_.end() && height > construction_->GetMeanHeight();
    const bool aboveTopSoil = topSoil_ != items_.end() && height > topSoil_->GetMeanHeight();
    if (aboveConstruction || aboveTopSoil) {
        items_.erase(spaced);
        return;
    }
    iterator lower = construction_;
    if (lower == items_.end() ||
        (topSoil_ != items_.end() && topSoil_->GetMeanHeight() < lower->GetMeanHeight()))
        lower = topSoil_;
    const std::string space = spaced->GetSpace();
    Insert(RmSliceItem(space + ":" + std::string(SpacedTop), lower->GetStartHeight(),
                       lower->GetEndHeight(), lower->GetMeanHeight(), lower->GetSlope()));
}

void RmSlice::Flush(std::vector<Pending>& pending, RmVolumeSet& set, std::string const& space,
                    bool setRock) {
    for (Pending& p : pending) {
        const RmVolume& added = set.Add(space, p.row, 1.0);
        RmSliceItem& upper = Edit(p.upper);
        upper.SetVolumeName(added.GetName());
        if (setRock)
            upper.SetFlag(FlagRock, added.IsRock());
    }
    pending.clear();
}

void RmSlice::BookCut(RmVolumeSet& set) {
    std::string soilCode;
    std::vector<Pending> pending;
    for (iterator upper = items_.begin(); upper != items_.end(); ++upper) {
        const bool fromAbove = upper->Is(AboveTopSoil);
        if (upper->IsSoil())
            soilCode = upper->GetCode();
        else if (!fromAbove && !(upper->Is(Construction) && !soilCode.empty()))
            continue;
        const iterator lower =
            std::find_if(std::next(upper), items_.end(), [&](const RmSliceItem& i) {
                return fromAbove ? i.Is(TopSoil) : i.IsSoil() || i.Is(Construction);
            });
        if (lower == items_.end() || (upper->Is(Construction) && upper->HasSpace()))
            continue;
        Edit(upper).SetFlag(FlagSoil);
        RmVolume row({}, fromAbove ? std::string(AboveTopSoil) : soilCode);
        if (AddVolume(row, Edit(upper), *lower))
            pending.push_back({std::move(row), upper});
        if (lower->Is(Construction) || fromAbove)
            Flush(pending, set, lower->GetSpace(), true);
    }
}

void RmSlice::BookFill(RmVolumeSet& set) {
    const bool hasTopSoil = topSoil_ != items_.end();
    const std::string topSoilCode = hasTopSoil ? topSoil_->GetCode() : std::string();
    const bool hasConstruction = construction_ != items_.end();
    std::vector<Pending> pending;
    iterator skip = items_.end();
    for (iterator upper = items_.begin(); upper != items_.end(); ++upper) {
        if (!upper->IsFill() || upper == skip)
            continue;
        const bool plainConstruction = upper->Is(Construction) && !upper->HasSpace();
        if (upper->Is(Construction) && upper->HasSpace())
            continue;
        iterator lower = items_.end();
        bool first = true;
        for (iterator i = std::next(upper); i != items_.end(); ++i) {
            if (!i->IsFill() && !i->IsSoil())
                continue;
            if (first && upper->Is(FillThrough) && i->Is(FillBelow)) {
                skip = i;
                first = false;
                continue;
            }
            first = false;
            bool qualifies;
            if (plainConstruction)
                qualifies = hasTopSoil && i->GetCode() == topSoilCode;
            else if (upper->Is(FillOnSoil))
                qualifies = i->IsFill() || !hasConstruction;
            else
                qualifies = i->IsFill();
            if (qualifies) {
                lower = i;
                break;
            }
        }
        if (lower == items_.end())
            continue;
        RmVolume row(upper->GetSpace(), upper->GetCode());
        if (AddVolume(row, Edit(upper), *lower))
            pending.push_back({std::move(row), upper});
        if (lower->Is(Construction) || (hasTopSoil && lower->GetCode() == topSoilCode))
            Flush(pending, set, lower->GetSpace(), false);
    }
}

RmSlice::iterator RmSlice::FindItem(std::string const& code) {
    return std::find_if(items_.begin(), items_.end(),
                        [&](const RmSliceItem& i) { return i.GetCode() == code; });
}

RmSlice::iterator RmSlice::ChangeItemHeight(iterator item, double const& meanHeight) {
    const std::string name =
        item->HasSpace() ? item->GetSpace() + ":" + item->GetCode() : item->GetCode();
    RmSliceItem moved(name, item->GetStartHeight(), item->GetEndHeight(), meanHeight,
                      item->GetSlope());
    moved.SetFlag(item->GetFlags());
    moved.SetVolumeName(item->GetVolumeName());
    moved.SetCorners(item->GetCorners());
    const bool wasConstruction = item == construction_;
    const bool wasTopSoil = item == topSoil_;
    items_.erase(item);
    const iterator at = items_.insert(std::move(moved));
    if (wasConstruction)
        construction_ = at;
    if (wasTopSoil)
        topSoil_ = at;
    return at;
}

void RmSlice::CheckSoilSurfaces() {
    const iterator rock = FindItem(std::string(Rock));
    if (rock == items_.end())
        return;
    const double height = rock->GetMeanHeight() + AboveRock;
    for (std::string_view code : {"1", "3", "4", "5", "18"}) {
        const iterator below = std::find_if(std::next(rock), items_.end(),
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
