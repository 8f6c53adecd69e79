// The earthwork volumes of cross sections: every cross section stands for its zone
// (half-way to its neighbours, cut by the curtain and the border areas); its section
// line is divided into slices wherever a surface, the zone or a border changes, and
// every slice is booked with the length of zone through its middle.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "platform/cairn/convert.h"
#include "platform/fellbase/control.h"
#include "platform/fellbase/exception.h"
#include "tarn/base/constants.h"
#include "tarn/cross/cross.h"
#include "tarn/cross/crossfile.h"
#include "tarn/cross/crosslist.h"
#include "tarn/earthwork/slice.h"
#include "tarn/files/filelist.h"
#include "tarn/files/mapfile.h"
#include "tarn/lines/line.h"
#include "tarn/lines/linelist.h"
#include "tarn/lines/planring.h"
#include "tarn/profiles/profile.h"
#include "tarn/volume/volumesettings.h"

namespace {

constexpr unsigned int kPlan = tarn::axis::Plan;
// Slack of the chainage range.
constexpr double kRangeSlack = 0.001;
// Slices standing for less ground than this are not booked.
constexpr double kNoFactor = 1e-9;
// Ends of a closed line lie this near in plan.
constexpr double kClosed = 1e-9;
// The attributes of the section point that hold the volumes: "VOL" and a row name.
constexpr const char* kVolumePrefix = "VOL";

VmCoord Plan(const VmCoord& c) {
    return VmCoord(c.X(), c.Y());
}

VmCoord Moved(const VmCoord& from, const tool::Angle& direction, double along, double across) {
    VmCoord at = Plan(from);
    at.Move(direction, along, across, kPlan);
    return at;
}

bool IsClosed(const RmLine& line) {
    return line.Amount() > 2 && line.First()->Distance(*line.Last(), kPlan) <= kClosed;
}

// Calls f(p, q) for every segment of the line.
template <class F> void ForSegments(const RmLine& line, F&& f) {
    if (line.Amount() < 2)
        return;
    for (const RmPoint* p = line.First(); p != line.Last(); p = p->GetNext())
        f(static_cast<const VmCoord&>(*p), static_cast<const VmCoord&>(*p->GetNext()));
}

void AddAt(RmProfile& cut, const VmCoord& at, double a) {
    auto* point = new RmProfilePoint(Plan(at), a);
    point->SetB(0);
    cut.Add(point);
}

// Offsets along a line in ascending order, merged as a profile merges its points: an
// offset within RmProfile::SameA of one already there is dropped. A cut profile or
// cut line whose points are only asked for their offsets is kept this way, without
// a point object for every offset.
class Offsets {
public:
    // Offsets that are not numbers (a damaged file) bound no slice.
    void Add(double a) {
        if (!std::isfinite(a))
            return;
        // The first offset above a, and the one before it: the nearest on each side.
        const auto above = std::upper_bound(values_.begin(), values_.end(), a);
        if (above != values_.end() && std::fabs(*above - a) < RmProfile::SameA)
            return;
        if (above != values_.begin() && std::fabs(*std::prev(above) - a) < RmProfile::SameA)
            return;
        values_.insert(above, a);
    }
    // Adds the offsets of a run in ascending order, as one Add after another would:
    // a run's offset has no offset of the run above it, so it is merged with the
    // offsets already there and the run's offsets before it in one walk.
    void AddRun(const std::vector<double>& run) {
        if (!std::is_sorted(run.begin(), run.end()) ||
            !std::all_of(run.begin(), run.end(), [](double a) { return std::isfinite(a); })) {
            for (double a : run)
                Add(a);
            return;
        }
        merged_.clear();
        merged_.reserve(values_.size() + run.size());
        std::size_t next = 0;
        for (double a : run) {
            while (next < values_.size() && values_[next] <= a)
                merged_.push_back(values_[next++]);
            const bool nearBelow =
                !merged_.empty() && std::fabs(merged_.back() - a) < RmProfile::SameA;
            const bool nearAbove =
                next < values_.size() && std::fabs(values_[next] - a) < RmProfile::SameA;
            if (!nearBelow && !nearAbove)
                merged_.push_back(a);
        }
        merged_.insert(merged_.end(), values_.begin() + static_cast<std::ptrdiff_t>(next),
                       values_.end());
        values_.swap(merged_);
    }
    void Clear() { values_.clear(); }
    std::size_t Amount() const { return values_.size(); }
    double First() const { return values_.front(); }
    double Last() const { return values_.back(); }
    double operator[](std::size_t i) const { return values_[i]; }
    const double* Data() const { return values_.data(); }

private:
    std::vector<double> values_;
    std::vector<double> merged_;
};

void AddAt(Offsets& cut, const VmCoord&, double a) {
    cut.Add(a);
}

// The crossings of the line with the segment a-b, A = projection onto a->b + offset.
template <class Cut>
void AddCrossings(Cut& cut, const RmLine& line, const VmCoord& a, const VmCoord& b, double offset) {
    ForSegments(line, [&](const VmCoord& p, const VmCoord& q) {
        VmCoord at;
        if (at.Intersection(a, b, p, q, kPlan | VmCoord::OptionSegment) && at.HasX() && at.HasY())
            AddAt(cut, at, at.Projection(a, b, kPlan) + offset);
    });
}

// The crossings of every closed line of the map with the segment a-b.
template <class Cut>
void AddBorderCrossings(Cut& cut, const RmMapFile* border, const VmCoord& a, const VmCoord& b,
                        double offset) {
    if (!border || !border->GetLines())
        return;
    const RmLineList& lines = *border->GetLines();
    for (const RmLine* line = lines.First(); line != lines.End(); line = line->GetNext())
        if (IsClosed(*line))
            AddCrossings(cut, *line, a, b, offset);
}

// The zone crossings of the lines with the zone line: the crossings of every closed
// line with a-b, then the crossings of every segment of a line with the zone line,
// projected onto a->b, where they lie strictly inside the profile's A range.
void AddZoneCrossings(Offsets& cut, const std::vector<const RmLine*>& lines, const RmLine& zone,
                      const VmCoord& a, const VmCoord& b, double offset) {
    for (const RmLine* line : lines) {
        if (IsClosed(*line))
            AddCrossings(cut, *line, a, b, offset);
        ForSegments(*line, [&](const VmCoord& p, const VmCoord& q) {
            ForSegments(zone, [&](const VmCoord& u, const VmCoord& v) {
                VmCoord at;
                if (!at.Intersection(p, q, u, v, kPlan | VmCoord::OptionSegment) || !at.HasX() ||
                    !at.HasY() || cut.Amount() < 2)
                    return;
                const double A = at.Projection(a, b, kPlan) + offset;
                if (A > cut.First() && A < cut.Last()) {
                    VmCoord foot = Plan(a);
                    foot.Move(a, b, A - offset, 0, kPlan);
                    AddAt(cut, foot, A);
                }
            });
        });
    }
}

// The section line's frame: A along the section direction from the section point,
// B across it, positive to the left, as VmCoord::Move takes along and across.
struct Frame {
    double x0, y0, c, s;

