#pragma once

#include <memory>

#include "platform/cairn/box.h"
#include "platform/fellbase/element.h"
#include "platform/fellbase/stream.h"
#include "platform/fellbase/stringset.h"
#include "tarn/base/constants.h"
#include "tarn/base/export.h"
#include "tarn/cross/cross.h"
#include "tarn/frame/list.h"

class RmAccess;
class RmData;
class RmMapFile;
class VmControl;
class VmGraph;
class VmPaint;
namespace cairn {
class Transformation;
}

// The cross sections of one alignment in ascending chainage, no two closer than
// SameChainage, and the current one (the head when there is none). The list owns
// its cross sections and its head, a full cross section at chainage 0 that is never
// handed out, replaced or deleted by the list operations.
//
// In a section view (graph view kind 4) the list shows its current cross section;
// with the graph flag FlagLongitudinal the section view is in the longitudinal mode
// instead, and the list shows the chainage-height view along the alignment.
class TARN_API RmCrossList : public VtListElement<RmCross> {
public:
    static constexpr int TypeCrossList = tarn::element::CrossList;
    // Cross sections closer than this in chainage are the same cross section.
    static constexpr double SameChainage = 0.001;
    // Graph flag of the longitudinal mode of a section view; a section view without
    // it is in the cross-section mode.
    static constexpr unsigned int FlagLongitudinal = 0x10000;
    // Direction differences up to this many gon are no corner.
    static constexpr double CornerLimit = 0.2;

    // FindSection kinds.
    static constexpr int FindNext = 1;
    static constexpr int FindFirst = 2;
    static constexpr int FindNextAny = 3;
    static constexpr int FindNearest = 5;
    static constexpr int FindPrevious = -1;
    static constexpr int FindLast = -2;
    static constexpr int FindPreviousAny = -3;

    explicit RmCrossList(VmElement* parent = nullptr);
    // A copy of every cross section; the current one is the copy of the other's
    // current one. The copy has no parent.
    RmCrossList(const RmCrossList& other);
    RmCrossList& operator=(const RmCrossList&) = delete;
    ~RmCrossList() override;

    RmCross* GetCurrent() const { return current_; }
    // Makes the cross section current (null or one of another list: the head).
    void SetCurrent(RmCross* cross);
    // The number of cross sections (Amount counts points).
    unsigned int CrossAmount() const { return count_; }

    // Takes the cross section over and files it by chainage: one already within
    // SameChainage is removed and deleted and the new one takes its place. The new
    // one becomes current. When the one to be replaced is referenced,
    // "VA_ERROR_FILE_LOCKED" is thrown and the new one is deleted.
    RmCross* Add(RmCross* cross);
    // Merges the other list into this one: each of its cross sections gives its
    // profiles (unlinked, not copied) to the cross section of this list at its
    // chainage, which is made (with a copy of the other's section point) when there is
    // none. Returns the other list, whose cross sections are left without profiles.
    // Merging a list into itself does nothing.
    RmCrossList* Add(RmCrossList* other);
    // Removes the cross section (null: the last one); its predecessor becomes
    // current. With destroy it is deleted and null returned, otherwise the caller owns
    // it again. Throws "VA_ERROR_EMPTY_LIST" on an empty list and
    // "VA_ERROR_FILE_LOCKED" for a referenced cross section; null for one of another
    // list.
    RmCross* Remove(RmCross* cross, bool destroy);

    // The cross section within SameChainage of the chainage; otherwise with greater
    // the first one with a greater chainage (the head when none), else null.
    RmCross* Find(double chainage, bool greater) const;
    // Makes the cross section at the chainage current and answers true; otherwise the
    // head becomes current and the answer is false.
    bool SetSection(double chainage);
    // Chainage navigation from a chainage: the chainage of the cross section of the
    // kind (the Find... values) that also beats the default, else the default.
    double FindSection(int kind, double from, double fallback) const;

    void CalculateXY();
    void CheckSurfaces(double thin);
    void SetFields(const RmData& source, unsigned int mask);
    int AddMapPoints(const RmMapFile* map, double distance, const std::string& t1,
                     const std::string& t3, bool keep);
    int CalculateMap(RmMapFile* map, const VmStringSet& codes, int flags, VmControl* control);

    // True when some cross section turns by more than CornerLimit gon from its
    // predecessor while the steps before and after it turn by at most that (or do
    // not exist).
    bool CheckSharpCorners() const;
    // From start backward (direction < 0) or forward: the first cross section whose
    // direction differs from start's by more than limit gon; null at the end.
    RmCross* FindCornerSection(const RmCross* start, double limit, int direction) const;
    // While a computation asks for the corner section of every cross section, an
    // index of the directions answers FindCornerSection with CornerLimit in a few
    // steps, where the walk runs to the end of the list on a straight alignment. The
    // index holds until IndexCorners(false) or a change of the list; the directions
    // of the cross sections must not change meanwhile.
    void IndexCorners(bool on);

    // Removes and deletes every cross section; current = head.
    void Clear() override;
    // Removes the selected cross sections (adding their profile counts) and the
    // selected items of the others, and the cross sections emptied by that; the
    // predecessor of a removed one becomes current.
    unsigned int ClearSelected() override;
    // The sum of the cross sections' Amount (points).
    unsigned int Amount() const override;
    unsigned int PointAmount() const;

    // In the section view only the current cross section.
    void Access(RmAccess* access);
    void Transform(cairn::Transformation* transformation) override;
    void Paint(VmPaint* paint) const override;
    tool::Box GetArea(VmGraph* graph) override;

    // The list header, every cross section, the element end. Reading files each
    // cross section as Add does; the first one becomes current.
    void Read(VmInput& in, VmControl* control) override;
    void Write(VmOutput& out, VmControl* control) const override;
    unsigned int ItemSize(VmFileVersion version) const override;

    // The graph is a section view in the longitudinal mode.
    static bool IsLongitudinal(const VmGraph* graph);
    // The graph is a section view (view kind 4) in either mode.
    static bool IsSectionView(const VmGraph* graph);

private:
    // Links the cross section in front of before and takes it over.
    RmCross* Insert(RmCross* cross, RmCross* before);
    void PaintLongitudinal(VmPaint* paint) const;

    RmCross* current_ = nullptr;
    struct CornerIndex;
    std::unique_ptr<CornerIndex> corners_;
};
