#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fellbase/coord.h"
#include "platform/fellbase/stringset.h"
#include "tarn/base/export.h"
#include "tarn/volume/volume.h"

struct RmBookingPlan;
class RmCross;
class RmProfile;
class RmProfileHeights;
class VmPaint;

// One surface across a slice: its heights at the slice's two edges, and what the
// computation booked for the layer under it. The surface's name is a profile's T1,
// a code with an optional space name in front ("A:11"); the code part decides the
// surface's role:
//   soil      1 (top soil), 2 (rock), 3, 4, 5, 8
//   fill      6, 7, 11 (the construction surface; with a space the bottom of that
//             space's construction), 12 to 17, 21, 22, 25, 26, 114
//   other     9 (free points, never in a slice), 10 (upper surface), 18 (the surface
//             above the top soil, measured down to surface 1 only)
// Items order by mean height, the highest first.
//
// A computation meets a handful of names in thousands of slices, so an item refers
// to its name, split and classified once for the process (RmSliceItem::Name), and
// copies as a few numbers.
class TARN_API RmSliceItem {
public:
    // A surface or row name split at its first ":" and classified; one per distinct
    // name, alive as long as the process. Only RmSliceItem::Intern makes them.
    struct Name {
        std::string full;
        std::string space;
        std::string code;
        bool soil = false;
        bool fill = false;
        bool construction = false; // the code part is "11"
        bool rock = false;         // a row of this name is rock (RmVolume::IsRock)
        // The code parts the booking rules name.
        enum Special : unsigned char {
            None,
            TopSoil,
            AboveTopSoil,
            FillThrough,
            FillBelow,
            FillOnSoil
        };
        Special special = None;
        // The name of a row booked for the surface: RmVolume(space, code).
        const Name* row = nullptr;
        // The code part alone as a name.
        const Name* codeOnly = nullptr;
        // For a spaced construction surface: the top of its space, "space:17".
        const Name* spacedTop = nullptr;
    };
    // The one Name of that text.
    static const Name* Intern(std::string_view name);
    // The name RmVolume(space, base->full) gives a row (the space is that of the
    // holder); the answer is remembered.
    static const Name* RowName(const Name* spaceHolder, const Name* base);

    // The name, both edge heights and the slice width; the mean height is the mean
    // of the edges and the slope |end - start| / width (0 for a width of 0).
    RmSliceItem(std::string const& name, double const& startHeight, double const& endHeight,
                double const& width);
    RmSliceItem(const Name* name, double startHeight, double endHeight, double width)
        : RmSliceItem(name, startHeight, endHeight, (startHeight + endHeight) / 2,
                      width > 0 ? std::abs(endHeight - startHeight) / width : 0.0) {}
    // The name, both edge heights, the mean height and the slope as given.
    RmSliceItem(std::string const& name, double const& startHeight, double const& endHeight,
                double const& meanHeight, double const& slope);
    RmSliceItem(const Name* name, double startHeight, double endHeight, double meanHeight,
                double slope)
        : name_(name), startHeight_(startHeight), endHeight_(endHeight), meanHeight_(meanHeight),
          slope_(slope) {}

    static bool IsSoilCode(std::string_view code);
    static bool IsFillCode(std::string_view code);
    bool IsSoil() const { return name_->soil; }
    bool IsFill() const { return name_->fill; }
    bool IsConstruction() const { return name_->construction; }

    // The name split at its first ":"; the space is empty without one.
    const Name* GetName() const { return name_; }
    const std::string& GetSpace() const { return name_->space; }
    const std::string& GetCode() const { return name_->code; }
    bool HasSpace() const { return !name_->space.empty(); }
    // The code part is exactly code.
    bool Is(std::string_view code) const { return name_->code == code; }

    double GetStartHeight() const { return startHeight_; }
    double GetEndHeight() const { return endHeight_; }
    double GetMeanHeight() const { return meanHeight_; }
    double GetSlope() const { return slope_; }

    // RmSlice::FlagRock, FlagThin, FlagSoil.
    unsigned int GetFlags() const { return flags_; }
    bool HasFlag(unsigned int flag) const { return (flags_ & flag) != 0; }
    void SetFlag(unsigned int flag, bool on = true) {
        flags_ = on ? flags_ | flag : flags_ & ~flag;
    }
    // The result row the layer under this surface was booked to; empty while none.
    const std::string& GetVolumeName() const;
    const Name* GetVolumeRow() const { return volumeName_; }
    void SetVolumeName(std::string const& name) {
        volumeName_ = name.empty() ? nullptr : Intern(name);
    }
    // The layer under this surface in the section view (A, height): this surface at
    // the start and at the end, then the lower surface at the end and at the start.
    std::array<VmCoord, 4> GetCorners() const;

