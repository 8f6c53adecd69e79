/*
 * Keeps the profiles of one cross section as an owned chain behind a head profile and passes most
 * work down to them: searches, points, extents, drawing and the record are walks from First() to
 * End(). The section point is a member whose changes made here go through Invalidate, because
 * record size and extent are cached. The crossing computation works on arrays loaded from the
 * profiles, and SecondWalks narrows the second of the two walks that each pair gets. Read takes
 * the record apart in the order in which Write puts it together, and ItemSize has to count the
 * same parts.
 */
#include "tarn/cross/cross.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/fellbase/exception.h"
#include "platform/fellbase/paint.h"
#include "tarn/cross/crossfile.h"
#include "tarn/cross/crosslist.h"
#include "tarn/cross/internal/crossingmemo.h"
#include "tarn/model/access.h"
#include "tarn/profiles/internal/crossing.h"
#include "tarn/util/codestring.h"

namespace {

// T1 of a profile is read from its head, End(), not from its points, so the test also works on a
// profile without points.
bool IsFree(const RmProfile* profile) {
    return std::string_view(profile->End()->GetField(tarn::field::T1)) == RmProfile::FreeCode;
}

bool HasT1(const RmProfile* profile, const std::string& code) {
    return std::string_view(profile->End()->GetField(tarn::field::T1)) == code;
}

// A graph that builds the extent in a view of its own: a rotated view or the
// section view, whose A-Z coordinates no turned map box gives.
bool OwnView(const VmGraph* graph) {
    return graph && ((graph->GetViewFlags() & 0x7) || graph->GetViewKind() == VmGraph::ViewSection);
}

// Guards traceFolder, which all cross sections share. The getter returns a copy made under the
// lock, so no caller holds a reference that a later SetTraceFolder could change.
std::mutex traceMutex;
cairn::Path traceFolder;

} // namespace

// The seven doubles of the section take 56 bytes. With the old header of 1 + 1 + 4 + 4 bytes that
// makes 66; with the later one of 2 + 2 + 4 + 4 and eight zero bytes it makes 76. A change to the
// fields in Write must change these numbers too.
unsigned int RmCross::FixedSize(VmFileVersion version) {
    return version <= VmVersion18 ? 66u : 76u;
}

RmCross::RmCross()
    : VtSortElement<RmProfile>(nullptr, TypeCross),
      section_(static_cast<char>(RmSection::TypeSection)) {
    InitHead();
}

// The centre height is not taken over either: it starts at 0 in the copy.
RmCross::RmCross(const RmCross& other)
    : VtSortElement<RmProfile>(other), VtLink<RmCross>(other), RmProfileHolder(other),
      centerOffset_(other.centerOffset_), section_(other.section_) {
    // Detaches the copy whatever the base copies brought along, so GetList answers null until a
    // list takes it.
    SetParent(nullptr);
    InitHead();
    // The profiles are copied one by one and appended in the order of the source, so a lookup that
    // takes the first match finds the counterpart of the same profile.
    for (const RmProfile* p = other.First(); p != other.End(); p = p->GetNext())
        AddItem(new RmProfile(*p));
}

RmCross::~RmCross() = default;

// Both constructors need this. The section point is a member, so its parent must be this very
// object, which a section copied from another cross section cannot know.
void RmCross::InitHead() {
    RmProfile* head = Init(new RmProfile());
    head->SetItemFlag(VmItem::FlagSentinel);
    section_.SetParent(this);
}

// This and the setters below each end in Invalidate. A setter without it would leave an old cached
// size or extent in use.
void RmCross::SetSection(const RmSection& section) {
    section_.SetSection(section);
    Invalidate();
}

void RmCross::SetChainage(double chainage) {
    section_.SetA(chainage);
    Invalidate();
}

void RmCross::SetDirection(const tool::Angle& direction) {
    section_.SetDirection(direction);
    Invalidate();
}

void RmCross::SetLeft(double left) {
    section_.SetLeft(left);
    Invalidate();
}

void RmCross::SetRight(double right) {
    section_.SetRight(right);
    Invalidate();
}

