/*
 * Exposes observation files to Python as the class ObservationFile. The stations go out as plain
 * dicts, built by walking the chains of stations, references and observations from the outside in,
 * with one helper per level and a shared one for coordinates and fields. Each call of stations()
 * builds new rows, so setting a key in a returned dict does not write to the file. The points
 * property instead hands out a reference into the file object and keeps that object alive.
 */
#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "platform/cairn/path.h"
#include "python/bindings.h"
#include "tarn/model/pointlist.h"
#include "tarn/stations/obs.h"
#include "tarn/stations/reference.h"
#include "tarn/stations/station.h"
#include "tarn/stations/stationfile.h"
#include "tarn/stations/stationlist.h"

namespace tarn::python {

namespace {

// Stands for a coordinate that is not given, so that 0.0 stays a real value; it compares unequal
// even to itself, so Python code must test with math.isnan.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

void PutPosition(py::dict& row, const RmListPoint& p) {
    row["x"] = p.HasX() ? p.X() : NaN;
    row["y"] = p.HasY() ? p.Y() : NaN;
    row["z"] = p.HasZ() ? p.Z() : NaN;
    // Runs after the coordinates, so a field whose key was "x", "y" or "z" would replace the
    // coordinate.
    for (auto [key, value] : FieldsOf(p))
        row[key] = value;
}

py::dict ReferenceRow(const RmReference& reference) {
    py::dict row;
    PutPosition(row, reference);
    py::list observations;
    for (const RmObs* o = reference.First(); o != reference.End(); o = o->GetNext()) {
        py::dict obs;
        obs["type"] = o->GetType();
        obs["direction"] = o->GetFirst();
        obs["zenith"] = o->GetSecond();
        obs["distance"] = o->Distance(7);
        obs["extra"] = o->GetExtra();
        observations.append(std::move(obs));
    }
    // Set even when the loop found nothing, so callers can rely on the key and get an empty list.
    row["observations"] = std::move(observations);
    return row;
}

py::dict StationRow(const RmStation& station) {
    py::dict row;
    PutPosition(row, station.GetPoint());
    py::list references, survey;
    for (const RmReference* r = station.First(); r != station.End(); r = r->GetNext())
        references.append(ReferenceRow(*r));
    // The survey points form a second chain with its own end; each loop must compare with the end
    // of the chain it started on.
    for (const RmReference* r = station.FirstSurvey(); r != station.EndSurvey(); r = r->GetNext())
        survey.append(ReferenceRow(*r));
    row["references"] = std::move(references);
    row["survey"] = std::move(survey);
    return row;
}

// Walks the whole chain on every call, so len() and repr() in Python take time proportional to the
// number of stations.
std::size_t StationCount(const RmStationFile& file) {
    std::size_t n = 0;
    const RmStationList& list = *file.GetStations();
    for (const RmStation* s = list.First(); s != list.End(); s = s->GetNext())
        ++n;
    return n;
}

std::string StationRepr(const RmStationFile& file) {
    const std::string path = file.GetPath().String();
    // A file with path "a.obs" and two stations gives "<tarn.ObservationFile 'a.obs' with 2
    // stations>"; with an empty path the quoted part and its leading blank drop out.
    return "<tarn.ObservationFile" + (path.empty() ? std::string() : " '" + path + "'") + " with " +
           std::to_string(StationCount(file)) + " stations>";
}

} // namespace

void BindStations(py::module_& m) {
    auto stationFile =
        py::class_<RmStationFile>(
            m, "ObservationFile",
            R"(An observation file: the stations where the instrument stood, each
with its references (the points it was oriented on) and the survey points measured
from it, every one with its observations (direction and zenith angle in gon, slope
distance), and a list of free points. tarn.open(path) reads one.)")
            .def(py::init([] { return RmStationFile::Create(); }), "An empty observation file.")
            .def(
                "stations",
                [](const RmStationFile& file) {
                    py::list rows;
                    const RmStationList& list = *file.GetStations();
                    for (const RmStation* s = list.First(); s != list.End(); s = s->GetNext())
                        rows.append(StationRow(*s));
                    return rows;
                },
                "The stations as a list of dicts: x, y, z (NaN where not given), T1 to T6,\n"
                "references and survey, each a list of dicts of the point (x, y, z, T1 to T6)\n"
                "with its observations (type, direction, zenith, distance, extra).")
            .def_property_readonly("points", &RmStationFile::GetPoints,
                                   py::return_value_policy::reference_internal,
                                   "The free points of the file (tarn.PointList).")
            .def("__len__", [](const RmStationFile& file) { return StationCount(file); })
            .def("__repr__", &StationRepr);
    // Needs the class object made above, which is why that is kept in a variable.
    BindFileBasics<RmStationFile>(stationFile);
}

} // namespace tarn::python