    // Fills the layer's four corners (in the section view) with the area draw data
    // of the code (draw data kind 128).
    void Paint(VmPaint* paint, std::string const& code) const;

    // This item is higher.
    bool operator<(const RmSliceItem& other) const { return meanHeight_ > other.meanHeight_; }
    bool operator==(const RmSliceItem& other) const { return meanHeight_ == other.meanHeight_; }

private:
    friend class RmSlice;

    const Name* name_;
    const Name* volumeName_ = nullptr;
    unsigned int flags_ = 0;
    // Which item of its slice this is, kept through a change of height.
    unsigned int id_ = 0;
    double startHeight_;
    double endHeight_;
    double meanHeight_;
    double slope_;
    // The corners: the A of the layer's two sides and the lower surface's heights
    // there (this surface's are its own).
    std::array<double, 2> cornerA_{};
    std::array<double, 2> lowerZ_{};
};

// A vertical strip of a cross section between two offsets A at which no surface has
// a vertex, so that every surface is straight across it. The slice holds one item
// per surface, highest first, and books every layer between two surfaces into result
// rows: the layers above the construction surface that are removed (cut, named by
// the soil surface above them) and those that are built (fill, named by the fill
// surface above them). Areas are thickness times width; volumes and the horizontal
// and slope areas are also times the slice's factor, the length of ground the slice
// stands for.
//
// The slice refers to a result set (not owned) whose flags steer the booking:
// RmVolume::FlagAllVolumes books every layer between two neighbouring surfaces
// under the upper one's name; RmVolume::FlagCanalAverage decides how rock is
// painted.
class TARN_API RmSlice {
public:
    // Flags of an item.
    static constexpr unsigned int FlagRock = 1; // the layer under it was booked as rock
    static constexpr unsigned int FlagThin = 2; // ... as thin
    static constexpr unsigned int FlagSoil = 4; // the layer under it is a cut layer
    // Display flags (VmDisplay::GetFlags) that ask for the cut and the fill layers
    // to be painted.
    static constexpr unsigned int DisplayCutLayers = 4;
    static constexpr unsigned int DisplayFillLayers = 8;
    // Layers no thicker than this are not booked.
    static constexpr double MinThickness = 0.003;
    // Soil moved up over rock lies this much above it.
    static constexpr double AboveRock = 0.001;

    // The items, highest first; items of equal height in the order they came.
    using Items = std::vector<RmSliceItem>;
    using iterator = Items::iterator;
    using const_iterator = Items::const_iterator;
    using Values = std::array<double, RmVolume::QuantityCount>;

    // A row that Book filled: its name and its quantities (RmVolume::Quantity).
    struct Row {
        const RmSliceItem::Name* name;
        Values values;
    };

    // The flags are kept for the caller; the slice does not look at them.
    RmSlice(RmVolumeSet& result, unsigned int flags);
    RmSlice(const RmSlice&) = delete;
    RmSlice& operator=(const RmSlice&) = delete;

    // A new slice at centre (its A at the middle), of the width along A, standing for
    // factor of ground: no items, no rows, flags 0.
    void Initialize(double const& centre, double const& width, double const& factor) {
        flags_ = 0;
        centre_ = centre;
        width_ = width;
        factor_ = factor;
        items_.clear();
        if (!summing_)
            rows_.clear();
        nextId_ = 1;
        construction_ = topSoil_ = NoItem;
        spacedConstruction_ = false;
        filed_ = false;
    }

    // Files an item by height. Of the construction surfaces without a space, and of
    // those with one, only the lowest stays: a new "11" that lies higher than the
    // one already there is dropped, otherwise the old one goes. A plain "11" becomes
    // the construction surface; a soil surface higher than the top soil becomes the
    // top soil.
    void Insert(RmSliceItem const& item);
    // A surface across the slice: its name and its heights at the slice's edges.
    struct EdgeHeights {
        const RmSliceItem::Name* name;
        double start;
        double end;
        // The mean height of its item.
        double Mean() const { return (start + end) / 2; }
    };
    // Inserts the item of each surface, as wide as the slice, one after another. The
    // neighbour of a slice mostly has its surfaces in the same order: the order the
    // items of the last call took is tried first, as their places among the surfaces
    // given. The items are made where they are filed, never copied.
    void InsertAll(std::span<const EdgeHeights> surfaces);
    // The item of a profile between the offsets a0 and a1: inserted when the profile
    // (not a free profile "9") has a height at the middle and at both edges.
    void AddProfile(RmProfile const& profile, double const& a0, double const& a1);
    // The same with the heights walked along the profile: slices asked in ascending
    // A (see RmProfileHeights); name is the profile's T1 as a name.
    void AddProfile(RmProfileHeights& heights, const RmSliceItem::Name* name, double a0, double a1);
    // AddProfile for every profile of the cross section.
    void AddProfiles(RmCross const* cross, double const& a0, double const& a1);

