/*
 * Gives Python the map file and the function tarn.open, and holds the version check that the save
 * method of every file class uses. The map file hands out its point, line and text lists as live
 * objects, while coords, extent and attributes are copied into new Python objects. tarn.open reads
 * the type from the file's header first and then lets the matching class read the file. Reading
 * runs without the GIL, which is taken again before the result is turned into a Python object.
 */
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>

#include "platform/cairn/path.h"
#include "python/bindings.h"
#include "tarn/cross/crossfile.h"
#include "tarn/files/mapfile.h"
#include "tarn/files/mapsummary.h"
#include "tarn/lines/linelist.h"
#include "tarn/model/point.h"
#include "tarn/model/pointlist.h"
#include "tarn/sections/sectionfile.h"
#include "tarn/stations/stationfile.h"

namespace tarn::python {

// The cast is valid only after this check, as an enum would take any number. save() calls it
// before it releases the GIL and before it touches the file, so a wrong version changes nothing.
// Version 13 can be read but is refused here.
VmFileVersion CheckedVersion(int version) {
    if (version != VmVersion18 && version != VmVersion23 && version != VmVersion28)
        throw py::value_error("version must be 18, 23 or 28, not " + std::to_string(version));
    return static_cast<VmFileVersion>(version);
}

namespace {

// Summarizes the file anew on each access, so the result follows changes to the points. One flag
// decides about heights for both corners: z is a number in both or None in both.
py::object Extent(const RmMapFile& file) {
    const RmMapFileSummary s = RmSummarize(file);
    if (s.extent.Empty())
        return py::none();
    py::dict extent;
    // Both branches of the conditional must have the same type, hence the casts to py::object
    // around the float and the None.
    extent["min"] = py::make_tuple(s.extent.minX, s.extent.minY,
                                   s.extent.HasZ() ? py::object(py::float_(s.extent.minZ))
                                                   : py::object(py::none()));
    extent["max"] = py::make_tuple(s.extent.maxX, s.extent.maxY,
                                   s.extent.HasZ() ? py::object(py::float_(s.extent.maxZ))
                                                   : py::object(py::none()));
    return py::object(std::move(extent));
}

// A new file has no path yet and shows as <tarn.MapFile>, without empty quotes.
std::string MapRepr(const RmMapFile& file) {
    const std::string path = file.GetPath().String();
    return "<tarn.MapFile" + (path.empty() ? std::string() : " '" + path + "'") + ">";
}

} // namespace

// The points, lines and texts remain owned by the file. The policy reference_internal makes Python
// refer to them without a copy and keeps the file alive as long as one of them is in use, so a
// list taken from a file outlasts the variable that held the file.
void BindFiles(py::module_& m) {
    auto mapFile =
        py::class_<RmMapFile>(
            m, "MapFile",
            R"(A map file: points, lines, texts and marks, and attributes of its own.

MapFile() makes an empty one; tarn.open(path) reads one from a file. save() writes
it in version 28 (or 23 or 18): the previous file is replaced only when the whole
file was written.)")
            .def(py::init([] { return RmMapFile::Create(); }), "An empty map file.")
            .def_property_readonly("points", &RmMapFile::GetPoints,
                                   py::return_value_policy::reference_internal,
                                   "The point list (tarn.PointList).")
            .def_property_readonly("lines", &RmMapFile::GetLines,
                                   py::return_value_policy::reference_internal,
                                   "The line list (tarn.LineList).")
            .def_property_readonly("texts", &RmMapFile::GetTexts,
                                   py::return_value_policy::reference_internal,
                                   "The text points (tarn.PointList).")
            .def_property(
                "attributes",
                [](const RmMapFile& file) { return AttributesOf(file.GetFilePoint()); },
                [](RmMapFile& file, const py::dict& attributes) {
                    // Writes to the file's own point, which holds these attributes. Changing the
                    // dict that the getter returned has no effect on the file; it must be assigned
                    // back.
                    SetAttributesFrom(file.GetFilePoint(), attributes);
                },
                "The file's own free attributes, id to text; assigning a dict replaces them.")
            .def(
                "coords",
                [](const RmMapFile& file) {
                    const auto count = static_cast<py::ssize_t>(file.PointAmount());
                    // The memory of a new array is not initialized, so every row has to be written
                    // before the array is returned. An empty file gives the shape (0, 3).
                    py::array_t<double> coords({count, py::ssize_t{3}});
                    double* out = coords.mutable_data();
                    // Each point takes three doubles: for 2 points, end lies 6 doubles after the
                    // start.
                    double* const end = out + 3 * count;
                    // The test against end keeps the walk from writing past the array if it meets
                    // more points than were counted; a walk that ends early is caught below.
                    for (const RmPoint* p = file.FirstPoint(); p && out != end;
                         p = file.NextPoint(p))
                        out = PutCoord(out, *p);
                    if (out != end) // a count that does not match the walk: never leave garbage
                        throw py::value_error("the file's point count does not match its points");
                    return coords;
                },
                "The coordinates of every point of the file (the point list, then the points\n"
                "of every line in line order, then the texts) as a new float64 array of shape\n"
                "(N, 3); an axis a point does not have is NaN.")
            .def_property_readonly(
                "extent", &Extent,
                "{'min': (x, y, z), 'max': (x, y, z)} over every point, or None\n"
                "for a file without positions; z is None without heights.")
            .def(
                "sort", [](RmMapFile& file, const std::string& by) { file.Sort(by, 0); },
                py::arg("by"),
                "Sorts the points and lines by a sort specification, such as '3X' (by T3,\n"
                "then by X); a sort specification that cannot be read raises tarn.Error.")
            .def("__repr__", &MapRepr);
    // Adds path, version and save(), which are the same for each file class.
    BindFileBasics<RmMapFile>(mapFile);

    m.def(
        "open",
        [](const std::string& path) -> py::object {
            // Only the type is asked for here; the class chosen by it opens the file again from
            // its path.
            const int type = RmFile::HeaderType(cairn::Path(path));
            // Both kinds share one class in Python, where is_longitudinal tells them apart.
            if (type == RmCrossFile::TypeCrossFile || type == RmCrossFile::TypeProfileFile) {
                std::unique_ptr<RmCrossFile> cross;
                {
                    // Lets other Python threads run during the read. The inner block matters:
                    // py::cast below needs the GIL, and if Open throws, the GIL is held again
                    // before the error is translated. The pointer is declared outside the block so
                    // that it outlives it.
                    py::gil_scoped_release unlocked;
                    cross = RmCrossFile::Open(cairn::Path(path));
                }
                // Moving the unique_ptr gives the file to the Python object. The cast looks its
                // class up when open is called, so that class may be bound after this function is
                // defined.
                return py::cast(std::move(cross));
            }
            if (type == RmStationFile::TypeStationFile) {
                std::unique_ptr<RmStationFile> stations;
                {
                    py::gil_scoped_release unlocked;
                    stations = RmStationFile::Open(cairn::Path(path));
                }
                return py::cast(std::move(stations));
            }
            if (type == RmSectionFile::TypeSectionFile) {
                std::unique_ptr<RmSectionFile> sections;
                {
                    py::gil_scoped_release unlocked;
                    sections = RmSectionFile::Open(cairn::Path(path));
                }
                return py::cast(std::move(sections));
            }
            // Every type not matched above is tried as a map file, so a foreign file gets its
            // error from RmMapFile::Open.
            std::unique_ptr<RmMapFile> map;
            {
                py::gil_scoped_release unlocked;
                map = RmMapFile::Open(cairn::Path(path));
            }
            return py::cast(std::move(map));
        },
        py::arg("path"),
        "Reads a map file of any version (13, 18, 23, 28) as a tarn.MapFile, a\n"
        "section file (18, 23, 28) as a tarn.SectionFile, or a cross-section or\n"
        "longitudinal profile file as a tarn.CrossFile, or an observation file as a\n"
        "tarn.ObservationFile; the file's header tells which.\n"
        "A file that cannot be read raises tarn.OpenError; one that is not a\n"
        "whole file of its kind raises tarn.FormatError with the byte offset where\n"
        "reading stopped.");
}

} // namespace tarn::python
