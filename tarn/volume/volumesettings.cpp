/*
 * Keeps the border file's reference count in step with the life of the settings, answers questions
 * about border areas and filters result rows by surface name. Construction, assignment, SetBorder
 * and destruction all go through Take and Release, so each non-null border_ stands for one counted
 * reference. InsideBorder and CheckBorderOverlap read that same pointer and have a fixed answer
 * when it is null. CheckVolumes puts each row name to SelectedSurface, which cuts off the sub-code
 * and tries the patterns of selection one by one.
 */
#include "tarn/volume/volumesettings.h"

#include <utility>
#include <vector>

#include "tarn/base/constants.h"
#include "tarn/files/mapfile.h"
#include "tarn/lines/internal/box_sweep.h"
#include "tarn/lines/line.h"
#include "tarn/lines/linelist.h"
#include "tarn/util/codestring.h"

namespace {

// Border lines that overlap by less than this are taken as touching.
constexpr double BorderTolerance = 0.001;

} // namespace

// ---------------------------------------------------------------------------
// Construction and the border reference

RmVolumeSettings::RmVolumeSettings(std::string const& settingsName) : name(settingsName) {}

RmVolumeSettings::RmVolumeSettings(const RmVolumeSettings& other)
    : flags(other.flags), name(other.name), selectMode(other.selectMode),
      thinLimit(other.thinLimit), thinSlopeLimit(other.thinSlopeLimit),
      rockSlopeLimit(other.rockSlopeLimit), startChainage(other.startChainage),
      endChainage(other.endChainage), hostValue(other.hostValue), hostNumber(other.hostNumber),
      selection(other.selection), groups(other.groups), canalPattern(other.canalPattern),
      continueDistance(other.continueDistance), canalSlopes(other.canalSlopes),
      continuation(other.continuation), border_(other.border_) {
    // Taken last: a member copy that throws leaves no reference behind.
    Take(border_);
}

RmVolumeSettings& RmVolumeSettings::operator=(const RmVolumeSettings& other) {
    if (this != &other) {
        // All copying that can throw happens in the local object, so a failure leaves *this as it
        // was. The copy's own reference then passes to *this in the move, which also releases the
        // old border.
        RmVolumeSettings copy(other);
        *this = std::move(copy);
    }
    return *this;
}

// The reference changes hands with the pointer, so the count is not touched; the null left in
// other makes its destructor release nothing.
RmVolumeSettings::RmVolumeSettings(RmVolumeSettings&& other) noexcept
    : flags(other.flags), name(std::move(other.name)), selectMode(other.selectMode),
      thinLimit(other.thinLimit), thinSlopeLimit(other.thinSlopeLimit),
      rockSlopeLimit(other.rockSlopeLimit), startChainage(other.startChainage),
      endChainage(other.endChainage), hostValue(other.hostValue), hostNumber(other.hostNumber),
      selection(std::move(other.selection)), groups(std::move(other.groups)),
      canalPattern(std::move(other.canalPattern)), continueDistance(other.continueDistance),
      canalSlopes(other.canalSlopes), continuation(std::move(other.continuation)),
      border_(std::exchange(other.border_, nullptr)) {}

RmVolumeSettings& RmVolumeSettings::operator=(RmVolumeSettings&& other) noexcept {
    // Without this test a self-move would release the reference and still keep the pointer, and
    // the destructor would release it a second time.
    if (this == &other)
        return *this;
    flags = other.flags;
    name = std::move(other.name);
    selectMode = other.selectMode;
    thinLimit = other.thinLimit;
    thinSlopeLimit = other.thinSlopeLimit;
    rockSlopeLimit = other.rockSlopeLimit;
    startChainage = other.startChainage;
    endChainage = other.endChainage;
    hostValue = other.hostValue;
    hostNumber = other.hostNumber;
    selection = std::move(other.selection);
    groups = std::move(other.groups);
    canalPattern = std::move(other.canalPattern);
    continueDistance = other.continueDistance;
    canalSlopes = other.canalSlopes;
    continuation = std::move(other.continuation);
    // If both objects refer to the same file, other's reference still counts here, so this release
    // cannot bring the count to 0.
    Release(border_);
    border_ = std::exchange(other.border_, nullptr);
    return *this;
}

RmVolumeSettings::~RmVolumeSettings() {
    Release(border_);
}

// Null is accepted, so callers pass border_ on without testing it.
void RmVolumeSettings::Take(RmMapFile const* file) {
    if (file)
        const_cast<RmMapFile*>(file)->IncRefCount();
}

void RmVolumeSettings::Release(RmMapFile const* file) {
    if (file)
        const_cast<RmMapFile*>(file)->DecRefCount();
}

bool RmVolumeSettings::SetBorder(RmMapFile const* file) {
    // The new reference first: setting the same file again never lets its count
    // touch 0 on the way.
    Take(file);
    Release(border_);
    border_ = file;
    // The file is already in place here: a false result reports what its lines hold and does not
    // undo the setting.
    if (!file)
        return false;
    const RmLineList* lines = file->GetLines();
    for (const RmLine* line = lines->First(); line != lines->End(); line = line->GetNext()) {
        if (!line->Closed(tarn::axis::Plan))
            continue;
        for (const RmPoint* p = line->First(); p != line->End(); p = p->GetNext())
            if (p->HasItemFlag(VmItem::FlagCentre))
                return true;
    }
    return false;
}