void RmCross::SetCenterOffset(double offset) {
    centerOffset_ = offset;
    Invalidate();
}

// A parent of some other type also gives null, because the cast checks the real type.
RmCrossList* RmCross::GetList() const {
    return dynamic_cast<RmCrossList*>(GetParent());
}

RmCrossFile* RmCross::GetFile() const {
    const RmCrossList* list = GetList();
    return list ? dynamic_cast<RmCrossFile*>(list->GetParent()) : nullptr;
}

// Only results are forgotten: the zone bounds, the two bounder lines and the cut line keep their
// values.
void RmCross::ClearVolume() {
    volumes_.Clear();
    areaVolumes_.clear();
    surfaceCodes_.clear();
    borderFile_ = nullptr;
    borderFileId_ = 0;
    volumeFlags_ = 0;
}

void RmCross::SetTraceFolder(const cairn::Path& folder) {
    std::lock_guard<std::mutex> lock(traceMutex);
    traceFolder = folder;
}

cairn::Path RmCross::GetTraceFolder() {
    std::lock_guard<std::mutex> lock(traceMutex);
    return traceFolder;
}

// Profiles --------------------------------------------------------------------

RmProfile* RmCross::FindProfile(const std::string& code) const {
    for (RmProfile* p = First(); p != End(); p = p->GetNext())
        if (HasT1(p, code))
            return p;
    return nullptr;
}

RmProfile* RmCross::FindProfile(const std::string& space, const std::string& code) const {
    for (RmProfile* p = First(); p != End(); p = p->GetNext())
        if (CompareSpace(p->End()->GetString(tarn::field::T1), space, code))
            return p;
    return nullptr;
}

RmProfile* RmCross::FindHeight(const std::string& code, RmAZPoint* point) const {
    if (!point)
        return nullptr;
    // Cleared before the search, so that when no profile is found the point does not keep an
    // earlier height that still counts as valid.
    point->ClearCoordFlag(VmCoord::FlagZ);
    RmProfile* profile = FindProfile(code);
    return profile && profile->Height(point) ? profile : nullptr;
}

RmProfile* RmCross::FindHeight(const std::string& space, const std::string& code,
                               RmAZPoint* point) const {
    if (!point)
        return nullptr;
    point->ClearCoordFlag(VmCoord::FlagZ);
    RmProfile* profile = FindProfile(space, code);
    return profile && profile->Height(point) ? profile : nullptr;
}

// Searching first keeps one profile per code: a second call with the same code returns the profile
// that the first call appended.
RmProfile* RmCross::CreateProfile(const std::string& code) {
    if (RmProfile* profile = FindProfile(code))
        return profile;
    return AddItem(new RmProfile(code));
}

RmProfile* RmCross::CreateProfile(const std::string& space, const std::string& code) {
    if (RmProfile* profile = FindProfile(space, code))
        return profile;
    return AddItem(new RmProfile(space, code));
}

bool RmCross::Intersection(const std::string& code, RmAZPoint* result, const RmAZPoint& start,
                           const RmAZPoint& end) const {
    if (!result)
        return false;
    result->ClearCoordFlag(VmCoord::FlagZ);
    const RmProfile* profile = FindProfile(code);
    return profile && profile->Intersection(result, start, end, false);
}

const RmProfile* RmCross::GetAB(RmAZPoint* point) const {
    if (!point)
        return nullptr;
    for (const RmProfile* p = First(); p != End(); p = p->GetNext())
        if (!IsFree(p) && p->GetAB(point))
            return p;
    return nullptr;
}

void RmCross::CalculateXY() {
    if (!section_.HasX() || !section_.HasY())
        return;
    for (RmProfile* profile = First(); profile != End(); profile = profile->GetNext()) {
        bool changed = false;
        for (RmProfilePoint* p = profile->First(); p != profile->End(); p = p->GetNext()) {
            // A point with just one of the two coordinates is left alone as well; only points with
            // neither are placed.
            if (p->HasX() || p->HasY())
                continue;
            VmCoord at(section_.X(), section_.Y());
            // B enters with its sign turned: a point with A = 12 and B = 3 is moved by 12 and -3
            // from the section point.
            at.MoveOld(section_.GetDirection(), p->GetA(), -p->GetB(), 0, tarn::axis::Plan);
            p->Set(at.X(), at.Y());
            changed = true;
        }
        // A profile in which no point was placed keeps its cached values.
        if (changed)
            profile->Invalidate();
    }
}

