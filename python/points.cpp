/*
 * Binds Point and PointList for Python and supplies the conversion helpers that the line and
 * section bindings share. Dicts become record data through SetFieldsFrom and SetAttributesFrom and
 * come back as fresh dicts through FieldsOf and AttributesOf. Arrays enter through AddRows, which
 * makes one point per row, and leave through CoordsOf, which fills a new array with PutCoord.
 * Height is optional throughout, so None or NaN on the Python side stands for a coordinate without
 * Z. A Point made in Python is copied when added to a list, while list elements are returned as
 * references.
 */
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "python/bindings.h"
#include "python/chain.h"
#include "tarn/base/constants.h"
#include "tarn/model/attrib.h"
#include "tarn/model/data.h"
#include "tarn/model/point.h"
#include "tarn/model/pointlist.h"

namespace tarn::python {

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Searches the library's own field ids for an exact match, so case and spaces count. An unknown id
// raises KeyError instead of returning an index that callers would have to check.
int FieldIndex(const std::string& id) {
    for (int i = 0; i < tarn::field::Count; ++i)
        if (RmData::FieldId(i) == id)
            return i;
    throw py::key_error("'" + id + "' is not a data field (T1 to T6)");
}

// Strings pass through unchanged and anything else goes through Python's str(), so 11 is stored as
// "11", 2.5 as "2.5" and None as the text "None", not as an empty value.
std::string Text(const py::handle& value) {
    return py::isinstance<py::str>(value) ? value.cast<std::string>()
                                          : py::str(value).cast<std::string>();
}

// Both branches are wrapped in py::object because the conditional operator needs one common type
// for a float and None.
py::object OptionalZ(const VmCoord& c) {
    return c.HasZ() ? py::object(py::float_(c.Z())) : py::object(py::none());
}

void SetZ(VmCoord& c, const py::object& z) {
    if (z.is_none()) {
        // None clears the flag instead of storing a number, which keeps a point without height
        // distinct from a point at height 0.
        c.Clear(VmCoord::FlagZ);
        return;
    }
    c.SetZ(z.cast<double>());
}

// Numbers are formatted by Python's repr, which prints the shortest digits that read back to the
// same double, where std::to_string would cut to six decimals. A point with T4 set to 17 at (2150,
// 5031) and no height reads tarn.Point 17 x=2150.0 y=5031.0; z is appended only when it is set.
std::string PointRepr(const RmPoint& p) {
    std::string text = "<tarn.Point";
    const std::string number = p.GetString(tarn::field::T4);
    if (!number.empty())
        text += " " + number;
    text += " x=" + py::repr(py::float_(p.X())).cast<std::string>();
    text += " y=" + py::repr(py::float_(p.Y())).cast<std::string>();
    if (p.HasZ())
        text += " z=" + py::repr(py::float_(p.Z())).cast<std::string>();
    return text + ">";
}

// Serves both the Point constructor and the coordinate form of PointList.add. It returns by value,
// so an exception from a bad height or id leaves nothing to free.
RmPoint MakePoint(double x, double y, const py::object& z, const py::object& fields,
                  const py::object& attributes) {
    RmPoint point(VmCoord(x, y), RmListPoint::TypeListPoint);
    SetZ(point, z);
    if (!fields.is_none())
        SetFieldsFrom(point, fields.cast<py::dict>());
    if (!attributes.is_none())
        SetAttributesFrom(point, attributes.cast<py::dict>());
    return point;
}

// Adds the rows of an N x 2 or N x 3 array as points; a NaN height leaves Z unset.
unsigned int AddRows(RmPointList& list, const py::array_t<double, py::array::forcecast>& coords,
                     const py::object& fields, int type) {
    // The number of dimensions is tested first, since asking a one-dimensional array for shape(1)
    // would itself raise an index error instead of this message.
    if (coords.ndim() != 2 || (coords.shape(1) != 2 && coords.shape(1) != 3))
        throw py::value_error("coordinates must be an array of shape (N, 2) or (N, 3)");
    // The fields are parsed once, ahead of the loop, and then copied to each point. An unknown id
    // therefore raises before the list has received a single row.
    RmData data;
    if (!fields.is_none())
        SetFieldsFrom(data, fields.cast<py::dict>());
    // This accessor does no bounds checking on each read. The shape check above makes columns 0
    // and 1 valid, and hasZ guards column 2.
    const auto rows = coords.unchecked<2>();
    const bool hasZ = coords.shape(1) == 3;
    for (py::ssize_t i = 0; i < rows.shape(0); ++i) {
        auto* point = new RmPoint(VmCoord(rows(i, 0), rows(i, 1)), type);
        // A row (10, 20, nan) gives a point without height, as does a row of a two-column array; a
        // height of 0 is a real height and is set.
        if (hasZ && !std::isnan(rows(i, 2)))
            point->SetZ(rows(i, 2));
        point->SetFields(data, tarn::fieldmask::All);
        list.Add(point);
    }
    // The number of rows equals the number of points added, so an array of shape (0, 3) adds
    // nothing and returns 0.
    return static_cast<unsigned int>(rows.shape(0));
}

} // namespace

