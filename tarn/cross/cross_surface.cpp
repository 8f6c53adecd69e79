// Surface processing of a cross section: joining construction surfaces, ordering
// layers, continuing surfaces, the upper outline and the curtain.
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tarn/base/constants.h"
#include "tarn/cross/cross.h"
#include "tarn/cross/crosslist.h"
#include "tarn/cross/internal/crossingmemo.h"
#include "tarn/util/codestring.h"
#include "tarn/volume/volumesettings.h"

namespace {

// Compares the surfaces of a cross section by height at an offset A and changes their points to
// match the result. Heights come from HeightAt for single lookups or from HeightWalk when both
// profiles ascend in A. Joining, ordering and continuing first call CalcIntersections, so that
// surfaces have points where they cross, and then remove, add or lift points and call Invalidate.
// The upper outline is instead put together by copying points under new index numbers, and the
// curtain is a closed plan line built from the section position and its neighbours. Profiles are
// found by code, and a missing one is usually skipped.
constexpr unsigned int kPlan = tarn::axis::Plan;
// Margin for comparing heights, and also the gap left when one surface is lifted off another.
// Points that differ by no more than this count as touching, so a crossing point shared by two
// surfaces is not taken for one lying above the other.
constexpr double kAbove = 0.001;
constexpr const char* kGround = "1";
constexpr const char* kRock = "2";
constexpr const char* kConstruct = "11";
constexpr const char* kUpper = "10";
// Unlike the codes above, this is written to field T5 of a point, where it marks a continuation
// point; it is not a profile code.
constexpr const char* kContinued = "99";
// A point that a continuation made on the profile it continued, other than the
// continuation points themselves: crossing vertices on the continued pieces and
// canal walls. The next continuation removes them with the continuation points.
// Memory only: the records keep the low 16 flag bits.
constexpr unsigned int kMadeByContinuation = 0x2000000;
// The corner limit of the curtain, in gon.
constexpr double kCurtainCornerLimit = 20;

bool IsContinuation(const RmProfilePoint* p) {
    return p->GetString(tarn::field::T5) == kContinued;
}

bool HasSpaceName(const RmProfile* p) {
    return p->GetString(tarn::field::T1).find(':') != std::string::npos;
}

// A null profile gives no height, the same answer as an A the profile does not cover. Callers can
// therefore pass the result of FindProfile without testing it.
std::optional<double> HeightAt(const RmProfile* profile, double a) {
    if (!profile)
        return std::nullopt;
    RmAZPoint probe;
    probe.SetA(a);
    if (!profile->Height(&probe))
        return std::nullopt;
    return probe.Z();
}

// Not free-ordered and in strictly ascending A.
bool Ascending(const RmProfile& profile) {
    if (profile.IsFreeOrder())
        return false;
    // The negated comparison rejects equal neighbours as well as falling ones. An empty profile or
    // a single point passes, so users of the result must still handle too few points.
    for (const RmProfilePoint* p = profile.First();
         p != profile.End() && p->GetNext() != profile.End(); p = p->GetNext())
        if (!(p->GetA() < p->GetNext()->GetA()))
            return false;
    return true;
}

// The heights that RmProfile::Height gives, for A that never decrease, on a profile
// in strictly ascending A: one walk along the profile for all of them instead of a
// scan from the first point for each. Height takes the first segment in order that
// answers (a point within 0.0005 of A at either end of a segment that is not a gap
// on both sides, or a segment holding A that does not end in a gap), then the last
// point. The walk leaves behind the segments that answer neither this A nor any
// larger one, and stops at a point past A by more than 0.0005, from where no later
// segment answers.
class HeightWalk {
public:
    // With fewer than two points there is no segment to walk, and At gives no height at all, even
    // exactly on a single point.
    explicit HeightWalk(const RmProfile& profile)
        : profile_(profile), at_(profile.First()), usable_(profile.Amount() >= 2) {}