void RmCross::CalcIntersections() {
    CalcIntersections(nullptr);
}

namespace {

// The walk of a pair of sorted profiles the other way round looks only where the
// first walk of the pair met the other profile, and where any walk has put points
// into either of them since the first began. All other pairs of segments the first
// walk passed by with tests that hold both ways round, and they are still there:
// the walk of those segments finds nothing. Only where every profile is sorted, so
// that every point put in is seen.
class SecondWalks {
public:
    // Prepares for one cross section. The object outlives the call, so the tables only grow, while
    // the marks and the added stretches are reset. Notes from an earlier cross section may still
    // lie in notes_, but Before reads them only once firstDone_ is set for the pair.
    void Start(std::size_t profiles, bool allSorted) {
        n_ = profiles;
        on_ = allSorted;
        if (notes_.size() < n_ * n_)
            notes_.resize(n_ * n_);
        firstDone_.assign(n_ * n_, false);
        addedBefore_.assign(n_ * n_, {0, 0});
        if (added_.size() < n_)
            added_.resize(n_);
        for (auto& a : added_)
            a.clear();
    }
    // Before the walk of i over j: the stretches to look at, or null for all.
    const RmProfileCrossing::Stretches* Before(std::size_t i, std::size_t j) {
        // Both directions of a pair share this key, so the walk of j over i finds what the walk of
        // i over j left.
        const std::size_t key = Key(i, j);
        if (on_ && firstDone_[key]) {
            focus_.Clear();
            const RmProfileCrossing::WalkNotes& first = notes_[key];
            focus_.Add(first.met);
            focus_.Add(first.newOnSelf);
            focus_.Add(first.newOnOther);
            // Adds what any walk has put into either profile since the first walk of the pair
            // began. With three profiles the order is 0-1, 0-2, 1-0, so points that 0-2 put into
            // profile 0 must be looked at by 1-0, although 0-1 could not have noted them.
            for (const std::size_t k : {i, j})
                for (std::size_t e = addedBefore_[key][Side(i, j, k)]; e < added_[k].size(); ++e)
                    focus_.Add(added_[k][e].first, added_[k][e].second);
            return &focus_;
        }
        // First walk of the pair: the present lengths of both lists mark where later additions
        // begin. They must be taken before the walk, so that its own insertions count as new.
        addedBefore_[key][Side(i, j, i)] = added_[i].size();
        addedBefore_[key][Side(i, j, j)] = added_[j].size();
        return nullptr;
    }
    // What the walk of i over j notes: the first walk's notes are kept.
    RmProfileCrossing::WalkNotes& Notes(std::size_t i, std::size_t j) {
        // The answer depends on firstDone_, so After has to fetch the notes before it sets that
        // mark; otherwise it would read the scratch notes instead of those of the first walk.
        const std::size_t key = Key(i, j);
        return on_ && !firstDone_[key] ? notes_[key] : scratch_;
    }
    void After(std::size_t i, std::size_t j) {
        const std::size_t key = Key(i, j);
        const RmProfileCrossing::WalkNotes& notes = Notes(i, j);
        // The second walk of a pair is recorded too, since other pairs with either profile may
        // still have their second walk to come.
        notes.newOnSelf.Each([&](double low, double high) { added_[i].emplace_back(low, high); });
        notes.newOnOther.Each([&](double low, double high) { added_[j].emplace_back(low, high); });
        firstDone_[key] = true;
    }

private:
    std::size_t Key(std::size_t i, std::size_t j) const {
        // The smaller index picks the row: with 8 profiles, the pairs (2, 5) and (5, 2) both give
        // 2 * 8 + 5 = 21.
        return std::min(i, j) * n_ + std::max(i, j);
    }
    static std::size_t Side(std::size_t i, std::size_t j, std::size_t k) {
        // Slot 0 belongs to the profile with the smaller index and slot 1 to the other, whichever
        // of them is walking.
        return k == std::min(i, j) ? 0 : 1;
    }

