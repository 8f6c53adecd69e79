/*
 * Binds RmSectionFile to Python as SectionFile. Stations go in one at a time through add, which
 * fills an RmSection and hands it to the file's section list. They come out either as dicts, one
 * per station, or as a plain array of positions. The two conversions between chainage and position
 * pass a single RmAZPoint to the list, which reads one half of it and fills in the other. The dict
 * and coordinate helpers are the ones that points use, so field names and NaN heights look the
 * same everywhere.
 */
#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "platform/cairn/path.h"
#include "python/bindings.h"
#include "tarn/sections/section.h"
#include "tarn/sections/sectionfile.h"
#include "tarn/sections/sectionlist.h"

namespace tarn::python {

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// The fixed columns are inserted first and the data fields after them, and this order becomes the
// column order in a DataFrame. A missing height is NaN rather than None, which keeps the z column
// numeric.
py::dict SectionRow(const RmSection& s) {
    py::dict row;
    row["type"] = static_cast<int>(s.GetType());
    row["a"] = s.GetA();
    row["x"] = s.X();
    row["y"] = s.Y();
    row["z"] = s.HasZ() ? s.Z() : NaN;
    row["direction"] = s.GetDirection().Get();
    row["left"] = s.GetLeft();
    row["right"] = s.GetRight();
    // The field ids become ordinary keys beside the fixed ones, so a station is one flat row
    // without a nested dict.
    for (auto [key, value] : FieldsOf(s))
        row[key] = value;
    return row;
}

// The path is shown in quotes only when there is one. A new file without a path and without
// stations reads tarn.SectionFile with 0 sections.
std::string SectionRepr(const RmSectionFile& file) {
    const std::string path = file.GetPath().String();
    return "<tarn.SectionFile" + (path.empty() ? std::string() : " '" + path + "'") + " with " +
           std::to_string(file.Amount()) + " sections>";
}

} // namespace