    std::optional<double> At(double a) {
        if (!usable_)
            return std::nullopt;
        const RmProfilePoint* last = profile_.Last();
        // Drops segments that end before a. With points at 0, 5 and 10 and a = 7, the segment from
        // 0 is left because 5 < 7, and the walk stays at 5 because 10 is not below 7. A start
        // within the tolerance of a is kept, since it may answer directly.
        while (at_ != last) {
            const RmProfilePoint* n = at_->GetNext();
            if (!(at_->GetA() < a && !(std::fabs(at_->GetA() - a) <= kTolerance) && n->GetA() < a))
                break;
            at_ = n;
        }
        // Looks ahead with a separate pointer and leaves at_ where it is, because a segment passed
        // over here on account of a gap may still matter for the next, equal or slightly larger A.
        for (const RmProfilePoint* p = at_; p != last; p = p->GetNext()) {
            const RmProfilePoint* n = p->GetNext();
            if (std::fabs(p->GetA() - a) <= kTolerance) {
                // A point between two gaps gives no height; the search goes on, since a following
                // point may lie within the same tolerance.
                if (!p->IsGap() || !n->IsGap())
                    return p->Z();
            } else if (p->GetA() > a) {
                return std::nullopt;
            } else if (a <= n->GetA() && !n->IsGap()) {
                // Linear interpolation: from (5, 10) to (10, 20), a = 7 gives 10 + 10 * 2/5 = 14.
                // The divisor cannot be zero, because p is more than the tolerance before a and n
                // is not before a.
                const double from = p->GetA();
                return p->Z() + (n->Z() - p->Z()) * ((a - from) / (n->GetA() - from));
            }
        }
        // The loop looks at segment starts, so the last point has to be tested on its own.
        if (std::fabs(last->GetA() - a) <= kTolerance && !last->IsGap())
            return last->Z();
        return std::nullopt;
    }

private:
    static constexpr double kTolerance = 0.0005;
    const RmProfile& profile_;
    // Moves forward only, so the A values must be passed in non-decreasing order. It points into
    // the profile, whose points must not be removed while the walk is in use.
    const RmProfilePoint* at_;
    bool usable_;
};

} // namespace

// Merges the profiles with code 11 into the first of them, keeping the lowest course where they
// overlap. Stretches covered by a single surface stay as they are, because no other surface gives
// a height there.
void RmCross::JoinConstructSurfaces() {
    std::vector<RmProfile*> constructs;
    for (RmProfile* p = First(); p != End(); p = p->GetNext())
        if (p->GetString(tarn::field::T1) == kConstruct)
            constructs.push_back(p);
    if (constructs.size() < 2)
        return;
    // Must come before the copies and the removal: the crossing points become the corners where
    // the joined surface changes from one source to another.
    CalcIntersections();
    // Heights are taken from the surfaces as they were before any point left them.
    std::vector<std::unique_ptr<RmProfile>> before;
    for (const RmProfile* p : constructs)
        before.push_back(std::make_unique<RmProfile>(*p));
    // Compares each surface with the copy of every other one. If surface i has 10.0 at some A and
    // surface j has 9.5, the point of i goes; at 9.5005 it would stay, being within the 0.001
    // margin.
    for (std::size_t i = 0; i < constructs.size(); ++i)
        for (std::size_t j = 0; j < constructs.size(); ++j) {
            if (i == j)
                continue;
            RmProfile* p = constructs[i];
            for (RmProfilePoint* q = p->First(); q != p->End();) {
                // The successor is read before the point can be deleted.
                RmProfilePoint* next = q->GetNext();
                const std::optional<double> h = HeightAt(before[j].get(), q->GetA());
                if (h && q->Z() > *h + kAbove)
                    p->Remove(q, true);
                q = next;
            }
        }
    RmProfile* first = constructs.front();
    for (std::size_t i = 1; i < constructs.size(); ++i) {
        RmProfile* other = constructs[i];
        // Remove with false hands the point over undeleted and Add takes it into the first
        // profile. The emptied profile is then deleted from the cross section.
        while (other->Amount() > 0)
            first->Add(other->Remove(other->First(), false));
        Remove(other, true);
    }
    Invalidate();
}