    // Books the layer between the upper and the lower item into the row: nothing and
    // false when it is not thicker than MinThickness. The section area grows by the
    // thickness times the width; the volume, horizontal and slope areas, or their
    // thin twins when the layer is thin rock, by the same times the factor. A thin
    // layer is rock no thicker than the thin limit on a lower surface flatter than
    // the thin slope limit (a limit of 0 takes every slope). Rock "2" directly on
    // the construction surface "11" adds the construction's slope area under it
    // (when the construction is at least as steep as the rock slope limit). The
    // upper item takes the layer's corners.
    bool AddVolume(RmVolume& row, RmSliceItem& upper, RmSliceItem const& lower);

    // Books every layer of the slice into the set (see the booking rules in
    // slice.cpp); nothing with fewer than two items.
    void Book(RmVolumeSet& set);
    // The same into the slice's own rows (GetRows), each name once, in the order
    // the rows were first booked.
    void Book();
    const std::vector<Row>& GetRows() const { return rows_; }

    // Book, then, with a paint object, Paint.
    void Calculate(RmVolumeSet& set, VmPaint* paint, RmCross const* cross);

    // The first item (highest first) whose code part is code; end() when none is.
    iterator FindItem(std::string const& code);
    // Gives the item another mean height, its edge heights and slope kept; returns
    // its new position. Other iterators into the items are no longer valid.
    iterator ChangeItemHeight(iterator item, double const& meanHeight);
    // Soil that the ground model put under rock goes above it: with a rock surface
    // "2", the first surfaces 1, 3, 4, 5 and 18 below it move to the rock's mean
    // height plus AboveRock.
    void CheckSoilSurfaces();

    // Paints the booked layers whose rows are in the cross section's result set:
    // the cut layers when the display asks for them (and not every volume is
    // booked), named by their row, with ".1" for thin rock; the fill layers (every
    // layer when every volume is booked) when the display asks for them.
    // thinNames are the cross section's canal rows judged thin by their average.
    void PaintLayers(VmPaint* paint, RmVolumeSet const& crossResult,
                     VmStringSet const& thinNames) const;
    // PaintLayers with the cross section's result set and thin canal names.
    void Paint(VmPaint* paint, RmCross const* cross) const;

    const Items& GetItems() const { return items_; }
    // The items to be changed: no longer known to be as InsertAll filed them.
    iterator begin() {
        filed_ = false;
        return items_.begin();
    }
    iterator end() {
        filed_ = false;
        return items_.end();
    }
    // The construction surface ("11" without a space) and the top soil; end() when
    // there is none.
    iterator GetConstruction() {
        filed_ = false;
        return RoleItem(construction_, constructionAt_);
    }
    iterator GetTopSoil() {
        filed_ = false;
        return RoleItem(topSoil_, topSoilAt_);
    }

    unsigned int GetFlags() const { return flags_; }
    RmVolumeSet& GetResult() const { return *result_; }
    void SetResult(RmVolumeSet& result) { result_ = &result; }
    double GetCentre() const { return centre_; }
    double GetWidth() const { return width_; }
    double GetFactor() const { return factor_; }
    // The slice stands for another length of ground; its items stay.
    void SetFactor(double factor) { factor_ = factor; }

    double GetThinLimit() const { return thinLimit_; }
    void SetThinLimit(double limit) { thinLimit_ = limit; }
    double GetThinSlopeLimit() const { return thinSlopeLimit_; }
    void SetThinSlopeLimit(double limit) { thinSlopeLimit_ = limit; }
    double GetRockSlopeLimit() const { return rockSlopeLimit_; }
    void SetRockSlopeLimit(double limit) { rockSlopeLimit_ = limit; }

private:
    friend class RmVolumeTally;
    // While summing, Initialize and Book keep the rows: Book adds each slice's layers
    // to those of the slices before, for the tally of a cross section, which wants
    // their sum. Either way the rows are emptied.
    void SetSumming(bool on) {
        summing_ = on;
        rows_.clear();
    }
    static constexpr unsigned int NoItem = 0;
    static constexpr std::size_t NoPlace = static_cast<std::size_t>(-1);