    std::size_t n_ = 0;
    bool on_ = false;
    std::vector<RmProfileCrossing::WalkNotes> notes_;
    RmProfileCrossing::WalkNotes scratch_;
    std::vector<bool> firstDone_;
    // For each pair, the lengths of the two added_ lists when its first walk began, by Side.
    std::vector<std::array<std::size_t, 2>> addedBefore_;
    // For each profile, the stretches that got new points, in the order of the walks. Entries are
    // only appended during a run, which keeps the positions in addedBefore_ valid.
    std::vector<std::vector<std::pair<double, double>>> added_;
    RmProfileCrossing::Stretches focus_;
};

} // namespace

// Works through all ordered pairs, so each unordered pair comes up twice, first with the smaller
// index walking. The memo may be null; then every walk is decided by this run alone.
void RmCross::CalcIntersections(RmCrossingMemo* memo) {
    // Each profile is read once into an array. A sorted pair is walked on the arrays
    // (kept in step with what the walk inserts); when no pair of its segments may
    // meet, the walk the other way round is passed by, until a crossing changes one
    // of the two.
    std::vector<RmProfile*> profiles;
    for (RmProfile* p = First(); p != End(); p = p->GetNext())
        if (p->Amount() >= 2 && !IsFree(p))
            profiles.push_back(p);
    const std::size_t n = profiles.size();
    if (n < 2)
        return;
    // The arrays are kept for the next cross section in the thread: made anew for
    // every one they go back to the system and are faulted in again.
    thread_local std::vector<RmProfileCrossing::Points> buffers;
    // The buffers may hold more arrays than there are profiles now, left from an earlier cross
    // section. Only the first n belong to this run, which is why the test for sorting below stops
    // at n.
    if (buffers.size() < n)
        buffers.resize(n);
    std::vector<RmProfileCrossing::Points>& points = buffers;
    std::vector<unsigned int> versions(n, 0);
    for (std::size_t i = 0; i < n; ++i) {
        // points[i] and versions[i] belong to profiles[i] throughout. Loading must come before
        // seconds.Start, which needs the sorted marks of all arrays.
        points[i].Load(*profiles[i]);
        if (memo)
            versions[i] = memo->Version(profiles[i], points[i]);
    }
    // True for a pair whose last walk met nothing and whose two profiles have not changed since.
    std::vector<bool> apart(n * n, false);
    thread_local SecondWalks seconds;
    seconds.Start(n, std::all_of(points.begin(), points.begin() + static_cast<std::ptrdiff_t>(n),
                                 [](const RmProfileCrossing::Points& p) { return p.sorted; }));
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = 0; j < n; ++j) {
            if (i == j)
                continue;
            const bool sorted = points[i].sorted && points[j].sorted;
            // The same key in both directions, so a result found for (i, j) also answers for (j,
            // i).
            const std::size_t key = std::min(i, j) * n + std::max(i, j);
            if (sorted && apart[key])
                continue;
            // Crossings that fall on points already there add nothing.
            const unsigned int before = profiles[i]->Amount() + profiles[j]->Amount();
            int crossings = 0;
            if (sorted) {
                bool met = false;
                if (memo &&
                    memo->WasQuiet(profiles[i], versions[i], profiles[j], versions[j], met)) {
                    // A quiet walk adds nothing, yet it may have met the other profile at points
                    // already there. Only when it met nothing may the walk the other way round be
                    // left out as well.
                    apart[key] = !met;
                    continue;
                }
                // Before, the walk, then After must follow in this order: Before records the state
                // ahead of the insertions, and After files what the walk noted.
                const RmProfileCrossing::Stretches* only = seconds.Before(i, j);
                crossings = RmProfileCrossing::CalcIntersections(section_, *profiles[i], points[i],
                                                                 *profiles[j], points[j], &met,
                                                                 &seconds.Notes(i, j), only);
                seconds.After(i, j);
                apart[key] = !met;
                // Only a walk that added nothing is reported to the memo, under the versions it
                // was made with. One that added points has made those versions out of date.
                if (memo && profiles[i]->Amount() + profiles[j]->Amount() == before)
                    memo->Quiet(profiles[i], versions[i], profiles[j], versions[j], met);
            } else {
                crossings = profiles[i]->CalcIntersections(section_, profiles[j]);
            }
            // Without new points the arrays, versions and apart marks still hold.
            if (crossings == 0 || profiles[i]->Amount() + profiles[j]->Amount() == before)
                continue;
            for (const std::size_t changed : {i, j}) {
                // The sorted walk kept the arrays as the profiles are.
                if (!sorted)
                    points[changed].Load(*profiles[changed]);
                // A new version keeps the memo from applying earlier quiet results to the changed
                // profile.
                if (memo)
                    versions[changed] = memo->Changed();
                // Every pair with the changed profile has to be walked again. With three profiles
                // and changed = 1 this resets the keys 1, 4 and 5; key 4 is the profile with
                // itself, which the loops skip.
                for (std::size_t k = 0; k < n; ++k)
                    apart[std::min(changed, k) * n + std::max(changed, k)] = false;
            }
        }
    // Handed over after the last walk, so that the memo gets arrays and versions that match the
    // profiles as they now stand.
    if (memo)
        for (std::size_t i = 0; i < n; ++i)
            memo->Keep(profiles[i], points[i], versions[i]);
}