// Lifts upper so that it lies at least 0.001 above lower wherever both have a height. It works in
// two passes: first upper gets points where lower pokes through it, then its points that are not
// above lower are lifted. Nothing happens for a null profile or a lower one with fewer than two
// points.
void RmCross::RaiseSurface(const RmProfile* lower, RmProfile* upper) {
    if (!lower || !upper || lower->Amount() < 2)
        return;
    auto newPoint = [&](double a, double h) {
        auto* point = new RmProfilePoint();
        // The new point takes its fields from the End() element of upper, so that it matches the
        // profile it joins, not the one that caused it.
        point->SetFields(*upper->End(), RmData::MaskAllFields);
        VmCoord at(section_.X(), section_.Y());
        at.Move(section_.GetDirection(), a, 0, kPlan);
        point->SetAZPoint(at.X(), at.Y(), h, a, 0);
        return point;
    };
    // The walks depend on ascending A, so free-ordered profiles and those with repeated A take the
    // slower path below, which scans for each height. Both paths are meant to give the same
    // surface and should be changed together.
    if (lower != upper && Ascending(*lower) && Ascending(*upper)) {
        // Both in ascending A: the heights by walks along them. The points to add
        // are found on the upper surface as it stands, then added in the same order,
        // each with the point it goes before as a hint (Add checks it).
        std::vector<std::pair<double, double>> added;
        HeightWalk onUpper(*upper);
        for (const RmProfilePoint* p = lower->First(); p != lower->End(); p = p->GetNext()) {
            const std::optional<double> h = onUpper.At(p->GetA());
            // Records the height of upper, not of lower; the lift below does the rest. With lower
            // at 10.2 and upper at 10.0, a point is added at 10.0 and then raised to 10.201.
            if (h && p->Z() > *h)
                added.emplace_back(p->GetA(), *h);
        }
        RmProfilePoint* successor = upper->First();
        for (const auto& [a, h] : added) {
            // The offsets in added ascend, so the successor can carry on from the previous one. A
            // point of equal A is stepped over, which puts the new point behind it.
            while (successor != upper->End() && !(successor->GetA() > a))
                successor = successor->GetNext();
            upper->Add(newPoint(a, h), successor != upper->End() ? successor : nullptr);
        }
        // Runs after the additions so that the new points are lifted too. Upper may now hold
        // nearly equal offsets, but they still do not decrease, which is what the walk needs.
        HeightWalk onLower(*lower);
        for (RmProfilePoint* u = upper->First(); u != upper->End(); u = u->GetNext()) {
            const std::optional<double> g = onLower.At(u->GetA());
            if (g && *g >= u->Z())
                u->SetZ(*g + kAbove);
        }
        upper->Invalidate();
        return;
    }
    // Heights are read from a copy, so points already added to upper cannot influence the later
    // ones.
    const RmProfile original(*upper);
    for (const RmProfilePoint* p = lower->First(); p != lower->End(); p = p->GetNext()) {
        const std::optional<double> h = HeightAt(&original, p->GetA());
        if (!h || !(p->Z() > *h))
            continue;
        upper->Add(newPoint(p->GetA(), *h));
    }
    for (RmProfilePoint* u = upper->First(); u != upper->End(); u = u->GetNext()) {
        const std::optional<double> g = HeightAt(lower, u->GetA());
        if (g && *g >= u->Z())
            u->SetZ(*g + kAbove);
    }
    upper->Invalidate();
}

// Puts the layers in order from the bottom up: rock under its layers, then profile 8 under the
// same layers, then the chain from 11 to 15. Crossings are computed first, so that the lifting
// starts and ends at real crossing points.
void RmCross::CheckSurfaces(double thin) {
    // The second scan passes by the walks of the first that added nothing to
    // profiles that have not changed since.
    RmCrossingMemo memo;
    CalcIntersections(&memo);
    static const char* const kLayers[] = {"18", "1", "3", "4", "5"};
    if (RmProfile* rock = FindProfile(kRock)) {
        for (const char* code : kLayers)
            if (RmProfile* upper = FindProfile(code))
                RaiseSurface(rock, upper);
        if (thin > 0) {
            // The rock is shifted for this one scan and shifted back straight after, taking along
            // points the scan adds to it. The two shifts must stay paired, or the rock would keep
            // the wrong height. A thin of zero or less skips the scan.
            rock->ChangeHeight(-thin);
            CalcIntersections(&memo);
            rock->ChangeHeight(thin);
        }
    }
    if (RmProfile* base = FindProfile("8"))
        for (const char* code : kLayers)
            if (RmProfile* upper = FindProfile(code))
                RaiseSurface(base, upper);
    // The order matters, as each surface is lifted against one that has already been lifted. With
    // 11 at 5.000, 12 at 4.900 and 13 at 4.950, 12 becomes 5.001 and then 13 becomes 5.002.
    static const char* const kPairs[][2] = {{"11", "12"}, {"12", "13"}, {"13", "14"}, {"14", "15"}};
    for (const auto& pair : kPairs)
        RaiseSurface(FindProfile(pair[0]), FindProfile(pair[1]));
    Invalidate();
}

