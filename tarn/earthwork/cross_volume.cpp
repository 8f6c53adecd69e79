// The earthwork volumes of cross sections: every cross section stands for its zone
// (half-way to its neighbours, cut by the curtain and the border areas); its section
// line is divided into slices wherever a surface, the zone or a border changes, and
// every slice is booked with the length of zone through its middle.
#include <algorithm>
#include <cmath>
#include <cstdio>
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

// The crossings of the line with the segment a-b, A = projection onto a->b + offset.
void AddCrossings(RmProfile& cut, const RmLine& line, const VmCoord& a, const VmCoord& b,
                  double offset) {
    ForSegments(line, [&](const VmCoord& p, const VmCoord& q) {
        VmCoord at;
        if (at.Intersection(a, b, p, q, kPlan | VmCoord::OptionSegment) && at.HasX() && at.HasY())
            AddAt(cut, at, at.Projection(a, b, kPlan) + offset);
    });
}

// The crossings of every closed line of the map with the segment a-b.
void AddBorderCrossings(RmProfile& cut, const RmMapFile* border, const VmCoord& a, const VmCoord& b,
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
void AddZoneCrossings(RmProfile& cut, const std::vector<const RmLine*>& lines, const RmLine& zone,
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
                if (A > cut.First()->GetA() && A < cut.Last()->GetA()) {
                    VmCoord foot = Plan(a);
                    foot.Move(a, b, A - offset, 0, kPlan);
                    AddAt(cut, foot, A);
                }
            });
        });
    }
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

    RmProfile cut;
    if (CreateCutProfile(cut, settings, crossFile) < 2)
        return;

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
    // Books the slice into a set of its own and that into the results; the section
    // area only where the cut-profile segment has not been booked yet.
    const auto book = [&](bool firstOfSegment, bool firstInArea, const std::string& area) {
        RmVolumeSet set;
        slice.Calculate(set, paint, this);
        if (!settings)
            return;
        settings->CheckVolumes(set);
        RmVolumeSet areaSet(set.GetName(), set);
        if (!firstInArea)
            ClearSectionArea(areaSet);
        if (!firstOfSegment)
            ClearSectionArea(set);
        volumes_.Add(set, 1.0);
        AreaSet(areaVolumes_, area).Add(areaSet, 1.0);
        if (crossFile && !settings->HasFlag(RmVolumeSettings::FlagCanalAverage))
            settings->groups.Add(area, areaSet);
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
        for (const RmProfilePoint* p = cut.First(); p != cut.Last(); p = p->GetNext()) {
            const double a0 = p->GetA(), a1 = p->GetNext()->GetA();
            const double lo = std::max(a0, start), hi = std::min(a1, end);
            if (!(hi > lo))
                continue;
            std::string area;
            double factor = 0;
            if (settings) {
                RmAZPoint middle;
                middle.SetA((a0 + a1) / 2);
                const bool placed = cut.GetXYZ(&middle) != nullptr;
                if ((placed || !settings->GetBorder()) && inside(Plan(middle), area))
                    factor = 1;
            }
            // A slice that stands for no ground books nothing; it is still painted.
            if (factor <= kNoFactor && !paint)
                continue;
            slice.Initialize((lo + hi) / 2, hi - lo, factor);
            slice.AddProfiles(this, lo, hi);
            if (factor > kNoFactor) {
                book(true, true, area);
            } else {
                RmVolumeSet scratch;
                slice.Calculate(scratch, paint, this);
            }
        }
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

    const tool::Angle& direction = section_.GetDirection();
    const VmCoord e1 = Moved(section_, direction, GetLeft(), 0);
    const VmCoord e2 = Moved(section_, direction, GetRight(), 0);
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
    const double U = 1 + largest;
    const double T = 1 - smallest;

    Trace trace(GetTraceFolder(), h);
    for (const RmProfilePoint* p = cut.First(); p != cut.Last(); p = p->GetNext()) {
        const double a0 = p->GetA(), a1 = p->GetNext()->GetA();
        const double w = a1 - a0;
        // Cut-profile points carry no plan position of their own.
        const VmCoord m = Moved(section_, direction, (a0 + a1) / 2, 0);
        const VmCoord c0 = Moved(m, direction, 0, U);
        const VmCoord c1 = Moved(m, direction, 0, -T);
        trace.Limits(a0, Moved(section_, direction, a0, U), a1, Moved(section_, direction, a0, -T));

        RmProfile line;
        if (CreateCutLine(line, settings, c0, c1, -U) >= 2)
            AddBorderCrossings(line, borderFile_, c0, c1, -U);
        // The length of zone through the slice in each border area it meets.
        std::vector<std::pair<std::string, double>> lengths;
        for (const RmProfilePoint* q = line.First(); line.Amount() > 1 && q != line.Last();
             q = q->GetNext()) {
            const double b0 = q->GetA(), b1 = q->GetNext()->GetA();
            VmCoord mid = c0, from = c0, to = c0;
            mid.Move(c0, c1, (b0 + b1) / 2 + U, 0, kPlan);
            from.Move(c0, c1, b0 + U, 0, kPlan);
            to.Move(c0, c1, b1 + U, 0, kPlan);
            std::string area;
            const bool in = inside(mid, area) && cutLine_.Inside(mid, 0) &&
                            (backwardBounder_.Inside(mid, 0) || forwardBounder_.Inside(mid, 0));
            const double f = in ? b1 - b0 : 0.0;
            trace.Piece(b1 - b0, f != 0, mid, from, to);
            if (!(f > kNoFactor))
                continue;
            const auto at = std::find_if(lengths.begin(), lengths.end(),
                                         [&](const auto& l) { return l.first == area; });
            if (at == lengths.end())
                lengths.emplace_back(area, f);
            else
                at->second += f;
        }
        if (lengths.empty())
            continue;
        // Every piece of the zone books the same layers times its length: the pieces
        // of one area are booked at once, the surfaces asked only once per segment.
        slice.Initialize((a0 + a1) / 2, w, 0);
        slice.AddProfiles(this, a0, a1);
        const std::vector<RmSliceItem> items(slice.GetItems().begin(), slice.GetItems().end());
        bool firstOfSegment = true;
        for (const auto& [area, f] : lengths) {
            slice.Initialize((a0 + a1) / 2, w, f);
            for (const RmSliceItem& item : items)
                slice.Insert(item);
            book(firstOfSegment, true, area);
            firstOfSegment = false;
        }
    }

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
