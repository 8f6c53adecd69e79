// The earthwork volumes of cross sections: every cross section stands for its zone
// (half-way to its neighbours, cut by the curtain and the border areas); its section
// line is divided into slices wherever a surface, the zone or a border changes, and
// every slice is booked with the length of zone through its middle.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <memory>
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
#include "tarn/earthwork/internal/cutline.h"
#include "tarn/earthwork/internal/tally.h"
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

void AddAt(RmCutOffsets& cut, const VmCoord&, double a) {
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
void AddZoneCrossings(RmCutOffsets& cut, const std::vector<const RmLine*>& lines,
                      const RmLine& zone, const VmCoord& a, const VmCoord& b, double offset) {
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

// The heights of a surface at every offset of the cut profile; in between (where
// the surface has gaps) whether it has one at the middles.
struct Surface {
    const RmSliceItem::Name* name = nullptr;
    std::vector<double> z;
    std::vector<unsigned char> found;
    std::vector<unsigned char> foundMiddle;
    std::unique_ptr<RmProfileHeights> walk;

    void Walk(const RmProfile& profile, const RmSliceItem::Name* surface, const RmCutOffsets& cut) {
        name = surface;
        if (walk)
            walk->Reset(profile);
        else
            walk = std::make_unique<RmProfileHeights>(profile);
        RmProfileHeights& heights = *walk;
        z.resize(cut.Amount());
        found.resize(cut.Amount());
        foundMiddle.clear();
        if (!heights.HasGaps()) {
            heights.Heights(cut.Data(), cut.Amount(), z.data(), found.data());
            return;
        }
        foundMiddle.resize(cut.Amount());
        for (std::size_t i = 0; i < cut.Amount(); ++i) {
            found[i] = heights.Height(cut[i], z[i]) ? 1 : 0;
            double middle = 0;
            if (i + 1 < cut.Amount())
                foundMiddle[i] = heights.Height((cut[i] + cut[i + 1]) / 2, middle) ? 1 : 0;
        }
    }
    // The surface takes part in the slice from offset i to i + 1: it has heights at
    // both edges and the middle.
    bool Spans(std::size_t i) const {
        return found[i] && found[i + 1] && (foundMiddle.empty() || foundMiddle[i]);
    }
};

// The buffers of a computation, kept for the next cross section in the thread: a
// few kilobytes each, which allocated anew for every cross section go back to the
// system and are faulted in again.
struct Scratch {
    RmCutOffsets cut;
    std::vector<Surface> surfaces;
    RmCutCrossings line;
    // Where every surface spans every slice: the surfaces across slice i from
    // i * count on, made in one walk for all slices.
    std::vector<RmSlice::EdgeHeights> slices;
    // The surfaces across a slice, and the items the slice filed for them.
    std::vector<RmSlice::EdgeHeights> across;
    std::vector<RmSliceItem> filed;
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

// The zone of a cross section as the cut lines of its slices meet it. The cut line
// of the slice at A = a runs across the zone from U on the left of the section line
// to T on its right.
class SliceZone {
public:
    SliceZone(const RmSectionFrame& frame, double U, double T, const RmLine& backward,
              const RmLine& forward, const RmLine& curtain,
              const std::vector<const RmLine*>& borderLines, const RmMapFile* border,
              const Trace& trace, const RmCutOffsets& cut)
        : frame_(frame), U_(U), T_(T), edges_(frame), curtain_(curtain), backward_(backward),
          forward_(forward), border_(border != nullptr), byCrossings_(!border && !trace.Active()) {
        edges_.AddLine(backward, kZone, kBackward);
        edges_.AddLine(forward, kZone, kForward);
        edges_.AddLine(curtain, kCurtainZone, kCurtain);
        for (const RmLine* line : borderLines)
            if (IsClosed(*line))
                edges_.AddLine(*line, kBorder, 0);
        // Where the curtain stays away from every cut line of the cross section, all
        // of them lie inside it or all outside: asked once.
        curtainAway_ = byCrossings_ && cut.Amount() > 1 &&
                       edges_.Misses(kCurtain, cut.First(), cut.Last(), -T, U);
        inCurtain_ =
            curtainAway_ && curtain_.Inside(frame.At((cut.First() + cut.Last()) / 2, (U - T) / 2));
        // The curtain's edges come after the bounders', as their crossings did when
        // they were one group; where none of them reaches a cut line they are not
        // asked.
        curtainSilent_ =
            cut.Amount() > 1 && edges_.Silent(kCurtainZone, cut.First(), cut.Last(), U, -T);
    }

    // The length of zone through the cut line at a in each border area it meets, in
    // the order met; inside(at, area) answers whether a position lies in a border
    // area and which. Where the crossings alone decide, every piece is of the one
    // area without a name: its length goes to plain (0 for none) and true is
    // returned, lengths left as they are.
    template <class Inside>
    bool Lengths(double a, Inside& inside, Trace& trace, RmCutCrossings& line, double& plain,
                 std::vector<std::pair<std::string, double>>& lengths) {
        plain = 0;
        line.Clear();
        edges_.Cross(a, U_, -T_, kZone, -U_, line);
        if (!curtainSilent_)
            edges_.Cross(a, U_, -T_, kCurtainZone, -U_, line);
        if (line.Amount() > 1 && border_)
            edges_.Cross(a, U_, -T_, kBorder, -U_, line);
        if (line.Amount() < 2)
            return true;
        if (byCrossings_ && line.Plain()) {
            // A piece lies inside a zone line when the piece before it did and the
            // crossing between them is not one of that line, or the other way round.
            // The bounders are left behind at the start of the cut line, which lies
            // beyond them; the curtain, which may reach further, is asked.
            unsigned int in = line[0].lines;
            const bool inCurtain =
                curtainAway_ ? inCurtain_
                             : curtain_.Inside(frame_.At(a, -(line[0].at + line[1].at) / 2));
            in = inCurtain ? in | kCurtain : in & ~kCurtain;
            // Without border areas every piece is of the one area without a name.
            double length = 0;
            for (std::size_t k = 0; k + 1 < line.Amount(); ++k) {
                if (k > 0)
                    in ^= line[k].lines;
                const double f = line[k + 1].at - line[k].at;
                if ((in & kCurtain) && (in & (kBackward | kForward)) && f > kNoFactor)
                    length += f;
            }
            if (length > 0)
                plain = length;
            return true;
        }
        // Otherwise every piece is asked at its middle.
        lengths.clear();
        std::string area;
        const auto add = [&](double f) {
            const auto at = std::find_if(lengths.begin(), lengths.end(),
                                         [&](const auto& l) { return l.first == area; });
            if (at == lengths.end())
                lengths.emplace_back(area, f);
            else
                at->second += f;
        };
        for (std::size_t k = 0; k + 1 < line.Amount(); ++k) {
            const double b0 = line[k].at, b1 = line[k + 1].at;
            // Cut-line offsets grow to the right of the section line.
            const VmCoord mid = frame_.At(a, -(b0 + b1) / 2);
            const bool in = inside(mid, area) && curtain_.Inside(mid) &&
                            (backward_.Inside(mid) || forward_.Inside(mid));
            const double f = in ? b1 - b0 : 0.0;
            trace.Piece(b1 - b0, f != 0, mid, frame_.At(a, -b0), frame_.At(a, -b1));
            if (f > kNoFactor)
                add(f);
        }
        return false;
    }

private:
    static constexpr int kZone = 0, kBorder = 1, kCurtainZone = 2;
    static constexpr unsigned int kBackward = 1, kForward = 2, kCurtain = 4;

    RmSectionFrame frame_;
    double U_, T_;
    RmZoneEdges edges_;
    RmPlanRing curtain_, backward_, forward_;
    bool border_;
    bool byCrossings_;
    bool curtainAway_ = false;
    bool inCurtain_ = false;
    bool curtainSilent_ = false;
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
    RmCutOffsets& cut = scratch.cut;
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
    RmVolumeTally tally(slice, settings, volumes_, paint, this);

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
                tally.Book(true, area);
            } else {
                RmVolumeSet painted;
                slice.Calculate(painted, paint, this);
            }
        }
        tally.Finish(areaVolumes_, nullptr);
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
    Trace trace(GetTraceFolder(), h);
    const RmSectionFrame frame(section_, direction);
    SliceZone zone(frame, U, T, backwardBounder_, forwardBounder_, cutLine_, borderLines, border,
                   trace, cut);

    // The heights of every surface at every offset of the cut profile, walked once.
    std::vector<Surface>& surfaces = scratch.surfaces;
    std::size_t surfaceCount = 0;
    for (const RmProfile* p = First(); p != End(); p = p->GetNext()) {
        const std::string name = p->GetString(tarn::field::T1);
        if (name != RmProfile::FreeCode) {
            if (surfaceCount == surfaces.size())
                surfaces.emplace_back();
            surfaces[surfaceCount++].Walk(*p, RmSliceItem::Intern(name), cut);
        }
    }

    std::vector<std::pair<std::string, double>> lengths;
    const std::string noArea;
    std::vector<RmSlice::EdgeHeights>& across = scratch.across;
    across.resize(surfaceCount);
    bool everySpan = true;
    for (std::size_t k = 0; k < surfaceCount; ++k) {
        const Surface& s = surfaces[k];
        everySpan = everySpan && s.foundMiddle.empty() &&
                    std::all_of(s.found.begin(), s.found.end(), [](unsigned char f) { return f; });
    }
    std::vector<RmSlice::EdgeHeights>& slices = scratch.slices;
    if (everySpan) {
        slices.resize((cut.Amount() - 1) * surfaceCount);
        for (std::size_t k = 0; k < surfaceCount; ++k) {
            const RmSliceItem::Name* name = surfaces[k].name;
            const double* z = surfaces[k].z.data();
            RmSlice::EdgeHeights* to = slices.data() + k;
            for (std::size_t i = 0; i + 1 < cut.Amount(); ++i, to += surfaceCount)
                *to = {name, z[i], z[i + 1]};
        }
    }
    for (std::size_t i = 0; i + 1 < cut.Amount(); ++i) {
        const double a0 = cut[i], a1 = cut[i + 1];
        const double w = a1 - a0;
        const double am = (a0 + a1) / 2;
        if (trace.Active())
            trace.Limits(a0, frame.At(a0, U), a1, frame.At(a0, -T));
        double plain = 0;
        const bool oneArea = zone.Lengths(am, inside, trace, scratch.line, plain, lengths);
        if (oneArea ? !(plain > 0) : lengths.empty())
            continue;
        // Every piece of the zone books the same layers times its length: the pieces
        // of one area are booked at once, the surfaces asked only once per segment.
        slice.Initialize(am, w, 0);
        if (everySpan) {
            slice.InsertAll({slices.data() + i * surfaceCount, surfaceCount});
        } else {
            std::size_t spanning = 0;
            for (std::size_t k = 0; k < surfaceCount; ++k)
                if (surfaces[k].Spans(i))
                    across[spanning++] = {surfaces[k].name, surfaces[k].z[i], surfaces[k].z[i + 1]};
            slice.InsertAll({across.data(), spanning});
        }
        if (oneArea) {
            slice.SetFactor(plain);
            tally.Book(true, noArea);
            continue;
        }
        if (lengths.size() == 1) {
            slice.SetFactor(lengths.front().second);
            tally.Book(true, lengths.front().first);
            continue;
        }
        std::vector<RmSliceItem>& filed = scratch.filed;
        filed.assign(slice.GetItems().begin(), slice.GetItems().end());
        bool firstOfSegment = true;
        for (const auto& [areaName, f] : lengths) {
            slice.Initialize(am, w, f);
            for (const RmSliceItem& item : filed)
                slice.Insert(item);
            tally.Book(firstOfSegment, areaName);
            firstOfSegment = false;
        }
    }
    tally.Finish(areaVolumes_, settings && !settings->HasFlag(RmVolumeSettings::FlagCanalAverage)
                                   ? &settings->groups
                                   : nullptr);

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