// The fields of the section point are not touched; only the head and the profiles receive them.
void RmCross::SetFields(const RmData& source, unsigned int mask) {
    End()->SetFields(source, mask);
    for (RmProfile* p = First(); p != End(); p = p->GetNext())
        p->SetFields(source, mask);
    Invalidate();
}

unsigned int RmCross::PointAmount() const {
    unsigned int points = 0;
    for (const RmProfile* p = First(); p != End(); p = p->GetNext())
        points += p->Amount();
    return points;
}

unsigned int RmCross::Amount() const {
    return PointAmount();
}

// A selected profile counts with all its points: one with 5 points, and another that loses 2
// selected points, give 7. If Remove throws for a locked profile, the removals made before it
// stand.
unsigned int RmCross::ClearSelected() {
    unsigned int removed = 0;
    for (RmProfile* p = First(); p != End();) {
        // Taken before p can be deleted by Remove below.
        RmProfile* next = p->GetNext();
        if (p->IsSelected()) {
            // Counted before Remove deletes the profile.
            const unsigned int points = p->Amount();
            Remove(p, true);
            removed += points;
            Modify();
        } else {
            const unsigned int before = p->Amount();
            removed += p->ClearSelected();
            // Only a profile that this call emptied goes; one that had no points
            // before is left as it was.
            if (before > 0 && p->Amount() == 0) {
                Remove(p, true);
                Modify();
            }
        }
        p = next;
    }
    return removed;
}

// The order of the checks matters to callers: an empty cross section throws whatever is passed,
// null then stands for the last profile, and a foreign profile gives null before its lock is
// looked at.
RmProfile* RmCross::Remove(RmProfile* profile, bool destroy) {
    if (count_ == 0)
        throw Exception(tarn::key::EmptyList, "");
    if (!profile)
        profile = Last();
    // The head must stay, since every walk ends at it, and a profile with another parent is linked
    // into a chain that is not this one's.
    if (profile == End() || profile->GetParent() != this)
        return nullptr;
    if (profile->Locked())
        throw Exception(tarn::key::FileLocked);
    return RemoveItem(profile, destroy);
}

RmProfile* RmCross::Add(RmProfile* profile, RmProfile* before) {
    if (!profile)
        return nullptr;
    // A position that is not a profile of this cross section is dropped and the new profile goes
    // to the end, rather than being linked into another chain.
    if (before && (before == End() || before->GetParent() != this))
        before = nullptr;
    return AddItem(profile, before);
}

// Access, drawing, extents ----------------------------------------------------

