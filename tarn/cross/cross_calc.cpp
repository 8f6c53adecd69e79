// Cross sections from map data and longitudinal lines from cross sections.
#include <cmath>
#include <map>
#include <string>

#include "platform/cairn/convert.h"
#include "platform/fellbase/control.h"
#include "tarn/base/constants.h"
#include "tarn/cross/cross.h"
#include "tarn/cross/crosscutter.h"
#include "tarn/cross/crossfile.h"
#include "tarn/cross/crosslist.h"
#include "tarn/files/mapfile.h"
#include "tarn/lines/line.h"
#include "tarn/lines/linelist.h"
#include "tarn/model/attrib.h"
#include "tarn/model/pointlist.h"

namespace {

constexpr unsigned int kPlan = tarn::axis::Plan;
constexpr const char* kFreeCode = "9";
constexpr const char* kUpperCode = "10";

// A filter that takes every value: empty or "*".
bool Takes(const std::string& filter, const std::string& value) {
    return filter.empty() || filter == "*" || filter == value;
}

// The decimal integer at the start of a field; 0 when there is none.
long FieldNumber(const RmData& data, int index) {
    // Only the leading digits count: "12a" gives 12, while "abc" leaves end at text and gives 0.
    // CalculateMap treats 0 as a point that belongs to no line.
    const char* text = data.GetField(index);
    char* end = nullptr;
    const long n = std::strtol(text, &end, 10);
    return end == text ? 0 : n;
}

} // namespace

int RmCross::CalculateCross(const VmCoord& start, const VmCoord& end, RmMapFile* map,
                            double distance, const std::string& code, double startChainage) {
    if (!map)
        return 0;
    // The cutter is built without its grid, so this one cut walks all points and lines of the map.
    // A negative distance leaves out the map points and the "9" lines; an empty code takes every
    // T1.
    const int added =
        RmCrossCutter(*map, false).Cut(*this, start, end, distance, code, startChainage);
    // Needed even when nothing was added, because the cut creates profiles before it finds any
    // point.
    Invalidate();
    return added;
}

int RmCross::AddMapPoints(const RmMapFile* map, double distance, const std::string& t1,
                          const std::string& t3, bool keep) {
    RmProfile* free = CreateProfile(kFreeCode);
    if (!keep)
        while (free->Amount() > 0)
            free->Remove(nullptr, true);
    if (!map)
        return 0;
    // Two empty filters mean the selected points, not all points. To take every point, pass "*"
    // for at least one of them.
    const bool selectedOnly = t1.empty() && t3.empty();
    auto candidate = [&](const RmPoint& p) {
        if (selectedOnly)
            return p.IsSelected();
        return Takes(t1, p.GetString(tarn::field::T1)) && Takes(t3, p.GetString(tarn::field::T3));
    };
    const RmCrossFile* file = GetFile();
    const bool longitudinal = file && file->IsProfileFile();
    tool::Box window;
    if (longitudinal)
        window = GetAZArea();
    // Two points 10 apart fix the line of the section in plan, which the distance, projection and
    // side of each map point are measured against.
    VmCoord near = section_, far = section_;
    far.Move(section_.GetDirection(), 10, 0, kPlan);

    int added = 0;
    auto add = [&](const RmPoint& p) {
        if (!candidate(p))
            return;
        auto point = std::make_unique<RmProfilePoint>(static_cast<const VmCoord&>(p), 0.0);
        if (longitudinal) {
            // The tests are negated so that a B that is not a number is rejected too. An empty
            // window takes nothing.
            if (!GetAB(point.get()) || !(std::fabs(point->GetB()) < distance) || window.Empty() ||
                point->GetA() < window.minX || point->GetA() > window.maxX)
                return;
        } else {
            const double d = p.Distance(near, far, kPlan);
            if (!(d <= distance))
                return;
            point->SetA(p.Projection(near, far, kPlan));
            // B carries the side of the section line as its sign: a point 3 away gets 3 or -3.
            // Swapping far and near here would mirror the sides.
            point->SetB(p.Alignment(far, near) * d);
        }
        point->SetFields(p, RmData::MaskAllFields);
        for (const RmAttrib* a = p.FirstAttrib(); a; a = p.NextAttrib(a))
            point->AddAttrib(new RmAttrib(*a));
        // The profile owns the point from here on; a point rejected earlier is freed on return.
        free->Add(point.release());
        ++added;
    };
    const RmPointList* points = map->GetPoints();
    for (const RmPoint* p = points->First(); p != points->End(); p = p->GetNext())
        add(*p);
    const RmLineList* lines = map->GetLines();
    for (const RmLine* line = lines->First(); line != lines->End(); line = line->GetNext())
        for (const RmPoint* p = line->First(); p != line->End(); p = p->GetNext())
            if (!line->IsCenter(p))
                add(*p);
    if (added > 0)
        Invalidate();
    return added;
}

