/*
 * Gives Python the cross-section file: cutting one from a map, reading its sections as dicts and
 * arrays, and computing earthwork volumes from it. CutCrossSections checks its arguments, settles
 * the chainages and fills a new file through RmCrossCutter. CrossRow and ProfileRows copy sections
 * into Python objects that no longer depend on the file. Volumes runs the calculation, then
 * collects what it left in the cross sections and in the settings. The long computations run
 * without the GIL, so Python objects are touched only before or after them. BindCross needs
 * MapFile to be bound already, because it adds a method to that class.
 */
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/cairn/path.h"
#include <pybind11/stl.h>

#include "python/bindings.h"
#include "tarn/base/constants.h"
#include "tarn/cross/cross.h"
#include "tarn/cross/crosscutter.h"
#include "tarn/cross/crossfile.h"
#include "tarn/cross/crosslist.h"
#include "tarn/files/mapfile.h"
#include "tarn/lines/line.h"
#include "tarn/lines/linelist.h"
#include "tarn/profiles/profile.h"
#include "tarn/profiles/profilepoint.h"
#include "tarn/volume/volume.h"
#include "tarn/volume/volumesettings.h"

namespace tarn::python {

namespace {

// Marks a missing height in the results, because a float64 array has no place for None.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
// More cross sections than this along one alignment is a mistake of the interval.
constexpr std::size_t MostStations = 1'000'000;

// The points of a profile as an (N, 2) array of A and Z (NaN without a height).
py::array_t<double> ProfileRows(const RmProfile& profile) {
    // The shape of the array must be known when it is made, so the chain is walked once to gather
    // the points and their number.
    std::vector<const RmProfilePoint*> points;
    for (const RmProfilePoint* p = profile.First(); p != profile.End(); p = p->GetNext())
        points.push_back(p);
    py::array_t<double> rows({static_cast<py::ssize_t>(points.size()), py::ssize_t{2}});
    // Access without bounds checks: the loop must stay within the size that the shape was made
    // from.
    auto out = rows.mutable_unchecked<2>();
    for (std::size_t i = 0; i < points.size(); ++i) {
        const auto row = static_cast<py::ssize_t>(i);
        out(row, 0) = points[i]->GetA();
        out(row, 1) = points[i]->HasZ() ? points[i]->Z() : NaN;
    }
    return rows;
}

// Copies one cross section into a dict. Its profiles become arrays keyed by their T1, and a
// section point without a height gets NaN as z, as in the profile rows.
py::dict CrossRow(const RmCross& cross) {
    const RmSection& s = cross.GetSection();
    py::dict row;
    row["chainage"] = cross.GetChainage();
    row["x"] = s.X();
    row["y"] = s.Y();
    row["z"] = s.HasZ() ? s.Z() : NaN;
    row["direction"] = cross.GetDirection().Get();
    row["left"] = cross.GetLeft();
    row["right"] = cross.GetRight();
    py::dict profiles;
    for (const RmProfile* p = cross.First(); p != cross.End(); p = p->GetNext()) {
        const std::string name = p->GetString(tarn::field::T1);
        // Two profiles of one name (rare: a cut line met twice) keep both, the later
        // one under "name#2" and so on.
        std::string key = name;
        // Tries suffixes until a key is free: three profiles named "1" become "1", "1#2" and
        // "1#3". Without this a later profile would replace an earlier one in the dict.
        for (int n = 2; profiles.contains(key); ++n)
            key = name + "#" + std::to_string(n);
        profiles[py::str(key)] = ProfileRows(*p);
    }
    row["profiles"] = std::move(profiles);
    return row;
}

// The quantities of a result row, under the names the program's JSON uses.
struct QuantityName {
    const char* name;
    RmVolume::Quantity quantity;
};
// Rows walks this table, so an entry added here appears in each row of sections, totals and
// groups. The strings are dict keys that callers use and that the docstring of volumes lists. The
// last one differs from its enumerator: it is filled from RockArea.
constexpr QuantityName Quantities[] = {
    {"volume", RmVolume::Volume},
    {"thin_volume", RmVolume::ThinVolume},
    {"horizontal_area", RmVolume::HorizontalArea},
    {"slope_area", RmVolume::SlopeArea},
    {"thin_horizontal_area", RmVolume::ThinHorizontalArea},
    {"thin_slope_area", RmVolume::ThinSlopeArea},
    {"section_area", RmVolume::SectionArea},
    {"construction_area_under_rock", RmVolume::RockArea},
};

// Turns each named row of a set into a flat dict, the name beside the quantities, so that the list
// can serve directly as the records of a table.
py::list Rows(const RmVolumeSet& set) {
    py::list rows;
    for (const auto& [name, row] : set) {
        py::dict d;
        d["name"] = name;
        for (const QuantityName& q : Quantities)
            d[q.name] = row.Get(q.quantity);
        rows.append(std::move(d));
    }
    return rows;
}

// Computes the volumes of the file between the chainages (default: its first to its
// last cross section), with the border areas of a map file when given.
py::dict Volumes(RmCrossFile& file, std::optional<double> start, std::optional<double> end,
                 const RmMapFile* border) {
    double first = 0, last = 0;
    if (!file.ChainageRange(first, last))
        throw py::value_error("the file holds no cross sections");
    RmVolumeSettings settings;
    // Either bound may be left out on its own: in a file from chainage 0 to 200, a start of 50
    // alone gives 50 to 200. Equal bounds are accepted, reversed ones are refused below.
    settings.startChainage = start.value_or(first);
    settings.endChainage = end.value_or(last);
    if (settings.startChainage > settings.endChainage)
        throw py::value_error("start lies after end");
    settings.SetBorder(border);
    // Takes the border out of the settings on every way out, also when CalcVolumes throws. It is
    // declared after settings and so is destroyed before it, while the reference is still valid.
    struct Release {
        RmVolumeSettings& settings;
        ~Release() { settings.SetBorder(nullptr); }
    } release{settings};
    {
        // The inner block ends the release of the GIL before the first Python list is made below.
        py::gil_scoped_release unlocked;
        file.CalcVolumes(&settings, nullptr);
    }
    py::list sections;
    RmVolumeSet totals;
    const RmCrossList& list = *file.GetCrossList();
    for (const RmCross* c = list.First(); c != list.End(); c = c->GetNext()) {
        // Totals are summed here from the results kept in the cross sections. A section without
        // results adds nothing to them and is left out of the list.
        totals.Add(c->GetVolumes(), 1.0);
        if (c->GetVolumes().empty())
            continue;
        py::dict section;
        section["chainage"] = c->GetChainage();
        section["rows"] = Rows(c->GetVolumes());
        sections.append(std::move(section));
    }
    py::list groups;
    // The groups per border area come from the settings, where the calculation collects them, not
    // from the cross sections.
    for (const RmVolumeSet& group : settings.groups) {
        py::dict g;
        g["area"] = group.GetName();
        g["rows"] = Rows(group);
        groups.append(std::move(g));
    }
    py::dict result;
    result["sections"] = std::move(sections);
    result["totals"] = Rows(totals);
    result["groups"] = std::move(groups);
    return result;
}

// Gives for example <tarn.CrossFile 'a.crs' with 12 cross sections>; a file without a path shows
// no quotes.
std::string CrossRepr(const RmCrossFile& file) {
    const std::string path = file.GetPath().String();
    return std::string("<tarn.CrossFile") + (file.IsProfileFile() ? " (longitudinal)" : "") +
           (path.empty() ? std::string() : " '" + path + "'") + " with " +
           std::to_string(file.GetCrossList()->CrossAmount()) + " cross sections>";
}

// Cuts cross sections from the map along its line whose T2 is the alignment, which
// takes no part in the cut; the map is as it was afterwards.
std::unique_ptr<RmCrossFile> CutCrossSections(RmMapFile& map, const std::string& id,
                                              std::optional<double> interval,
                                              std::optional<std::vector<double>> at, double left,
                                              double right, std::optional<double> points,
                                              std::optional<double> from,
                                              std::optional<double> to) {
    // Written as a negated condition so that NaN is refused too, since every comparison with NaN
    // is false. One width may be 0, for a cut to one side only.
    if (!(left >= 0 && right >= 0 && left + right > 0))
        throw py::value_error("the widths left and right must not be negative, nor both 0");
    if (interval && at)
        throw py::value_error("give interval or at, not both");
    RmLineList& lines = *map.GetLines();
    RmLine* line = lines.FindLine(id);
    if (!line)
        throw py::value_error("no line with T2 '" + id + "' to follow");
    double first = 0, last = 0;
    RmCrossCutter::ChainageRange(*line, first, last);
    if (!(last > first))
        throw py::value_error("the line '" + id + "' has no length to follow");
    std::vector<double> chainages;
    // A bound that is not given falls back to the end of the alignment, so lo and hi always have
    // values.
    const double lo = from.value_or(first), hi = to.value_or(last);
    if (at) {
        for (double a : *at)
            if (a >= lo - 0.001 && a <= hi + 0.001) {
                if (a < first - 0.001 || a > last + 0.001)
                    throw py::value_error("the chainage " + std::to_string(a) +
                                          " lies outside the alignment");
                chainages.push_back(a);
            }
    } else {
        const double step = interval.value_or(10.0);
        if (!(step > 0))
            throw py::value_error("interval must be above 0");
        bool tooMany = false;
        // The limit goes into the call and tooMany comes back out, so a tiny interval ends in a
        // ValueError instead of an enormous list.
        chainages = RmCrossCutter::Chainages(first, last, step, lo, hi, MostStations, tooMany);
        if (tooMany)
            throw py::value_error("too many cross sections: give a larger interval");
    }
    // Everything that can refuse the arguments lies above this point, before the map is changed.
    // From the next line to the end of the function the GIL is released, so no Python object may
    // be used there.
    auto file = RmCrossFile::Create();
    py::gil_scoped_release unlocked;
    // The alignment is no surface of its own cross sections: out of the list while
    // cutting, back at its place afterwards.
    RmLine* next = line->GetNext();
    // The neighbour is read before this line because the link of a removed item can no longer tell
    // its place. From here the unique_ptr owns the line, not the list.
    std::unique_ptr<RmLine> alignment(lines.Remove(line, false));
    struct PutBack {
        RmLineList& lines;
        std::unique_ptr<RmLine>& line;
        RmLine* next;
        // Runs on return and on an exception alike. As putBack is declared after alignment it is
        // destroyed first, while the pointer still holds the line, and release() hands ownership
        // back to the list. If the alignment was the last line, next is the sentinel and null is
        // passed instead.
        ~PutBack() { lines.Add(line.release(), next == lines.End() ? nullptr : next); }
    } putBack{lines, alignment, next};
    // Made only once the alignment has left the list, so the cutter never meets it among the lines
    // of the map. Without a points distance, -1.0 is passed below.
    const RmCrossCutter cutter(map, true);
    cutter.CutAlong(*alignment, chainages, left, right, points.value_or(-1.0), {},
                    *file->GetCrossList(), nullptr);
    return file;
}

} // namespace

void BindCross(py::module_& m) {
    auto crossFile =
        py::class_<RmCrossFile>(
            m, "CrossFile",
            R"(A cross-section file: cross sections along an alignment, each with
its section point (chainage, position, direction, left and right widths) and the
profiles of the surfaces cut there, as offset A and height Z. A longitudinal profile
file holds one cross section whose profiles run along the alignment.

MapFile.cross_sections(...) cuts one from a map; tarn.open(path) reads one.)")
            .def(py::init([] { return RmCrossFile::Create(); }), "An empty cross-section file.")
            .def(
                "sections",
                [](const RmCrossFile& file) {
                    // Builds new objects on each call; changing the dicts or arrays does not
                    // change the file.
                    py::list rows;
                    const RmCrossList& list = *file.GetCrossList();
                    for (const RmCross* c = list.First(); c != list.End(); c = c->GetNext())
                        rows.append(CrossRow(*c));
                    return rows;
                },
                "The cross sections in chainage order as a list of dicts: chainage, x, y, z,\n"
                "direction (radians), left, right, and profiles, a dict of surface name (the\n"
                "profile's T1, such as '1' or 'A:11') to an (N, 2) float64 array of A and Z.")
            .def("__len__",
                 [](const RmCrossFile& file) { return file.GetCrossList()->CrossAmount(); })
            .def_property_readonly("is_longitudinal", &RmCrossFile::IsProfileFile,
                                   "True for a longitudinal profile file (type 99).")
            .def("volumes", &Volumes, py::arg("start") = py::none(), py::arg("end") = py::none(),
                 py::arg("border") = nullptr,
                 "Computes the earthwork volumes between the chainages start and end (default\n"
                 "the file's first to last cross section), with the closed lines of the map\n"
                 "file border as border areas (named by their T2). Returns a dict like the\n"
                 "program's `tarn volume --json`: 'sections' (chainage and rows), 'totals'\n"
                 "and 'groups' (per border area); each row a dict of name, volume,\n"
                 "thin_volume, horizontal_area, slope_area, thin_horizontal_area,\n"
                 "thin_slope_area, section_area and construction_area_under_rock, ready for\n"
                 "pandas.DataFrame. The cross sections keep their results and 'VOL'\n"
                 "attributes (save() writes them).")
            .def("__repr__", &CrossRepr);
    BindFileBasics<RmCrossFile>(crossFile);

    // Wraps the class object already in the module to add a method to it, without registering the
    // type again. The lookup fails with an AttributeError if BindFiles has not run.
    auto map = py::reinterpret_borrow<py::class_<RmMapFile>>(m.attr("MapFile"));
    map.def("cross_sections", &CutCrossSections, py::arg("alignment"),
            py::arg("interval") = py::none(), py::arg("at") = py::none(), py::arg("left") = 20.0,
            py::arg("right") = 20.0, py::arg("points") = py::none(), py::arg("start") = py::none(),
            py::arg("end") = py::none(),
            "Cuts cross sections from the map along its line whose T2 is alignment, as a\n"
            "tarn.CrossFile: every interval (10) from the line's start chainage, or at the\n"
            "chainages in at, limited to [start, end]; each across the alignment from A =\n"
            "-left to A = right (both widths in map units). With points, map points nearer than "
            "that to a section go\n"
            "into its profile '9'. The alignment takes no part in the cut, and the map is\n"
            "left as it was. Bad arguments raise ValueError.");
}

} // namespace tarn::python
