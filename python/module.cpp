/*
 * Defines the tarn extension module: sets its documentation and version, then lets one Bind
 * function per area add its part to the same module object.
 */
#include "python/bindings.h"
#include "tarn/version.h"

// This name must match the file name of the built extension, or Python does not find the init
// function.
PYBIND11_MODULE(tarn, m) {
    m.doc() = R"(Survey data and earthwork computations.

Open a map file with tarn.open(path); its points, lines and texts are lists of
tarn.Point and tarn.Line objects with their data fields (T1 to T6) and free
attributes as dicts, and their coordinates come out as NumPy arrays:

    import tarn
    site = tarn.open("site.xy")
    xyz = site.points.coords()          # (N, 3) float64, NaN where an axis is unset
    road = site.lines.find("ROAD")      # the line whose T2 is ROAD
    a, b = road.chainage_offset(2150.0, 5031.0)
    site.save("site-v23.xy", version=23)

A section file (the stations of an alignment) opens as a tarn.SectionFile, whose
sections() are dicts ready for pandas.DataFrame; a cross-section file, cut from a map
with site.cross_sections("ROAD", interval=10) or read, opens as a tarn.CrossFile.

Errors of the library are tarn.Error; files that are not what they claim raise
tarn.FormatError, which says where reading stopped (offset or line).)";
    m.attr("__version__") = tarn::Version();
    tarn::python::BindErrors(m);
    // Must run before BindLines: Line names RmPointList as its base class, and pybind11 raises
    // during import when a base is not registered yet.
    tarn::python::BindPoints(m);
    tarn::python::BindLines(m);
    tarn::python::BindFiles(m);
    tarn::python::BindSections(m);
    tarn::python::BindCross(m);
    tarn::python::BindStations(m);
}