// ---------------------------------------------------------------------------
// Border areas

bool RmVolumeSettings::InsideBorder(VmCoord const& at, std::string& area) const {
    // Cleared before the border test, so without a border file the answer is true with an empty
    // area name, and RmVolumeGroup::Add ignores an empty name.
    area.clear();
    if (!border_)
        return true;
    return border_->InsideBorder(at, area);
}

bool RmVolumeSettings::CheckBorderOverlap() const {
    if (!border_)
        return false;
    RmLineList* lines = border_->GetLines();
    std::vector<RmLine*> border;
    std::vector<RmSweepBox> boxes;
    for (RmLine* line = lines->First(); line != lines->End(); line = line->GetNext()) {
        if (line->Amount() < 2)
            continue;
        const tool::Box box = line->GetArea(nullptr);
        if (box.Empty())
            continue;
        // The box carries the line's index in border, not its place in the file. If the second of
        // three lines is skipped, the third gets index 1. Both vectors must therefore grow
        // together, after the tests above.
        boxes.push_back({box.minX, box.minY, box.maxX, box.maxY, static_cast<int>(border.size())});
        border.push_back(line);
    }
    if (border.size() < 2)
        return false;
    // Only lines whose extents meet can overlap: the sweep finds those pairs without
    // comparing every line with every other.
    bool overlap = false;
    // The sweep is not stopped by a hit; the flag only spares the remaining pairs the costly
    // Overlaps call.
    SweepPairs(std::move(boxes), [&](int i, int j) {
        if (!overlap)
            overlap = border[static_cast<std::size_t>(i)]->Overlaps(
                border[static_cast<std::size_t>(j)], BorderTolerance);
    });
    return overlap;
}

// ---------------------------------------------------------------------------
// Surface selection

namespace {

// The name with its code part cut at the first "." after the ":" (the whole name
// without a space), so that a sub-code counts as its code: "A:11.2" -> "A:11".
std::string CutSubCode(std::string const& name) {
    const std::size_t colon = name.find(':');
    // Starting after the ":" protects a "." in the space part: "A.1:11.2" is searched from
    // position 4 and becomes "A.1:11".
    const std::size_t from = colon == std::string::npos ? 0 : colon + 1;
    const std::size_t dot = name.find('.', from);
    return dot == std::string::npos ? name : name.substr(0, dot);
}

bool StartsWith(std::string const& s, std::string_view prefix) {
    return s.size() >= prefix.size() && std::string_view(s).substr(0, prefix.size()) == prefix;
}

bool EndsWith(std::string const& s, std::string_view suffix) {
    return s.size() >= suffix.size() &&
           std::string_view(s).substr(s.size() - suffix.size()) == suffix;
}

// Only the name arrives cut, the pattern is compared as written: "A:11" accepts the surface
// "A:11.2", while the pattern "A:11.2" does not.
bool PatternMatches(std::string const& pattern, std::string const& cut) {
    if (pattern == "*" || pattern == cut)
        return true;
    if (!HasSpace(cut))
        return false;
    // Must come before the prefix loop, which would otherwise read ":" as a search for an empty
    // code and "*:*" as one for the code "*".
    if (pattern == ":" || pattern == "*:*")
        return true;
    // For "*:11" the prefix "*:" is dropped and "11" is compared with the code part of the name.
    for (std::string_view prefix : {std::string_view("*:"), std::string_view(":")})
        if (StartsWith(pattern, prefix))
            return HasCode(cut, pattern.substr(prefix.size()));
    // For "A:*" the last two characters are dropped and "A" is compared with the space part.
    for (std::string_view suffix : {std::string_view(":*"), std::string_view(":")})
        if (EndsWith(pattern, suffix))
            return HasSpace(cut, pattern.substr(0, pattern.size() - suffix.size()));
    return false;
}

} // namespace

bool RmVolumeSettings::SelectedSurface(std::string const& surface) const {
    // An empty selection means no restriction, so it cannot be used to shut out every surface.
    if (selectMode == SelectAll || selection.empty())
        return true;
    // A shortcut for the lone "*"; beside other patterns it is matched in the loop below with the
    // same result.
    if (selection.size() == 1 && *selection.begin() == "*")
        return true;
    const std::string cut = CutSubCode(surface);
    for (const std::string& pattern : selection)
        if (PatternMatches(pattern, cut))
            return true;
    return false;
}

// The iterator advances by itself only past a kept row; after a removal Erase supplies the next
// one, since the erased iterator is no longer valid.
void RmVolumeSettings::CheckVolumes(RmVolumeSet& set) const {
    for (auto at = set.begin(); at != set.end();) {
        if (SelectedSurface(at->first))
            ++at;
        else
            at = set.Erase(at);
    }
}
