/*
 * Publishes RmLine and RmLineList to Python as Line and LineList through pybind11. NumPy rows and
 * dicts enter through MakeLine, which both the Line constructor and the array form of LineList.add
 * call, so the two build lines in the same way. A line's own fields and attributes are reached
 * through its Record(), using the dict helpers that points use as well. Geometry queries wrap
 * plain numbers in coordinate objects, ask the line, and unpack the answer into tuples or numbers.
 * Lines found in, iterated over or added to a list come back as references, not copies.
 */
#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "python/bindings.h"
#include "python/chain.h"
#include "tarn/base/constants.h"
#include "tarn/lines/line.h"
#include "tarn/lines/linelist.h"
#include "tarn/model/point.h"

namespace tarn::python {

namespace {

// A missing height becomes NaN rather than None, so callers can always unpack three floats: a
// coordinate at (10, 20) without Z gives (10.0, 20.0, nan).
py::object Position(const VmCoord& c) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    return py::make_tuple(c.X(), c.Y(), c.HasZ() ? c.Z() : nan);
}

// Holds the new line in a unique_ptr while it is being filled, because an unknown field id, a
// refused attribute id or a wrong array shape raises halfway, and the line is then freed. None for
// fields or attributes skips that step.
std::unique_ptr<RmLine> MakeLine(const py::array_t<double, py::array::forcecast>& coords,
                                 const py::object& fields, const py::object& attributes,
                                 bool closed) {
    auto line = std::make_unique<RmLine>(RmLine::TypeLine);
    if (!fields.is_none())
        SetFieldsFrom(*line->Record(), fields.cast<py::dict>());
    if (!attributes.is_none())
        SetAttributesFrom(*line->Record(), attributes.cast<py::dict>());
    // The dicts above went to the line's record; the points created here start with empty fields
    // of their own.
    AddLineRows(*line, coords);
    // Closing has to follow the rows, since it leads back to the first point, which does not exist
    // before them.
    if (closed)
        line->Close();
    return line;
}

// T2 acts as the line's name here, the same field that LineList.find looks up. With T2 set to ROAD
// and 5 points the text reads tarn.Line ROAD of 5 points; with T2 empty the name and its leading
// space drop out together.
std::string LineRepr(const RmLine& line) {
    std::string text = "<tarn.Line";
    const std::string id = line.GetString(tarn::field::T2);
    if (!id.empty())
        text += " " + id;
    return text + " of " + std::to_string(line.Amount()) + " points>";
}

} // namespace