    Frame(const VmCoord& origin, const tool::Angle& direction)
        : x0(origin.X()), y0(origin.Y()), c(std::cos(direction.Get())),
          s(std::sin(direction.Get())) {}
    VmCoord At(double a, double b) const {
        return VmCoord(x0 + (a * c - b * s), y0 + (a * s + b * c));
    }
    double AOf(const VmCoord& p) const { return (p.X() - x0) * c + (p.Y() - y0) * s; }
    double BOf(const VmCoord& p) const { return (p.Y() - y0) * c - (p.X() - x0) * s; }
};

// Where the cut line of a slice meets the zone lines: the offsets, merged as a
// profile merges its points, and for each which zone lines it crosses there (a bit
// per line, so that the lines a merged crossing belongs to add up) and whether it
// is a plain crossing of the line's edge, away from the edge's ends and not along
// an edge that runs with the cut line.
class Crossings {
public:
    struct Crossing {
        double at;
        unsigned int lines;
    };

    void Add(double at, unsigned int line, bool plain) {
        if (!std::isfinite(at))
            return;
        plain_ = plain_ && plain;
        const auto above = std::upper_bound(crossings_.begin(), crossings_.end(), at,
                                            [](double a, const Crossing& c) { return a < c.at; });
        if (above != crossings_.end() && std::fabs(above->at - at) < RmProfile::SameA) {
            above->lines ^= line;
            return;
        }
        if (above != crossings_.begin() &&
            std::fabs(std::prev(above)->at - at) < RmProfile::SameA) {
            std::prev(above)->lines ^= line;
            return;
        }
        crossings_.insert(above, {at, line});
    }
    void Taint() { plain_ = false; }
    void Clear() {
        crossings_.clear();
        plain_ = true;
    }
    std::size_t Amount() const { return crossings_.size(); }
    const Crossing& operator[](std::size_t i) const { return crossings_[i]; }
    // Every crossing is plain: inside and outside change exactly at the crossings.
    bool Plain() const { return plain_; }

private:
    std::vector<Crossing> crossings_;
    bool plain_ = true;
};

// The edges of the zone lines in the section's frame, so that the cut line of a
// slice, the line A = a across the zone, meets them by one division each. An edge
// takes part where a lies within its A range (widened by the tolerance at which
// VmCoord::Intersection takes segment ends).
class ZoneEdges {
public:
    explicit ZoneEdges(const Frame& frame) : frame_(frame) {}

    // Every segment of the line, in the group, marked with the bit of the line.
    void AddLine(const RmLine& line, int group, unsigned int bit) {
        ForSegments(line, [&](const VmCoord& p, const VmCoord& q) {
            Edge e;
            e.a0 = frame_.AOf(p), e.b0 = frame_.BOf(p);
            e.a1 = frame_.AOf(q), e.b1 = frame_.BOf(q);
            e.length = std::hypot(e.a1 - e.a0, e.b1 - e.b0);
            e.tolerance = VmCoord::ToleranceAt(p.Magnitude(q));
            e.low = std::min(e.a0, e.a1) - e.tolerance;
            e.high = std::max(e.a0, e.a1) + e.tolerance;
            e.group = group;
            e.bit = bit;
            if (e.length > 0 && std::isfinite(e.length))
                edges_.push_back(e);
        });
    }