void BindSections(py::module_& m) {
    // The class object is kept in a variable because BindFileBasics adds further members to it at
    // the end.
    auto sectionFile =
        py::class_<RmSectionFile>(
            m, "SectionFile",
            R"(A section file: the stations of an alignment in ascending chainage.

Each station has its chainage a, its position, the direction of the cross section
taken there (radians) and that cross section's extent left and right of the
station. SectionFile() makes an empty one; tarn.open(path) reads one. Chainage and
offset are laid along the chords between successive stations.)")
            .def(py::init([] { return RmSectionFile::Create(); }), "An empty section file.")
            .def(
                "add",
                [](RmSectionFile& file, double a, double x, double y, const py::object& z,
                   double direction, double left, double right, const py::object& fields) {
                    // Owned here until everything is converted: a height that is not a number or
                    // an unknown field id raises, the section is freed, and the file stays
                    // unchanged.
                    auto section = std::make_unique<RmSection>();
                    section->SetX(x);
                    section->SetY(y);
                    // Skipping the call leaves the station without a height, which is then
                    // reported as NaN, not as 0.
                    if (!z.is_none())
                        section->SetZ(z.cast<double>());
                    // The chainage has to be set before Add, which files the station by it.
                    section->SetA(a);
                    section->SetDirection(tool::Angle(direction));
                    section->SetLeft(left);
                    section->SetRight(right);
                    if (!fields.is_none())
                        SetFieldsFrom(*section, fields.cast<py::dict>());
                    // Ownership passes to the section list with release(); the section must not be
                    // used here afterwards, as nothing in this function holds it any more.
                    file.GetSections()->Add(section.release());
                },
                py::arg("a"), py::arg("x"), py::arg("y"), py::arg("z") = py::none(),
                py::arg("direction") = 0.0, py::arg("left") = 0.0,
                py::arg("right") = RmSection::DefaultRight, py::arg("fields") = py::none(),
                "Files a cross-section station by its chainage a; a station of the same type\n"
                "within 0.001 in a is replaced.")
            .def(
                "sections",
                [](const RmSectionFile& file) {
                    py::list rows;
                    const RmSectionList& list = *file.GetSections();
                    for (const RmSection* s = list.First(); s != list.End(); s = s->GetNext())
                        rows.append(SectionRow(*s));
                    return rows;
                },
                "The stations as a list of dicts (type, a, x, y, z, direction, left, right,\n"
                "T1 to T6), ready for pandas.DataFrame; z is NaN without a height.")
            .def(
                "coords",
                [](const RmSectionFile& file) {
                    const RmSectionList& list = *file.GetSections();
                    const auto count = static_cast<py::ssize_t>(list.Amount());
                    py::array_t<double> coords({count, py::ssize_t{3}});
                    double* out = coords.mutable_data();
                    // One past the last double of the buffer: with 4 stations it lies 12 doubles
                    // after the start.
                    double* const end = out + 3 * count;
                    // The loop follows the links while the buffer was sized from Amount(), so the
                    // second condition stops it from writing past the array.
                    for (const RmSection* s = list.First(); s != list.End() && out != end;
                         s = s->GetNext())
                        out = PutCoord(out, *s);
                    // Reached with out short of end when the chain held fewer sections than
                    // Amount() reported. The rows left over would hold uninitialized memory, so
                    // the array is not returned.
                    if (out != end)
                        throw py::value_error("the list's count does not match its sections");
                    return coords;
                },
                "The positions of the stations as a new float64 array of shape (N, 3).")
            .def_property_readonly(
                "start",
                [](const RmSectionFile& file) { return file.GetSections()->StartSection(); },
                "The chainage of the first station (0 for an empty file).")
            .def_property_readonly(
                "end", [](const RmSectionFile& file) { return file.GetSections()->EndSection(); },
                "The chainage of the last station (0 for an empty file).")
            .def(
                "position",
                [](const RmSectionFile& file, double a, double b) -> py::object {
                    RmAZPoint point;
                    point.SetA(a);
                    point.SetB(b);
                    // Reads A and B from the point, writes the position back into it and returns
                    // the direction across the alignment at that place.
                    const tool::Angle across = file.GetSections()->GetXYZ(&point);
                    // Equal ends mean there is no chord to measure along, so the computed position
                    // is dropped. An empty file gives 0 and 0, a single station at 100 gives 100
                    // and 100, and both return None; stations at 100 and 120 pass.
                    if (file.GetSections()->StartSection() == file.GetSections()->EndSection())
                        return py::none();
                    return py::make_tuple(point.X(), point.Y(), point.HasZ() ? point.Z() : NaN,
                                          across.Get());
                },
                py::arg("a"), py::arg("b") = 0.0,
                "(x, y, z, direction across) of chainage a and offset b (positive on the\n"
                "left) along the chords, extended before the first and beyond the last\n"
                "station; None with fewer than two chainages.")
            .def(
                "chainage_offset",
                [](const RmSectionFile& file, double x, double y) -> py::object {
                    RmAZPoint point;
                    point.SetX(x);
                    point.SetY(y);
                    // An offset of exactly 1e100 marks a position that no chord takes, even though
                    // GetAB returned true, so it must not reach Python as a real offset.
                    if (!file.GetSections()->GetAB(&point) || point.GetB() == 1e100)
                        return py::none();
                    return py::make_tuple(point.GetA(), point.GetB());
                },
                py::arg("x"), py::arg("y"),
                "(a, b) of a plan position along the chords, b positive on the left; None\n"
                "with fewer than two chainages or where no chord takes the position.")
            .def("__len__", [](const RmSectionFile& file) { return file.Amount(); })
            .def("__repr__", &SectionRepr);
    // Adds the members shared by file classes to the class built above.
    BindFileBasics<RmSectionFile>(sectionFile);
}

} // namespace tarn::python
