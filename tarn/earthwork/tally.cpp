/*
 * Adds up the rows that a slice books, once for the whole cross section and once per area, keeping
 * only the surfaces the settings select. The caller fills the shared slice, calls BookApart for
 * each one and Finish once at the end. As long as the slices allow it, the sums grow inside the
 * slice itself; otherwise BookApart adds them up here. Finish hands the totals to the caller's
 * sets.
 */
#include "tarn/earthwork/internal/tally.h"

#include "tarn/volume/volumesettings.h"

RmVolumeTally::RmVolumeTally(RmSlice& slice, const RmVolumeSettings* settings, RmVolumeSet& volumes,
                             VmPaint* paint, const RmCross* cross)
    : slice_(slice), settings_(settings), volumes_(volumes), paint_(paint), cross_(cross),
      summing_(settings && !paint) {
    // Painting and a missing settings object both rule out summing in the slice: BookApart then
    // needs the rows of each slice by themselves, or no sums at all.
    slice_.SetSumming(summing_);
}

// Names are interned, so comparing pointers is enough and the settings are asked once per distinct
// name. Needs settings_ to be non-null.
bool RmVolumeTally::Selected(const RmSliceItem::Name* name) {
    for (const auto& [n, yes] : selected_)
        if (n == name)
            return yes;
    selected_.emplace_back(name, settings_->SelectedSurface(name->full));
    return selected_.back().second;
}

RmVolumeTally::Rows RmVolumeTally::SelectedRows() {
    Rows rows;
    for (const RmSlice::Row& row : slice_.GetRows())
        if (Selected(row.name))
            rows.push_back(row);
    return rows;
}

void RmVolumeTally::AddRow(Rows& rows, const RmSlice::Row& row, bool withSectionArea) {
    RmSlice::Row* to = nullptr;
    for (RmSlice::Row& r : rows)
        if (r.name == row.name) {
            to = &r;
            break;
        }
    if (!to) {
        rows.push_back({row.name, {}});
        to = &rows.back();
    }
    // Kept from before the loop so that it can be put back. Adding a row with section area 2 and
    // volume 20 twice, the second time without section area, gives 2 and 40.
    const double sectionArea = to->values[RmVolume::SectionArea];
    for (std::size_t q = 0; q < to->values.size(); ++q)
        to->values[q] += row.values[q];
    if (!withSectionArea)
        to->values[RmVolume::SectionArea] = sectionArea;
}

void RmVolumeTally::ToSet(RmVolumeSet& set, const Rows& rows) {
    for (const RmSlice::Row& row : rows) {
        RmVolume volume({}, row.name->full);
        for (std::size_t q = 0; q < row.values.size(); ++q)
            volume.Set(static_cast<RmVolume::Quantity>(q), row.values[q]);
        set.Add({}, volume, 1.0);
    }
}

void RmVolumeTally::BookApart(bool firstOfSegment, const std::string& area) {
    if (summing_) {
        if (areaRows_.empty())
            areaRows_.push_back({area, {}});
        if (firstOfSegment && area == areaRows_.front().area) {
            slice_.Book();
            return;
        }
        // From here on the rows are summed slice by slice, for the cross section and
        // for each area.
        areaRows_.front().rows = SelectedRows();
        // The sums so far must be taken before SetSumming(false), which empties the slice's rows;
        // the current slice is booked only after that.
        sectionRows_ = areaRows_.front().rows;
        sectionIsArea_ = false;
        summing_ = false;
        slice_.SetSumming(false);
    }
    slice_.Book();
    if (paint_) {
        if (settings_) {
            Rows rows;
            for (const RmSlice::Row& row : slice_.GetRows())
                if (Selected(row.name)) {
                    rows.push_back(row);
                    // Later slices of a segment add volume to the cross section but no section
                    // area; the area rows further down keep it.
                    if (!firstOfSegment)
                        rows.back().values[RmVolume::SectionArea] = 0;
                }
            RmVolumeSet set;
            ToSet(set, rows);
            volumes_.Add(set, 1.0);
        }
        slice_.Paint(paint_, cross_);
    }
    if (!settings_)
        return;
    AreaRows* byArea =
        areaRows_.empty() || areaRows_.back().area != area ? nullptr : &areaRows_.back();
    for (std::size_t k = 0; !byArea && k < areaRows_.size(); ++k)
        if (areaRows_[k].area == area)
            byArea = &areaRows_[k];
    if (!byArea) {
        areaRows_.push_back({area, {}});
        byArea = &areaRows_.back();
    }
    if (sectionIsArea_ && !paint_ && (!firstOfSegment || byArea != &areaRows_.front())) {
        sectionRows_ = areaRows_.front().rows;
        sectionIsArea_ = false;
    }
    for (const RmSlice::Row& row : slice_.GetRows()) {
        if (!Selected(row.name))
            continue;
        if (!paint_ && !sectionIsArea_)
            AddRow(sectionRows_, row, firstOfSegment);
        AddRow(byArea->rows, row, true);
    }
}

void RmVolumeTally::Finish(std::vector<RmVolumeSet>& areaVolumes, RmVolumeGroup* groups) {
    if (!settings_)
        return;
    if (summing_ && !areaRows_.empty())
        areaRows_.front().rows = SelectedRows();
    // With a paint object, BookApart has already added each slice to volumes_, so adding here
    // would count it twice.
    if (!paint_)
        ToSet(volumes_,
              sectionIsArea_ && !areaRows_.empty() ? areaRows_.front().rows : sectionRows_);
    for (const AreaRows& a : areaRows_) {
        RmVolumeSet* set = nullptr;
        for (RmVolumeSet& s : areaVolumes)
            if (s.GetName() == a.area) {
                set = &s;
                break;
            }
        if (!set) {
            areaVolumes.emplace_back(a.area);
            set = &areaVolumes.back();
        }
        ToSet(*set, a.rows);
        if (groups) {
            // The set found above may hold rows from earlier calls, so the group gets a fresh one
            // with only this tally's rows.
            RmVolumeSet rows(a.area);
            ToSet(rows, a.rows);
            groups->Add(a.area, rows);
        }
    }
}