void BindLines(py::module_& m) {
    // Naming RmPointList as the base makes every Line a PointList in Python too, so len(),
    // iteration and coords() come from that binding and work on the line's points.
    py::class_<RmLine, RmPointList>(
        m, "Line", R"(A line: points joined in order, with arcs and gaps, and data of its own.

Its fields and attributes are the line's; its points have their own. A line made
with Line(...) belongs to Python; adding it to a file adds a copy. Lines reached
through a file belong to the file and stay valid while it does.

Plan geometry: A is the chainage along the line (from its start chainage,
'START_SECTION'), B the signed offset, positive to the left.)")
        .def(py::init(&MakeLine), py::arg("coords"), py::arg("fields") = py::none(),
             py::arg("attributes") = py::none(), py::arg("closed") = false,
             "Line(coords, fields=None, attributes=None, closed=False): a line through the\n"
             "rows of an (N, 2) or (N, 3) array; closed=True closes it back to its first point.")
        .def_property(
            "fields", [](const RmLine& line) { return FieldsOf(*line.Record()); },
            [](RmLine& line, const py::dict& fields) {
                // SetFieldsFrom writes just the ids present in the dict, so all fields are cleared
                // first. Without this, assigning a dict that holds only T2 would leave an old T1
                // in place.
                line.Record()->ClearFields(tarn::fieldmask::All);
                SetFieldsFrom(*line.Record(), fields);
            },
            "The line's own data fields {'T1': ..., 'T6': ...}; assigning a dict sets the\n"
            "fields it names and clears the others.")
        .def_property(
            "attributes", [](const RmLine& line) { return AttributesOf(*line.Record()); },
            [](RmLine& line, const py::dict& attributes) {
                // Unlike the fields setter, nothing is cleared here: SetAttributesFrom checks the
                // whole dict and then removes the old attributes itself. Clearing beforehand would
                // lose them when an id is refused.
                SetAttributesFrom(*line.Record(), attributes);
            },
            "The line's own free attributes, id to text; assigning a dict replaces them.")
        .def_property_readonly(
            "closed", [](const RmLine& line) { return line.Closed(); },
            "True when the last point lies on the first.")
        .def_property_readonly("has_arcs", &RmLine::HasArcs, "True when the line has arcs.")
        .def_property(
            "start_chainage", [](const RmLine& line) { return line.GetStartSection(0); },
            [](RmLine& line, double chainage) { line.SetStartSection(chainage); },
            "The chainage of the first point ('START_SECTION', 0 when not set).")
        .def(
            "length",
            [](const RmLine& line, bool space) {
                return line.CalcLength(space ? tarn::axis::Space : tarn::axis::Plan);
            },
            py::arg("space") = false,
            "The length in plan, or in space with space=True; arcs count as arcs.")
        .def(
            "area",
            [](const RmLine& line, bool signedArea) {
                return line.CalcArea(signedArea ? RmLine::OptionSignedArea : 0u);
            },
            py::arg("signed") = false,
            "The plan area enclosed by the line (as if closed); with signed=True positive\n"
            "counter-clockwise.")
        .def(
            "inside",
            [](const RmLine& line, double x, double y, double tolerance) {
                return line.Inside(VmCoord(x, y), tolerance);
            },
            py::arg("x"), py::arg("y"), py::arg("tolerance") = 0.0,
            "True when (x, y) lies inside the area of the line.")
        .def(
            "weight_center",
            [](const RmLine& line) { return Position(line.WeightCenter(tarn::axis::Plan)); },
            "The centre of gravity of the line's area, as (x, y, z).")
        .def(
            "chainage_offset",
            [](const RmLine& line, double x, double y) -> py::object {
                // One object carries both question and answer: X and Y go in, GetAB writes A and B
                // into it, and they are read only after it has returned true.
                RmAZPoint at;
                at.Set(x, y);
                if (!line.GetAB(&at, tarn::axis::Plan))
                    return py::none();
                return py::make_tuple(at.GetA(), at.GetB());
            },
            py::arg("x"), py::arg("y"),
            "(A, B) of the plan position: chainage along the line and signed offset\n"
            "(positive to the left); None when no piece of the line takes it.")
        .def(
            "position",
            [](const RmLine& line, double a, double b) -> py::object {
                // The reverse of chainage_offset: A and B go in, and GetXYZ fills in the position
                // on the same object.
                RmAZPoint at;
                at.SetA(a);
                at.SetB(b);
                if (!line.GetXYZ(&at, tarn::axis::Plan))
                    return py::none();
                // RmAZPoint passes as a VmCoord, so the shared helper applies and a missing height
                // comes out as NaN.
                return Position(at);
            },
            py::arg("a"), py::arg("b") = 0.0,
            "The position (x, y, z) at plan chainage a and offset b (z interpolated along the\n"
            "piece); None for a line without a piece.")
        .def(
            "intersects",
            [](const RmLine& line, const RmLine& other) -> py::object {
                // Output argument of Intersects, used only when that call returns true.
                VmCoord crossing;
                if (!line.Intersects(&other, crossing))
                    return py::none();
                return Position(crossing);
            },
            py::arg("other"), "The first crossing with another line as (x, y, z), or None.")
        .def(
            "add_intersections",
            [](RmLine& line, const RmLine& other) { return line.Intersections(&other, 0); },
            py::arg("other"),
            "Puts a point into this line at every crossing with the other line; returns how\n"
            "many were added.")
        .def("__repr__", &LineRepr);

    // No constructor is bound, so Python code cannot create a LineList itself; it can only be
    // handed one.
    py::class_<RmLineList>(m, "LineList", "The lines of a file, in list order.")
        .def("__len__", [](const RmLineList& list) { return list.VmList::Amount(); })
        .def(
            "__iter__",
            [](const RmLineList& list) {
                // The iterators follow the list's own links, so each Line yielded is the element
                // in the list, and changing it changes the list's line. The keep_alive policy ties
                // the list's lifetime to the iterator, which would otherwise walk freed memory.
                return py::make_iterator<py::return_value_policy::reference_internal>(
                    ChainIterator<RmLine>(list.First()), ChainIterator<RmLine>(list.End()));
            },
            py::keep_alive<0, 1>())
        .def(
            "find", [](RmLineList& list, const std::string& id) { return list.FindLine(id); },
            py::arg("id"), py::return_value_policy::reference_internal,
            "The first line whose T2 is id, or None.")
        .def(
            "add", [](RmLineList& list, const RmLine& line) { return list.Add(new RmLine(line)); },
            py::arg("line"), py::return_value_policy::reference_internal,
            "Adds a copy of the line at the end of the list and returns the copy.")
        .def(
            "add",
            [](RmLineList& list, const py::array_t<double, py::array::forcecast>& coords,
               const py::object& fields, const py::object& attributes, bool closed) {
                // Tried after the overload that takes a Line. MakeLine finishes before Add is
                // called, so bad input raises with the list unchanged. After release() nothing
                // here frees the line: the list has to own it, and Python receives a reference
                // only.
                return list.Add(MakeLine(coords, fields, attributes, closed).release());
            },
            py::arg("coords"), py::arg("fields") = py::none(), py::arg("attributes") = py::none(),
            py::arg("closed") = false, py::return_value_policy::reference_internal,
            "Adds a new line through the rows of an (N, 2) or (N, 3) array and returns it.");
}

} // namespace tarn::python
