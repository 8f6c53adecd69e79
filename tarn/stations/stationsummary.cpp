/*
 * Derives counts and extent, the attribute ids an older version would cut, and a delimited table
 * from an observation file without changing it. All three results rest on EachPoint, which fixes
 * the order of the points. It does not hand over the file's own point, so code that needs that one
 * asks for it separately. The export walks the points twice, first to settle the columns and then
 * to write the rows, so both walks must meet the same attributes.
 */
#include "tarn/stations/stationsummary.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <ostream>
#include <set>
#include <string_view>
#include <unordered_map>

#include "tarn/files/internal/csv.h"
#include "tarn/model/attrib.h"
#include "tarn/stations/stationfile.h"

namespace {

// Every point of the file with its kind and its station (null for the station
// points themselves and the point list), in file order.
void EachPoint(const RmStationFile& file,
               const std::function<void(const RmListPoint&, const char*, const RmStation*)>& f) {
    const RmStationList& stations = *file.GetStations();
    for (const RmStation* s = stations.First(); s != stations.End(); s = s->GetNext()) {
        f(s->GetPoint(), "station", nullptr);
        for (const RmReference* r = s->First(); r != s->End(); r = r->GetNext())
            f(*r, "reference", s);
        for (const RmReference* p = s->FirstSurvey(); p != s->EndSurvey(); p = p->GetNext())
            f(*p, "survey", s);
    }
    const RmPointList& points = *file.GetPoints();
    for (const RmPoint* p = points.First(); p != points.End(); p = p->GetNext())
        f(*p, "point", nullptr);
}

std::string FormatReal(double value) {
    char buffer[32];
    // to_chars ignores the locale, so the decimal sign is a point everywhere. The longest shortest
    // form of a double has 24 characters and fits the buffer; no terminating null is written,
    // hence the string is built from the range.
    auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, ptr) : std::string();
}

} // namespace

RmStationFileSummary RmSummarize(const RmStationFile& file) {
    RmStationFileSummary s;
    const RmStationList& stations = *file.GetStations();
    for (const RmStation* st = stations.First(); st != stations.End(); st = st->GetNext()) {
        ++s.stations;
        s.references += st->Amount();
        s.surveyPoints += st->SurveyAmount();
        // References and survey points hang in separate lists but share one sum: two references
        // with 3 observations each and a survey point with 1 give observations = 7.
        for (const RmReference* r = st->First(); r != st->End(); r = r->GetNext())
            s.observations += r->Amount();
        for (const RmReference* p = st->FirstSurvey(); p != st->EndSurvey(); p = p->GetNext())
            s.observations += p->Amount();
    }
    // The qualified name calls RmPointList's own Amount without virtual dispatch.
    s.points = file.GetPoints()->RmPointList::Amount();
    EachPoint(file, [&s](const RmListPoint& p, const char*, const RmStation*) {
        // A point without a plan position is left out altogether, so its Z does not widen the
        // height range either.
        if (!p.HasXY())
            return;
        s.extent.Expand(p.X(), p.Y());
        if (p.HasZ()) {
            s.extent.minZ = std::min(s.extent.minZ, p.Z());
            s.extent.maxZ = std::max(s.extent.maxZ, p.Z());
        }
    });
    const RmListPoint& filePoint = file.GetFilePoint();
    for (const RmAttrib* a = filePoint.FirstAttrib(); a; a = filePoint.NextAttrib(a))
        if (!a->IsCodeField())
            s.attributes.emplace_back(a->GetId(), a->GetString());
    return s;
}

std::vector<std::string> RmCutIds(const RmStationFile& file, VmFileVersion version) {
    if (version > VmVersion18)
        return {};
    // The transparent comparison lets find take a string_view, so a string is built only for an id
    // not yet in the set.
    std::set<std::string, std::less<>> ids;
    const auto collect = [&ids](const RmData& data) {
        for (const RmAttrib* a = data.AttribChain(); a; a = a->GetNext()) {
            const std::string_view id = a->IdView();
            // An id of exactly OldIdLength characters still fits and is not listed.
            if (id.size() > RmAttrib::OldIdLength && ids.find(id) == ids.end())
                ids.emplace(id);
        }
    };
    collect(file.GetFilePoint());
    EachPoint(file,
              [&collect](const RmListPoint& p, const char*, const RmStation*) { collect(p); });
    return {ids.begin(), ids.end()};
}

unsigned int RmExportStations(const RmStationFile& file, std::ostream& out) {
    std::vector<std::string> ids;
    std::unordered_map<std::string, std::size_t> index;
    EachPoint(file, [&](const RmListPoint& p, const char*, const RmStation*) {
        for (const RmAttrib* a = p.FirstAttrib(); a; a = p.NextAttrib(a)) {
            if (a->IsCodeField())
                continue;
            std::string id = a->GetId();
            // The map value is the id's column among the attributes, taken before the id is
            // appended. For the ids A, B, A the columns are A = 0 and B = 1; the third emplace
            // fails and adds none. The map holds a copy, so id can be moved afterwards.
            if (index.emplace(id, ids.size()).second)
                ids.push_back(std::move(id));
        }
    });
    constexpr std::size_t kFixed = 11;
    RmCsvWriter writer(out);
    std::vector<std::string> row = {"kind", "station", "X",  "Y",  "Z", "T1",
                                    "T2",   "T3",      "T4", "T5", "T6"};
    row.insert(row.end(), ids.begin(), ids.end());
    writer.Row(row);
    unsigned int count = 0;
    EachPoint(file, [&](const RmListPoint& p, const char* kind, const RmStation* station) {
        // Empties every cell, so that nothing from the previous point stays in an axis or
        // attribute this one lacks.
        row.assign(kFixed + ids.size(), std::string());
        row[0] = kind;
        if (station)
            row[1] = station->GetPoint().GetField(tarn::field::T4);
        if (p.HasX())
            row[2] = FormatReal(p.X());
        if (p.HasY())
            row[3] = FormatReal(p.Y());
        if (p.HasZ())
            row[4] = FormatReal(p.Z());
        // The text fields start at column 5, so Count may not exceed kFixed - 5 = 6, or they would
        // run into the attribute columns.
        for (int i = 0; i < tarn::field::Count; ++i)
            row[static_cast<std::size_t>(5 + i)] = p.GetField(i);
        // The attribute column 1 lands in cell 11 + 1 = 12. When a point has the same id twice,
        // the later value stays.
        for (const RmAttrib* a = p.FirstAttrib(); a; a = p.NextAttrib(a))
            if (!a->IsCodeField())
                row[kFixed + index.at(a->GetId())] = a->GetString();
        writer.Row(row);
        ++count;
    });
    return count;
}