    // The crossings of the line A = a from B = top down to B = bottom with the edges
    // of the group, into the cut line as the distance below top plus offset.
    void Cross(double a, double top, double bottom, int group, double offset,
               Crossings& out) const {
        // Crossings this near an edge's end, or edges along the cut line this near
        // it, leave inside and outside to be asked point by point.
        constexpr double kPlainMargin = 1e-6;
        for (const Edge& e : edges_) {
            if (e.group != group || a < e.low || a > e.high)
                continue;
            const double da = e.a1 - e.a0;
            // Parallel to the cut line: no crossing, as VmCoord::Intersection has it.
            if (std::fabs(da) <= 1e-12 * e.length) {
                if (std::fabs(a - e.a0) <= kPlainMargin)
                    out.Taint();
                continue;
            }
            const double u = (a - e.a0) / da;
            const double tu = e.tolerance / e.length;
            if (!(u >= -tu && u <= 1 + tu))
                continue;
            const double b = e.b0 + u * (e.b1 - e.b0);
            if (!(b <= top + e.tolerance && b >= bottom - e.tolerance))
                continue;
            const double margin = kPlainMargin / e.length;
            const bool plain =
                u > margin && u < 1 - margin && b < top - kPlainMargin && b > bottom + kPlainMargin;
            out.Add(top - b + offset, e.bit, plain);
        }
    }

    // No edge of the line marked bit comes near the box of A from aLow to aHigh and
    // B from bLow to bHigh: the line neither crosses nor touches a cut line there.
    bool Misses(unsigned int bit, double aLow, double aHigh, double bLow, double bHigh) const {
        for (const Edge& e : edges_) {
            if (e.bit != bit)
                continue;
            const double margin = e.tolerance + 1e-6;
            if (e.high + margin >= aLow && e.low - margin <= aHigh &&
                std::max(e.b0, e.b1) + margin >= bLow && std::min(e.b0, e.b1) - margin <= bHigh)
                return false;
        }
        return true;
    }

private:
    struct Edge {
        double a0, b0, a1, b1, length, tolerance, low, high;
        int group;
        unsigned int bit;
    };
    Frame frame_;
    std::vector<Edge> edges_;
};

// The heights of a surface at every offset of the cut profile; in between (where
// the surface has gaps) whether it has one at the middles.
struct Surface {
    const RmSliceItem::Name* name = nullptr;
    std::vector<double> z;
    std::vector<unsigned char> found;
    std::vector<unsigned char> foundMiddle;
};

// The buffers of a computation, kept for the next cross section in the thread: a
// few kilobytes each, which allocated anew for every cross section go back to the
// system and are faulted in again.
struct Scratch {
    Offsets cut;
    std::vector<Surface> surfaces;
    Crossings line;
};

Scratch& TheScratch() {
    thread_local Scratch scratch;
    return scratch;
}

std::vector<const RmLine*> LinesOf(const RmMapFile* map) {
    std::vector<const RmLine*> lines;
    if (map && map->GetLines())
        for (const RmLine* l = map->GetLines()->First(); l != map->GetLines()->End();
             l = l->GetNext())
            lines.push_back(l);
    return lines;
}

// The result set of the area among the cross section's sets by area, appended when
// there is none.
RmVolumeSet& AreaSet(std::vector<RmVolumeSet>& sets, const std::string& area) {
    for (RmVolumeSet& set : sets)
        if (set.GetName() == area)
            return set;
    sets.emplace_back(area);
    return sets.back();
}

void ClearSectionArea(RmVolumeSet& set) {
    for (auto& [name, row] : set)
        row.Set(RmVolume::SectionArea, 0);
}

// Removes the attributes of the last computation, "VOL" and a row name.
void ClearVolumeAttribs(RmData& data) {
    std::vector<RmAttrib*> old;
    for (RmAttrib* a = data.FirstAttrib(); a; a = data.NextAttrib(a))
        if (a->GetId().rfind(kVolumePrefix, 0) == 0)
            old.push_back(a);
    for (RmAttrib* a : old)
        data.RemoveAttrib(a, true);
}

// Rows "S:114" go into the row "S:14" of the same space when there is one.
void MergeLayer114(RmVolumeSet& set) {
    for (auto it = set.begin(); it != set.end();) {
        const std::string& name = it->first;
        const auto colon = name.find(':');
        const std::string space =
            colon == std::string::npos ? std::string() : name.substr(0, colon);
        const std::string code = colon == std::string::npos ? name : name.substr(colon + 1);
        RmVolume* partner = code == "114" ? set.Get(RmVolume(space, "14").GetName()) : nullptr;
        if (!partner) {
            ++it;
            continue;
        }
        partner->Add(it->second, 1.0);
        it = set.Erase(it);
    }
}

// The trace file of one computation: what the cross line met, slice by slice.
class Trace {
public:
    Trace(const cairn::Path& folder, double chainage) : chainage_(chainage) {
        if (folder.Empty())
            return;
        file_ = std::fopen(folder.Join("slice.gt").c_str(), "w+");
        if (file_)
            std::fprintf(file_, "! Section %8.2lf,\n", chainage);
    }
    Trace(const Trace&) = delete;
    Trace& operator=(const Trace&) = delete;
    ~Trace() {
        if (file_)
            std::fclose(file_);
    }
    bool Active() const { return file_ != nullptr; }
    void Limits(double a0, const VmCoord& c0, double a1, const VmCoord& c1) {
        if (!file_)
            return;
        std::fprintf(file_, "%16d%8s%8.3lf%14.3lf%14.3lf\n", number_, "Lim", a0, c0.X(), c0.Y());
        std::fprintf(file_, "%16d%8s%8.3lf%14.3lf%14.3lf\n", number_, "Lim", a1, c1.X(), c1.Y());
        ++number_;
    }
    void Piece(double length, bool in, const VmCoord& middle, const VmCoord& from,
               const VmCoord& to) {
        if (!file_)
            return;
        const char* side = in ? "IN" : "OUT";
        std::fprintf(file_, "%8.2lf%8d%8s%8.0lf%14.3lf%14.3lf\n", length, 0, side, chainage_,
                     middle.X(), middle.Y());
        std::fprintf(file_, "%16d%8s%8.0lf%14.3lf%14.3lf\n", number_, side, chainage_, from.X(),
                     from.Y());
        std::fprintf(file_, "%16d%8s%8.0lf%14.3lf%14.3lf\n", number_, side, chainage_, to.X(),
                     to.Y());
        ++number_;
    }

private:
    std::FILE* file_ = nullptr;
    double chainage_;
    int number_ = 1;
};

} // namespace

