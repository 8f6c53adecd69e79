#include "tarn/volume/volume.h"

#include "platform/fellbase/codecompare.h"
#include "tarn/util/codestring.h"

namespace {

// The name of rock rows: the code of the rock surface.
constexpr const char* RockCode = "2";

} // namespace

// ---------------------------------------------------------------------------
// RmVolume

RmVolume::RmVolume(std::string const& space, std::string const& code) {
    if (!space.empty() && code.find(':') == std::string::npos)
        SpaceCode(name_, space, code);
    else
        name_ = code;
    if (HasCode(name_, RockCode))
        AddFlag(FlagIsRock);
}

void RmVolume::Clear() {
    values_.fill(0.0);
}

void RmVolume::Add(RmVolume const& other, double factor) {
    for (std::size_t i = 0; i < values_.size(); ++i)
        values_[i] += other.values_[i] * factor;
}

void RmVolume::SetAllThin(bool thin) {
    constexpr std::array<std::pair<Quantity, Quantity>, 3> pairs = {{
        {Volume, ThinVolume},
        {HorizontalArea, ThinHorizontalArea},
        {SlopeArea, ThinSlopeArea},
    }};
    for (const auto& [normal, thinOne] : pairs) {
        const Quantity to = thin ? thinOne : normal;
        const Quantity from = thin ? normal : thinOne;
        AddTo(to, Get(from));
        Set(from, 0.0);
    }
}

bool RmVolume::operator<(const RmVolume& other) const {
    return CodeCompare(name_, other.name_, 0) < 0;
}

namespace {

// Digits alone, the first not a zero ("1", "11", "114"): most row names are.
bool PlainNumber(std::string_view name) {
    if (name.empty() || name.front() == '0')
        return false;
    for (const char c : name)
        if (c < '0' || c > '9')
            return false;
    return true;
}

} // namespace

bool RmVolumeNameLess::operator()(std::string_view a, std::string_view b) const {
    // Two plain numbers are all number to CodeCompare, without leading zeros and
    // decimals: the one of fewer digits first, of as many the lower text.
    if (PlainNumber(a) && PlainNumber(b))
        return a.size() != b.size() ? a.size() < b.size() : a < b;
    return CodeCompare(a, b, 0) < 0;
}

// ---------------------------------------------------------------------------
// RmVolumeSet

RmVolumeSet::RmVolumeSet(std::string const& name) : name_(name) {}

RmVolumeSet::RmVolumeSet(std::string const& name, RmVolumeSet const& other) : RmVolumeSet(other) {
    name_ = name;
}

RmVolume& RmVolumeSet::Add(std::string const& space, RmVolume const& row, double factor) {
    // Without a space the row keeps its name: one search finds the row of that name
    // or the place for it, without naming a new row first.
    if (space.empty()) {
        auto at = rows_.lower_bound(row.GetName());
        if (at == rows_.end() || rows_.key_comp()(row.GetName(), at->first))
            at = rows_.emplace_hint(at, row.GetName(), RmVolume({}, row.GetName()));
        at->second.Add(row, factor);
        return at->second;
    }
    RmVolume named(space, row.GetName());
    auto at = rows_.find(named.GetName());
    if (at == rows_.end()) {
        std::string key = named.GetName();
        at = rows_.emplace(std::move(key), std::move(named)).first;
    }
    at->second.Add(row, factor);
    return at->second;
}

void RmVolumeSet::Add(RmVolumeSet const& other, double factor) {
    // With the empty space every row goes to the row of its own name, so a set
    // added to itself creates no rows while it is walked.
    const std::string none;
    for (const auto& [name, row] : other.rows_)
        Add(none, row, factor);
}

template <class Set>
auto RmVolumeSet::FindIterImpl(Set& set, std::string const& space, std::string const& code)
    -> decltype(set.rows_.begin()) {
    auto at = set.rows_.begin();
    for (; at != set.rows_.end(); ++at)
        if (CompareSpace(at->first, space, code))
            break;
    return at;
}

RmVolumeSet::iterator RmVolumeSet::FindIter(std::string const& space, std::string const& code) {
    return FindIterImpl(*this, space, code);
}

RmVolumeSet::const_iterator RmVolumeSet::FindIter(std::string const& space,
                                                  std::string const& code) const {
    return FindIterImpl(*this, space, code);
}

RmVolume* RmVolumeSet::Find(std::string const& space, std::string const& code) {
    const auto at = FindIter(space, code);
    return at == rows_.end() ? nullptr : &at->second;
}

const RmVolume* RmVolumeSet::Find(std::string const& space, std::string const& code) const {
    const auto at = FindIter(space, code);
    return at == rows_.end() ? nullptr : &at->second;
}

RmVolume* RmVolumeSet::Get(std::string_view name) {
    const auto at = rows_.find(name);
    return at == rows_.end() ? nullptr : &at->second;
}

const RmVolume* RmVolumeSet::Get(std::string_view name) const {
    const auto at = rows_.find(name);
    return at == rows_.end() ? nullptr : &at->second;
}

void RmVolumeSet::CheckThinCanals(VmStringSet& thinNames) {
    for (auto& [name, row] : rows_) {
        if (!row.IsRock() || name == RockCode)
            continue;
        const double area =
            row.Get(RmVolume::HorizontalArea) + row.Get(RmVolume::ThinHorizontalArea);
        const double volume = row.Get(RmVolume::Volume) + row.Get(RmVolume::ThinVolume);
        const bool thin = area != 0.0 && volume / area < thinLimit_;
        row.SetAllThin(thin);
        if (thin)
            thinNames.insert(name);
    }
}

bool RmVolumeSet::operator<(const RmVolumeSet& other) const {
    return CodeCompare(name_, other.name_, 0) < 0;
}

// ---------------------------------------------------------------------------
// RmVolumeGroup

void RmVolumeGroup::Add(std::string const& area, RmVolumeSet const& set) {
    if (area.empty())
        return;
    if (RmVolumeSet* found = Find(area)) {
        found->Add(set, 1.0);
        return;
    }
    // The index entry goes in first and is taken back if the copy fails, so the two
    // never disagree.
    index_.emplace(area, sets_.size());
    try {
        sets_.emplace_back(area, set);
    } catch (...) {
        index_.erase(area);
        throw;
    }
}

RmVolumeSet* RmVolumeGroup::Find(std::string const& area) {
    const auto at = index_.find(area);
    return at == index_.end() ? nullptr : &sets_[at->second];
}

const RmVolumeSet* RmVolumeGroup::Find(std::string const& area) const {
    const auto at = index_.find(area);
    return at == index_.end() ? nullptr : &sets_[at->second];
}

void RmVolumeGroup::Clear() {
    sets_.clear();
    index_.clear();
}