// Lists every field id, including fields that are not set, so the keys are the same for each
// record. The dict is a snapshot: changing it does not touch the record until it is assigned back.
py::dict FieldsOf(const RmData& data) {
    py::dict fields;
    for (int i = 0; i < tarn::field::Count; ++i)
        fields[py::str(std::string(RmData::FieldId(i)))] = data.GetString(i);
    return fields;
}

// Touches only the fields named in the dict. Callers that want the others emptied, such as the
// fields setters, clear them first.
void SetFieldsFrom(RmData& data, const py::dict& fields) {
    for (const auto& [key, value] : fields)
        data.SetString(FieldIndex(key.cast<std::string>()), Text(value));
}

// Walks the record's attribute chain from first to last; Python dicts keep insertion order, so the
// stored order survives.
py::dict AttributesOf(const RmData& data) {
    py::dict attributes;
    for (const RmAttrib* a = data.FirstAttrib(); a; a = data.NextAttrib(a))
        attributes[py::str(a->GetId())] = py::str(std::string(a->ValueView()));
    return attributes;
}

void SetAttributesFrom(RmData& data, const py::dict& attributes) {
    // Checked in full first, so that a bad id leaves the record as it was.
    std::vector<std::pair<std::string, std::string>> values;
    for (const auto& [key, value] : attributes) {
        std::string id = key.cast<std::string>();
        // Field ids are refused because the SetString call below takes any id and would write a
        // field, which this function promises to leave alone.
        if (id.empty() || RmData::IsCodeField(id))
            throw py::key_error("'" + id + "' cannot be a free attribute id");
        // The conversion to text belongs in this first pass too: str() on an arbitrary Python
        // object can raise, and the old attributes must still be there if it does.
        values.emplace_back(std::move(id), Text(value));
    }
    data.ClearAttribs(0); // the free attributes; the fields stay
    for (const auto& [id, value] : values)
        data.SetString(std::string_view(id), value);
}

// Writes one row and returns the place of the next, so callers can chain calls through a buffer.
// The caller must have room for three doubles at out. Axes that are not set become NaN.
double* PutCoord(double* out, const VmCoord& c) {
    out[0] = c.HasX() ? c.X() : NaN;
    out[1] = c.HasY() ? c.Y() : NaN;
    out[2] = c.HasZ() ? c.Z() : NaN;
    return out + 3;
}

// The buffer is sized from Amount() while the loop follows the links, so the two must agree: each
// point in the chain writes three doubles.
py::array_t<double> CoordsOf(const RmPointList& list) {
    const auto count = static_cast<py::ssize_t>(list.Amount());
    py::array_t<double> coords({count, py::ssize_t{3}});
    double* out = coords.mutable_data();
    // The chain ends at the End() marker, not at a null pointer.
    for (const RmPoint* p = list.First(); p != list.End(); p = p->GetNext())
        out = PutCoord(out, *p);
    return coords;
}