int RmCross::CreateCutLine(RmProfile& cut, RmVolumeSettings* settings, const VmCoord& a,
                           const VmCoord& b, double offset) const {
    AddCrossings(cut, backwardBounder_, a, b, offset);
    AddCrossings(cut, forwardBounder_, a, b, offset);
    AddCrossings(cut, cutLine_, a, b, offset);
    if (settings && settings->GetBorder() && cut.Amount() > 1)
        AddBorderCrossings(cut, settings->GetBorder(), a, b, offset);
    return static_cast<int>(cut.Amount());
}

int RmCross::CreateCutProfile(RmProfile& cut, RmVolumeSettings* settings, bool crossFile) const {
    const auto copyProfiles = [&] {
        for (const RmProfile* p = First(); p != End(); p = p->GetNext()) {
            if (p->GetString(tarn::field::T1) == RmProfile::FreeCode || p->Amount() < 2)
                continue;
            for (const RmProfilePoint* q = p->First(); q != p->End(); q = q->GetNext())
                cut.Add(new RmProfilePoint(*q));
        }
    };
    if (crossFile) {
        const tool::Angle& direction = section_.GetDirection();
        const VmCoord e1 = Moved(section_, direction, GetLeft(), 0);
        const VmCoord e2 = Moved(section_, direction, GetRight(), 0);
        AddAt(cut, e1, GetLeft());
        AddAt(cut, e2, GetRight());
        copyProfiles();
        if (settings && settings->GetBorder())
            AddBorderCrossings(cut, settings->GetBorder(), e1, e2, GetLeft());
        return static_cast<int>(cut.Amount());
    }
    copyProfiles();
    if (settings && cut.Amount() > 1) {
        for (double chainage : {settings->startChainage, settings->endChainage}) {
            if (!(chainage > cut.First()->GetA() && chainage < cut.Last()->GetA()))
                continue;
            RmAZPoint at;
            at.SetA(chainage);
            if (cut.GetXYZ(&at)) {
                auto* point = new RmProfilePoint(at);
                point->SetA(chainage);
                cut.Add(point);
            }
        }
    }
    if (settings && settings->GetBorder() && cut.Amount() > 1) {
        std::vector<RmProfilePoint*> crossings;
        const auto lines = LinesOf(settings->GetBorder());
        for (const RmProfilePoint* p = cut.First(); p != cut.Last(); p = p->GetNext()) {
            const RmProfilePoint* q = p->GetNext();
            if (!p->HasX() || !p->HasY() || !q->HasX() || !q->HasY())
                continue;
            for (const RmLine* line : lines) {
                if (!IsClosed(*line))
                    continue;
                ForSegments(*line, [&](const VmCoord& u, const VmCoord& v) {
                    VmCoord at;
                    if (!at.Intersection(*p, *q, u, v, kPlan | VmCoord::OptionSegment))
                        return;
                    RmAZPoint ab(Plan(at), RmPoint::TypeListPoint, 0.0);
                    if (cut.GetAB(&ab))
                        crossings.push_back(new RmProfilePoint(ab));
                });
            }
        }
        for (RmProfilePoint* point : crossings)
            cut.Add(point);
    }
    return static_cast<int>(cut.Amount());
}