void RmCrossList::CheckSurfaces(double thin) {
    for (RmCross* cross = First(); cross != End(); cross = cross->GetNext())
        cross->CheckSurfaces(thin);
}

// Extends surfaces beyond their ends in five steps, then trims them where they meet other
// surfaces. The order of the steps is essential: the trimming relies on crossings computed after
// the extension, and pieces collects the extended ranges for marking. Null settings mean the
// defaults.
void RmCross::ContinueSurfaces(const RmVolumeSettings* settings) {
    const RmVolumeSettings defaults;
    const RmVolumeSettings& s = settings ? *settings : defaults;

    // What an earlier continuation made goes first, so that continuing again (with
    // other settings too) starts from the surfaces as they were.
    for (RmProfile* profile = First(); profile != End(); profile = profile->GetNext()) {
        for (RmProfilePoint* p = profile->First(); p != profile->End();) {
            RmProfilePoint* next = p->GetNext();
            if (IsContinuation(p) || p->HasItemFlag(kMadeByContinuation))
                profile->Remove(p, true);
            p = next;
        }
        if (profile->Amount() > 0)
            profile->First()->ClearItemFlag(VmItem::FlagHidden);
    }

    RmProfile* ground = FindProfile(kGround);
    RmProfile* rock = FindProfile(kRock);
    // Gives the higher of ground and rock, the one that exists if the other has no height, or
    // nothing. It reads the live profiles, so ground or rock extended by an earlier table entry
    // already counts for later ones.
    auto groundOrRock = [&](double a) {
        const std::optional<double> g = HeightAt(ground, a), r = HeightAt(rock, a);
        if (g && r)
            return std::optional<double>(std::max(*g, *r));
        return g ? g : r;
    };
    // Derives X and Y from A along the section direction. A section without a position leaves the
    // plan coordinates of the point unchanged.
    auto place = [this](RmProfilePoint* p) {
        if (section_.HasX() && section_.HasY()) {
            VmCoord at(section_.X(), section_.Y());
            at.Move(section_.GetDirection(), p->GetA(), 0, kPlan);
            p->Set(at.X(), at.Y());
        }
    };

    // The continued pieces, by profile: the A range between an end and what was put
    // beyond it. Points that crossings put inside them are marked as made by the
    // continuation.
    struct Piece {
        RmProfile* profile;
        double low, high;
    };
    std::vector<Piece> pieces;
    auto markCrossings = [&] {
        for (const Piece& piece : pieces)
            for (RmProfilePoint* p = piece.profile->First(); p != piece.profile->End();
                 p = p->GetNext())
                if (p->GetA() > piece.low && p->GetA() < piece.high && !IsContinuation(p))
                    p->SetItemFlag(kMadeByContinuation);
    };
    auto intersections = [&] {
        CalcIntersections();
        markCrossings();
    };

    // Slope as rise per unit outward, the same sense at both ends. In mode 1 the last segment is
    // prolonged: an end at (10, 5) with its neighbour at (8, 4) gives 1 / 2 = 0.5. A single point
    // or a vertical last segment falls back to the slope of the entry.
    auto endSlope = [](const RmProfile* profile, const RmProfilePoint* end, bool first,
                       const RmVolumeSettings::Continuation& entry) {
        if (entry.mode == 1 && profile->Amount() >= 2) {
            const RmProfilePoint* n = first ? end->GetNext() : end->GetPrev();
            const double run = std::fabs(end->GetA() - n->GetA());
            if (run > 0)
                return (end->Z() - n->Z()) / run;
        }
        return entry.slope;
    };
    auto extend = [&](RmProfile* profile, bool first, double distance, double slope) {
        const RmProfilePoint* end = first ? profile->First() : profile->Last();
        // An end that is already a continuation is not extended again, for instance when a code
        // appears twice in the table.
        if (IsContinuation(end))
            return;
        const double d = first ? -1 : 1;
        auto* copy = new RmProfilePoint(*end);
        copy->ClearItemFlag(VmItem::FlagHidden | kMadeByContinuation | VmItem::FlagSelected);
        copy->SetA(end->GetA() + d * distance);
        copy->SetZ(end->Z() + distance * slope);
        copy->SetString(tarn::field::T5, kContinued);
        place(copy);
        // The range is recorded while end and copy are at hand, so that crossings found later on
        // this stretch can be recognised.
        pieces.push_back(
            {profile, std::min(end->GetA(), copy->GetA()), std::max(end->GetA(), copy->GetA())});
        profile->Add(copy);
    };

    // 1. The surfaces of the table, other than spaced construction surfaces.
    for (const auto& entry : s.continuation) {
        if (entry.mode == 0)
            continue;
        RmProfile* profile = FindProfile(entry.code);
        if (!profile || profile->Amount() == 0 || (HasSpaceName(profile) && profile->IsConstruct()))
            continue;
        for (bool first : {true, false}) {
            const RmProfilePoint* end = first ? profile->First() : profile->Last();
            const std::optional<double> below = groundOrRock(end->GetA());
            // Mode 2 extends an end unless it lies below ground or rock, and also when there is no
            // height to compare. Mode 3 needs such a height and extends an end that is at or below
            // it.
            if (entry.mode == 2 && below && end->Z() < *below)
                continue;
            if (entry.mode == 3 && (!below || end->Z() > *below))
                continue;
            extend(profile, first, s.continueDistance, endSlope(profile, end, first, entry));
        }
    }

    // 2. Crossings; a clean edge trims the construction's ends.
    intersections();
    RmProfile* construct = FindProfile(kConstruct);
    if (s.HasFlag(RmVolumeSettings::FlagCleanEdge) && construct) {
        for (bool first : {true, false}) {
            if (construct->Amount() == 0)
                break;
            RmProfilePoint* end = first ? construct->First() : construct->Last();
            if (!IsContinuation(end))
                continue;
            // The continuation point has served to produce the crossings and goes, leaving the
            // outermost remaining point as the end.
            construct->Remove(end, true);
            if (construct->Amount() == 0)
                break;
            end = first ? construct->First() : construct->Last();
            const std::optional<double> g = HeightAt(ground, end->GetA());
            const std::optional<double> r = HeightAt(rock, end->GetA());
            // Drops one more point when ground and rock are apart here and the higher one is above
            // the end. With ground 12, rock 10 and the end at 11, the end is removed.
            if (g && r && std::fabs(*g - *r) > kAbove && std::max(*g, *r) > end->Z() + kAbove)
                construct->Remove(end, true);
        }
    }

    // 3. Spaced construction surfaces of the table: 10 beyond each end.
    for (const auto& entry : s.continuation) {
        if (entry.mode == 0)
            continue;
        RmProfile* profile = FindProfile(entry.code);
        if (!profile || profile->Amount() == 0 || !HasSpaceName(profile) || !profile->IsConstruct())
            continue;
        for (bool first : {true, false}) {
            const RmProfilePoint* end = first ? profile->First() : profile->Last();
            // The extension is temporary: step 5 takes the continuation point off again and keeps
            // the crossings found on the way. Modes 2 and 3 are not tested against ground or rock
            // here.
            extend(profile, first, 10, endSlope(profile, end, first, entry));
        }
    }

    // 4. Canal walls.
    if (s.HasFlag(RmVolumeSettings::FlagContinueCanals)) {
        // The pattern is split at its first colon into space and code; without a colon the space
        // is empty and the whole text is the code.
        const std::string::size_type colon = s.canalPattern.find(':');
        const std::string space =
            colon == std::string::npos ? std::string() : s.canalPattern.substr(0, colon);
        const std::string code =
            colon == std::string::npos ? s.canalPattern : s.canalPattern.substr(colon + 1);
        std::vector<RmProfile*> canals;
        for (RmProfile* p = First(); p != End(); p = p->GetNext()) {
            const std::string t1 = p->GetString(tarn::field::T1);
            if (t1 != kConstruct && CompareSpace(t1, space, code))
                canals.push_back(p);
        }
        for (RmProfile* canal : canals)
            for (bool first : {true, false}) {
                if (canal->Amount() == 0)
                    break;
                const int flags = first ? RmProfile::ContinueFirst : 0;
                const double d = first ? -1 : 1;
                // Looks the end up afresh at each use, because walls and berm points added below
                // become the new end.
                auto endOf = [&] { return first ? canal->First() : canal->Last(); };
                auto wall = [&](double slope) {
                    const double from = endOf()->GetA();
                    RmProfilePoint* w = canal->Continue(10, -slope, flags);
                    if (w) {
                        w->SetItemFlag(kMadeByContinuation);
                        place(w);
                        pieces.push_back(
                            {canal, std::min(from, w->GetA()), std::max(from, w->GetA())});
                    }
                    return w;
                };
                const std::optional<double> rockHere = HeightAt(rock, endOf()->GetA());
                if (rockHere && *rockHere > endOf()->Z()) {
                    // A copy, since the end of the canal is the new wall point once wall has run,
                    // and the intersection needs the old one.
                    const RmProfilePoint start(*endOf());
                    if (RmProfilePoint* w = wall(s.canalSlopes[0])) {
                        RmAZPoint hit;
                        // The wall is cut off where it meets the rock, and its recorded range
                        // shrinks to match. If it misses the rock it is taken back together with
                        // its range, which is the last in pieces because wall has just added it.
                        if (rock->Intersection(&hit, start, *w, true)) {
                            w->SetAZ(hit.GetA(), hit.Z());
                            place(w);
                            pieces.back().low = std::min(start.GetA(), w->GetA());
                            pieces.back().high = std::max(start.GetA(), w->GetA());
                            canal->Invalidate();
                        } else {
                            canal->Remove(w, true);
                            pieces.pop_back();
                            w = nullptr;
                        }
                        const double berm = s.canalSlopes[1];
                        if (w && berm > 0) {
                            const double wallA = w->GetA();
                            // The berm runs outward from the top of the wall: at the first end, a
                            // wall at -12 with a berm of 3 reaches -15.
                            const double bermA = wallA + d * berm;
                            auto* copy = new RmProfilePoint(*w);
                            // The rock gets its own points at both ends of the berm. They lie on
                            // the rock surface, so its shape stays the same, and they are left
                            // unmarked, so the next continuation does not remove them.
                            copy->ClearItemFlag(kMadeByContinuation);
                            copy->SetFields(*rock->End(), RmData::MaskAllFields);
                            rock->Add(copy);
                            if (const std::optional<double> h = HeightAt(rock, bermA)) {
                                auto* far = new RmProfilePoint();
                                far->SetFields(*rock->End(), RmData::MaskAllFields);
                                far->SetAZPoint(0, 0, *h, bermA, 0);
                                place(far);
                                rock->Add(far);
                            }
                            const double low = std::min(wallA, bermA),
                                         high = std::max(wallA, bermA);
                            std::vector<const RmProfilePoint*> between;
                            for (const RmProfilePoint* r = rock->First(); r != rock->End();
                                 r = r->GetNext())
                                if (r->GetA() >= low && r->GetA() <= high)
                                    between.push_back(r);
                            // The canal follows the rock across the berm by copying the rock
                            // points in that range. The copies take the canal's fields and are
                            // marked, so that the next continuation removes them.
                            for (const RmProfilePoint* r : between) {
                                auto* onCanal = new RmProfilePoint(*r);
                                onCanal->SetFields(*canal->End(), RmData::MaskAllFields);
                                onCanal->SetItemFlag(kMadeByContinuation);
                                canal->Add(onCanal);
                            }
                            rock->SetFields(*rock->End(), RmData::MaskAllFields);
                            pieces.push_back({canal, low, high});
                        }
                    }
                }
                // Tested after the rock part, so the ground wall starts from the outer end of the
                // berm if one was made.
                const std::optional<double> groundHere = HeightAt(ground, endOf()->GetA());
                if (groundHere && *groundHere > endOf()->Z())
                    wall(s.canalSlopes[2]);
            }
    }

    // 5. Crossings; spaced construction surfaces end at ground, rock or the
    // construction surface.
    intersections();
    construct = FindProfile(kConstruct);
    for (RmProfile* profile = First(); profile != End(); profile = profile->GetNext()) {
        if (!HasSpaceName(profile) || !profile->IsConstruct())
            continue;
        for (bool first : {true, false}) {
            auto endOf = [&] { return first ? profile->First() : profile->Last(); };
            if (profile->Amount() > 0 && IsContinuation(endOf()))
                profile->Remove(endOf(), true);
            // Takes points off from the end inward until one lies below ground or rock plus 0.001.
            // With ground at 10.000, an end at 10.5 goes, while the crossing point at 10.000 stays
            // and becomes the new end.
            while (profile->Amount() > 0) {
                const std::optional<double> h = groundOrRock(endOf()->GetA());
                if (!h || !(endOf()->Z() >= *h + kAbove))
                    break;
                profile->Remove(endOf(), true);
            }
            while (profile->Amount() > 0 && construct && construct != profile) {
                const std::optional<double> h = HeightAt(construct, endOf()->GetA());
                if (!h || !(endOf()->Z() >= *h + kAbove))
                    break;
                profile->Remove(endOf(), true);
            }
        }
    }
    Invalidate();
}

