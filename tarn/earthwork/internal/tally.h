#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tarn/earthwork/slice.h"

class RmCross;
class RmVolumeGroup;
class RmVolumeSettings;
class VmPaint;

// The rows that the slices of one cross section book, summed for the cross
// section's result set and its sets by border area. Only rows of selected surfaces
// count. While every slice goes to one area whole the slice sums its rows itself
// (the cross section's rows are then that area's); from the first slice that does
// not, the rows are summed slice by slice, the section area of a cut-profile
// segment only once. With a paint object the rows go to the cross section's set at
// once, as painting asks it what is booked.
class RmVolumeTally {
public:
    // settings null: the slices are only painted.
    RmVolumeTally(RmSlice& slice, const RmVolumeSettings* settings, RmVolumeSet& volumes,
                  VmPaint* paint, const RmCross* cross);

    // Books the slice for the area; its section area only with firstOfSegment.
    void Book(bool firstOfSegment, const std::string& area) {
        // While the slice sums its own rows, a slice of the first area books at once.
        if (summing_ && firstOfSegment && !areaRows_.empty() && area == areaRows_.front().area)
            slice_.Book();
        else
            BookApart(firstOfSegment, area);
    }
    // The sums into the cross section's set, the sets by area (appended where there
    // is none yet) and, with groups, the settings' groups by area.
    void Finish(std::vector<RmVolumeSet>& areaVolumes, RmVolumeGroup* groups);

private:
    using Rows = std::vector<RmSlice::Row>;
    // Book where the slice does not simply add its rows to those it summed.
    void BookApart(bool firstOfSegment, const std::string& area);
    struct AreaRows {
        std::string area;
        Rows rows;
    };

    bool Selected(const RmSliceItem::Name* name);
    Rows SelectedRows();
    static void AddRow(Rows& rows, const RmSlice::Row& row, bool withSectionArea);
    static void ToSet(RmVolumeSet& set, const Rows& rows);

    RmSlice& slice_;
    const RmVolumeSettings* settings_;
    RmVolumeSet& volumes_;
    VmPaint* paint_;
    const RmCross* cross_;
    bool summing_;
    bool sectionIsArea_ = true;
    Rows sectionRows_;
    std::vector<AreaRows> areaRows_;
    std::vector<std::pair<const RmSliceItem::Name*, bool>> selected_;
};