void RmCross::Access(RmAccess* access) {
    if (!access)
        return;
    for (RmProfile* p = First(); p != End();) {
        // Taken first, so the walk can go on even if the access removes p.
        RmProfile* next = p->GetNext();
        p->Access(access);
        p = next;
    }
}

void RmCross::Transform(cairn::Transformation* transformation) {
    for (RmProfile* p = First(); p != End(); p = p->GetNext())
        p->Transform(transformation);
    Invalidate();
}

void RmCross::Paint(VmPaint* paint) const {
    if (!paint || !ShouldDraw(paint->GetGraph()))
        return;
    for (const RmProfile* p = First(); p != End(); p = p->GetNext()) {
        // Asked before each profile, so a cancelled drawing stops between two profiles.
        if (paint->IsCancelled())
            return;
        p->Paint(paint);
    }
}

// The box without a graph is cached, and the centre height is found in the same pass. While that
// box stays valid, neither is computed again.
tool::Box RmCross::GetArea(VmGraph* graph) {
    const tool::Box* cached = CachedArea();
    if (!cached) {
        tool::Box box;
        double sum = 0;
        int heights = 0;
        for (RmProfile* p = First(); p != End(); p = p->GetNext()) {
            if (p->HasItemFlag(RmProfile::FlagHidden))
                continue;
            box.Expand(p->GetArea(nullptr));
            // A height of 0 counts as none: heights of 10, 0 and 14 give a mean of 12, not 8. When
            // no profile has a height the mean is 0.
            if (p->GetCenterHeight() != 0) {
                sum += p->GetCenterHeight();
                ++heights;
            }
        }
        centerHeight_ = heights > 0 ? sum / heights : 0;
        cached = &CacheArea(box);
    }
    if (!graph)
        return *cached;
    if (!OwnView(graph))
        return graph->RotRect(*cached);
    // Built anew on each call and not cached, because it depends on the view of the graph.
    tool::Box box;
    for (RmProfile* p = First(); p != End(); p = p->GetNext())
        if (!p->HasItemFlag(RmProfile::FlagHidden))
            box.Expand(p->GetArea(graph));
    return box;
}

// Unlike GetArea, this takes hidden profiles in as well and caches nothing.
tool::Box RmCross::GetAZArea() const {
    tool::Box box;
    for (const RmProfile* p = First(); p != End(); p = p->GetNext())
        box.Expand(p->GetAZArea());
    return box;
}

void RmCross::Picture(RmMapFile* target, VmGraph* graph) const {
    for (const RmProfile* p = First(); p != End(); p = p->GetNext())
        p->PictureLine(target, graph);
}

// The record ------------------------------------------------------------------

unsigned int RmCross::ItemSize(VmFileVersion version) const {
    // A cached size of 0 means that none is known for this version.
    if (unsigned int size = CachedSize(version))
        return size;
    // Whatever Write puts out must be counted here, because the size stands in the record's
    // header, ahead of the parts it covers.
    unsigned int size =
        FixedSize(version) + section_.SizeAttribs(version) + VmInput::ElementEndSize(version);
    if (section_.GetDrawData())
        size += VmDrawData::ItemSize(version);
    for (const RmProfile* p = First(); p != End(); p = p->GetNext())
        size += p->ItemSize(version);
    return CacheSize(version, size);
}

void RmCross::WriteSection(VmOutput& out) const {
    out.WriteDouble(section_.X());
    out.WriteDouble(section_.Y());
    out.WriteDouble(section_.Z());
    out.WriteDouble(section_.GetA());
    out.WriteDouble(section_.GetDirection().Get());
    out.WriteDouble(section_.GetLeft());
    out.WriteDouble(section_.GetRight());
}

void RmCross::ReadSection(VmInput& in) {
    // Read into variables one at a time: C++ does not fix the order in which function arguments
    // are evaluated, so three reads inside the call to Set could swap the coordinates.
    const double x = in.ReadDouble();
    const double y = in.ReadDouble();
    const double z = in.ReadDouble();
    section_.Set(x, y, z);
    section_.SetA(in.ReadDouble());
    section_.SetDirection(tool::Angle(in.ReadDouble()));
    section_.SetLeft(in.ReadDouble());
    section_.SetRight(in.ReadDouble());
}