void RmCross::CalcVolume(double start, double end, RmVolumeSettings* settings, VmControl*,
                         VmPaint* paint) {
    RmCrossFile* file = GetFile();
    const bool crossFile = !file || file->GetType() != RmCrossFile::TypeProfileFile;
    if (settings) {
        std::string name;
        volumes_ = RmVolumeSet(cairn::ConvertString(name, GetChainage(), 1), volumes_);
        // Results of an earlier computation never outlive a new one.
        ClearVolume();
        ClearVolumeAttribs(static_cast<RmData&>(section_));
        Invalidate();
    }
    if (ProfileAmount() < 2)
        return;
    if (settings) {
        JoinConstructSurfaces();
        if (crossFile && settings->HasFlag(RmVolumeSettings::FlagContinueSurfaces))
            ContinueSurfaces(settings);
        CheckSurfaces(settings->thinLimit);
        volumeFlags_ = settings->flags;
    }
    CalcBounders(start, end);

    // The cut profile: in a cross-section file only its offsets count (the section
    // ends, every surface point and the border crossings of the section line), in a
    // longitudinal profile also its plan positions.
    const tool::Angle& direction = section_.GetDirection();
    const VmCoord e1 = Moved(section_, direction, GetLeft(), 0);
    const VmCoord e2 = Moved(section_, direction, GetRight(), 0);
    RmProfile cutProfile;
    Scratch& scratch = TheScratch();
    Offsets& cut = scratch.cut;
    cut.Clear();
    if (crossFile) {
        cut.Add(GetLeft());
        cut.Add(GetRight());
        std::vector<double> run;
        for (const RmProfile* p = First(); p != End(); p = p->GetNext()) {
            if (p->GetString(tarn::field::T1) == RmProfile::FreeCode || p->Amount() < 2)
                continue;
            run.clear();
            for (const RmProfilePoint* q = p->First(); q != p->End(); q = q->GetNext())
                run.push_back(q->GetA());
            cut.AddRun(run);
        }
        if (settings && settings->GetBorder())
            AddBorderCrossings(cut, settings->GetBorder(), e1, e2, GetLeft());
        if (cut.Amount() < 2)
            return;
    } else if (CreateCutProfile(cutProfile, settings, crossFile) < 2) {
        return;
    }

    RmSlice slice(volumes_, 0);
    if (settings) {
        volumes_.SetThinLimit(settings->thinLimit);
        volumes_.SetThinSlopeLimit(settings->thinSlopeLimit);
        slice.SetThinLimit(settings->thinLimit);
        slice.SetThinSlopeLimit(settings->thinSlopeLimit);
        slice.SetRockSlopeLimit(settings->rockSlopeLimit);
        volumes_.ChangeFlag(RmVolume::FlagAllVolumes,
                            settings->HasFlag(RmVolumeSettings::FlagAllVolumes));
        volumes_.ChangeFlag(RmVolume::FlagCanalAverage,
                            settings->HasFlag(RmVolumeSettings::FlagCanalAverage));
        const RmMapFile* border = settings->GetBorder();
        borderFile_ = border;
        borderFileId_ = border ? border->GetFileId() : 0;
    } else {
        slice.SetThinLimit(volumes_.GetThinLimit());
        slice.SetThinSlopeLimit(volumes_.GetThinSlopeLimit());
        // Only a border file the host still has can be asked again.
        const RmFileList* list = file ? file->GetFileList() : nullptr;
        if (list && list->GetMainFileList())
            list = list->GetMainFileList();
        if (borderFile_ && !(list && list->FileExists(borderFileId_)))
            SetBorderFile(nullptr, 0);
    }
    const auto inside = [&](const VmCoord& at, std::string& area) {
        area.clear();
        if (settings)
            return settings->InsideBorder(at, area);
        return borderFile_ ? borderFile_->InsideBorder(at, area) : true;
    };

    // The rows booked by this cross section, in all and by border area, summed slice
    // by slice; the result sets take them at the end. With a paint object the rows go
    // to the cross section's set at once, as painting asks it what is booked.
    using Name = RmSliceItem::Name;
    struct AreaRows {
        std::string area;
        std::vector<RmSlice::Row> rows;
    };
    std::vector<RmSlice::Row> sectionRows;
    std::vector<AreaRows> areaRows;
    bool sectionIsArea = true;
    std::vector<std::pair<const Name*, bool>> selected;
    const auto isSelected = [&](const Name* name) {
        for (const auto& [n, yes] : selected)
            if (n == name)
                return yes;
        selected.emplace_back(name, settings->SelectedSurface(name->full));
        return selected.back().second;
    };
    const auto addRow = [](std::vector<RmSlice::Row>& rows, const RmSlice::Row& row,
                           bool withSectionArea) {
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
        const double sectionArea = to->values[RmVolume::SectionArea];
        for (std::size_t q = 0; q < to->values.size(); ++q)
            to->values[q] += row.values[q];
        if (!withSectionArea)
            to->values[RmVolume::SectionArea] = sectionArea;
    };
    const auto toSet = [](RmVolumeSet& set, const std::vector<RmSlice::Row>& rows) {
        for (const RmSlice::Row& row : rows) {
            RmVolume volume({}, row.name->full);
            for (std::size_t q = 0; q < row.values.size(); ++q)
                volume.Set(static_cast<RmVolume::Quantity>(q), row.values[q]);
            set.Add({}, volume, 1.0);
        }
    };
    // Books the slice; the section area only where the cut-profile segment has not
    // been booked yet.
    // While every slice goes to one area whole, the slice sums its rows itself.
    bool summing = settings && !paint;
    slice.SetSumming(summing);
    const auto selectedRows = [&] {
        std::vector<RmSlice::Row> rows;
        for (const RmSlice::Row& row : slice.GetRows())
            if (isSelected(row.name))
                rows.push_back(row);
        return rows;
    };
    const auto book = [&](bool firstOfSegment, const std::string& area) {
        if (summing) {
            if (areaRows.empty())
                areaRows.push_back({area, {}});
            if (firstOfSegment && area == areaRows.front().area) {
                slice.Book();
                return;
            }
            // From here on the rows are summed slice by slice, for the cross section
            // and for each area.
            areaRows.front().rows = selectedRows();
            sectionRows = areaRows.front().rows;
            sectionIsArea = false;
            summing = false;
            slice.SetSumming(false);
        }
        slice.Book();
        if (paint) {
            if (settings) {
                RmVolumeSet set;
                for (const RmSlice::Row& row : slice.GetRows())
                    if (isSelected(row.name))
                        toSet(set, {{row.name, row.values}});
                if (!firstOfSegment)
                    ClearSectionArea(set);
                volumes_.Add(set, 1.0);
            }
            slice.Paint(paint, this);
        }
        if (!settings)
            return;
        AreaRows* byArea =
            areaRows.empty() || areaRows.back().area != area ? nullptr : &areaRows.back();
        for (std::size_t k = 0; !byArea && k < areaRows.size(); ++k)
            if (areaRows[k].area == area)
                byArea = &areaRows[k];
        if (!byArea) {
            areaRows.push_back({area, {}});
            byArea = &areaRows.back();
        }
        // While every slice went to one area whole, the cross section's rows are that
        // area's rows; from the first that does not, they are summed apart.
        if (sectionIsArea && !paint && (!firstOfSegment || byArea != &areaRows.front())) {
            sectionRows = areaRows.front().rows;
            sectionIsArea = false;
        }
        for (const RmSlice::Row& row : slice.GetRows()) {
            if (!isSelected(row.name))
                continue;
            if (!paint && !sectionIsArea)
                addRow(sectionRows, row, firstOfSegment);
            addRow(byArea->rows, row, true);
        }
    };
    const auto finish = [&] {
        if (!settings)
            return;
        if (summing && !areaRows.empty())
            areaRows.front().rows = selectedRows();
        if (!paint)
            toSet(volumes_,
                  sectionIsArea && !areaRows.empty() ? areaRows.front().rows : sectionRows);
        for (const AreaRows& a : areaRows) {
            RmVolumeSet& set = AreaSet(areaVolumes_, a.area);
            toSet(set, a.rows);
            if (crossFile && !settings->HasFlag(RmVolumeSettings::FlagCanalAverage)) {
                RmVolumeSet rows(a.area);
                toSet(rows, a.rows);
                settings->groups.Add(a.area, rows);
            }
        }
    };

    // The section point holds every row's volume as "VOL" and the row's name.
    const auto writeAttributes = [&] {
        if (!settings)
            return;
        for (const auto& [name, row] : volumes_) {
            std::string text;
            cairn::ConvertString(text, row.Get(RmVolume::Volume) + row.Get(RmVolume::ThinVolume),
                                 3);
            static_cast<RmData&>(section_).SetString(std::string(kVolumePrefix) + name, text);
        }
        Invalidate();
    };

    if (!crossFile) {
        const RmProfile& cutLine = cutProfile;
        for (const RmProfilePoint* p = cutLine.First(); p != cutLine.Last(); p = p->GetNext()) {
            const double a0 = p->GetA(), a1 = p->GetNext()->GetA();
            const double lo = std::max(a0, start), hi = std::min(a1, end);
            if (!(hi > lo))
                continue;
            std::string area;
            double factor = 0;
            if (settings) {
                RmAZPoint middle;
                middle.SetA((a0 + a1) / 2);
                const bool placed = cutLine.GetXYZ(&middle) != nullptr;
                if ((placed || !settings->GetBorder()) && inside(Plan(middle), area))
                    factor = 1;
            }
            // A slice that stands for no ground books nothing; it is still painted.
            if (factor <= kNoFactor && !paint)
                continue;
            slice.Initialize((lo + hi) / 2, hi - lo, factor);
            slice.AddProfiles(this, lo, hi);
            if (factor > kNoFactor) {
                book(true, area);
            } else {
                RmVolumeSet painted;
                slice.Calculate(painted, paint, this);
            }
        }
        finish();
        MergeLayer114(volumes_);
        writeAttributes();
        return;
    }

    const double h = GetChainage();
    if (!(GetRight() > GetLeft()) || !(h >= start - kRangeSlack && h <= end + kRangeSlack))
        return;
    if (backwardBounder_.Amount() == 0 || forwardBounder_.Amount() == 0)
        CalcBounders(start, end);
    CreateCurtain();

    const RmMapFile* border = settings ? settings->GetBorder() : borderFile_;
    const auto borderLines = LinesOf(border);
    for (const RmLine* line : borderLines) {
        if (line->Amount() < 2)
            continue;
        for (const RmPoint* p = line->First()->GetNext(); p != line->End(); p = p->GetNext()) {
            const double along = p->Projection(e1, e2, kPlan);
            VmCoord foot = e1;
            foot.Move(e1, e2, along, 0, kPlan);
            AddAt(cut, foot, along + GetLeft());
        }
    }
    const std::vector<const RmLine*> curtain{&cutLine_};
    for (const auto* lines : {&curtain, &borderLines}) {
        AddZoneCrossings(cut, *lines, backwardBounder_, e1, e2, GetLeft());
        AddZoneCrossings(cut, *lines, forwardBounder_, e1, e2, GetLeft());
    }

    double largest = 0, smallest = 0;
    for (const RmLine* line : {&backwardBounder_, &forwardBounder_})
        for (const RmPoint* p = line->First(); p != line->End(); p = p->GetNext()) {
            const double d = p->Distance(e1, e2, kPlan) * p->Alignment(e1, e2);
            largest = std::max(largest, d);
            smallest = std::min(smallest, d);
        }
    // The cut line of a slice runs across the zone from U on the left to T on the
    // right of the section line, its offsets counted from the left end less U, so
    // that an offset is the distance to the right of the section line.
    const double U = 1 + largest;
    const double T = 1 - smallest;

    const Frame frame(section_, direction);
    constexpr int kZone = 0, kBorder = 1;
    constexpr unsigned int kBackward = 1, kForward = 2, kCurtain = 4;
    ZoneEdges edges(frame);
    edges.AddLine(backwardBounder_, kZone, kBackward);
    edges.AddLine(forwardBounder_, kZone, kForward);
    edges.AddLine(cutLine_, kZone, kCurtain);
    for (const RmLine* line : borderLines)
        if (IsClosed(*line))
            edges.AddLine(*line, kBorder, 0);

    // The heights of every surface at every offset of the cut profile, walked once.
    std::vector<Surface>& surfaces = scratch.surfaces;
    std::size_t surfaceCount = 0;
    for (const RmProfile* p = First(); p != End(); p = p->GetNext()) {
        const std::string name = p->GetString(tarn::field::T1);
        if (name == RmProfile::FreeCode)
            continue;
        RmProfileHeights heights(*p);
        if (surfaceCount == surfaces.size())
            surfaces.emplace_back();
        Surface& surface = surfaces[surfaceCount++];
        surface.name = RmSliceItem::Intern(name);
        surface.z.resize(cut.Amount());
        surface.found.resize(cut.Amount());
        surface.foundMiddle.clear();
        if (!heights.HasGaps()) {
            heights.Heights(cut.Data(), cut.Amount(), surface.z.data(), surface.found.data());
            continue;
        }
        surface.foundMiddle.resize(cut.Amount());
        for (std::size_t i = 0; i < cut.Amount(); ++i) {
            surface.found[i] = heights.Height(cut[i], surface.z[i]) ? 1 : 0;
            double z = 0;
            if (i + 1 < cut.Amount())
                surface.foundMiddle[i] = heights.Height((cut[i] + cut[i + 1]) / 2, z) ? 1 : 0;
        }
    }

    const RmPlanRing curtainRing(cutLine_), backwardRing(backwardBounder_),
        forwardRing(forwardBounder_);
    Trace trace(GetTraceFolder(), h);
    Crossings& line = scratch.line;
    // The length of zone through the slice in each border area it meets.
    std::vector<std::pair<std::string, double>> lengths;
    std::string area;
    const auto addLength = [&](const std::string& name, double f) {
        const auto at = std::find_if(lengths.begin(), lengths.end(),
                                     [&](const auto& l) { return l.first == name; });
        if (at == lengths.end())
            lengths.emplace_back(name, f);
        else
            at->second += f;
    };
    // Without border areas or a trace, and where every crossing is plain, a piece of
    // the cut line lies inside a zone line when the piece before it did and the
    // crossing between them is not one of that line (or the other way round): the
    // bounders are left behind at the start of the cut line, which lies beyond them;
    // the curtain, which may reach further, is asked at the first piece.
    const bool byCrossings = !border && !trace.Active();
    // Where the curtain stays away from every cut line of the cross section, all of
    // them lie inside it or all outside: asked once.
    const bool curtainAway =
        byCrossings && cut.Amount() > 1 && edges.Misses(kCurtain, cut.First(), cut.Last(), -T, U);
    const bool inCurtain =
        curtainAway && curtainRing.Inside(frame.At((cut.First() + cut.Last()) / 2, (U - T) / 2));
    for (std::size_t i = 0; i + 1 < cut.Amount(); ++i) {
        const double a0 = cut[i], a1 = cut[i + 1];
        const double w = a1 - a0;
        const double am = (a0 + a1) / 2;
        trace.Limits(a0, frame.At(a0, U), a1, frame.At(a0, -T));

        line.Clear();
        edges.Cross(am, U, -T, kZone, -U, line);
        if (line.Amount() > 1 && border)
            edges.Cross(am, U, -T, kBorder, -U, line);
        lengths.clear();
        if (line.Amount() > 1 && byCrossings && line.Plain()) {
            area.clear();
            unsigned int in = line[0].lines;
            const double b0 = line[0].at, b1 = line[1].at;
            if (curtainAway ? inCurtain : curtainRing.Inside(frame.At(am, -(b0 + b1) / 2)))
                in |= kCurtain;
            else
                in &= ~kCurtain;
            for (std::size_t k = 0; k + 1 < line.Amount(); ++k) {
                if (k > 0)
                    in ^= line[k].lines;
                const double f = line[k + 1].at - line[k].at;
                if ((in & kCurtain) && (in & (kBackward | kForward)) && f > kNoFactor)
                    addLength(area, f);
            }
        } else {
            for (std::size_t k = 0; line.Amount() > 1 && k + 1 < line.Amount(); ++k) {
                const double b0 = line[k].at, b1 = line[k + 1].at;
                // Cut-line offsets grow to the right of the section line.
                const VmCoord mid = frame.At(am, -(b0 + b1) / 2);
                const bool in = inside(mid, area) && curtainRing.Inside(mid) &&
                                (backwardRing.Inside(mid) || forwardRing.Inside(mid));
                const double f = in ? b1 - b0 : 0.0;
                trace.Piece(b1 - b0, f != 0, mid, frame.At(am, -b0), frame.At(am, -b1));
                if (f > kNoFactor)
                    addLength(area, f);
            }
        }
        if (lengths.empty())
            continue;
        // Every piece of the zone books the same layers times its length: the pieces
        // of one area are booked at once, the surfaces asked only once per segment.
        slice.Initialize(am, w, 0);
        // A surface takes part where it has heights at both edges and the middle.
        for (std::size_t k = 0; k < surfaceCount; ++k)
            if (const Surface& surface = surfaces[k];
                surface.found[i] && surface.found[i + 1] &&
                (surface.foundMiddle.empty() || surface.foundMiddle[i]))
                slice.Insert(RmSliceItem(surface.name, surface.z[i], surface.z[i + 1], w));
        if (lengths.size() == 1) {
            slice.SetFactor(lengths.front().second);
            book(true, lengths.front().first);
            continue;
        }
        const RmSlice::Items items = slice.GetItems();
        bool firstOfSegment = true;
        for (const auto& [areaName, f] : lengths) {
            slice.Initialize(am, w, f);
            for (const RmSliceItem& item : items)
                slice.Insert(item);
            book(firstOfSegment, areaName);
            firstOfSegment = false;
        }
    }
    finish();

    if (settings && settings->HasFlag(RmVolumeSettings::FlagCanalAverage)) {
        volumes_.CheckThinCanals(surfaceCodes_);
        for (RmVolumeSet& set : areaVolumes_) {
            for (auto& [name, row] : set)
                if (row.IsRock() && name != "2")
                    row.SetAllThin(surfaceCodes_.count(name) != 0);
            settings->groups.Add(set.GetName(), set);
        }
    }
    MergeLayer114(volumes_);
    writeAttributes();
}