int RmCrossList::AddMapPoints(const RmMapFile* map, double distance, const std::string& t1,
                              const std::string& t3, bool keep) {
    int added = 0;
    for (RmCross* cross = First(); cross != End(); cross = cross->GetNext())
        added += cross->AddMapPoints(map, distance, t1, t3, keep);
    if (added > 0)
        Modify();
    return added;
}

// Walks the sections in list order and joins points with the same T1 and T6 in successive sections
// into one map line. Bit 1 of flags builds upper surfaces for the duration of the call, bit 2
// takes every profile except "9"; without bit 2 only "10" profiles count.
int RmCrossList::CalculateMap(RmMapFile* map, const VmStringSet&, int flags, VmControl* control) {
    if (!map)
        return 0;
    const bool upper = (flags & 1) != 0;
    const bool every = (flags & 2) != 0;
    if (upper)
        for (RmCross* cross = First(); cross != End(); cross = cross->GetNext())
            cross->CreateUpperSurface();

    RmLineList* lines = map->GetLines();
    // Lines that reached the previous section, by key. The map's line list owns them, so an entry
    // must go when its line is removed.
    std::map<std::string, RmLine*> open;
    std::map<std::string, std::unique_ptr<RmPoint>> here;
    for (RmCross* cross = First(); cross != End(); cross = cross->GetNext()) {
        if (control)
            control->Step(-1, {});
        // The chainage is cut towards zero: 12.9 becomes "12" and -0.5 becomes "0".
        const std::string chainage =
            std::to_string(static_cast<long long>(std::trunc(cross->GetChainage())));
        for (const RmProfile* profile = cross->First(); profile != cross->End();
             profile = profile->GetNext()) {
            const std::string t1 = profile->GetString(tarn::field::T1);
            if (t1 == kFreeCode || (!every && t1 != kUpperCode))
                continue;
            for (const RmProfilePoint* p = profile->First(); p != profile->End();
                 p = p->GetNext()) {
                if (FieldNumber(*p, tarn::field::T6) == 0)
                    continue;
                auto point = std::make_unique<RmPoint>(*p, RmPoint::TypeListPoint);
                point->SetString(tarn::field::T4, chainage);
                // A second point of the same key in one cross section is left out.
                here.emplace(t1 + ":" + p->GetString(tarn::field::T6), std::move(point));
            }
        }
        // A line goes on only while each section has its key. With "10:3" in sections 1, 2 and 4,
        // the line ends at 2 and section 4 starts a new one. A line that ends with a single point
        // is dropped.
        for (auto it = open.begin(); it != open.end();) {
            auto point = here.find(it->first);
            if (point == here.end()) {
                if (it->second->Amount() == 1)
                    lines->Remove(it->second, true);
                it = open.erase(it);
                continue;
            }
            point->second->SetType(RmPoint::TypeLinePoint);
            it->second->Add(point->second.release());
            // What stays in here after this loop are the keys without an open line, which start
            // new lines below.
            here.erase(point);
            ++it;
        }
        for (auto& [key, point] : here) {
            auto* line = new RmLine(*point, RmPointList::TypeLine);
            line->SetString(tarn::field::T2, key);
            lines->Add(line);
            point->SetType(RmPoint::TypeLinePoint);
            line->Add(point.release());
            open.emplace(key, line);
        }
        // Must be empty before the next section, since emplace would keep an old entry over a new
        // point.
        here.clear();
    }
    // The points carry the fields T1 to T3 of their line.
    for (RmLine* line = lines->First(); line != lines->End(); line = line->GetNext()) {
        RmData own(*line->Record());
        line->SetFields(own,
                        RmPointList::OptionLastValues | tarn::fieldmask::T1 | tarn::fieldmask::T2 |
                            tarn::fieldmask::T3,
                        0);
    }
    // Removal has to wait until here because the lines are built from these profiles. It repeats
    // until a section has no "10" profile left.
    if (upper)
        for (RmCross* cross = First(); cross != End(); cross = cross->GetNext())
            while (RmProfile* profile = cross->FindProfile(kUpperCode))
                cross->Remove(profile, true);
    map->Modify();
    return 0;
}