void RmCross::Write(VmOutput& out, VmControl* control) const {
    const VmFileVersion version = out.Version();
    // Checked before the first byte goes out, so a refused version leaves no partial record.
    if (version == VmVersion13)
        throw Exception(tarn::key::FileWrite, "a version 13 stream holds no cross section");
    // The size is written into the record: it is taken afresh, whatever changed the
    // section point since the last time.
    ClearSizeCache();
    const unsigned int size = ItemSize(version);
    if (version <= VmVersion18) {
        out.WriteUInt8(static_cast<std::uint8_t>(GetType()));
        out.WriteUInt8(WriteOldFlagBits(GetFlags()));
        out.WriteUInt32(size);
        out.WriteUInt32(count_);
    } else {
        out.WriteUInt16(static_cast<std::uint16_t>(GetType()));
        // Only the low 16 bits fit: flags of 0x80001 are stored as 0x0001, and the higher ones are
        // lost in the file.
        out.WriteUInt16(static_cast<std::uint16_t>(GetFlags() & 0xFFFFu));
        out.WriteUInt32(size);
        out.WriteUInt32(count_);
        out.WriteZeros(8);
    }
    WriteSection(out);
    // Draw data is optional and has no mark of its own in the header; Read recognises it by the
    // element type that comes next, so it must stay directly after the section values.
    if (const VmDrawData* data = section_.GetDrawData())
        data->Write(out);
    section_.WriteAttribs(out);
    for (const RmProfile* p = First(); p != End(); p = p->GetNext())
        p->Write(out, control);
    out.WriteElementEnd();
    ClearSizeCache();
}

void RmCross::Read(VmInput& in, VmControl* control) {
    const VmFileVersion version = in.Version();
    if (version == VmVersion13)
        in.Fail("a version 13 stream holds no cross section");
    // The profiles read below are appended, so those from before have to go first.
    Erase();
    if (version <= VmVersion18) {
        const int type = in.ReadUInt8();
        if (type != TypeCross)
            in.Fail("element type " + std::to_string(type) + " where a cross section (" +
                    std::to_string(TypeCross) + ") was expected");
        SetFlags(ReadOldFlagBits(in.ReadUInt8()));
        in.ReadUInt32(); // record size and profile count: the profiles are read up to
        in.ReadUInt32(); // the element end, whatever these say
    } else {
        const int type = in.ReadUInt16();
        if (type != TypeCross)
            in.Fail("element type " + std::to_string(type) + " where a cross section (" +
                    std::to_string(TypeCross) + ") was expected");
        SetFlags(in.ReadUInt16());
        in.ReadUInt32();
        in.ReadUInt32();
        // The eight zero bytes that Write puts after the profile count.
        in.SkipBytes(8);
    }
    ReadSection(in);
    // Both are cleared because the record may hold no draw data, and the section point would then
    // keep what it had before the read.
    section_.ClearAttributes();
    section_.ClearDrawData();
    if (in.peek() == VmTypeDrawData) {
        VmDrawData data;
        data.Read(in);
        section_.UseDrawData(&data);
    }
    section_.ReadAttribs(in);
    // peek gives 0 at the element end and -1 at the end of the stream; a stream that
    // ends here fails at the element end below.
    while (in.peek() > 0) {
        // Only profiles: any other record here would be read as one and could start
        // with what a reader takes for draw data or an attribute.
        if (in.peek() != RmProfile::TypeProfile)
            in.Fail("element type " + std::to_string(in.peek()) + " where a profile (" +
                    std::to_string(RmProfile::TypeProfile) + ") was expected");
        auto* profile = new RmProfile();
        // Added before it is read, so the cross section already owns the profile if reading
        // throws.
        AddItem(profile);
        profile->Read(in, control);
        // Set again after Read, so the profile ends up with this type whatever the reading left
        // there.
        profile->SetType(RmProfile::TypeProfile);
    }
    in.SkipElementEnd();
    Invalidate();
}
