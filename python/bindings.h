#pragma once

// The pieces of the Python module "tarn", one function per family of classes. Each
// binds its classes into the module; module.cpp calls them in the order in which the
// classes refer to each other.

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <string>

#include "platform/cairn/path.h"
#include "platform/fellbase/stream.h"

class RmData;
class VmCoord;
class RmPointList;

namespace tarn::python {

namespace py = pybind11;

void BindErrors(py::module_& m);
void BindPoints(py::module_& m);
void BindLines(py::module_& m);
void BindFiles(py::module_& m);
void BindSections(py::module_& m);
// After BindFiles: the cross-section file and MapFile.cross_sections.
void BindCross(py::module_& m);
void BindStations(py::module_& m);

// The version as a stream version; a version that cannot be written is a ValueError.
VmFileVersion CheckedVersion(int version);

// What every file class of the module has: its path and version, and save().
template <class File, class Class> Class& BindFileBasics(Class& cls) {
    cls.def_property_readonly(
           "path", [](const File& file) { return file.GetPath().String(); },
           "The path the file was read from or last saved to ('' for a new file).")
        .def_property_readonly(
            "version", [](const File& file) { return static_cast<int>(file.GetVersion()); },
            "The version the file was read in or last saved in.")
        .def(
            "save",
            [](File& file, const std::string& path, int version) {
                const VmFileVersion checked = CheckedVersion(version);
                py::gil_scoped_release unlocked;
                file.SaveAs(cairn::Path(path), checked);
            },
            py::arg("path"), py::arg("version") = 28,
            "Writes the file to path in the version (18, 23 or 28) and makes path its own;\n"
            "a failed save raises tarn.WriteError and keeps the previous file.");
    return cls;
}

// The six data fields of a record as {"T1": ..., "T6": ...}, every key present.
py::dict FieldsOf(const RmData& data);
// Sets the fields named in the mapping ("T1" to "T6"); any other key is a KeyError.
void SetFieldsFrom(RmData& data, const py::dict& fields);
// The free attributes of a record, id to text, in their stored order.
py::dict AttributesOf(const RmData& data);
// Replaces the free attributes of a record by those of the mapping.
void SetAttributesFrom(RmData& data, const py::dict& attributes);

// The coordinates of the points of a list as a new N x 3 array of float64, in list
// order; an axis that a point does not have is NaN.
py::array_t<double> CoordsOf(const RmPointList& list);
// Writes a point's x, y, z (NaN for an axis it does not have); returns out + 3.
double* PutCoord(double* out, const VmCoord& c);
// Appends the rows of an (N, 2) or (N, 3) array to a line as line points.
unsigned int AddLineRows(RmPointList& line,
                         const py::array_t<double, py::array::forcecast>& coords);

} // namespace tarn::python
