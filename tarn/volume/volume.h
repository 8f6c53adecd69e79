#pragma once

#include <array>
#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/cairn/flag.h"
#include "platform/fellbase/stringset.h"
#include "tarn/base/export.h"

// One result row of an earthwork computation: a layer name and its eight quantities.
// The name is a code ("1") or a space, ":" and a code ("A:2"); a row whose code part
// is "2" is rock. The normal and thin quantities pair up: Volume with ThinVolume,
// HorizontalArea with ThinHorizontalArea, SlopeArea with ThinSlopeArea.
class TARN_API RmVolume : public tool::Flag<unsigned int, 0> {
public:
    // Bits of a row's flag word.
    static constexpr unsigned int FlagIsRock = 1;
    // Bits of a result set's flag word (RmVolumeSet): every layer between two
    // neighbouring surfaces is a volume; rock of canals is judged thin or not by its
    // average thickness.
    static constexpr unsigned int FlagAllVolumes = 2;
    static constexpr unsigned int FlagCanalAverage = 4;

    // The quantities, in their stored order. SectionArea is the sum of the layer's
    // cross-section areas, not multiplied by any length; RockArea is the area of the
    // construction surface on which rock lies directly.
    enum Quantity : int {
        Volume = 0,
        ThinVolume,
        HorizontalArea,
        SlopeArea,
        ThinHorizontalArea,
        ThinSlopeArea,
        SectionArea,
        RockArea,
        QuantityCount
    };

    // The name is space ":" code when space is not empty and code has no ":" of its
    // own, else code. All quantities 0; rock when the code part of the name is "2".
    explicit RmVolume(std::string const& space = {}, std::string const& code = {});
    RmVolume(const RmVolume&) = default;
    RmVolume& operator=(const RmVolume&) = default;

    const std::string& GetName() const { return name_; }
    bool IsRock() const { return HasFlag(FlagIsRock); }

    double Get(Quantity which) const { return values_[static_cast<std::size_t>(which)]; }
    void Set(Quantity which, double value) { values_[static_cast<std::size_t>(which)] = value; }
    void AddTo(Quantity which, double value) { values_[static_cast<std::size_t>(which)] += value; }

    // Every quantity 0; the name and flags stay.
    void Clear();
    // Adds every quantity of other times factor.
    void Add(RmVolume const& other, double factor);
    // true: the volume, horizontal area and slope area move into their thin members
    // (thin = normal + thin, normal = 0); false: the thin members move into the
    // normal ones. The section area and the area under rock stay.
    void SetAllThin(bool thin);

    // Order of CodeCompare on the names; equal when the names are equal byte by byte.
    bool operator<(const RmVolume& other) const;
    bool operator==(const RmVolume& other) const { return name_ == other.name_; }

private:
    std::string name_;
    std::array<double, QuantityCount> values_{};
};

// Order of names as result rows and sets use it: CodeCompare with options 0.
struct TARN_API RmVolumeNameLess {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const;
};

// A set of result rows with one row per layer name, in the order of CodeCompare (one
// set per slice, per cross section, per border area). Rows in the set keep their
// names: a row found or walked here may have its quantities and flags changed, never
// be replaced by a row of another name.
class TARN_API RmVolumeSet : public tool::Flag<unsigned int, 0> {
public:
    using Rows = std::map<std::string, RmVolume, RmVolumeNameLess>;
    using iterator = Rows::iterator;
    using const_iterator = Rows::const_iterator;

    static constexpr double DefaultThinLimit = 1.0;
    static constexpr double DefaultThinSlopeLimit = 5.0;

    explicit RmVolumeSet(std::string const& name = {});
    // A copy of other's flags, limits and rows under another name.
    RmVolumeSet(std::string const& name, RmVolumeSet const& other);

    const std::string& GetName() const { return name_; }
    // The average thickness below which a canal's rock is thin.
    double GetThinLimit() const { return thinLimit_; }
    void SetThinLimit(double limit) { thinLimit_ = limit; }
    double GetThinSlopeLimit() const { return thinSlopeLimit_; }
    void SetThinSlopeLimit(double limit) { thinSlopeLimit_ = limit; }

    // Finds or creates the row named as RmVolume(space, row.GetName()) names it and
    // adds row times factor to it; returns that row.
    RmVolume& Add(std::string const& space, RmVolume const& row, double factor);
    // Adds every row of other (space empty) times factor.
    void Add(RmVolumeSet const& other, double factor);

    // The first row in order whose name CompareSpace(name, space, code) accepts;
    // null (end()) when none does.
    RmVolume* Find(std::string const& space, std::string const& code);
    const RmVolume* Find(std::string const& space, std::string const& code) const;
    iterator FindIter(std::string const& space, std::string const& code);
    const_iterator FindIter(std::string const& space, std::string const& code) const;

    // Every rock row not named exactly "2" is judged by its average thickness, the
    // volume (normal + thin) over the horizontal area (normal + thin): below the thin
    // limit (and with an area not 0) it is made all thin and its name goes into
    // thinNames; otherwise it is made all normal.
    void CheckThinCanals(VmStringSet& thinNames);

    iterator begin() { return rows_.begin(); }
    iterator end() { return rows_.end(); }
    const_iterator begin() const { return rows_.begin(); }
    const_iterator end() const { return rows_.end(); }
    std::size_t size() const { return rows_.size(); }
    bool empty() const { return rows_.empty(); }
    // The row of exactly that name; null when there is none.
    RmVolume* Get(std::string_view name);
    const RmVolume* Get(std::string_view name) const;
    iterator Erase(const_iterator at) { return rows_.erase(at); }
    void Clear() { rows_.clear(); }

    // Order of CodeCompare on the names; equal when the names are equal byte by byte.
    bool operator<(const RmVolumeSet& other) const;
    bool operator==(const RmVolumeSet& other) const { return name_ == other.name_; }

private:
    template <class Set>
    static auto FindIterImpl(Set& set, std::string const& space, std::string const& code)
        -> decltype(set.rows_.begin());

    Rows rows_;
    std::string name_;
    double thinLimit_ = DefaultThinLimit;
    double thinSlopeLimit_ = DefaultThinSlopeLimit;
};

// Result sets by area name, one set per name, in the order in which the names first
// came. The sets keep their names (see RmVolumeSet).
class TARN_API RmVolumeGroup {
public:
    using Sets = std::vector<RmVolumeSet>;

    // With an empty area nothing happens. A set named exactly area takes set's rows
    // (factor 1); without one, a copy of set named area is appended.
    void Add(std::string const& area, RmVolumeSet const& set);

    // The set of exactly that name; null when there is none.
    RmVolumeSet* Find(std::string const& area);
    const RmVolumeSet* Find(std::string const& area) const;

    Sets::iterator begin() { return sets_.begin(); }
    Sets::iterator end() { return sets_.end(); }
    Sets::const_iterator begin() const { return sets_.begin(); }
    Sets::const_iterator end() const { return sets_.end(); }
    std::size_t size() const { return sets_.size(); }
    bool empty() const { return sets_.empty(); }
    RmVolumeSet& operator[](std::size_t i) { return sets_[i]; }
    const RmVolumeSet& operator[](std::size_t i) const { return sets_[i]; }
    void Clear();

private:
    Sets sets_;
    // Name -> position in sets_, so that booking slice after slice into many areas
    // does not search the names each time.
    std::unordered_map<std::string, std::size_t> index_;
};