    iterator ItemOf(unsigned int id);
    // The item of a role, looked for first at the place it was filed at.
    iterator RoleItem(unsigned int id, std::size_t at) {
        if (at < items_.size() && items_[at].id_ == id && id != NoItem)
            return items_.begin() + static_cast<std::ptrdiff_t>(at);
        return ItemOf(id);
    }
    // Files the item by height (after the items of the same height).
    iterator Place(RmSliceItem const& item);
    // What the item given the id is, for the booking: the construction surface, the
    // top soil, a spaced construction.
    void NoteRole(const RmSliceItem::Name* name, double meanHeight, unsigned int id);
    // The items of InsertAll sorted as Place files them one after another.
    void SortOrder(std::span<const EdgeHeights> surfaces);
    // Files the items of the surfaces in order_.
    void File(std::span<const EdgeHeights> surfaces, unsigned int firstId);
    // The same; false when they do not come sorted by height so, as Place would have
    // filed them (they are then filed anew in a new order_).
    bool FileInOrder(std::span<const EdgeHeights> surfaces, unsigned int firstId);
    // The roles of InsertAll's surfaces as NoteRole gives them one after another.
    void NoteRoles(std::span<const EdgeHeights> surfaces, unsigned int firstId);
    // The plan of the items, the one booked last when it serves them.
    RmBookingPlan& PlanOf(const RmSliceItem::Name* topSoilCode, bool construction, bool allVolumes);
    // The layer between the items is thicker than MinThickness.
    static bool IsThick(RmSliceItem const& upper, RmSliceItem const& lower) {
        return upper.GetMeanHeight() - lower.GetMeanHeight() > MinThickness;
    }
    bool AddLayer(Values& values, bool rockRow, RmSliceItem& upper, RmSliceItem const& lower);
    // What booking a layer asks of the slice, read once for all its layers (the rows
    // written in between might otherwise be taken to change it).
    struct Terms {
        double width, factor, thinLimit, thinSlopeLimit, rockSlopeLimit;
        // The A of the slice's two sides.
        std::array<double, 2> cornerA;
    };
    Terms LayerTerms() const;
    // AddLayer of a layer known to be thick.
    // rockOnConstruction: the upper item is rock and the lower the construction
    // surface.
    static void BookLayer(Values& values, bool rockRow, bool rockOnConstruction, RmSliceItem& upper,
                          RmSliceItem const& lower, const Terms& terms);
    // What BookLayer does to the items of a layer whose sums are dropped.
    static void MarkLayer(bool rockRow, RmSliceItem& upper, RmSliceItem const& lower,
                          const Terms& terms);
    void TopOfSpacedConstructions();
    // Books the layers of the plan; the upper items take the names of the rows their
    // layers went to and their flags.
    void Follow(RmBookingPlan& plan);
    // The row of the name, looked for first at the hint, which is then set.
    Row& RowOf(const RmSliceItem::Name* name, std::size_t& hint) {
        return hint < rows_.size() && rows_[hint].name == name ? rows_[hint] : FindRow(name, hint);
    }
    Row& FindRow(const RmSliceItem::Name* name, std::size_t& hint);

    unsigned int flags_;
    Items items_;
    std::vector<Row> rows_;
    // The order the items of the last InsertAll took, as their places in its argument.
    std::vector<std::uint32_t> order_;
    // The names given to the last InsertAll that filed its items itself, in the order
    // given. With order_ they make a layout: the names of the items, highest first.
    // layout_ counts the layouts met.
    std::vector<const RmSliceItem::Name*> given_;
    unsigned long layout_ = 0;
    // Of the names given: the place of the plain construction surface, and whether
    // one with a space is among them.
    std::size_t givenConstruction_ = NoPlace;
    bool givenSpaced_ = false;
    // In the layout: the places of the first soil item and of the plain construction.
    std::size_t layoutTopSoil_ = NoPlace;
    std::size_t layoutConstruction_ = NoPlace;
    // The items are as InsertAll filed them in the layout: not one inserted, moved or
    // handed out to be changed since.
    bool filed_ = false;
    // The places the top soil and the construction surface were filed at.
    std::size_t topSoilAt_ = NoPlace;
    std::size_t constructionAt_ = NoPlace;
    // The layout that was booked last with items as filed, and the stamp of its plan.
    unsigned long planLayout_ = 0;
    std::uint64_t planStamp_ = 0;
    RmVolumeSet* result_;
    double centre_ = 0;
    double width_ = 0;
    double factor_ = 0;
    double thinLimit_ = RmVolumeSet::DefaultThinLimit;
    double thinSlopeLimit_ = RmVolumeSet::DefaultThinSlopeLimit;
    double rockSlopeLimit_ = 0;
    unsigned int nextId_ = 1;
    unsigned int construction_ = NoItem;
    unsigned int topSoil_ = NoItem;
    double topSoilHeight_ = 0;
    // A construction surface with a space went in (it may have gone again).
    bool spacedConstruction_ = false;
    bool summing_ = false;
};