// Builds profile 10 anew from numbered points of other profiles. Field T6 holds the index by which
// points are found and is rewritten for the new outline. Left and right follow the outer points
// taken over, and beyond them the construction surface supplies the rest.
void RmCross::CreateUpperSurface() {
    if (!FindProfile(kConstruct))
        return;
    while (RmProfile* old = FindProfile(kUpper))
        Remove(old, true);
    auto upper = std::make_unique<RmProfile>(kUpper);
    upper->SetItemFlag(RmProfile::FlagFreeOrder);
    // These limits hold when none of the copies below sets them, so construction points between
    // -50 and 50 are then left out.
    double left = -50, right = 50;
    // A copy of the point of the index in the source, renumbered; null when the
    // source has no such point.
    auto copy = [&](const RmProfile* source, int index, int to) -> const RmProfilePoint* {
        const RmProfilePoint* p = source ? source->FindIndex(index) : nullptr;
        if (!p)
            return nullptr;
        auto* c = new RmProfilePoint(*p);
        c->SetString(tarn::field::T6, std::to_string(to));
        return upper->Add(c);
    };
    RmProfile* top = FindProfile("15");
    if (!top)
        top = FindProfile("14");
    for (int i = 28; i <= 32; ++i)
        copy(top, i, i);
    const RmProfile* p21 = FindProfile("21");
    copy(p21, 28, 27), copy(p21, 27, 26), copy(p21, 32, 33), copy(p21, 33, 34);
    const RmProfile* p22 = FindProfile("22");
    copy(p22, 29, 26), copy(p22, 28, 25), copy(p22, 31, 34), copy(p22, 32, 35);
    const RmProfile* p14 = FindProfile("14");
    copy(p14, 23, 24);
    if (const RmProfilePoint* c = copy(p14, 22, 23))
        left = c->GetA();
    copy(p14, 37, 36);
    if (const RmProfilePoint* c = copy(p14, 38, 37))
        right = c->GetA();
    const RmProfile* p16 = FindProfile("16");
    if (p16) {
        // Steps outward on both sides: k = 2 copies index 27 as 21 and index 33 as 39. Each point
        // found replaces the limit, so the one with the largest k decides.
        for (int k = 0; k <= 5; ++k) {
            if (const RmProfilePoint* c = copy(p16, 29 - k, 23 - k))
                left = c->GetA();
            if (const RmProfilePoint* c = copy(p16, 31 + k, 37 + k))
                right = c->GetA();
        }
    } else {
        // Used only without profile 16. Profile 12 comes after 13 so that its points, if found,
        // set the final limits.
        const RmProfile* p13 = FindProfile("13");
        if (const RmProfilePoint* c = copy(p13, 22, 22))
            left = c->GetA();
        if (const RmProfilePoint* c = copy(p13, 38, 38))
            right = c->GetA();
        const RmProfile* p12 = FindProfile("12");
        if (const RmProfilePoint* c = copy(p12, 22, 21))
            left = c->GetA();
        if (const RmProfilePoint* c = copy(p12, 38, 39))
            right = c->GetA();
    }
    const RmProfile* construct = FindProfile(kConstruct);
    for (const RmProfilePoint* p = construct->First(); p != construct->End(); p = p->GetNext()) {
        // A T6 that is empty or not a number reads as 0, and such points are skipped.
        const int n = static_cast<int>(std::strtol(p->GetField(tarn::field::T6), nullptr, 10));
        if (n == 0)
            continue;
        int to;
        // Numbers move outward by two to make room for the points inserted inside: n = 20 left of
        // the limit becomes 18, and n = 40 right of it becomes 42. Points between the limits are
        // already represented by the copies.
        if (p->GetA() < left)
            to = n - 2;
        else if (p->GetA() > right)
            to = n + 2;
        else
            continue;
        auto* c = new RmProfilePoint(*p);
        c->SetString(tarn::field::T6, std::to_string(to));
        upper->Add(c);
    }
    // The copies still carry the T1 of their source profiles; this gives them the code of the new
    // one.
    upper->SetFields(*upper->End(), tarn::fieldmask::T1);
    Add(upper.release());
}