void BindPoints(py::module_& m) {
    py::class_<RmPoint>(m, "Point",
                        R"(A surveyed point: a position, six data fields and free attributes.

A point made with Point(...) belongs to Python; adding it to a list adds a copy.
Points reached through a file's lists belong to the file and stay valid while it does.)")
        .def(py::init(&MakePoint), py::arg("x"), py::arg("y"), py::arg("z") = py::none(),
             py::arg("fields") = py::none(), py::arg("attributes") = py::none(),
             "Point(x, y, z=None, fields=None, attributes=None): a point at (x, y), with a\n"
             "height when z is given; fields maps 'T1' .. 'T6' to texts, attributes maps\n"
             "attribute ids to values (stored as text).")
        .def_property(
            "x", [](const RmPoint& p) { return p.X(); }, [](RmPoint& p, double x) { p.SetX(x); },
            "The first plan coordinate.")
        .def_property(
            "y", [](const RmPoint& p) { return p.Y(); }, [](RmPoint& p, double y) { p.SetY(y); },
            "The second plan coordinate.")
        .def_property(
            "z", [](const RmPoint& p) { return OptionalZ(p); },
            [](RmPoint& p, const py::object& z) { SetZ(p, z); },
            "The height, or None for a point without one; None clears it.")
        .def_property_readonly(
            "coord",
            [](const RmPoint& p) { return py::make_tuple(p.X(), p.Y(), p.HasZ() ? p.Z() : NaN); },
            "(x, y, z) with z NaN for a point without height.")
        .def_property(
            "fields", [](const RmPoint& p) { return FieldsOf(p); },
            [](RmPoint& p, const py::dict& fields) {
                // Clearing first is what empties the fields the dict does not name.
                p.ClearFields(tarn::fieldmask::All);
                SetFieldsFrom(p, fields);
            },
            "The data fields as a dict {'T1': ..., 'T6': ...}. Assigning a dict sets the\n"
            "fields it names and clears the others.")
        .def_property(
            "attributes", [](const RmPoint& p) { return AttributesOf(p); },
            [](RmPoint& p, const py::dict& attributes) { SetAttributesFrom(p, attributes); },
            "The free attributes as a dict of id to text, in their stored order. Assigning\n"
            "a dict replaces them all.")
        .def_property_readonly(
            "text",
            [](const RmPoint& p) -> py::object {
                // A null pointer means the point has no text attribute and becomes None.
                const RmAttrib* text = p.TextAttribute();
                return text ? py::object(py::str(text->GetString())) : py::object(py::none());
            },
            "The text of a text point (its 'TEXT' attribute), or None.")
        .def_property_readonly(
            "is_centre", [](const RmPoint& p) { return p.HasItemFlag(VmItem::FlagCentre); },
            "True for the centre of an arc in a line.")
        .def(
            "__getitem__",
            [](const RmPoint& p, const std::string& id) {
                // Fields and attributes differ when empty: point['T3'] returns the empty field's
                // text, while a free attribute that is not there raises KeyError, as a dict would.
                if (!RmData::IsCodeField(id) && p.IsEmpty(std::string_view(id)))
                    throw py::key_error(id);
                return p.GetString(std::string_view(id));
            },
            "point['T3'] or point['ID']: a field or a free attribute by id.")
        .def(
            "__setitem__",
            [](RmPoint& p, const std::string& id, const py::object& value) {
                if (id.empty())
                    throw py::key_error("an empty id");
                // Field ids are accepted here, unlike in the attributes dict, since this one
                // operator covers both kinds.
                p.SetString(std::string_view(id), Text(value));
            },
            "point['T3'] = '11' sets a field; any other id sets a free attribute.")
        .def("__repr__", &PointRepr);

    py::class_<RmPointList>(m, "PointList", R"(The points of a file's list, in list order.

Iterating gives the points; coords() gives their coordinates as one array.)")
        .def("__len__", [](const RmPointList& list) { return list.Amount(); })
        .def(
            "__iter__",
            [](const RmPointList& list) {
                return py::make_iterator<py::return_value_policy::reference_internal>(
                    ChainIterator<RmPoint>(list.First()), ChainIterator<RmPoint>(list.End()));
            },
            py::keep_alive<0, 1>())
        .def("coords", &CoordsOf,
             "The coordinates of the points as a new float64 array of shape (N, 3), in list\n"
             "order; an axis a point does not have is NaN.")
        .def(
            "add",
            [](RmPointList& list, const RmPoint& point) {
                // The copy is retyped because the source may be a point of a line, which carries
                // TypeLinePoint; in the list it has to count as a list point.
                auto* copy = new RmPoint(point);
                copy->SetType(RmListPoint::TypeListPoint);
                return list.Add(copy);
            },
            py::arg("point"), py::return_value_policy::reference_internal,
            "Adds a copy of the point at the end of the list and returns the copy.")
        .def(
            "add",
            [](RmPointList& list, double x, double y, const py::object& z, const py::object& fields,
               const py::object& attributes) {
                // MakePoint raises on bad input before anything reaches the list, so a failed call
                // leaves the list as it was.
                return list.Add(new RmPoint(MakePoint(x, y, z, fields, attributes)));
            },
            py::arg("x"), py::arg("y"), py::arg("z") = py::none(), py::arg("fields") = py::none(),
            py::arg("attributes") = py::none(), py::return_value_policy::reference_internal,
            "Adds a new point at the end of the list and returns it.")
        .def(
            "extend",
            [](RmPointList& list, const py::array_t<double, py::array::forcecast>& coords,
               const py::object& fields) {
                return AddRows(list, coords, fields, RmListPoint::TypeListPoint);
            },
            py::arg("coords"), py::arg("fields") = py::none(),
            "Adds a point for every row of an (N, 2) or (N, 3) array (a NaN height leaves\n"
            "the point without one), each with the given fields; returns N.")
        .def(
            "sort", [](RmPointList& list, const std::string& by) { list.Sort(by); }, py::arg("by"),
            "Sorts the points by a sort specification, such as '3X' (by T3, then by X).");
}

// Gives the line bindings access to AddRows, which is private to this file, with the point type
// that lines need. Passing None for fields leaves the fields of each new point empty.
unsigned int AddLineRows(RmPointList& line,
                         const py::array_t<double, py::array::forcecast>& coords) {
    return AddRows(line, coords, py::none(), RmListPoint::TypeLinePoint);
}

} // namespace tarn::python