void RmCrossFile::CalcVolumes(RmVolumeSettings* settings, VmControl* control) {
    if (!settings)
        throw Exception(tarn::key::Error, "volumes need settings");
    settings->groups.Clear();
    RmCrossList* list = GetCrossList();
    if (IsProfileFile()) {
        if (list->CrossAmount() > 0)
            list->First()->CalcVolume(settings->startChainage, settings->endChainage, settings,
                                      control, nullptr);
        return;
    }
    const double start = settings->startChainage, end = settings->endChainage;
    // Every cross section asks for its corner sections; none changes its direction.
    struct Corners {
        RmCrossList& list;
        explicit Corners(RmCrossList& l) : list(l) { list.IndexCorners(true); }
        Corners(const Corners&) = delete;
        Corners& operator=(const Corners&) = delete;
        ~Corners() { list.IndexCorners(false); }
    } corners(*list);
    for (RmCross* cross = list->First(); cross != list->End(); cross = cross->GetNext()) {
        if (control)
            control->Step(-1, std::string());
        const double h = cross->GetChainage();
        if (h >= start - kRangeSlack && h <= end + kRangeSlack)
            cross->CalcVolume(start, end, settings, control, nullptr);
    }
}

void RmCrossFile::ClearVolumes() {
    RmCrossList* list = GetCrossList();
    for (RmCross* cross = list->First(); cross != list->End(); cross = cross->GetNext())
        cross->ClearVolume();
}