// Builds the closed plan outline around this cross section between a dividing line behind it and
// one ahead, and returns the number of points of the line. The result replaces the previous
// content of cutLine_.
int RmCross::CreateCurtain() {
    while (cutLine_.Amount() > 0)
        cutLine_.Remove(nullptr, true);
    // Half as much again as the wider side, so the outline reaches beyond both ends of the
    // section.
    const double w = 1.5 * std::max(std::fabs(GetLeft()), std::fabs(GetRight()));
    const VmCoord here(section_.X(), section_.Y());

    // The dividing lines backward and forward: through a corner, or the section
    // line of the first (last) cross section of the list.
    auto dividing = [&](bool forward, VmCoord& a, VmCoord& b) {
        VmCoord u, v;
        if (GetCorner(u, v, kCurtainCornerLimit, forward)) {
            a = VmCoord(u.X(), u.Y()), b = VmCoord(v.X(), v.Y());
            return;
        }
        const RmCrossList* list = GetList();
        const RmCross* end = this;
        if (list && list->CrossAmount() > 0)
            end = forward ? list->Last() : list->First();
        a = VmCoord(end->section_.X(), end->section_.Y());
        b = a;
        // The length of 10 merely gives the line a direction; the reach of the outline comes from
        // w.
        b.Move(end->GetDirection(), 10, 0, kPlan);
    };
    VmCoord b1, b2, f1, f2;
    dividing(false, b1, b2);
    dividing(true, f1, f2);

    // The point moved by distance from p along the line p-q, away from x.
    auto away = [](const VmCoord& p, const VmCoord& q, const VmCoord& x, double distance) {
        VmCoord at = p;
        // When p coincides with x there is no direction from x to p, so the one from p to q is
        // used instead. Otherwise, with x at (0, 0), p at (5, 0) and a distance of 30, the result
        // is (35, 0).
        if (p.Distance(x, kPlan) > VmCoord::Tolerance)
            at.Move(x, p, distance, 0, kPlan);
        else
            at.Move(p, q, distance, 0, kPlan);
        return at;
    };

    std::vector<VmCoord> corners;
    VmCoord x;
    x.Intersection(b1, b2, f1, f2, kPlan);
    // Dividing lines that meet within 10000 of the section give a triangle with its tip at the
    // meeting point. Lines that are parallel or meet farther away are handled as a four-cornered
    // strip.
    if (x.HasX() && x.HasY() && x.Distance(here, kPlan) <= 10000) {
        x = VmCoord(x.X(), x.Y());
        corners = {x, away(b1, b2, x, w), away(f1, f2, x, w)};
    } else {
        VmCoord b0 = b1, bw = b1, f0 = f1, fw = f1;
        b0.Move(b1, b2, -w, 0, kPlan);
        bw.Move(b1, b2, w, 0, kPlan);
        // The forward line may run against the backward one. Swapping the signs then keeps bw and
        // fw on the same side, so the order b0, bw, fw, f0 goes round the strip without crossing
        // itself.
        const bool reversed = f2.Projection(b1, b2, kPlan) < f1.Projection(b1, b2, kPlan);
        f0.Move(f1, f2, reversed ? w : -w, 0, kPlan);
        fw.Move(f1, f2, reversed ? -w : w, 0, kPlan);
        corners = {b0, bw, fw, f0};
    }
    for (const VmCoord& c : corners)
        cutLine_.Add(new RmPoint(c, RmPoint::TypeLinePoint));
    cutLine_.Close();

    const cairn::Path folder = GetTraceFolder();
    if (!folder.Empty()) {
        const cairn::Path path = folder.Join("curtain.gt");
        // The file is overwritten on each call and so shows the latest curtain. Failing to open it
        // has no effect on the result.
        if (std::FILE* file = std::fopen(path.c_str(), "w+")) {
            std::fprintf(file, "! Curtain PL %0.2lf,\n", GetChainage());
            for (const RmPoint* p = cutLine_.First(); p != cutLine_.End(); p = p->GetNext())
                std::fprintf(file, "%16.2lf%8s%8.0lf%14.3lf%14.3lf\n", GetChainage(), "CUR", 0.0,
                             p->X(), p->Y());
            std::fclose(file);
        }
    }
    return static_cast<int>(cutLine_.Amount());
}
